// The stock-edge preparation's JSON form: what it writes, how each key is
// read back (the maximum depth included), and round trips through an
// object and through text.
#include "camlib/op_stock_edge_prep.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace op_stock_edge_prep_json_test {

namespace {

// A failed parse is reported with its text but does not stop the test: the value is returned all
// the same, and the caller's own checks then run on whatever it holds.
json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// Every field away from its default, each value exact in six decimals so
// that text round trips keep it.
rvOpStockEdgePrep Configured()
{
    rvOpStockEdgePrep op;
    op.SetName(L"Edges \u00e9");
    auto tool = MakeFlatTool(12, 0.5, 1.0, 0.5, 3.0, 3);
    // The tool's 16000 and the operation's 11000 differ on purpose: a reader that took the speed
    // from the tool instead of from "rpm" would fail the comparison in ExpectSameParameters.
    tool->SetRPM(16000);
    op.SetTool(tool);
    op.SetRPM(11000);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::MM(0.04));
    op.SetFeedrateMM(875.5);
    op.SetPlungerateMM(220.25);
    op.SetStepoverMM(2.125);
    op.SetStepdownMM(0.75);
    op.SetEntryAngle(12.5);
    op.SetMaxDepth(7.25);
    op.SetMargins(3.5, 1.25);
    ContourSelection first(CPolylinef(Pointf(0, 0, 1), Pointf(5, 0, 1), Pointf(0, 5, 1)));
    // The tests recognise this contour by its uuid after a read, so a change here must be carried
    // to their expectations.
    first.uuid = "OBJ-1";
    op.AddContour(first);
    return op;
}

// Compares with exact equality, which the text round trip survives because Configured() uses
// values with few decimals. An ASSERT that fails in here leaves this helper but not the test that
// called it. Of the contours it compares the count and the first one's uuid, not the paths.
void ExpectSameParameters(rvOpStockEdgePrep& back, rvOpStockEdgePrep& op)
{
    // A newly made operation gets an id of its own, so equal ids mean that the id was read from
    // the JSON.
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    const StockPrepParameters a = back.GetParameters(), b = op.GetParameters();
    EXPECT_EQ(a.feedrate, b.feedrate);
    EXPECT_EQ(a.plungerate, b.plungerate);
    EXPECT_EQ(a.tolerance, b.tolerance);
    EXPECT_EQ(a.rpm, b.rpm);
    EXPECT_EQ(a.entryAngle, b.entryAngle);
    EXPECT_EQ(a.stepover, b.stepover);
    EXPECT_EQ(a.stepdown, b.stepdown);
    EXPECT_EQ(a.maxDepth, b.maxDepth) << "the maximum depth comes back, not the default";
    EXPECT_EQ(a.xMargin, b.xMargin);
    EXPECT_EQ(a.yMargin, b.yMargin);
    // IsSame below dereferences both tools, so a missing one has to end the helper here.
    ASSERT_NE(a.tool, nullptr);
    EXPECT_NE(a.tool, b.tool) << "a new tool read from the object";
    EXPECT_TRUE(a.tool->IsSame(*b.tool));
    ASSERT_EQ(back.GetContours()->size(), op.GetContours()->size());
    EXPECT_EQ(back.GetContours()->front().uuid, "OBJ-1");
}

TEST(StockEdgePrepOpJson, WritesItsKeysAsDoublesAndEnabledAsANumber)
{
    const json_value json = Configured().ToJSON();
    std::string type;
    EXPECT_TRUE(json.Get("type").GetString(type, false));
    EXPECT_EQ(type, "stockEdgePrep");
    // Starts at -1 so that the expected 0 can come only from the value read, not from the
    // variable's starting value.
    int enabled = -1;
    EXPECT_TRUE(json.Get("enabled").GetInt(enabled, false)) << "a number, not a bool";
    EXPECT_EQ(enabled, 0);
    // The values repeat what Configured() sets. The type matters as much as the number: the reader
    // takes lengths and rates only as JSON doubles, so a depth written as an integer would be
    // ignored when read back. The margins differ, so swapped keys would show.
    struct Case {
        const char* key;
        double value;
    } const doubles[] = {
        {"tolerance", 0.04}, {"feedrate", 875.5},  {"plungerate", 220.25}, {"stepdown", 0.75},
        {"stepover", 2.125}, {"entryAngle", 12.5}, {"maxDepth", 7.25},     {"xMargin", 3.5},
        {"yMargin", 1.25},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.key);
        // Declared anew for each key: a read that fails leaves no earlier row's number behind, and
        // no row expects 0.
        double value = 0.0;
        EXPECT_TRUE(json.Get(c.key).GetDouble(value, false)) << "written as a JSON double";
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(json.Get("rpm").IsUInt());
    EXPECT_TRUE(json.Get("tool").IsObject());
    ASSERT_TRUE(json.Get("contours").IsArray());
    EXPECT_EQ(json.Get("contours").Size(), 1);
}

