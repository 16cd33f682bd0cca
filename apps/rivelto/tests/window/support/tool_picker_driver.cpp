#include "support/tool_picker_driver.h"

#include "support/build_folders.h"
#include "support/window_test_support.h"

#include "app/app_folders.h"
#include "dialogs/edit_tool_dialog.h"
#include "dialogs/pick_tool_dialog.h"
#include "window/startup.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

namespace rivelto::test {

BuiltImageFolder::BuiltImageFolder() : savedBase_(GetBaseFolder())
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();  // as start-up does
    SetBaseFolder(wxFileName(ProgramExecutable()).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR).ToStdWstring());
    if (!wxXmlResource::Get()->GetResourceNode("ID_EDIT_TOOL_DIALOG")) LoadDialogLayouts(GetImageFolder());
}

BuiltImageFolder::~BuiltImageFolder()
{
    SetBaseFolder(savedBase_);
}

NewToolEntry FlatTool10mm()
{
    NewToolEntry entry;
    entry.description = L"Flat 10 mm";
    entry.fluteDiameter = L"10";
    entry.fluteLength = L"25";
    entry.shaftDiameter = L"10";
    entry.overallLength = L"75";
    return entry;
}

void PressButton(wxWindow* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

void PressButton(wxWindow& parent, int id)
{
    PressButton(parent.FindWindow(id));
}

void ChooseItem(wxWindow& parent, const char* name, int item)
{
    auto* choice = dynamic_cast<wxChoice*>(parent.FindWindow(XRCID(name)));
    ASSERT_NE(choice, nullptr) << name;
    choice->SetSelection(item);
    wxCommandEvent changed(wxEVT_CHOICE, choice->GetId());
    changed.SetEventObject(choice);
    changed.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(changed);
}

void SetText(wxWindow& parent, const char* name, const std::wstring& text)
{
    auto* field = dynamic_cast<wxTextCtrl*>(parent.FindWindow(XRCID(name)));
    ASSERT_NE(field, nullptr) << name;
    field->ChangeValue(wxString(text));
    field->MarkDirty();  // typed by the user
}

void SetTicked(wxWindow& parent, const char* name, bool ticked)
{
    auto* box = dynamic_cast<wxCheckBox*>(parent.FindWindow(XRCID(name)));
    ASSERT_NE(box, nullptr) << name;
    box->SetValue(ticked);
    wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
    clicked.SetEventObject(box);
    clicked.SetInt(ticked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(clicked);
}

void FillToolEditor(wxDialog& editor, const NewToolEntry& entry)
{
    // The unit first (it converts what is shown), then the type (a flat type
    // clears the corner), then the texts.
    ChooseItem(editor, "idUnits", entry.mm ? 1 : 0);
    ChooseItem(editor, "idToolType", static_cast<int>(entry.type));
    ChooseItem(editor, "idNumFlutes", entry.flutes - 1);
    SetTicked(editor, "idAutoSpeedsFeeds", entry.automatic);
    SetText(editor, "idDescription", entry.description);
    SetText(editor, "idToolNumber", entry.toolNumber);
    SetText(editor, "idFluteDiameter", entry.fluteDiameter);
    SetText(editor, "idFluteLength", entry.fluteLength);
    SetText(editor, "idCornerRadius", entry.cornerRadius);
    SetText(editor, "idTaperAngle", entry.taperAngle);
    SetText(editor, "idShaftDiameter", entry.shaftDiameter);
    SetText(editor, "idOverallLength", entry.overallLength);
    if (entry.automatic) return;
    SetText(editor, "idFeedrate", entry.feedrate);
    SetText(editor, "idPlungerate", entry.plungerate);
    SetText(editor, "idRPM", entry.rpm);
    SetText(editor, "idStepover", entry.stepover);
    SetText(editor, "idStepdown", entry.stepdown);
}

namespace {

// Presses OK in the open tool editor; one that refuses (it stays open) is
// cancelled and the test fails with `refused`.
void ConfirmToolEditor(wxDialog& editor, const char* refused)
{
    PressButton(editor, wxID_OK);
    if (editor.IsModal()) {
        ADD_FAILURE() << refused;
        PressButton(editor, wxID_CANCEL);
    }
}

}  // namespace

bool AddToolInPicker(wxDialog& dialog, const NewToolEntry& entry)
{
    if (auto* picker = dynamic_cast<CdlgPickTool2*>(&dialog)) {
        picker->CallAfter([picker] {
            const int rows = picker->GetList()->GetItemCount();
            PressButton(*picker, ButtonWithLabel(*picker, L"Add"));
            // The editor has closed when Add returns: the new tool is the
            // selected last row.
            EXPECT_EQ(picker->GetList()->GetItemCount(), rows + 1) << "the tool editor added no tool";
            PressButton(*picker, wxID_OK);
        });
        return true;
    }
    if (auto* editor = dynamic_cast<EditToolDialog*>(&dialog)) {
        editor->CallAfter([editor, entry] {
            FillToolEditor(*editor, entry);
            ConfirmToolEditor(*editor, "the tool editor refused the new tool");
        });
        return true;
    }
    return false;
}

bool EditRowInPicker(wxDialog& dialog, int row, const std::vector<std::pair<std::string, std::wstring>>& typed)
{
    return EditRowInPicker(dialog, row, [typed](wxDialog& editor) {
        for (const auto& [name, text] : typed) SetText(editor, name.c_str(), text);
        ConfirmToolEditor(editor, "the tool editor refused the edit");
    });
}

bool EditRowInPicker(wxDialog& dialog, int row, std::function<void(wxDialog& editor)> inEditor)
{
    if (auto* picker = dynamic_cast<CdlgPickTool2*>(&dialog)) {
        picker->CallAfter([picker, row] {
            picker->SelectItem(row);
            PressButton(*picker, ButtonWithLabel(*picker, L"Edit"));
            PressButton(*picker, wxID_OK);
        });
        return true;
    }
    if (auto* editor = dynamic_cast<EditToolDialog*>(&dialog)) {
        editor->CallAfter([editor, inEditor] { inEditor(*editor); });
        return true;
    }
    return false;
}

bool PickRowInPicker(wxDialog& dialog, int row)
{
    auto* picker = dynamic_cast<CdlgPickTool2*>(&dialog);
    if (!picker) return false;
    picker->CallAfter([picker, row] {
        picker->SelectItem(row);
        PressButton(*picker, wxID_OK);
    });
    return true;
}

}  // namespace rivelto::test
