// Every kind of toolpath, in every set-up of a quick flip, a flip job and a
// one-sided job of a box with features from both sides: 90 × 70 × 20, two
// Ø8 holes and a slot through it, a pocket and a Ø6 hole blind from its
// top, and from its bottom a pocket, a Ø12 counterbore under a Ø6 hole and
// a 2 mm chamfer round its bottom edge. The quick flip's block is 100 × 80
// × 30 with the box 3 above its bottom; the other jobs' stock lies 5 round
// the box on every side. Each toolpath is added as the toolpath commands add
// it, to every set-up, calculated and saved through "InspectToolpath". Each
// program, read back by LinuxCNC's rs274, lies within its block grown by the
// distance around the geometry and the cutter's radius, never below the
// block's bottom, and cuts nothing of the box, measured by the 3-D overlap
// oracle with the cutter of each tool change against the box as this test
// places it: moved by the top set-up's zero, and turned over by a plain
// rotation about X for the bottom set-up (not the set-up's transform); a
// contour cuts one radius off its loop and a drill at its holes. Where that
// cannot be (a pocket or contour on a feature only the other side reaches,
// a facing deeper than the box's top, a drilling seen from below, whose
// holes the top drills), the toolpath is left out of that set-up's program
// and named in exactly one message, while the job still calculates and the
// other programs are saved. Which is which is worked out by hand in the
// table. The same on the feature part meshed by Open CASCADE, with its own
// features from below, and on a relief with a pocket whose rim, picked as a
// loop, runs over its slopes. Beside them: a bottom copy with nothing to cut
// is named once, not blamed on the contours picked; a toolpath whose moves
// would leave its block is left out of the program, named with the place; a
// left-out roughing leaves the rest of its set-ups to be saved; and a drill
// passes the block's bottom by its break-through at most.
#include "commands/drill_holes.h"
#include "commands/inspect_toolpath.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/drill_group.h"
#include "camlib/feed_depth.h"
#include "camlib/op_contour.h"
#include "camlib/op_cutout.h"
#include "camlib/op_drilling.h"
#include "camlib/op_face.h"
#include "camlib/op_pocket.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/cutout_program.h"
#include "support/feature_part.h"
#include "support/hole_fixtures.h"
#include "support/inspect_job.h"
#include "support/loader_checks.h"
#include "support/overlap_oracle.h"
#include "support/parallel_finish_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/quick_flip_answers.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace two_sided_bottom_programs_test {

namespace {

using namespace rivelto::test;

// The box: x 0..90, y 0..70, z 0..20.
const PlateOutline kBox{0, 0, 90, 70, 20};
// The Ø8 holes through it.
const Round kHoles[] = {{RoundKind::Through, 15, 15, 8}, {RoundKind::Through, 75, 15, 8}};
// The Ø6 hole 8 deep from the top (bottom at z 12).
const Round kBlindHole{RoundKind::Blind, 70, 50, 6, 8};
// The slot through it and the pocket 6 deep from the top (floor at z 14).
constexpr double kSlot[4] = {30, 10, 60, 18};
constexpr double kPocket[4] = {20, 35, 45, 55};
constexpr double kPocketFloor = 14;
// From below: the pocket 6 deep from the bottom (its ceiling at z 6), the
// Ø12 counterbore 5 deep from the bottom under the Ø6 hole through the
// rest, and the chamfer round the bottom edge, 2 at 45°: the bottom face is
// 2..88 × 2..68.
constexpr double kUnder[4] = {52, 26, 82, 38};
constexpr double kUnderCeiling = 6;
const Round kBore{RoundKind::Counterbore, 12, 52, 12, 5, 6};
constexpr double kChamfer = 2;

// The generic configuration prints three decimals; rs274 reads them back
// with four.
constexpr double kPrinted = 0.002;
// How far inside its round a hole's mesh may lie (mm): the 64-gon's flats
// 0.005 inside their circle of Ø8, Open CASCADE's chords 0.01.
constexpr double kMeshSag = 0.011;

std::vector<Point> Rectangle(const double (&r)[4], double z)
{
    return {Point(r[0], r[1], z), Point(r[2], r[1], z), Point(r[2], r[3], z), Point(r[0], r[3], z)};
}

// The box's four sides from z `from` up, and with a chamfer (from > 0) the
// slopes from its bottom face's edges up to them, facing out.
void AddSides(std::vector<CFace>& faces, double from)
{
    const Point c[4] = {{kBox.x0, kBox.y0, 0}, {kBox.x1, kBox.y0, 0}, {kBox.x1, kBox.y1, 0}, {kBox.x0, kBox.y1, 0}};
    const Point in[4] = {{from, from, 0}, {-from, from, 0}, {-from, -from, 0}, {from, -from, 0}};
    const Point middle((kBox.x0 + kBox.x1) / 2, (kBox.y0 + kBox.y1) / 2, 0);
    const Point up(0, 0, kBox.thickness), start(0, 0, from);
    for (int i = 0; i < 4; ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % 4];
        const Point out = (a + b) * 0.5 - middle;
        AddQuad(faces, a + start, b + start, b + up, a + up, out);
        if (from > 0)
            AddQuad(faces, a + in[i], b + in[(i + 1) % 4], b + start, a + start, out + Point(0, 0, -out.Length()));
    }
}

// The box's triangles: its top with every opening, its bottom with the
// through ones, its sides, the walls and the floors of the blind ones; with
// belowToo, its features from below as well.
std::vector<CFace> BoxWithOpenings(bool belowToo)
{
    const double top = kBox.thickness;
    std::vector<std::vector<Point>> through;
    for (const Round& hole : kHoles) through.push_back(Ring(hole, 0.0));
    through.push_back(Rectangle(kSlot, 0.0));
    const std::vector<Point> pocket = Rectangle(kPocket, 0.0);
    const std::vector<Point> blind = Ring(kBlindHole, 0.0);
    const Round boreHole{RoundKind::Through, kBore.x, kBore.y, kBore.inner};
    std::vector<std::vector<Point>> upper = through;
    upper.push_back(pocket);
    upper.push_back(blind);
    std::vector<std::vector<Point>> lower = through;
    if (belowToo) {
        upper.push_back(Ring(boreHole, 0.0));
        lower.push_back(Rectangle(kUnder, 0.0));
        lower.push_back(Ring(kBore, 0.0));
    }
    const double chamfer = belowToo ? kChamfer : 0.0;
    std::vector<CFace> faces;
    AddPlateFace(faces, kBox, top, upper, true);
    AddPlateFace(faces, {kBox.x0 + chamfer, kBox.y0 + chamfer, kBox.x1 - chamfer, kBox.y1 - chamfer, top}, 0.0, lower,
                 false);
    AddSides(faces, chamfer);
    for (const std::vector<Point>& ring : through) AddRingWall(faces, ring, 0.0, top, true);
    AddRingWall(faces, pocket, kPocketFloor, top, true);
    AddFlatFace(faces, kPocketFloor, {pocket}, true);
    AddRingWall(faces, blind, top - kBlindHole.depth, top, true);
    AddFlatFace(faces, top - kBlindHole.depth, {blind}, true);
    if (belowToo) {
        const std::vector<Point> under = Rectangle(kUnder, 0.0);
        AddRingWall(faces, under, 0.0, kUnderCeiling, true);
        AddFlatFace(faces, kUnderCeiling, {under}, false);
        AddWall(faces, kBore, 0.0, kBore.depth, true);
        AddFlatFace(faces, kBore.depth, {Ring(kBore, kBore.depth), Ring(boreHole, kBore.depth)}, false);
        AddWall(faces, boreHole, kBore.depth, top, true);
    }
    return faces;
}

// The box as the machinist sees it once the block is turned over about X
// and counted from the bottom set-up's zero, worked out here on its own:
// X = x - zero.x, Y = zero.y - y, Z = zero.z - z.
Point TurnedOver(const Point& p, const Point& zero)
{
    return Point(p.x - zero.x, zero.y - p.y, zero.z - p.z);
}

