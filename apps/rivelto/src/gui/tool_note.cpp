#include "gui/tool_note.h"

#include "gui/fit_to_content.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The narrowest the note is wrapped to (device-independent pixels): a
// dialog narrower than this grows to it.
constexpr int kLeastNoteWidth = 360;
// The note's border, device-independent pixels.
constexpr int kNoteBorder = 8;

}  // namespace

wxStaticText* ShowToolNote(wxWindow* dialog, const std::wstring& note)
{
    wxSizer* sizer = dialog->GetSizer();
    if (note.empty() || !sizer) return nullptr;
    auto* label = new wxStaticText(dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                   kToolNoteName);
    label->SetLabelText(wxString(note));
    const int border = dialog->FromDIP(kNoteBorder);
    const int width = std::max(sizer->GetMinSize().x, dialog->FromDIP(kLeastNoteWidth)) - 2 * border;
    label->Wrap(width);
    sizer->Insert(0, label, 0, wxALL | wxEXPAND, border);
    FitToContent(dialog, {label});
    return label;
}
