/*
 * Checks the machine definition: its defaults and ids, the test whether a box fits its travel,
 * reading and writing as JSON, and the built-in preset list. One machine with unusual values
 * supplies most of the JSON tests, and a field-by-field comparison decides whether a read took
 * everything or left the target alone. The two kinds of bad input are kept apart: a member of the
 * wrong type is skipped while the others are read, whereas a value out of range leaves the whole
 * machine unchanged. The presets are then sent through the same reader.
 */
#include "camlib/machine.h"
#include "camlib/unique_id.h"

#include "support/stdout_of.h"

#include "rv/bounding_box.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace machine_test {

namespace {

using camlib::test::StdoutOf;

// Every field but builtIn is equal.
void ExpectSameMachine(const CMachine& a, const CMachine& b)
{
    // Doubles are compared exactly, so a round trip through text must restore each value without
    // rounding. The checks are non-fatal, so one run reports every field that differs.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.maxFeedrate, b.maxFeedrate);
    EXPECT_EQ(a.maxToolDiameter, b.maxToolDiameter);
    EXPECT_EQ(a.spindlePowerWatts, b.spindlePowerWatts);
    EXPECT_EQ(a.maxRPM, b.maxRPM);
    EXPECT_EQ(a.minRPM, b.minRPM);
    EXPECT_EQ(a.roundRPM, b.roundRPM);
    EXPECT_EQ(a.machineCompany, b.machineCompany);
    EXPECT_EQ(a.machineName, b.machineName);
    EXPECT_EQ(a.uuid, b.uuid);
}

// Each value set here differs from the default, so a field that is forgotten when writing or
// reading cannot pass by accident.
CMachine Unusual()
{
    CMachine m("unusual");
    m.SetTravel(123.5, 234.25, 55.125);
    m.maxFeedrate = 3333.5;
    m.maxToolDiameter = 19.05;
    m.spindlePowerWatts = 1234.5;
    m.maxRPM = 23456;
    m.minRPM = 7000;
    m.roundRPM = 250;
    m.machineCompany = "Fr\xc3\xa4swerk";
    // The names hold UTF-8 bytes beyond ASCII. The literal is split because a hexadecimal escape
    // takes in every hex digit that follows, and the 2 would otherwise become part of it.
    m.machineName = "Mill \xe2\x84\x96" "2";
    return m;
}

TEST(CMachine, DefaultsAndIds)
{
    const CMachine m("shop mill");
    EXPECT_EQ(m.x, 406.4);
    EXPECT_EQ(m.y, 406.4);
    EXPECT_EQ(m.z, 76.2);
    EXPECT_EQ(m.maxFeedrate, 1524.0);
    EXPECT_EQ(m.maxToolDiameter, 120.0);
    EXPECT_EQ(m.spindlePowerWatts, 750.0);
    EXPECT_EQ(m.maxRPM, 30000);
    EXPECT_EQ(m.minRPM, 10000);
    EXPECT_EQ(m.roundRPM, 500);
    EXPECT_FALSE(m.builtIn);
    EXPECT_EQ(m.machineCompany, "");
    EXPECT_EQ(m.machineName, "NEW MACHINE");
    EXPECT_EQ(m.GetUnits(), 1);

    // An id made from a text is repeatable, so equal texts give equal ids. Without a text, two
    // machines get different ids.
    EXPECT_EQ(m.uuid, MakeIdFromText("", "shop mill"));
    EXPECT_EQ(CMachine("shop mill").uuid, m.uuid);
    EXPECT_NE(CMachine().uuid, CMachine().uuid);
    EXPECT_EQ(CMachine().uuid.size(), 64u);

    // The variant's id is derived from the finished id of its source plus the suffix, not from the
    // source's text. Changing a base id therefore changes the ids of its variants as well.
    const CMachine variant = m.CloneAs("-xl");
    EXPECT_EQ(variant.uuid, MakeIdFromText("", m.uuid + "-xl"));
    EXPECT_NE(variant.uuid, m.uuid);
    EXPECT_EQ(variant.machineName, m.machineName);
}

TEST(CMachine, FitsBox)
{
    // Only the size of the box counts, not its position: -10 to 396.4 spans 406.4 and fits
    // exactly. Boxes in inches are compared after conversion, so 16 in is 406.4 mm and fits, while
    // 16.1 in is 408.94 mm and does not.
    const CMachine m("default");  // 406.4 x 406.4 x 76.2 mm = 16 x 16 x 3 in
    struct Case {
        const char* name;
        Point min, max;
        int units;
        bool fits;
    };
    const Case cases[] = {
        {"400 x 400 x 76.2 mm", {0, 0, 0}, {400, 400, 76.2}, 1, true},
        {"exactly the travel in mm", {-10, -10, -5}, {396.4, 396.4, 71.2}, 1, true},
        {"exactly the travel in inches", {0, 0, 0}, {16, 16, 3}, 0, true},
        {"16.1 in wide", {0, 0, 0}, {16.1, 10, 1}, 0, false},
        {"one hundredth too deep", {0, 0, 0}, {100, 100, 76.21}, 1, false},
        {"too long in y", {0, 0, 0}, {10, 406.5, 1}, 1, false},
        {"a point", {5, 5, 5}, {5, 5, 5}, 1, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(m.FitsBox(BoundingBox(test.min, test.max), test.units), test.fits);
    }
    EXPECT_FALSE(m.FitsBox(BoundingBox(), 1));  // nothing to place
    BoundingBox notANumber({0, 0, 0}, {1, 1, 1});
    // Comparisons with NaN are false, so a check that only looks for "larger than the travel"
    // would accept this box.
    notANumber.max.x = std::nan("");
    EXPECT_FALSE(m.FitsBox(notANumber, 1));
}

TEST(CMachine, JsonRoundTripAndExactTypes)
{
    const CMachine saved = Unusual();
    const json_value json = saved.ToJSON();
    EXPECT_FALSE(json.HasMember("builtIn"));
    // The twelve members are the twelve fields that ExpectSameMachine compares. A new saved field
    // needs an entry in both places.
    EXPECT_EQ(json.MemberCount(), 12);
    EXPECT_TRUE(json.Get("maxRPM").IsInt());
    EXPECT_TRUE(json.Get("x").IsDouble());

    CMachine read;
    // Set to true beforehand, so that a reader which reset the flag would be noticed.
    read.builtIn = true;
    EXPECT_TRUE(read.FromJSON(json));
    ExpectSameMachine(read, saved);
    EXPECT_TRUE(read.builtIn);  // not read

    // Through the text of a file as well.
    std::string text;
    json.ToCompactString(text);
    json_value parsed;
    ASSERT_TRUE(parsed.Parse(text));
    CMachine fromText;
    EXPECT_TRUE(fromText.FromJSON(parsed));
    ExpectSameMachine(fromText, saved);

    // "maxRPM" written with a decimal point is refused; the rest is read.
    json_value doubleRpm = json;
    // The reader wants the exact JSON type, even for a whole number such as 20000.0. The false
    // result reports the skipped member but does not mean that nothing changed: x and the id have
    // already been taken over.
    doubleRpm["maxRPM"].SetDouble(20000.0);
    CMachine partly;
    const auto before = partly.maxRPM;
    EXPECT_FALSE(partly.FromJSON(doubleRpm));
    EXPECT_EQ(partly.maxRPM, before);
    EXPECT_EQ(partly.x, saved.x);
    EXPECT_EQ(partly.uuid, saved.uuid);

    // A travel written as an integer is not a double either.
    json_value intTravel = json;
    intTravel["x"].SetInt(500);
    CMachine travel;
    EXPECT_FALSE(travel.FromJSON(intTravel));
    EXPECT_EQ(travel.x, 406.4);
    EXPECT_EQ(travel.y, saved.y);

    CMachine untouched("x");
    const CMachine copy = untouched;
    // With all members absent, the read fails and each field keeps its earlier value.
    EXPECT_FALSE(untouched.FromJSON(json_value::MakeObject()));
    ExpectSameMachine(untouched, copy);
}

TEST(CMachine, ValuesOutOfRangeRefuseTheWholeFile)
{
    struct Case {
        const char* key;
        // Tells which JSON type to write. A value of the wrong type would be skipped as a mismatch
        // and never reach the range check.
        bool integer;
        double value;
    };
    const Case cases[] = {
        {"x", false, 0.0},
        {"y", false, -406.4},
        {"z", false, 1e5 + 1},
        {"maxFeedrate", false, 0.0},
        {"maxToolDiameter", false, -1.0},
        {"spindlePowerWatts", false, 0.0},
        {"spindlePowerWatts", false, -750.0},
        {"maxRPM", true, 0.0},
        {"minRPM", true, -1.0},
        {"roundRPM", true, 0.0},
        {"roundRPM", true, -500.0},
    };
    const CMachine good = Unusual();
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.key) + " = " + std::to_string(test.value));
        json_value json = good.ToJSON();
        // Gives the message a name to quote, distinct from the name of the machine being read
        // into.
        json["machineName"].SetString("Bad Mill");
        if (test.integer) {
            json[test.key].SetInt(static_cast<int>(test.value));
        } else {
            json[test.key].SetDouble(test.value);
        }
        CMachine machine("previous");
        const CMachine copy = machine;
        // Starts as true, so the false seen below must come from the call.
        bool read = true;
        const std::string out = StdoutOf([&] { read = machine.FromJSON(json); });
        EXPECT_FALSE(read);
        ExpectSameMachine(machine, copy);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. It fixes the heading, the quoted name and the offending key, and leaves the
        // wording after them open.
        EXPECT_EQ(out.rfind("Error:The machine definition was not used: \"Bad Mill\"\n" + std::string(test.key) + " is ",
                            0),
                  0u)
            << out;