TEST(StockEdgePrepOpJson, RoundTripKeepsTheMaximumDepth)
{
    // None of these is the default of 2.0, so a depth that is lost on the way shows. 0.0 is the
    // hard one: if it were written as a plain 0, the text would parse as an integer, the reader
    // would skip it and the new operation would keep 2.0.
    for (const double maxDepth : {7.25, 0.0, 12.5}) {
        SCOPED_TRACE(maxDepth);
        rvOpStockEdgePrep op = Configured();
        op.SetMaxDepth(maxDepth);
        {
            SCOPED_TRACE("object");
            // Default-constructed rather than configured, so the settings that match afterwards
            // have come through the JSON.
            rvOpStockEdgePrep back;
            EXPECT_TRUE(back.FromJSON(op.ToJSON()));
            ExpectSameParameters(back, op);
        }
        {
            SCOPED_TRACE("text");
            std::string text;
            ASSERT_TRUE(op.ToJSON().ToString(text));
            rvOpStockEdgePrep back;
            EXPECT_TRUE(back.FromJSON(Parse(text)));
            ExpectSameParameters(back, op);
        }
    }
}

// Where a row's value has a type the reader does not take, the expected number is the one
// Configured() set: {"stepdown": 2} leaves 0.75. Such a value is skipped, not treated as an error,
// so FromJSON returns true for these rows too.
TEST(StockEdgePrepOpJson, ReadingRules)
{
    // Each row reads an object with one key into a configured operation and
    // checks the field that the key belongs to. Lengths and rates are taken
    // only as JSON doubles, the speed and the entry angle as any number. An
    // object without "tool" gives the default tool, and with it the default
    // tool's speed (5000), unless "rpm" is read after it.
    using Field = std::function<double(rvOpStockEdgePrep&)>;
    // Turns a pointer to a member of the block into a Field. It fits members of type double; the
    // speed is read through the getter below and converted, so that one column of expected values
    // serves both.
    const auto block = [](double StockPrepParameters::*field) {
        return Field([field](rvOpStockEdgePrep& op) { return op.GetParameters().*field; });
    };
    const Field rpm = [](rvOpStockEdgePrep& op) { return double(op.GetRPM()); };
    struct Case {
        const char* json;
        Field field;
        double expected;
    } const cases[] = {
        {R"({"tolerance": 0.05})", block(&StockPrepParameters::tolerance), 0.05},
        {R"({"tolerance": 1})", block(&StockPrepParameters::tolerance), 0.04},
        {R"({"tolerance": 0.0001})", block(&StockPrepParameters::tolerance), 0.001},  // raised, as every reader does
        {R"({"feedrate": 1000.0})", block(&StockPrepParameters::feedrate), 1000.0},
        {R"({"feedrate": 1000})", block(&StockPrepParameters::feedrate), 875.5},
        {R"({"plungerate": 250.5})", block(&StockPrepParameters::plungerate), 250.5},
        {R"({"plungerate": "250.5"})", block(&StockPrepParameters::plungerate), 220.25},
        {R"({"stepdown": 0.5})", block(&StockPrepParameters::stepdown), 0.5},
        {R"({"stepdown": 2})", block(&StockPrepParameters::stepdown), 0.75},
        {R"({"stepdown": -1.0})", block(&StockPrepParameters::stepdown), -1.0},  // stored; cut 1 mm deep
        {R"({"stepover": 1.5})", block(&StockPrepParameters::stepover), 1.5},
        {R"({"stepover": 3})", block(&StockPrepParameters::stepover), 2.125},
        {R"({"maxDepth": 5.5})", block(&StockPrepParameters::maxDepth), 5.5},
        {R"({"maxDepth": 5})", block(&StockPrepParameters::maxDepth), 7.25},
        {R"({"maxDepth": null})", block(&StockPrepParameters::maxDepth), 7.25},
        {R"({})", block(&StockPrepParameters::maxDepth), 7.25},
        {R"({"xMargin": 1.5})", block(&StockPrepParameters::xMargin), 1.5},
        {R"({"xMargin": 1})", block(&StockPrepParameters::xMargin), 3.5},
        {R"({"yMargin": 4.5})", block(&StockPrepParameters::yMargin), 4.5},
        {R"({"yMargin": "4.5"})", block(&StockPrepParameters::yMargin), 1.25},
        {R"({"entryAngle": 5})", block(&StockPrepParameters::entryAngle), 5.0},
        {R"({"entryAngle": 7.5})", block(&StockPrepParameters::entryAngle), 7.5},
        {R"({"entryAngle": true})", block(&StockPrepParameters::entryAngle), 12.5},
        {R"({"rpm": 12000.7})", rpm, 12000.0},
        {R"({"rpm": 12000})", rpm, 12000.0},
        {R"({"rpm": "12000"})", rpm, 5000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new operation for each row, because every read also replaces the tool and the speed.
        // The row with "12000" as a string shows this: the string is skipped, yet the speed is
        // 5000, neither the 11000 set on the operation nor the 16000 of its tool.
        rvOpStockEdgePrep op = Configured();
        EXPECT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_EQ(c.field(op), c.expected);
    }

    // "enabled": a bool or a number, read into an operation whose flag is
    // the opposite of what the value means.
    struct Flag {
        const char* json;
        bool before, after;
    } const flags[] = {
        {R"({"enabled": true})", false, true}, {R"({"enabled": 1})", false, true},
        {R"({"enabled": 0})", true, false},    {R"({"enabled": "no"})", true, true},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.json);
        rvOpStockEdgePrep op;
        op.SetEnabled(f.before);
        EXPECT_TRUE(op.FromJSON(Parse(f.json)));
        // The row with a string expects no change: the flag starts true and stays true, so a
        // reader that took "no" for false would fail.
        EXPECT_EQ(op.IsEnabled(), f.after);
    }
}

