#pragma once
// The retract-height dialog ("Set Retract Height"): one length, the height
// above the stock to which the tool retracts, held as a Dimension so that
// the text carries its unit ("2.500 mm", "0.1000 in"). The field's
// CDimensionValidator (gui/dimension_validator.h) moves it between the
// Dimension and the text; a bare number keeps the Dimension's unit, a
// typed unit replaces it.
//
// CdlgRetractHeight2, the form the retract-height command opens: OK takes
// only a length greater than zero (no upper limit); a refused text is
// shown in a "Validation conflict" box ("\"0\" value must be greater than
// zero.") and the dialog stays open. Use: construct, Execute, then on
// wxID_OK read retractHeight.
//
// CdlgRetractHeight, an older form that takes the length in its
// constructor: any length is taken, and on OK it is converted back to the
// unit it came in. Nothing opens it.
//
// GUI thread only.
#include "rv/dimension.h"

#include <wx/dialog.h>

class wxCommandEvent;

class CdlgRetractHeight2 : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CdlgRetractHeight2);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kDialogId = 10032;
    static constexpr int kFieldId = 10033;
    // Caption, system menu, close box.
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE;

    CdlgRetractHeight2();
    // size in device-independent pixels.
    CdlgRetractHeight2(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style);
    ~CdlgRetractHeight2() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);

    // height (set) into the field; the modal loop; its result unchanged.
    // After wxID_OK retractHeight holds the accepted length.
    int Execute(Dimension height);

    Dimension retractHeight;  // the length edited; read by the opener

private:
    void CreateControls();
};

// No class record: it cannot be made by name.
class CdlgRetractHeight : public wxDialog {
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kFieldId = 10034;

    CdlgRetractHeight();
    CdlgRetractHeight(wxWindow* parent, const Dimension& height);
    ~CdlgRetractHeight() override;

    // The length accepted by OK, in the unit it had on entry; the length
    // given while the dialog was not confirmed.
    const Dimension& GetHeight() const { return accepted_; }

private:
    void CreateControls();
    void OnOK(wxCommandEvent& event);

    Dimension height_;    // bound to the field, rewritten whenever the field loses the focus
    Dimension accepted_;  // what GetHeight hands back
    int enteredUnits_ = 1;
};
