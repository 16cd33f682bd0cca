#pragma once
// Dimension: a length together with the unit it is expressed in, inch or
// millimetre. A value entered in inches stays in inches; callers ask for the
// unit they compute in. One inch is 25.4 mm; millimetres become inches by
// multiplying with 0.03937007874015748 (the double nearest 1/25.4), so
// 25.4 mm is 0.9999999999999999 in.
#include <iosfwd>
#include <string>

// Unit of a Dimension; Dimension stores and takes it as an int.
enum class DimensionUnits : int {
    Inch = 0,        // inch
    Millimetre = 1,  // millimetre
};

// The value of a Dimension that has not been given one
// (bit pattern 0xFFE5F8BD9E331DD2); compared exactly.
inline constexpr double RV_UNSET_VALUE = -1.23432101234321e308;

class Dimension {
public:
    // The default units, value unset.
    Dimension();
    // units 0 is inch, 1 millimetre; any other number gives the default units.
    Dimension(int units, double value);
    // The value in the default units.
    explicit Dimension(double value);

    static Dimension Zero();  // 0 in the default units
    static Dimension MM(double value);
    static Dimension FromMM(double value);
    static Dimension Inch(double value);

    // The process-wide default units: inch (true) or millimetre (false). They
    // start as inch; the start-up self-checks leave them at millimetre. Call
    // only before threads that use lengths start.
    static void SetDefaultUnitsInch(bool inch);

    bool IsSet() const { return val_ != RV_UNSET_VALUE; }
    bool IsMM() const { return units_ == 1; }
    bool IsInch() const { return units_ == 0; }
    int GetUnits() const { return units_; }
    double GetValue() const { return val_; }  // in its own unit, RV_UNSET_VALUE when unset
    // The value in mm / in; an unset value comes back as RV_UNSET_VALUE.
    double GetMM() const;
    double GetInch() const;
    double GetValueInUnits(int units) const;  // non-zero: mm, 0: inch
    double GetValueInUnitsOf(const Dimension& other) const;
    // True when |value - other's value in this unit| < tolerance (strict).
    // Both must be set (asserted).
    bool IsEqual(const Dimension& other, double tolerance) const;

    void SetValue(double value) { val_ = value; }  // keeps the unit
    Dimension& SetMM(double value);
    Dimension& SetInch(double value);
    // Convert the value (when set) and take the unit; unset stays unset.
    void ConvertToMM();
    void ConvertToInch();
    void ConvertTo(int units);  // non-zero: mm, 0: inch
    void ConvertTo(const Dimension& other);
    Dimension& ConvertToMMIf(bool convert);
    Dimension& ConvertToInchIf(bool convert);

    // Arithmetic: the right-hand length is taken in this one's unit and the
    // result carries this one's unit. Both operands must be set (asserted).
    Dimension operator+(const Dimension& other) const;
    Dimension& operator+=(const Dimension& other);
    Dimension operator-(const Dimension& other) const;
    Dimension operator*(const Dimension& other) const;
    double operator/(const Dimension& other) const;
    Dimension operator*(double factor) const;
    Dimension operator/(double divisor) const;

    // Exact comparisons of the values in inches; setness is not checked.
    bool operator==(const Dimension& other) const { return GetInch() == other.GetInch(); }
    bool operator!=(const Dimension& other) const { return GetInch() != other.GetInch(); }
    bool operator<(const Dimension& other) const { return GetInch() < other.GetInch(); }
    bool operator>(const Dimension& other) const { return GetInch() > other.GetInch(); }
    bool operator<=(const Dimension& other) const { return GetInch() <= other.GetInch(); }
    bool operator>=(const Dimension& other) const { return GetInch() >= other.GetInch(); }

    static double InchToMM(double inches) { return inches * 25.4; }
    static double MMToInch(double mm) { return mm * 0.03937007874015748; }
    // value, in unit from, expressed in unit to (non-zero: mm, 0: inch).
    static double Convert(double value, int from, int to);

    // The value in its own unit with decimals digits after a point (rounded
    // half away from zero first), or with four digits and no rounding first
    // when decimals is negative; " mm" or " in" appended when withUnit. The
    // decimal mark is a point whatever the locale; a value that shows as zero
    // has no sign. The value must be set (asserted).
    std::string ToString(int decimals, bool withUnit) const;
    std::wstring ToWString(int decimals, bool withUnit) const;

    // Parses a length a user typed: optional white space, a number with a
    // point or a comma as decimal mark (no exponent), at most one blank, a
    // unit "in", "inch" or "mm" in any capitalisation, optional white space.
    // Without a unit the text is accepted only when unitOptional, and the
    // unit is kept. The text is read up to its first NUL. Returns false, and
    // changes nothing, for anything else, including a number beyond the
    // range of a double. Never throws; safe on any thread.
    bool FromString(const std::string& text, bool unitOptional);
    bool FromString(const std::wstring& text, bool unitOptional);

    // True when the whole text is a number with an optional point, at most
    // one blank and a unit spelled in, IN, In, iN, inch, Inch, mm, MM, Mm or
    // mM, with no white space around it and no comma.
    static bool IsDimensionText(const std::string& text);

private:
    int units_;  // 0 inch, 1 millimetre
    double val_;
};

// Writes ToString(2, true).
std::ostream& operator<<(std::ostream& stream, const Dimension& dimension);
