// Every kind of toolpath in a two-sided job of a box, 90 × 70 × 20 with two
// Ø8 holes and a slot through it, a pocket and a Ø6 hole blind from its
// top: as a quick flip (block 100 × 80 × 30, the box 3 above its bottom)
// and as a flip job (stock 5 round the box on every side). Each toolpath
// is added as the toolpath commands add it, to both set-ups, calculated
// and saved through "InspectToolpath". The bottom program, read back by
// LinuxCNC's rs274, lies within the turned block grown by the distance
// around the geometry and the cutter's radius, never below the block's
// bottom; it cuts nothing of the box turned over in this test by a plain
// rotation about X (not the set-up's transform), measured by the 3-D
// overlap oracle; and it cuts the feature it was laid out for from the
// other side, or, where that cannot be (the pocket and the blind hole
// would be cut into the box from below, the spot drill's body would meet
// the bore), the toolpath is left out of the bottom program and named in
// exactly one message, while the job still calculates and the top program
// is saved. Which is which is worked out by hand in the table. Beside it: a
// bottom copy with nothing to cut is named once, not blamed on the contours
// picked; and a toolpath whose moves would leave its block is left out of
// the program, named with the place.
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
#include "support/quick_flip_answers.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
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

// The generic configuration prints three decimals; rs274 reads them back
// with four.
constexpr double kPrinted = 0.002;

std::vector<Point> Rectangle(const double (&r)[4], double z)
{
    return {Point(r[0], r[1], z), Point(r[2], r[1], z), Point(r[2], r[3], z), Point(r[0], r[3], z)};
}

// The box's triangles: its top with every opening, its bottom with the
// through ones, its sides, the walls and the floors of the blind ones.
std::vector<CFace> BoxWithOpenings()
{
    const double top = kBox.thickness;
    std::vector<std::vector<Point>> through;
    for (const Round& hole : kHoles) through.push_back(Ring(hole, 0.0));
    through.push_back(Rectangle(kSlot, 0.0));
    const std::vector<Point> pocket = Rectangle(kPocket, 0.0);
    const std::vector<Point> blind = Ring(kBlindHole, 0.0);
    std::vector<std::vector<Point>> upper = through;
    upper.push_back(pocket);
    upper.push_back(blind);
    std::vector<CFace> faces;
    AddPlateFace(faces, kBox, top, upper, true);
    AddPlateFace(faces, kBox, 0.0, through, false);
    AddPlateSides(faces, kBox);
    for (const std::vector<Point>& ring : through) AddRingWall(faces, ring, 0.0, top, true);
    AddRingWall(faces, pocket, kPocketFloor, top, true);
    AddFlatFace(faces, kPocketFloor, {pocket}, true);
    AddRingWall(faces, blind, top - kBlindHole.depth, top, true);
    AddFlatFace(faces, top - kBlindHole.depth, {blind}, true);
    return faces;
}

// The box as the machinist sees it once the block is turned over about X
// and counted from the bottom set-up's zero, worked out here on its own:
// X = x - zero.x, Y = zero.y - y, Z = zero.z - z.
Point TurnedOver(const Point& p, const Point& zero)
{
    return Point(p.x - zero.x, zero.y - p.y, zero.z - p.z);
}

