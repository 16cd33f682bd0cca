/*
 * Tests the conversions between UTF-8 and wide strings, including how they treat malformed input,
 * null pointers and stream use. Tables of bytes and characters pin down the edge cases, and the C
 * library's converter then serves as reference for the whole range of valid characters. The plain
 * converters put a question mark where they cannot convert, whereas WideToUtf8Codecvt throws.
 * Expected values assume a wchar_t wide enough for any code point, as on Linux.
 */
#include "rv/str.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <sstream>
#include <stdexcept>

namespace str_convert_test {

namespace {

// Building text from numbers avoids a trap of string literals: in "\xC3A" the A would be read as
// another hex digit of the escape.
std::string Bytes(std::initializer_list<unsigned> bytes)
{
    std::string s;
    for (unsigned b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

TEST(Utf8ToWide, DecodesAndMarksWhatItCannot)
{
    // Two rows worked through: the overlong C1 81 gives (1 << 6) | 1 = 0x41, the letter A. The
    // six-byte pair decodes to D83D and DE00, which join as 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    struct Case {
        const char* what;
        std::string in;
        std::wstring out;
    } cases[] = {
        {"two-byte e acute", Bytes({0xC3, 0xA9}), L"\u00E9"},
        {"three-byte euro", Bytes({0xE2, 0x82, 0xAC}), L"\u20AC"},
        {"four-byte emoji is one character", Bytes({0xF0, 0x9F, 0x98, 0x80}), std::wstring(1, wchar_t(0x1F600))},
        {"lone continuation byte", Bytes({0xA9}), L"?"},
        {"sequence cut by ASCII", Bytes({0xC3, 'A'}), L"?A"},
        {"sequence cut by the end", Bytes({'x', 0xC3}), L"x?"},
        {"sequence cut by a new lead byte leaves no mark", Bytes({0xC3, 0xE2, 0x82, 0xAC}), L"\u20AC"},
        {"bytes F8 to FF", Bytes({0xF8, 'a', 0xFF}), L"?a?"},
        {"F8 drops a pending sequence", Bytes({0xE2, 0x82, 0xF8, 'b'}), L"?b"},
        {"overlong form passes through", Bytes({0xC1, 0x81}), L"A"},
        {"lone surrogate passes through", Bytes({0xED, 0xA0, 0x80}), std::wstring(1, wchar_t(0xD800))},
        // A UTF-16 program writes U+1F600 as the two halves of its pair.
        {"surrogate pair in six bytes joins", Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), std::wstring(1, wchar_t(0x1F600))},
        {"low before high stays apart", Bytes({0xED, 0xB8, 0x80, 0xED, 0xA0, 0xBD}), std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old content must be gone afterwards, also for the empty input.
        std::wstring out = L"previous content";
        Utf8ToWide(out, c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(ToWide(c.in), c.out);
        EXPECT_EQ(Utf8ToWideCopy(c.in), c.out);
    }
}

TEST(WideToUtf8, EncodesAndMarksWhatItCannot)
{
    // Surrogates are not marked as errors: a high one followed by a low one becomes a single
    // four-byte character, and a lone one is written as three bytes. Only values outside 0 to
    // 0x10FFFF give a question mark.
    struct Case {
        const char* what;
        std::wstring in;
        std::string out;
    } cases[] = {
        {"e acute", L"\u00E9", Bytes({0xC3, 0xA9})},
        {"euro", L"\u20AC", Bytes({0xE2, 0x82, 0xAC})},
        {"ASCII", L"G1 X0", "G1 X0"},
        {"largest code point", std::wstring(1, wchar_t(0x10FFFF)), Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {"beyond Unicode", std::wstring(1, wchar_t(0x110000)), "?"},
        {"negative wide character", std::wstring(1, wchar_t(-1)), "?"},
        {"surrogate pair joins", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {"lone high surrogate", std::wstring{wchar_t(0xD83D), L'a'}, Bytes({0xED, 0xA0, 0xBD, 'a'})},
        {"lone low surrogate", std::wstring(1, wchar_t(0xDE00)), Bytes({0xED, 0xB8, 0x80})},
        {"empty", L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "previous content";
        WideToUtf8(out, c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(ToNarrow(c.in), c.out);
        // The pointer form ends at the first NUL, so it can match the others only while no row
        // contains one.
        EXPECT_EQ(ToNarrow(c.in.c_str()), c.out);
        EXPECT_EQ(WideToUtf8Copy(c.in), c.out);
    }
}

// The C library's own UTF-8 converter is the oracle for every Unicode scalar
// value, in both directions.
TEST(WideToUtf8, AgreesWithTheCLibraryOnEveryScalarValue)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // wcrtomb encodes according to LC_CTYPE, so the reference bytes are UTF-8 only under a UTF-8
    // locale.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    std::wstring all;
    std::string expected;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (std::uint32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values, and the C library rejects them, which would trip the
        // assertion below.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        all.push_back(static_cast<wchar_t>(c));
        const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(c), &state);
        ASSERT_NE(n, static_cast<std::size_t>(-1)) << c;
        expected.append(buffer, n);
    }
    // Restored before the conversions under test run, so their results cannot depend on the UTF-8
    // locale set for the reference.
    std::setlocale(LC_CTYPE, saved.c_str());

    const std::string encoded = ToNarrow(all);
    // Comparing inside EXPECT_TRUE keeps a failure from printing strings of more than a million
    // characters.
    EXPECT_TRUE(encoded == expected);
    EXPECT_TRUE(ToWide(encoded) == all);
    EXPECT_TRUE(WideToUtf8Codecvt(all) == expected);
}

TEST(WideToUtf8Codecvt, ThrowsForWhatItCannotEncode)
{
    // A lone surrogate is no reason to throw: it is encoded in three bytes, as ToNarrow does it.
    const std::wstring lone{wchar_t(0xD800)};
    EXPECT_EQ(WideToUtf8Codecvt(lone), ToNarrow(lone));
    EXPECT_EQ(WideToUtf8Codecvt(L"caf\u00E9.stl"), "caf\xC3\xA9.stl");
    for (const wchar_t bad : {wchar_t(0x110000), wchar_t(-5)}) {
        // The valid letter in front shows that one bad character makes the whole conversion throw,
        // with no partial result returned.
        const std::wstring text{L'a', bad};
        try {
            (void)WideToUtf8Codecvt(text);
            ADD_FAILURE() << "no exception for " << static_cast<long>(bad);
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "bad conversion");
        }
    }
}

TEST(NarrowWide, CopiesAndNullTexts)
{
    EXPECT_EQ(ToNarrow(std::string("\xFF raw")), "\xFF raw");  // narrow text is not checked
    EXPECT_EQ(ToWide(std::wstring(L"w")), L"w");
    // A null pointer counts as empty text. The casts choose the overload, since a bare nullptr has
    // no character type.
    EXPECT_EQ(ToWide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(ToNarrow(static_cast<const wchar_t*>(nullptr)), "");
    std::wstring wide = L"x";
    // A null source still clears the target instead of leaving the old content.
    Utf8ToWide(wide, static_cast<const char*>(nullptr));
    EXPECT_EQ(wide, L"");
    std::string narrow = "x";
    WideToUtf8(narrow, L"\u00B5m");
    EXPECT_EQ(narrow, "\xC2\xB5m");
}

TEST(WideStreams, WriteUtf8AndReadOneToken)
{
    std::ostringstream out;
    // Writing keeps the space inside the string; only reading splits at white space.
    out << std::wstring(L"\u00D8 12") << '|';
    EXPECT_EQ(out.str(), "\xC3\x98 12|");

    std::istringstream in("  \xC3\x98mm next");
    std::wstring first, second, third = L"kept";
    in >> first >> second;
    EXPECT_EQ(first, L"\u00D8mm");
    EXPECT_EQ(second, L"next");
    // The input is used up after the second token, so the extraction fails and must leave its
    // target alone.
    EXPECT_FALSE(in >> third);
    EXPECT_EQ(third, L"kept");
}

}  // namespace

}  // namespace str_convert_test
