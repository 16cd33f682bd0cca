// Start-up self-checks of lengths with units, on narrow and on wide text.
// Each case is an assertion whose message is the case as written here; a
// failed case stops the program. Running them leaves the default units at
// millimetre.
#include "rv/almost_equal.h"
#include "rv/assert.h"
#include "rv/dimension.h"
#include "rv/selfcheck.h"

#include <string>
#include <type_traits>

namespace {

#define DOUBLE_EQ(a, b) AlmostEqual(a, b)

// The literal s as narrow or as wide text, whichever Char asks for.
template <class Char>
const Char* Pick(const char* narrow, const wchar_t* wide)
{
    if constexpr (std::is_same_v<Char, char>) {
        return narrow;
    } else {
        return wide;
    }
}
#define TEXT(s) Pick<Char>(s, L##s)

template <class Char>
std::basic_string<Char> Text(const Dimension& d, int decimals, bool withUnit)
{
    if constexpr (std::is_same_v<Char, char>) {
        return d.ToString(decimals, withUnit);
    } else {
        return d.ToWString(decimals, withUnit);
    }
}

// True when text parses, with a unit required, to value in units; the
// Dimension starts in the other unit so that the unit must come from text.
template <class Char>
bool Parses(const Char* text, int units, double value)
{
    Dimension d(units == 0 ? 1 : 0, 99.0);
    return d.FromString(std::basic_string<Char>(text), false) && d.GetUnits() == units && DOUBLE_EQ(d.GetValue(), value);
}

// True when text does not parse with a unit required and d keeps both fields.
template <class Char>
bool Rejected(const Char* text)
{
    Dimension d = Dimension::MM(7.5);
    return !d.FromString(std::basic_string<Char>(text), false) && d.IsMM() && d.GetValue() == 7.5;
}

template <class Char>
bool RunDimensionCases()
{
    RV_ASSERT(Dimension::InchToMM(1.0) == 25.4);
    RV_ASSERT(DOUBLE_EQ(Dimension::MMToInch(25.4), 1.0));

    Dimension u;
    RV_ASSERT(!u.IsSet());
    u.SetValue(1);
    RV_ASSERT(u.IsSet());

    Dimension d = Dimension::Inch(1.0);
    double val = d.GetInch();
    RV_ASSERT(val == 1.0);
    val = d.GetMM();
    RV_ASSERT(DOUBLE_EQ(val, 25.4));
    RV_ASSERT(d.GetValue() == 1.0);
    RV_ASSERT(Text<Char>(d, 0, true) == TEXT("1 in"));
    RV_ASSERT(Text<Char>(d, 3, false) == TEXT("1.000"));
    RV_ASSERT(d.IsInch());

    d.ConvertToMM();
    val = d.GetInch();
    RV_ASSERT(DOUBLE_EQ(val, 1.0));
    RV_ASSERT(d.GetMM() == 25.4);
    RV_ASSERT(d.GetValue() == 25.4);
    RV_ASSERT(Text<Char>(d, 3, true) == TEXT("25.400 mm"));
    RV_ASSERT(Text<Char>(d, 0, true) == TEXT("25 mm"));
    RV_ASSERT(Text<Char>(d, 3, false) == TEXT("25.400"));
    RV_ASSERT(d.IsMM());

    Dimension::SetDefaultUnitsInch(true);
    RV_ASSERT(Dimension().IsInch());
    Dimension::SetDefaultUnitsInch(false);
    RV_ASSERT(Dimension().IsMM());

    RV_ASSERT(Parses(TEXT("1.0 IN "), 0, 1.0));
    RV_ASSERT(Parses(TEXT("1.023 INch "), 0, 1.023));
    RV_ASSERT(Parses(TEXT("  1.023mm "), 1, 1.023));
    RV_ASSERT(Parses(TEXT("  -1.023mm "), 1, -1.023));
    RV_ASSERT(Parses(TEXT("  .023mm "), 1, 0.023));
    RV_ASSERT(Parses(TEXT("  -1mm "), 1, -1.0));
    RV_ASSERT(Parses(TEXT("0.250000 in"), 0, 0.25));
    RV_ASSERT(Parses(TEXT("+0.250000 in"), 0, 0.25));
    RV_ASSERT(Parses(TEXT("+.250000 in"), 0, 0.25));
    RV_ASSERT(Parses(TEXT("-.250000 in"), 0, -0.25));
    if constexpr (std::is_same_v<Char, char>) {
        RV_ASSERT(Parses(TEXT("+,250000 in"), 0, 0.25));
        RV_ASSERT(Parses(TEXT("-,250000 in"), 0, -0.25));
    }
    RV_ASSERT(Parses(TEXT("1,023mm"), 1, 1.023));

    Dimension mm = Dimension::MM(5.0);
    RV_ASSERT(!mm.FromString(std::basic_string<Char>(TEXT("1.023")), false));
    RV_ASSERT(mm.IsMM() && mm.GetValue() == 5.0);
    RV_ASSERT(mm.FromString(std::basic_string<Char>(TEXT("1.023")), true));
    RV_ASSERT(mm.IsMM() && DOUBLE_EQ(mm.GetValue(), 1.023));
    RV_ASSERT(mm.FromString(std::basic_string<Char>(TEXT("198789")), true));
    RV_ASSERT(mm.FromString(std::basic_string<Char>(TEXT("  198789  ")), true));

    RV_ASSERT(Rejected(TEXT("1.023 2mm")));
    RV_ASSERT(Rejected(TEXT("1..023 2mm")));
    RV_ASSERT(Rejected(TEXT("1.023 mn")));
    RV_ASSERT(Rejected(TEXT(" - 1.023mm")));
    return true;
}

class tDimensionTest : public rv::CTest {
public:
    tDimensionTest() : rv::CTest("tDimensionTest") {}
    bool Run() override { return RunDimensionCases<char>(); }
};

class tWDimensionTest : public rv::CTest {
public:
    tWDimensionTest() : rv::CTest("tDimensionTest Wide") {}
    bool Run() override { return RunDimensionCases<wchar_t>(); }
};

// Registered in this order while static objects are built.
tDimensionTest g_dimensionTest;
tWDimensionTest g_wideDimensionTest;

}  // namespace
