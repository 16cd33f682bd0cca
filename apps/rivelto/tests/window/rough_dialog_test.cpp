// The roughing dialog on the display, driven through its controls: its
// layout holds every control of its kind, the values show in the display
// units, the ramp angle follows the entry choice, OK reads the fields back,
// bad values are refused with their message while the dialog stays open,
// and a tool choice replaces only the cutting fields.
#include "dialogs/rough_dialog.h"

#include "support/dialog_driving.h"
#include "support/flat_tool.h"
#include "support/window_test_support.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rough_dialog_test {

namespace {

using namespace rivelto::test;

// Lengths and feeds are in millimetres whatever displayMM says; the flag only picks how the dialog
// shows them. A step down of 12.3456 is shown as 12.346 in mm and as 12.3456 / 25.4 = 0.4860 in
// inches. The values lie within the dialog's limits, so a test that spoils one field gets only
// that field's message.
RoughDialogValues SomeValues(bool displayMM)
{
    RoughDialogValues values;
    values.tool = FlatMM(3, 10.0);
    values.stepoverPercent = 50.0;
    values.stepdown = 12.3456;
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.stockToLeave = 0.762;
    values.rampAngle = 3.0;
    values.rpm = 12000;
    values.contourPath = true;
    values.conformal = false;
    values.climb = true;
    values.ramping = false;
    values.displayMM = displayMM;
    return values;
}

// Services that hand out `picked` and `cut` and count their calls.
struct FakeTools {
    // Left null, the picker hands back the tool it was given, which stands for a user who leaves
    // it without a new choice.
    std::shared_ptr<CTool> picked;
    CutParameters cut;
    int picks = 0;
    // The lambdas hold this object's address and read its fields at each call. It has to outlive
    // the dialog and stay where it is, so the tests declare it before the dialog.
    ToolChoiceServices Services()
    {
        ToolChoiceServices services;
        services.pickTool = [this](std::shared_ptr<CTool> current) {
            ++picks;
            return picked ? picked : current;
        };
        // The tool passed in is ignored: whatever was picked, the test's own numbers come back, so
        // the expected texts depend on nothing else.
        services.cutValues = [this](const std::shared_ptr<CTool>&) { return cut; };
        return services;
    }
};

class RoughDialogTest : public ::testing::Test {
protected:
    // Runs before each test because the RoughDialog constructor needs its layout to be there.
    void SetUp() override { EnsureDialogLayouts(); }
};

TEST_F(RoughDialogTest, TheLayoutHoldsEveryControlUnderItsIdAndKind)
{
    FakeTools tools;
    RoughDialog dialog(nullptr, tools.Services());
    EXPECT_EQ(dialog.GetName(), "ROUGH_DIALOG");
    enum Kind { Text, Choice, Label, Button };
    // The names are the layout's ids as text. The other tests reach the controls by the same names
    // and cast them without a check, so a control renamed or changed in kind should show up here
    // first.
    const std::map<std::string, Kind> controls = {
        {"idStepover", Text},     {"idDepthPerPass", Text}, {"idFeedrate", Text},   {"idPlungeRate", Text},
        {"idStockToLeave", Text}, {"idRPM", Text},          {"idRampAngle", Text},  {"idToolpathType", Choice},
        {"id3D", Choice},         {"idMill", Choice},       {"idPlungeType", Choice}, {"idToolText", Label},
        {"idToolButton", Button}, {"idUnitsText", Label},   {"wxID_OK", Button},    {"wxID_CANCEL", Button},
    };
    for (const auto& [id, kind] : controls) {
        SCOPED_TRACE(id);
        wxWindow* control = dialog.FindWindow(wxXmlResource::GetXRCID(id));
        // An assertion, not an expectation: the checks below are meaningless without the control,
        // and the trace names the id that failed.
        ASSERT_NE(control, nullptr);
        switch (kind) {
        case Text: EXPECT_NE(dynamic_cast<wxTextCtrl*>(control), nullptr); break;
        case Choice:
            ASSERT_NE(dynamic_cast<wxChoice*>(control), nullptr);
            // Two entries each, because each choice stands for one bool of the values: entry 0 is
            // false and entry 1 is true.
            EXPECT_EQ(static_cast<wxChoice*>(control)->GetCount(), 2u);
            break;
        case Label: EXPECT_NE(dynamic_cast<wxStaticText*>(control), nullptr); break;
        case Button: EXPECT_NE(dynamic_cast<wxButton*>(control), nullptr); break;
        }
    }
    // The layout's name for OK has to resolve to the stock id, since the tests press the button by
    // wxID_OK.
    EXPECT_EQ(dialog.FindWindow(wxXmlResource::GetXRCID("wxID_OK")), dialog.FindWindow(wxID_OK));
}

TEST_F(RoughDialogTest, ShowsTheValuesInTheDisplayUnitsAndCancelEndsFalse)
{
    struct Case {
        bool displayMM;
        std::map<std::string, std::string> texts;
        std::string units;
    };
    // Both cases start from the same millimetre values. Lengths and feeds change with the units,
    // for example 1000 / 25.4 = 39.4, while the stepover in percent, the RPM and the angle read
    // the same in both. Lengths gain a fourth decimal in inches.
    const Case cases[] = {
        {true,
         {{"idStepover", "50.0"},
          {"idDepthPerPass", "12.346"},
          {"idFeedrate", "1000.0"},
          {"idPlungeRate", "300.0"},
          {"idStockToLeave", "0.762"},
          {"idRPM", "12000"},
          {"idRampAngle", "3.000"}},
         "All units are mm"},
        {false,
         {{"idStepover", "50.0"},
          {"idDepthPerPass", "0.4860"},
          {"idFeedrate", "39.4"},
          {"idPlungeRate", "11.8"},
          {"idStockToLeave", "0.0300"},
          {"idRPM", "12000"},
          {"idRampAngle", "3.000"}},
         "All units are in inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "millimetres" : "inches");
        FakeTools tools;
        RoughDialog dialog(nullptr, tools.Services());
        dialog.values = SomeValues(c.displayMM);
        std::map<std::string, std::string> shown;
        std::vector<int> choices;
        std::string units, tool;
        // Starts as true, the opposite of what is expected, so the check below cannot pass if the
        // callback never ran.
        bool rampEnabled = true;
        // The callback is set up before Execute, which blocks in the modal loop until a button
        // ends it. What the controls show is copied out here and compared afterwards.
        WhenShown<RoughDialog>([&](RoughDialog& d) {
            for (const auto& entry : c.texts) shown[entry.first] = TextOf(d, entry.first);
            for (const char* id : {"idToolpathType", "id3D", "idMill", "idPlungeType"})
                choices.push_back(static_cast<wxChoice*>(Child(d, id))->GetSelection());
            units = static_cast<wxStaticText*>(Child(d, "idUnitsText"))->GetLabel().utf8_string();
            tool = static_cast<wxStaticText*>(Child(d, "idToolText"))->GetLabel().utf8_string();
            rampEnabled = Child(d, "idRampAngle")->IsEnabled();
            Press(d, wxID_CANCEL);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(shown, c.texts);
        // In the order of the ids above: contourPath true, conformal false, climb true, ramping
        // false.
        EXPECT_EQ(choices, (std::vector<int>{1, 0, 1, 0}));
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(tool, wxString(dialog.values.tool->GetShortName()).utf8_string());
        EXPECT_FALSE(rampEnabled) << "a plunge entry has no ramp angle";
    }
}

// Starts with a ramping entry and switches to plunge and back, so it checks both the state on
// opening and the reaction to each change of the choice.
TEST_F(RoughDialogTest, TheRampAngleIsEnabledOnlyForARampingEntry)
{
    FakeTools tools;
    RoughDialog dialog(nullptr, tools.Services());
    dialog.values = SomeValues(true);
    dialog.values.ramping = true;
    std::vector<bool> enabled;
    WhenShown<RoughDialog>([&](RoughDialog& d) {
        enabled.push_back(Child(d, "idRampAngle")->IsEnabled());
        Choose(d, "idPlungeType", 0);
        enabled.push_back(Child(d, "idRampAngle")->IsEnabled());
        Choose(d, "idPlungeType", 1);
        enabled.push_back(Child(d, "idRampAngle")->IsEnabled());
        Press(d, wxID_CANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

TEST_F(RoughDialogTest, OkReadsEveryFieldBackInTheDisplayUnits)
{
    FakeTools tools;
    RoughDialog dialog(nullptr, tools.Services());
    dialog.values = SomeValues(false);
    WhenShown<RoughDialog>([](RoughDialog& d) {
        TypeInto(d, "idStepover", "25");
        // Read as 0.1 inch, which comes back as 2.54 mm below.
        TypeInto(d, "idDepthPerPass", "0,1");  // a comma as decimal mark
        TypeInto(d, "idFeedrate", "40");
        TypeInto(d, "idPlungeRate", "10");
        TypeInto(d, "idStockToLeave", "0.02");
        TypeInto(d, "idRPM", "15000");
        TypeInto(d, "idRampAngle", "95");
        Choose(d, "idToolpathType", 0);
        Choose(d, "id3D", 1);
        Choose(d, "idMill", 0);
        Choose(d, "idPlungeType", 1);
        Press(d, wxID_OK);
    });
    // The fields are written into the values on OK, so there is nothing to compare if Execute was
    // refused.
    ASSERT_TRUE(dialog.Execute());
    const RoughDialogValues& v = dialog.values;
    EXPECT_EQ(v.stepoverPercent, 25.0);
    // Lengths and feeds typed in inches come back multiplied by 25.4, hence the tolerance: 40
    // becomes 1016 and 0.02 becomes 0.508. Stepover, RPM and angle are not converted and are
    // compared exactly.
    EXPECT_NEAR(v.stepdown, 2.54, 1e-12);
    EXPECT_NEAR(v.feedrate, 1016.0, 1e-9);
    EXPECT_NEAR(v.plungerate, 254.0, 1e-9);
    EXPECT_NEAR(v.stockToLeave, 0.508, 1e-12);
    EXPECT_EQ(v.rpm, 15000);
    EXPECT_EQ(v.rampAngle, 95.0) << "the operation limits it, not the dialog";
    EXPECT_FALSE(v.contourPath);
    EXPECT_TRUE(v.conformal);
    EXPECT_FALSE(v.climb);
    EXPECT_TRUE(v.ramping);
}

// Each case spoils one thing and leaves the rest valid. The limits are quoted in the display units
// and are not plain conversions of each other: stock to leave ends at 25 mm, but at 1 inch.
TEST_F(RoughDialogTest, ABadValueIsRefusedWithItsMessageTheFieldSelectedAndTheDialogKeptOpen)
{
    struct Case {
        const char* why;
        bool displayMM;
        bool withTool;
        const char* field;  // null: none typed
        const char* text;
        std::wstring message;
    };
    const Case cases[] = {
        {"RPM 99", true, true, "idRPM", "99", L"RPM must be between '100' and '100000'"},
        {"Stock To Leave 26 mm", true, true, "idStockToLeave", "26",
         L"Stock To Leave must be between '0.000' and '25.000'"},
        {"Stock To Leave 1.5 in", false, true, "idStockToLeave", "1.5",
         L"Stock To Leave must be between '0.0000' and '1.0000'"},
        {"Step Down 0", true, true, "idDepthPerPass", "0", L"Step Down must be between '0.001' and '50.000'"},
        {"Plunge Rate 0 in", false, true, "idPlungeRate", "0", L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Feedrate 0.5 mm", true, true, "idFeedrate", "0.5", L"Feedrate must be between '1.000' and '10000.000'"},
        {"no tool", true, false, nullptr, nullptr, L"No tool selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Made anew for each case, so the messages of one case do not mix with the next, and
        // before Execute, so the message box raised by OK is answered instead of blocking the
        // test.
        DialogAnswers boxes(PassOwnDialogs<RoughDialog>(wxID_OK));
        FakeTools tools;
        RoughDialog dialog(nullptr, tools.Services());
        dialog.values = SomeValues(c.displayMM);
        if (!c.withTool) dialog.values.tool.reset();
        bool openAfterOk = false;
        // No real selection has these bounds, so a selection that was never read cannot pass as
        // one starting at 0.
        long from = -1, to = -1;
        std::string text;
        WhenShown<RoughDialog>([&](RoughDialog& d) {
            if (c.field) TypeInto(d, c.field, c.text);
            Press(d, wxID_OK);
            // Has to be read between the two presses: Cancel ends the dialog, and after it a
            // refused OK could no longer be told from the open state.
            openAfterOk = d.IsShown() && d.IsModal();
            if (c.field) {
                auto* field = static_cast<wxTextCtrl*>(Child(d, c.field));
                WaitForWholeSelection(*field);
                field->GetSelection(&from, &to);
                text = field->GetValue().utf8_string();
            }
            Press(d, wxID_CANCEL);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{c.message}) << "one message, the first failure's";
        if (c.field) {
            EXPECT_EQ(from, 0);
            // The size counts UTF-8 bytes and the selection counts characters; the two agree
            // because the typed texts are plain digits and points.
            EXPECT_EQ(to, static_cast<long>(text.size())) << "the whole text selected";
        }
    }
}

TEST_F(RoughDialogTest, SelectToolReplacesOnlyTheCuttingFieldsAndKeepsWhatWasTyped)
{
    FakeTools tools;
    tools.picked = FlatMM(8, 8.0);
    // A width in mm, which the dialog shows as a percentage of the tool's diameter: 2 of 8 mm
    // gives 25.0.
    tools.cut.stepover = 2.0;
    tools.cut.stepdown = 6.5;
    // The fraction is there to show that the RPM is cut to a whole number, not rounded: 16000, not
    // 16001.
    tools.cut.rpm = 16000.7;
    tools.cut.feedrate = 1500.0;
    tools.cut.plungerate = 450.0;
    RoughDialog dialog(nullptr, tools.Services());
    dialog.values = SomeValues(true);
    dialog.values.ramping = true;
    std::map<std::string, std::string> after;
    std::string label;
    WhenShown<RoughDialog>([&](RoughDialog& d) {
        // Stock to leave, ramp angle and the mill choice must survive the tool choice. The depth
        // per pass and RPM typed next must give way to the tool's 6.5 and 16000.
        TypeInto(d, "idStockToLeave", "1.5");
        TypeInto(d, "idRampAngle", "7");
        TypeInto(d, "idDepthPerPass", "9");
        TypeInto(d, "idRPM", "20000");
        Choose(d, "idMill", 0);
        Press(d, "idToolButton");
        for (const char* id : {"idStepover", "idDepthPerPass", "idFeedrate", "idPlungeRate", "idRPM",
                               "idStockToLeave", "idRampAngle"})
            after[id] = TextOf(d, id);
        label = static_cast<wxStaticText*>(Child(d, "idToolText"))->GetLabel().utf8_string();
        Press(d, wxID_OK);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(tools.picks, 1);
    // The kept fields come back formatted, 1.5 as 1.500 and 7 as 7.000, so the dialog reads the
    // typed texts and writes them out again rather than leaving them untouched.
    const std::map<std::string, std::string> expected = {
        {"idStepover", "25.0"},      {"idDepthPerPass", "6.500"},   {"idFeedrate", "1500.0"},
        {"idPlungeRate", "450.0"},   {"idRPM", "16000"},            {"idStockToLeave", "1.500"},
        {"idRampAngle", "7.000"},
    };
    EXPECT_EQ(after, expected);
    EXPECT_EQ(label, wxString(tools.picked->GetShortName()).utf8_string());
    EXPECT_EQ(dialog.values.tool, tools.picked);
    EXPECT_FALSE(dialog.values.climb) << "the typed choice is kept";
}

TEST_F(RoughDialogTest, APickerLeftWithTheDialogsToolStillRenewsTheCuttingFields)
{
    FakeTools tools;  // hands back the current tool
    // With the dialog's 10 mm tool this is 50 percent, the same as before, so the stepover could
    // not show a renewal; the feedrate and step down are checked instead.
    tools.cut.stepover = 5.0;
    tools.cut.stepdown = 2.0;
    tools.cut.rpm = 9000.0;
    tools.cut.feedrate = 700.0;
    tools.cut.plungerate = 70.0;
    RoughDialog dialog(nullptr, tools.Services());
    dialog.values = SomeValues(true);
    // Holds the same tool object, so the comparison at the end is by identity and not by equal
    // contents.
    const std::shared_ptr<CTool> kept = dialog.values.tool;
    std::string feed, stepDown, stock;
    WhenShown<RoughDialog>([&](RoughDialog& d) {
        TypeInto(d, "idStockToLeave", "2");
        Press(d, "idToolButton");
        feed = TextOf(d, "idFeedrate");
        stepDown = TextOf(d, "idDepthPerPass");
        stock = TextOf(d, "idStockToLeave");
        Press(d, wxID_CANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(tools.picks, 1);
    EXPECT_EQ(dialog.values.tool, kept);
    EXPECT_EQ(feed, "700.0");
    EXPECT_EQ(stepDown, "2.000");
    EXPECT_EQ(stock, "2.000");
}

TEST_F(RoughDialogTest, APickerLeftWithoutAToolChangesNothing)
{
    FakeTools tools;  // hands back the current tool: none
    RoughDialog dialog(nullptr, tools.Services());
    dialog.values = SomeValues(true);
    dialog.values.tool.reset();
    std::string before, after, label;
    WhenShown<RoughDialog>([&](RoughDialog& d) {
        TypeInto(d, "idDepthPerPass", "9");
        // Read after the typing and just before the press, so any difference can only come from
        // the tool button.
        before = TextOf(d, "idFeedrate");
        Press(d, "idToolButton");
        after = TextOf(d, "idFeedrate");
        label = static_cast<wxStaticText*>(Child(d, "idToolText"))->GetLabel().utf8_string();
        Press(d, wxID_CANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
    // Shows that the press did reach the picker, so the unchanged feedrate is not the result of a
    // button that did nothing.
    EXPECT_EQ(tools.picks, 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(label, "No Tool Selected");
}

}  // namespace

}  // namespace rough_dialog_test
