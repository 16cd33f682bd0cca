#include "camlib/gui_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replaces only ShowMessage: errors and warnings come through it.
class RecordingPlatform : public GuiPlatform {
public:
    void ShowMessage(std::wstring text, std::wstring caption) override { seen += caption + L"|" + text + L";"; }
    std::wstring seen;
};

TEST(GuiPlatform, ConsoleWritesOneLinePerMessage)
{
    struct Case {
        const char* name;
        void (*show)(GuiPlatform&);
        const char* line;
    };
    const Case cases[] = {
        {"error", [](GuiPlatform& p) { p.ShowError(L"Disk full"); }, "Error:Disk full\n"},
        {"warning", [](GuiPlatform& p) { p.ShowWarning(L"Tool \u00f8 6"); }, "Warning:Tool \xc3\xb8 6\n"},
        {"message", [](GuiPlatform& p) { p.ShowMessage(L"Done", L"Rivelto"); }, "Rivelto:Done\n"},
    };
    NullPlatform console;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testing::internal::CaptureStdout();
        test.show(console);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), test.line);
    }
}

TEST(GuiPlatform, ErrorAndWarningGoThroughShowMessage)
{
    RecordingPlatform platform;
    platform.ShowError(L"a");
    platform.ShowWarning(L"b");
    EXPECT_EQ(platform.seen, L"Error|a;Warning|b;");
}

TEST(GuiPlatform, ConsoleUntilOneIsInstalled)
{
    // No test installs a platform: it could never be removed again.
    EXPECT_NE(dynamic_cast<NullPlatform*>(&GetPlatform()), nullptr);
    EXPECT_FALSE(SetPlatform(nullptr));
    EXPECT_NE(dynamic_cast<NullPlatform*>(&GetPlatform()), nullptr);
}

}  // namespace
