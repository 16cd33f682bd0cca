// The hole list's and the drill list's logic without their windows: the
// hole rows (cells in millimetres and inches, colours, count line, context
// menu and the switching it commands) and the drill fields (tip-angle
// choice, rows, the checks on OK and the write-back into the drill).
#include "dialog_logic/drill_list_values.h"
#include "dialog_logic/hole_list_rows.h"
#include "support/hole_fixtures.h"

#include "camlib/drill_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drill_dialog_values_test {

namespace {

using rivelto::test::MakeHole;

// Each row is compared as a whole vector, so the number and order of cells are fixed along with
// their text: on mark, diameter, position, depth and kind.
TEST(HoleListRows, CellsInMillimetresAndInches)
{
    struct Case {
        const char* what;
        hole h;
        bool mm;
        std::vector<std::wstring> cells;
    };
    // The depth cells agree with this top less the hole's bottom: the blind hole ends at 4.5, so
    // 12 - 4.5 = 7.5, while a bottom at 0 gives the full 12.
    const double topZ = 12.0;
    // Lengths are given in millimetres whatever the display unit. In the inch row 6.35 / 25.4
    // gives 0.250, the position 25.4, 50.8 gives 1.000 and 2.000, and the depth 12 / 25.4 = 0.4724
    // is shown as 0.472. A hole of unknown kind still gets its other cells; only the last one
    // reads ERROR.
    const Case cases[] = {
        {"through, mm", MakeHole(12, -18, 6, 0, 12, HoleType::Through), true,
         {L"X", L"6.000", L"12.000  , -18.000", L"12.000", L"Thru"}},
        {"blind 7.5 deep, mm", MakeHole(34, 0, 3, 4.5, 12, HoleType::Blind), true,
         {L"X", L"3.000", L"34.000  , 0.000", L"7.500", L"Blind"}},
        {"6.35 mm in inches, off", MakeHole(25.4, 50.8, 6.35, 0, 12, HoleType::Through, false), false,
         {L"", L"0.250", L"1.000  , 2.000", L"0.472", L"Thru"}},
        {"not probed", MakeHole(0, 0, 5, 0, 12, HoleType::Unknown), true, {L"X", L"5.000", L"0.000  , 0.000", L"12.000", L"ERROR"}},
        {"countersink", MakeHole(0, 0, 5, 0, 12, HoleType::Countersink), true,
         {L"X", L"5.000", L"0.000  , 0.000", L"12.000", L"Countersink"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HoleRowCells(c.h, topZ, c.mm), c.cells);
    }
    hole odd = MakeHole(0, 0, 5, 0, 12, HoleType::Blind);
    // A value outside the kinds tabled above must give an empty kind cell rather than a wrong
    // name. The checked at(4) throws if the row has fewer than five cells, where a plain index
    // would read past the end.
    odd.type = static_cast<HoleType>(7);
    EXPECT_EQ(HoleRowCells(odd, topZ, true).at(4), L"");
}

TEST(HoleListRows, ColoursCountAndMenuFollowTheFlags)
{
    // The two colours mirror each other: an enabled row has green 255 and red 128, a disabled row
    // the reverse.
    EXPECT_EQ(GetHoleRowColour(true).green, 255);
    EXPECT_EQ(GetHoleRowColour(true).red, 128);
    EXPECT_EQ(GetHoleRowColour(false).red, 255);
    EXPECT_EQ(GetHoleRowColour(false).green, 128);

    struct Case {
        const char* what;
        std::vector<bool> flags;
        const wchar_t* count;
        std::vector<std::string> menu;
    };
    // The menu depends on which flags are present: the Enable entries need a hole that is off, the
    // Disable entries one that is on. A mixed list gets both, Enable ahead of Disable in each
    // pair, and an empty list gets no entries though its count still reads 0 of 0.
    const Case cases[] = {
        {"all on", {true, true, true}, L"3 of 3 Holes Selected", {"Disable All", "Disable This Diameter", "Disable"}},
        {"none on", {false, false}, L"0 of 2 Holes Selected", {"Enable All", "Enable This Diameter", "Enable"}},
        {"one off",
         {true, false, true},
         L"2 of 3 Holes Selected",
         {"Enable All", "Disable All", "Enable This Diameter", "Disable This Diameter", "Enable", "Disable"}},
        {"no holes", {}, L"0 of 0 Holes Selected", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<hole> holes;
        // The holes differ in nothing but the flag, so the count line and the menu can depend only
        // on that.
        for (bool on : c.flags) holes.push_back(MakeHole(0, 0, 6, 0, 12, HoleType::Through, on));
        EXPECT_EQ(HoleCountText(holes), c.count);
        std::vector<std::string> labels;
        // The labels are copied into strings so that the vectors compare by text.
        for (const HoleMenuItem& item : HoleMenuItems(holes)) labels.emplace_back(item.label);
        EXPECT_EQ(labels, c.menu);
    }
}

TEST(HoleListRows, CommandsReachTheirHoles)
{
    // Every hole starts off, so a flag found on was set by the command. The diameters lie 0,
    // 0.004, 0.01 and 3 away from the 6.0 passed below; with a tolerance of 0.005 only the first
    // two belong to that diameter.
    const std::vector<hole> start = {MakeHole(0, 0, 6.0, 0, 12, HoleType::Through, false),
                                     MakeHole(1, 0, 6.004, 0, 12, HoleType::Through, false),
                                     MakeHole(2, 0, 6.01, 0, 12, HoleType::Through, false),
                                     MakeHole(3, 0, 3.0, 0, 12, HoleType::Through, false)};
    struct Case {
        const char* what;
        HoleCommand command;
        int row;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"enable all", HoleCommand::EnableAll, -1, {true, true, true, true}},
        {"enable this diameter: strictly within 0.005", HoleCommand::EnableDiameter, 0, {true, true, false, false}},
        {"enable one row", HoleCommand::Enable, 2, {false, false, true, false}},
        {"a row out of range", HoleCommand::Enable, 9, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<hole> holes = start;
        // The same diameter and tolerance go in with each command, but only the diameter commands
        // may heed them: Enable on row 2 switches the 6.01 hole alone. Row -1 goes with a command
        // for the whole list, and row 9 of four holes must change nothing.
        ApplyHoleCommand(holes, c.command, c.row, 6.0, 0.005);
        for (std::size_t i = 0; i < holes.size(); ++i) EXPECT_EQ(holes[i].enabled, c.after[i]) << i;
        // The opposite command undoes it.
        const HoleCommand back = c.command == HoleCommand::EnableAll        ? HoleCommand::DisableAll
                                 : c.command == HoleCommand::EnableDiameter ? HoleCommand::DisableDiameter
                                                                            : HoleCommand::Disable;
        // As the holes all started off, undoing means that none is left on. In the out-of-range
        // case this also runs Disable on row 9, which must be as harmless as Enable was.
        ApplyHoleCommand(holes, back, c.row, 6.0, 0.005);
        for (const hole& h : holes) EXPECT_FALSE(h.enabled);
    }
}

TEST(DrillListValues, TipAngleChoiceAndRows)
{
    struct Case {
        double angle;
        int item;
    };
    // An angle that is not in the list falls back to item 2, the 118 degree entry, and not to the
    // nearest one: 100 is closer to 90, and 60 is below every pointed choice, yet both give 2.
    for (const Case& c : {Case{0, 0}, Case{90, 1}, Case{118, 2}, Case{135, 3}, Case{100, 2}, Case{60, 2}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(TipAngleItemFor(c.angle), c.item);
    }
    EXPECT_EQ(TipAngleOfItem(0), 0.0);
    EXPECT_EQ(TipAngleOfItem(1), 90.0);
    EXPECT_EQ(TipAngleOfItem(3), 135.0);

    drill_group spot;
    // The flag alone decides the row text and the depth label; the spot drill's row shows no
    // diameter in either case.
    spot.spot = true;
    drill_group drill;
    drill.diameter = 6.35;
    EXPECT_EQ(DrillRowText(spot, true), L"Spot Drill");
    EXPECT_EQ(DrillRowText(drill, true), L"6.350");
    EXPECT_EQ(DrillRowText(drill, false), L"0.250");
    EXPECT_STREQ(DrillDepthLabel(spot), "Max Drill Depth");
    EXPECT_STREQ(DrillDepthLabel(drill), "Extra Breakthru");
    // The dialog has a single depth field, filled from spotDepth for the spot drill. Comparing
    // with the group's own member keeps the test independent of the default depth.
    EXPECT_EQ(LoadDrillFields(spot).depth, spot.spotDepth);
}

TEST(DrillListValues, ChecksInOrderTheLastFailureIsTheMessage)
{
    // These values pass every check, and each case edits a copy, so a message can come only from
    // the fields that case changed.
    DrillFieldValues good;
    good.diameter = 6;
    good.depth = 1;
    good.plungeRate = 100;
    good.tipAngle = 118;
    good.toolNumber = 2;
    good.rpm = 5000;
    good.enabled = true;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*edit)(DrillFieldValues&);
        bool spot;
        std::string message;
    };
    // The limits are probed on both sides. Break-through may run from 0 to 25 inclusive, 25 / 25.4
    // being the 0.984 in of the message, while a spot drill's depth must be above 0 and passes at
    // 30. Rate and rpm must exceed 0.1 and 1, so the bounds themselves fail. With tool and rpm
    // both wrong the later rpm check replaces the tool's message.
    const Case cases[] = {
        {"all good", [](DrillFieldValues&) {}, false, ""},
        {"flat tip passes", [](DrillFieldValues& v) { v.tipAngle = 0; }, false, ""},
        {"tool 0", [](DrillFieldValues& v) { v.toolNumber = 0; }, false, "Tool number must be greater than zero"},
        {"tip below 0", [](DrillFieldValues& v) { v.tipAngle = -1; }, false, "Tip angle must be greater than zero"},
        {"tip 180", [](DrillFieldValues& v) { v.tipAngle = 180; }, false, "Tip angle must be less than 180"},
        {"diameter 0", [](DrillFieldValues& v) { v.diameter = 0; }, false, "Diameter must be greater than zero"},
        {"negative break-through", [](DrillFieldValues& v) { v.depth = -0.5; }, false,
         "Extra Breakthru must not be negative"},
        {"no break-through passes", [](DrillFieldValues& v) { v.depth = 0; }, false, ""},
        {"the largest break-through passes", [](DrillFieldValues& v) { v.depth = 25; }, false, ""},
        {"a break-through beyond it", [](DrillFieldValues& v) { v.depth = 25.001; }, false,
         "Extra Breakthru must not be more than 25 mm (0.984 in)"},
        {"a break-through of 200", [](DrillFieldValues& v) { v.depth = 200; }, false,
         "Extra Breakthru must not be more than 25 mm (0.984 in)"},
        {"a spot drill's depth is no break-through", [](DrillFieldValues& v) { v.depth = 30; }, true, ""},
        {"spot depth 0", [](DrillFieldValues& v) { v.depth = 0; }, true, "Max Drill Depth must be greater than zero"},
        {"spot depth below 0", [](DrillFieldValues& v) { v.depth = -1; }, true,
         "Max Drill Depth must be greater than zero"},
        {"rate 0.1", [](DrillFieldValues& v) { v.plungeRate = 0.1; }, false, "Plunge rate must be greater than 0.1"},
        {"rate 0.11 passes", [](DrillFieldValues& v) { v.plungeRate = 0.11; }, false, ""},
        {"rpm 1", [](DrillFieldValues& v) { v.rpm = 1; }, false, "RPM must be greater than 1"},
        {"tool 0 and rpm 0: only the rpm", [](DrillFieldValues& v) { v.toolNumber = 0; v.rpm = 0; }, false,
         "RPM must be greater than 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrillFieldValues values = good;
        c.edit(values);
        EXPECT_EQ(CheckDrillFields(values, c.spot), c.message);
    }
}

TEST(DrillListValues, WriteBackStoresOnlyWhatTheDrillMayTake)
{
    // The starting values differ from those the cases enter, so a field that was refused can be
    // told from one that was stored.
    drill_group start;
    start.diameter = 6.004;
    start.toolNumber = 3;
    start.rpm = 4000;
    start.plungeRate = 50;
    start.breakThru = 1;
    drill_group spotStart;
    spotStart.spot = true;
    spotStart.spotDepth = 3;
    struct Case {
        const char* what;
        // The reference points to start or spotStart, which must outlive the table; the loop edits
        // a copy, leaving both intact for the next case.
        const drill_group& group;
        void (*edit)(DrillFieldValues&);
        void (*expect)(const drill_group&);
    };
    // CheckDrillFields is not called here, so the write-back has to refuse bad values by itself: a
    // rate of 0.1 leaves 50, and break-throughs of 26 and -2 leave 1. The one depth field goes to
    // breakThru for a drill and to spotDepth for the spot drill, whose breakThru stays 0.
    const Case cases[] = {
        {"a drill keeps its diameter whatever the field held", start,
         [](DrillFieldValues& v) { v.diameter = 6.0; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.diameter, 6.004); }},
        {"the spot drill takes its diameter", spotStart, [](DrillFieldValues& v) { v.diameter = 10; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.diameter, 10); }},
        {"a rate above 0.1 is stored", start, [](DrillFieldValues& v) { v.plungeRate = 0.5; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.plungeRate, 0.5); }},
        {"a rate of 0.1 is not", start, [](DrillFieldValues& v) { v.plungeRate = 0.1; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.plungeRate, 50); }},
        {"tool 0 and rpm 1 are not", start, [](DrillFieldValues& v) { v.toolNumber = 0; v.rpm = 1; },
         [](const drill_group& g) { EXPECT_EQ(g.toolNumber, 3); EXPECT_EQ(g.rpm, 4000); }},
        {"break-through into the drill", start, [](DrillFieldValues& v) { v.depth = 2.5; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.breakThru, 2.5); }},
        {"a break-through beyond its range is not", start, [](DrillFieldValues& v) { v.depth = 26; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.breakThru, 1); }},
        {"a negative break-through is not", start, [](DrillFieldValues& v) { v.depth = -2; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.breakThru, 1); }},
        {"depth into the spot drill", spotStart, [](DrillFieldValues& v) { v.depth = 1.25; },
         [](const drill_group& g) { EXPECT_DOUBLE_EQ(g.spotDepth, 1.25); EXPECT_DOUBLE_EQ(g.breakThru, 0); }},
        {"tip angle and flag always", start, [](DrillFieldValues& v) { v.tipAngle = 0; v.enabled = false; },
         [](const drill_group& g) { EXPECT_EQ(g.tipAngle, 0); EXPECT_FALSE(g.enabled); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drill_group group = c.group;
        // Loading from the group first means that the fields a case leaves alone write back what
        // the drill already held. Fields built from defaults could overwrite the drill with values
        // the case never entered.
        DrillFieldValues values = LoadDrillFields(group);
        c.edit(values);
        WriteBackDrillFields(values, group);
        c.expect(group);
    }
}

}  // namespace

}  // namespace drill_dialog_values_test
