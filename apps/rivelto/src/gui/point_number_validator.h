#pragma once
// PointNumberValidator: ties a dialog's text field to a plain number (an
// angle, a scale factor, a depth) that the dialog holds, with a point as
// decimal mark whatever the locale, as every other field shows numbers
// (dialog_logic/field_text.h). The field shows the number with at most the
// given decimals and no trailing zeros ("1.5", "2"); a point or a comma is
// read back; a text the user left as it was filled, not typed over, gives
// back the number it was filled with, exactly. (The toolkit's number validators follow the locale: under a
// comma locale they read "1.5" as 15.)
//
// When the dialog validates its fields, a text that is not a number is
// refused with "'abc' is not a number" in a box captioned "Validation
// conflict", its text selected and the focus in the field; an empty field
// is refused the same way, or without the box (EmptyText::Quiet). A
// disabled field passes, and one whose text is not a number keeps its
// number, so it never blocks OK.
//
// Typical use:
//   angleField->SetValidator(PointNumberValidator(&angle_, 3));
// The number must outlive the validator (the dialog's member). The window
// must be a wxTextCtrl. GUI thread only.
#include <wx/validate.h>

class wxTextCtrl;

class PointNumberValidator : public wxValidator {
public:
    enum class EmptyText {
        Told,   // an empty field is refused with the box, as any other text
        Quiet,  // an empty field keeps the dialog open without a box
    };

    PointNumberValidator(double* value, int decimals, EmptyText empty = EmptyText::Told);
    PointNumberValidator(const PointNumberValidator& other);
    PointNumberValidator& operator=(const PointNumberValidator&) = delete;
    ~PointNumberValidator() override = default;

    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    // Reads the field's number; a text that is not a number leaves the
    // number unchanged and gives false, or true in a disabled field.
    bool TransferFromWindow() override;

private:
    wxTextCtrl* Field() const;

    double* value_ = nullptr;  // not owned
    int decimals_ = 3;
    EmptyText empty_ = EmptyText::Told;
};
