#pragma once
// What the dimension validator (gui/dimension_validator.h) decides about a
// length field's text, without the window: whether the text is a length,
// whether it lies in the validator's range, whether the value policy takes
// it, and the message the user is shown.
//
// A length field's text is a number with a point or a comma, optionally a
// blank and a unit ("in", "inch", "mm", any capitalisation); a bare number
// is in the units of the length the field is bound to
// (Dimension::FromString with a bare number accepted).
//
// Pure functions, safe on any thread once the translator is installed.
#include "rv/dimension.h"

#include <optional>
#include <string>

// A rule a length must follow. Held by std::shared_ptr, shared between the
// copies of a validator. Comparisons are made in inches, so the units do
// not matter; an unset length fails every policy.
class DimensionValidatorPolicyImpl {
public:
    DimensionValidatorPolicyImpl() = default;
    virtual ~DimensionValidatorPolicyImpl() = default;
    DimensionValidatorPolicyImpl(const DimensionValidatorPolicyImpl&) = delete;
    DimensionValidatorPolicyImpl& operator=(const DimensionValidatorPolicyImpl&) = delete;

    virtual bool Check(Dimension value) const = 0;
    // What the user is told when Check fails (translated).
    virtual std::wstring Message(Dimension value) const = 0;
};

// Greater than zero: "value must be greater than zero."
class PositiveDimPolicy : public DimensionValidatorPolicyImpl {
public:
    bool Check(Dimension value) const override;
    std::wstring Message(Dimension value) const override;
};

// Zero or greater: "value must be zero or greater."
class PositiveOrZeroDimPolicy : public DimensionValidatorPolicyImpl {
public:
    bool Check(Dimension value) const override;
    std::wstring Message(Dimension value) const override;
};

// Whether value follows policy; every value does without one (null).
bool ApplyPolicyCheck(const DimensionValidatorPolicyImpl* policy, Dimension value);
// What the user is told when policy refuses value; empty without a policy.
std::wstring GetPolicyMessage(const DimensionValidatorPolicyImpl* policy, Dimension value);

// The range a length must lie in, both ends included, in the given units
// (0 inch, 1 millimetre). A length typed in other units is converted to
// them before the test, so "1.5 in" does not pass a range of 1 to 2 mm.
struct DimensionRange {
    double min = 0.0;
    double max = 0.0;
    int units = 1;
};

// The text a length field shows: the length in its own units with
// DimensionFieldDecimals decimals, then the unit ("0.5000 in", "12.700 mm").
// The length must be set (asserted).
std::wstring DimensionFieldText(const Dimension& value);
// The decimals a length field shows of a length in inches (4) or in
// millimetres (3).
int DimensionFieldDecimals(bool inches);

// A rate field holds a length per minute: it shows the length's text with
// "/min" after the unit ("5.0000 in/min", "127.000 mm/min") and reads a
// text with or without it. RateLengthText is a rate field's text without a
// closing "/min" (any capitalisation, blanks before it allowed), to be read
// and tested as a length.
std::wstring RateFieldText(const Dimension& value);
std::wstring RateLengthText(const std::wstring& text);

// The test of a field's text against the length it is bound to.
struct DimensionTextTest {
    bool ok = true;
    // The text of a failed test that the policy did not cause: "'abc' is
    // not a dimension" or "'2.5' should be between 1.0000 and 2.0000"; empty
    // when ok or when only the policy refused.
    std::wstring error;
};

// The field's text read into a copy of bound (a bare number keeps bound's
// units; a text that does not read leaves the copy as bound was), then the
// range (when given) and the policy (when not null) applied to the copy.
DimensionTextTest TestDimensionText(const std::wstring& text, const Dimension& bound,
                                    const std::optional<DimensionRange>& range,
                                    const DimensionValidatorPolicyImpl* policy);

// The message shown when the dialog validates the field, or nothing when
// the text passes. A policy is applied to the text read into a fresh, unset
// length (so a text that does not read fails it) and its message comes
// first: fieldName and a blank, or, without a field name, the text in double
// quotes and a blank, then the policy's message. Otherwise the error of
// TestDimensionText.
std::optional<std::wstring> DimensionValidationMessage(const std::wstring& text, const Dimension& bound,
                                                       const std::optional<DimensionRange>& range,
                                                       const DimensionValidatorPolicyImpl* policy,
                                                       const std::wstring& fieldName);
