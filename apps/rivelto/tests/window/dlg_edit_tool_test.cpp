// The "Edit Tool" dialog: a tool shown in its own units and shape; the unit
// buttons, which stop at a field they cannot read and name it; the taper
// relations on leaving a field; the checks on OK against the machine, which
// a greyed-out field never blocks; what OK writes back; Cancel leaving the
// tool alone.
#include "dialogs/dlg_edit_tool.h"

#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "camlib/machine.h"
#include "camlib/tool.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dlg_edit_tool_test {

namespace {

using rivelto::test::DialogAnswers;
using rivelto::test::PressButton;

std::shared_ptr<CTool> InchTool()
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(0);
    tool->SetToolNumber(5);
    tool->SetDiameter(0.25);
    tool->SetFluteLength(0.75);
    tool->SetShaftDiameter(0.25);
    tool->SetOverallLength(2.0);
    tool->SetTaperAngle(2.5);
    tool->SetRPM(16000);
    tool->SetFeedrate(Dimension::Inch(40.0));
    tool->SetPlungerate(Dimension::Inch(10.0));
    tool->SetStepover(Dimension::Inch(0.1));
    tool->SetDepthPerPass(Dimension::Inch(0.05));
    return tool;
}

// A millimetre tapered end mill: D 6, r 0, 45°, flute 2, the given shaft.
std::shared_ptr<CTool> Tapered45(double shaft)
{
    // Only the shaft varies, because the flute values are picked for easy sums: at 45° the tangent
    // is 1, so each millimetre of flute adds 2 mm to the diameter. From D 6 a 2 mm flute ends at
    // 10 mm, and the shaft passed in is below, at or above that.
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(6.0);
    tool->SetFluteLength(2.0);
    tool->SetShaftDiameter(shaft);
    tool->SetOverallLength(50.0);
    tool->SetTaperAngle(45.0);
    tool->SetRPM(20000);
    tool->SetFeedrate(Dimension::MM(500.0));
    tool->SetPlungerate(Dimension::MM(100.0));
    tool->SetStepover(Dimension::MM(2.0));
    tool->SetDepthPerPass(Dimension::MM(1.0));
    return tool;
}

std::wstring Text(wxTextCtrl* field)
{
    return field->GetValue().ToStdWstring();
}

// Runs the dialog on the tool with script acting in it (it must end it);
// message boxes are answered OK and their captions and texts collected.
bool ExecuteWith(const std::shared_ptr<CTool>& tool, std::function<void(CdlgEditTool&)> script,
                 std::vector<std::wstring>* messages = nullptr, const CMachine& machine = CMachine())
{
    // The handler captures answers by reference while it is still being initialised. That works
    // because the handler runs only when a dialog appears, by which time the object is complete.
    DialogAnswers answers([&](wxDialog& dialog) {
        if (auto* editor = dynamic_cast<CdlgEditTool*>(&dialog)) {
            // The script is queued, not called here, so that it runs inside the dialog's own modal
            // loop, where a button press can end it. Returning wxID_NONE leaves the editor open
            // for the script, while any other dialog falls through and is answered OK.
            editor->CallAfter([editor, script] { script(*editor); });
            return static_cast<int>(wxID_NONE);
        }
        // Relies on the box being answered already standing last in Dialogs(). Caption and text
        // are joined with "|", the form the expected messages below are written in.
        if (messages) messages->push_back(answers.Dialogs().back().title + L"|" + answers.Dialogs().back().message);
        return static_cast<int>(wxID_OK);
    });
    CdlgEditTool dialog(nullptr, 10091, "Edit Tool", wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE);
    // The result is true when the script ended the dialog with OK and false for Cancel, which is
    // what the tests assert around each call.
    return dialog.Execute(tool, false, machine);
}

TEST(DlgEditTool, AToolShowsInItsOwnUnitsAndShape)
{
    std::wstring diameter, feed, taper, number, typeName;
    bool cornerEnabled = true;
    // Texts and states are copied out inside the script, since the dialog is a local of
    // ExecuteWith and no longer exists when the expectations run.
    ASSERT_FALSE(ExecuteWith(InchTool(), [&](CdlgEditTool& d) {
        diameter = Text(d.fluteDiameterField);
        feed = Text(d.feedrateField);
        taper = Text(d.taperAngleField);
        number = Text(d.toolNumberField);
        typeName = d.typeName->GetLabel().ToStdWstring();
        cornerEnabled = d.cornerRadiusField->IsEnabled();
        PressButton(d, wxID_CANCEL);
    }));
    EXPECT_EQ(diameter, L"0.2500 in");
    EXPECT_EQ(feed, L"40.0000 in/min") << "a rate, per minute";
    EXPECT_EQ(taper, L"2.5");
    EXPECT_EQ(number, L"5");
    EXPECT_EQ(typeName, L"Endmill");
    EXPECT_FALSE(cornerEnabled);

    // No diameter and no corner: a ball mill.
    auto empty = std::make_shared<CTool>();
    ASSERT_FALSE(ExecuteWith(empty, [&](CdlgEditTool& d) {
        typeName = d.typeName->GetLabel().ToStdWstring();
        cornerEnabled = d.cornerRadiusField->IsEnabled();
        PressButton(d, wxID_CANCEL);
    }));
    EXPECT_EQ(typeName, L"Ballmill");
    EXPECT_FALSE(cornerEnabled);
}

