/*
 * Gives dialogs built in code one creation sequence, in which the caller's callback adds the
 * controls before anything is measured, and offers a shared row of OK and Cancel buttons.
 */
#include "gui/dialog_window.h"

#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

bool CreateDialogWindow(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption,
                        const wxPoint& pos, const wxSize& size, long style,
                        const std::function<void()>& createControls)
{
    dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!dialog.Create(parent, id, caption, pos, size, style, "dialog")) return false;
    createControls();
    // Fields are sized before the sizer hints, which derive the dialog's minimum from its
    // controls; the other way round, that minimum would miss the fields' new room.
    FitFieldsToValues(dialog);
    if (wxSizer* sizer = dialog.GetSizer()) sizer->SetSizeHints(&dialog);
    KeepTitleWhole(dialog);
    dialog.Centre();
    return true;
}

void AddOkCancelRow(wxDialog& dialog, wxSizer& column, int border, int buttonFlags)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    column.Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    buttons->Add(new wxButton(&dialog, wxID_OK, Translated("&OK")), 0, buttonFlags, border);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, Translated("&Cancel")), 0, buttonFlags, border);
}
