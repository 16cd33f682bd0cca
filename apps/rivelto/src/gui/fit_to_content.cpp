#include "gui/fit_to_content.h"

#include <wx/choice.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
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

// The widest text a field of numbers shows (see FitFieldsToValues), and a
// digit more: before a field is shown the toolkit knows its padding only
// in part, and answers a few pixels short.
constexpr const char* kWidestNumber = "-10000.0000 mm";
// The same allowance for a field's own text.
constexpr const char* kUnshownPadding = "0";

void RaiseMinWidth(wxWindow& control, int width)
{
    const wxSize least = control.GetMinSize();
    if (least.x >= width) return;
    control.SetMinSize(wxSize(width, least.y));
}

// The window manager's icon and three buttons beside a title, and the
// title's margins: about a line of the window's font each, and one more.
constexpr int kTitleFrameLines = 7;

}  // namespace

void FitFieldsToValues(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && !field->IsMultiLine()) {
            RaiseMinWidth(*field, field->GetSizeFromTextSize(field->GetTextExtent(kWidestNumber).x).x);
            continue;
        }
        if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            int widest = 0;
            for (const wxString& item : choice->GetStrings()) widest = std::max(widest, choice->GetTextExtent(item).x);
            if (widest > 0) RaiseMinWidth(*choice, choice->GetSizeFromTextSize(widest).x);
            continue;
        }
        FitFieldsToValues(*child);
    }
}

void FitFieldToText(wxTextCtrl& field)
{
    const int text = field.GetTextExtent(field.GetValue() + kUnshownPadding).x;
    RaiseMinWidth(field, field.GetSizeFromTextSize(text).x);
}

void FitFieldToRates(wxTextCtrl& field)
{
    const wxString widest = wxString(kWidestNumber) + "/min";
    RaiseMinWidth(field, field.GetSizeFromTextSize(field.GetTextExtent(widest).x).x);
}

void FitColumnsToHeadings(wxListCtrl& list)
{
    if (!list.InReportView()) return;
    int total = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        const int width = list.GetColumnWidth(c);
        list.SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        if (list.GetColumnWidth(c) < width) list.SetColumnWidth(c, width);
        total += list.GetColumnWidth(c);
    }
    // Every column in view beside the list's frame and its scroll bar.
    RaiseMinWidth(list, total + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list) + list.FromDIP(4));
}

void KeepTitleWhole(wxWindow& dialog)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(&dialog);
    if (!top || top->GetTitle().empty()) return;
    wxFont bold = top->GetFont();
    bold.MakeBold();
    int width = 0, height = 0;
    top->GetTextExtent(top->GetTitle(), &width, &height, nullptr, nullptr, &bold);
    const int needed = width + kTitleFrameLines * height;
    const wxSize least = top->GetMinClientSize();
    if (least.x >= needed) return;
    top->SetMinClientSize(wxSize(needed, least.y));
    const wxSize now = top->GetClientSize();
    if (now.x < needed) top->SetClientSize(wxSize(needed, now.y));
}

void FitToContent(wxWindow* dialog, const std::vector<wxWindow*>& changedLabels)
{
    for (wxWindow* label : changedLabels)
        if (label) FitLabel(*label);
    if (dialog) FitFieldsToValues(*dialog);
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
    KeepTitleWhole(*dialog);
    dialog->Layout();
}
