#include "dialogs/contour_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/translation.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

ContourDialog::ContourDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "CONTOUR_TOOLPATH_DIALOG", "contour_toolpath_dialog.xrc",
                           &CheckContourValues, &ApplyContourToolChoice)
{
    stepoverCtrl = BindNumber(ContourField::Stepover, "idStepover", "stepoverCtrl", values.stepoverPercent,
                              kStepoverDecimals);
    ActiveWhile(stepoverCtrl, values.isPocket);
    BindLength(ContourField::StepDown, "idDepthPerPass", "stepdownCtrl", values.depthPerPass, -1);
    stepoverLabel = FindLayoutControl<wxStaticText>(this, "idStepoverLabel", "stepoverLabel");
    polylineLabel = FindLayoutControl<wxStaticText>(this, "idPolylineLabel", "polylineLabel");
    FindLayoutControl<wxButton>(this, "idSelectPolylines", "selectButton")
        ->Bind(wxEVT_BUTTON, &ContourDialog::OnSelectPolylines, this);
}

int ContourDialog::Execute()
{
    SetTitle(Translated(values.isPocket ? "Pocket Toolpath" : "Contour Toolpath"));
    stepoverCtrl->Show(values.isPocket);
    stepoverLabel->Show(values.isPocket);
    polylineLabel->SetLabelText(wxString(PolylinesSelectedLabel(values.contourCount)));
    FillControls();
    // The layout was fitted with the stepover's row shown, and FillControls
    // only grows the dialog: a contour's dialog shrinks to the rows it
    // shows.
    if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
    return ShowModal();
}

void ContourDialog::OnSelectPolylines(wxCommandEvent&)
{
    ReadControls(false);
    EndModal(kPickCode);
}
