#include "gui/fit_to_content.h"

#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>

namespace {

// A control's minimum raised to what its text needs now: a side given as
// the control was made stays the least, a side left to the control follows
// its text.
void FitLabel(wxWindow& label)
{
    label.InvalidateBestSize();
    const wxSize least = label.GetMinSize();
    const wxSize needed = label.GetBestSize();
    label.SetMinSize(wxSize(least.x < 0 ? -1 : std::max(least.x, needed.x),
                            least.y < 0 ? -1 : std::max(least.y, needed.y)));
}

}  // namespace

void FitToContent(wxWindow* dialog, const std::vector<wxWindow*>& changedLabels)
{
    for (wxWindow* label : changedLabels)
        if (label) FitLabel(*label);
    wxSizer* sizer = dialog ? dialog->GetSizer() : nullptr;
    if (!sizer) return;
    // Client sizes, not window sizes: the frame a window manager puts
    // around a top-level window is known only once it is shown, and a
    // client size given is kept when the frame turns out other than
    // guessed, where a window size would be kept and the client area cut.
    const wxSize needed = sizer->ComputeFittingClientSize(dialog);
    dialog->SetMinClientSize(needed);
    const wxSize now = dialog->GetClientSize();
    dialog->SetClientSize(wxSize(std::max(now.x, needed.x), std::max(now.y, needed.y)));
    dialog->Layout();
}
