// The drilling operation's JSON form: what it writes, round trips through
// an object, through text and through the registry (a reopened job drills
// its holes), and how each key is read back.
#include "camlib/machine_op_registry.h"
#include "camlib/machine_region.h"
#include "camlib/op_drilling.h"
#include "camlib/operation_ranges.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/json_value.h"
#include "rv/point.h"
#include "rv/point2d.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace op_drilling_json_test {

namespace {

using namespace camlib::test;

json_value Parse(const std::string& text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(text)) << text;
    return value;
}

// Every field away from its default, lengths in inches, each value exact in
// six decimals of millimetres so that text round trips keep it.
rvOpDrilling Configured()
{
    rvOpDrilling op;
    op.SetName(L"Spot \u00e9 holes");
    auto tool = MakeFlatTool(12, 0.25, 1.0, 0.25, 3.0, 2);
    tool->SetRPM(16000);
    op.SetTool(tool);
    op.SetRPM(2500);
    op.SetEnabled(false);
    op.SetTolerance(Dimension::Inch(0.002));
    op.SetPlungerate(Dimension::Inch(4.0));
    op.SetSpot(true);
    op.SetBreakThrough(2.5);
    op.AddLocation(DrillLocation{Point2d(10.5, -20.25), -3.125, DrilledHole::Through});
    op.AddLocation(DrillLocation{Point2d(0, 0), 0, DrilledHole::Blind});
    op.AddLocation(-1.5, 7, -12.75);
    return op;
}

void ExpectSameParameters(rvOpDrilling& back, rvOpDrilling& op)
{
    EXPECT_EQ(back.GetId(), op.GetId());
    EXPECT_EQ(back.GetName(), op.GetName());
    EXPECT_EQ(back.IsEnabled(), op.IsEnabled());
    EXPECT_EQ(back.GetRPM(), op.GetRPM());
    EXPECT_EQ(back.IsSpot(), op.IsSpot());
    EXPECT_EQ(back.GetBreakThrough(), op.GetBreakThrough());
    EXPECT_TRUE(back.GetPlungerate().IsMM());
    EXPECT_EQ(back.GetPlungerate().GetMM(), op.GetPlungerate().GetMM());
    EXPECT_EQ(back.GetFeedrate().GetMM(), op.GetPlungerate().GetMM());
    EXPECT_TRUE(back.GetTolerance().IsMM());
    EXPECT_EQ(back.GetTolerance().GetMM(), op.GetTolerance().GetMM());
    ASSERT_NE(back.GetTool(), nullptr);
    EXPECT_NE(back.GetTool(), op.GetTool()) << "a new tool read from the object";
    EXPECT_TRUE(back.GetTool()->IsSame(*op.GetTool()));
    ASSERT_EQ(back.GetLocations().size(), op.GetLocations().size());
    for (std::size_t i = 0; i < op.GetLocations().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.GetLocations()[i].p.x, op.GetLocations()[i].p.x);
        EXPECT_EQ(back.GetLocations()[i].p.y, op.GetLocations()[i].p.y);
        EXPECT_EQ(back.GetLocations()[i].z, op.GetLocations()[i].z);
        EXPECT_EQ(back.GetLocations()[i].hole, op.GetLocations()[i].hole);
    }
}