// The box as the top set-up counts it: moved by its zero.
Point Moved(const Point& p, const Point& zero)
{
    return p - zero;
}

// A point of the part as the set-up's program counts it: the top set-up's
// (side 0) moved, the bottom one's (side 1) turned over.
using Placing = Point (*)(const Point&, const Point&);
Placing PlacingOf(int side)
{
    return side == 0 ? Moved : TurnedOver;
}

BoundingBox Placed(const BoundingBox& box, int side, const Point& zero)
{
    BoundingBox placed;
    placed.Extend(PlacingOf(side)(box.min, zero));
    placed.Extend(PlacingOf(side)(box.max, zero));
    return placed;
}

// The loop of the part's edges whose box is x0..x1 by y0..y1 (within
// `near`: a mesher's polygon of a circle may miss its extremes) at height z.
const PolygonEdge* LoopAt(const CPolygonModel2& model, double x0, double y0, double x1, double y1, double z,
                          double near = 0.01)
{
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (std::fabs(box.min.x - x0) < near && std::fabs(box.min.y - y0) < near && std::fabs(box.max.x - x1) < near &&
            std::fabs(box.max.y - y1) < near && std::fabs(box.min.z - z) < 1e-4 && std::fabs(box.max.z - z) < 1e-4)
            return &edge;
    }
    return nullptr;
}

enum class JobKind { QuickFlip, Flip, OneSided };

// What a program must cut of the part, besides staying in its block and
// off the part.
enum class Feature {
    Loop,     // every cut one cutter radius from the picked loop, down to its lowest point
    Holes,    // plunges at the part's through holes' centres
    Cuts,     // some cut (the kinds that follow the block or the part itself)
    LeftOut,  // nothing: the toolpath is left out of the program and named once
};

struct Case {
    const char* name;  // the toolpath's name, also what the messages call it
    Feature top;       // in the top set-up (the only one of a one-sided job)
    Feature bottom;    // in the bottom set-up
    // Makes the toolpath on the part; loop gets the picked loop for
    // Feature::Loop.
    std::function<std::shared_ptr<CMachineOp>(const CPolygonModel2&, CJob&, CPolylinef& loop)> make;
    double tolerance;  // what the overlap may reach (mm): the toolpath's tolerance and the printed precision
};

std::shared_ptr<CMachineOp> Named(std::shared_ptr<CMachineOp> op, const char* name)
{
    op->SetName(ToWide(name));
    op->SetFeedrate(Dimension::MM(600));
    op->SetPlungerate(Dimension::MM(200));
    return op;
}

// A Contour round the loop, outside it or inside it.
std::shared_ptr<CMachineOp> ContourRound(const PolygonEdge* loop, bool outside, CPolylinef& picked, const char* name)
{
    EXPECT_NE(loop, nullptr) << name;
    if (loop == nullptr) return nullptr;
    auto contour = std::make_shared<rvOpContour>();
    contour->SetTool(FlatMillMM(3, 6));
    contour->SetTolerance(Dimension::MM(0.01));
    contour->SetStepdown(Dimension::MM(5));
    ContourSelection selection(loop->polyline);
    selection.uuid = loop->uuid;
    selection.flip = outside;
    contour->AddContour(selection);
    picked = loop->polyline;
    return Named(contour, name);
}

// A Pocket on the floor loop with a cutter of the diameter, a stepover of
// 40 % of it and 3 mm levels.
std::shared_ptr<CMachineOp> PocketOn(const PolygonEdge* floor, double diameter, const char* name)
{
    EXPECT_NE(floor, nullptr) << name;
    if (floor == nullptr) return nullptr;
    auto pocket = std::make_shared<rvOpPocket>();
    pocket->SetTool(FlatMillMM(4, diameter));
    pocket->SetTolerance(Dimension::MM(0.01));
    pocket->SetStepover(Dimension::MM(0.4 * diameter));
    pocket->SetStepdown(Dimension::MM(3));
    ContourSelection selection(floor->polyline);
    selection.uuid = floor->uuid;
    pocket->AddContour(selection);
    return Named(pocket, name);
}

std::shared_ptr<CMachineOp> DrillingOf(const std::vector<hole>& holes, double diameter, int number, bool spot,
                                       const char* name, double breakThrough = 1.0)
{
    drill_group group;
    group.diameter = diameter;
    group.holes = holes;
    group.toolNumber = number;
    group.breakThru = breakThrough;
    group.tipAngle = 118.0;
    group.spot = spot;
    group.spotDepth = 3.0;
    group.plungeRate = 100.0;
    group.rpm = 3000;
    const std::shared_ptr<rvOpDrilling> op = MakeDrillingOperation(group);
    EXPECT_NE(op, nullptr);
    return Named(op, name);
}

std::shared_ptr<CMachineOp> MakeRoughing()
{
    auto rough = std::make_shared<rvOpRough>();
    rough->SetTool(FlatMillMM(3, 6));
    rough->SetTolerance(Dimension::MM(0.1));
    rough->SetStepdown(Dimension::MM(8));
    rough->SetStepover(Dimension::MM(4));
    return Named(rough, "Roughing");
}

std::shared_ptr<CMachineOp> Roughing(const CPolygonModel2&, CJob&, CPolylinef&)
{
    return MakeRoughing();
}

std::shared_ptr<CMachineOp> Facing(double depth, const char* name)
{
    auto facing = std::make_shared<rvOpFace>();
    FacingParameters parameters = facing->GetParameters();
    parameters.tool = FlatMillMM(9, 12);
    parameters.maxDepth = depth;
    parameters.stepdown = std::min(depth, 5.0);
    parameters.stepover = 6.0;
    parameters.feedrate = 600.0;
    parameters.plungerate = 200.0;
    facing->SetParameters(parameters);
    facing->SetName(ToWide(name));
    return facing;
}

std::vector<hole> ThroughHoles()
{
    std::vector<hole> holes;
    for (const Round& r : kHoles) holes.push_back(MakeHole(r.x, r.y, r.diameter, 0.0, kBox.thickness));
    return holes;
}

