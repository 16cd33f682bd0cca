// Lengths typed by a user, as narrow and as wide text: Dimension::FromString
// changes nothing when it refuses a text, gives a finite value when it takes
// one, reads the text the same in both widths, takes every text that
// IsDimensionText accepts when its number fits a double, and reads back what
// it writes (lengths up to 1e9 in their unit).
#include "rv/dimension.h"
#include "rv/str.h"

#include "fuzz_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kRoundTripLimit = 1e9;  // in the length's own unit

bool SameBits(const Dimension& a, const Dimension& b)
{
    const double x = a.GetValue();
    const double y = b.GetValue();
    return a.GetUnits() == b.GetUnits() && std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    // Every byte as its own wide character, so that the wide reader sees the
    // same characters where the text is ASCII.
    const std::wstring wide(text.begin(), text.end());

    for (const bool unitOptional : {false, true}) {
        const Dimension start = Dimension::MM(-7.25);
        Dimension narrowRead = start;
        Dimension wideRead = start;
        const bool narrowOk = narrowRead.FromString(text, unitOptional);
        const bool wideOk = wideRead.FromString(wide, unitOptional);
        // Bytes above 0x7F are characters of their own in the wide text and
        // parts of a sequence in the narrow one; neither reader takes them.
        FuzzCheck(narrowOk == wideOk);
        FuzzCheck(SameBits(narrowRead, wideRead));
        if (!narrowOk) {
            FuzzCheck(SameBits(narrowRead, start));
            continue;
        }
        FuzzCheck(std::isfinite(narrowRead.GetValue()));

        // Written with four decimals and its unit, the length reads back as
        // the value those decimals show. Only below a million kilometres:
        // beyond, the rounding to four decimals (through a fifth digit, so
        // value * 1e5) outgrows the 53 bits of a double.
        if (std::fabs(narrowRead.GetValue()) >= kRoundTripLimit) continue;
        const std::string written = narrowRead.ToString(4, true);
        Dimension back = start;
        FuzzCheck(back.FromString(written, false));
        FuzzCheck(back.GetUnits() == narrowRead.GetUnits());
        FuzzCheck(back.ToString(4, true) == written);
    }
    // A text in the strict form is a length, unless its number lies beyond
    // the range of a double (strtod, which IsDimensionText's point-only
    // numbers suit in any locale that has a point, is the judge).
    if (Dimension::IsDimensionText(text)) {
        errno = 0;
        std::strtod(text.c_str(), nullptr);
        const bool inRange = errno != ERANGE;
        Dimension d;
        FuzzCheck(d.FromString(text, false) == inRange);
    }
    return 0;
}