BoundingBox TurnedOver(const BoundingBox& box, const Point& zero)
{
    BoundingBox turned;
    turned.Extend(TurnedOver(box.min, zero));
    turned.Extend(TurnedOver(box.max, zero));
    return turned;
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

// The cutter's solid for the overlap oracle; a drill's point as the flat
// end of its body, which holds it.
camlib::test::CutterSolid SolidAround(const CTool& tool)
{
    const drop_cutter cutter = tool.MakeDropCutter(1, 0.0);
    if (!cutter.IsTapered()) return camlib::test::SolidOf(cutter);
    camlib::test::CutterSolid solid;
    solid.radius = cutter.GetRadius();
    solid.corner = 0.0;
    solid.fluteLength = cutter.FluteLength();
    solid.shankRadius = std::max(cutter.ShankRadius(), solid.radius);
    return solid;
}

enum class JobKind { QuickFlip, Flip };

// What the bottom program must cut of the turned box, besides staying in
// its block and off the box.
enum class Feature {
    Loop,     // every cut one cutter radius from the picked loop turned over, down to its turned height
    Holes,    // plunges at the turned through holes' centres
    Cuts,     // some cut (the kinds that follow the block or the part itself)
    LeftOut,  // nothing: the toolpath is left out of the bottom program and named once
};

struct Case {
    const char* name;  // the toolpath's name, also what the messages call it
    Feature feature;
    // Makes the toolpath on the part; loop gets the picked loop, turned over
    // in the checks, for Feature::Loop.
    std::function<std::shared_ptr<CMachineOp>(const CPolygonModel2&, CJob&, CPolylinef& loop)> make;
    double radius;      // the cutter's, mm
    double tolerance;   // what the overlap may reach (mm): the toolpath's tolerance and the printed precision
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
    EXPECT_NE(loop, nullptr);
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
std::shared_ptr<CMachineOp> PocketOn(const PolygonEdge* floor, double diameter)
{
    EXPECT_NE(floor, nullptr);
    if (floor == nullptr) return nullptr;
    auto pocket = std::make_shared<rvOpPocket>();
    pocket->SetTool(FlatMillMM(4, diameter));
    pocket->SetTolerance(Dimension::MM(0.01));
    pocket->SetStepover(Dimension::MM(0.4 * diameter));
    pocket->SetStepdown(Dimension::MM(3));
    ContourSelection selection(floor->polyline);
    selection.uuid = floor->uuid;
    pocket->AddContour(selection);
    return Named(pocket, "Pocket on the pocket's floor");
}

std::shared_ptr<CMachineOp> DrillingOf(const std::vector<hole>& holes, double diameter, int number, bool spot,
                                       const char* name)
{
    drill_group group;
    group.diameter = diameter;
    group.holes = holes;
    group.toolNumber = number;
    group.breakThru = 1.0;
    group.tipAngle = 118.0;
    group.spot = spot;
    group.spotDepth = 3.0;
    group.plungeRate = 100.0;
    group.rpm = 3000;
    const std::shared_ptr<rvOpDrilling> op = MakeDrillingOperation(group);
    EXPECT_NE(op, nullptr);
    return Named(op, name);
}

std::shared_ptr<CMachineOp> Roughing(const CPolygonModel2&, CJob&, CPolylinef&)
{
    auto rough = std::make_shared<rvOpRough>();
    rough->SetTool(FlatMillMM(3, 6));
    rough->SetTolerance(Dimension::MM(0.1));
    rough->SetStepdown(Dimension::MM(8));
    rough->SetStepover(Dimension::MM(4));
    return Named(rough, "Roughing");
}

std::vector<hole> ThroughHoles()
{
    std::vector<hole> holes;
    for (const Round& r : kHoles) holes.push_back(MakeHole(r.x, r.y, r.diameter, 0.0, kBox.thickness));
    return holes;
}

const Case kCases[] = {
    {"Contour outside the top outline", Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kBox.x0, kBox.y0, kBox.x1, kBox.y1, kBox.thickness), true, loop,
                             "Contour outside the top outline");
     },
     3.0, 0.01 + kPrinted},
    {"Contour inside a hole's top rim", Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const Round& h = kHoles[0];
         return ContourRound(LoopAt(m, h.x - 4, h.y - 4, h.x + 4, h.y + 4, kBox.thickness), false, loop,
                             "Contour inside a hole's top rim");
     },
     3.0, 0.01 + kPrinted},
    {"Contour inside the slot's top rim", Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         return ContourRound(LoopAt(m, kSlot[0], kSlot[1], kSlot[2], kSlot[3], kBox.thickness), false, loop,
                             "Contour inside the slot's top rim");
     },
     3.0, 0.01 + kPrinted},
    // Its floor turned over lies inside the box: from below the pocket
    // would be cut through the box's bottom.
    {"Pocket on the pocket's floor", Feature::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kPocket[0], kPocket[1], kPocket[2], kPocket[3], kPocketFloor), 6);
     },
     3.0, 0.01 + kPrinted},
    {"Cut-out with two tabs", Feature::Cuts,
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
     3.0, 0.05 + kPrinted},
    // The Ø10 spot drill's body, above the point it sinks into a rim, would
    // meet the Ø8 bore from below.
    {"Spot drill", Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return DrillingOf(ThroughHoles(), 10, 6, true, "Spot drill"); },
     5.0, 0.01 + kPrinted},
    // Drilled 1 below the box's bottom from the top; from below the drill
    // plunges at the turned holes into the stock under the box and stops
    // short of it.
    {"Drill through", Feature::Holes,
     [](const CPolygonModel2&, CJob&, CPolylinef&) { return DrillingOf(ThroughHoles(), 8, 7, false, "Drill through"); },
     4.0, 0.01 + kPrinted},
    // From below the drill would go through 12 of the box to the hole's
    // bottom.
    {"Drill blind", Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         const hole blind = MakeHole(kBlindHole.x, kBlindHole.y, kBlindHole.diameter,
                                     kBox.thickness - kBlindHole.depth, kBox.thickness, HoleType::Blind);
         return DrillingOf({blind}, 6, 8, false, "Drill blind");
     },
     3.0, 0.01 + kPrinted},
    {"Facing", Feature::Cuts,
     [](const CPolygonModel2&, CJob&, CPolylinef&) -> std::shared_ptr<CMachineOp> {
         auto facing = std::make_shared<rvOpFace>();
         FacingParameters parameters = facing->GetParameters();
         parameters.tool = FlatMillMM(9, 12);
         parameters.maxDepth = 1.0;
         parameters.stepdown = 1.0;
         parameters.stepover = 6.0;
         parameters.feedrate = 600.0;
         parameters.plungerate = 200.0;
         facing->SetParameters(parameters);
         facing->SetName(L"Facing");
         return facing;
     },
     6.0, 0.01 + kPrinted},
    {"Stock Edge Prep", Feature::Cuts,
     [](const CPolygonModel2&, CJob&, CPolylinef&) -> std::shared_ptr<CMachineOp> {
         auto edges = std::make_shared<rvOpStockEdgePrep>();
         edges->SetTool(FlatMillMM(2, 6));
         edges->SetMargins(1.5, 1.5);
         edges->SetMaxDepth(4.0);
         return Named(edges, "Stock Edge Prep");
     },
     3.0, 0.01 + kPrinted},
    {"Roughing", Feature::Cuts, Roughing, 3.0, 0.1 + kPrinted},
};