const Case kCases[] = {
    {"Contour outside the top outline", Feature::Loop, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kBox.x0, kBox.y0, kBox.x1, kBox.y1, kBox.thickness), true, loop,
                             "Contour outside the top outline");
     },
     0.01 + kPrinted},
    {"Contour inside a hole's top rim", Feature::Loop, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const Round& h = kHoles[0];
         return ContourRound(LoopAt(m, h.x - 4, h.y - 4, h.x + 4, h.y + 4, kBox.thickness), false, loop,
                             "Contour inside a hole's top rim");
     },
     0.01 + kPrinted},
    {"Contour inside the slot's top rim", Feature::Loop, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kSlot[0], kSlot[1], kSlot[2], kSlot[3], kBox.thickness), false, loop,
                             "Contour inside the slot's top rim");
     },
     0.01 + kPrinted},
    // Its floor turned over lies inside the box: from below the pocket
    // would be cut through the box's bottom.
    {"Pocket on the pocket's floor", Feature::Cuts, Feature::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kPocket[0], kPocket[1], kPocket[2], kPocket[3], kPocketFloor), 6,
                         "Pocket on the pocket's floor");
     },
     0.01 + kPrinted},
    {"Cut-out with two tabs", Feature::Cuts, Feature::Cuts,
     [](const CPolygonModel2& m, CJob& job, CPolylinef&) -> std::shared_ptr<CMachineOp> {
         auto& model = const_cast<CPolygonModel2&>(m);
         const BoundingBox stock = job.GetStock()->GetBounds();
         const std::vector<CPolyline2d> outlines = TopOutline(model.GetObjectList(), 8000);
         for (const double y : {stock.min.y - 30.0, stock.max.y + 30.0})
             AddBottomTab(model, outlines, stock, Point(45, y, 5), BottomTabs{6.0, 3.0, 0.0, kBox.thickness});
         auto cutout = std::make_shared<rvOp2D>();
         cutout->SetTool(FlatMillMM(5, 6));
         cutout->SetTolerance(Dimension::MM(0.05));
         cutout->SetStepdown(Dimension::MM(5));
         return Named(cutout, "Cut-out with two tabs");
     },
     0.05 + kPrinted},
    // From below the top has drilled its holes: the spot drill and the
    // drills have nothing left there.
    {"Spot drill", Feature::Holes, Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return DrillingOf(ThroughHoles(), 10, 6, true, "Spot drill"); },
     0.01 + kPrinted},
    {"Drill through", Feature::Holes, Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return DrillingOf(ThroughHoles(), 8, 7, false, "Drill through"); },
     0.01 + kPrinted},
    {"Drill blind", Feature::Cuts, Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         const hole blind = MakeHole(kBlindHole.x, kBlindHole.y, kBlindHole.diameter,
                                     kBox.thickness - kBlindHole.depth, kBox.thickness, HoleType::Blind);
         return DrillingOf({blind}, 6, 8, false, "Drill blind");
     },
     0.01 + kPrinted},
    {"Facing", Feature::Cuts, Feature::Cuts,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return Facing(1.0, "Facing"); }, 0.01 + kPrinted},
    {"Stock Edge Prep", Feature::Cuts, Feature::Cuts,
     [](const CPolygonModel2&, CJob&, CPolylinef&) -> std::shared_ptr<CMachineOp> {
         auto edges = std::make_shared<rvOpStockEdgePrep>();
         edges->SetTool(FlatMillMM(2, 6));
         edges->SetMargins(1.5, 1.5);
         edges->SetMaxDepth(4.0);
         return Named(edges, "Stock Edge Prep");
     },
     0.01 + kPrinted},
    {"Roughing", Feature::Cuts, Feature::Cuts, Roughing, 0.1 + kPrinted},
    // Its ceiling at z 6: from the top the pocket would go down through the
    // 14 of the box above it.
    {"Pocket on the ceiling of the pocket from below", Feature::LeftOut, Feature::Cuts,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kUnder[0], kUnder[1], kUnder[2], kUnder[3], kUnderCeiling), 6,
                         "Pocket on the ceiling of the pocket from below");
     },
     0.01 + kPrinted},
    // The Ø12 step at z 5: from the top the Ø6 cutter would run 3 off its
    // rim, through the 15 of the box above it, round the Ø6 hole.
    {"Contour inside the counterbore's step", Feature::LeftOut, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const double r = kBore.diameter / 2;
         return ContourRound(LoopAt(m, kBore.x - r, kBore.y - r, kBore.x + r, kBore.y + r, kBore.depth), false, loop,
                             "Contour inside the counterbore's step");
     },
     0.01 + kPrinted},
    // 3 outside the bottom face's edge, which lies 2 inside the sides: from
    // the top the cutter would cut 2 into the sides over their height; from
    // below it cuts the stock under the box round the chamfer.
    {"Contour outside the chamfered bottom rim", Feature::LeftOut, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kBox.x0 + kChamfer, kBox.y0 + kChamfer, kBox.x1 - kChamfer,
                                    kBox.y1 - kChamfer, 0.0),
                             true, loop, "Contour outside the chamfered bottom rim");
     },
     0.01 + kPrinted},
    // 40 down from either side's top: through the whole box.
    {"Facing 40 deep", Feature::LeftOut, Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return Facing(40.0, "Facing 40 deep"); }, 0.01 + kPrinted},
};

struct Param {
    JobKind job;
    const Case* toolpath;
};

const char* JobName(JobKind job)
{
    switch (job) {
    case JobKind::QuickFlip: return "QuickFlip";
    case JobKind::Flip: return "Flip";
    case JobKind::OneSided: return "OneSided";
    }
    return "";
}

std::vector<Param> AllParams()
{
    std::vector<Param> params;
    for (const JobKind job : {JobKind::QuickFlip, JobKind::Flip, JobKind::OneSided})
        for (const Case& c : kCases) params.push_back({job, &c});
    return params;
}

void PrintTo(const Case* toolpath, std::ostream* os)
{
    *os << toolpath->name;
}

void PrintTo(const Param& param, std::ostream* os)
{
    *os << JobName(param.job) << ": " << param.toolpath->name;
}

class BoxJob : public AppFixture {
protected:
    void SetUp() override
    {
        base = std::make_unique<ScopedBaseFolder>(dir.Path(), std::vector<std::string>{"rs274_generic_mm.con"});
        out = dir.Path() + "/out/";
        std::filesystem::create_directory(out);
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
        model = PartModel(BoxWithOpenings(BelowToo()));
        doc->SetGeometry(model);
        CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
    }
    void TearDown() override
    {
        SetInspectWindowOpener(nullptr);
        base.reset();
    }

    // The box with its features from below.
    virtual bool BelowToo() const { return false; }

    void MakeQuickFlip(const Point& block = Point(100, 80, 30))
    {
        AnswerQuickFlip(ui, {.block = block,
                             .facingTool = FlatMillMM(1, 12),
                             .edgeTool = FlatMillMM(2, 6),
                             .bottomOffset = 3.0,
                             .facingDepth = 1.0,
                             .edgeDistance = 2.0,
                             .edgeDepth = 8.0});
        ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
        ASSERT_TRUE(doc->GetJob()->IsQuickFlip());
    }

    // A flip job; with roomy stock, 5 round the box on every side, else on
    // the box's own box.
    void MakeFlipJob(bool roomy = true)
    {
        ui.AnswerJobType(UiHost::JobTypeChoice::Flip);
        ASSERT_TRUE(app->ExecuteCommand("SetJobType"));
        const std::shared_ptr<CJob> job = doc->GetJob();
        ASSERT_EQ(job->GetSetupCount(), 2u);
        if (roomy) job->SetStock(MakeRectStock(Point(-5, -5, -5), Point(95, 75, 25)));
    }

