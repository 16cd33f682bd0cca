// Every kind of toolpath, in every set-up of a quick flip, a flip job and a
// one-sided job of a box with features from both sides: 90 × 70 × 20, two
// Ø8 holes and a slot through it, a pocket and a Ø6 hole blind from its
// top, and from its bottom a pocket, a Ø12 counterbore under a Ø6 hole and
// a 2 mm chamfer round its bottom edge. The quick flip's block is 100 × 80
// × 30 with the box 3 above its bottom; the other jobs' stock lies 5 round
// the box on every side. Each program lies in its block and cuts nothing of
// the box as the test places it (support/setup_programs.h); a contour cuts
// one radius off its loop and a drill at its holes. Where that cannot be (a
// pocket or contour on a feature only the other side reaches, a facing
// deeper than the box's top, a drilling seen from below, whose holes the
// top drills), the toolpath is left out of that set-up's program and named
// in exactly one message, while the job still calculates and the other
// programs are saved. Which is which is worked out by hand in the table.
// Beside it: a bottom copy with nothing to cut is named once, not blamed on
// the contours picked; a toolpath whose moves would leave its block is left
// out of the program, named with the place; a left-out roughing leaves the
// rest of its set-ups to be saved; toolpaths of one name left out are told
// apart by their loops; and a drill passes the block's bottom by its
// break-through at most.
#include "commands/inspect_toolpath.h"

#include "camlib/cam_setup.h"
#include "camlib/feed_depth.h"
#include "camlib/op_cutout.h"
#include "camlib/op_drilling.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include "support/cutout_program.h"
#include "support/hole_fixtures.h"
#include "support/inspect_job.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/setup_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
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

enum class JobKind { QuickFlip, Flip, OneSided };

std::vector<hole> ThroughHoles()
{
    std::vector<hole> holes;
    for (const Round& r : kHoles) holes.push_back(MakeHole(r.x, r.y, r.diameter, 0.0, kBox.thickness));
    return holes;
}

