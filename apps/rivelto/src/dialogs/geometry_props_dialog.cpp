/*
 * Lays out a grid of value labels with one OK button, then fills it from texts made elsewhere.
 * GeomPropDialogFunc creates the labels with placeholder texts under consecutive ids, and the
 * constructor finds them again by those ids, so the controls have to exist before any text is set.
 * The window is fitted a second time once the real texts are in. The button, Escape and the close
 * box all end in OnOk, which leaves the modal loop.
 */
#include "dialogs/geometry_props_dialog.h"

#include "dialog_logic/geometry_properties.h"
#include "gui/fit_to_content.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <vector>

wxSizer* GeomPropDialogFunc(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL;
    const wxSize valueSize(parent->FromDIP(75), -1);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, Translated("Geometry Dimensions")), wxVERTICAL);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(4, 0, 20);
    box->Add(grid, 0, flags, 5);

    // An empty cell fills the corner, so that X, Y and Z stand over the value columns and not over
    // the row names.
    grid->Add(parent->FromDIP(75), 20, 0, flags, 5);
    for (const char* axis : {"X", "Y", "Z"})
        grid->Add(new wxStaticText(parent, CdlgGeomProp::kLabelId, Translated(axis), wxDefaultPosition, valueSize,
                                   wxALIGN_CENTRE_HORIZONTAL),
                  0, flags, 5);
    const char* rows[3] = {"Min", "Max", "Size"};
    for (int row = 0; row < 3; ++row) {
        grid->Add(new wxStaticText(parent, CdlgGeomProp::kLabelId, Translated(rows[row])), 0, flags, 5);
        // Ids run row by row, in the order of texts.values: Size (row 2) on Y (axis 1) gets 20037
        // + 2 * 3 + 1 = 20044, which is values[7].
        for (int axis = 0; axis < 3; ++axis)
            grid->Add(new wxStaticText(parent, CdlgGeomProp::kFirstValueId + row * 3 + axis, wxS("text"),
                                       wxDefaultPosition, valueSize),
                      0, flags, 5);
    }
    auto* triangles = new wxBoxSizer(wxHORIZONTAL);
    triangles->Add(new wxStaticText(parent, CdlgGeomProp::kTrianglesId, wxEmptyString), 0, flags, 5);
    top->Add(triangles, 0, flags, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, CdlgGeomProp::kOkId, Translated("OK")), 0, flags, 5);
    top->Add(buttons, 0, flags, 5);

    if (setSizer) {
        parent->SetSizer(top);
        // Besides fitting parent, this makes the fitted size its minimum.
        if (callFit) top->SetSizeHints(parent);
    }
    return top;
}

CdlgGeomProp::CdlgGeomProp(wxWindow* parent, const GeometryPropertyTexts& texts)
    : wxDialog(parent, wxID_ANY, Translated("Geometry Properties"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, wxS("dialog"))
{
    GeomPropDialogFunc(this, true, true);
    Centre(wxBOTH);
    std::vector<wxWindow*> labels;
    for (int i = 0; i < 9; ++i) {
        labels.push_back(FindWindow(kFirstValueId + i));
        labels.back()->SetLabel(wxString(texts.values[static_cast<std::size_t>(i)]));
    }
    labels.push_back(FindWindow(kTrianglesId));
    labels.back()->SetLabel(wxString(texts.triangles));
    // The columns keep their width unless a value needs more.
    FitToContent(this, labels);
    Bind(wxEVT_BUTTON, &CdlgGeomProp::OnOk, this, kOkId);
    SetEscapeId(kOkId);
    SetAffirmativeId(kOkId);
}

void CdlgGeomProp::OnOk(wxCommandEvent& /*event*/)
{
    // The modal result is a plain 1, not wxID_OK.
    EndModal(1);
}
