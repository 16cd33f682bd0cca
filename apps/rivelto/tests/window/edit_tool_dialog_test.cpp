// The tool library's tool editor from its layout resource: the layout holds
// every control by name and kind; a tool opens in its own units and shape
// (a bull nose as a flat type with its corner, stored unchanged by OK);
// values out of range are refused one at a time with the dialog kept open;
// the unit, type and automatic switches; Cancel leaves the tool alone; a
// missing layout is reported.
#include "dialogs/edit_tool_dialog.h"

#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "camlib/tool.h"
#include "camlib/tool_ranges.h"
#include "rv/str.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace edit_tool_dialog_test {

namespace {

using rivelto::test::BuiltImageFolder;
using rivelto::test::DialogAnswers;
using rivelto::test::PressButton;
using rivelto::test::SetText;

wxTextCtrl* Field(wxWindow& dialog, const char* name)
{
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(XRCID(name)));
}

std::wstring TextOf(wxWindow& dialog, const char* name)
{
    return Field(dialog, name)->GetValue().ToStdWstring();
}

// A millimetre bull nose: D 10, r 2, flutes 22, shaft 12, 60 long.
std::shared_ptr<CTool> BullNose()
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(3);
    tool->SetDescription(L"Bull 10");
    tool->SetDiameter(10.0);
    tool->SetCornerRadius(2.0);
    tool->SetFluteLength(22.0);
    tool->SetShaftDiameter(12.0);
    tool->SetOverallLength(60.0);
    tool->SetNumFlutes(4);
    tool->SetStepoverPercent(40.0);
    return tool;
}

// Runs EditTool on the tool with script acting in the open editor (it must
// end it); message boxes are answered OK and their texts collected.
bool EditWith(const std::shared_ptr<CTool>& tool, std::function<void(EditToolDialog&)> script,
              std::vector<std::wstring>* messages = nullptr)
{
    DialogAnswers answers([&](wxDialog& dialog) {
        if (auto* editor = dynamic_cast<EditToolDialog*>(&dialog)) {
            editor->CallAfter([editor, script] { script(*editor); });
            return static_cast<int>(wxID_NONE);
        }
        if (messages) messages->push_back(answers.Dialogs().back().message);
        return static_cast<int>(wxID_OK);
    });
    return EditTool(tool, nullptr, CMachine(), CMaterial());
}

TEST(EditToolDialog, TheLayoutHoldsEveryControlByNameAndKind)
{
    BuiltImageFolder images;
    EditToolDialog dialog(nullptr, CMachine(), CMaterial());
    ASSERT_TRUE(dialog.IsComplete()) << ToNarrow(dialog.MissingParts());
    for (const char* name : {"idDescription", "idToolNumber", "idOverallLength", "idShaftDiameter", "idFluteDiameter",
                             "idFluteLength", "idCornerRadius", "idTaperAngle", "idFeedrate", "idPlungerate", "idRPM",
                             "idStepover", "idStepdown"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Field(dialog, name), nullptr);
    }
    for (const char* name : {"idNumFlutes", "idToolType", "idUnits"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dynamic_cast<wxChoice*>(dialog.FindWindow(XRCID(name))), nullptr);
    }
    auto* type = dynamic_cast<wxChoice*>(dialog.FindWindow(XRCID("idToolType")));
    EXPECT_EQ(type->GetCount(), 4u);
    auto* units = dynamic_cast<wxChoice*>(dialog.FindWindow(XRCID("idUnits")));
    EXPECT_EQ(units->GetCount(), 2u);
    EXPECT_NE(dynamic_cast<wxCheckBox*>(dialog.FindWindow(XRCID("idAutoSpeedsFeeds"))), nullptr);
    EXPECT_NE(dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(XRCID("idToolImage"))), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
}

