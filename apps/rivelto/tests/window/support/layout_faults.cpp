#include "support/layout_faults.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/font.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/tokenzr.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

namespace rivelto::test {

namespace {

std::string RectText(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

std::string ControlName(wxWindow& window)
{
    std::string text = wxString(window.GetClassInfo()->GetClassName()).utf8_string();
    text += " \"" + window.GetName().utf8_string() + "\"";
    if (!dynamic_cast<wxTopLevelWindow*>(&window)) {
        const wxString label = window.GetLabel();
        if (!label.empty()) text += " '" + label.utf8_string() + "'";
    }
    return text;
}

// The text of the label in the control's font, all its lines.
wxSize TextSize(wxWindow& control, const wxString& text)
{
    wxSize total(0, 0);
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        int w = 0, h = 0;
        control.GetTextExtent(lines.GetNextToken(), &w, &h);
        total.x = std::max(total.x, w);
        total.y += h;
    }
    return total;
}

// The room the control needs beside its text: a check box's or radio
// button's indicator and the gap after it. Other labels draw their text
// in the whole control.
wxSize Beside(wxWindow& control, const wxSize& text)
{
    if (dynamic_cast<wxCheckBox*>(&control) || dynamic_cast<wxRadioButton*>(&control))
        return wxSize(std::max(0, control.GetBestSize().x - text.x), 0);
    return wxSize(0, 0);
}

void CheckLabel(wxWindow& control, std::vector<std::string>& faults)
{
    // A link the program draws itself (wxGenericHyperlinkCtrl) is a link
    // as much as GTK's; a group box shows its label along its top edge.
    const bool labelled = dynamic_cast<wxStaticText*>(&control) || dynamic_cast<wxCheckBox*>(&control) ||
                          dynamic_cast<wxRadioButton*>(&control) || dynamic_cast<wxButton*>(&control) ||
                          dynamic_cast<wxToggleButton*>(&control) || dynamic_cast<wxHyperlinkCtrlBase*>(&control) ||
                          dynamic_cast<wxStaticBox*>(&control);
    if (!labelled) return;
    // A picture button has no text.
    const wxString text = wxControl::RemoveMnemonics(control.GetLabel());
    if (text.empty()) return;
    const wxSize textSize = TextSize(control, text);
    wxSize needed = textSize + Beside(control, textSize);
    // Only the width of a group box's label counts: the box holds more
    // below it.
    if (dynamic_cast<wxStaticBox*>(&control)) needed.y = 0;
    const wxSize size = control.GetSize();
    if (needed.x > size.x || needed.y > size.y)
        faults.push_back(ControlName(control) + ": its text needs " + std::to_string(needed.x) + "x" +
                         std::to_string(needed.y) + ", the control is " + std::to_string(size.x) + "x" +
                         std::to_string(size.y));
}

// A picture drawn larger than its control shows only a part of itself.
void CheckPicture(wxWindow& control, std::vector<std::string>& faults)
{
    auto* picture = dynamic_cast<wxStaticBitmap*>(&control);
    if (!picture || !picture->GetBitmap().IsOk()) return;
    const wxSize drawn = picture->GetBitmap().GetLogicalSize();
    const wxSize size = control.GetSize();
    if (drawn.x > size.x || drawn.y > size.y)
        faults.push_back(ControlName(control) + ": its picture is drawn " + std::to_string(drawn.x) + "x" +
                         std::to_string(drawn.y) + ", the control is " + std::to_string(size.x) + "x" +
                         std::to_string(size.y));
}

// A single-line field's text, and every item of a choice (any of them may
// be the one chosen) with the room the toolkit's button keeps around its
// text (GetSizeFromTextSize, which is right once the control is shown).
void CheckValues(wxWindow& control, std::vector<std::string>& faults)
{
    const int width = control.GetSize().x;
    // The widest of the texts, named in the one fault.
    const auto check = [&](wxControl& owner, const wxArrayString& values, const char* what) {
        int needed = 0;
        wxString widest;
        for (const wxString& value : values) {
            if (value.empty()) continue;
            const int room = owner.GetSizeFromTextSize(owner.GetTextExtent(value).x).x;
            if (room > needed) {
                needed = room;
                widest = value;
            }
        }
        if (needed > width)
            faults.push_back(ControlName(control) + ": its " + what + " '" + widest.utf8_string() + "' needs " +
                             std::to_string(needed) + " wide, the control is " + std::to_string(width));
    };
    if (auto* field = dynamic_cast<wxTextCtrl*>(&control); field && !field->IsMultiLine()) {
        // The entry's own word: its text laid out against the area it
        // draws text in (the field less its frame and padding).
        auto* widget = static_cast<GtkWidget*>(field->GetHandle());
        if (!GTK_IS_ENTRY(widget) || !gtk_widget_get_realized(widget) || field->GetValue().empty()) return;
        GdkRectangle area{};
        gtk_entry_get_text_area(GTK_ENTRY(widget), &area);
        PangoRectangle text{};
        pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &text);
        // The field's frame and padding; the field's width is the one the
        // program set, which the toolkit may not have given it yet.
        const int margins = gtk_widget_get_allocated_width(widget) - area.width;
        if (text.width + margins > width)
            faults.push_back(ControlName(control) + ": its value '" + field->GetValue().utf8_string() + "' needs " +
                             std::to_string(text.width + margins) + " wide, the control is " + std::to_string(width));
        // Its line of text within its frame and padding above and below: a
        // field lower than that cuts its text off at the top and the bottom.
        const int height = control.GetSize().y;
        const int needed = text.height + gtk_widget_get_allocated_height(widget) - area.height;
        if (needed > height)
            faults.push_back(ControlName(control) + ": its line of text is " + std::to_string(text.height) +
                             " high and needs " + std::to_string(needed) + ", the field is " +
                             std::to_string(height));
    }
    else if (auto* choice = dynamic_cast<wxChoice*>(&control))
        check(*choice, choice->GetStrings(), "item");
}

// The windows of a report list (wxWidgets' own, which GTK uses): the one
// that draws its rows, below the one that draws its headings where it has
// them. Neither has a class record of its own: they are told apart by
// their places. Null where the list has no such window.
wxWindow* RowsWindow(wxListCtrl& list)
{
    wxWindow* rows = nullptr;
    for (wxWindow* child : list.GetChildren())
        if (!rows || child->GetPosition().y > rows->GetPosition().y) rows = child;
    return rows;
}
wxWindow* HeaderWindow(wxListCtrl& list)
{
    wxWindow* rows = RowsWindow(list);
    for (wxWindow* child : list.GetChildren())
        if (child != rows && child->GetPosition().y < rows->GetPosition().y) return child;
    return nullptr;
}

// A report list's column headings: the header draws each inside its
// column less the renderer's margin on either side, and ends a longer one
// with an ellipsis.
void CheckHeadings(wxWindow& control, std::vector<std::string>& faults)
{
    auto* list = dynamic_cast<wxListCtrl*>(&control);
    if (!list || !list->InReportView() || list->HasFlag(wxLC_NO_HEADER)) return;
    // The header is a window of the list's own (wxListHeaderWindow), in a
    // font of its own; the generic renderer draws its headings' text.
    wxWindow* header = HeaderWindow(*list) ? HeaderWindow(*list) : list;
    const int margin = wxRendererNative::GetGeneric().GetHeaderButtonMargin(header);
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        if (!list->GetColumn(c, column) || column.GetText().empty()) continue;
        const int needed = header->GetTextExtent(column.GetText()).x + 2 * margin;
        const int width = list->GetColumnWidth(c);
        if (needed > width)
            faults.push_back(ControlName(control) + ": its column heading '" + column.GetText().utf8_string() +
                             "' needs " + std::to_string(needed) + " wide, the column is " + std::to_string(width));
    }
}

