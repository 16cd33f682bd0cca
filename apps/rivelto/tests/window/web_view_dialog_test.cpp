// The web page dialog: a page that navigates to an address ending in
// "/close/" ends a modal run with 1 and hides a modeless dialog; an address
// that has "/close/" only inside it does not. A run the page's navigation
// left open is ended by the test once the dialog has handled that
// navigation; a watchdog ends any run, and fails the test, should the page
// never navigate.
#include "support/window_test_support.h"

#include "dialog_logic/web_dialog_size.h"
#include "dialogs/dlg_web_view.h"
#include "view/dpi_scale.h"

#include <wx/timer.h>
#include <wx/webview.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace web_view_dialog_test {

namespace {

using namespace rivelto::test;

constexpr int kWatchdogMs = 30000;
constexpr int kWatchdogCode = -77;
constexpr int kLeftOpenCode = -78;  // the run the page's navigation did not end

// A page of the test's own (a file of the scratch folder) whose script
// navigates to target once the page has loaded. The page runs the script
// itself: a script run through wxWebView::RunScript hands its result back
// through WebKit's JavaScript engine in this process, whose release of it
// calls the sanitizer build's own copy of a standard-library function and
// trips its type check.
std::string NavigatingPage(const rv::test::ScratchDir& dir, const std::string& name, const std::string& target)
{
    return "file://" + dir.Write(name, "<html><body><p>Rivelto test page</p><script>"
                                       "window.addEventListener('load', function() { setTimeout(function() {"
                                       " window.location.href = '" + target + "'; }, 50); });"
                                       "</script></body></html>");
}

TEST(WebViewDialog, APageNavigatingToACloseAddressEndsTheModalRunWithOne)
{
    rv::test::ScratchDir dir;
    struct Case {
        const char* why;
        std::string target;
        int result;  // of the modal run
    };
    const Case cases[] = {
        {"an address ending in /close/", "https://rivelto.example/done/close/", 1},
        {"a file address ending in /close/", "file://" + dir.Path() + "/close/", 1},
        {"/close/ only inside the address", "file://" + dir.Path() + "/close/x", kLeftOpenCode},
        {"close without the last slash", "https://rivelto.example/close", kLeftOpenCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto* dialog = new dlgWebView(nullptr, dlgWebView::kServiceId, "Dialog", wxDefaultPosition,
                                      wxSize(kWebDialogWidth, kWebDialogHeight), dlgWebView::kStyle);
        EXPECT_NE(dialog->GetId(), dlgWebView::kServiceId) << "the service's id is not kept";
        EXPECT_EQ(dialog->GetWebView()->GetId(), dlgWebView::kWebViewId);
        const std::string page = NavigatingPage(dir, "page.html", c.target);
        // The web view's own handler sees the page's navigation first and
        // passes it on to the dialog's; once the dialog has handled it (the
        // next turn of the modal loop), a run still going was left open.
        bool navigated = false;
        dialog->GetWebView()->Bind(wxEVT_WEBVIEW_NAVIGATING, [&](wxWebViewEvent& event) {
            const wxString address = event.GetURL();
            if (address != wxString::FromUTF8(page) && !address.StartsWith("about:")) {
                navigated = true;
                dialog->CallAfter([dialog] {
                    if (dialog->IsModal()) dialog->EndModal(kLeftOpenCode);
                });
            }
            event.Skip();
        });
        dialog->LoadURL(page);
        wxTimer watchdog;
        bool fired = false;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            fired = true;
            if (dialog->IsModal()) dialog->EndModal(kWatchdogCode);
        });
        watchdog.StartOnce(kWatchdogMs);
        const int result = dialog->ShowModal();
        watchdog.Stop();
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(navigated) << "the page navigated";
        EXPECT_FALSE(fired) << "the watchdog ended the run";
        dialog->Destroy();
        PumpPending();
    }
}

TEST(WebViewDialog, AModelessDialogIsHiddenByItsPage)
{
    AppWithWindow start;
    start.OpenWindow();
    rv::test::ScratchDir dir;
    start.MakeApp().Ui().ShowWebDialog(NavigatingPage(dir, "page.html", "https://rivelto.example/close/"),
                                       L"Getting Started", false, 0, 0);
    dlgWebView* dialog = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<dlgWebView*>(window)) dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetTitle(), "Getting Started");
    const WebDialogPixels expected = WebDialogSize(0, 0, ScaleByDPI(1.0));
    EXPECT_EQ(dialog->GetSize(), wxSize(expected.width, expected.height));

    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); }, std::chrono::seconds(30)));
    dialog->Destroy();
    PumpPending();
}

TEST(WebViewDialog, TheRequestedSizeIsScaledForTheDisplay)
{
    struct Case {
        const char* why;
        int width, height;
        double scale;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"the default size at 144 dpi (scale 1.5)", 0, 0, 1.5, 1050, 750},
        {"700 x 500 asked at scale 1.5", 700, 500, 1.5, 1050, 750},
        {"the default size at 96 dpi", 0, 0, 1.0, 700, 500},
        {"a width alone at scale 2", 640, 0, 2.0, 1280, 0},
        {"negative sizes mean the default", -1, -1, 2.0, 1400, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const WebDialogPixels pixels = WebDialogSize(c.width, c.height, c.scale);
        EXPECT_EQ(pixels.width, c.expectedWidth);
        EXPECT_EQ(pixels.height, c.expectedHeight);
    }
}

}  // namespace

}  // namespace web_view_dialog_test
