#include "rv/translate.h"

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

}  // namespace

}  // namespace translate_test
