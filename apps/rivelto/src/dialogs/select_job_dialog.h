#pragma once
// SelectJobDialog: the job-type choice (layout "SELECT_JOB" of
// img/quick_flip.xrc), three buttons with a picture each: "ID_3AXIS",
// "ID_FLIP" and "ID_QUICK_FLIP" end it with wxID_OK and the choice;
// "wxID_CANCEL", Escape and the close box end it with wxID_CANCEL and no
// choice. It changes nothing itself: the job-type command converts the
// job. GUI thread only.
#include "ui/ui_host.h"

#include <wx/dialog.h>

class SelectJobDialog : public wxDialog {
public:
    // Loads the layout over parent (may be null), puts the three pictures
    // in at a third of their size and fits the dialog to them.
    explicit SelectJobDialog(wxWindow* parent);

    // The button pressed when the modal loop ended; Cancelled until one is.
    UiHost::JobTypeChoice choice = UiHost::JobTypeChoice::Cancelled;

private:
    void Choose(UiHost::JobTypeChoice chosen);
};
