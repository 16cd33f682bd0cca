/*
 * Checks plain lookup, pattern filling and singular or plural choice with and without a
 * translator. The translator set by rv::SetTranslateFunction outlives the test that installs it,
 * so each test puts nullptr back before it ends. The checks in between are EXPECT, not ASSERT, so
 * that a failed one still reaches that reset.
 */
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <gtest/gtest.h>

namespace translate_test {

namespace {

std::wstring Shout(const char*)
{
    return L"TRANSLATED";
}

TEST(TranslateText, IdentityUntilATranslatorIsInstalled)
{
    EXPECT_EQ(TranslateText("Line %d: bad group code"), L"Line %d: bad group code");
    EXPECT_EQ(TranslateText("\xC2\xB5m"), L"\u00B5m");  // UTF-8 micro sign
    rv::SetTranslateFunction(&Shout);
    EXPECT_EQ(TranslateText("anything"), L"TRANSLATED");
    rv::SetTranslateFunction(nullptr);
    EXPECT_EQ(TranslateText("anything"), L"anything");
}

// A catalogue whose entries for the patterns below are a German pattern and
// a broken one (an extra "{}" the values cannot fill).
std::wstring GermanOrBrokenPattern(const char* text)
{
    if (std::string(text) == "{} Polylines Selected") return L"{} Polylinien ausgew\u00E4hlt";
    // Two fields but one value: filling this with 6.35 fails, so the caller gets the English
    // pattern filled instead, "6.350 Drill".
    if (std::string(text) == "{:.3f} Drill") return L"Bohrer {:.3f} {}";
    return ToWide(text);
}

TEST(TranslateFormat, FillsTheTranslationAndFallsBackToEnglishWhenItIsNoPattern)
{
    EXPECT_EQ(TranslateFormat("{} Polylines Selected", 3), L"3 Polylines Selected");
    rv::SetTranslateFunction(&GermanOrBrokenPattern);
    EXPECT_EQ(TranslateFormat("{} Polylines Selected", 3), L"3 Polylinien ausgew\u00E4hlt");
    EXPECT_EQ(TranslateFormat("{:.3f} Drill", 6.35), L"6.350 Drill");
    // This pattern has no entry and comes back unchanged. Both narrow arguments are read as UTF-8,
    // so the bytes C2 B5 become one wide character.
    EXPECT_EQ(TranslateFormat("{} is {}", std::string("Feedrate"), "\xC2\xB5m"), L"Feedrate is \u00B5m");
    rv::SetTranslateFunction(nullptr);
}

// A catalogue that puts the number last.
std::wstring NumberLast(const char* text)
{
    // The catalogue matches whole patterns, number field included, so singular or plural must be
    // chosen before the lookup and the number filled in after it.
    if (std::string(text) == "{} file is left") return L"Fichier restant : {}";
    if (std::string(text) == "{} files are left") return L"Fichiers restants : {}";
    return ToWide(text);
}

TEST(TranslateCount, TakesTheSentenceForTheNumberAndTranslatesItWhole)
{
    struct Case {
        long long count;
        const wchar_t* english;
        const wchar_t* translated;
    } const cases[] = {
        {1, L"1 file is left", L"Fichier restant : 1"},
        {0, L"0 files are left", L"Fichiers restants : 0"},
        {2, L"2 files are left", L"Fichiers restants : 2"},
        {100000, L"100000 files are left", L"Fichiers restants : 100000"},  // no digit grouping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // English is checked before the catalogue goes in; the reset at the end of the loop body
        // keeps that true for the next case.
        EXPECT_EQ(TranslateCount(c.count, "{} file is left", "{} files are left"), c.english);
        rv::SetTranslateFunction(&NumberLast);
        EXPECT_EQ(TranslateCount(c.count, "{} file is left", "{} files are left"), c.translated);
        rv::SetTranslateFunction(nullptr);
    }
}

}  // namespace

}  // namespace translate_test