TEST(DrillingOpJson, WritesMillimetresOneRateAndTheLocations)
{
    const json_value json = Configured().ToJSON();
    std::string type;
    EXPECT_TRUE(json.Get("type").GetString(type, false));
    EXPECT_EQ(type, "drilling");
    EXPECT_TRUE(json.Get("enabled").IsInt());
    int enabled = -1;
    EXPECT_TRUE(json.Get("enabled").GetInt(enabled, false));
    EXPECT_EQ(enabled, 0);
    EXPECT_FALSE(json.HasMember("feedrate")) << "the one rate is saved as the plunge rate";
    double value = 0.0;
    EXPECT_TRUE(json.Get("plungerate").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 101.6);
    EXPECT_TRUE(json.Get("tolerance").GetDouble(value, false));
    EXPECT_DOUBLE_EQ(value, 0.0508);
    EXPECT_TRUE(json.Get("rpm").IsUInt());
    EXPECT_TRUE(json.Get("tool").IsObject());
    EXPECT_TRUE(json.Get("spot").IsBool());
    std::string text;
    json.Get("locations").ToCompactString(text);
    EXPECT_EQ(text, R"([{"hole":"through","x":10.5,"y":-20.25,"z":-3.125},{"hole":"blind","x":0.0,"y":0.0,"z":0.0},)"
                    R"({"x":-1.5,"y":7.0,"z":-12.75}])");
    EXPECT_TRUE(json.Get("breakThrough").GetDouble(value, false));
    EXPECT_EQ(value, 2.5);

    const json_value fresh = rvOpDrilling().ToJSON();
    EXPECT_FALSE(fresh.HasMember("tool")) << "written only when there is one";
    EXPECT_TRUE(fresh.Get("locations").IsArray());
    EXPECT_EQ(fresh.Get("locations").Size(), 0);
    bool spot = true;
    EXPECT_TRUE(fresh.Get("spot").GetBool(spot, false));
    EXPECT_FALSE(spot);
    int on = -1;
    EXPECT_TRUE(fresh.Get("enabled").GetInt(on, false));
    EXPECT_EQ(on, 1);
}

TEST(DrillingOpJson, RoundTripThroughAnObjectAndThroughText)
{
    rvOpDrilling op = Configured();
    {
        SCOPED_TRACE("object");
        rvOpDrilling back;
        EXPECT_TRUE(back.FromJSON(op.ToJSON()));
        ExpectSameParameters(back, op);
    }
    {
        SCOPED_TRACE("text");
        std::string text;
        ASSERT_TRUE(op.ToJSON().ToString(text));
        rvOpDrilling back;
        EXPECT_TRUE(back.FromJSON(Parse(text)));
        ExpectSameParameters(back, op);
    }
}

MachineRegion::Polylines Everywhere()
{
    CPolylinef square;
    square.Add(-100, -100, 0);
    square.Add(100, -100, 0);
    square.Add(100, 100, 0);
    square.Add(-100, 100, 0);
    return MachineRegion::Polylines(std::vector<CPolylinef>{square});
}

std::vector<OutputCall> CalculatedCalls(CMachineOp& op)
{
    auto* drilling = dynamic_cast<rvOpDrilling*>(&op);
    EXPECT_NE(drilling, nullptr);
    if (!drilling) return {};
    EXPECT_TRUE(drilling->Calculate(nullptr, nullptr, BoundingBox(), Everywhere(), RigidTransform(), MakeProgress()));
    drilling->SetEnabled(true);
    return Replay(*drilling);
}

TEST(DrillingOpJson, AReopenedJobDrillsItsHoles)
{
    rvOpDrilling op = Configured();
    std::string text;
    ASSERT_TRUE(op.ToJSON().ToString(text));
    const std::shared_ptr<CMachineOp> back = MachineOpFromJSON(Parse(text));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetTypeName(), "drilling");
    EXPECT_EQ(back->GetId(), op.GetId());
    const std::vector<OutputCall> drilled = CalculatedCalls(op);
    ASSERT_EQ(drilled.size(), 1u + 4u * 3u) << "the title and three holes";
    EXPECT_EQ(drilled[0], CommentCall("Spot Drilling"));
    EXPECT_EQ(CalculatedCalls(*back), drilled);
}

