// The set-up calculation of a job: real operations on a generated part,
// the texts of its failures, and the order in which a set-up writes its
// operations into a move sink.
#include "rivelto/setup_3axis.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "support/mesh_soups.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_output.h"
#include "support/recording_setup_fixtures.h"
#include "support/test_operation.h"

namespace setup_3axis_test {

namespace {

using camlib::test::OutputCall;
using camlib::test::RecordingFlatOp;
using camlib::test::RecordingOutput;
using camlib::test::TestOperation;

// Levels and coordinates the operations compute from the box: exact up to
// the sums of a few millimetre values.
constexpr double kLevel = 1e-9;

// Builds a new model holding one closed box on each call, so no two calculations share a part.
// Corners are given in the stock's coordinates: the part from (5, 5, 0) to (35, 25, 10) used below
// leaves 2 mm above it and 5 mm on each side inside the 40 x 30 x 12 stock.
std::shared_ptr<CPolygonModel2> BoxPart(const Point& lo, const Point& hi)
{
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(lo, hi)));
    return model;
}

// A set-up on the stock 40 x 30 x 12 from the origin, program zero on its
// top at the minimum corner, 12 deep.
std::shared_ptr<C3AxisSetup> TopSetup()
{
    auto setup = MakeC3AxisSetup(L"Top Setup");
    setup->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    // The origin lies on the stock's top, so heights in the set-up are heights in the stock less
    // 12: the part's top at 10 becomes -2 and the stock's bottom becomes -12, which is the maximum
    // depth set next.
    setup->SetFrame(CoordinateFrame::FromOrigin(Point(0, 0, 12)));
    setup->SetMaxDepth(12);
    return setup;
}