struct Param {
    JobKind job;
    const Case* toolpath;
};

std::vector<Param> AllParams()
{
    std::vector<Param> params;
    for (const JobKind job : {JobKind::QuickFlip, JobKind::Flip})
        for (const Case& c : kCases) params.push_back({job, &c});
    return params;
}

void PrintTo(const Param& param, std::ostream* os)
{
    *os << (param.job == JobKind::QuickFlip ? "quick flip: " : "flip: ") << param.toolpath->name;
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
        model = PartModel(BoxWithOpenings());
        doc->SetGeometry(model);
        CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
    }
    void TearDown() override
    {
        SetInspectWindowOpener(nullptr);
        base.reset();
    }

    void MakeQuickFlip(const Point& block = Point(100, 80, 30))
    {
        AnswerQuickFlip(ui, *app->GetDocument()->GetJob(),
                        {.block = block,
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

    // Calculates the job and saves both programs as "prog.nc" and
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


    // What a case expects of the bottom program of its toolpath.
    struct Expected {
        std::string name;  // the toolpath's name, as the messages call it
        Feature feature;
        double radius;     // the cutter's, mm
        double tolerance;  // what the overlap may reach (mm)
        CPolylinef loop;   // Feature::Loop: the loop picked on the part
        std::vector<Point2d> holes;  // Feature::Holes: the centres of the holes drilled through
    };

    // The case's toolpath made on the part and added to both set-ups of the
    // two-sided job, the job calculated and saved, and its bottom program
    // checked; holes: the centres of the part's through holes.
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
        ASSERT_EQ(job->GetSetup(1)->OperationCount(), 1) << "the bottom set-up holds the copy alone";
        ASSERT_NO_FATAL_FAILURE(CalculateAndSave());
        ASSERT_NO_FATAL_FAILURE(ExpectBottomProgram(*op, {c.name, c.feature, c.radius, c.tolerance, loop, holes}));
    }

    // The job calculated and saved (CalculateAndSave) with op in both
    // set-ups: the checks of the file comment on the bottom program.
    void ExpectBottomProgram(const CMachineOp& op, const Expected& e)
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        // The job calculated and the top program was saved.
        Rs274Options options;
        options.tools = Rs274Options::DefaultTools();
        const Rs274Run top = RunRs274File(out + "prog.nc", options);
        ASSERT_TRUE(RunsCleanly(top));
        EXPECT_EQ(MessagesNaming(e.name, "Top Setup"), 0);
        for (const std::wstring& message : ui.Messages())
            EXPECT_EQ(message.find(L"pick contours that lie lower"), std::wstring::npos) << ToNarrow(message);

        const std::string bottomFile = out + "prog_2.nc";
        if (e.feature == Feature::LeftOut) {
            EXPECT_EQ(MessagesNaming(e.name, "Bottom Setup"), 1) << "named once";
            EXPECT_FALSE(FeedsBelow(*job->GetSetup(1)->GetOperation(0), 1e300)) << "no cut of it drawn or simulated";
            EXPECT_FALSE(std::filesystem::exists(bottomFile)) << "a program of nothing is not saved";
            return;
        }
        EXPECT_EQ(MessagesNaming(e.name, "Bottom Setup"), 0);
        const Rs274Run bottom = RunRs274File(bottomFile, options);
        ASSERT_TRUE(RunsCleanly(bottom));

        // The block and the box as the bottom set-up holds them, turned here.
        const Point zero = job->GetSetup(1)->GetFrame().GetOrigin();
        const BoundingBox block = TurnedOver(job->GetSetup(1)->GetStock()->GetBounds(), zero);
        const double grown = job->GetMachineMargin() + e.radius + kPrinted;
        // The first move starts wherever the machine stands.
        std::vector<Point> path;
        for (const Rs274Call& move : bottom.Moves()) path.push_back(move.end);
        ASSERT_GT(path.size(), 2u);
        for (const Point& p : path) {
            EXPECT_GE(p.z, block.min.z - kPrinted) << "below the block's bottom at " << p.x << " " << p.y;
            EXPECT_GE(p.x, block.min.x - grown) << p.y << " " << p.z;
            EXPECT_LE(p.x, block.max.x + grown) << p.y << " " << p.z;
            EXPECT_GE(p.y, block.min.y - grown) << p.x << " " << p.z;
            EXPECT_LE(p.y, block.max.y + grown) << p.x << " " << p.z;
        }

        // Nothing of the box (and its tabs) turned over is cut.
        std::vector<camlib::test::Triangle> turned;
        for (const camlib::test::Triangle& t : ModelTriangles(*model))
            turned.push_back({TurnedOver(t[0], zero), TurnedOver(t[1], zero), TurnedOver(t[2], zero)});
        const camlib::test::OverlapOracle overlap(turned, SolidAround(*op.CopyTool()));
        const camlib::test::OverlapReport report = camlib::test::FollowOverlapPath(path, overlap, nullptr, 0.25);
        EXPECT_LE(report.depth, e.tolerance) << "into the box at " << report.depthAt.x << " " << report.depthAt.y << " "
                                             << report.depthAt.z;

        // The feature, from the other side.
        std::vector<Rs274Call> cuts;
        for (const Rs274Call& move : bottom.Moves())
            if (move.kind != Rs274Call::Kind::Traverse && move.end.z < block.max.z - kPrinted) cuts.push_back(move);
        ASSERT_FALSE(cuts.empty()) << "it cuts";
        if (e.feature == Feature::Loop) {
            // Every cut one radius from the loop turned over, the deepest at
            // its turned height: the whole height of the box, from below.
            std::vector<camlib::test::P2> ring;
            for (const Pointf& p : e.loop.points_) {
                const Point q = TurnedOver(Point(p), zero);
                ring.push_back({q.x, q.y});
            }
            double deepest = block.max.z;
            for (const Rs274Call& cut : cuts) {
                const camlib::test::P2 at{cut.end.x, cut.end.y};
                double nearest = 1e300;
                for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                    nearest = std::min(nearest, camlib::test::PointSegmentDistance(at, ring[i], ring[i + 1]));
                EXPECT_NEAR(nearest, e.radius, 0.01) << cut.end.x << " " << cut.end.y << " " << cut.end.z;
                deepest = std::min(deepest, cut.end.z);
            }
            EXPECT_NEAR(deepest, TurnedOver(Point(e.loop[0]), zero).z, kPrinted);
        }
        if (e.feature == Feature::Holes) {
            for (const Point2d& h : e.holes) {
                const Point at = TurnedOver(Point(h.x, h.y, 0), zero);
                const bool drilled = std::any_of(cuts.begin(), cuts.end(), [&](const Rs274Call& cut) {
                    return std::hypot(cut.end.x - at.x, cut.end.y - at.y) < kPrinted;
                });
                EXPECT_TRUE(drilled) << "the hole at " << h.x << ", " << h.y << " turned to " << at.x << ", " << at.y;
            }
        }
    }

    std::unique_ptr<ScopedBaseFolder> base;
    std::string out;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
};