TEST(DrillingOpJson, ReadingRules)
{
    // Each row reads an object with one key into a configured operation and
    // checks the field that the key belongs to. The tolerance, the rate and
    // the speed take numbers, bools and numeric strings; "enabled" and
    // "spot" bools and numbers. An object without "tool" gives the default
    // tool and with it the default tool's speed (5000), unless "rpm" is read
    // after it.
    using Field = std::function<double(rvOpDrilling&)>;
    const Field tolerance = [](rvOpDrilling& op) { return op.GetTolerance().GetMM(); };
    const Field rate = [](rvOpDrilling& op) { return op.GetPlungerate().GetMM(); };
    const Field rpm = [](rvOpDrilling& op) { return double(op.GetRPM()); };
    const Field enabled = [](rvOpDrilling& op) { return op.IsEnabled() ? 1.0 : 0.0; };
    const Field spot = [](rvOpDrilling& op) { return op.IsSpot() ? 1.0 : 0.0; };
    const Field shaft = [](rvOpDrilling& op) { return op.GetTool() ? op.GetTool()->GetShaftDiameter() : -1.0; };
    const Field locations = [](rvOpDrilling& op) { return double(op.GetLocations().size()); };
    const Field breakThrough = [](rvOpDrilling& op) { return op.GetBreakThrough(); };
    const Field firstHole = [](rvOpDrilling& op) { return double(op.GetLocations().at(0).hole); };

    struct Case {
        const char* json;
        Field field;
        double expected;
    } const cases[] = {
        {R"({"tolerance": 0.05})", tolerance, 0.05},
        {R"({"tolerance": "0.04"})", tolerance, 0.04},
        {R"({"tolerance": true})", tolerance, 1.0},
        {R"({"tolerance": 0.0001})", tolerance, 0.001},  // raised to the minimum, as every reader does
        {R"({"tolerance": null})", tolerance, 0.0508},
        {R"({"plungerate": 250})", rate, 250.0},
        {R"({"plungerate": "300,5"})", rate, 300.5},
        {R"({"plungerate": [1]})", rate, 101.6},
        {R"({"feedrate": 999})", rate, 101.6},  // not a key of drilling
        {R"({"feedrate": 999, "plungerate": 80})", rate, 80.0},
        {R"({"rpm": 1200.7})", rpm, 1200.0},
        {R"({"rpm": "1400"})", rpm, 1400.0},
        {R"({"rpm": -5})", rpm, 5000.0},
        {R"({"enabled": true})", enabled, 1.0},
        {R"({"enabled": 1})", enabled, 1.0},
        {R"({"enabled": 0.5})", enabled, 1.0},
        {R"({"enabled": "1"})", enabled, 0.0},
        {R"({"spot": false})", spot, 0.0},
        {R"({"spot": 0})", spot, 0.0},
        {R"({"spot": "0"})", spot, 1.0},
        {R"({})", spot, 1.0},
        {R"({"tool": {}})", shaft, 0.0},
        {R"({})", shaft, 0.0},  // the default tool, also when the key is missing
        {R"({})", locations, 3.0},
        {R"({"locations": []})", locations, 0.0},
        {R"({"locations": [{"x": 1, "y": 2, "z": -3}]})", locations, 1.0},
        {R"({"locations": [{"x": 1, "y": 2, "z": -3, "hole": "blind"}]})", firstHole, double(DrilledHole::Blind)},
        {R"({"locations": [{"x": 1, "y": 2, "z": -3}]})", firstHole, double(DrilledHole::Unknown)},
        {R"({"breakThrough": 3})", breakThrough, 3.0},
        {R"({"breakThrough": 0})", breakThrough, 0.0},
        {R"({"breakThrough": 25})", breakThrough, kMaxBreakThroughMM},
        // A job from before the break-through was kept gets no looser
        // bound than a new drilling: a new one's, 0.
        {R"({})", breakThrough, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rvOpDrilling op = Configured();
        EXPECT_TRUE(op.FromJSON(Parse(c.json)));
        EXPECT_DOUBLE_EQ(c.field(op), c.expected);
    }
}

TEST(DrillingOpJson, CommonKeysReadBack)
{
    rvOpDrilling op = Configured();
    const std::string id = op.GetId();
    EXPECT_TRUE(op.FromJSON(Parse(R"({"uuid": "MOP-1234567", "description": "Bores"})")));
    EXPECT_EQ(op.GetId(), "MOP-1234567");
    EXPECT_EQ(op.GetName(), L"Bores");
    EXPECT_TRUE(op.FromJSON(Parse(R"({"uuid": "x", "description": ""})")));
    EXPECT_NE(op.GetId(), "x") << "a short id is replaced by a new one";
    EXPECT_NE(op.GetId(), id);
    EXPECT_EQ(op.GetName(), L"Bores") << "an empty description leaves the name";
}

TEST(DrillingOpJson, LocationsThatCannotBeReadRefuseTheObject)
{
    // A job whose holes are damaged is not read as one that drills fewer
    // holes: the read fails and the list held stays as it was.
    const char* cases[] = {
        R"({"locations": 5})",
        R"({"locations": {"x": 1, "y": 2, "z": 3}})",
        R"({"locations": null})",
        R"({"locations": [{"x": 1, "y": 2, "z": 3}, 7]})",
        R"({"locations": [{"x": 1, "y": 2}]})",
        R"({"locations": [{"x": 1, "y": 2, "z": "3"}]})",
        R"({"locations": [{"x": true, "y": 2, "z": 3}]})",
        R"({"locations": [{"x": 1, "y": null, "z": 3}]})",
        R"({"locations": [{"x": 1, "y": 2, "z": 1e999}]})",
        R"({"locations": [{"x": -1e400, "y": 2, "z": 0}]})",
        R"({"locations": [[1, 2, 3]]})",
        R"({"locations": [{"x": 1, "y": 2, "z": 3, "hole": "sideways"}]})",
        R"({"locations": [{"x": 1, "y": 2, "z": 3, "hole": 1}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        rvOpDrilling op = Configured();
        EXPECT_FALSE(op.FromJSON(Parse(text)));
        ASSERT_EQ(op.GetLocations().size(), 3u);
        EXPECT_EQ(op.GetLocations()[0].p.x, 10.5);

        json_value object = Configured().ToJSON();
        object["locations"] = Parse(text).Get("locations");
        EXPECT_EQ(MachineOpFromJSON(object), nullptr) << "the job reader sees a failed read";
    }
}

// A job file names the break-through it refuses by its key, with its
// range, as it names every number of a toolpath outside its own.
TEST(DrillingOpJson, AJobFileNamesABreakThroughOutsideItsRange)
{
    struct Case {
        double stored;
        std::wstring said;  // empty: inside
    } const cases[] = {
        {0.0, L""},
        {25.0, L""},
        {25.5, L"breakThrough is 25.5 mm; it must lie between 0 and 25 mm."},
        {-1.0, L"breakThrough is -1 mm; it must lie between 0 and 25 mm."},
        {1e308, L"breakThrough is 1e+308 mm; it must lie between 0 and 25 mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        json_value object = Configured().ToJSON();
        object[kBreakThroughKey].SetDouble(c.stored);
        EXPECT_EQ(OperationNumbersOutOfRange(object).value_or(L""), c.said);
    }
}

// A break-through beyond what the drill list accepts, or not a number, is
// refused: the reader fails (the job names the toolpath it could not read)
// and the operation keeps its own.
TEST(DrillingOpJson, ABreakThroughOutsideItsRangeRefusesTheObject)
{
    const char* cases[] = {
        R"({"breakThrough": -0.001})", R"({"breakThrough": 25.001})", R"({"breakThrough": 1e308})",
        R"({"breakThrough": 1e999})",  R"({"breakThrough": "2"})",     R"({"breakThrough": null})",
        R"({"breakThrough": true})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        rvOpDrilling op = Configured();
        EXPECT_FALSE(op.FromJSON(Parse(text)));
        EXPECT_EQ(op.GetBreakThrough(), 2.5);
        json_value object = Configured().ToJSON();
        object["breakThrough"] = Parse(text).Get("breakThrough");
        EXPECT_EQ(MachineOpFromJSON(object), nullptr);
    }
}

}  // namespace

}  // namespace op_drilling_json_test
