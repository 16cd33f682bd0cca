#include "support/setup_programs.h"

#include "commands/drill_holes.h"
#include "commands/inspect_toolpath.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/drill_group.h"
#include "camlib/feed_depth.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/op_face.h"
#include "camlib/op_pocket.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"

#include "support/cutout_program.h"
#include "support/overlap_oracle.h"
#include "support/parallel_finish_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/quick_flip_answers.h"
#include "support/rs274_runner.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>

namespace rivelto::test {

namespace {

// How far inside its round a hole's mesh may lie (mm): the 64-gon's flats
// 0.005 inside their circle of Ø8, Open CASCADE's chords 0.01.
constexpr double kMeshSag = 0.011;

// The part as the top set-up counts it: moved by its zero.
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

}  // namespace

Point TurnedOver(const Point& p, const Point& zero)
{
    return Point(p.x - zero.x, zero.y - p.y, zero.z - p.z);
}

const PolygonEdge* LoopAt(const CPolygonModel2& model, double x0, double y0, double x1, double y1, double z,
                          double near)
{
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (std::fabs(box.min.x - x0) < near && std::fabs(box.min.y - y0) < near && std::fabs(box.max.x - x1) < near &&
            std::fabs(box.max.y - y1) < near && std::fabs(box.min.z - z) < 1e-4 && std::fabs(box.max.z - z) < 1e-4)
            return &edge;
    }
    return nullptr;
}

void PrintTo(const ToolpathCase* toolpath, std::ostream* os)
{
    *os << toolpath->name;
}

std::shared_ptr<CMachineOp> Named(std::shared_ptr<CMachineOp> op, const char* name)
{
    op->SetName(ToWide(name));
    op->SetFeedrate(Dimension::MM(600));
    op->SetPlungerate(Dimension::MM(200));
    return op;
}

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
                                       const char* name, double breakThrough)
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

std::shared_ptr<CMachineOp> RoughingOn(const CPolygonModel2&, CJob&, CPolylinef&)
{
    return MakeRoughing();
}

std::shared_ptr<CMachineOp> FacingOf(double depth, const char* name)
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

void SetupPrograms::SetUp()
{
    base = std::make_unique<ScopedBaseFolder>(dir.Path(), std::vector<std::string>{"rs274_generic_mm.con"});
    out = dir.Path() + "/out/";
    std::filesystem::create_directory(out);
    Start();
    SetDisplayMM(app->GetPreferences(), true);
    doc = app->GetDocument();
}

void SetupPrograms::TearDown()
{
    SetInspectWindowOpener(nullptr);
    base.reset();
}

void SetupPrograms::GivePart(std::shared_ptr<CPolygonModel2> part)
{
    model = std::move(part);
    doc->SetGeometry(model);
    CRiveltoDoc::ResetJobForGeometry(doc->shared_from_this(), Dimension::MM(5.0));
}

void SetupPrograms::MakeQuickFlip(const Point& block)
{
    AnswerQuickFlip(ui, *doc->GetJob(),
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

void SetupPrograms::MakeFlipJob(const std::optional<BoundingBox>& stock)
{
    ui.AnswerJobType(UiHost::JobTypeChoice::Flip);
    ASSERT_TRUE(app->ExecuteCommand("SetJobType"));
    const std::shared_ptr<CJob> job = doc->GetJob();
    ASSERT_EQ(job->GetSetupCount(), 2u);
    if (stock) job->SetStock(MakeRectStock(stock->min, stock->max));
}

void SetupPrograms::MakeOneSided(const BoundingBox& stock)
{
    const std::shared_ptr<CJob> job = doc->GetJob();
    ASSERT_EQ(job->GetSetupCount(), 1u);
    job->SetStock(MakeRectStock(stock.min, stock.max));
}

void SetupPrograms::CalculateAndSave(const std::function<void(CCMDInspectToolpath&)>& whileOpen)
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

int SetupPrograms::MessagesNaming(const std::string& name, const char* setup) const
{
    const std::wstring named = ToWide(name) + L" (" + ToWide(setup) + L")";
    int count = 0;
    for (const std::wstring& message : ui.Messages()) {
        for (std::size_t at = message.find(named); at != std::wstring::npos; at = message.find(named, at + 1))
            ++count;
    }
    return count;
}

int SetupPrograms::LeftOutLines(const std::string& name, const char* setup) const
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

void SetupPrograms::RunCase(const ToolpathCase& c, const std::vector<Point2d>& holes)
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

void SetupPrograms::ExpectProgram(int side, const Expected& e)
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

    if (e.cut == SideCut::LeftOut) {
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
        const double grown = job->GetMachineMargin() + tools[number]->GetDiameterMM() / 2 + kProgramPrinted;
        for (const Point& p : path) {
            EXPECT_GE(p.z, block.min.z - kProgramPrinted) << "below the block's bottom at " << p.x << " " << p.y;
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
            call.end.z < block.max.z - kProgramPrinted)
            cuts.push_back(call);
    }
    ASSERT_FALSE(cuts.empty()) << "it cuts";
    if (e.cut == SideCut::Loop) {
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
        EXPECT_NEAR(deepest, lowest, kProgramPrinted);
    }
    if (e.cut == SideCut::Holes) {
        for (const Point2d& h : e.holes) {
            const Point at = place(Point(h.x, h.y, 0), zero);
            const bool drilled = std::any_of(cuts.begin(), cuts.end(), [&](const Rs274Call& cut) {
                return std::hypot(cut.end.x - at.x, cut.end.y - at.y) < kProgramPrinted;
            });
            EXPECT_TRUE(drilled) << "the hole at " << h.x << ", " << h.y << " placed at " << at.x << ", " << at.y;
        }
    }
}

}  // namespace rivelto::test
