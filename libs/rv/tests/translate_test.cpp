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
    if (std::string(text) == "{:.3f} Drill") return L"Bohrer {:.3f} {}";
    return ToWide(text);
}

TEST(TranslateFormat, FillsTheTranslationAndFallsBackToEnglishWhenItIsNoPattern)
{
    EXPECT_EQ(TranslateFormat("{} Polylines Selected", 3), L"3 Polylines Selected");
    rv::SetTranslateFunction(&GermanOrBrokenPattern);
    EXPECT_EQ(TranslateFormat("{} Polylines Selected", 3), L"3 Polylinien ausgew\u00E4hlt");
    EXPECT_EQ(TranslateFormat("{:.3f} Drill", 6.35), L"6.350 Drill");
    EXPECT_EQ(TranslateFormat("{} is {}", std::string("Feedrate"), "\xC2\xB5m"), L"Feedrate is \u00B5m");
    rv::SetTranslateFunction(nullptr);
}

}  // namespace

}  // namespace translate_test
