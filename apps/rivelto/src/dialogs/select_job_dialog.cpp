/*
 * Builds the dialog from an XRC layout, fills in the pictures and reports which of three job types
 * was picked. Each button passes its own fixed value to Choose, which stores it in the public
 * member before ending the modal loop, so the opener can read it once ShowModal returns.
 */
#include "dialogs/select_job_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/scaled_bitmap.h"

#include <wx/button.h>
#include <wx/statbmp.h>

#include <stdexcept>

SelectJobDialog::SelectJobDialog(wxWindow* parent)
{
    LoadLayout(this, parent, "SELECT_JOB", "quick_flip.xrc");
    SetScaledBitmap("job-3.png", FindLayoutControl<wxStaticBitmap>(this, "ID_3_IMAGE", "image3"), 3.0);
    SetScaledBitmap("job-flip.png", FindLayoutControl<wxStaticBitmap>(this, "ID_FLIP_IMAGE", "imageFlip"), 3.0);
    SetScaledBitmap("job-quick-flip.png",
                    FindLayoutControl<wxStaticBitmap>(this, "ID_QUICK_FLIP_IMAGE", "imageQuickFlip"), 3.0);
    const auto bind = [this](const char* name, UiHost::JobTypeChoice chosen) {
        // Captures the value by copy, since the click comes long after bind has returned.
        FindLayoutControl<wxButton>(this, name, name)->Bind(wxEVT_BUTTON,
                                                            [this, chosen](wxCommandEvent&) { Choose(chosen); });
    };
    bind("ID_3AXIS", UiHost::JobTypeChoice::ThreeAxis);
    bind("ID_FLIP", UiHost::JobTypeChoice::Flip);
    bind("ID_QUICK_FLIP", UiHost::JobTypeChoice::QuickFlip);
    FitToContent(this);
    Centre(wxBOTH);
}

void SelectJobDialog::Choose(UiHost::JobTypeChoice chosen)
{
    choice = chosen;
    EndModal(wxID_OK);
}
