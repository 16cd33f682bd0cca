/*
 * Keeps the tuning values in one process-wide struct, each read and written through its own pair
 * of functions. A new value is seen by the next getter call, and nothing here stores the values or
 * brings the defaults back. Three of the count setters enforce a lower bound; the other setters
 * store what they are given. There is no locking, so values must not be set while another thread
 * reads them.
 */
#include "camlib/toolpath_tuning.h"

#include "rv/dimension.h"

#include <algorithm>

namespace {

// Constant-initialised, so every value is in place before any static
// initialiser of the program can read it.
struct ToolpathTuning {
    // These defaults do not pass through the setters, so they have to respect the lower bounds by
    // themselves: 500 against 4, 30 against 3 and, for arcFitMinPoints, 12 against 10.
    int clGridMaxCells = 500;
    int clGridMinCells = 30;
    double minPathLengthFactor = 1.0;
    double bendAngleDegrees = 15.0;
    double reduceToleranceFactor = 0.2;
    double dropAngleDegrees = 2.0;
    double gridToleranceDivisor = 5.0;
    double refineMaxSlope = 11.0;
    double zEpsilon = 1e-6;
    int arcFitMinPoints = 12;
    bool polygonModelOption = true;
    bool reliefOption = true;
    double arcFitMinLengthFactor = 1.0;
    double arcFitMinSweepDegrees = 15.0;
    double arcFitMinRadiusFactor = 0.5;
    double arcFitMaxRadiusFactor = 100.0;
    double opDimensionFactor = 2.0;
    int reliefMinCells = 300;
    double roughValueA = 250.0;
    double roughToleranceFactor = 2.0;
};

// constinit turns an initialiser that would have to run at start-up into a compile error; it does
// not make the struct constant, so the setters can still write to it.
constinit ToolpathTuning gTuning;

}  // namespace

int GetClGridMaxCells() { return gTuning.clGridMaxCells; }
// Raises smaller values to 4, so 0 or -7 becomes 4 while 500 is kept. Neither this nor
// SetClGridMinCells compares the two limits; keeping them in order is up to the caller.
void SetClGridMaxCells(int cells) { gTuning.clGridMaxCells = std::max(cells, 4); }
int GetClGridMinCells() { return gTuning.clGridMinCells; }
void SetClGridMinCells(int cells) { gTuning.clGridMinCells = std::max(cells, 3); }

double GetMinPathLengthFactor() { return gTuning.minPathLengthFactor; }
// Like the other setters that take a double, it makes no check: zero, a negative number or NaN
// comes back from the getter unchanged.
void SetMinPathLengthFactor(double factor) { gTuning.minPathLengthFactor = factor; }
double GetBendAngleDegrees() { return gTuning.bendAngleDegrees; }
void SetBendAngleDegrees(double degrees) { gTuning.bendAngleDegrees = degrees; }
double GetReduceToleranceFactor() { return gTuning.reduceToleranceFactor; }
void SetReduceToleranceFactor(double factor) { gTuning.reduceToleranceFactor = factor; }
double GetDropAngleDegrees() { return gTuning.dropAngleDegrees; }
void SetDropAngleDegrees(double degrees) { gTuning.dropAngleDegrees = degrees; }
double GetGridToleranceDivisor() { return gTuning.gridToleranceDivisor; }
void SetGridToleranceDivisor(double divisor) { gTuning.gridToleranceDivisor = divisor; }
double GetRefineMaxSlope() { return gTuning.refineMaxSlope; }
void SetRefineMaxSlope(double slope) { gTuning.refineMaxSlope = slope; }
double GetZEpsilon() { return gTuning.zEpsilon; }
void SetZEpsilon(double epsilon) { gTuning.zEpsilon = epsilon; }
int GetArcFitMinPoints() { return gTuning.arcFitMinPoints; }
// The floor of 10 lies just below the default of 12, so a request for 5 points gives 10.
void SetArcFitMinPoints(int points) { gTuning.arcFitMinPoints = std::max(points, 10); }
bool GetPolygonModelOption() { return gTuning.polygonModelOption; }
void SetPolygonModelOption(bool on) { gTuning.polygonModelOption = on; }
bool GetReliefOption() { return gTuning.reliefOption; }
void SetReliefOption(bool on) { gTuning.reliefOption = on; }
double GetArcFitMinLengthFactor() { return gTuning.arcFitMinLengthFactor; }
void SetArcFitMinLengthFactor(double factor) { gTuning.arcFitMinLengthFactor = factor; }
double GetArcFitMinSweepDegrees() { return gTuning.arcFitMinSweepDegrees; }
void SetArcFitMinSweepDegrees(double degrees) { gTuning.arcFitMinSweepDegrees = degrees; }
double GetArcFitMinRadiusFactor() { return gTuning.arcFitMinRadiusFactor; }
void SetArcFitMinRadiusFactor(double factor) { gTuning.arcFitMinRadiusFactor = factor; }
double GetArcFitMaxRadiusFactor() { return gTuning.arcFitMaxRadiusFactor; }
void SetArcFitMaxRadiusFactor(double factor) { gTuning.arcFitMaxRadiusFactor = factor; }
double GetOpDimensionFactor() { return gTuning.opDimensionFactor; }
void SetOpDimensionFactor(double factor) { gTuning.opDimensionFactor = factor; }
int GetReliefMinCells() { return gTuning.reliefMinCells; }
// Unlike the two grid cell counts, this one has no lower bound.
void SetReliefMinCells(int cells) { gTuning.reliefMinCells = cells; }
double GetRoughValueA() { return gTuning.roughValueA; }
void SetRoughValueA(double value) { gTuning.roughValueA = value; }
double GetRoughToleranceFactor() { return gTuning.roughToleranceFactor; }
void SetRoughToleranceFactor(double factor) { gTuning.roughToleranceFactor = factor; }

// Gives 0.1 inch as a copy, so no caller can alter the shared value. The language guarantees that
// the local static is made once, even when threads make the first call together.
Dimension GetDefaultLinkDistance()
{
    // Made on first use, so a static initialiser elsewhere may already read it.
    static const Dimension distance(static_cast<int>(DimensionUnits::Inch), 0.1);
    return distance;
}
