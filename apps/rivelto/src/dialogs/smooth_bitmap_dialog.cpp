/*
 * Asks for a smoothing level with a slider and returns it, or nothing when the user cancels. A
 * validator ties the slider to level_: it sets the slider as the dialog opens and stores its
 * position on OK. Meanwhile update-UI events keep the number beside the slider in step with it.
 */
#include "dialogs/smooth_bitmap_dialog.h"

#include "dialog_logic/smooth_level.h"
#include "gui/dialog_window.h"
#include "gui/translation.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

wxIMPLEMENT_DYNAMIC_CLASS(CdlgSmoothBitmap, wxDialog);

wxBEGIN_EVENT_TABLE(CdlgSmoothBitmap, wxDialog)
    EVT_UPDATE_UI(wxID_STATIC, CdlgSmoothBitmap::OnUpdateLevelLabel)
wxEND_EVENT_TABLE()

CdlgSmoothBitmap::CdlgSmoothBitmap() = default;

CdlgSmoothBitmap::CdlgSmoothBitmap(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    Create(parent, id, caption, pos, wxWindow::FromDIP(size, parent), style);
}

bool CdlgSmoothBitmap::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style)
{
    // OnUpdateLevelLabel tests these pointers, so they stay null until the controls exist.
    slider_ = nullptr;
    label_ = nullptr;
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

void CdlgSmoothBitmap::CreateControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);

    column->Add(new wxStaticText(this, wxID_STATIC, Translated("Smoothness Level")), 0,
                wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(10));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    // The level runs from 1 to 100. The starting 50 is provisional, as the validator overwrites it
    // from level_.
    slider_ = new wxSlider(this, kSliderId, 50, 1, 100, wxDefaultPosition, wxSize(FromDIP(150), -1),
                           wxSL_HORIZONTAL, wxGenericValidator(&level_));
    row->Add(slider_, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));
    // "000" reserves room for three digits, enough for 100, and the fixed size keeps the row from
    // shifting as the number changes.
    label_ = new wxStaticText(this, wxID_STATIC, "000", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                              "idLevelLabel");
    row->Add(label_, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));

    AddOkCancelRow(*this, *column, FromDIP(5));
}

void CdlgSmoothBitmap::OnUpdateLevelLabel(wxUpdateUIEvent&)
{
    // Both static texts share wxID_STATIC, so this runs for the heading too; it works on label_
    // whichever of them the event names.
    if (!slider_ || !label_) return;
    // These events recur in idle time, so the label is set only when the helper returns a text,
    // sparing needless repaints.
    if (const auto text = SmoothLevelLabel(label_->GetLabel().utf8_string(), slider_->GetValue()))
        label_->SetLabel(wxString::FromUTF8(*text));
}

std::optional<int> AskSmoothnessLevel(wxWindow* parent, int level)
{
    CdlgSmoothBitmap dialog(parent, CdlgSmoothBitmap::kDialogId, Translated("Smooth Bitmap"), wxDefaultPosition,
                            wxSize(400, 300), wxDEFAULT_DIALOG_STYLE);
    dialog.SetLevel(level);
    // The empty optional keeps a cancelled dialog distinct from every level.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetLevel();
}