const ToolpathCase kCases[] = {
    {"Contour outside the top outline", SideCut::Loop, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kBox.x0, kBox.y0, kBox.x1, kBox.y1, kBox.thickness), true, loop,
                             "Contour outside the top outline");
     },
     0.01 + kProgramPrinted},
    {"Contour inside a hole's top rim", SideCut::Loop, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const Round& h = kHoles[0];
         return ContourRound(LoopAt(m, h.x - 4, h.y - 4, h.x + 4, h.y + 4, kBox.thickness), false, loop,
                             "Contour inside a hole's top rim");
     },
     0.01 + kProgramPrinted},
    {"Contour inside the slot's top rim", SideCut::Loop, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kSlot[0], kSlot[1], kSlot[2], kSlot[3], kBox.thickness), false, loop,
                             "Contour inside the slot's top rim");
     },
     0.01 + kProgramPrinted},
    // Its floor turned over lies inside the box: from below the pocket
    // would be cut through the box's bottom.
    {"Pocket on the pocket's floor", SideCut::Cuts, SideCut::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kPocket[0], kPocket[1], kPocket[2], kPocket[3], kPocketFloor), 6,
                         "Pocket on the pocket's floor");
     },
     0.01 + kProgramPrinted},
    {"Cut-out with two tabs", SideCut::Cuts, SideCut::Cuts,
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
     0.05 + kProgramPrinted},
    // From below the top has drilled its holes: the spot drill and the
    // drills have nothing left there.
    {"Spot drill", SideCut::Holes, SideCut::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return DrillingOf(ThroughHoles(), 10, 6, true, "Spot drill"); },
     0.01 + kProgramPrinted},
    {"Drill through", SideCut::Holes, SideCut::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return DrillingOf(ThroughHoles(), 8, 7, false, "Drill through"); },
     0.01 + kProgramPrinted},
    {"Drill blind", SideCut::Cuts, SideCut::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         const hole blind = MakeHole(kBlindHole.x, kBlindHole.y, kBlindHole.diameter,
                                     kBox.thickness - kBlindHole.depth, kBox.thickness, HoleType::Blind);
         return DrillingOf({blind}, 6, 8, false, "Drill blind");
     },
     0.01 + kProgramPrinted},
    {"Facing", SideCut::Cuts, SideCut::Cuts,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return FacingOf(1.0, "Facing"); }, 0.01 + kProgramPrinted},
    {"Stock Edge Prep", SideCut::Cuts, SideCut::Cuts,
     [](const CPolygonModel2&, CJob&, CPolylinef&) -> std::shared_ptr<CMachineOp> {
         auto edges = std::make_shared<rvOpStockEdgePrep>();
         edges->SetTool(FlatMillMM(2, 6));
         edges->SetMargins(1.5, 1.5);
         edges->SetMaxDepth(4.0);
         return Named(edges, "Stock Edge Prep");
     },
     0.01 + kProgramPrinted},
    {"Roughing", SideCut::Cuts, SideCut::Cuts, RoughingOn, 0.1 + kProgramPrinted},
    // Its ceiling at z 6: from the top the pocket would go down through the
    // 14 of the box above it.
    {"Pocket on the ceiling of the pocket from below", SideCut::LeftOut, SideCut::Cuts,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kUnder[0], kUnder[1], kUnder[2], kUnder[3], kUnderCeiling), 6,
                         "Pocket on the ceiling of the pocket from below");
     },
     0.01 + kProgramPrinted},
    // The Ø12 step at z 5: from the top the Ø6 cutter would run 3 off its
    // rim, through the 15 of the box above it, round the Ø6 hole.
    {"Contour inside the counterbore's step", SideCut::LeftOut, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const double r = kBore.diameter / 2;
         return ContourRound(LoopAt(m, kBore.x - r, kBore.y - r, kBore.x + r, kBore.y + r, kBore.depth), false, loop,
                             "Contour inside the counterbore's step");
     },
     0.01 + kProgramPrinted},
    // 3 outside the bottom face's edge, which lies 2 inside the sides: from
    // the top the cutter would cut 2 into the sides over their height; from
    // below it cuts the stock under the box round the chamfer.
    {"Contour outside the chamfered bottom rim", SideCut::LeftOut, SideCut::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kBox.x0 + kChamfer, kBox.y0 + kChamfer, kBox.x1 - kChamfer,
                                    kBox.y1 - kChamfer, 0.0),
                             true, loop, "Contour outside the chamfered bottom rim");
     },
     0.01 + kProgramPrinted},
    // 40 down from either side's top: through the whole box.
    {"Facing 40 deep", SideCut::LeftOut, SideCut::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return FacingOf(40.0, "Facing 40 deep"); }, 0.01 + kProgramPrinted},
};

struct Param {
    JobKind job;
    const ToolpathCase* toolpath;
};

// The other jobs' stock: 5 round the box on every side.
const BoundingBox kRoomy(Point(-5, -5, -5), Point(95, 75, 25));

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
        for (const ToolpathCase& c : kCases) params.push_back({job, &c});
    return params;
}

void PrintTo(const Param& param, std::ostream* os)
{
    *os << JobName(param.job) << ": " << param.toolpath->name;
}

class BoxJob : public SetupPrograms {
protected:
    void SetUp() override
    {
        SetupPrograms::SetUp();
        GivePart(PartModel(BoxWithOpenings(BelowToo())));
    }

    // The box with its features from below.
    virtual bool BelowToo() const { return false; }

    void MakeQuickFlip() { SetupPrograms::MakeQuickFlip(Point(100, 80, 30)); }
    // A flip job; with roomy stock, else on the box's own box.
    void MakeFlipJob(bool roomy = true)
    {
        SetupPrograms::MakeFlipJob(roomy ? std::optional<BoundingBox>(kRoomy) : std::nullopt);
    }

    void MakeJob(JobKind kind)
    {
        switch (kind) {
        case JobKind::QuickFlip: MakeQuickFlip(); break;
        case JobKind::Flip: MakeFlipJob(); break;
        case JobKind::OneSided: MakeOneSided(kRoomy); break;
        }
    }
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
            EXPECT_NEAR(p.x, expected[side].x, kProgramPrinted) << p.y;
            EXPECT_NEAR(p.y, expected[side].y, kProgramPrinted) << p.x;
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
        job->AddOperation(FacingOf(1.0, "Facing"));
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
        EXPECT_TRUE(NothingBelow(run, -c.stock.Size().z, kProgramPrinted));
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
            EXPECT_NEAR(deepest, c.deepest, kProgramPrinted);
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