TEST(StockEdgePrepOpJson, ContoursReadAreAppended)
{
    const json_value one = Configured().ToJSON();
    rvOpStockEdgePrep op;
    op.AddContour(ContourSelection(CPolylinef(Pointf(-20, 0, 0), Pointf(-10, 0, 0))));
    // Adding a contour may leave the operation dirty; clearing the flag here makes the IsDirty
    // check below speak for FromJSON alone.
    op.MarkClean();
    EXPECT_TRUE(op.FromJSON(one));
    // Guards the indexing below. Two is the contour held before plus the one read.
    ASSERT_EQ(op.GetContours()->size(), 2u);
    EXPECT_EQ((*op.GetContours())[0].path[0].x, -20.0f) << "the held contour stays first";
    EXPECT_EQ((*op.GetContours())[1].uuid, "OBJ-1");
    EXPECT_TRUE(op.IsDirty());

    // An element that lacks "flip" is appended all the same.
    EXPECT_TRUE(op.FromJSON(Parse(R"({"contours": [{"uuid": "A", "path": []}]})")));
    // A second read appends again, after the contour that the first read brought, and an empty
    // path does not keep the element out.
    ASSERT_EQ(op.GetContours()->size(), 3u);
    EXPECT_EQ((*op.GetContours())[2].uuid, "A");
}

TEST(StockEdgePrepOpJson, ToolAndIdAreAlwaysReplaced)
{
    rvOpStockEdgePrep op = Configured();
    const std::string id = op.GetId();
    // The text is valid JSON but no object, so no key can be found in it. The read still succeeds
    // and acts as if every key were absent: id and tool are replaced, the rest is kept.
    EXPECT_TRUE(op.FromJSON(Parse("5")));
    EXPECT_NE(op.GetId(), id) << "no \"uuid\": a new id";
    ASSERT_NE(op.GetTool(), nullptr);
    EXPECT_FALSE(op.GetTool()->IsValid()) << "no \"tool\": a default-constructed tool";
    EXPECT_EQ(op.GetName(), L"Edges \u00e9") << "no \"description\": the name stays";
    EXPECT_EQ(op.GetParameters().maxDepth, 7.25);
}

}  // namespace

}  // namespace op_stock_edge_prep_json_test
