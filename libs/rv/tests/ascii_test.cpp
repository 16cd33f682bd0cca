// The ASCII helpers the readers share: the six C-locale blanks and no other
// byte, A-Z alone lowered, prefixes compared without letter case, trims.
// Bytes of UTF-8 and Latin-1 (0x85 NEL, 0xA0 no-break space, 0xC4 'Ä')
// are none of these, whatever the locale.
#include "rv/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ascii_test {

namespace {

TEST(Ascii, BlanksAreTheSixOfTheCLocale)
{
    for (int c = -128; c < 128; ++c) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        EXPECT_EQ(IsAsciiBlank(static_cast<char>(c)), blank) << c;
    }
    EXPECT_TRUE(IsAsciiBlank(L'\v'));
    EXPECT_FALSE(IsAsciiBlank(L'\u00a0'));
    EXPECT_FALSE(IsAsciiBlank(L'\u2003'));
}

TEST(Ascii, CaseBlindPrefixesAndTrims)
{
    struct Case {
        std::string_view text;
        std::string_view word;  // lower case
        bool starts;
    };
    const Case cases[] = {
        {"SOLID part", "solid", true},   {"Solid", "solid", true},     {"solid", "solid", true},
        {"soli", "solid", false},        {"xsolid", "solid", false},   {"\xc4ND", "and", false},
        {"endsolid", "end", true},       {"", "", true},               {"HTTPS://a", "https://", true},
        {"http:/", "http://", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StartsWithLowerAscii(c.text, c.word), c.starts) << c.text;
    EXPECT_TRUE(StartsWithLowerAscii(std::wstring_view(L"12 INCH"), "12 inch"));
    EXPECT_FALSE(StartsWithLowerAscii(std::wstring_view(L"12 \u0130NCH"), "12 inch"));

    EXPECT_EQ(TrimAsciiBlanks(" \t\v\f\r\n 10 20 \r\n"), "10 20");
    EXPECT_EQ(TrimAsciiBlanks("\xa0x\x85"), "\xa0x\x85");
    EXPECT_EQ(TrimAsciiBlanks(" \t "), "");
    EXPECT_EQ(TrimAsciiBlanksLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimAsciiBlanksRight("  a b  "), "  a b");

    std::wstring wide = L"ÄBC.STL";
    LowerAsciiInPlace(wide);
    EXPECT_EQ(wide, L"Äbc.stl");
    EXPECT_EQ(LowerAsciiCopy("\xc4MM Inch"), "\xc4mm inch");
}

}  // namespace

}  // namespace ascii_test