    // The one-sided job the part came with, its stock 5 round the box.
    void MakeOneSided()
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        ASSERT_EQ(job->GetSetupCount(), 1u);
        job->SetStock(MakeRectStock(Point(-5, -5, -5), Point(95, 75, 25)));
    }

    void MakeJob(JobKind kind)
    {
        switch (kind) {
        case JobKind::QuickFlip: MakeQuickFlip(); break;
        case JobKind::Flip: MakeFlipJob(); break;
        case JobKind::OneSided: MakeOneSided(); break;
        }
    }

    // Calculates the job and saves its programs as "prog.nc" and
    // "prog_2.nc" through the generic millimetre configuration; whileOpen
    // (may be empty) first, as the window opens.
    void CalculateAndSave(const std::function<void(CCMDInspectToolpath&)>& whileOpen = {})
    {
        SetInspectWindowOpener([&](CCMDInspectToolpath& command) {
            ui.CallAfter([&] {
                if (whileOpen) whileOpen(command);
                command.InspectWriteGcode(command.GetDocument(), command.GetJob(), L"rs274_generic_mm.con",
                                          ToWide(out + "prog.nc"));
                if (command.IsDialogOpen()) command.InspectDone();
            });
        });
        ASSERT_TRUE(app->ExecuteCommand("InspectToolpath"));
        ASSERT_TRUE(ui.ScriptErrors().empty()) << ui.ScriptErrors().front();
    }

    // The messages that name the toolpath in the set-up.
    int MessagesNaming(const std::string& name, const char* setup) const
    {
        const std::wstring named = ToWide(name) + L" (" + ToWide(setup) + L")";
        int count = 0;
        for (const std::wstring& message : ui.Messages()) {
            for (std::size_t at = message.find(named); at != std::wstring::npos; at = message.find(named, at + 1))
                ++count;
        }
        return count;
    }

    // The lines that leave the toolpath in the set-up out of its program.
    int LeftOutLines(const std::string& name, const char* setup) const
    {
        const std::wstring named = ToWide(name) + L" (" + ToWide(setup) + L")";
        int count = 0;
        for (const std::wstring& message : ui.Messages()) {
            std::size_t from = 0;
            while (from < message.size()) {
                std::size_t end = message.find(L'\n', from);
                if (end == std::wstring::npos) end = message.size();
                const std::wstring line = message.substr(from, end - from);
                if (line.rfind(named, 0) == 0 && line.find(L" is left out of its program: ") != std::wstring::npos)
                    ++count;
                from = end + 1;
            }
        }
        return count;
    }

    // What a case expects of one program of its toolpath.
    struct Expected {
        std::string name;  // the toolpath's name, as the messages call it
        Feature feature;
        double tolerance;  // what the overlap may reach (mm)
        CPolylinef loop;   // Feature::Loop: the loop picked on the part
        std::vector<Point2d> holes;  // Feature::Holes: the centres of the holes drilled through
    };

    // The case's toolpath made on the part and added to every set-up of the
    // job, the job calculated and saved, and each set-up's program checked;
    // holes: the centres of the part's through holes.
    void RunCase(const Case& c, const std::vector<Point2d>& holes)
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        // The distance round the part the largest cutter needs: no question.
        job->SetMachineMargin(12.0);
        CPolylinef loop;
        const std::shared_ptr<CMachineOp> op = c.make(*model, *job, loop);
        ASSERT_NE(op, nullptr);
        ASSERT_FALSE(HasFailure());
        job->AddOperation(op);
        if (job->GetSetupCount() == 2)
            ASSERT_EQ(job->GetSetup(1)->OperationCount(), 1) << "the bottom set-up holds the copy alone";
        ASSERT_NO_FATAL_FAILURE(CalculateAndSave());
        for (int side = 0; side < static_cast<int>(job->GetSetupCount()); ++side) {
            SCOPED_TRACE(side == 0 ? "the top program" : "the bottom program");
            ASSERT_NO_FATAL_FAILURE(
                ExpectProgram(side, {c.name, side == 0 ? c.top : c.bottom, c.tolerance, loop, holes}));
        }
    }

    // The job calculated and saved (CalculateAndSave) with the case's
    // toolpath last in every set-up: the checks of the file comment on the
    // program of set-up `side`.
    void ExpectProgram(int side, const Expected& e)
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::shared_ptr<cam_setup> setup = job->GetSetup(static_cast<unsigned>(side));
        const char* const setupName = side == 0 ? "Top Setup" : "Bottom Setup";
        const std::shared_ptr<CMachineOp> op = setup->GetOperation(static_cast<unsigned>(setup->OperationCount() - 1));
        for (const std::wstring& message : ui.Messages())
            EXPECT_EQ(message.find(L"pick contours that lie lower"), std::wstring::npos) << ToNarrow(message);
        for (const std::wstring& message : ui.Messages())
            EXPECT_EQ(message.find(L"calculate it again"), std::wstring::npos) << ToNarrow(message);
        const std::string file = out + (side == 0 ? "prog.nc" : "prog_2.nc");
        Rs274Options options;
        options.tools = Rs274Options::DefaultTools();

        if (e.feature == Feature::LeftOut) {
            EXPECT_EQ(MessagesNaming(e.name, setupName), 1) << "named once";
            EXPECT_FALSE(FeedsBelow(*op, 1e300)) << "no cut of it drawn or simulated";
            EXPECT_FALSE(op->IsDirty()) << "calculated: nothing stops the saving of the rest";
            if (setup->OperationCount() == 1) {
                EXPECT_FALSE(std::filesystem::exists(file)) << "a program of nothing is not saved";
                return;
            }
            // The quick flip's own toolpaths are saved without it.
            const Rs274Run run = RunRs274File(file, options);
            ASSERT_TRUE(RunsCleanly(run));
            const std::vector<std::string> comments = run.Comments();
            EXPECT_NE(std::find(comments.begin(), comments.end(), "Left out: " + e.name), comments.end());
            return;
        }
        EXPECT_EQ(LeftOutLines(e.name, setupName), 0);
        const Rs274Run run = RunRs274File(file, options);
        ASSERT_TRUE(RunsCleanly(run));

        // The block and the part as the set-up holds them, placed here.
        const Point zero = setup->GetFrame().GetOrigin();
        if (side == 0) {
            const Point moved = setup->GetFrame().GetTransform().ApplyInverse(Point(1, 2, 3));
            ASSERT_LT(moved.Distance(Point(1, 2, 3) - zero), 1e-9) << "the top set-up's frame only moves the part";
        }
        const Placing place = PlacingOf(side);
        const BoundingBox block = Placed(setup->GetStock()->GetBounds(), side, zero);
        std::vector<camlib::test::Triangle> placed;
        for (const camlib::test::Triangle& t : ModelTriangles(*model))
            placed.push_back({place(t[0], zero), place(t[1], zero), place(t[2], zero)});

        // Each tool's moves: within the block grown by the distance and its
        // radius, never below the block's bottom, and off the part (and its
        // tabs).
        std::map<int, std::shared_ptr<CTool>> tools;
        for (const std::shared_ptr<CMachineOp>& held : setup->GetOperations())
            if (const std::shared_ptr<CTool> tool = held->CopyTool()) tools[tool->GetToolNumber()] = tool;
        std::map<int, std::vector<Point>> paths;
        int inSpindle = -1;
        bool started = false;  // the first move starts wherever the machine stands
        for (const Rs274Call& call : run.calls) {
            if (call.kind == Rs274Call::Kind::ChangeTool) inSpindle = static_cast<int>(call.value);
            if (call.kind != Rs274Call::Kind::Traverse && call.kind != Rs274Call::Kind::Feed &&
                call.kind != Rs274Call::Kind::Arc)
                continue;
            ASSERT_EQ(tools.count(inSpindle), 1u) << "a move with tool " << inSpindle;
            std::vector<Point>& path = paths[inSpindle];
            if (path.empty() && started) path.push_back(call.start);
            path.push_back(call.end);
            started = true;
        }
        ASSERT_EQ(paths.count(op->CopyTool()->GetToolNumber()), 1u) << "the toolpath is in the program";
        for (const auto& [number, path] : paths) {
            SCOPED_TRACE("tool " + std::to_string(number));
            const double grown = job->GetMachineMargin() + tools[number]->GetDiameterMM() / 2 + kPrinted;
            for (const Point& p : path) {
                EXPECT_GE(p.z, block.min.z - kPrinted) << "below the block's bottom at " << p.x << " " << p.y;
                EXPECT_GE(p.x, block.min.x - grown) << p.y << " " << p.z;
                EXPECT_LE(p.x, block.max.x + grown) << p.y << " " << p.z;
                EXPECT_GE(p.y, block.min.y - grown) << p.x << " " << p.z;
                EXPECT_LE(p.y, block.max.y + grown) << p.x << " " << p.z;
            }
            const drop_cutter cutter = tools[number]->MakeDropCutter(1, 0.0);
            if (cutter.IsTapered()) {
                // A drill's point: where it would rest on the part, dropped
                // by brute force, against every point it reaches. A drill is
                // as wide as its hole, whose mesh lies inside the round by
                // up to kMeshSag: the drill dropped is that much narrower.
                const double tip = cutter.TipRadius();
                const drop_cutter narrower(cutter.GetRadius() - kMeshSag, tip, 0.0, cutter.FluteLength(),
                                           std::max(cutter.ShankRadius() - kMeshSag, 0.0), 0.0);
                const camlib::test::ContactOracle rests(placed, narrower, camlib::test::kExactDirections,
                                                        block.min.z - 100.0);
                for (const Point& p : path)
                    EXPECT_LE(rests(p.x, p.y) - p.z, e.tolerance) << "into the part at " << p.x << " " << p.y << " "
                                                                  << p.z;
                continue;
            }
            const camlib::test::OverlapOracle overlap(placed, camlib::test::SolidOf(cutter));
            const camlib::test::OverlapReport report = camlib::test::FollowOverlapPath(path, overlap, nullptr, 0.25);
            EXPECT_LE(report.depth, e.tolerance) << "into the part at " << report.depthAt.x << " "
                                                 << report.depthAt.y << " " << report.depthAt.z;
        }

        // The feature, from this side: the cuts of the toolpath's own tool.
        const int own = op->CopyTool()->GetToolNumber();
        std::vector<Rs274Call> cuts;
        inSpindle = -1;
        for (const Rs274Call& call : run.calls) {
            if (call.kind == Rs274Call::Kind::ChangeTool) inSpindle = static_cast<int>(call.value);
            if (inSpindle == own && (call.kind == Rs274Call::Kind::Feed || call.kind == Rs274Call::Kind::Arc) &&
                call.end.z < block.max.z - kPrinted)
                cuts.push_back(call);
        }
        ASSERT_FALSE(cuts.empty()) << "it cuts";
        if (e.feature == Feature::Loop) {
            // Every cut one radius from the loop placed, the deepest at its
            // lowest point so placed.
            std::vector<camlib::test::P2> ring;
            double lowest = 1e300;
            for (const Pointf& p : e.loop.points_) {
                const Point q = place(Point(p), zero);
                ring.push_back({q.x, q.y});
                lowest = std::min(lowest, q.z);
            }
            const double radius = op->CopyTool()->GetDiameterMM() / 2;
            double deepest = block.max.z;
            for (const Rs274Call& cut : cuts) {
                const camlib::test::P2 at{cut.end.x, cut.end.y};
                double nearest = 1e300;
                for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                    nearest = std::min(nearest, camlib::test::PointSegmentDistance(at, ring[i], ring[i + 1]));
                EXPECT_NEAR(nearest, radius, 0.01) << cut.end.x << " " << cut.end.y << " " << cut.end.z;
                deepest = std::min(deepest, cut.end.z);
            }
            EXPECT_NEAR(deepest, lowest, kPrinted);
        }
        if (e.feature == Feature::Holes) {
            for (const Point2d& h : e.holes) {
                const Point at = place(Point(h.x, h.y, 0), zero);
                const bool drilled = std::any_of(cuts.begin(), cuts.end(), [&](const Rs274Call& cut) {
                    return std::hypot(cut.end.x - at.x, cut.end.y - at.y) < kPrinted;
                });
                EXPECT_TRUE(drilled) << "the hole at " << h.x << ", " << h.y << " placed at " << at.x << ", " << at.y;
            }
        }
    }

    std::unique_ptr<ScopedBaseFolder> base;
    std::string out;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
};

