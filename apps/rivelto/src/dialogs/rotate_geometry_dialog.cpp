/*
 * Offers two ways to fill the same three angle members. Typed angles arrive through the fields'
 * validators, which wxDialog's own OK handling runs; a picture button goes through Pick, which
 * writes the members itself and ends the loop. Init comes before Create, since CreateControls
 * stores the buttons in the pointers that Init clears.
 */
#include "dialogs/rotate_geometry_dialog.h"

#include "dialog_logic/geometry_transform_values.h"
#include "gui/dialog_window.h"
#include "gui/image_resource.h"
#include "gui/point_number_validator.h"
#include "gui/translation.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(dlgRotateGeometry, wxDialog);

// OK and Cancel have no entry here, so wxDialog's default handling validates, transfers and ends
// the dialog.
wxBEGIN_EVENT_TABLE(dlgRotateGeometry, wxDialog)
    EVT_BUTTON(dlgRotateGeometry::kBottomId, dlgRotateGeometry::OnBottom)
    EVT_BUTTON(dlgRotateGeometry::kFrontId, dlgRotateGeometry::OnFront)
    EVT_BUTTON(dlgRotateGeometry::kBackId, dlgRotateGeometry::OnBack)
    EVT_BUTTON(dlgRotateGeometry::kLeftId, dlgRotateGeometry::OnLeft)
    EVT_BUTTON(dlgRotateGeometry::kRightId, dlgRotateGeometry::OnRight)
wxEND_EVENT_TABLE()

dlgRotateGeometry::dlgRotateGeometry()
{
    Init();
}

dlgRotateGeometry::dlgRotateGeometry(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                     const wxSize& size, long style)
{
    Init();
    // Without a parent there is no window to take the scale from, and the size is used as it
    // stands.
    Create(parent, id, caption, pos, parent ? parent->FromDIP(size) : size, style);
}

bool dlgRotateGeometry::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    return CreateDialogWindow(*this, parent, id, caption, pos, size, style, [this] { CreateControls(); });
}

// Calling this on a dialog already built would drop its button pointers, and CreateControls or its
// picture loop would not set them again.
void dlgRotateGeometry::Init()
{
    bottom = front = back = left = right = nullptr;
    rotateAboutCentre = true;
    xAngle = yAngle = zAngle = 0.0;
}

void dlgRotateGeometry::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* sides = new wxStaticBoxSizer(wxHORIZONTAL, this, Translated("Pick side to machine"));
    top->Add(sides, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // Addresses of the member pointers, so that the loop below fills the members themselves. This
    // array, ids and pictures share one index: 3 is left, kLeftId and "rotate-left.png". Another
    // side needs an entry in all three, new loop bounds, a handler and an event table line.
    wxBitmapButton** buttons[5] = {&bottom, &front, &back, &left, &right};
    const int ids[5] = {kBottomId, kFrontId, kBackId, kLeftId, kRightId};
    for (int i = 0; i < 5; ++i) {
        *buttons[i] = new wxBitmapButton(sides->GetStaticBox(), ids[i], wxNullBitmap, wxDefaultPosition,
                                         wxDefaultSize, wxBU_AUTODRAW);
        sides->Add(*buttons[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }

    auto* angles = new wxStaticBoxSizer(wxVERTICAL, this, Translated("Enter rotation angles"));
    top->Add(angles, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    angles->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const char* names[3] = {"X", "Y", "Z"};
    // Each validator gets the address of its angle, so values set before the dialog is shown
    // appear in the fields, and OK writes the typed ones back to the same members.
    double* values[3] = {&xAngle, &yAngle, &zAngle};
    for (int i = 0; i < 3; ++i) {
        grid->Add(new wxStaticText(angles->GetStaticBox(), wxID_STATIC, Translated(names[i])), 0,
                  wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto* field = new wxTextCtrl(angles->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                                     wxSize(80, -1));
        field->SetValidator(PointNumberValidator(values[i], 3, PointNumberValidator::EmptyText::Quiet));
        grid->Add(field, 0, wxEXPAND | wxALL, 5);
        grid->Add(new wxStaticText(angles->GetStaticBox(), wxID_STATIC, Translated("Degrees")), 0,
                  wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, Translated("OK"));
    // Enter then means OK with the typed angles, not a press of a picture button, which would
    // replace them.
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 5);
    row->Add(new wxButton(this, wxID_CANCEL, Translated("Cancel")), 0, wxALL, 5);

    // The pictures at their own pixel size; one that cannot be read leaves
    // its button blank, and the button still works.
    const char* pictures[5] = {"rotate-bottom.png", "rotate-front.png", "rotate-back.png", "rotate-left.png",
                               "rotate-right.png"};
    for (int i = 0; i < 5; ++i) {
        const wxImage image = LoadImageResource(pictures[i]);
        if (image.IsOk()) (*buttons[i])->SetBitmapLabel(wxBitmap(image));
    }
}

// Validate and the transfer are skipped on purpose of the flow: a field holding no number does not
// stop a picture from ending the dialog. The side travels as an int, so the header needs no
// MachinedSide; the handlers below pass only its enumerators, which keeps the cast in range.
void dlgRotateGeometry::Pick(int side)
{
    const RotateAngles angles = AnglesForSide(static_cast<MachinedSide>(side));
    xAngle = angles.x;
    yAngle = angles.y;
    zAngle = angles.z;
    EndModal(wxID_OK);
}

// This and the four handlers after it differ only in the side; the angles for it come from
// AnglesForSide, so a change to a side's angles belongs there.
void dlgRotateGeometry::OnBottom(wxCommandEvent&)
{
    Pick(static_cast<int>(MachinedSide::Bottom));
}

void dlgRotateGeometry::OnFront(wxCommandEvent&)
{
    Pick(static_cast<int>(MachinedSide::Front));
}

void dlgRotateGeometry::OnBack(wxCommandEvent&)
{
    Pick(static_cast<int>(MachinedSide::Back));
}

void dlgRotateGeometry::OnLeft(wxCommandEvent&)
{
    Pick(static_cast<int>(MachinedSide::Left));
}

void dlgRotateGeometry::OnRight(wxCommandEvent&)
{
    Pick(static_cast<int>(MachinedSide::Right));
}
