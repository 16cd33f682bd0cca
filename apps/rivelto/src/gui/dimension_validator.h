#pragma once
// CDimensionValidator: ties a dialog's text field to a length (Dimension)
// that the dialog holds. The field shows the length in the length's own
// units with the unit after it ("0.5000 in", "12.700 mm"); what the user
// types is read back with or without a unit (a bare number keeps the
// length's units; a typed unit becomes the length's). Only the characters
// of a length can be typed. A rate field (SetPerMinute) holds a length per
// minute and shows "/min" after the unit ("5.0000 in/min"), which may be
// typed or left out. A field whose text is not acceptable turns
// light yellow when tested and gets its colour back once it is acceptable
// again. When the dialog validates its fields, the first problem is shown
// in a box captioned "Validation conflict" and the cursor is put into the
// field.
//
// The dialog's data transfer drives it (TransferDataToWindow,
// Validate and TransferDataFromWindow on OK); leaving the field writes an
// acceptable text into the length at once and rewrites the text in the
// form above. The tests and messages are those of
// dialog_logic/dimension_check.h.
//
// Typical use:
//   heightField->SetValidator(MakePositiveDimValidator(&height_, _("Height")));
// The length must outlive the validator (the dialog's member) and be set
// when the dialog fills its fields (formatting an unset length is an
// internal error). The window must be a wxTextCtrl. GUI thread only.
#include "dialog_logic/dimension_check.h"

#include <wx/colour.h>
#include <wx/string.h>
#include <wx/validate.h>

#include <memory>
#include <optional>

class wxFocusEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxTextCtrl;

// The background of a field whose text is not acceptable: 255, 255, 140.
const wxColour& InvalidFieldColour();
// The characters a length may be typed with ("1234567890-.,iInNmM "); a
// rate also with '/'.
extern const char* const DimensionAcceptedChars;

class CDimensionValidator : public wxValidator {
public:
    // No bound length: the transfers do nothing, and the tests check the
    // text alone (it must be a length, in the range, taken by the policy).
    CDimensionValidator();
    // No range, no policy.
    explicit CDimensionValidator(Dimension* value);
    // A length that must lie in min..max (both included), in the units the
    // length has now; a length typed in other units is converted to them
    // before the test.
    CDimensionValidator(double min, double max, Dimension* value);
    // Everything but the last error message, the painted state included
    // (so a copy made while the field is yellow restores the right colour).
    CDimensionValidator(const CDimensionValidator& other);
    CDimensionValidator& operator=(const CDimensionValidator&) = delete;
    ~CDimensionValidator() override = default;

    bool Copy(const CDimensionValidator& other);
    wxObject* Clone() const override;

    // The name the policy's message starts with ("Height value must be
    // greater than zero.").
    void SetFieldName(const wxString& name) { fieldName_ = name; }
    void SetPolicy(std::shared_ptr<DimensionValidatorPolicyImpl> policy) { policy_ = std::move(policy); }
    // The length is a rate: per minute.
    void SetPerMinute(bool perMinute) { perMinute_ = perMinute; }

    // True when the window is a text field (asserted otherwise).
    bool CheckValidator() const;
    // Tests the field's text and paints the field; shows nothing. A disabled
    // field passes.
    virtual bool TestValue();
    // TestValue, and on failure the message box, the field's text selected
    // and the focus on the field. A disabled field passes.
    bool Validate(wxWindow* parent) override;
    // Writes the length into the field and tests it.
    bool TransferToWindow() override;
    // Reads the field into the length; false, with the length unchanged,
    // for a text that is not a length. A text still as TransferToWindow
    // wrote it, not typed over, gives back the length written, exactly (not
    // the length its rounded text reads as).
    bool TransferFromWindow() override;

    // The text of the last failed test; empty after a passing one.
    const wxString& GetErrorMessage() const { return errormsg_; }

private:
    void BindEvents();
    wxTextCtrl* Field() const;
    std::optional<DimensionRange> Range() const;
    // The field's text as a length: a rate's without its "/min".
    std::wstring LengthText() const;
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    Dimension* value_ = nullptr;  // not owned
    double min_ = 0.0;
    double max_ = 0.0;
    bool hasRange_ = false;
    int rangeUnits_ = 1;  // the units of min_ and max_
    wxString errormsg_;
    bool painted_ = false;
    wxColour savedColour_;
    wxString fieldName_;
    bool perMinute_ = false;
    std::shared_ptr<DimensionValidatorPolicyImpl> policy_;
    // The text TransferToWindow wrote last and the length behind it.
    wxString filledText_;
    std::optional<Dimension> filled_;
};

// A validator for the length with a PositiveDimPolicy (greater than zero)
// and, when name is not empty, that field name.
CDimensionValidator MakePositiveDimValidator(Dimension* value, const wxString& name);
// The same with a PositiveOrZeroDimPolicy (zero or greater).
CDimensionValidator MakePositiveOrZeroDimValidator(Dimension* value, const wxString& name);
// MakePositiveDimValidator for a rate field (per minute).
CDimensionValidator MakePositiveRateValidator(Dimension* value, const wxString& name);
