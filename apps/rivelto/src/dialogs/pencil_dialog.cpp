/*
 * Adds a single check box binding to the shared toolpath dialog, which gets the pencil check and
 * tool-choice functions as pointers.
 */
#include "dialogs/pencil_dialog.h"

#include <utility>

PencilDialog::PencilDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "PENCIL_FINISH_DIALOG", "pencil_finish_dialog.xrc",
                           &CheckPencilValues, &ApplyPencilToolChoice)
{
    BindCheckBox("idCutout", "cutoutCtrl", values.cutoutOnly);
}