TEST(EditToolDialog, ABullNoseOpensFlatWithItsCornerAndOKStoresItUnchanged)
{
    BuiltImageFolder images;
    const auto tool = BullNose();
    const CTool before = *tool;
    bool cornerEnabled = false;
    bool taperEnabled = true;
    int typeItem = -1;
    std::wstring corner, diameter, stepover;
    bool pictureShown = false;
    ASSERT_TRUE(EditWith(tool, [&](EditToolDialog& editor) {
        cornerEnabled = Field(editor, "idCornerRadius")->IsEnabled();
        taperEnabled = Field(editor, "idTaperAngle")->IsEnabled();
        typeItem = dynamic_cast<wxChoice*>(editor.FindWindow(XRCID("idToolType")))->GetSelection();
        corner = TextOf(editor, "idCornerRadius");
        diameter = TextOf(editor, "idFluteDiameter");
        stepover = TextOf(editor, "idStepover");
        pictureShown = dynamic_cast<wxStaticBitmap*>(editor.FindWindow(XRCID("idToolImage")))->GetBitmap().IsOk();
        PressButton(editor, wxID_OK);
    }));
    EXPECT_EQ(typeItem, 0);
    EXPECT_TRUE(cornerEnabled);
    EXPECT_FALSE(taperEnabled);
    EXPECT_EQ(corner, L"2.000");
    EXPECT_EQ(diameter, L"10.000");
    // Its feeds and speeds are automatic: the greyed field shows the
    // automatic choice (a heavy cut's half diameter) while the tool keeps its
    // own 40 %, which OK stores unchanged.
    EXPECT_EQ(stepover, L"50.0");
    EXPECT_TRUE(pictureShown);
    EXPECT_EQ(tool->GetCornerRadius(), 2.0);
    EXPECT_TRUE(tool->IsBull());
    EXPECT_EQ(tool->GetUnits(), 1);
    EXPECT_EQ(tool->GetNumFlutes(), 4);
    EXPECT_EQ(tool->GetDescription(), L"Bull 10");
    EXPECT_EQ(tool->GetUuid(), before.GetUuid());
    EXPECT_NEAR(tool->GetStepover().GetValue(), 4.0, 1e-12);  // through its percentage
    EXPECT_TRUE(tool->GetAutomaticParameters());
}

TEST(EditToolDialog, MoreFlutesThanTheLayoutOffersAreKept)
{
    BuiltImageFolder images;
    const auto tool = BullNose();
    tool->SetNumFlutes(12);
    ASSERT_TRUE(EditWith(tool, [](EditToolDialog& editor) { PressButton(editor, wxID_OK); }));
    EXPECT_EQ(tool->GetNumFlutes(), 12);
}

TEST(EditToolDialog, AHostileFluteCountOpensOnAShortListAtOnce)
{
    BuiltImageFolder images;
    for (int flutes : {2000000000, INT_MIN}) {
        SCOPED_TRACE(flutes);
        const auto tool = BullNose();
        tool->SetNumFlutes(flutes);
        unsigned items = 0;
        ASSERT_FALSE(EditWith(tool, [&](EditToolDialog& editor) {
            items = dynamic_cast<wxChoice*>(editor.FindWindow(XRCID("idNumFlutes")))->GetCount();
            PressButton(editor, wxID_CANCEL);
        }));
        EXPECT_LE(items, static_cast<unsigned>(kMaxToolFlutes));
        EXPECT_EQ(tool->GetNumFlutes(), flutes) << "Cancel leaves the tool alone";
    }
}

