#include "dialogs/arrange_dialog.h"

#include "dialog_logic/arrange_target.h"
#include "gui/dialog_window.h"
#include "gui/field_helpers.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgArrange, wxDialog);

dlgArrange::dlgArrange()
{
    Init();
}

dlgArrange::dlgArrange(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style, bool displayMM)
    : displayMM_(displayMM)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    const ArrangeDialogMemory& remembered = RememberedArrangeValues();
    SetChoiceIndex(alignTo_, remembered.alignTo);
    SetLengthValue(offset_, remembered.offsetMM, displayMM_, -1);
    SetLengthUnitSuffix(offsetUnit_, displayMM_);
}

void dlgArrange::Init()
{
    target_ = nullptr;
    transformBox_ = nullptr;
    alignBox_ = nullptr;
    alignTo_ = nullptr;
    offset_ = nullptr;
    offsetUnit_ = nullptr;
}

bool dlgArrange::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                        const wxSize& size, long style)
{
    if (!CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); })) return false;
    Bind(wxEVT_CLOSE_WINDOW, &dlgArrange::OnCloseWindow, this);
    Bind(wxEVT_BUTTON, &dlgArrange::OnFlip, this, kFlipId);
    Bind(wxEVT_BUTTON, &dlgArrange::OnAlign, this, kAlignId);
    Bind(wxEVT_BUTTON, &dlgArrange::OnDone, this, kDoneId);
    return true;
}

void dlgArrange::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, Translated("Select one or more objects in the 3D view.")), 0,
             wxALIGN_CENTER_HORIZONTAL | wxALL, 15);

    transformBox_ = new wxStaticBox(this, wxID_ANY, Translated("Transform"));
    auto* transform = new wxStaticBoxSizer(transformBox_, wxVERTICAL);
    top->Add(transform, 0, wxEXPAND | wxALL, 5);
    auto* rotate = new wxFlexGridSizer(4, 0, 0);
    transform->Add(rotate, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    rotate->Add(new wxStaticText(transformBox_, wxID_STATIC, Translated("Rotate Around:")), 0,
                wxALIGN_CENTER | wxALL, 5);
    for (const char* axis : {"X", "Y", "Z"})
        rotate->Add(new wxButton(transformBox_, wxID_ANY, Translated(axis)), 0, wxALIGN_CENTER | wxALL, 5);
    transform->Add(new wxButton(transformBox_, kFlipId, Translated("Flip")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    transform->Add(new wxButton(transformBox_, wxID_ANY, Translated("Move")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    alignBox_ = new wxStaticBox(this, wxID_ANY, Translated("Align Z Position"));
    auto* align = new wxStaticBoxSizer(alignBox_, wxVERTICAL);
    top->Add(align, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    align->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    grid->Add(new wxStaticText(alignBox_, wxID_STATIC, Translated("Align To:")), 0, wxALIGN_CENTER | wxALL, 5);
    wxArrayString items;
    items.Add(Translated("Stock Bottom"));
    items.Add(Translated("Stock Top"));
    alignTo_ = new wxChoice(alignBox_, kAlignToId, wxDefaultPosition, wxDefaultSize, items);
    grid->Add(alignTo_, 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(5, 5, 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(new wxStaticText(alignBox_, wxID_STATIC, Translated("Offset Distance:")), 0, wxALIGN_CENTER | wxALL, 5);
    offset_ = new wxTextCtrl(alignBox_, kOffsetId, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    grid->Add(offset_, 0, wxEXPAND | wxALL, 5);
    offsetUnit_ = new wxStaticText(alignBox_, wxID_STATIC, Translated("Static text"));
    grid->Add(offsetUnit_, 0, wxALIGN_CENTER | wxALL, 5);
    align->Add(new wxButton(alignBox_, kAlignId, Translated("Align")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    top->Add(new wxButton(this, kDoneId, Translated("Done"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          wxS("done")),
             0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void dlgArrange::EnableActions(int count)
{
    transformBox_->Enable(count > 0);
    alignBox_->Enable(count > 0);
}

void dlgArrange::OnCloseWindow(wxCloseEvent& /*event*/)
{
    // Not passed on: closing never merely hides the dialog.
    if (target_) target_->OnDone();
}

void dlgArrange::OnFlip(wxCommandEvent& /*event*/)
{
    if (target_) target_->FlipSelected();
}

void dlgArrange::OnAlign(wxCommandEvent& /*event*/)
{
    ArrangeDialogMemory& remembered = RememberedArrangeValues();
    int index = 0;
    GetChoiceIndex(alignTo_, index);
    remembered.alignTo = index;
    double mm = 0.0;
    GetLengthValue(offset_, mm, displayMM_);
    remembered.offsetMM = mm;
    if (target_) target_->AlignSelectedZ(index == 0, mm);
}

void dlgArrange::OnDone(wxCommandEvent& /*event*/)
{
    if (target_) target_->OnDone();
}
