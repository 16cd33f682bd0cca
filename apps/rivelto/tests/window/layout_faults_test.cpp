// The layout check of the dialog tests finds what a user would see cut off
// or covered, and nothing in a dialog its sizer laid out: a control moved
// out of its dialog or group or onto another control, a label, check box or
// button too small for its text, a picture larger than its control, a
// scrolled window's child wider than the window, a field too narrow for its
// value or too low for its line of text, a choice too narrow for one of its items, a list column too narrow
// for its heading or for a row's text, columns wider than their list, rows
// below a list's view, a dialog too narrow for its title; a hidden control
// and a child further down a scrolled window are not faults.
#include "support/layout_faults.h"
#include "support/wx_test_app.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace layout_faults_test {

namespace {

using rivelto::test::LayoutFaults;
using rivelto::test::PumpPending;

// A small dialog laid out by its sizer: a label, a check box, a button, a
// picture, a group with a label, a field, a choice, a report list with
// headings, and a scrolled window with a label.
struct Dialog {
    wxDialog* window = nullptr;
    wxStaticText* label = nullptr;
    wxCheckBox* check = nullptr;
    wxButton* button = nullptr;
    wxStaticBitmap* picture = nullptr;
    wxStaticText* grouped = nullptr;
    wxScrolledWindow* scrolled = nullptr;
    wxStaticText* scrolledLabel = nullptr;
    wxTextCtrl* field = nullptr;
    wxChoice* choice = nullptr;
    wxListCtrl* list = nullptr;

