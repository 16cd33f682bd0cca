#include "camlib/tool.h"
#include "camlib/tool_ranges.h"

#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace tool_json_test {

namespace {

// Sets the process-wide display units for one test and restores them.
class DisplayUnits {
public:
    explicit DisplayUnits(bool inch) : wasInch_(Dimension().IsInch()) { Dimension::SetDefaultUnitsInch(inch); }
    ~DisplayUnits() { Dimension::SetDefaultUnitsInch(wasInch_); }

private:
    bool wasInch_;
};

CTool InchTool()
{
    CTool tool;
    tool.SetUnits(0);
    tool.SetToolNumber(4);
    tool.SetDiameter(0.125);
    tool.SetCornerRadius(0.0625);
    tool.SetFluteLength(0.5);
    tool.SetShaftDiameter(0.25);
    tool.SetOverallLength(2.0);
    tool.SetTaperAngle(1.5);
    tool.SetNumFlutes(3);
    tool.SetRPM(18000);
    tool.SetFeedrate(Dimension::Inch(40.0));
    tool.SetPlungerate(Dimension::Inch(10.0));
    tool.SetStepover(Dimension::Inch(0.01));
    tool.SetDepthPerPass(Dimension::Inch(0.05));
    tool.SetAutomaticParameters(false);
    tool.SetDescription(L"Fr\u00e4ser \u00f8 1/8\"");
    return tool;
}

std::string Compact(const json_value& json)
{
    std::string text;
    EXPECT_TRUE(json.ToCompactString(text));
    return text;
}

double NumberOf(const json_value& json, const char* key)
{
    double value = -1.0;
    EXPECT_TRUE(json.Get(key).GetDouble(value, true)) << key;
    return value;
}

TEST(CToolJson, MembersAreMillimetresWhateverTheDisplayUnits)
{
    const CTool tool = InchTool();
    std::string asInch, asMM;
    {
        DisplayUnits inch(true);
        asInch = Compact(tool.ToJSON());
    }
    {
        DisplayUnits mm(false);
        asMM = Compact(tool.ToJSON());
    }
    EXPECT_EQ(asInch, asMM);

    const json_value json = tool.ToJSON();
    struct Case {
        const char* key;
        double expected;
    };
    // Inch lengths and rates times 25.4; angle, counts and speed as they are.
    const Case cases[] = {
        {"diameter", 3.175},    {"cornerRadius", 1.5875}, {"fluteLength", 12.7},   {"shaftDiameter", 6.35},
        {"overallLength", 50.8}, {"taperAngle", 1.5},     {"numFlutes", 3},        {"toolNumber", 4},
        {"feedrate", 1016.0},   {"plungerate", 254.0},    {"stepover", 0.254},     {"depthPerPass", 1.27},
        {"rpm", 18000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_NEAR(NumberOf(json, c.key), c.expected, 1e-12);  // one multiplication by 25.4
    }
    EXPECT_TRUE(json.Get("displayInch").IsBool());
    EXPECT_TRUE(json.Get("numFlutes").IsInt());
    EXPECT_TRUE(json.Get("toolNumber").IsUInt());
    EXPECT_TRUE(json.Get("rpm").IsUInt());
    bool displayInch = false;
    EXPECT_TRUE(json.Get("displayInch").GetBool(displayInch, false));
    EXPECT_TRUE(displayInch);
    std::string uuid;
    EXPECT_TRUE(json.Get("uuid").GetString(uuid, false));
    EXPECT_EQ(uuid, tool.GetUuid());

    CTool mm = InchTool();
    mm.SetUnits(1);
    const json_value mmJson = mm.ToJSON();
    EXPECT_DOUBLE_EQ(NumberOf(mmJson, "diameter"), 0.125) << "millimetre tools are written as they are";
}

TEST(CToolJson, RoundTripThroughText)
{
    const CTool tool = InchTool();
    std::string text;
    ASSERT_TRUE(tool.ToJSON().ToString(text));
    json_value parsed;
    ASSERT_TRUE(parsed.Parse(text));
    CTool back;
    ASSERT_TRUE(back.FromJSON(parsed));
    EXPECT_EQ(back.GetUnits(), 0);
    // Written with six decimals in millimetres: back within 1e-6 mm.
    EXPECT_NEAR(back.GetDiameter(), 0.125, 1e-6 / 25.4);
    EXPECT_NEAR(back.GetFeedrate().GetValue(), 40.0, 1e-6 / 25.4);
    EXPECT_TRUE(back.IsSame(tool));
    EXPECT_EQ(back.GetUuid(), tool.GetUuid());
    EXPECT_EQ(back.GetDescription(), tool.GetDescription());
    EXPECT_EQ(back.GetRPM(), 18000);
    EXPECT_FALSE(back.GetAutomaticParameters());
    EXPECT_TRUE(back.IsBall()) << "the corner is snapped to half the diameter";
    EXPECT_EQ(back.GetCornerRadius(), back.GetDiameter() / 2.0);
}

TEST(CToolJson, Reading)
{
    struct Case {
        const char* what;
        void (*edit)(json_value&);
        bool ok;
        void (*check)(const CTool& read, const CTool& before);
    };
    const Case cases[] = {
        {"millimetre tool", [](json_value& j) { j["displayInch"].SetBool(false); }, true,
         [](const CTool& t, const CTool&) {
             EXPECT_EQ(t.GetUnits(), 1);
             EXPECT_DOUBLE_EQ(t.GetDiameter(), 3.175);
         }},
        {"displayInch missing", [](json_value& j) { j.RemoveMember("displayInch"); }, false, nullptr},
        {"displayInch as the number 1", [](json_value& j) { j["displayInch"].SetInt(1); }, true,
         [](const CTool& t, const CTool&) { EXPECT_EQ(t.GetUnits(), 0); }},
        {"displayInch as a number neither 0 nor 1", [](json_value& j) { j["displayInch"].SetInt(2); }, false,
         nullptr},
        {"uuid missing", [](json_value& j) { j.RemoveMember("uuid"); }, false, nullptr},
        {"uuid not a string", [](json_value& j) { j["uuid"].SetInt(12345); }, false, nullptr},
        {"diameter missing", [](json_value& j) { j.RemoveMember("diameter"); }, false, nullptr},
        {"rpm an object", [](json_value& j) { j["rpm"].SetObject(); }, false, nullptr},
        {"short uuid keeps the tool's id", [](json_value& j) { j["uuid"].SetString("ABCD"); }, true,
         [](const CTool& t, const CTool& before) { EXPECT_EQ(t.GetUuid(), before.GetUuid()); }},
        {"five-character uuid is taken", [](json_value& j) { j["uuid"].SetString("ABCDE"); }, true,
         [](const CTool& t, const CTool&) { EXPECT_EQ(t.GetUuid(), "ABCDE"); }},
        {"corner 1e-9 snaps to 0", [](json_value& j) { j["cornerRadius"].SetDouble(1e-9); }, true,
         [](const CTool& t, const CTool&) { EXPECT_EQ(t.GetCornerRadius(), 0.0); }},
        {"rpm 99.2 rounds up", [](json_value& j) { j["rpm"].SetDouble(99.2); }, true,
         [](const CTool& t, const CTool&) { EXPECT_EQ(t.GetRPM(), 100); }},
        {"rpm beyond an int is bounded", [](json_value& j) { j["rpm"].SetDouble(1e30); }, true,
         [](const CTool& t, const CTool&) { EXPECT_GT(t.GetRPM(), 0); }},
        {"negative rpm reads as 0", [](json_value& j) { j["rpm"].SetDouble(-50.0); }, true,
         [](const CTool& t, const CTool&) { EXPECT_EQ(t.GetRPM(), 0); }},
        {"tool number beyond an int stays positive", [](json_value& j) { j["toolNumber"].SetUInt(4000000000u); },
         true, [](const CTool& t, const CTool&) { EXPECT_GE(t.GetToolNumber(), 0); }},
        {"no automaticParameters reads as false", [](json_value& j) { j.RemoveMember("automaticParameters"); }, true,
         [](const CTool& t, const CTool&) { EXPECT_FALSE(t.GetAutomaticParameters()); }},
        {"numbers as text convert", [](json_value& j) { j["diameter"].SetString("6.35"); }, true,
         [](const CTool& t, const CTool&) { EXPECT_DOUBLE_EQ(t.GetDiameter(), 0.25); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json_value json = InchTool().ToJSON();
        json["automaticParameters"].SetBool(true);
        c.edit(json);
        CTool tool;
        tool.SetDiameter(9.0);
        const CTool before = tool;
        EXPECT_EQ(tool.FromJSON(json), c.ok);
        if (c.ok) {
            c.check(tool, before);
        } else {
            EXPECT_EQ(tool.GetDiameter(), 9.0) << "a failed read leaves the tool as it was";
            EXPECT_EQ(tool.GetUuid(), before.GetUuid());
            EXPECT_EQ(tool.GetUnits(), 0);
        }
    }
}

TEST(CToolJson, HostileNumbersRefuseTheToolNamingTheMember)
{
    // Numbers another program or a hand may write: each refuses the whole
    // tool, which stays as it was, with a message naming the member.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* key;
        double value;
    } cases[] = {
        {"numFlutes", 2e9},      {"numFlutes", -1},       {"numFlutes", 1e300},    {"numFlutes", nan},
        {"numFlutes", 51},       {"diameter", 1e300},     {"diameter", -1},        {"diameter", nan},
        {"cornerRadius", -1},    {"taperAngle", 2e9},     {"fluteLength", 1e300},  {"shaftDiameter", nan},
        {"overallLength", -1},   {"feedrate", 1e300},     {"plungerate", -1},      {"stepover", 2e9},
        {"depthPerPass", nan},
        // A count is whole and a flag 0 or 1, or the tool read is not the one written.
        {"numFlutes", 2.5},      {"toolNumber", 1.5},     {"toolNumber", -1},      {"displayInch", 2},
        {"displayInch", 0.5},    {"automaticParameters", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        json_value json = InchTool().ToJSON();
        json["description"].SetString("Hostile");
        json[c.key].SetDouble(c.value);
        CTool tool;
        tool.SetDiameter(9.0);
        const CTool before = tool;
        EXPECT_FALSE(tool.FromJSON(json));
        EXPECT_EQ(tool.GetDiameter(), 9.0);
        EXPECT_EQ(tool.GetNumFlutes(), before.GetNumFlutes());
        const std::wstring refusal = ToolNumbersOutOfRange(json).value_or(L"");
        EXPECT_EQ(refusal.rfind(L"The tool was not used: \"Hostile\"\n" + Utf8ToWideCopy(c.key) + L" is ", 0), 0u)
            << WideToUtf8Copy(refusal);
    }

    // The largest flute count is taken; a plain tool has nothing to refuse.
    json_value json = InchTool().ToJSON();
    EXPECT_EQ(ToolNumbersOutOfRange(json), std::nullopt);
    json["numFlutes"].SetInt(kMaxToolFlutes);
    CTool tool;
    EXPECT_TRUE(tool.FromJSON(json));
    EXPECT_EQ(tool.GetNumFlutes(), kMaxToolFlutes);
}

TEST(CToolJson, CornerWithinToleranceOfHalfTheDiameterBecomesExactlyHalf)
{
    json_value json = InchTool().ToJSON();
    json["diameter"].SetDouble(6.0);
    json["cornerRadius"].SetDouble(3.0 - 2e-9);
    json["displayInch"].SetBool(false);
    CTool tool;
    ASSERT_TRUE(tool.FromJSON(json));
    EXPECT_EQ(tool.GetCornerRadius(), 3.0);
}

}  // namespace

}  // namespace tool_json_test