// Narrows each wide character on its own, without any encoding, so only plain ASCII comes through
// unchanged. That is enough here, where the result is printed beside a failed check and not
// compared.
std::string Text(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(C3AxisSetup, FacesAndSquaresTheStockOfAGeneratedPart)
{
    auto setup = TopSetup();
    auto face = std::make_shared<rvOpFace>();
    // Starts from the operation's own parameters, so that whatever is not set here keeps its
    // default.
    FacingParameters facing = face->GetParameters();
    facing.tool = camlib::test::MillimetreFlatTool(6);
    // 2.0 deep in steps of 1.0 gives the two levels checked below, and the second one, -2, is just
    // the top of the part.
    facing.maxDepth = 2.0;
    facing.stepdown = 1.0;
    face->SetParameters(facing);
    auto edges = std::make_shared<rvOpStockEdgePrep>();
    edges->SetTool(camlib::test::MillimetreFlatTool(6));
    setup->AddOperation(face);
    setup->AddOperation(edges);

    std::wstring error;
    ASSERT_TRUE(setup->Calculate(BoxPart(Point(5, 5, 0), Point(35, 25, 10)), MakeProgress(), error))
        << Text(error);
    EXPECT_TRUE(error.empty());
    // A finished calculation has to clear the dirty mark of each operation, not only return true.
    EXPECT_FALSE(face->IsDirty());
    EXPECT_FALSE(edges->IsDirty());

    // In the set-up frame the stock top is z 0: facing cuts at -1 and -2.
    const std::vector<Point> faced = [&] {
        RecordingOutput out;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a lambda that returns the points.
        EXPECT_TRUE(face->Output(&out, MakeProgress()));
        return out.FeedPoints();
    }();
    // Without this, an operation that wrote no feeds would pass the loop below unchecked.
    ASSERT_FALSE(faced.empty());
    for (const Point& p : faced) {
        const bool atALevel = std::abs(p.z + 1.0) < kLevel || std::abs(p.z + 2.0) < kLevel;
        EXPECT_TRUE(atALevel) << p.z;
    }
    const std::vector<OutputCall> squared = camlib::test::Replay(*edges);
    int laps = 0;
    // Counts single feed calls, not closed rounds. The check asks just that the edge operation
    // cuts at all and leaves its path open.
    for (const OutputCall& call : squared) laps += call.kind == OutputCall::Kind::Feed ? 1 : 0;
    EXPECT_GT(laps, 0);
}

// One way for a calculation to fail. `arrange` prepares the operation and may keep the root
// progress that is later handed to Calculate; with `addOperation` false the operation stays out of
// the set-up, which is then empty.
struct FailureCase {
    const char* name;
    std::function<void(RecordingFlatOp&, const std::shared_ptr<rv::progress>& root)> arrange;
    bool addOperation;
    std::wstring expected;  // the error text afterwards; it starts as "untouched"
};

TEST(C3AxisSetup, TellsWhyACalculationFailedAndLeavesTheTextAloneWhenCancelled)
{
    const FailureCase cases[] = {
        {"out of memory: three lines, each ending in a line break",
         [](RecordingFlatOp& op, const std::shared_ptr<rv::progress>&) {
             // The exception starts inside the operation's calculation, so Calculate has to catch
             // it and turn it into the text below; if it escaped, the test would fail on the
             // exception itself.
             op.rec.action = [](const std::shared_ptr<rv::progress>&) { throw std::bad_alloc(); };
         },
         true,
         L"There was not enough memory available to generate\n"
         L"a toolpath at the specified tolerance.  Try reducing\n"
         L"the tolerance or using a smaller geometry.\n"},
        {"no operations", [](RecordingFlatOp&, const std::shared_ptr<rv::progress>&) {}, false,
         L"No machine operations enabled"},
        {"cancelled by the user: the caller's text stays",
         [](RecordingFlatOp& op, const std::shared_ptr<rv::progress>& root) {
             // Cancels the root and not the progress the operation is given, as a user would stop
             // the whole run. The pointer is captured by value, so the stored action holds its own
             // share of it.
             op.rec.action = [root](const std::shared_ptr<rv::progress>&) { root->Cancel(); };
         },
         true, L"untouched"},
        {"an operation that fails is named",
         [](RecordingFlatOp& op, const std::shared_ptr<rv::progress>&) { op.rec.result = false; }, true,
         L"Test Operation: the calculation failed"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set-up, operation and progress are made anew for each case, since a cancelled root or a
        // throwing operation would otherwise spoil the cases after it.
        auto setup = TopSetup();
        auto op = std::make_shared<RecordingFlatOp>();
        const std::shared_ptr<rv::progress> root = MakeProgress();
        c.arrange(*op, root);
        if (c.addOperation) setup->AddOperation(op);
        // Starts with a text so that an error left alone can be told from one that was cleared:
        // the cancelled case expects exactly this word back.
        std::wstring error = L"untouched";
        EXPECT_FALSE(setup->Calculate(BoxPart(Point(5, 5, 0), Point(35, 25, 10)), root, error));
        EXPECT_EQ(error, c.expected) << Text(error);
    }
}

TEST(C3AxisSetup, RefusesToCalculateWithoutAPart)
{
    auto setup = TopSetup();
    // With an operation present, the missing part is the one reason left to refuse, and the
    // message cannot be the one about operations.
    setup->AddOperation(std::make_shared<TestOperation>());
    std::wstring error;
    EXPECT_FALSE(setup->Calculate(nullptr, MakeProgress(), error));
    EXPECT_EQ(error, L"There is no part to machine");
}

// The recording sink with the program calls noted too, as comments that
// begin with "@", and a switch for IsOpen; onFeed runs after each feed.
class ProgramSink : public RecordingOutput {
public:
    bool open = true;
    std::function<void()> onFeed;
    std::vector<std::shared_ptr<CTool>> tools;

    bool ToolChange(std::shared_ptr<CTool> tool) override
    {
        // Keeps the pointer as well as the note, so the tools can still be examined once the
        // output is done. A null tool is noted as -1.
        tools.push_back(tool);
        Note("@ToolChange " + std::to_string(tool ? tool->GetRPM() : -1));
        return true;
    }
    void SetExtents(const Point& min, const Point& max) override
    {
        std::ostringstream text;
        // Default stream formatting drops trailing zeros, so the stock reads "0 0 0 40 30 12" in
        // the expected lines.
        text << "@Extents " << min.x << ' ' << min.y << ' ' << min.z << ' ' << max.x << ' ' << max.y << ' ' << max.z;
        Note(text.str());
    }
    bool SetStock(RigidTransform, std::shared_ptr<CStock>) override
    {
        Note("@Stock");
        return true;
    }
    bool Start() override
    {
        Note("@Start");
        return true;
    }
    bool IsOpen() override { return open; }
    void Feed(const Point& target) override
    {
        // The feed is recorded before the hook runs, so a hook that cancels does so with that feed
        // already in the list.
        RecordingOutput::Feed(target);
        if (onFeed) onFeed();
    }

private:
    // Notes go into the same list as the recorded moves and rates, which is what lets a test check
    // the order between program calls and the rest.
    void Note(const std::string& text) { calls.push_back(camlib::test::CommentCall(text)); }
};

// One line per call, as the tables below write them.
std::vector<std::string> Transcript(const std::vector<OutputCall>& calls)
{
    std::vector<std::string> lines;
    for (const OutputCall& call : calls) {
        std::ostringstream line;
        switch (call.kind) {
        case OutputCall::Kind::SafeZ: line << "SafeZ " << call.value; break;
        case OutputCall::Kind::FeedRate: line << "FeedRate " << call.value; break;
        case OutputCall::Kind::PlungeRate: line << "PlungeRate " << call.value; break;
        case OutputCall::Kind::Spindle: line << "Spindle " << call.value; break;
        case OutputCall::Kind::Rotary: line << "Rotary " << call.value; break;
        case OutputCall::Kind::Retract: line << "Retract"; break;
        case OutputCall::Kind::Comment: line << call.text; break;
        // Motion calls are all reduced to one word, because the tables are about the order of
        // operations and not their paths. Comments are written bare, so "@" is what marks a
        // program call.
        default: line << "move"; break;
        }
        lines.push_back(line.str());
    }
    return lines;
}

// Gives each operation its own numbers, so that a line such as "@ToolChange 9000" or "FeedRate
// 800" tells which operation wrote it. An operation left with the empty default name appears in
// the header as "Test Operation".
std::shared_ptr<TestOperation> Operation(double feed, double plunge, int rpm, bool visible = true,
                                         std::wstring name = {}, bool enabled = true)
{
    auto op = std::make_shared<TestOperation>();
    op->SetFeedrateMM(feed);
    op->SetPlungerateMM(plunge);
    op->SetRPM(rpm);
    op->SetVisible(visible);
    op->SetName(std::move(name));
    op->SetEnabled(enabled);
    return op;
}

// `header` and `indexing` are passed on to Output, while `open` is what the sink answers to
// IsOpen; a header is expected only where both `header` and `open` are true.
struct OutputCase {
    const char* name;
    std::vector<std::shared_ptr<TestOperation>> ops;
    bool header;
    bool open;
    bool indexing;
    std::vector<std::string> expected;
};

TEST(C3AxisSetup, WritesItsOperationsInListOrderWithTheirToolsAndRates)
{
    // The extents are in the stock's own coordinates, z 0 to 12; in the set-up frame the same
    // stock would run from -12 to 0.
    const std::vector<std::string> header = {
        "@Extents 0 0 0 40 30 12", "@Stock", "@Start",
        "Program zero: SW Corner, Top Z - the front left corner of the stock, Z 0 at its top"};
    // Takes the first list by value and returns it with the second appended, so the fixed header
    // can be set between the lines before and after it.
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The expected lines share one pattern. The safe height and the first operation's rates come
    // before any header; then each written operation gives its tool change, its rates again and
    // its own comment. The retract, and the indexing if asked for, follow the first tool change
    // that is really written, and the spindle stop ends the list. In a name, a character outside
    // ASCII becomes "?", so "Schärfen (2)" is expected as "Sch?rfen (2)".
    const OutputCase cases[] = {
        {"two operations with the program header",
         {Operation(600, 200, 12000), Operation(800, 300, 9000)},
         true,
         true,
         false,
         with(with({"SafeZ 5", "FeedRate 600", "PlungeRate 200"}, header),
              {"@ToolChange 12000", "Retract", "FeedRate 600", "PlungeRate 200", "Test Op", "@ToolChange 9000",
               "FeedRate 800", "PlungeRate 300", "Test Op", "Spindle 0"})},
        {"no header into a sink that is not a program",
         {Operation(600, 200, 12000)},
         true,
         false,
         false,
         {"SafeZ 5", "FeedRate 600", "PlungeRate 200", "@ToolChange 12000", "Retract", "FeedRate 600",
          "PlungeRate 200", "Test Op", "Spindle 0"}},
        {"nothing shown: the rates of the first whatever its flags, the header naming what was left out, and the "
         "spindle stop",
         {Operation(600, 200, 12000, false), Operation(800, 300, 9000, false)},
         true,
         true,
         false,
         with(with({"SafeZ 5", "FeedRate 600", "PlungeRate 200"}, header),
              {"Left out, not ticked: Test Operation", "Left out, not ticked: Test Operation", "Spindle 0"})},
        {"one left out: named in the header by a name a controller reads; a disabled one is not named",
         {Operation(600, 200, 12000), Operation(800, 300, 9000, false, L"Sch\u00e4rfen (2)"),
          Operation(700, 300, 9000, true, L"Off", false)},
         true,
         true,
         false,
         with(with({"SafeZ 5", "FeedRate 600", "PlungeRate 200"}, header),
              {"Left out, not ticked: Sch?rfen (2)", "@ToolChange 12000", "Retract", "FeedRate 600", "PlungeRate 200",
               "Test Op", "Spindle 0"})},
        {"a hidden operation first: the retract comes with the first one written",
         {Operation(600, 200, 12000, false), Operation(800, 300, 9000)},
         false,
         true,
         false,
         {"SafeZ 5", "FeedRate 600", "PlungeRate 200", "@ToolChange 9000", "Retract", "FeedRate 800",
          "PlungeRate 300", "Test Op", "Spindle 0"}},
        {"indexing the fourth axis once, after the first tool change",
         {Operation(600, 200, 12000), Operation(800, 300, 9000)},
         false,
         true,
         true,
         {"SafeZ 5", "FeedRate 600", "PlungeRate 200", "@ToolChange 12000", "Retract",
          "Indexing 4th axis to 90 degrees", "Rotary 90", "FeedRate 600", "PlungeRate 200", "Test Op",
          "@ToolChange 9000", "FeedRate 800", "PlungeRate 300", "Test Op", "Spindle 0"}},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto setup = TopSetup();
        // The frame turned by 90 about X is where the "Rotary 90" line gets its angle.
        if (c.indexing) setup->SetFrame(CoordinateFrame::FromAngleX(90, Point(0, 0, 12)));
        for (const auto& op : c.ops) setup->AddOperation(op);
        ProgramSink sink;
        sink.open = c.open;
        // The 5.0 is the height that appears as "SafeZ 5". Output is expected to succeed even when
        // all operations are hidden.
        EXPECT_TRUE(setup->Output(sink, 5.0, c.header, c.indexing, MakeProgress()));
        EXPECT_EQ(Transcript(sink.calls), c.expected);
        // The tools are copies at the operations' speeds.
        for (const auto& tool : sink.tools) {
            ASSERT_NE(tool, nullptr);
            for (const auto& op : c.ops) EXPECT_NE(tool, op->CopyTool());
        }
    }
}

TEST(C3AxisSetup, WritesNothingWithoutOperations)
{
    auto setup = TopSetup();
    ProgramSink sink;
    // An empty set-up fails before even the safe height is written, unlike one whose operations
    // are merely hidden.
    EXPECT_FALSE(setup->Output(sink, 5.0, true, false, MakeProgress()));
    EXPECT_TRUE(sink.calls.empty());
}

TEST(C3AxisSetup, EveryOperationTakesItsOwnProgressChild)
{
    auto setup = TopSetup();
    setup->AddOperation(Operation(600, 200, 12000));
    // The hidden one stands in the middle, so a skipped child would shift the third operation's
    // message to index 1.
    setup->AddOperation(Operation(600, 200, 12000, false));
    setup->AddOperation(Operation(600, 200, 12000));
    ProgramSink sink;
    const std::shared_ptr<rv::progress> progress = MakeProgress();
    ASSERT_TRUE(setup->Output(sink, 5.0, false, false, progress));
    // Fatal, because the children are fetched by index below.
    ASSERT_EQ(progress->ChildCount(), 3);
    EXPECT_EQ(progress->GetChild(0)->GetMessage(), L"Test Pass");
    EXPECT_EQ(progress->GetChild(1)->GetMessage(), L"");
    EXPECT_EQ(progress->GetChild(2)->GetMessage(), L"Test Pass");
    // The hidden operation's child must also end at 1.0, though its message stays empty; otherwise
    // the whole could not reach its end.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(progress->GetChild(i)->GetProgress(), 1.0);
}

TEST(C3AxisSetup, StopsAfterTheOperationDuringWhichTheOutputWasCancelled)
{
    auto setup = TopSetup();
    auto first = Operation(600, 200, 12000);
    // The moves must include feeds, since the cancelling hook below hangs on them.
    first->SetMoves(camlib::test::EveryMoveKind());
    auto second = Operation(800, 300, 9000);
    second->SetMoves(camlib::test::EveryMoveKind());
    setup->AddOperation(first);
    setup->AddOperation(second);
    const std::shared_ptr<rv::progress> progress = MakeProgress();
    ProgramSink sink;
    // Cancels from inside the first operation's output, at its first feed and again at any later
    // one.
    sink.onFeed = [&] { progress->Cancel(); };
    EXPECT_FALSE(setup->Output(sink, 5.0, false, false, progress));
    const std::vector<std::string> lines = Transcript(sink.calls);
    // The speed 9000 belongs to the second operation alone, so its absence shows that operation
    // was not begun. The closing spindle stop is not expected after a cancelled output either.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "@ToolChange 9000"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Spindle 0"), 0);
}

}  // namespace

}  // namespace setup_3axis_test