TEST(DlgEditTool, UseMMConvertsOnceAndAnUnreadableFieldStopsItByName)
{
    const auto tool = InchTool();
    std::wstring first, second, lengthAfterRefusal, diameterAfterRefusal;
    std::vector<std::wstring> messages;
    ASSERT_FALSE(ExecuteWith(
        tool,
        [&](CdlgEditTool& d) {
            d.OnUseMM();
            first = Text(d.fluteDiameterField);
            // A second press must find the fields already in millimetres. 0.25 in becomes 6.350
            // mm; multiplying by 25.4 again would give 161.290.
            d.OnUseMM();
            second = Text(d.fluteDiameterField);
            d.OnUseInch();
            // One unreadable field among readable ones: the switch has to stay all or nothing, so
            // the diameter, itself convertible, must still be in inches afterwards.
            d.fluteLengthField->ChangeValue("abc");
            d.depthPerPassField->ChangeValue("0.06");
            d.OnUseMM();
            lengthAfterRefusal = Text(d.fluteLengthField);
            diameterAfterRefusal = Text(d.fluteDiameterField);
            PressButton(d, wxID_CANCEL);
        },
        &messages));
    EXPECT_EQ(first, L"6.350 mm");
    EXPECT_EQ(second, L"6.350 mm");
    EXPECT_EQ(lengthAfterRefusal, L"abc") << "what the user typed stays";
    EXPECT_EQ(diameterAfterRefusal, L"0.2500 in") << "nothing converted";
    // A single message also shows that the three switches before the bad text raised none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Error|No unit was changed: Flute Length cannot be read from 'abc'.");
    EXPECT_EQ(tool->GetUnits(), 0) << "Cancel after the switches";
    EXPECT_EQ(tool->GetDiameter(), 0.25);
    EXPECT_EQ(tool->GetFluteLength(), 0.75);
}

