#include "dialogs/orient_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"
#include "gui/fit_to_content.h"
#include "ui/orient_window.h"

#include "rv/point.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <stdexcept>

OrientDialog::OrientDialog(wxWindow* parent, OrientDialogEvents& events) : events_(events)
{
    LoadLayout(this, parent, "ORIENT_DIALOG", "orient_dialog.xrc");
    CreateControls();
}

void OrientDialog::CreateControls()
{
    const char* faces[6] = {"idTop", "idBottom", "idFront", "idBack", "idLeft", "idRight"};
    for (int code = 0; code < 6; ++code) {
        faces_[code] = FindLayoutControl<wxRadioButton>(this, faces[code], faces[code]);
        faces_[code]->Bind(wxEVT_RADIOBUTTON, [this, code](wxCommandEvent&) { events_.OnFaceChosen(code); });
    }
    const char* sizes[3] = {"idSizeX", "idSizeY", "idSizeZ"};
    for (int i = 0; i < 3; ++i) sizes_[i] = FindLayoutControl<wxStaticText>(this, sizes[i], sizes[i]);
    FindLayoutControl<wxButton>(this, "idFlip", "idFlip")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        events_.OnFlip();
    });
    FindLayoutControl<wxButton>(this, "idOk", "idOk")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Dismiss(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
    faces_[0]->SetValue(true);
}

void OrientDialog::Dismiss()
{
    dismissed_ = true;
    Hide();
}

void OrientDialog::ShowState(const Point& sizeMM, bool displayMM, int code)
{
    const double extents[3] = {sizeMM.x, sizeMM.y, sizeMM.z};
    for (int i = 0; i < 3; ++i) SetLengthLabelWithUnit(sizes_[i], extents[i], displayMM, -1);
    if (code >= 0 && code < 6) faces_[code]->SetValue(true);
    FitToContent(this, {sizes_[0], sizes_[1], sizes_[2]});
}
