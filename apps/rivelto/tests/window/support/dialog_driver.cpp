#include "support/dialog_driver.h"

#include "app/app_folders.h"
#include "dialogs/program_zero_dialog.h"
#include "dialogs/stock_dialog.h"
#include "window/startup.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <cwctype>

namespace rivelto::test {

namespace {

// The radio picture of a spot is 14 pixels square.
constexpr int kSpotHalf = 7;

bool s_layoutsLoaded = false;

}  // namespace

ProgramImageFolder::ProgramImageFolder() : savedBase_(GetBaseFolder())
{
    SetBaseFolder(FindBaseFolder(wxStandardPaths::Get().GetExecutablePath().ToStdWstring()));
    static const bool loaded = [] {
        wxInitAllImageHandlers();
        return LoadDialogLayouts(GetImageFolder()) > 0;
    }();
    s_layoutsLoaded = loaded;
}

ProgramImageFolder::~ProgramImageFolder()
{
    SetBaseFolder(savedBase_);
}

bool ProgramImageFolder::Loaded()
{
    return s_layoutsLoaded;
}

wxWindow* FindControl(wxWindow& dialog, const char* name)
{
    return dialog.FindWindow(XRCID(name));
}

wxWindow* FindControl(wxWindow& dialog, int id)
{
    return dialog.FindWindow(id);
}

wxTextCtrl* FindField(wxWindow& dialog, const char* name)
{
    return dynamic_cast<wxTextCtrl*>(FindControl(dialog, name));
}

wxTextCtrl* FindField(wxWindow& dialog, int id)
{
    return dynamic_cast<wxTextCtrl*>(FindControl(dialog, id));
}

void TypeInto(wxTextCtrl& field, const wxString& text)
{
    for (wxUniChar c : text) PressKey(field, static_cast<int>(std::towupper(static_cast<wint_t>(c.GetValue()))));
    field.ChangeValue(text);
    field.MarkDirty();  // typed by the user
    wxCommandEvent changed(wxEVT_TEXT, field.GetId());
    changed.SetEventObject(&field);
    changed.SetString(text);
    field.GetEventHandler()->ProcessEvent(changed);
}

void LeaveField(wxWindow& field)
{
    wxFocusEvent leave(wxEVT_KILL_FOCUS, field.GetId());
    leave.SetEventObject(&field);
    field.GetEventHandler()->ProcessEvent(leave);
}

void TypeAndLeave(wxTextCtrl& field, const wxString& text)
{
    TypeInto(field, text);
    LeaveField(field);
}

void PressEnter(wxTextCtrl& field)
{
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field.GetId());
    enter.SetEventObject(&field);
    enter.SetString(field.GetValue());
    field.GetEventHandler()->ProcessEvent(enter);
}

void PressKey(wxWindow& window, int keyCode)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.m_uniChar = keyCode < WXK_START ? static_cast<wxChar>(keyCode) : 0;
    key.SetId(window.GetId());
    key.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(key);
}

void Click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    if (!button) {
        ADD_FAILURE() << "no button " << id;
        return;
    }
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

void Click(wxWindow& dialog, const char* name)
{
    Click(dialog, XRCID(name));
}

void ClickAt(wxWindow& window, int x, int y)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = x;
    down.m_y = y;
    down.m_leftDown = true;
    down.SetId(window.GetId());
    down.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(down);
}

int DriveModal(wxDialog& dialog, std::function<void()> steps)
{
    dialog.CallAfter([&dialog, steps = std::move(steps)] {
        steps();
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
}

bool IsStockDialog(const wxDialog& dialog)
{
    return dynamic_cast<const StockDialog*>(&dialog) != nullptr;
}

bool IsProgramZeroDialog(const wxDialog& dialog)
{
    return dynamic_cast<const CdlgProgramZero3A*>(&dialog) != nullptr;
}

int FillStockDialog(wxDialog& dialog, const std::vector<FieldEntry>& entries)
{
    return DriveModal(dialog, [&dialog, entries] {
        for (const FieldEntry& entry : entries) {
            if (wxTextCtrl* field = FindField(dialog, entry.name)) TypeAndLeave(*field, entry.text);
            else ADD_FAILURE() << "the stock dialog has no field " << entry.name;
        }
        Click(dialog, wxID_OK);
    });
}

wxPoint SpotCentre(const wxDialog& dialog, int spot)
{
    const auto& zero = dynamic_cast<const CdlgProgramZero3A&>(dialog);
    const PictureSpot& place = zero.GetSpots().at(static_cast<std::size_t>(spot));
    return wxPoint(place.x + kSpotHalf, place.y + kSpotHalf);
}

int ChooseProgramZero(wxDialog& dialog, int spot, int zButtonId)
{
    return DriveModal(dialog, [&dialog, spot, zButtonId] {
        const wxPoint at = SpotCentre(dialog, spot);
        if (wxWindow* picture = FindControl(dialog, CdlgProgramZero3A::kPictureId)) ClickAt(*picture, at.x, at.y);
        else ADD_FAILURE() << "the program-zero dialog has no picture";
        if (zButtonId) Click(dialog, zButtonId);
        Click(dialog, wxID_OK);
    });
}

}  // namespace rivelto::test