// A top-level window's title: the window manager writes it in its frame,
// beside the window's icon and its buttons, and shortens a longer one.
// The frame's font is the manager's own; the window's font in bold is as
// wide or wider in the desktops' usual settings (openbox's is 8 point bold
// where GTK's is 10 point), and the icon and the three buttons take each a
// square of the title bar, about a line high, with a line's margin either
// side of the title.
void CheckTitle(wxWindow& window, std::vector<std::string>& faults)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(&window);
    if (!top || top->GetTitle().empty()) return;
    wxFont bold = top->GetFont();
    bold.MakeBold();
    int textWidth = 0, lineHeight = 0;
    top->GetTextExtent(top->GetTitle(), &textWidth, &lineHeight, nullptr, nullptr, &bold);
    const int frameButtons = 6 * lineHeight;
    const int needed = textWidth + frameButtons;
    const int width = top->GetSize().x;
    if (needed > width)
        faults.push_back(ControlName(window) + ": its title '" + top->GetTitle().utf8_string() + "' needs " +
                         std::to_string(needed) + " wide with the frame's buttons, the window is " +
                         std::to_string(width));
}

// The room the generic list (wxWidgets' own, which GTK uses) gives a
// cell's text: the column less 8 pixels, the first column less its check
// box, the margins either side of it and the 2 pixels GTK keeps before it
// too; it ends a longer text with an ellipsis.
constexpr int kCellTextMargin = 8;
constexpr int kCheckBoxMargins = 2 * 5 + 2;

// A report list holding this many rows or fewer shows them all: the
// default tool library's eight tools, a job's toolpaths, a part's holes.
// Beyond it a list may scroll, but still shows that many.
constexpr int kRowsEveryListShows = 8;