TEST(DlgEditTool, LeavingATaperFieldKeepsTheFluteAndShaftConsistent)
{
    struct Case {
        const char* why;
        double shaft;
        // The handler for leaving a field, called directly because the script never moves the
        // focus.
        void (CdlgEditTool::*left)();
        std::wstring shaftText;
        std::wstring fluteText;
    };
    // The relation at 45° is shaft = 6 + 2 × flute. A shaft of 0 is too narrow and becomes 6 + 2 ×
    // 2 = 10. With 14 the flute follows: (14 - 6) / 2 = 4. The last two rows start alike at shaft
    // 8 and differ in the field left: leaving Taper keeps the shaft and shortens the flute to (8 -
    // 6) / 2 = 1, leaving Flute keeps the flute and widens the shaft to 10.
    const Case cases[] = {
        {"shaft 0, leaving Shaft", 0.0, &CdlgEditTool::OnShaftDiameterLeft, L"10.000 mm", L"2.000 mm"},
        {"shaft 14, leaving Shaft", 14.0, &CdlgEditTool::OnShaftDiameterLeft, L"14.000 mm", L"4.000 mm"},
        {"shaft 8, leaving Taper", 8.0, &CdlgEditTool::OnTaperAngleLeft, L"8.000 mm", L"1.000 mm"},
        {"shaft 8, leaving Flute", 8.0, &CdlgEditTool::OnFluteLengthLeft, L"10.000 mm", L"2.000 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::wstring shaft, flute;
        ASSERT_FALSE(ExecuteWith(Tapered45(c.shaft), [&](CdlgEditTool& d) {
            (d.*c.left)();
            shaft = Text(d.shaftDiameterField);
            flute = Text(d.fluteLengthField);
            PressButton(d, wxID_CANCEL);
        }));
        EXPECT_EQ(shaft, c.shaftText);
        EXPECT_EQ(flute, c.fluteText);
    }

    // Straight: leaving Flute widens a narrow shaft to the flute diameter,
    // and the value typed is what counts.
    std::wstring shaft;
    // The shaft starts at 4 mm, narrower than the 6 mm flute diameter. With the taper at 0 the
    // flute length no longer matters to the shaft, so the expected width is the diameter itself.
    auto tool = Tapered45(4.0);
    ASSERT_TRUE(ExecuteWith(tool, [&](CdlgEditTool& d) {
        d.taperAngleField->ChangeValue("0");
        d.OnTaperAngleLeft();
        d.OnFluteLengthLeft();
        shaft = Text(d.shaftDiameterField);
        PressButton(d, wxID_OK);
    }));
    EXPECT_EQ(shaft, L"6.000 mm");
    EXPECT_EQ(tool->GetShaftDiameter(), 6.0);
    EXPECT_EQ(tool->GetTaperAngle(), 0.0);
}

TEST(DlgEditTool, AGreyedOutFieldThatIsNotALengthDoesNotBlockOK)
{
    // A corner radius half typed ("1-2"), then Ball, which greys it out.
    auto tool = InchTool();
    tool->SetCornerRadius(0.05);
    bool stayedOpen = false;
    std::vector<std::wstring> messages;
    const bool ok = ExecuteWith(
        tool,
        [&](CdlgEditTool& d) {
            d.SelectBullmill();
            d.cornerRadiusField->ChangeValue("1-2");
            d.SelectBallmill();
            PressButton(d, wxID_OK);
            // If OK were refused, the dialog would still be modal and Execute would never return.
            // Cancelling here turns that into a failed expectation instead of a hung test.
            if (d.IsModal()) {
                stayedOpen = true;
                PressButton(d, wxID_CANCEL);
            }
        },
        &messages);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(tool->IsBall());
    EXPECT_EQ(tool->GetDiameter(), 0.25);
}

TEST(DlgEditTool, OKChecksAgainstTheMachineAndKeepsTheDialogOpen)
{
    // The limits leave room for InchTool as it stands (16000 RPM, 0.25 in or 6.35 mm), so whatever
    // is refused comes from the one field a row changes.
    CMachine machine;
    machine.maxRPM = 24000;
    machine.maxToolDiameter = 20.0;
    struct Case {
        const char* why;
        // A pointer to member, so one script can edit and read back whichever field the row names.
        wxTextCtrl* CdlgEditTool::*field;
        const wchar_t* text;
        std::wstring message;
        std::wstring fieldAfter;
    };
    // The machine's diameter limit is in millimetres and is compared as a length: 0.8 in is 20.32
    // mm, just over 20. A diameter that is too wide is replaced in its field by the limit, "20.000
    // mm", while a refused speed or a zero diameter stays as typed.
    const Case cases[] = {
        {"above the machine's speed", &CdlgEditTool::spindleSpeedField, L"24001", L"Error|RPM must be < 24000",
         L"24001"},
        {"no speed", &CdlgEditTool::spindleSpeedField, L"0", L"Error|RPM must be greater than 0", L"0"},
        {"a shaft too wide", &CdlgEditTool::shaftDiameterField, L"0.8 in",
         L"Error|Shaft diameter must be < 20.000 mm", L"20.000 mm"},
        {"a flute too wide", &CdlgEditTool::fluteDiameterField, L"21 mm",
         L"Error|Flute diameter must be < 20.000 mm", L"20.000 mm"},
        {"a flute diameter of 0", &CdlgEditTool::fluteDiameterField, L"0",
         L"Validation conflict|Flute Diameter value must be greater than zero.", L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto tool = InchTool();
        bool open = false;
        std::wstring after;
        std::vector<std::wstring> messages;
        ASSERT_FALSE(ExecuteWith(
            tool,
            [&](CdlgEditTool& d) {
                (d.*c.field)->ChangeValue(wxString(c.text));
                // The message box is modal and answered during this press, so the lines after it
                // see the dialog once the refusal is complete, including any text it put back in
                // the field.
                PressButton(d, wxID_OK);
                open = d.IsModal();
                after = Text(d.*c.field);
                PressButton(d, wxID_CANCEL);
            },
            &messages, machine));
        EXPECT_TRUE(open);
        // Exactly one box per press: the refused field is reported once and no further check adds
        // its own message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(after, c.fieldAfter);
        // Checked in every row, whichever field was edited: a refused OK followed by Cancel must
        // not leave a partly written tool.
        EXPECT_EQ(tool->GetRPM(), 16000);
        EXPECT_EQ(tool->GetDiameter(), 0.25);
    }
}

TEST(DlgEditTool, OKWritesTheToolInTheFluteDiametersUnits)
{
    const auto tool = InchTool();
    const std::string id = tool->GetUuid();
    ASSERT_TRUE(ExecuteWith(tool, [&](CdlgEditTool& d) {
        // The unit typed here decides the unit of the whole tool, so the fields left in inches are
        // converted on OK: 0.75 in becomes 19.05 mm and 40 in/min becomes 1016 mm/min.
        d.fluteDiameterField->ChangeValue("10 mm");
        // Trailing letters do not make the number unreadable; the leading digits count, giving 12.
        d.toolNumberField->ChangeValue("12abc");
        d.plungerateField->ChangeValue("300 mm/min");  // a rate typed as shown, per minute
        PressButton(d, wxID_OK);
    }));
    EXPECT_EQ(tool->GetUnits(), 1);
    EXPECT_DOUBLE_EQ(tool->GetDiameter(), 10.0);
    EXPECT_DOUBLE_EQ(tool->GetFluteLength(), 19.05);
    EXPECT_DOUBLE_EQ(tool->GetFeedrate().GetValue(), 1016.0);
    EXPECT_DOUBLE_EQ(tool->GetPlungerate().GetValue(), 300.0);
    EXPECT_EQ(tool->GetToolNumber(), 12);
    EXPECT_EQ(tool->GetCornerRadius(), 0.0);
    // The tool is changed in place and keeps its identity through the edit, even with its units
    // switched.
    EXPECT_EQ(tool->GetUuid(), id);
}

}  // namespace

}  // namespace dlg_edit_tool_test
