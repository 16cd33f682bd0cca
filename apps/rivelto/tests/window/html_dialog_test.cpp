// The HTML page dialog of the update check: its page, and a clicked link
// handed to the desktop's browser once while the page stays.
#include "support/shell_open_recorder.h"
#include "support/window_test_support.h"

#include "dialogs/dlg_html.h"

#include <wx/html/htmlwin.h>

#include <gtest/gtest.h>

namespace html_dialog_test {

namespace {

using rivelto::test::DialogAnswers;
using rivelto::test::ShellOpenRecorder;

// Each case shows a page through the UI host, clicks its link from inside the dialog's callback,
// and then compares what the recorder caught with the one expected address.
TEST(HtmlDialog, ALinkClickedOpensInTheBrowserAndThePageStays)
{
    struct Case {
        const char* why;
        std::string page;
        std::string href;
    };
    const Case cases[] = {
        {"the update page's download link",
         "<center><h3>Rivelto V9 Build 59 Stable</h3><br>Download it <a href=\"https://r.example/s\"> here "
         "</a><br><br></center>",
         "https://r.example/s"},
        {"an address with a query and characters a shell would read", "<a href=\"https://r.example/d?a=1&b=$(x)\">x</a>",
         "https://r.example/d?a=1&b=$(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Made before the program, and so destroyed after it, which keeps the recorder in place
        // for as long as the window exists.
        ShellOpenRecorder shell;
        rivelto::test::AppWithWindow start;
        bool shown = false;
        DialogAnswers answers([&](wxDialog& dialog) {
            auto* html = dynamic_cast<dlgHtml*>(&dialog);
            // The callback returns an int, so ASSERT_NE, which returns nothing, cannot be used;
            // the check is followed by an explicit return.
            EXPECT_NE(html, nullptr);
            if (!html) return static_cast<int>(wxID_CANCEL);
            shown = true;
            EXPECT_EQ(dialog.GetTitle(), "Check for Updates");
            EXPECT_EQ(html->GetHtmlWindow()->GetId(), dlgHtml::kHtmlWindowId);
            const wxString before = html->GetHtmlWindow()->ToText();
            // What a click on the link's text does.
            html->GetHtmlWindow()->OnLinkClicked(wxHtmlLinkInfo(wxString::FromUTF8(c.href)));
            // Lets anything the click queued run first, so that the comparison below would notice
            // a page replaced late.
            rivelto::test::PumpPending();
            EXPECT_EQ(html->GetHtmlWindow()->ToText(), before);
            EXPECT_TRUE(html->GetHtmlWindow()->GetOpenedPage().empty()) << "the window never follows the link";
            return static_cast<int>(wxID_OK);
        });
        start.MakeApp().Ui().ShowHtmlPage(L"Check for Updates", c.page);
        // The checks in the callback count only if it ran for the page's dialog; this fails the
        // case when it did not.
        EXPECT_TRUE(shown);
        // Two openings are asked for though one is expected, so that a second launch has time to
        // appear and fail the comparison.
        const auto opened = shell.Opened(2, std::chrono::milliseconds(1500));
        EXPECT_EQ(opened, std::vector<std::string>{c.href});
    }
}

}  // namespace

}  // namespace html_dialog_test