class TwoSidedBottomPrograms : public BoxJob, public ::testing::WithParamInterface<Param> {};

TEST_P(TwoSidedBottomPrograms, CutsTheTurnedPartFromBelowWithinTheBlockOrIsLeftOutAndNamedOnce)
{
    const Case& c = *GetParam().toolpath;
    if (GetParam().job == JobKind::QuickFlip) {
        ASSERT_NO_FATAL_FAILURE(MakeQuickFlip());
    } else {
        ASSERT_NO_FATAL_FAILURE(MakeFlipJob());
    }
    ASSERT_NO_FATAL_FAILURE(RunCase(c, {Point2d(kHoles[0].x, kHoles[0].y), Point2d(kHoles[1].x, kHoles[1].y)}));
}

INSTANTIATE_TEST_SUITE_P(Toolpaths, TwoSidedBottomPrograms, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(info.param.job == JobKind::QuickFlip ? "QuickFlip" : "Flip") +
                                    LettersAndDigits(info.param.toolpath->name);
                         });

// The same checks on a part meshed by another mesher: the feature part,
// a plate 80 × 60 × 12 with a dome on it, a pocket 4 deep, two Ø6 holes
// through and a Ø3 hole 6 deep, meshed by Open CASCADE to 0.01 mm and
// opened as an STL, as a quick flip on a block of 100 × 80 × 34.
const FeaturePart kFeature;

