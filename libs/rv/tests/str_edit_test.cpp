/*
 * Table-driven checks of the string edits in rv/str.h on narrow and wide text. In the trim tests a
 * case passes through the in-place function, the copying one and the StrTrim or StrTrimW variant,
 * which must all agree. Expected values are literals, except for the wide trim table, where a
 * regular expression computes them.
 */
#include "rv/str.h"

#include <gtest/gtest.h>

#include <regex>

namespace str_edit_test {

namespace {

// Bytes from 0x80 up must survive: a UTF-8 no-break space is C2 A0, and taking A0 alone for a
// blank would cut the character in half.
TEST(Trim, NarrowRemovesAsciiWhiteSpaceOnly)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t\r\n\v\fG1 X2 \t\r\n", "G1 X2"},
        {"inner  space", "inner  space"},
        {"\xC2\xA0nbsp\xC2\xA0", "\xC2\xA0nbsp\xC2\xA0"},  // UTF-8 no-break space is not trimmed
        {"\xE2\x80\x83x", "\xE2\x80\x83x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        trim(text);
        EXPECT_EQ(text, c.out);
        EXPECT_EQ(trimmed(c.in), c.out);
        // The first call has already trimmed text, so without this reset StrTrim would have
        // nothing to remove.
        text = c.in;
        StrTrim(text);
        EXPECT_EQ(text, c.out);
    }
}

// The wide trim removes what a regular expression's [\s\t] matches at either
// end; std::wregex itself is the oracle.
TEST(Trim, WideAgreesWithRegularExpression)
{
    const std::wstring cases[] = {
        L"", L" ", L"\t\n x \r\n", L"x", L"a b", L"\u00A0x\u00A0", L"\u2003x\u3000", L"\u0085x", L"\u00E9 ",
    };
    for (const auto& in : cases) {
        SCOPED_TRACE(ToNarrow(in));
        // The inner replace cuts the leading run and the outer one the trailing run; the space
        // inside "a b" touches neither end and stays.
        const std::wstring expected =
            std::regex_replace(std::regex_replace(in, std::wregex(L"^[\\s\\t]+"), L""), std::wregex(L"[\\s\\t]+$"), L"");
        std::wstring text = in;
        trim(text);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(trimmed(in), expected);
        text = in;
        StrTrimW(text);
        EXPECT_EQ(text, expected);
    }
    std::wstring text = L"  \u00E9t\u00E9 ";
    trim(text);
    EXPECT_EQ(text, L"\u00E9t\u00E9");
}

TEST(ToLower, ChangesOnlyAsciiLetters)
{
    std::string narrow = "AZaz09 INCH \xC3\x89";
    toLower(narrow);
    EXPECT_EQ(narrow, "azaz09 inch \xC3\x89");
    // '[' follows 'Z' and '@' precedes 'A', so a range test that is off by one shows up here.
    std::wstring wide = L"MM \u00C9\u0130[@";
    toLower(wide);
    EXPECT_EQ(wide, L"mm \u00C9\u0130[@");
}

TEST(RemoveChar, RemovesEveryOccurrence)
{
    std::string text = "\rsolid\r\r x\r";
    RemoveChar(text, '\r');
    EXPECT_EQ(text, "solid x");
    RemoveChar(text, 'q');
    EXPECT_EQ(text, "solid x");
}

// A line feed ends a line, so "1\n1\n" gives two lines and no empty third. A rest without a line
// feed counts only if something besides carriage returns is left: "123\r" gives "123", "\r" alone
// gives nothing.
TEST(SeparateIntoLines, CutsAtLineFeedsWithoutCarriageReturns)
{
    using Lines = std::vector<std::string>;
    struct Case {
        std::string in;
        Lines out;
    } cases[] = {
        {"", {}},
        {"1", {"1"}},
        {"1\n1", {"1", "1"}},
        {"1\n1\n", {"1", "1"}},
        {"1\n12\n", {"1", "12"}},
        {"1\n12\n123", {"1", "12", "123"}},
        {"1\n12\n123\r", {"1", "12", "123"}},
        {"1\n12\n123\r\n", {"1", "12", "123"}},
        {"\n\n\n", {"", "", ""}},
        {"a\r\rb\n\rc", {"ab", "c"}},
        {"\r", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(separateIntoLines(c.in), c.out);
    }
}

TEST(EndsWith, LastCharacter)
{
    // text is a std::string so that the single NUL case has length one and differs from the empty
    // text.
    struct Case {
        std::string text;
        char c;
        bool expected;
    } cases[] = {
        {"1", '1', true},
        {"1\n2", '2', true},
        {"1\n1\n", '\r', false},
        {"1\n1\n", '\n', true},
        {"", ' ', false},
        {std::string(1, '\0'), '\0', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(endsWith(c.text, c.c), c.expected);
    }
}

}  // namespace

}  // namespace str_edit_test
