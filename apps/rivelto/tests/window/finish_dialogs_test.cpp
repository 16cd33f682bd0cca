// The finish toolpath dialogs on the display, driven through their
// controls: the layout holds every control of its kind, the values show in
// the display units, OK reads the fields back, a bad value is refused with
// the first failure's message while the dialog stays open, and a tool
// choice replaces only the cutting fields.
#include "dialogs/finish_dialog.h"
#include "dialogs/pencil_dialog.h"

#include "support/dialog_driving.h"
#include "support/flat_tool.h"
#include "support/window_test_support.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace finish_dialogs_test {

namespace {

using namespace rivelto::test;

// Services that hand out `picked` and `cut` and count their calls.
struct FakeTools {
    // The tool the fake picker returns. Left null, the picker gives back the current tool, as if
    // the user had kept it.
    std::shared_ptr<CTool> picked;
    CutParameters cut;
    // Counts calls to pickTool only, including those that return the current tool.
    int picks = 0;
    // The callbacks hold a pointer to this object, so it must outlive the dialog that gets them.
    // The tests declare it before the dialog, which destroys it after.
    ToolChoiceServices Services()
    {
        ToolChoiceServices services;
        services.pickTool = [this](std::shared_ptr<CTool> current) {
            ++picks;
            return picked ? picked : current;
        };
        // Returns a copy of `cut` as it is at the time of the call, whichever tool is passed, so a
        // test decides the numbers without the real feeds and speeds.
        services.cutValues = [this](const std::shared_ptr<CTool>&) { return cut; };
        return services;
    }
};

// The control classes a layout entry can be checked against in ExpectControls.
enum Kind { Text, Check, Label, Button };

// Each control of the layout is there under its id, of its kind.
void ExpectControls(wxWindow& dialog, const std::map<std::string, Kind>& controls)
{
    for (const auto& [id, kind] : controls) {
        SCOPED_TRACE(id);
        // GetXRCID gives out a fresh id for a name it does not know, so a missing or misspelt
        // control shows up as a null window, not as an error here.
        wxWindow* control = dialog.FindWindow(wxXmlResource::GetXRCID(id));
        // Leaves only this helper, not the calling test; the remaining controls of the list are
        // then not checked.
        ASSERT_NE(control, nullptr);
        switch (kind) {
        case Text: EXPECT_NE(dynamic_cast<wxTextCtrl*>(control), nullptr); break;
        case Check: EXPECT_NE(dynamic_cast<wxCheckBox*>(control), nullptr); break;
        case Label: EXPECT_NE(dynamic_cast<wxStaticText*>(control), nullptr); break;
        case Button: EXPECT_NE(dynamic_cast<wxButton*>(control), nullptr); break;
        }
    }
    // The names in the layout must map to the stock ids, because standard OK and Cancel handling
    // and Press(d, wxID_OK) go by those. Two nulls would also compare equal, so the callers list
    // both buttons as controls too.
    EXPECT_EQ(dialog.FindWindow(wxXmlResource::GetXRCID("wxID_OK")), dialog.FindWindow(wxID_OK));
    EXPECT_EQ(dialog.FindWindow(wxXmlResource::GetXRCID("wxID_CANCEL")), dialog.FindWindow(wxID_CANCEL));
}

bool Ticked(wxWindow& dialog, const char* id)
{
    // The cast is unchecked: the id must name a check box, which the layout tests confirm with a
    // dynamic_cast.
    return static_cast<wxCheckBox*>(Child(dialog, id))->GetValue();
}

// SetValue changes the box without sending an event, so the event a click would cause is built and
// processed by hand. It is handled before this returns, so a following Press sees its effect.
void Tick(wxWindow& dialog, const char* id, bool on)
{
    auto* box = static_cast<wxCheckBox*>(Child(dialog, id));
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

class FinishDialogsTest : public ::testing::Test {
protected:
    // Runs before each test, so the layouts are in place by the time a dialog is constructed.
    void SetUp() override { EnsureDialogLayouts(); }
};

// ---- Pencil finish ---------------------------------------------------------------

PencilDialogValues SomePencilValues(bool displayMM)
{
    PencilDialogValues values;
    values.tool = FlatMM(3, 6.0);
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.rpm = 12000;
    values.cutoutOnly = true;
    values.displayMM = displayMM;
    return values;
}

// The dialog is never run: its controls exist once it is constructed, so no modal loop is needed.
TEST_F(FinishDialogsTest, PencilLayoutHoldsEveryControlUnderItsIdAndKind)
{
    FakeTools tools;
    PencilDialog dialog(nullptr, tools.Services());
    EXPECT_EQ(dialog.GetName(), "PENCIL_FINISH_DIALOG");
    ExpectControls(dialog, {{"idFeedrate", Text},
                            {"idPlungeRate", Text},
                            {"idRPM", Text},
                            {"idCutout", Check},
                            {"idToolText", Label},
                            {"idToolButton", Button},
                            {"idUnitsText", Label},
                            {"wxID_OK", Button},
                            {"wxID_CANCEL", Button}});
}

// One pass through the whole round trip per display unit: values go in, the fields are read as
// text, new text is typed, and OK carries it back into `values`.
TEST_F(FinishDialogsTest, PencilShowsTheValuesInTheDisplayUnitsAndReadsThemBackOnOk)
{
    struct Case {
        bool displayMM;
        std::map<std::string, std::string> shown;
        std::string units;
        std::map<std::string, std::string> typed;
        double feedrate, plungerate;  // mm/min read back
    };
    // The typed numbers sit on the limits where they can, to show that limits are accepted: 1
    // mm/min, 0.1 in/min, and 100 and 100000 RPM. In inches, 40 becomes 40 * 25.4 = 1016 mm/min,
    // and "0,1" with a comma becomes 2.54.
    const Case cases[] = {
        {true,
         {{"idFeedrate", "1000.0"}, {"idPlungeRate", "300.0"}, {"idRPM", "12000"}},
         "All units are mm",
         {{"idFeedrate", "850.5"}, {"idPlungeRate", "1"}, {"idRPM", "100000"}},
         850.5,
         1.0},
        {false,
         {{"idFeedrate", "39.4"}, {"idPlungeRate", "11.8"}, {"idRPM", "12000"}},
         "All units are in inches",
         {{"idFeedrate", "40"}, {"idPlungeRate", "0,1"}, {"idRPM", "100"}},
         1016.0,
         2.54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "millimetres" : "inches");
        FakeTools tools;
        PencilDialog dialog(nullptr, tools.Services());
        // Set before Execute, which is what puts them on display.
        dialog.values = SomePencilValues(c.displayMM);
        std::map<std::string, std::string> shown;
        std::string units, tool;
        bool ticked = false;
        // Registered before Execute because that call blocks in the modal loop until the dialog
        // closes; the callback does the user's part from inside it.
        WhenShown<PencilDialog>([&](PencilDialog& d) {
            // All fields are read before any is typed into. The results go into locals and are
            // compared after Execute, when the dialog has closed.
            for (const auto& entry : c.shown) shown[entry.first] = TextOf(d, entry.first);
            units = LabelOf(d, "idUnitsText");
            tool = LabelOf(d, "idToolText");
            ticked = Ticked(d, "idCutout");
            for (const auto& [id, text] : c.typed) TypeInto(d, id, text);
            Tick(d, "idCutout", false);
            Press(d, wxID_OK);
        });
        // Execute returns true only when OK was accepted; without that, `values` would not hold
        // what was typed.
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(tool, wxString(dialog.values.tool->GetShortName()).utf8_string());
        EXPECT_TRUE(ticked);
        // The inch case multiplies by 25.4, which may round in the last bits, so a small tolerance
        // is allowed.
        EXPECT_NEAR(dialog.values.feedrate, c.feedrate, 1e-9);
        EXPECT_NEAR(dialog.values.plungerate, c.plungerate, 1e-9);
        EXPECT_EQ(dialog.values.rpm, c.displayMM ? 100000 : 100);
        EXPECT_FALSE(dialog.values.cutoutOnly);
    }
}

// Several cases break two rules at once, so the single message also shows the order of the checks:
// tool first, then RPM, feed rate and plunge rate.
TEST_F(FinishDialogsTest, PencilRefusesABadValueWithTheFirstFailureAndStaysOpen)
{
    struct Case {
        const char* why;
        bool displayMM;
        bool withTool;
        std::map<std::string, std::string> typed;
        const char* selected;  // the field selected after OK; null: none
        std::wstring message;
    };
    // The inch cases use 0.05 in/min, which is 1.27 mm/min: it would pass the millimetre minimum
    // of 1, so a refusal shows that the inch limits are in use. In the last case the RPM of 5 is
    // wrong too, but the missing tool is reported first.
    const Case cases[] = {
        {"RPM 99", true, true, {{"idRPM", "99"}}, "idRPM", L"RPM must be between '100' and '100000'"},
        {"RPM before the feed rate", true, true, {{"idRPM", "100001"}, {"idFeedrate", "0"}}, "idRPM",
         L"RPM must be between '100' and '100000'"},
        {"Feedrate 0.5 mm/min", true, true, {{"idFeedrate", "0.5"}}, "idFeedrate",
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.05 in/min", false, true, {{"idFeedrate", "0.05"}}, "idFeedrate",
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"feed rate before the plunge rate", true, true, {{"idFeedrate", "20000"}, {"idPlungeRate", "0"}},
         "idFeedrate", L"Feedrate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 mm/min", true, true, {{"idPlungeRate", "0"}}, "idPlungeRate",
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0.05 in/min", false, true, {{"idPlungeRate", "0.05"}}, "idPlungeRate",
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"no tool", true, false, {{"idRPM", "5"}}, nullptr, L"No tool selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The dialog under test is left to run while other boxes, such as the error message, are
        // answered with OK and recorded. Without it the error box would stop the test.
        DialogAnswers boxes(PassOwnDialogs<PencilDialog>(wxID_OK));
        FakeTools tools;
        PencilDialog dialog(nullptr, tools.Services());
        dialog.values = SomePencilValues(c.displayMM);
        if (!c.withTool) dialog.values.tool.reset();
        bool openAfterOk = false;
        long from = -1, to = -1;
        std::string text;
        WhenShown<PencilDialog>([&](PencilDialog& d) {
            for (const auto& [id, typed] : c.typed) TypeInto(d, id, typed);
            Press(d, wxID_OK);
            // Press returns after the error box has been answered, so this sees whether the
            // refused OK left the modal dialog running.
            openAfterOk = d.IsShown() && d.IsModal();
            // A missing tool belongs to no text field, so there is no selection to look at in that
            // case.
            if (c.selected) {
                auto* field = static_cast<wxTextCtrl*>(Child(d, c.selected));
                WaitForWholeSelection(*field);
                field->GetSelection(&from, &to);
                text = field->GetValue().utf8_string();
            }
            // Needed to end the modal loop, since the refused OK does not; it is also why Execute
            // returns false below.
            Press(d, wxID_CANCEL);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_TRUE(openAfterOk);
        // Compares the whole list, so a second box for a later failure would be caught as well.
        EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{c.message}) << "one message, the first failure's";
        if (c.selected) {
            EXPECT_EQ(from, 0);
            // size() counts bytes while the selection counts characters; they agree because the
            // typed texts are plain ASCII.
            EXPECT_EQ(to, static_cast<long>(text.size())) << "the whole text selected";
        }
    }
}

// Sets up a change on both sides of the rule: a typed feed rate that the tool choice must
// overwrite, and a cleared check box that it must leave alone.
TEST_F(FinishDialogsTest, PencilSelectToolReplacesTheRatesAndSpeedAndKeepsTheCheckBox)
{
    FakeTools tools;
    tools.picked = FlatMM(8, 3.0);
    // The fraction shows how the speed becomes a whole number: 16000.7 is cut to 16000, not
    // rounded to 16001.
    tools.cut.rpm = 16000.7;
    tools.cut.feedrate = 1500.0;
    tools.cut.plungerate = 450.0;
    PencilDialog dialog(nullptr, tools.Services());
    dialog.values = SomePencilValues(true);
    std::map<std::string, std::string> after;
    std::string label;
    WhenShown<PencilDialog>([&](PencilDialog& d) {
        Tick(d, "idCutout", false);
        TypeInto(d, "idFeedrate", "5");
        // The fake picker answers at once, so the fields already hold the new tool's numbers when
        // they are read on the next line.
        Press(d, "idToolButton");
        for (const char* id : {"idFeedrate", "idPlungeRate", "idRPM"}) after[id] = TextOf(d, id);
        label = LabelOf(d, "idToolText");
        Press(d, wxID_OK);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(tools.picks, 1);
    EXPECT_EQ(after, (std::map<std::string, std::string>{
                         {"idFeedrate", "1500.0"}, {"idPlungeRate", "450.0"}, {"idRPM", "16000"}}));
    EXPECT_EQ(label, wxString(tools.picked->GetShortName()).utf8_string());
    // Compares pointers: the dialog must keep the very tool object the picker returned, not a copy
    // or the earlier tool.
    EXPECT_EQ(dialog.values.tool, tools.picked);
    EXPECT_FALSE(dialog.values.cutoutOnly) << "the user's tick is kept";
}

// ---- 3-D finish --------------------------------------------------------------------

FinishDialogValues SomeFinishValues(bool displayMM)
{
    FinishDialogValues values;
    values.tool = FlatMM(3, 6.0);
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.rpm = 12000;
    values.stepoverPercent = 20.0;
    values.stepdown = 1.2345;
    values.thresholdAngle = 45.0;
    values.dontMachineTop = true;
    values.displayMM = displayMM;
    return values;
}

// The text fields of the 3-D dialog, so the tool choice test can compare all of them at once, the
// kept one included.
const char* const kFinishFields[] = {"idFeedrate", "idPlungeRate", "idRPM", "idStepover", "idStepdown", "idAngle"};

// As with the pencil dialog, construction alone is enough to look the controls up.
TEST_F(FinishDialogsTest, Finish3dLayoutHoldsEveryControlUnderItsIdAndKind)
{
    FakeTools tools;
    FinishDialog dialog(nullptr, tools.Services());
    EXPECT_EQ(dialog.GetName(), "FINISH_3D_DIALOG");
    ExpectControls(dialog, {{"idFeedrate", Text},
                            {"idPlungeRate", Text},
                            {"idRPM", Text},
                            {"idStepover", Text},
                            {"idStepdown", Text},
                            {"idAngle", Text},
                            {"idTopOfStock", Check},
                            {"idToolText", Label},
                            {"idToolButton", Button},
                            {"idUnitsText", Label},
                            {"wxID_OK", Button},
                            {"wxID_CANCEL", Button}});
}

// Beyond the rates, this checks which numbers are converted: feed rate, plunge rate and stepdown
// depend on the display unit, while the stepover percentage and the angle do not.
TEST_F(FinishDialogsTest, Finish3dShowsTheValuesInTheDisplayUnitsAndReadsThemBackOnOk)
{
    struct Case {
        bool displayMM;
        std::map<std::string, std::string> shown;
        std::string units;
        std::map<std::string, std::string> typed;
        double feedrate, plungerate, stepdown;  // mm read back
    };
    // The millimetre case leaves the plunge rate untouched and expects the 300 it started with.
    // Typed values again touch the limits: stepdown 0.001 mm, and angles 89 and 1. In inches,
    // "0,01" becomes 0.01 * 25.4 = 0.254 mm.
    const Case cases[] = {
        {true,
         {{"idFeedrate", "1000.0"},
          {"idPlungeRate", "300.0"},
          {"idRPM", "12000"},
          {"idStepover", "20.0"},
          {"idStepdown", "1.234"},
          {"idAngle", "45.0"}},
         "All units are mm",
         {{"idFeedrate", "850.5"}, {"idStepdown", "0.001"}, {"idAngle", "89"}, {"idStepover", "12.5"}},
         850.5,
         300.0,
         0.001},
        {false,
         {{"idFeedrate", "39.4"},
          {"idPlungeRate", "11.8"},
          {"idRPM", "12000"},
          {"idStepover", "20.0"},
          {"idStepdown", "0.0486"},
          {"idAngle", "45.0"}},
         "All units are in inches",
         {{"idFeedrate", "40"}, {"idPlungeRate", "0.1"}, {"idStepdown", "0,01"}, {"idAngle", "1"},
          {"idStepover", "12.5"}},
         1016.0,
         2.54,
         0.254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "millimetres" : "inches");
        FakeTools tools;
        FinishDialog dialog(nullptr, tools.Services());
        dialog.values = SomeFinishValues(c.displayMM);
        std::map<std::string, std::string> shown;
        std::string units;
        bool ticked = false;
        // Runs inside Execute; what it reads before typing shows the starting values, and OK at
        // the end closes the dialog.
        WhenShown<FinishDialog>([&](FinishDialog& d) {
            for (const auto& entry : c.shown) shown[entry.first] = TextOf(d, entry.first);
            units = LabelOf(d, "idUnitsText");
            ticked = Ticked(d, "idTopOfStock");
            for (const auto& [id, text] : c.typed) TypeInto(d, id, text);
            Tick(d, "idTopOfStock", false);
            Press(d, wxID_OK);
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(units, c.units);
        EXPECT_TRUE(ticked);
        const FinishDialogValues& v = dialog.values;
        EXPECT_NEAR(v.feedrate, c.feedrate, 1e-9);
        EXPECT_NEAR(v.plungerate, c.plungerate, 1e-9);
        // Tighter than for the rates, as the stepdown is a far smaller number.
        EXPECT_NEAR(v.stepdown, c.stepdown, 1e-12);
        // Taken as typed in both display modes; a conversion by mistake would turn 1 into 25.4.
        EXPECT_EQ(v.thresholdAngle, c.displayMM ? 89.0 : 1.0);
        EXPECT_EQ(v.stepoverPercent, 12.5);
        EXPECT_FALSE(v.dontMachineTop);
    }
}

// The order of the checks differs from the pencil dialog: after the tool come feed rate, plunge
// rate, RPM, stepover, depth per pass and threshold angle. Most cases add a later failure to pin
// that order down.
TEST_F(FinishDialogsTest, Finish3dRefusesABadValueWithTheFirstFailureAndStaysOpen)
{
    struct Case {
        const char* why;
        bool displayMM;
        bool withTool;
        std::map<std::string, std::string> typed;
        const char* selected;  // the field selected after OK; null: none
        std::wstring message;
    };
    // The inch limits are separate numbers, not converted millimetre ones: the largest depth is 2
    // in, which is 50.8 mm, against 50 mm. The last case also has a feed rate of 0, but the
    // missing tool is reported first.
    const Case cases[] = {
        {"feed rate before all", true, true, {{"idFeedrate", "0.5"}, {"idAngle", "0"}, {"idRPM", "5"}}, "idFeedrate",
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 in", false, true, {{"idPlungeRate", "0"}, {"idRPM", "5"}}, "idPlungeRate",
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"RPM before the stepover", true, true, {{"idRPM", "99"}, {"idStepover", "0"}}, "idRPM",
         L"RPM must be between '100' and '100000'"},
        {"Stepover 100.5", true, true, {{"idStepover", "100.5"}, {"idStepdown", "0"}}, "idStepover",
         L"Stepover must be between '1.0' and '100.0'"},
        {"Depth per Pass 0 mm", true, true, {{"idStepdown", "0"}, {"idAngle", "0"}}, "idStepdown",
         L"Depth per Pass must be between '0.001' and '50.000'"},
        {"Depth per Pass 2.5 in", false, true, {{"idStepdown", "2.5"}}, "idStepdown",
         L"Depth per Pass must be between '0.0010' and '2.0000'"},
        {"Threshold Angle 0.5", true, true, {{"idAngle", "0.5"}}, "idAngle",
         L"Threshold Angle must be between '1.0' and '89.0'"},
        {"no tool", true, false, {{"idFeedrate", "0"}}, nullptr, L"No tool selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogAnswers boxes(PassOwnDialogs<FinishDialog>(wxID_OK));
        FakeTools tools;
        FinishDialog dialog(nullptr, tools.Services());
        dialog.values = SomeFinishValues(c.displayMM);
        // Removed after the valid set is filled in, so the tool is the only thing missing besides
        // what the case types.
        if (!c.withTool) dialog.values.tool.reset();
        bool openAfterOk = false;
        long from = -1, to = -1;
        std::string text;
        WhenShown<FinishDialog>([&](FinishDialog& d) {
            for (const auto& [id, typed] : c.typed) TypeInto(d, id, typed);
            Press(d, wxID_OK);
            // Taken between the refused OK and the Cancel below, the only moment that tells a
            // dialog kept open from one that closed.
            openAfterOk = d.IsShown() && d.IsModal();
            if (c.selected) {
                auto* field = static_cast<wxTextCtrl*>(Child(d, c.selected));
                WaitForWholeSelection(*field);
                field->GetSelection(&from, &to);
                text = field->GetValue().utf8_string();
            }
            Press(d, wxID_CANCEL);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_TRUE(openAfterOk);
        // Exactly one message is expected even where a case has three bad fields.
        EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{c.message}) << "one message, the first failure's";
        if (c.selected) {
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, static_cast<long>(text.size())) << "the whole text selected";
        }
    }
}

// The tool choice must replace the typed stepdown of 9 but keep the typed angle and the cleared
// check box, which do not come from the cutting values.
TEST_F(FinishDialogsTest, Finish3dSelectToolReplacesTheCuttingFieldsAndKeepsAngleAndCheckBox)
{
    FakeTools tools;
    tools.picked = FlatMM(8, 8.0);
    // The cutting values give the stepover as a length, while the field shows a percentage: 1.6 on
    // the 8.0 tool is 20.0.
    tools.cut.stepover = 1.6;
    tools.cut.stepdown = 1.6;
    tools.cut.rpm = 16000.7;
    tools.cut.feedrate = 1500.0;
    tools.cut.plungerate = 450.0;
    FinishDialog dialog(nullptr, tools.Services());
    dialog.values = SomeFinishValues(true);
    std::map<std::string, std::string> after;
    WhenShown<FinishDialog>([&](FinishDialog& d) {
        TypeInto(d, "idAngle", "30");
        TypeInto(d, "idStepdown", "9");
        Tick(d, "idTopOfStock", false);
        Press(d, "idToolButton");
        // The angle typed as "30" reads "30.0" here: the dialog takes in what was typed and writes
        // it back formatted, so the number is kept but not its spelling.
        for (const char* id : kFinishFields) after[id] = TextOf(d, id);
        Press(d, wxID_OK);
    });
    // OK has to succeed, which also shows that the values filled in for the tool pass the dialog's
    // own range checks.
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(tools.picks, 1);
    EXPECT_EQ(after, (std::map<std::string, std::string>{{"idFeedrate", "1500.0"},
                                                          {"idPlungeRate", "450.0"},
                                                          {"idRPM", "16000"},
                                                          {"idStepover", "20.0"},
                                                          {"idStepdown", "1.600"},
                                                          {"idAngle", "30.0"}}));
    EXPECT_EQ(dialog.values.tool, tools.picked);
    EXPECT_FALSE(dialog.values.dontMachineTop) << "the user's tick is kept";
}

}  // namespace

}  // namespace finish_dialogs_test
