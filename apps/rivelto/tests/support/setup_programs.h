#pragma once
// The programs a job's set-ups write, for the tables of toolpaths on parts
// with features from both sides. Each toolpath is added as the toolpath
// commands add it, to every set-up of the job, which is calculated and saved
// through "InspectToolpath". Each set-up's program, read back by LinuxCNC's
// rs274, lies within its block grown by the distance around the geometry and
// the cutter's radius and never below the block's bottom, and cuts nothing
// of the part with any of its tools, measured against the part as the test
// places it itself: moved by the top set-up's zero, turned over about X by a
// plain rotation for the bottom set-up (not the set-up's transform), with
// the 3-D overlap oracle, or for a drill's point the brute-force drop. It
// cuts what the table's row says, or the toolpath is left out of it and
// named in exactly one message. Millimetres.
#include "support/app_fixture.h"
#include "support/inspect_job.h"

#include "camlib/hole.h"
#include "rv/point.h"
#include "rv/point2d.h"
#include "rv/polylinef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCMDInspectToolpath;
class CJob;
class CMachineOp;
class CPolygonModel2;
class CRiveltoDoc;
struct BoundingBox;
struct PolygonEdge;

namespace rivelto::test {

// The generic configuration prints three decimals; rs274 reads them back
// with four.
inline constexpr double kProgramPrinted = 0.002;

// The part as the machinist sees it once the block is turned over about X
// and counted from the bottom set-up's zero: X = x - zero.x, Y = zero.y -
// y, Z = zero.z - z.
Point TurnedOver(const Point& p, const Point& zero);

// The loop of the part's edges whose box is x0..x1 by y0..y1 (within
// `near`: a mesher's polygon of a circle may miss its extremes) at height z.
const PolygonEdge* LoopAt(const CPolygonModel2& model, double x0, double y0, double x1, double y1, double z,
                          double near = 0.01);

// What a program must cut of the part, besides staying in its block and
// off the part.
enum class SideCut {
    Loop,     // every cut one cutter radius from the picked loop, down to its lowest point
    Holes,    // plunges at the part's through holes' centres
    Cuts,     // some cut (the kinds that follow the block or the part itself)
    LeftOut,  // nothing: the toolpath is left out of the program and named once
};

// A row of a table: a toolpath and what each set-up's program cuts of it,
// worked out by hand.
struct ToolpathCase {
    const char* name;  // the toolpath's name, also what the messages call it
    SideCut top;       // in the top set-up (the only one of a one-sided job)
    SideCut bottom;    // in the bottom set-up
    // Makes the toolpath on the part; loop gets the picked loop for
    // SideCut::Loop.
    std::function<std::shared_ptr<CMachineOp>(const CPolygonModel2&, CJob&, CPolylinef& loop)> make;
    double tolerance;  // what the overlap may reach (mm): the toolpath's tolerance and the printed precision
};

// The row's name, for the table's test names.
void PrintTo(const ToolpathCase* toolpath, std::ostream* os);

// The toolpath named, its feed 600 and plunge 200 mm/min.
std::shared_ptr<CMachineOp> Named(std::shared_ptr<CMachineOp> op, const char* name);
// A Contour round the loop with a Ø6 end mill (number 3), outside it or
// inside it, 5 mm levels; picked gets the loop. Null (the test fails) for
// no loop.
std::shared_ptr<CMachineOp> ContourRound(const PolygonEdge* loop, bool outside, CPolylinef& picked, const char* name);
// A Pocket on the floor loop with an end mill of the diameter (number 4), a
// stepover of 40 % of it and 3 mm levels.
std::shared_ptr<CMachineOp> PocketOn(const PolygonEdge* floor, double diameter, const char* name);
// The drilling the drill command makes of the holes: a 118° drill of the
// diameter and number, spot or not, spot depth 3, the break-through given.
std::shared_ptr<CMachineOp> DrillingOf(const std::vector<hole>& holes, double diameter, int number, bool spot,
                                       const char* name, double breakThrough = 1.0);
// A Roughing "Roughing" with a Ø6 end mill (number 3), 8 mm levels 4 apart.
std::shared_ptr<CMachineOp> MakeRoughing();
// The same as a table's maker.
std::shared_ptr<CMachineOp> RoughingOn(const CPolygonModel2&, CJob&, CPolylinef&);
// A Facing with a Ø12 end mill (number 9), depth deep, levels of at most 5.
std::shared_ptr<CMachineOp> FacingOf(double depth, const char* name);

class SetupPrograms : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The part in the document, with the job laid out for it.
    void GivePart(std::shared_ptr<CPolygonModel2> part);
    // A quick flip on the block, the part 3 above its bottom: facing 1 deep
    // with a Ø12 (number 1), edges 2 in and 8 deep with a Ø6 (number 2).
    void MakeQuickFlip(const Point& block);
    // A flip job; on the stock given, else on the part's own box.
    void MakeFlipJob(const std::optional<BoundingBox>& stock);
    // The one-sided job the part came with, on the stock given.
    void MakeOneSided(const BoundingBox& stock);

    // Calculates the job and saves its programs as "prog.nc" and
    // "prog_2.nc" through the generic millimetre configuration; whileOpen
    // (may be empty) first, as the window opens.
    void CalculateAndSave(const std::function<void(CCMDInspectToolpath&)>& whileOpen = {});
    // The messages that name the toolpath in the set-up.
    int MessagesNaming(const std::string& name, const char* setup) const;
    // The lines that leave the toolpath in the set-up out of its program.
    int LeftOutLines(const std::string& name, const char* setup) const;

    // The row's toolpath made on the part and added to every set-up of the
    // job, the job calculated and saved (distance around the geometry 12),
    // and each set-up's program checked; holes: the centres of the part's
    // through holes.
    void RunCase(const ToolpathCase& c, const std::vector<Point2d>& holes);

    std::unique_ptr<ScopedBaseFolder> base;
    std::string out;  // where the programs go, ending with "/"
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;

private:
    // What a row expects of one program of its toolpath.
    struct Expected {
        std::string name;
        SideCut cut;
        double tolerance;
        CPolylinef loop;
        std::vector<Point2d> holes;
    };
    // The checks on the program of set-up `side` (0 top, 1 bottom).
    void ExpectProgram(int side, const Expected& e);
};

}  // namespace rivelto::test
