/*
 * Checks the console fallback NullPlatform and the process-wide slot behind GetPlatform and
 * SetPlatform. The console tests capture standard output, call the platform and compare the exact
 * text. RecordingPlatform collects what reaches ShowMessage in a string instead, which reveals the
 * route that errors and warnings take. Because an installed platform stays for the rest of the
 * process, the successful install happens only in the death test's child, and the other tests can
 * count on the console being in place.
 */
#include "camlib/gui_platform.h"

#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace gui_platform_test {

namespace {

// Replaces only ShowMessage: errors and warnings come through it.
class RecordingPlatform : public NullPlatform {
public:
    void ShowMessage(std::wstring text, std::wstring caption) override { seen += caption + L"|" + text + L";"; }
    // Entries are appended in call order as caption|text; so one string comparison checks content,
    // order and count together.
    std::wstring seen;
};

TEST(GuiPlatform, ConsoleWritesOneLinePerMessage)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture; the values they pass by
        // reference are locals checked inside the lambda itself.
        void (*show)(GuiPlatform&);
        const char* line;
    };
    const Case cases[] = {
        {"error", [](GuiPlatform& p) { p.ShowError(L"Disk full"); }, "Error:Disk full\n"},
        {"warning", [](GuiPlatform& p) { p.ShowWarning(L"Tool \u00f8 6"); }, "Warning:Tool \xc3\xb8 6\n"},
        {"message", [](GuiPlatform& p) { p.ShowMessage(L"Done", L"Rivelto"); }, "Rivelto:Done\n"},
        {"question", [](GuiPlatform& p) { EXPECT_TRUE(p.AskYesNo(L"Continue?", L"Question")); },
         "YES/NO Dialog: Question:Continue?\n"},
        {"number",
         [](GuiPlatform& p) {
             // The start value lies inside the allowed range 0 to 10, and a dialog that returns
             // false must leave it as it was.
             double value = 2.5;
             EXPECT_FALSE(p.GetDouble(L"Scale", value, 0.0, 10.0, L"%"));
             EXPECT_EQ(value, 2.5);
         },
         "Get Double Dialog: Scale\n"},
        {"length",
         [](GuiPlatform& p) {
             // The unit is checked along with the number, since 0.25 in another unit would be a
             // different length.
             Dimension value(0, 0.25);
             EXPECT_FALSE(p.GetDimension(L"Depth", value, 0.0, 50.0, 0.0, 2.0));
             EXPECT_TRUE(value.IsInch());
             EXPECT_EQ(value.GetValue(), 0.25);
         },
         "Get Dimension Dialog: Depth\n"},
        {"integer",
         [](GuiPlatform& p) {
             std::int32_t value = 7;
             EXPECT_FALSE(p.GetLong(L"Passes", value, 1, 100));
             EXPECT_EQ(value, 7);
         },
         "Get Long Dialog: Passes\n"},
        {"text",
         [](GuiPlatform& p) {
             std::wstring value = L"Setup 1";
             EXPECT_FALSE(p.GetText(L"Name \u00e9", value));
             EXPECT_EQ(value, L"Setup 1");
         },
         "Get Text Dialog: Name \xc3\xa9\n"},
        {"web page", [](GuiPlatform& p) { EXPECT_FALSE(p.ShowWebDialog("https://example.org/", L"Help", true, 800, 600)); },
         ""},
    };
    NullPlatform console;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // GoogleTest allows one stdout capture at a time, so each round must end its own before
        // the next begins. An expectation that fails inside show prints into the capture and makes
        // the line comparison fail too.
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

TEST(GuiPlatform, ConsolePickToolKeepsTheGivenTool)
{
    NullPlatform console;
    const auto tool = MakeDefaultOperationTool();
    testing::internal::CaptureStdout();
    EXPECT_EQ(console.PickTool(tool), tool);
    // Runs under the same capture as the call above, so a null tool must also come back without
    // any output.
    EXPECT_EQ(console.PickTool(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(GuiPlatform, TextWithoutTranslationIsItself)
{
    EXPECT_EQ(TranslateText("Calculating Geometry Bounds"), L"Calculating Geometry Bounds");
}

TEST(GuiPlatform, ConsoleUntilOneIsInstalled)
{
    // No test installs a platform: it could never be removed again.
    EXPECT_NE(dynamic_cast<NullPlatform*>(&GetPlatform()), nullptr);
    EXPECT_FALSE(SetPlatform(nullptr));
    EXPECT_NE(dynamic_cast<NullPlatform*>(&GetPlatform()), nullptr);
}

// Installing cannot be undone, so it is tried in a child process.
TEST(GuiPlatformDeathTest, TheFirstInstalledPlatformStays)
{
    // The child reports through its exit code, so the four results are folded into 0 or 1. The
    // platforms are static so that the installed pointer stays valid after the block's scope.
    EXPECT_EXIT(
        {
            static RecordingPlatform first;
            static RecordingPlatform second;
            const bool installed = SetPlatform(&first);
            const bool isFirst = &GetPlatform() == &first;
            const bool refused = !SetPlatform(&second);
            GetPlatform().ShowError(L"x");
            const bool stillFirst = &GetPlatform() == &first && first.seen == L"Error|x;";
            std::exit(installed && isFirst && refused && stillFirst ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace gui_platform_test