class TwoSidedBottomPrograms : public BoxJob, public ::testing::WithParamInterface<Param> {
protected:
    bool BelowToo() const override { return true; }
};

TEST_P(TwoSidedBottomPrograms, EachProgramCutsThePartFromItsSideWithinTheBlockOrTheToolpathIsLeftOutAndNamedOnce)
{
    ASSERT_NO_FATAL_FAILURE(MakeJob(GetParam().job));
    ASSERT_NO_FATAL_FAILURE(
        RunCase(*GetParam().toolpath, {Point2d(kHoles[0].x, kHoles[0].y), Point2d(kHoles[1].x, kHoles[1].y)}));
}

INSTANTIATE_TEST_SUITE_P(Toolpaths, TwoSidedBottomPrograms, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(JobName(info.param.job)) + LettersAndDigits(info.param.toolpath->name);
                         });

// The same checks on a part meshed by another mesher: the feature part, a
// plate 80 × 60 × 12 with a dome on it, a pocket 4 deep, two Ø6 holes
// through and a Ø3 hole 6 deep, and from below a pocket 5 deep, a Ø10
// counterbore 4 deep under a Ø5 hole and a 1.5 chamfer round the bottom
// edge, meshed by Open CASCADE to 0.01 mm and opened as an STL, as a quick
// flip on a block of 100 × 80 × 34.
const FeaturePart kFeature;

std::vector<hole> FeatureThroughHoles()
{
    std::vector<hole> holes;
    for (const FeatureHole& h : kFeature.holes)
        if (h.bottomZ == 0) holes.push_back(MakeHole(h.x, h.y, h.diameter, 0.0, kFeature.thickness));
    return holes;
}

// A loop of a mesher's polygons of circles: its extremes within 0.05.
constexpr double kMeshed = 0.05;

const Case kFeatureCases[] = {
    {"Contour inside a hole's top rim", Feature::Loop, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const FeatureHole& h = kFeature.holes[0];
         const double r = h.diameter / 2;
         const PolygonEdge* rim = LoopAt(m, h.x - r, h.y - r, h.x + r, h.y + r, kFeature.thickness, kMeshed);
         auto contour = ContourRound(rim, false, loop, "Contour inside a hole's top rim");
         if (contour) contour->SetTool(FlatMillMM(3, 4));
         return contour;
     },
     0.01 + kPrinted},
    {"Pocket on the pocket's floor", Feature::Cuts, Feature::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kFeature.pocketMinX, kFeature.pocketMinY, kFeature.pocketMaxX,
                                kFeature.pocketMaxY, kFeature.pocketFloorZ),
                         4, "Pocket on the pocket's floor");
     },
     0.01 + kPrinted},
    {"Drill through", Feature::Holes, Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         return DrillingOf(FeatureThroughHoles(), 6, 7, false, "Drill through");
     },
     0.01 + kPrinted},
    {"Drill blind", Feature::Cuts, Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         const FeatureHole& h = kFeature.holes[2];
         return DrillingOf({MakeHole(h.x, h.y, h.diameter, h.bottomZ, kFeature.thickness, HoleType::Blind)}, 3, 8,
                           false, "Drill blind");
     },
     0.01 + kPrinted},
    {"Roughing", Feature::Cuts, Feature::Cuts, Roughing, 0.1 + kPrinted},
    {"Pocket on the ceiling of the pocket from below", Feature::LeftOut, Feature::Cuts,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kFeature.underMinX, kFeature.underMinY, kFeature.underMaxX, kFeature.underMaxY,
                                kFeature.underCeilingZ),
                         4, "Pocket on the ceiling of the pocket from below");
     },
     0.01 + kPrinted},
    {"Contour inside the counterbore's step", Feature::LeftOut, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const double r = kFeature.boreDiameter / 2;
         return ContourRound(LoopAt(m, kFeature.boreX - r, kFeature.boreY - r, kFeature.boreX + r,
                                    kFeature.boreY + r, kFeature.boreDepth, kMeshed),
                             false, loop, "Contour inside the counterbore's step");
     },
     0.01 + kPrinted},
    {"Contour outside the chamfered bottom rim", Feature::LeftOut, Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const double c = kFeature.chamfer;
         return ContourRound(LoopAt(m, kFeature.minX + c, kFeature.minY + c, kFeature.maxX - c, kFeature.maxY - c,
                                    0.0),
                             true, loop, "Contour outside the chamfered bottom rim");
     },
     0.01 + kPrinted},
};

class FeaturePartBottomPrograms : public BoxJob, public ::testing::WithParamInterface<const Case*> {};

TEST_P(FeaturePartBottomPrograms, EachProgramCutsThePartFromItsSideWithinTheBlockOrTheToolpathIsLeftOutAndNamedOnce)
{
    const Case& c = *GetParam();
    const std::string path = dir.File("feature.stl");
    WriteFeaturePartStl(path, true);
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", LoaderParams(path, R"({"units":"mm","no_orient":true})")));
    ui.RunPendingCalls();
    model = PartOf(doc);
    ASSERT_NE(model, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip(Point(100, 80, 34)));
    std::vector<Point2d> holes;
    for (const hole& h : FeatureThroughHoles()) holes.push_back(h.p);
    ASSERT_NO_FATAL_FAILURE(RunCase(c, holes));
}