        // Asked for the refusal, the read tells nobody and hands the same text back.
        std::wstring refusal;
        // The same machine is read into again, which works because the first refusal left it
        // unchanged. The returned text lacks the "Error:" prefix and the final newline that the
        // printed form adds.
        const std::string quiet = StdoutOf([&] { read = machine.FromJSON(json, &refusal); });
        EXPECT_FALSE(read);
        EXPECT_EQ(quiet, "");
        ExpectSameMachine(machine, copy);
        EXPECT_EQ("Error:" + ToNarrow(refusal) + "\n", out);
    }

    // The limits themselves are taken.
    json_value edge = good.ToJSON();
    // The upper limit of 1e5 is inclusive. A minimum speed of 0 is allowed, although a maximum
    // speed of 0 is refused above.
    edge["x"].SetDouble(1e5);
    edge["minRPM"].SetInt(0);
    edge["roundRPM"].SetInt(1);
    CMachine machine;
    EXPECT_EQ(StdoutOf([&] { EXPECT_TRUE(machine.FromJSON(edge)); }), "");
    EXPECT_EQ(machine.x, 1e5);
}

TEST(CMachine, PresetsAreSeventeenFixedRowsWithStableIds)
{
    // Base rows give the id text; a variant names its base row (0-based)
    // and its suffix.
    struct Row {
        const char* idText;
        // The index is -1 for a base row. A variant must point at a row that has its own id text,
        // because the expected id is built from that text. Inserting or moving a row shifts these
        // numbers.
        int base;
        const char* suffix;
        const char* name;
    };
    const Row rows[] = {
        {"kestrel-dm1", -1, "", "DM-1 Desktop Mill"},
        {"kestrel-dm2", -1, "", "DM-2 Desktop Mill"},
        {"ardent-r2424", -1, "", "R2424 Desktop Router"},
        {nullptr, 2, "-3624", "R3624 Desktop Router"},
        {nullptr, 2, "-4848", "R4848 Desktop Router"},
        {"ardent-hd4848", -1, "", "HD4848 Heavy Router"},
        {"generic-small-router", -1, "", "Small Desktop Router"},
        {"vectra-vmc20", -1, "", "VMC-20 Vertical Machining Centre"},
        {nullptr, 7, "-30", "VMC-30 Vertical Machining Centre"},
        {nullptr, 7, "-40", "VMC-40 Vertical Machining Centre"},
        {nullptr, 7, "-50", "VMC-50 Vertical Machining Centre"},
        {"vectra-hsm1", -1, "", "HSM-1 Compact High-Speed Centre"},
        {"generic-large-router", -1, "", "Large-Format Router"},
        {"tollan-pm1100", -1, "", "PM-1100 Personal Mill"},
        {nullptr, 13, "-770", "PM-770 Personal Mill"},
        {nullptr, 13, "-440", "PM-440 Personal Mill"},
        {"benchworks-bm1", -1, "", "BM-1 Benchtop Mill"},
    };
    const std::vector<CMachine>& presets = GetMachinePresets();
    // Fatal on purpose, since the loop uses one index for both lists.
    ASSERT_EQ(presets.size(), std::size(rows));
    // Repeated calls return the same list, so references to it can be compared by address.
    EXPECT_EQ(&GetMachinePresets(), &presets);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const Row& row = rows[i];
        const CMachine& m = presets[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m.machineName, row.name);
        // A variant hashes twice: row 3 first turns the text of row 2 into an id, then appends
        // "-3624" and hashes the result. This mirrors what CloneAs does.
        const std::string expected = row.idText
                                         ? MakeIdFromText("", row.idText)
                                         : MakeIdFromText("", MakeIdFromText("", rows[row.base].idText) + row.suffix);
        EXPECT_EQ(m.uuid, expected);
        EXPECT_TRUE(m.builtIn);
        EXPECT_EQ(m.roundRPM, 500);
        if (row.base >= 0) {
            EXPECT_EQ(m.machineCompany, presets[static_cast<std::size_t>(row.base)].machineCompany);
        }
        ids.insert(m.uuid);

        // Every preset passes the checks a machine file must pass.
        CMachine copy;
        EXPECT_EQ(StdoutOf([&] { EXPECT_TRUE(copy.FromJSON(m.ToJSON())); }), "");
        EXPECT_LE(m.minRPM, m.maxRPM);
    }
    // A set drops duplicates, so equal sizes prove that no two presets share an id.
    EXPECT_EQ(ids.size(), presets.size());

    // The variants of the personal mill set their travel in inches.
    EXPECT_DOUBLE_EQ(presets[14].x, 14.0 * 25.4);
    // 135 inches per minute become 3429 mm per minute. The next variant, row 15, sets its own
    // power but keeps the feedrate of its base row 13, just as row 3 keeps the z travel of row 2.
    EXPECT_DOUBLE_EQ(presets[14].maxFeedrate, 135.0 * 25.4);
    EXPECT_EQ(presets[14].maxRPM, 10000);
    EXPECT_EQ(presets[15].spindlePowerWatts, 600.0);
    EXPECT_EQ(presets[15].maxFeedrate, presets[13].maxFeedrate);
    EXPECT_EQ(presets[3].z, presets[2].z);
}

}  // namespace

}  // namespace machine_test
