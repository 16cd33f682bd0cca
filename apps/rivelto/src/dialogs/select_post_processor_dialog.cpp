/*
 * Offers a single-choice list and repeats the chosen name in a label below it. A user's click and
 * a call to SetSelection both end in ShowSelected, because a wxListBox sends no event when code
 * selects a row. Create must come first, then SetPosts, then SetSelection, since each works on
 * what the one before it made. OK and Cancel rely on wxDialog's standard handling of their ids.
 */
#include "dialogs/select_post_processor_dialog.h"

#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgSelectPostProcessor, wxDialog);

wxBEGIN_EVENT_TABLE(dlgSelectPostProcessor, wxDialog)
    EVT_LISTBOX(dlgSelectPostProcessor::kListId, dlgSelectPostProcessor::OnSelected)
wxEND_EVENT_TABLE()

dlgSelectPostProcessor::dlgSelectPostProcessor(wxWindow* parent, wxWindowID id, const wxString& caption,
                                               const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgSelectPostProcessor::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                    const wxSize& size, long style)
{
    // Keeps command events from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    if (size != wxDefaultSize) SetSize(FromDIP(size));
    CreateControls();
    FitFieldsToValues(*this);
    // Fits the window to its content and makes that its minimum size, so the controls must exist
    // by now. Centring comes last, when the size is settled.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    KeepTitleWhole(*this);
    Centre(wxBOTH);
    return true;
}

void dlgSelectPostProcessor::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* prompt =
        new wxStaticText(this, wxID_STATIC, Translated("Select the Post Processor that best represents your machine"));
    // Breaks the prompt into lines of at most 200 pixels, so that the long sentence does not
    // dictate the dialog's width.
    prompt->Wrap(200);
    top->Add(prompt, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    list_ = new wxListBox(this, kListId, wxDefaultPosition, FromDIP(wxSize(250, 200)), 0, nullptr, wxLB_SINGLE);
    top->Add(list_, 0, wxGROW | wxALL, 5);

    group_ = new wxStaticBox(this, wxID_ANY, Translated("Current Selection"));
    auto* groupSizer = new wxStaticBoxSizer(group_, wxVERTICAL);
    top->Add(groupSizer, 0, wxGROW | wxALL, 5);
    // The label does not resize itself to each new name; the sizer gives it the width of the box,
    // within which the text is centred.
    selected_ = new wxStaticText(group_, wxID_STATIC, Translated("Static text"), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    groupSizer->Add(selected_, 0, wxGROW | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, Translated("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, Translated("&Cancel")));
    // Realize puts the added buttons into the platform's usual order; it has to follow the
    // AddButton calls.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void dlgSelectPostProcessor::SetPosts(const std::vector<std::string>& names)
{
    names_ = names;
    // Clearing also drops the selection, so GetSelection gives -1 until a row is selected again.
    list_->Clear();
    for (const std::string& name : names_) list_->Append(wxString::FromUTF8(name));
}

int dlgSelectPostProcessor::GetSelection() const
{
    const int selection = list_->GetSelection();
    return selection == wxNOT_FOUND ? -1 : selection;
}

void dlgSelectPostProcessor::SetSelection(int index)
{
    list_->SetSelection(index);
    ShowSelected();
}

wxString dlgSelectPostProcessor::GetSelectionText() const
{
    // Reads the label and not the list, so before a choice it returns the translated placeholder.
    return selected_->GetLabel();
}

void dlgSelectPostProcessor::OnSelected(wxCommandEvent&)
{
    ShowSelected();
}

void dlgSelectPostProcessor::ShowSelected()
{
    const int selection = list_->GetSelection();
    // With no row selected the label keeps the text it had.
    if (selection == wxNOT_FOUND) return;
    selected_->SetLabel(list_->GetString(static_cast<unsigned>(selection)));
    Layout();
}