INSTANTIATE_TEST_SUITE_P(Toolpaths, FeaturePartBottomPrograms,
                         ::testing::Values(&kFeatureCases[0], &kFeatureCases[1], &kFeatureCases[2], &kFeatureCases[3],
                                           &kFeatureCases[4], &kFeatureCases[5], &kFeatureCases[6],
                                           &kFeatureCases[7]),
                         [](const ::testing::TestParamInfo<const Case*>& info) {
                             return LettersAndDigits(info.param->name);
                         });

// A relief, as a picture or a scan makes one: 60 × 50 on a solid base, its
// top z = h(x, y) over a 2 mm grid rolling between about 5 and 15, with a
// pocket x 20..36, y 16..30 whose floor lies flat at z 3 and whose upright
// walls meet the top along its rim, which runs over the slopes. Sides and a
// bottom at z 0, every face on the same grid.
constexpr double kReliefX = 60, kReliefY = 50, kReliefCell = 2;
constexpr double kReliefPocket[4] = {20, 16, 36, 30};
constexpr double kReliefFloor = 3;

double ReliefHeight(double x, double y)
{
    return static_cast<float>(10.0 + 3.0 * std::sin(x / 7.0) + 2.0 * std::cos(y / 6.0));
}

bool InReliefPocket(double x, double y)
{
    return x > kReliefPocket[0] && x < kReliefPocket[2] && y > kReliefPocket[1] && y < kReliefPocket[3];
}

std::vector<CFace> ReliefWithPocket()
{
    std::vector<CFace> faces;
    const int nx = static_cast<int>(kReliefX / kReliefCell), ny = static_cast<int>(kReliefY / kReliefCell);
    const auto at = [](int i, int j, double z) { return Point(i * kReliefCell, j * kReliefCell, z); };
    const auto top = [&at](int i, int j) {
        return at(i, j, ReliefHeight(i * kReliefCell, j * kReliefCell));
    };
    // An upright wall from z `low` up to the top along the grid edge a-b,
    // facing `out`.
    const auto wall = [&faces, &top](int ia, int ja, int ib, int jb, double low, const Point& out) {
        const Point a = top(ia, ja), b = top(ib, jb);
        AddQuad(faces, Point(a.x, a.y, low), Point(b.x, b.y, low), b, a, out);
    };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const double cx = (i + 0.5) * kReliefCell, cy = (j + 0.5) * kReliefCell;
            AddQuad(faces, at(i, j, 0), at(i + 1, j, 0), at(i + 1, j + 1, 0), at(i, j + 1, 0), Point(0, 0, -1));
            if (InReliefPocket(cx, cy)) {
                AddQuad(faces, at(i, j, kReliefFloor), at(i + 1, j, kReliefFloor), at(i + 1, j + 1, kReliefFloor),
                        at(i, j + 1, kReliefFloor), Point(0, 0, 1));
                // The walls where the pocket meets the relief.
                if (!InReliefPocket(cx - kReliefCell, cy)) wall(i, j, i, j + 1, kReliefFloor, Point(1, 0, 0));
                if (!InReliefPocket(cx + kReliefCell, cy)) wall(i + 1, j, i + 1, j + 1, kReliefFloor, Point(-1, 0, 0));
                if (!InReliefPocket(cx, cy - kReliefCell)) wall(i, j, i + 1, j, kReliefFloor, Point(0, 1, 0));
                if (!InReliefPocket(cx, cy + kReliefCell)) wall(i, j + 1, i + 1, j + 1, kReliefFloor, Point(0, -1, 0));
            } else {
                const Point n = (top(i + 1, j) - top(i, j)).Cross(top(i, j + 1) - top(i, j));
                AddQuad(faces, top(i, j), top(i + 1, j), top(i + 1, j + 1), top(i, j + 1), n);
            }
            if (i == 0) wall(0, j, 0, j + 1, 0.0, Point(-1, 0, 0));
            if (i == nx - 1) wall(nx, j, nx, j + 1, 0.0, Point(1, 0, 0));
            if (j == 0) wall(i, 0, i + 1, 0, 0.0, Point(0, -1, 0));
            if (j == ny - 1) wall(i, ny, i + 1, ny, 0.0, Point(0, 1, 0));
        }
    return faces;
}

// The pocket's rim: the loop round the pocket that does not lie at one
// height (the floor's does).
const PolygonEdge* ReliefRim(const CPolygonModel2& model)
{
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (std::fabs(box.min.x - kReliefPocket[0]) < 1e-4 && std::fabs(box.max.x - kReliefPocket[2]) < 1e-4 &&
            std::fabs(box.min.y - kReliefPocket[1]) < 1e-4 && std::fabs(box.max.y - kReliefPocket[3]) < 1e-4 &&
            box.max.z - box.min.z > 1.0)
            return &edge;
    }
    return nullptr;
}

// The Ø6 contour runs at the rim's lowest point. Outside it, it stands in
// the relief where the rim runs higher; inside, it runs 3 off the pocket's
// walls above its floor. From below both go through the base under the
// rim.
const Case kReliefCases[] = {
    {"Contour outside the pocket's rim", Feature::LeftOut, Feature::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(ReliefRim(m), true, loop, "Contour outside the pocket's rim");
     },
     0.01 + kPrinted},
    {"Contour inside the pocket's rim", Feature::Loop, Feature::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(ReliefRim(m), false, loop, "Contour inside the pocket's rim");
     },
     0.01 + kPrinted},
    {"Roughing", Feature::Cuts, Feature::Cuts, Roughing, 0.1 + kPrinted},
};

class ReliefPrograms : public BoxJob, public ::testing::WithParamInterface<const Case*> {};

TEST_P(ReliefPrograms, EachProgramCutsThePartFromItsSideWithinTheBlockOrTheToolpathIsLeftOutAndNamedOnce)
{
    model = PartModel(ReliefWithPocket());
    doc->SetGeometry(model);
    CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
    ASSERT_NE(ReliefRim(*model), nullptr) << "the rim is a loop to pick";
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip(Point(70, 60, 24)));
    ASSERT_NO_FATAL_FAILURE(RunCase(*GetParam(), {}));
}

INSTANTIATE_TEST_SUITE_P(Toolpaths, ReliefPrograms,
                         ::testing::Values(&kReliefCases[0], &kReliefCases[1], &kReliefCases[2]),
                         [](const ::testing::TestParamInfo<const Case*>& info) {
                             return LettersAndDigits(info.param->name);
                         });

