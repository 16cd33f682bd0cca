// What a toolpath dialog says when it opens with a library tool other than
// the one its values were chosen for: the values that follow the tool, as
// the dialog shows them before and after, in either display unit, for the
// records with a stepover percent, with a stepover length and with rates
// only; and the note's text. The expected texts are worked out by hand.
#include "commands/tool_change_note.h"

#include "dialog_logic/pencil_values.h"
#include "dialog_logic/rough_values.h"

#include "camlib/op_face.h"
#include "camlib/tool.h"
#include "rv/dimension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tool_change_note_test {

namespace {

std::vector<std::wstring> Lines(const std::vector<FollowedValue>& changes)
{
    std::vector<std::wstring> lines;
    for (const FollowedValue& c : changes) lines.push_back(c.field + L": " + c.before + L" -> " + c.after);
    return lines;
}

// #201 as a two-flute end mill of that diameter (inches) on a shank as
// wide, flutes 0.75 long, 1.5 long in all.
std::shared_ptr<CTool> EndMill201(double diameter)
{
    return MakeFlatTool(201, diameter, 0.75, diameter, 1.5, 2);
}

TEST(ToolChangeNote, ListsTheValuesThatFollowTheToolAsTheDialogShowsThem)
{
    // #201 made 1/2 in from 1/4 in: the roughing opened at 25 % of the new
    // tool (the 3.175 mm chosen for the old one) and 3000 rpm; the
    // suggestion for the new tool is 50 % and 1500 rpm.
    const auto quarter = EndMill201(0.25);
    const auto half = EndMill201(0.5);
    RoughDialogValues before;
    before.tool = half;
    before.stepoverPercent = 25.0;
    before.stepdown = 9.525;
    before.feedrate = 1000.0;
    before.plungerate = 300.0;
    before.rpm = 3000;
    RoughDialogValues after = before;
    after.stepoverPercent = 50.0;
    after.feedrate = 1000.04;  // shows as 1000.0: no change
    after.rpm = 1500;

    struct Case {
        const char* why;
        bool displayMM;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"millimetres: 3 decimals, rates 1", true,
         {L"Stepover: 3.175 mm -> 6.350 mm", L"RPM: 3000 -> 1500"}},
        {"inches: 4 decimals", false, {L"Stepover: 0.1250 in -> 0.2500 in", L"RPM: 3000 -> 1500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Lines(FollowedValueChanges(before, after, c.displayMM)), c.lines);
    }

    // A stepover that stays a share of a tool that changed size is a new
    // length: 50 % of 1/4 in, then of 1/2 in, with the step down and rates.
    RoughDialogValues old = before;
    old.tool = quarter;
    old.stepoverPercent = 50.0;
    RoughDialogValues followed = old;
    followed.tool = half;
    followed.stepdown = 19.05;
    followed.plungerate = 150.0;
    EXPECT_EQ(Lines(FollowedValueChanges(old, followed, true)),
              (std::vector<std::wstring>{L"Stepover: 3.175 mm -> 6.350 mm", L"Step Down: 9.525 mm -> 19.050 mm",
                                         L"Plunge Rate: 300.0 mm/min -> 150.0 mm/min"}));

    // The facing block keeps its stepover as a length; the pencil has rates
    // and speed only.
    FacingParameters face;
    face.tool = half;
    face.stepover = 3.0;
    face.stepdown = 1.0;
    face.feedrate = 600.0;
    face.plungerate = 200.0;
    face.rpm = 12000;
    FacingParameters faceAfter = face;
    faceAfter.stepover = 6.35;
    faceAfter.feedrate = 1270.0;
    EXPECT_EQ(Lines(FollowedValueChanges(face, faceAfter, false)),
              (std::vector<std::wstring>{L"Stepover: 0.1181 in -> 0.2500 in",
                                         L"Feedrate: 23.6 in/min -> 50.0 in/min"}));
    PencilDialogValues pencil;
    pencil.tool = half;
    pencil.feedrate = 500.0;
    pencil.plungerate = 100.0;
    pencil.rpm = 18000;
    EXPECT_TRUE(FollowedValueChanges(pencil, pencil, true).empty());
}

TEST(ToolChangeNote, NamesTheToolpathBothToolsAndEveryChange)
{
    const auto quarter = EndMill201(0.25);
    const auto half = EndMill201(0.5);
    EXPECT_EQ(ToolChangeNote(*quarter, *half, L"Roughing", {}),
              L"The tool library's tool #201 is now End 0.500 in, #201; toolpath 'Roughing' was set up with End "
              L"0.250 in, #201.");
    EXPECT_EQ(ToolChangeNote(*quarter, *half, L"Roughing",
                             {{L"Stepover", L"3.175 mm", L"6.350 mm"}, {L"RPM", L"3000", L"1500"}}),
              L"The tool library's tool #201 is now End 0.500 in, #201; toolpath 'Roughing' was set up with End "
              L"0.250 in, #201.\nThe values that follow the tool are suggested for it:\nStepover: 3.175 mm \u2192 "
              L"6.350 mm\nRPM: 3000 \u2192 1500");
    const auto t102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
    EXPECT_EQ(AmbiguousToolNote(*t102, L"Contour"),
              L"Tool number 102 names several tools in the tool library, none of them End 0.125 in, #102: toolpath "
              L"'Contour' keeps its own tool.");
}

// Two tools whose short names are alike are told apart by what differs:
// their sizes beyond the name, and their feeds and speeds (the automatic
// choice against the tool's own, or the own values that differ), each in
// its own units. Texts worked out by hand.
TEST(ToolChangeNote, ToolsWhoseNamesAreAlikeAreToldApartByTheirValues)
{
    // #2, a 1/2 in end mill with automatic feeds and speeds.
    auto automatic = [] { return MakeFlatTool(2, 0.5, 0.75, 0.5, 1.5, 2); };
    // The same with its own: 58.8 in/min, plunge 7.5, 10000 rpm, stepover
    // 1/4 in, step down 0.0679 in.
    auto own = [&] {
        auto tool = automatic();
        tool->SetAutomaticParameters(false);
        tool->SetFeedrate(Dimension::Inch(58.8));
        tool->SetPlungerate(Dimension::Inch(7.5));
        tool->SetRPM(10000);
        tool->SetStepover(Dimension::Inch(0.25));
        tool->SetDepthPerPass(Dimension::Inch(0.0679));
        return tool;
    };
    struct Case {
        const char* why;
        std::shared_ptr<CTool> from, to;
        std::wstring fromName, toName;
    };
    const Case cases[] = {
        {"automatic turned off", automatic(), own(), L"End 0.500 in, #2 (automatic feeds and speeds)",
         L"End 0.500 in, #2 (its own feeds and speeds: feed 58.8 in/min, plunge 7.5 in/min, 10000 rpm, stepover "
         L"0.2500 in, step down 0.0679 in)"},
        {"only the feed differs", own(),
         [&] {
             auto tool = own();
             tool->SetFeedrate(Dimension::Inch(40.0));
             return tool;
         }(),
         L"End 0.500 in, #2 (feed 58.8 in/min)", L"End 0.500 in, #2 (feed 40.0 in/min)"},
        {"longer flutes, three of them", automatic(), MakeFlatTool(2, 0.5, 1.0, 0.5, 1.5, 3),
         L"End 0.500 in, #2 (flutes 0.750 in long, 2 flutes)", L"End 0.500 in, #2 (flutes 1.000 in long, 3 flutes)"},
        {"names that differ stay as they are", automatic(), MakeFlatTool(2, 0.25, 0.75, 0.5, 1.5, 2),
         L"End 0.500 in, #2", L"End 0.250 in, #2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto [fromName, toName] = ToolNamesApart(*c.from, *c.to);
        EXPECT_EQ(fromName, c.fromName);
        EXPECT_EQ(toName, c.toName);
    }
    EXPECT_EQ(ToolChangeNote(*automatic(), *own(), L"Roughing", {}),
              L"The tool library's tool #2 is now End 0.500 in, #2 (its own feeds and speeds: feed 58.8 in/min, "
              L"plunge 7.5 in/min, 10000 rpm, stepover 0.2500 in, step down 0.0679 in); toolpath 'Roughing' was set "
              L"up with End 0.500 in, #2 (automatic feeds and speeds).");
}

}  // namespace

}  // namespace tool_change_note_test
