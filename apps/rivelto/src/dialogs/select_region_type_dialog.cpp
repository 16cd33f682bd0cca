/*
 * Offers shape buttons and a list of regions, and reports the user's wish as a modal return code
 * or a posted event. CreateControls builds the buttons from one table, and each ends the loop with
 * its table code. Deleting a region keeps the dialog open: the pop-up menu leads to RequestDelete,
 * which queues an event carrying the row for the opener to handle. The opener reaches the list and
 * the "Clear All" button through the getters to fill the one and take over the other.
 */
#include "dialogs/select_region_type_dialog.h"

#include "app/app_folders.h"
#include "gui/translation.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgSelectRegionType, wxDialog);

wxDEFINE_EVENT(EVT_REGION_DELETE, wxCommandEvent);

namespace {

// One shape button: its picture file, its untranslated tooltip, the modal code it returns and its
// window name.
struct ShapeButton {
    const char* picture;
    const char* tip;
    int code;
    const char* name;
};

// The order matters: entry i takes its id from kShapeIds[i], entries 0 to 3 go into the first
// group and 4 to 7 into the second. The code cannot be derived from the index, as 5 is skipped:
// entry 3 has code 4 but entry 4 has code 6.
constexpr ShapeButton kShapes[8] = {
    {"region_rect_center_edge.png", "Rectangle (Center, Corner)", 1, "BTN_CENTER_RECT"},
    {"region_rect_edge_edge.png", "Rectangle (Corner, Corner)", 2, "BTN_EDGE_RECT"},
    {"region_circle_center_edge.png", "Circle (Center, Corner)", 3, "BTN_CIRCLE"},
    {"region_polygon.png", "Polygon", 4, "BTN_POLYGON"},
    {"exclude_rect_center_edge.png", "Exclude Rectangle (Center, Corner)", 6, "BTN_EXCLUDE_CENTER_RECT"},
    {"exclude_rect_edge_edge.png", "Exclude Rectangle (Corner, Corner)", 7, "BTN_EXCLUDE_EDGE_RECT"},
    {"exclude_circle_center_edge.png", "Exclude Circle (Center, Corner)", 8, "BTN_EXCLUDE_CIRCLE"},
    {"exclude_polygon.png", "Exclude Polygon", 9, "BTN_EXCLUDE_POLYGON"},
};

// The picture from the image folder; an empty bitmap when it does not load
// (the toolkit reports it).
wxBitmap RegionPicture(const char* name)
{
    wxImage image;
    const wxString path = wxFileName(wxString(GetImageFolder()), name).GetFullPath();
    // wxBITMAP_TYPE_ANY detects the format among the registered image handlers, so the PNG handler
    // must have been added before the dialog is created.
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY)) return wxBitmap();
    return wxBitmap(image);
}

}  // namespace

dlgSelectRegionType::dlgSelectRegionType() = default;

dlgSelectRegionType::dlgSelectRegionType(wxWindow* parent, wxWindowID id, const wxString& caption,
                                         const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool dlgSelectRegionType::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    // Adds to the extra styles already set, so that command events stop at this dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void dlgSelectRegionType::CreateControls()
{
    // Dialog units follow the font. With an average character width of 8 pixels, 3 horizontal
    // units make 3 * 8 / 4 = 6 pixels.
    const int border = ConvertDialogToPixels(wxSize(3, 3)).x;
    const wxSize buttonSize = ConvertDialogToPixels(wxSize(27, 25));
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    const char* groups[2] = {"Add Region to Machine", "Add Keepout Region"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, Translated(groups[g]));
        top->Add(box, 0, wxEXPAND | wxALL, border);
        auto* grid = new wxFlexGridSizer(4);
        box->Add(grid, 0, wxALL, border);
        // Takes four table entries per group: g = 1 gives i = 4 to 7, the codes 6 to 9.
        for (int i = 4 * g; i < 4 * g + 4; ++i) {
            const ShapeButton& shape = kShapes[i];
            // The parent is the static box, not the dialog, as wxWidgets advises for controls
            // placed inside a wxStaticBoxSizer.
            auto* button = new wxBitmapButton(box->GetStaticBox(), kShapeIds[i], RegionPicture(shape.picture),
                                              wxDefaultPosition, buttonSize, wxBU_AUTODRAW, wxDefaultValidator,
                                              shape.name);
            if (ShowToolTips()) button->SetToolTip(Translated(shape.tip));
            grid->Add(button, 0, wxALL, border);
            shapeButtons_[i] = button;
            const int code = shape.code;
            button->Bind(wxEVT_BUTTON, [this, code](wxCommandEvent&) { EndModal(code); });
        }
    }

    // Only the height is fixed, in dialog units; the width of -1 leaves it to the sizer, which
    // expands the list.
    regionList_ = new wxListBox(this, kListId, wxDefaultPosition, wxSize(-1, ConvertDialogToPixels(wxSize(0, 123)).y),
                                0, nullptr, wxLB_SINGLE);
    top->Add(regionList_, 0, wxEXPAND | wxALL, border);
    regionList_->Bind(wxEVT_RIGHT_DOWN, &dlgSelectRegionType::OnListRightDown, this);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    clearAll_ = new wxButton(this, kClearAllId, Translated("Clear All"));
    row->Add(clearAll_, 0, wxALL, border);
    row->AddSpacer(border);
    row->AddSpacer(border);
    auto* done = new wxButton(this, kDoneId, Translated("Done"));
    row->Add(done, 0, wxALL, border);

    // On the dialog, so that a handler the opener binds to the button itself
    // runs first and, by not passing the click on, replaces this one.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(11); }, kClearAllId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); }, kDoneId);
    // Replaces wxDialog's own close handling, which would end a modal run with wxID_CANCEL. Shown
    // modeless there is no loop to end, so the window is only hidden and still exists afterwards.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal()) EndModal(0);
        else Hide();
    });
}

void dlgSelectRegionType::RequestDelete(int row)
{
    wxCommandEvent request(EVT_REGION_DELETE, 0);
    request.SetInt(row);
    // Queues a copy of the event, so the local may go out of scope. The handler runs later from
    // the event loop, after the mouse handler that asked has returned.
    wxPostEvent(this, request);
}

void dlgSelectRegionType::OnListRightDown(wxMouseEvent& event)
{
    const int row = regionList_->HitTest(event.GetPosition());
    // A click below the rows has nothing to delete and goes on to the default handling.
    if (row == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    wxMenu menu;
    // This id equals that of the fifth shape button, but the two do not clash: the menu sends
    // wxEVT_MENU, the button wxEVT_BUTTON.
    menu.Append(kDeleteItemId, Translated("Delete"), wxString());
    bool chosen = false;
    menu.Bind(wxEVT_MENU, [&chosen](wxCommandEvent&) { chosen = true; });
    // Blocks until the menu closes, which lets both the menu and the flag its handler refers to
    // live on the stack. Dismissing the menu leaves chosen false.
    regionList_->PopupMenu(&menu, event.GetPosition());
    if (chosen) RequestDelete(row);
    event.Skip();
}