    Dialog()
    {
        window = new wxDialog(nullptr, wxID_ANY, "Layout");
        // Each wide enough for what it holds.
        field = new wxTextCtrl(window, wxID_ANY, "-1000.000 mm", wxDefaultPosition, wxSize(200, -1));
        const wxString angles[] = {"90", "118", "135"};
        choice = new wxChoice(window, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, angles);
        choice->SetSelection(0);
        list = new wxListCtrl(window, wxID_ANY, wxDefaultPosition, wxSize(300, 80), wxLC_REPORT);
        list->InsertColumn(0, "Corner Radius", wxLIST_FORMAT_LEFT, 150);
        list->InsertItem(0, "0.125");
        auto* column = new wxBoxSizer(wxVERTICAL);
        label = new wxStaticText(window, wxID_ANY, "Distance Around Geometry");
        check = new wxCheckBox(window, wxID_ANY, "Cut Reference Edges");
        button = new wxButton(window, wxID_ANY, "Calculate Toolpaths");
        picture = new wxStaticBitmap(window, wxID_ANY, wxBitmap(40, 30));
        auto* group = new wxStaticBoxSizer(wxVERTICAL, window, "Face Top of Stock");
        grouped = new wxStaticText(group->GetStaticBox(), wxID_ANY, "End 0.250 in, #201");
        group->Add(grouped, 0, wxALL, 5);
        scrolled = new wxScrolledWindow(window, wxID_ANY, wxDefaultPosition, wxSize(200, 60));
        scrolledLabel = new wxStaticText(scrolled, wxID_ANY, "Row");
        scrolled->SetVirtualSize(200, 400);
        scrolled->SetScrollRate(1, 1);
        scrolledLabel->SetPosition(wxPoint(5, 300));
        for (wxWindow* control : std::vector<wxWindow*>{label, check, button, picture, field, choice, list})
            column->Add(control, 0, wxALL, 5);
        column->Add(group, 0, wxALL, 5);
        column->Add(scrolled, 0, wxALL, 5);
        window->SetSizerAndFit(column);
        window->Show();
        PumpPending();
    }
    ~Dialog()
    {
        window->Destroy();
        PumpPending();
    }
};

struct Case {
    const char* what;
    std::function<void(Dialog&)> spoil;  // after the layout
    const char* fault;                   // in the one fault expected; null for none
};

TEST(LayoutFaults, FindWhatIsCutOffAndNothingElse)
{
    ASSERT_TRUE(rivelto::test::StartWxApp());
    const Case cases[] = {
        {"as laid out", [](Dialog&) {}, nullptr},
        {"a button moved below the client area",
         [](Dialog& d) { d.button->Move(d.button->GetPosition().x, d.window->GetClientSize().y - 5); },
         "wxButton \"button\" 'Calculate Toolpaths' at"},
        {"a label narrower than its text",
         [](Dialog& d) { d.label->SetSize(d.label->GetSize().x / 2, d.label->GetSize().y); },
         "'Distance Around Geometry': its text needs"},
        {"a button lower than its text", [](Dialog& d) { d.button->SetSize(d.button->GetSize().x, 6); },
         "'Calculate Toolpaths': its text needs"},
        {"a check box with room for its text only",
         [](Dialog& d) {
             int w = 0, h = 0;
             d.check->GetTextExtent(d.check->GetLabel(), &w, &h);
             d.check->SetSize(w, d.check->GetSize().y);
         },
         "'Cut Reference Edges': its text needs"},
        {"a picture larger than its control", [](Dialog& d) { d.picture->SetSize(20, 30); },
         "its picture is drawn 40x30"},
        {"a label moved out of its group",
         [](Dialog& d) {
             const wxSize box = d.grouped->GetParent()->GetClientSize();
             d.grouped->Move(box.x - 10, d.grouped->GetPosition().y);
         },
         "'End 0.250 in, #201' at"},
        {"a hidden control outside", [](Dialog& d) {
             d.button->Move(0, d.window->GetClientSize().y + 20);
             d.button->Hide();
         },
         nullptr},
        {"a field narrower than its value",
         [](Dialog& d) { d.field->SetSize(d.field->GetTextExtent("-1000.0").x, d.field->GetSize().y); },
         "its value '-1000.000 mm' needs"},
        {"a field lower than its line of text",
         [](Dialog& d) { d.field->SetSize(d.field->GetSize().x, d.field->GetCharHeight()); },
         "its line of text is"},
        {"a choice narrower than its widest item, another chosen",
         [](Dialog& d) {
             d.choice->SetSize(d.choice->GetSizeFromTextSize(d.choice->GetTextExtent("90").x).x,
                               d.choice->GetSize().y);
         },
         "its item '118' needs"},
        {"a column narrower than its heading",
         [](Dialog& d) { d.list->SetColumnWidth(0, d.list->GetTextExtent("Corner Rad").x); },
         "its column heading 'Corner Radius' needs"},
        {"a dialog narrower than its title",
         [](Dialog& d) { d.window->SetTitle("Waterline Finish Toolpath of a Long Name That Runs On"); },
         "its title 'Waterline Finish Toolpath of a Long Name That Runs On' needs"},
        {"a label moved onto the check box", [](Dialog& d) { d.label->Move(d.check->GetPosition()); },
         "'Distance Around Geometry' at"},
        {"a cell whose text the list ends with an ellipsis",
         [](Dialog& d) { d.list->SetItem(0, 0, "152.400  , 117.500 Countersink"); },
         "its cell '152.400  , 117.500 Countersink' needs"},
        {"a column beyond the list's width", [](Dialog& d) { d.list->SetColumnWidth(0, 400); },
         "its columns need 400 wide"},
        {"rows below the list's view",
         [](Dialog& d) {
             for (long row = 1; row < 6; ++row) d.list->InsertItem(row, "0.250");
         },
         "rows of 6, 6 should be in view"},
        {"a scrolled window's row further down", [](Dialog& d) { d.scrolled->Scroll(0, 50); }, nullptr},
        {"a scrolled window's row wider than the window",
         [](Dialog& d) { d.scrolledLabel->SetSize(300, d.scrolledLabel->GetSize().y); }, "wxStaticText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog dialog;
        c.spoil(dialog);
        const std::vector<std::string> faults = LayoutFaults(*dialog.window);
        std::string all;
        for (const std::string& fault : faults) all += "\n" + fault;
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << all;
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << all;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << all;
    }
}

}  // namespace

}  // namespace layout_faults_test