TEST(EditToolDialog, BadValuesAreRefusedOneAtATimeWithTheDialogKeptOpen)
{
    BuiltImageFolder images;
    struct Case {
        const char* why;
        bool inches;
        const char* field;
        const wchar_t* text;
        std::wstring message;
    };
    const Case cases[] = {
        {"tool number 0", false, "idToolNumber", L"0", L"Tool Number must be between '1' and '10000'"},
        {"flute diameter 5 in", true, "idFluteDiameter", L"5", L"Flute Diameter must be between '0.0010' and '4.0000'"},
        {"corner radius above half the diameter", false, "idCornerRadius", L"5.5",
         L"Corner Radius must be between '0.000' and '5.000'"},
        {"shaft diameter 0", false, "idShaftDiameter", L"0", L"Shaft Diameter must be between '1.000' and '40.000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto tool = BullNose();
        const std::string before = [&] {
            std::string text;
            tool->ToJSON().ToCompactString(text);
            return text;
        }();
        bool keptOpen = false;
        std::wstring selected;
        std::vector<std::wstring> messages;
        EXPECT_FALSE(EditWith(
            tool,
            [&](EditToolDialog& editor) {
                if (c.inches) rivelto::test::ChooseItem(editor, "idUnits", 0);
                SetText(editor, c.field, c.text);
                PressButton(editor, wxID_OK);
                keptOpen = editor.IsModal();
                rivelto::test::WaitForWholeSelection(*Field(editor, c.field));
                selected = Field(editor, c.field)->GetStringSelection().ToStdWstring();
                PressButton(editor, wxID_CANCEL);
            },
            &messages));
        EXPECT_TRUE(keptOpen);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(selected, c.text) << "the refused field's whole text is selected";
        std::string after;
        tool->ToJSON().ToCompactString(after);
        EXPECT_EQ(after, before) << "Cancel leaves the tool as it was";
    }
}

TEST(EditToolDialog, TheUnitTypeAndAutomaticSwitchesActOnTheFields)
{
    BuiltImageFolder images;
    const auto tool = BullNose();
    tool->SetAutomaticParameters(false);
    tool->SetFeedrate(Dimension::MM(1000.0));
    std::wstring diameterInches, feedInches, diameterBack, feedBack, cornerAfterFlat;
    bool cornerEnabledForBall = true, taperEnabledForTapered = false, feedEnabledAutomatic = true;
    ASSERT_TRUE(EditWith(tool, [&](EditToolDialog& editor) {
        rivelto::test::ChooseItem(editor, "idUnits", 0);
        diameterInches = TextOf(editor, "idFluteDiameter");
        feedInches = TextOf(editor, "idFeedrate");
        rivelto::test::ChooseItem(editor, "idUnits", 1);
        diameterBack = TextOf(editor, "idFluteDiameter");
        feedBack = TextOf(editor, "idFeedrate");
        rivelto::test::ChooseItem(editor, "idToolType", 1);  // ball
        cornerEnabledForBall = Field(editor, "idCornerRadius")->IsEnabled();
        rivelto::test::ChooseItem(editor, "idToolType", 2);  // tapered flat: the corner is cleared
        taperEnabledForTapered = Field(editor, "idTaperAngle")->IsEnabled();
        cornerAfterFlat = TextOf(editor, "idCornerRadius");
        SetText(editor, "idTaperAngle", L"5");
        rivelto::test::SetTicked(editor, "idAutoSpeedsFeeds", true);
        feedEnabledAutomatic = Field(editor, "idFeedrate")->IsEnabled();
        PressButton(editor, wxID_OK);
    }));
    EXPECT_EQ(diameterInches, L"0.3937");
    EXPECT_EQ(feedInches, L"39.4");
    EXPECT_EQ(diameterBack, L"10.000");
    EXPECT_EQ(feedBack, L"1000.0");  // shown as 39.4 in/min, and back in millimetres as it was
    EXPECT_FALSE(cornerEnabledForBall);
    EXPECT_TRUE(taperEnabledForTapered);
    EXPECT_EQ(cornerAfterFlat, L"0.000");
    EXPECT_FALSE(feedEnabledAutomatic);
    EXPECT_TRUE(tool->IsFlat());
    EXPECT_EQ(tool->GetTaperAngle(), 5.0);
    EXPECT_TRUE(tool->GetAutomaticParameters());
    EXPECT_TRUE(tool->IsValid());
}

// The reported case: unticking "Automatic feeds and speeds" made the
// greyed 5 in/min, 5000 rpm, 4 % and 0.01 in live. Now the fields start
// from what the automatic choice gives the tool as typed, on the default
// machine (10000 to 30000 rpm, 60 in/min, 750 W) in the default material:
// a heavy cut, worked out by hand. A 1/4 in end mill of 0.75 in flutes
// needs the spindle's whole 750 W at full width: one round takes 5 % off
// the depth and 2 % off the feed (58.8 in/min, plunge 58.8 / (2 × 4),
// depth 750 / (60 × 0.25 × 700) × 0.95 in). Typed down to 1/8 in with 0.5 in
// flutes, ticked and unticked again: 28 rounds of 5 % off the depth, the
// last 15 with 2 % off the feed. OK stores the values shown.
TEST(EditToolDialog, TurningAutomaticOffStartsFromTheAutomaticValues)
{
    BuiltImageFolder images;
    const auto tool = MakeFlatTool(4, 0.25, 0.75, 0.25, 2.0, 2);
    ASSERT_TRUE(tool->GetAutomaticParameters());
    struct Shown {
        double feed = 0, plunge = 0;  // in/min
        std::wstring rpm, stepover, stepdown;
        bool enabled = false;
    };
    auto shown = [](EditToolDialog& editor) {
        Shown s;
        s.feed = std::stod(TextOf(editor, "idFeedrate"));
        s.plunge = std::stod(TextOf(editor, "idPlungerate"));
        s.rpm = TextOf(editor, "idRPM");
        s.stepover = TextOf(editor, "idStepover");
        s.stepdown = TextOf(editor, "idStepdown");
        s.enabled = Field(editor, "idFeedrate")->IsEnabled();
        return s;
    };
    Shown quarter, eighth;
    ASSERT_TRUE(EditWith(tool, [&](EditToolDialog& editor) {
        rivelto::test::SetTicked(editor, "idAutoSpeedsFeeds", false);
        quarter = shown(editor);
        SetText(editor, "idFluteDiameter", L"0.125");
        SetText(editor, "idShaftDiameter", L"0.125");
        SetText(editor, "idFluteLength", L"0.5");
        rivelto::test::SetTicked(editor, "idAutoSpeedsFeeds", true);
        rivelto::test::SetTicked(editor, "idAutoSpeedsFeeds", false);
        eighth = shown(editor);
        PressButton(editor, wxID_OK);
    }));
    // Rates show one decimal.
    constexpr double kShownRate = 0.05 + 1e-9;
    EXPECT_NEAR(quarter.feed, 58.8, kShownRate);
    EXPECT_NEAR(quarter.plunge, 7.35, kShownRate);
    EXPECT_EQ(quarter.rpm, L"10000");
    EXPECT_EQ(quarter.stepover, L"50.0");
    EXPECT_EQ(quarter.stepdown, L"0.0679");
    EXPECT_TRUE(quarter.enabled);
    EXPECT_NEAR(eighth.feed, 44.314, kShownRate);
    EXPECT_NEAR(eighth.plunge, 5.539, kShownRate);
    EXPECT_EQ(eighth.rpm, L"10000");
    EXPECT_EQ(eighth.stepover, L"50.0");
    EXPECT_EQ(eighth.stepdown, L"0.0297");

    EXPECT_FALSE(tool->GetAutomaticParameters());
    EXPECT_EQ(tool->GetUnits(), 0);
    // OK without typing keeps the automatic values themselves, not their
    // rounded texts (44.3 in/min, 0.0297 in).
    EXPECT_NEAR(tool->GetFeedrate().GetValue(), 44.314146, 1e-6);
    EXPECT_EQ(tool->GetRPM(), 10000);
    EXPECT_NEAR(tool->GetStepoverPercent(), 50.0, 1e-9);
    EXPECT_NEAR(tool->GetDepthPerPass().GetValue(), 0.0297284, 1e-7);
}

TEST(EditToolDialog, AMissingLayoutIsReportedAndTheToolLeftAlone)
{
    wxXmlResource* shipped = wxXmlResource::Set(new wxXmlResource);  // no layouts loaded
    const auto tool = BullNose();
    std::vector<std::wstring> messages;
    DialogAnswers answers([&](wxDialog&) {
        messages.push_back(answers.Dialogs().back().message);
        return static_cast<int>(wxID_OK);
    });
    EXPECT_FALSE(EditTool(tool, nullptr, CMachine(), CMaterial()));
    delete wxXmlResource::Set(shipped);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              L"The dialog cannot open: its layout ID_EDIT_TOOL_DIALOG is missing from the image folder's "
              L"edit_tool_dialog.xrc");
    EXPECT_EQ(tool->GetCornerRadius(), 2.0);
    EXPECT_FALSE(EditTool(nullptr, nullptr, CMachine(), CMaterial()));
}

}  // namespace

}  // namespace edit_tool_dialog_test