// A machining boundary drawn on the part round the first through hole
// alone: from both sides the drill goes into that hole and not the other.
// The drilling is one of a job file written before a hole's kind was kept,
// which a set-up seen from below turns and drills as it stands. The top
// program counts from the block's top centre (45, 35), the bottom one
// turned over from its zero: the hole at (15, 15) is X -30, Y -20 on top and
// X 15 - zero.x, Y zero.y - 15 below.
TEST_F(BoxJob, AMachiningBoundaryKeepsTheSameHoleFromBothSides)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->SetMachineMargin(12.0);
    const Round& kept = kHoles[0];
    CPolyline boundary;
    for (const auto& [x, y] : {std::pair{5.0, 5.0}, {25.0, 5.0}, {25.0, 25.0}, {5.0, 25.0}, {5.0, 5.0}})
        boundary.Add(Point(x, y, 0));
    job->MachineBoundary() = {boundary};
    const std::shared_ptr<CMachineOp> drill = DrillingOf(ThroughHoles(), 8, 7, false, "Drill through");
    auto* drilling = dynamic_cast<rvOpDrilling*>(drill.get());
    ASSERT_NE(drilling, nullptr);
    std::vector<DrillLocation> unknown = drilling->GetLocations();
    for (DrillLocation& at : unknown) at.hole = DrilledHole::Unknown;
    drilling->SetLocations(unknown);
    job->AddOperation(drill);
    ASSERT_NO_FATAL_FAILURE(CalculateAndSave());

    const Point zero = job->GetSetup(1)->GetFrame().GetOrigin();
    const Point expected[2] = {Point(kept.x - 45, kept.y - 35, 0), TurnedOver(Point(kept.x, kept.y, 0), zero)};
    const std::string programs[2] = {out + "prog.nc", out + "prog_2.nc"};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "top" : "bottom");
        Rs274Options options;
        options.tools = Rs274Options::DefaultTools();
        const Rs274Run run = RunRs274File(programs[side], options);
        ASSERT_TRUE(RunsCleanly(run));
        // The drill's plunges: its feeds, after its title (the quick flip's
        // facing and edges cut first on top).
        std::vector<Point> plunges;
        bool drilling = false;
        for (const Rs274Call& call : run.calls) {
            if (call.kind == Rs274Call::Kind::Comment && call.text.rfind("interpreter", 0) != 0)
                drilling = call.text == "Drilling";
            if (drilling && call.kind == Rs274Call::Kind::Feed) plunges.push_back(call.end);
        }
        ASSERT_FALSE(plunges.empty());
        for (const Point& p : plunges) {
            EXPECT_NEAR(p.x, expected[side].x, kPrinted) << p.y;
            EXPECT_NEAR(p.y, expected[side].y, kPrinted) << p.x;
        }
    }
}

// A flip job on the box's own box as stock: a Contour outside the box's
// bottom rim cuts the outline through from the top; turned over, the rim
// lies on the stock's top, and the bottom copy has nothing to cut. It is
// left out and named once, not blamed on the contours picked, and the job
// calculates and saves the top program.
TEST_F(BoxJob, ABottomCopyWithNothingToCutIsNamedOnceAndTheTopProgramIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(MakeFlipJob(false));
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->SetMachineMargin(12.0);
    CPolylinef rim;
    const std::shared_ptr<CMachineOp> contour = ContourRound(LoopAt(*model, kBox.x0, kBox.y0, kBox.x1, kBox.y1, 0.0),
                                                             true, rim, "Contour outside the bottom rim");
    ASSERT_NE(contour, nullptr);
    job->AddOperation(contour);
    ASSERT_NO_FATAL_FAILURE(CalculateAndSave());

    EXPECT_EQ(MessagesNaming("Contour outside the bottom rim", "Bottom Setup"), 1);
    EXPECT_EQ(MessagesNaming("Contour outside the bottom rim", "Top Setup"), 0);
    const std::vector<std::wstring> messages = ui.Messages();
    const auto said = [&messages](const wchar_t* text) {
        return std::any_of(messages.begin(), messages.end(),
                           [text](const std::wstring& m) { return m.find(text) != std::wstring::npos; });
    };
    EXPECT_TRUE(said(L"it has nothing to cut from this side"));
    EXPECT_FALSE(said(L"pick contours that lie lower"));
    Rs274Options options;
    options.tools = {3};
    const Rs274Run top = RunRs274File(out + "prog.nc", options);
    ASSERT_TRUE(RunsCleanly(top));
    EXPECT_FALSE(top.Calls(Rs274Call::Kind::Feed).empty()) << "the top program cuts the outline";
    EXPECT_FALSE(std::filesystem::exists(out + "prog_2.nc"));
}

// A toolpath whose moves would leave the block is not written: the program
// is saved without it, says so in its header, and the one message of the
// calculation names it and the place, in the program's coordinates (zero at
// the stock's front left top corner). A facing beside it is written.
TEST_F(BoxJob, AToolpathLeavingItsBlockIsLeftOutOfTheProgramAndNamedWithThePlace)
{
    struct Refusal {
        const char* why;
        BoundingBox stock;
        double margin;      // the distance around the geometry
        double rimHeight;   // the box's rim the Contour runs outside
        std::wstring said;  // the end of the message, worked out by hand
    } const cases[] = {
        // Stock x -5..95, y -5..75, z 5..25: zero at (-5, -5, 25). The laps
        // split the 25 from the stock's top down to the rim at z 0 (Z -25) in
        // five; the last goes 5 below the block's bottom at Z -20.
        {"a stock 5 thinner than the box under it", BoundingBox(Point(-5, -5, 5), Point(95, 75, 25)), 12.0, 0.0,
         L"Z -25.000 mm goes below the block's bottom at Z -20.000 mm."},
        // Stock x 5..85, y 5..65: zero at (5, 5, 25). The block X 0..80, Y
        // 0..60 grown by 2 and the cutter's 3 reaches X -5..85, Y -5..65; the
        // Contour runs 3 outside the box's 90 × 70, 8 beyond the block.
        {"a stock narrower than the box", BoundingBox(Point(5, 5, -5), Point(85, 65, 25)), 2.0, kBox.thickness,
         L"leaves the block grown by the distance around the geometry and the cutter's radius: X -5.000 to 85.000, "
         L"Y -5.000 to 65.000 mm."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        doc->SetGeometry(model);
        CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
        const std::shared_ptr<CJob> job = doc->GetJob();
        job->SetStock(MakeRectStock(c.stock.min, c.stock.max));
        job->SetProgramZero(0, 0, 1);
        job->SetMachineMargin(c.margin);
        job->SetMaxDepth(c.stock.Size().z);
        CPolylinef rim;
        const std::shared_ptr<CMachineOp> contour = ContourRound(
            LoopAt(*model, kBox.x0, kBox.y0, kBox.x1, kBox.y1, c.rimHeight), true, rim, "Contour round the box");
        ASSERT_NE(contour, nullptr);
        job->AddOperation(contour);
        job->AddOperation(Facing(1.0, "Facing"));
        // The calculation offers to widen the distance around the geometry
        // to the facing's 12 mm: refused, it stays as set.
        if (c.margin < 12.0) ui.AnswerYesNo(false);
        std::vector<InspectRow> rows;
        ASSERT_NO_FATAL_FAILURE(
            CalculateAndSave([&rows](CCMDInspectToolpath& command) { rows = InspectOperationRows(command, 0); }));
        // The window's list says which is cut.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text, L"Contour round the box (left out)");
        EXPECT_NE(rows[1].text.find(L"minutes"), std::wstring::npos) << ToNarrow(rows[1].text);

        const std::vector<std::wstring> messages = ui.Messages();
        EXPECT_EQ(MessagesNaming("Contour round the box", "Top Setup"), 1);
        const auto named = std::find_if(messages.begin(), messages.end(), [](const std::wstring& m) {
            return m.find(L"Contour round the box (Top Setup) on the loop X ") != std::wstring::npos &&
                   m.find(L" is left out of its program: its move to X ") != std::wstring::npos;
        });
        ASSERT_NE(named, messages.end());
        EXPECT_NE(named->find(c.said), std::wstring::npos) << ToNarrow(*named);
        EXPECT_FALSE(FeedsBelow(*contour, 1e300)) << "no cut of it drawn or simulated";

        Rs274Options options;
        options.tools = {3, 9};
        const Rs274Run run = RunRs274File(out + "prog.nc", options);
        ASSERT_TRUE(RunsCleanly(run));
        const std::vector<std::string> comments = run.Comments();
        EXPECT_NE(std::find(comments.begin(), comments.end(), "Left out: Contour round the box"), comments.end());
        EXPECT_EQ(std::find(comments.begin(), comments.end(), "Contour"), comments.end()) << "none of its moves";
        EXPECT_NE(std::find(comments.begin(), comments.end(), "Facing"), comments.end());
        EXPECT_TRUE(NothingBelow(run, -c.stock.Size().z, kPrinted));
        std::filesystem::remove(out + "prog.nc");
        SetInspectWindowOpener(nullptr);
    }
}

// A Contour and a Roughing on a quick flip, the Max Depth typed 8 deeper than
// the 30 block: the roughing goes below the block's bottom and is left out
// of both set-ups' programs, each named once; it stays calculated, so Save
// writes both programs with everything else in them (on top the quick
// flip's facing and edges and the Contour, below the Contour) and never
// asks for the calculation again.
TEST_F(BoxJob, ALeftOutRoughingLeavesTheRestOfItsSetUpsToBeSaved)
{
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->SetMachineMargin(12.0);
    CPolylinef loop;
    job->AddOperation(ContourRound(LoopAt(*model, kBox.x0, kBox.y0, kBox.x1, kBox.y1, kBox.thickness), true, loop,
                                   "Contour outside the top outline"));
    job->AddOperation(MakeRoughing());
    job->ChooseMaxDepth(38.0);
    ASSERT_NO_FATAL_FAILURE(CalculateAndSave());

    for (const std::wstring& message : ui.Messages())
        EXPECT_EQ(message.find(L"calculate it again"), std::wstring::npos) << ToNarrow(message);
    const std::vector<std::vector<std::string>> titles = {{"Facing", "Stock Edge Prep", "Contour"}, {"Contour"}};
    const char* const setups[2] = {"Top Setup", "Bottom Setup"};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(setups[side]);
        EXPECT_EQ(MessagesNaming("Roughing", setups[side]), 1);
        Rs274Options options;
        options.tools = Rs274Options::DefaultTools();
        const Rs274Run run = RunRs274File(out + (side == 0 ? "prog.nc" : "prog_2.nc"), options);
        ASSERT_TRUE(RunsCleanly(run));
        const std::vector<std::string> comments = run.Comments();
        EXPECT_NE(std::find(comments.begin(), comments.end(), "Left out: Roughing"), comments.end());
        EXPECT_EQ(std::find(comments.begin(), comments.end(), "Parallel Rough"), comments.end());
        for (const std::string& title : titles[static_cast<std::size_t>(side)])
            EXPECT_NE(std::find(comments.begin(), comments.end(), title), comments.end()) << title;
        EXPECT_FALSE(run.Calls(Rs274Call::Kind::Feed).empty());
    }
}

