#pragma once
// The numbers that tune the toolpath calculations, one process-wide block
// read through free getters so that the cutter-location grid, the drop
// target, the refinement of dropped paths, the linker, the arc fitting and
// the operations all use the same values.
//
// Nothing in the program calls the setters: every value keeps its initial
// value for the whole run and acts as a constant. Reads and writes take no
// lock; a setter must not run while a calculation reads the block.
class Dimension;

// Cutter-location grid sizing: largest number of cells per side (500).
int GetClGridMaxCells();
// Stores max(cells, 4).
void SetClGridMaxCells(int cells);
// Cutter-location grid sizing: smallest number of cells per side (30).
int GetClGridMinCells();
// Stores max(cells, 3).
void SetClGridMinCells(int cells);

// A traced pass shorter than this factor times the cutter's largest radius
// is dropped (1.0).
double GetMinPathLengthFactor();
void SetMinPathLengthFactor(double factor);
// Turning angle, degrees, above which a net point counts as a bend (15).
double GetBendAngleDegrees();
void SetBendAngleDegrees(double degrees);
// Polyline reduction tolerance = this factor × the operation's tolerance (0.2).
double GetReduceToleranceFactor();
void SetReduceToleranceFactor(double factor);
// Drop angle of the drop target, degrees (2).
double GetDropAngleDegrees();
void SetDropAngleDegrees(double degrees);
// Sampling spacing = the operation's tolerance / this divisor (5).
double GetGridToleranceDivisor();
void SetGridToleranceDivisor(double divisor);
// Refinement of dropped paths: height change / XY distance above which a
// gap is split (11).
double GetRefineMaxSlope();
void SetRefineMaxSlope(double slope);
// Height margin, mm, below the parallel finishing box (1e-6).
double GetZEpsilon();
void SetZEpsilon(double epsilon);
// Arc fitting: fewest points that make an arc (12).
int GetArcFitMinPoints();
// Stores max(points, 10).
void SetArcFitMinPoints(int points);
// Small mesh triangles go into the cutter-location grid as their three
// corners (true).
bool GetPolygonModelOption();
void SetPolygonModelOption(bool on);
// A relief's cells go into the cutter-location grid as points (true) rather
// than as two triangles each.
bool GetReliefOption();
void SetReliefOption(bool on);
// Arc fitting: shortest arc = this factor × the length scale (1.0).
double GetArcFitMinLengthFactor();
void SetArcFitMinLengthFactor(double factor);
// Arc fitting: smallest swept angle, degrees (15).
double GetArcFitMinSweepDegrees();
void SetArcFitMinSweepDegrees(double degrees);
// Arc fitting: smallest radius = this factor × the length scale (0.5).
double GetArcFitMinRadiusFactor();
void SetArcFitMinRadiusFactor(double factor);
// Arc fitting: largest radius = this factor × the length scale (100).
double GetArcFitMaxRadiusFactor();
void SetArcFitMaxRadiusFactor(double factor);
// A working length of the 2-D cutout, pencil and waterline calculations =
// this factor × the operation's tolerance (2.0).
double GetOpDimensionFactor();
void SetOpDimensionFactor(double factor);
// A relief whose smaller side has fewer cells than this goes into the
// cutter-location grid as triangles whatever GetReliefOption says (300).
int GetReliefMinCells();
void SetReliefMinCells(int cells);
// Roughing: limit of the height step between neighbouring outline points,
// as a multiple of the operation's tolerance (250).
double GetRoughValueA();
void SetRoughValueA(double value);
// Roughing: sideways offset of outline points = this factor × the
// operation's tolerance (2.0).
double GetRoughToleranceFactor();
void SetRoughToleranceFactor(double factor);

// Clearance distance of the 2-D cutout's and pencil's clearance links:
// 0.1 inch, as a copy.
Dimension GetDefaultLinkDistance();
