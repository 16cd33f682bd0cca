#pragma once
// OrientDialog: the modeless orientation dialog (layout "ORIENT_DIALOG"):
// a radio button per face that may look up ("idTop", "idBottom", "idFront",
// "idBack", "idLeft", "idRight"), "idFlip", "idOk" and the part's extents
// ("idSizeX", "idSizeY", "idSizeZ"). Its controls report to the events the
// opener gives; OK and the close box hide it. GUI thread only.
#include <wx/dialog.h>

class OrientDialogEvents;
class wxRadioButton;
class wxStaticText;
struct Point;

class OrientDialog : public wxDialog {
public:
    // Loads the layout with parent as the parent and checks "idTop". events
    // must outlive the dialog.
    OrientDialog(wxWindow* parent, OrientDialogEvents& events);

    // The extents (millimetres) with their unit, millimetres with 3
    // decimals or inches with 4, and the radio button of code checked.
    void ShowState(const Point& sizeMM, bool displayMM, int code);
    // True once OK or the close box hid it, also when a late map from the X
    // server has marked the hidden window shown again.
    bool WasDismissed() const { return dismissed_; }

private:
    void CreateControls();
    void Dismiss();

    OrientDialogEvents& events_;
    wxRadioButton* faces_[6] = {};
    wxStaticText* sizes_[3] = {};
    bool dismissed_ = false;
};
