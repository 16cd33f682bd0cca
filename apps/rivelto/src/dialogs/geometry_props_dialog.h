#pragma once
// CdlgGeomProp: the modal, read-only "Geometry Properties" dialog: the part's
// minimum and maximum corners and its size on X, Y and Z, and for a mesh its
// triangle count (texts made by dialog_logic/geometry_properties.h). Its one
// button "OK" ends it with 1; Escape and the close box act as OK.
#include <wx/dialog.h>

struct GeometryPropertyTexts;
class wxSizer;

class CdlgGeomProp : public wxDialog {
public:
    static constexpr int kFirstValueId = 20037;  // min X, Y, Z, max X, Y, Z, size X, Y, Z: 20037 … 20045
    static constexpr int kTrianglesId = 20070;
    static constexpr int kLabelId = 20003;  // every fixed label
    static constexpr int kOkId = 5100;

    // Builds, lays out, centres on parent and fills the dialog.
    CdlgGeomProp(wxWindow* parent, const GeometryPropertyTexts& texts);

private:
    void OnOk(wxCommandEvent& event);
};

// Creates the dialog's controls as children of parent and returns the top
// sizer; with setSizer it becomes parent's sizer, and with callFit as well
// parent is sized to fit it.
wxSizer* GeomPropDialogFunc(wxWindow* parent, bool callFit, bool setSizer);
