#include "gui/fit_to_content.h"

#include <wx/choice.h>
#include <wx/font.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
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

// A single-line field's frame and padding above and below its line of
// text, as GTK draws a field at text size 1 (a pixel of frame and four of
// padding either side).
constexpr int kFieldFramePixels = 10;

// Raises a single-line field's minimum height to its line of text and its
// frame: the toolkit's own answer for a field made before the text size
// took effect may be shorter than the line (a field 19 high for text 32
// high at twice the text size).
void RaiseFieldHeight(wxTextCtrl& field)
{
    const int height = field.GetCharHeight() + kFieldFramePixels;
    const wxSize least = field.GetMinSize();
    if (least.y >= height) return;
    field.SetMinSize(wxSize(least.x, height));
}

// The room above and below a list box's line of text in its row, and the
// line between rows (GTK's tree view: 2 pixels of the cell either side,
// its focus line, 4 between rows), a little more.
constexpr int kListBoxRowPadding = 10;

// The window in which a report list draws its headings, a line high over
// the one that draws its rows (wxWidgets' own list, which GTK uses, makes
// both; neither has a class record of its own, and before the list is
// laid out both may sit at its top); null without headings.
wxWindow* ListHeader(wxListCtrl& list)
{
    const wxWindowList& children = list.GetChildren();
    if (children.size() < 2) return nullptr;
    wxWindow* header = nullptr;
    for (wxWindow* child : children)
        if (!header || child->GetSize().y < header->GetSize().y) header = child;
    return header;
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
            RaiseFieldHeight(*field);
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
    RaiseFieldHeight(field);
}

void FitFieldToRates(wxTextCtrl& field)
{
    const wxString widest = wxString(kWidestNumber) + "/min";
    RaiseMinWidth(field, field.GetSizeFromTextSize(field.GetTextExtent(widest).x).x);
    RaiseFieldHeight(field);
}

void FitColumnsToContent(wxListCtrl& list)
{
    if (!list.InReportView()) return;
    // The heading is drawn inside its column less the header's margin on
    // either side.
    wxWindow* header = ListHeader(list);
    if (!header) header = &list;
    const int margin = wxRendererNative::GetGeneric().GetHeaderButtonMargin(header);
    int total = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        const int width = list.GetColumnWidth(c);
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(c, column);
        const int heading = column.GetText().empty() ? 0 : header->GetTextExtent(column.GetText()).x + 2 * margin;
        // The rows' room as the list measures it, with its own margin.
        list.SetColumnWidth(c, wxLIST_AUTOSIZE);
        list.SetColumnWidth(c, std::max({width, heading, list.GetColumnWidth(c)}));
        total += list.GetColumnWidth(c);
    }
    // Every column in view beside the list's frame and its scroll bar.
    RaiseMinWidth(list, total + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list) + list.FromDIP(4));
}

void FitListToRows(wxListCtrl& list, int rows)
{
    wxRect row;
    if (list.GetItemCount() == 0 || !list.GetItemRect(0, row, wxLIST_RECT_BOUNDS)) return;
    // The heading above the rows (its window and the line under it), and
    // the list's frame.
    const wxWindow* header = ListHeader(list);
    const int heading = header ? header->GetSize().y + 1 : 0;
    const int frame = list.GetSize().y - list.GetClientSize().y;
    const int needed = heading + rows * row.height + frame;
    const wxSize least = list.GetMinSize();
    if (least.y < needed) list.SetMinSize(wxSize(least.x, needed));
}

void FitListBoxesToRows(wxWindow& window, int rows)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel()) continue;
        auto* list = dynamic_cast<wxListBox*>(child);
        if (!list) {
            FitListBoxesToRows(*child, rows);
            continue;
        }
        // A row is a line of the list's text and the padding the toolkit
        // draws around it (its tick is no taller than a line); the list's
        // own rows are known only once it is shown.
        const int row = list->GetCharHeight() + list->FromDIP(kListBoxRowPadding);
        const int frame = list->GetSize().y - list->GetClientSize().y;
        const wxSize least = list->GetMinSize();
        const int needed = rows * row + frame;
        if (least.y < needed) list->SetMinSize(wxSize(least.x, needed));
    }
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