std::vector<hole> FeatureThroughHoles()
{
    std::vector<hole> holes;
    for (const FeatureHole& h : kFeature.holes)
        if (h.bottomZ == 0) holes.push_back(MakeHole(h.x, h.y, h.diameter, 0.0, kFeature.thickness));
    return holes;
}

const Case kFeatureCases[] = {
    {"Contour inside a hole's top rim", Feature::Loop,
     [](const CPolygonModel2& m, CJob&, CPolylinef& loop) {
         const FeatureHole& h = kFeature.holes[0];
         const double r = h.diameter / 2;
         const PolygonEdge* rim = LoopAt(m, h.x - r, h.y - r, h.x + r, h.y + r, kFeature.thickness, 0.05);
         auto contour = ContourRound(rim, false, loop, "Contour inside a hole's top rim");
         if (contour) contour->SetTool(FlatMillMM(3, 4));
         return contour;
     },
     2.0, 0.01 + kPrinted},
    {"Pocket on the pocket's floor", Feature::LeftOut,
     [](const CPolygonModel2& m, CJob&, CPolylinef&) {
         return PocketOn(LoopAt(m, kFeature.pocketMinX, kFeature.pocketMinY, kFeature.pocketMaxX,
                                kFeature.pocketMaxY, kFeature.pocketFloorZ),
                         4);
     },
     2.0, 0.01 + kPrinted},
    {"Drill through", Feature::Holes,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         return DrillingOf(FeatureThroughHoles(), 6, 7, false, "Drill through");
     },
     3.0, 0.01 + kPrinted},
    {"Drill blind", Feature::LeftOut,
     [](const CPolygonModel2&, CJob&, CPolylinef&) {
         const FeatureHole& h = kFeature.holes[2];
         return DrillingOf({MakeHole(h.x, h.y, h.diameter, h.bottomZ, kFeature.thickness, HoleType::Blind)}, 3, 8,
                           false, "Drill blind");
     },
     1.5, 0.01 + kPrinted},
    {"Roughing", Feature::Cuts, Roughing, 3.0, 0.1 + kPrinted},
};

class FeaturePartBottomPrograms : public BoxJob, public ::testing::WithParamInterface<const Case*> {};

TEST_P(FeaturePartBottomPrograms, CutsTheTurnedPartFromBelowWithinTheBlockOrIsLeftOutAndNamedOnce)
{
    const Case& c = *GetParam();
    const std::string path = dir.File("feature.stl");
    WriteFeaturePartStl(path);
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
                                           &kFeatureCases[4]),
                         [](const ::testing::TestParamInfo<const Case*>& info) {
                             return LettersAndDigits(info.param->name);
                         });

// A machining boundary drawn on the part round the first through hole
// alone: from both sides the drill goes into that hole and not the other.
// The top program counts from the block's top centre (45, 35), the bottom
// one turned over from its zero: the hole at (15, 15) is X -30, Y -20 on
// top and X 15 - zero.x, Y zero.y - 15 below.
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
    job->AddOperation(DrillingOf(ThroughHoles(), 8, 7, false, "Drill through"));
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
        auto facing = std::make_shared<rvOpFace>();
        FacingParameters parameters = facing->GetParameters();
        parameters.tool = FlatMillMM(9, 12);
        parameters.maxDepth = 1.0;
        parameters.stepover = 6.0;
        facing->SetParameters(parameters);
        job->AddOperation(facing);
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
            return m.find(L"Contour round the box (Top Setup) is left out of its program: its move to X ") !=
                   std::wstring::npos;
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

}  // namespace

}  // namespace two_sided_bottom_programs_test
