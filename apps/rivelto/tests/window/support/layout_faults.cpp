#include "support/layout_faults.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/tokenzr.h>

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
    const bool labelled = dynamic_cast<wxStaticText*>(&control) || dynamic_cast<wxCheckBox*>(&control) ||
                          dynamic_cast<wxRadioButton*>(&control) || dynamic_cast<wxButton*>(&control) ||
                          dynamic_cast<wxToggleButton*>(&control) || dynamic_cast<wxHyperlinkCtrl*>(&control);
    if (!labelled) return;
    // A picture button has no text.
    const wxString text = wxControl::RemoveMnemonics(control.GetLabel());
    if (text.empty()) return;
    const wxSize textSize = TextSize(control, text);
    const wxSize needed = textSize + Beside(control, textSize);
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

void CheckChildren(wxWindow& holder, std::vector<std::string>& faults)
{
    const wxRect area = ChildArea(holder);
    for (wxWindow* child : holder.GetChildren()) {
        if (dynamic_cast<wxTopLevelWindow*>(child) || !child->IsShown()) continue;
        const wxRect rect = child->GetRect();
        if (!Inside(rect, area))
            faults.push_back(ControlName(*child) + " at " + RectText(rect) + " lies outside " + ControlName(holder) +
                             "'s " + RectText(area));
        CheckLabel(*child, faults);
        CheckPicture(*child, faults);
        if (HoldsLaidOutChildren(*child)) CheckChildren(*child, faults);
    }
}

}  // namespace

std::vector<std::string> LayoutFaults(wxWindow& top)
{
    std::vector<std::string> faults;
    CheckChildren(top, faults);
    return faults;
}

}  // namespace rivelto::test
