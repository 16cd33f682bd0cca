// Dimension: construction, units, conversion, comparison and arithmetic.
#include "rv/dimension.h"

#include "rv/assert.h"
#include "dimension/dimension_units.h"

#include <atomic>

using rv::dimension_units::kInch;
using rv::dimension_units::kMM;

namespace {

// Written only by the start-up self-checks, before other threads run.
std::atomic<int> g_defaultUnits{kInch};

// Relaxed order is enough because no other data is published through this value.
int DefaultUnits()
{
    return g_defaultUnits.load(std::memory_order_relaxed);
}

}  // namespace

// The default unit is read once, here, so a later change of the default leaves existing objects
// alone.
Dimension::Dimension() : units_(DefaultUnits()), val_(RV_UNSET_VALUE) {}

// An unknown unit code falls back to the default, whereas ConvertTo and GetValueInUnits take any
// non-zero code as millimetre.
Dimension::Dimension(int units, double value)
    : units_(units == kInch || units == kMM ? units : DefaultUnits()), val_(value)
{
}

Dimension::Dimension(double value) : units_(DefaultUnits()), val_(value) {}

// Zero is a set value, unlike that of a default-constructed Dimension.
Dimension Dimension::Zero()
{
    return Dimension(0.0);
}

Dimension Dimension::MM(double value)
{
    return Dimension(kMM, value);
}

Dimension Dimension::FromMM(double value)
{
    return Dimension(kMM, value);
}

Dimension Dimension::Inch(double value)
{
    return Dimension(kInch, value);
}

void Dimension::SetDefaultUnitsInch(bool inch)
{
    g_defaultUnits.store(inch ? kInch : kMM, std::memory_order_relaxed);
}

// Converts only a set value, 2 in giving 50.8. The unset marker is returned as it is, because
// scaling it would make it look like a real length.
double Dimension::GetMM() const
{
    return units_ != kMM && IsSet() ? InchToMM(val_) : val_;
}

double Dimension::GetInch() const
{
    return units_ != kInch && IsSet() ? MMToInch(val_) : val_;
}

double Dimension::GetValueInUnits(int units) const
{
    return units != 0 ? GetMM() : GetInch();
}

// Only the unit of other matters here; its value is not read and may be unset.
double Dimension::GetValueInUnitsOf(const Dimension& other) const
{
    if (units_ == other.units_) return val_;
    return other.IsMM() ? GetMM() : GetInch();
}

// The tolerance is in this object's unit and the limits are exclusive, so a tolerance of 0 matches
// nothing. Swapping the operands can change the answer: with 0.05, 1 in equals 25.5 mm (about
// 0.004 in apart), but 25.5 mm does not equal 1 in (0.1 mm apart).
bool Dimension::IsEqual(const Dimension& other, double tolerance) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    RV_ASSERT(other.val_ != RV_UNSET_VALUE);
    const double d = val_ - other.GetValueInUnitsOf(*this);
    return -tolerance < d && d < tolerance;
}

Dimension& Dimension::SetMM(double value)
{
    units_ = kMM;
    val_ = value;
    return *this;
}

Dimension& Dimension::SetInch(double value)
{
    units_ = kInch;
    val_ = value;
    return *this;
}

void Dimension::ConvertToMM()
{
    // The value must be converted before the unit changes, since GetMM reads units_; the other way
    // round 1 in would become 1 mm. An unset length changes its unit only.
    if (IsSet()) val_ = GetMM();
    units_ = kMM;
}

void Dimension::ConvertToInch()
{
    if (IsSet()) val_ = GetInch();
    units_ = kInch;
}

void Dimension::ConvertTo(int units)
{
    if (units != 0) {
        ConvertToMM();
    } else {
        ConvertToInch();
    }
}

void Dimension::ConvertTo(const Dimension& other)
{
    ConvertTo(other.units_);
}

// Changes this object itself and returns it for chaining, whether or not it converted.
Dimension& Dimension::ConvertToMMIf(bool convert)
{
    if (convert) ConvertToMM();
    return *this;
}

Dimension& Dimension::ConvertToInchIf(bool convert)
{
    if (convert) ConvertToInch();
    return *this;
}

// An unset right-hand operand would enter the sum as -1.2e308; it is checked
// as the left one is.
Dimension Dimension::operator+(const Dimension& other) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    RV_ASSERT(other.val_ != RV_UNSET_VALUE);
    return Dimension(units_, val_ + other.GetValueInUnitsOf(*this));
}

// The sum stays in the left operand's unit: 1 in plus 25.4 mm is 2 in.
Dimension& Dimension::operator+=(const Dimension& other)
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    RV_ASSERT(other.val_ != RV_UNSET_VALUE);
    val_ += other.GetValueInUnitsOf(*this);
    return *this;
}

Dimension Dimension::operator-(const Dimension& other) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    RV_ASSERT(other.val_ != RV_UNSET_VALUE);
    return Dimension(units_, val_ - other.GetValueInUnitsOf(*this));
}

// Multiplies the two numbers in the left operand's unit and labels the product with it, so 2 in
// times 50.8 mm gives 4 in.
Dimension Dimension::operator*(const Dimension& other) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    RV_ASSERT(other.val_ != RV_UNSET_VALUE);
    return Dimension(units_, val_ * other.GetValueInUnitsOf(*this));
}

// Both lengths are brought to one unit first, so the result is a plain ratio: 1 in over 12.7 mm is
// 2.
double Dimension::operator/(const Dimension& other) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    RV_ASSERT(other.val_ != RV_UNSET_VALUE);
    return val_ / other.GetValueInUnitsOf(*this);
}

Dimension Dimension::operator*(double factor) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    return Dimension(units_, val_ * factor);
}

Dimension Dimension::operator/(double divisor) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    return Dimension(units_, val_ / divisor);
}

// Once the codes differ, only from decides the direction: 25.4 from 1 to 0 gives 1. This works on
// bare numbers, without the test for an unset value that GetMM makes.
double Dimension::Convert(double value, int from, int to)
{
    if (from == to) return value;
    return from != 0 ? MMToInch(value) : InchToMM(value);
}