// A report list's rows: each cell's text whole in its column, every
// column within the list's width (the user would scroll sideways to read
// it), and its rows in view (a row below the view is lost to a user who
// does not scroll), up to kRowsEveryListShows.
void CheckRows(wxWindow& control, std::vector<std::string>& faults)
{
    auto* list = dynamic_cast<wxListCtrl*>(&control);
    if (!list || !list->InReportView()) return;
    wxWindow& rows = RowsWindow(*list) ? *RowsWindow(*list) : *list;
    const int checkBox = list->HasCheckBoxes()
                             ? wxRendererNative::Get().GetCheckBoxSize(&rows).x + kCheckBoxMargins
                             : 0;
    int columns = 0;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        const int width = list->GetColumnWidth(c);
        columns += width;
        const int room = width - kCellTextMargin - (c == 0 ? checkBox : 0);
        // The widest cell of the column, named in the one fault.
        int widest = 0;
        wxString text;
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const wxString cell = list->GetItemText(row, c);
            const int w = rows.GetTextExtent(cell).x;
            if (w > widest) {
                widest = w;
                text = cell;
            }
        }
        if (widest > room)
            faults.push_back(ControlName(control) + ": its cell '" + text.utf8_string() + "' needs " +
                             std::to_string(widest) + " wide, the room in its column is " + std::to_string(room));
    }
    const int view = rows.GetClientSize().x;
    if (list->GetItemCount() > 0 && columns > view)
        faults.push_back(ControlName(control) + ": its columns need " + std::to_string(columns) +
                         " wide, the list shows " + std::to_string(view));
    const int shown = list->GetCountPerPage();
    const int needed = std::min(list->GetItemCount(), kRowsEveryListShows);
    if (shown < needed)
        faults.push_back(ControlName(control) + ": it shows " + std::to_string(shown) + " rows of " +
                         std::to_string(list->GetItemCount()) + ", " + std::to_string(needed) + " should be in view");
}

// A list box (the toolkit's own list, plain or with ticks) shows its rows
// as a report list does, up to kRowsEveryListShows.
void CheckListBoxRows(wxWindow& control, std::vector<std::string>& faults)
{
    auto* list = dynamic_cast<wxListBox*>(&control);
    if (!list || list->IsEmpty()) return;
    const int shown = list->GetCountPerPage();
    const int needed = std::min(static_cast<int>(list->GetCount()), kRowsEveryListShows);
    if (shown < needed)
        faults.push_back(ControlName(control) + ": it shows " + std::to_string(shown) + " rows of " +
                         std::to_string(list->GetCount()) + ", " + std::to_string(needed) + " should be in view");
}

// Whether the window's children are laid out by the program (a panel, a
// group box, a notebook's pages) rather than built by the control itself.
bool HoldsLaidOutChildren(wxWindow& window)
{
    return dynamic_cast<wxPanel*>(&window) || dynamic_cast<wxStaticBox*>(&window) ||
           dynamic_cast<wxBookCtrlBase*>(&window);
}

// Where the window's children must lie, in its client coordinates.
wxRect ChildArea(wxWindow& window)
{
    const wxSize client = window.GetClientSize();
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(&window)) {
        const wxPoint origin = scrolled->CalcScrolledPosition(wxPoint(0, 0));
        return wxRect(0, origin.y, client.x, std::max(client.y, scrolled->GetVirtualSize().y));
    }
    return wxRect(wxPoint(0, 0), client);
}

bool Inside(const wxRect& r, const wxRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// Controls of one window that cover each other: one draws over the
// other's text. A group box holds the controls laid out inside it, its
// siblings or its children.
void CheckOverlaps(const std::vector<wxWindow*>& shown, std::vector<std::string>& faults)
{
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (dynamic_cast<wxStaticBox*>(shown[i])) continue;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (dynamic_cast<wxStaticBox*>(shown[j])) continue;
            const wxRect a = shown[i]->GetRect(), b = shown[j]->GetRect();
            if (a.IsEmpty() || b.IsEmpty() || !a.Intersects(b)) continue;
            faults.push_back(ControlName(*shown[i]) + " at " + RectText(a) + " overlaps " + ControlName(*shown[j]) +
                             " at " + RectText(b));
        }
    }
}

void CheckChildren(wxWindow& holder, std::vector<std::string>& faults)
{
    const wxRect area = ChildArea(holder);
    std::vector<wxWindow*> shown;
    for (wxWindow* child : holder.GetChildren()) {
        if (dynamic_cast<wxTopLevelWindow*>(child) || !child->IsShown()) continue;
        shown.push_back(child);
        const wxRect rect = child->GetRect();
        if (!Inside(rect, area))
            faults.push_back(ControlName(*child) + " at " + RectText(rect) + " lies outside " + ControlName(holder) +
                             "'s " + RectText(area));
        CheckLabel(*child, faults);
        CheckPicture(*child, faults);
        CheckValues(*child, faults);
        CheckHeadings(*child, faults);
        CheckRows(*child, faults);
        CheckListBoxRows(*child, faults);
        if (HoldsLaidOutChildren(*child)) CheckChildren(*child, faults);
    }
    CheckOverlaps(shown, faults);
}

}  // namespace

std::vector<std::string> LayoutFaults(wxWindow& top)
{
    std::vector<std::string> faults;
    CheckTitle(top, faults);
    CheckChildren(top, faults);
    return faults;
}

}  // namespace rivelto::test
