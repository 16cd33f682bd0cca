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
    return EditTool(tool, nullptr);
}

TEST(EditToolDialog, TheLayoutHoldsEveryControlByNameAndKind)
{
    BuiltImageFolder images;
    EditToolDialog dialog(nullptr);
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
    EXPECT_EQ(stepover, L"40.0");
    EXPECT_TRUE(pictureShown);
    EXPECT_EQ(tool->GetCornerRadius(), 2.0);
    EXPECT_TRUE(tool->IsBull());
    EXPECT_EQ(tool->GetUnits(), 1);
    EXPECT_EQ(tool->GetNumFlutes(), 4);
    EXPECT_EQ(tool->GetDescription(), L"Bull 10");
    EXPECT_EQ(tool->GetUuid(), before.GetUuid());
    EXPECT_NEAR(tool->GetStepover().GetValue(), 4.0, 1e-12);  // through its percentage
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
        auto* automatic = dynamic_cast<wxCheckBox*>(editor.FindWindow(XRCID("idAutoSpeedsFeeds")));
        automatic->SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, automatic->GetId());
        ticked.SetEventObject(automatic);
        automatic->GetEventHandler()->ProcessEvent(ticked);
        feedEnabledAutomatic = Field(editor, "idFeedrate")->IsEnabled();
        PressButton(editor, wxID_OK);
    }));
    EXPECT_EQ(diameterInches, L"0.3937");
    EXPECT_EQ(feedInches, L"39.4");
    EXPECT_EQ(diameterBack, L"10.000");
    EXPECT_EQ(feedBack, L"1000.8");  // 39.4 in/min, rounded to one decimal, back in millimetres
    EXPECT_FALSE(cornerEnabledForBall);
    EXPECT_TRUE(taperEnabledForTapered);
    EXPECT_EQ(cornerAfterFlat, L"0.000");
    EXPECT_FALSE(feedEnabledAutomatic);
    EXPECT_TRUE(tool->IsFlat());
    EXPECT_EQ(tool->GetTaperAngle(), 5.0);
    EXPECT_TRUE(tool->GetAutomaticParameters());
    EXPECT_TRUE(tool->IsValid());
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
    EXPECT_FALSE(EditTool(tool, nullptr));
    delete wxXmlResource::Set(shipped);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              L"The dialog cannot open: its layout ID_EDIT_TOOL_DIALOG is missing from the image folder's "
              L"edit_tool_dialog.xrc");
    EXPECT_EQ(tool->GetCornerRadius(), 2.0);
    EXPECT_FALSE(EditTool(nullptr, nullptr));
}

}  // namespace

}  // namespace edit_tool_dialog_test