// Three Contours with the one default name, each on a feature only the
// bottom reaches, left out of the top set-up's program: each line names the
// loop it was laid out on, as the top program counts (zero at the block's
// top centre, (45, 35, 27) on the box), so that the three can be told apart.
TEST_F(BoxJob, LeftOutToolpathsOfOneNameAreToldApartByTheirLoops)
{
    model = PartModel(BoxWithOpenings(true));
    doc->SetGeometry(model);
    CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
    ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->SetMachineMargin(12.0);
    const double r = kBore.diameter / 2;
    const PolygonEdge* loops[3] = {
        LoopAt(*model, kBore.x - r, kBore.y - r, kBore.x + r, kBore.y + r, kBore.depth),
        LoopAt(*model, kUnder[0], kUnder[1], kUnder[2], kUnder[3], kUnderCeiling),
        LoopAt(*model, kBox.x0 + kChamfer, kBox.y0 + kChamfer, kBox.x1 - kChamfer, kBox.y1 - kChamfer, 0.0),
    };
    for (const PolygonEdge* loop : loops) {
        CPolylinef picked;
        const std::shared_ptr<CMachineOp> contour = ContourRound(loop, loop == loops[2], picked, "Contour");
        ASSERT_NE(contour, nullptr);
        contour->SetName(L"");
        job->AddOperation(contour);
    }
    ASSERT_NO_FATAL_FAILURE(CalculateAndSave());
    const std::wstring said[3] = {
        L"Contour (Top Setup) on the loop X -39.000 to -27.000, Y 11.000 to 23.000, Z -22.000 mm is left out of its "
        L"program: it would cut into the part at X ",
        L"Contour (Top Setup) on the loop X 7.000 to 37.000, Y -9.000 to 3.000, Z -21.000 mm is left out of its "
        L"program: it would cut into the part at X ",
        L"Contour (Top Setup) on the loop X -43.000 to 43.000, Y -33.000 to 33.000, Z -27.000 mm is left out of its "
        L"program: it would cut into the part at X ",
    };
    const std::vector<std::wstring> messages = ui.Messages();
    for (const std::wstring& line : said) {
        const auto count = std::count_if(messages.begin(), messages.end(),
                                         [&line](const std::wstring& m) { return m.find(line) != std::wstring::npos; });
        EXPECT_EQ(count, 1) << ToNarrow(line);
    }
    EXPECT_EQ(MessagesNaming("Contour", "Top Setup"), 3);
    EXPECT_EQ(MessagesNaming("Contour", "Bottom Setup"), 0) << "from below each cuts its feature";
}

// A through hole drilled with a break-through of 0, 2 and 10 in a one-sided
// job: in a block whose bottom is the box's, the program (read by rs274)
// drills to the block's bottom less the break-through, Z -20, -22 and -30
// from the block's top; in a block 5 thinner than the box under it (the hole
// deeper than the block) the drill would pass its bottom by 5 more than the
// break-through: it is left out and named with both depths, and nothing is
// saved.
TEST_F(BoxJob, ADrillPassesTheBlocksBottomByItsBreakThroughAtMost)
{
    struct Case {
        double breakThrough;   // mm
        double blockBottom;    // z of the stock's bottom
        double deepest;        // the program's deepest Z; NaN: left out
        const wchar_t* said;   // the end of the reason when left out
    } const cases[] = {
        {0.0, 0.0, -20.0, nullptr},
        {2.0, 0.0, -22.0, nullptr},
        {10.0, 0.0, -30.0, nullptr},
        {0.0, 5.0, std::nan(""), L"passes the block's bottom at Z -20.000 mm by 5.000 mm, more than its "
                                 L"break-through of 0.000 mm."},
        {2.0, 5.0, std::nan(""), L"passes the block's bottom at Z -20.000 mm by 7.000 mm, more than its "
                                 L"break-through of 2.000 mm."},
        {10.0, 5.0, std::nan(""), L"passes the block's bottom at Z -20.000 mm by 15.000 mm, more than its "
                                  L"break-through of 10.000 mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.breakThrough) + " mm break-through, the block's bottom at " +
                     std::to_string(c.blockBottom));
        ui.ClearCalls();
        std::filesystem::remove(out + "prog.nc");
        doc->SetGeometry(model);
        CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
        const std::shared_ptr<CJob> job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(-5, -5, c.blockBottom), Point(95, 75, c.blockBottom + 20)));
        job->SetProgramZero(0, 0, 1);
        job->SetMachineMargin(12.0);
        job->AddOperation(DrillingOf({ThroughHoles()[0]}, 8, 7, false, "Drill through", c.breakThrough));
        ASSERT_NO_FATAL_FAILURE(CalculateAndSave());
        const std::wstring named = L"Drill through (Top Setup) at its hole X 20.000, Y 20.000, Z ";
        const std::vector<std::wstring> messages = ui.Messages();
        if (c.said == nullptr) {
            EXPECT_EQ(MessagesNaming("Drill through", "Top Setup"), 0);
            const Rs274Run run = RunRs274File(out + "prog.nc", {});
            ASSERT_TRUE(RunsCleanly(run));
            double deepest = 1e300;
            for (const Rs274Call& move : run.Moves()) deepest = std::min(deepest, move.end.z);
            EXPECT_NEAR(deepest, c.deepest, kPrinted);
            continue;
        }
        EXPECT_EQ(MessagesNaming("Drill through", "Top Setup"), 1);
        const auto line = std::find_if(messages.begin(), messages.end(), [&named](const std::wstring& m) {
            return m.find(named) != std::wstring::npos;
        });
        ASSERT_NE(line, messages.end());
        EXPECT_NE(line->find(c.said), std::wstring::npos) << ToNarrow(*line);
        EXPECT_FALSE(std::filesystem::exists(out + "prog.nc"));
    }
}

}  // namespace

}  // namespace two_sided_bottom_programs_test
