// The update check in the window, against a server of the test's own on
// this machine: offered at the start whose count runs out, a newer build
// shown in the HTML page whose link goes to the browser, the latest build
// and a failed connection told in message boxes; no offer and a message
// that says why while no update server is configured.
#include "support/loopback_http_server.h"
#include "support/scoped_update_address.h"
#include "support/shell_open_recorder.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "dialogs/dlg_html.h"

#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace update_check_window_test {

namespace {

using namespace rivelto::test;

// Stable build 59 against beta 58: the first test expects build 59 to be presented as the newer
// one, and its page to carry this release date and accept this link.
const std::string kNewerStable =
    "{\"LINUX_V9\": 59, \"LINUX_V9_LINK\": \"https://r.example/stable\", \"LINUX_V9_DATE\": \"2026-11-02\", "
    "\"LINUX_V9_BETA\": 58, \"LINUX_V9_BETA_LINK\": \"https://r.example/beta\"}";
// Both channels stand at 58 here, which the second test expects to be reported as the latest
// release. There is no release date in this answer.
const std::string kLatest =
    "{\"LINUX_V9\": 58, \"LINUX_V9_LINK\": \"https://r.example/stable\", "
    "\"LINUX_V9_BETA\": 58, \"LINUX_V9_BETA_LINK\": \"https://r.example/beta\"}";

// Each case makes its own app, server and recorder, so neither the stored counter nor the requests
// carry over. A start with the counter at 1 makes the offer and leaves 10 behind; a start at 5
// makes none and leaves 4.
TEST(UpdateCheckWindow, TheStartWhoseCountRunsOutOffersTheCheck)
{
    struct Case {
        const char* why;
        int counter;   // stored before the start
        bool yes;      // the answer to the offer
        bool offered;
        int requests;  // made of the server
        int after;     // the counter stored after the start
    };
    const Case cases[] = {
        {"the count runs out, Yes: the check runs", 1, true, true, 1, 10},
        {"the count runs out, No: nothing asked of the server", 1, false, true, 0, 10},
        {"starts left: no offer", 5, true, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Declared ahead of the app, the recorder and the server are destroyed after it, so both
        // are still there while the app shuts down.
        ShellOpenRecorder shell;
        LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, kNewerStable);
        AppWithWindow start;
        // The app is made before its window so that the counter and the server address are stored
        // by the time the start looks at them.
        Preferences& prefs = start.MakeApp().GetPreferences();
        prefs.SetUInt("UpdateCounter", c.counter);
        prefs.SetString("UpdateServer", server.Address("/checkforupdate2/"));
        std::vector<std::string> shown;
        std::string pageText;
        // Answers each dialog as it appears and notes the order. The page is told apart by its
        // type; anything else counts as the question. The lambda writes to shown and pageText by
        // reference, so both must be declared before it.
        DialogAnswers answers([&](wxDialog& dialog) {
            if (auto* html = dynamic_cast<dlgHtml*>(&dialog)) {
                shown.push_back("page");
                pageText = html->GetHtmlWindow()->ToText().utf8_string();
                // Calls the link handler directly instead of simulating a click in the rendered
                // page, whose layout would decide where to click.
                html->GetHtmlWindow()->OnLinkClicked(wxHtmlLinkInfo("https://r.example/stable"));
                return static_cast<int>(wxID_OK);
            }
            shown.push_back("question");
            return ButtonWithLabel(dialog, c.yes ? L"Yes" : L"No");
        });
        start.OpenWindow();
        // The check may still be queued or running once the window is open, so nothing is compared
        // until the app is idle. A timeout here ends the whole test, not just this case.
        ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        PumpPending();
        std::vector<std::string> expected;
        if (c.offered) expected.push_back("question");
        if (c.requests) expected.push_back("page");
        EXPECT_EQ(shown, expected);
        // The HTML window breaks the text into lines of its own.
        EXPECT_EQ(pageText.find("Rivelto V9 Build 59 Stable") != std::string::npos, c.requests > 0) << pageText;
        // Comparing two truth values checks absence too: with no request pageText stays empty,
        // find gives npos, and false must equal false.
        EXPECT_EQ(pageText.find("Released on: 2026-11-02") != std::string::npos, c.requests > 0) << pageText;
        EXPECT_EQ(static_cast<int>(server.Requests().size()), c.requests);
        int counter = 0;
        EXPECT_TRUE(prefs.GetUInt("UpdateCounter", counter));
        EXPECT_EQ(counter, c.after);
        // A case with a page asks for one opened address and allows 5000 ms; the others ask for
        // none with no waiting time.
        const auto opened = shell.Opened(c.requests ? 1 : 0, std::chrono::milliseconds(c.requests ? 5000 : 0));
        EXPECT_EQ(opened.size(), static_cast<std::size_t>(c.requests));
    }
}

// One running app serves all three cases, so the command has to use the address stored just before
// it each time.
TEST(UpdateCheckWindow, TheLatestBuildAndAFailedConnectionAreToldInABox)
{
    struct Case {
        const char* why;
        LoopbackHttpServer::Mode mode;
        std::string answer;
        std::wstring caption;
        std::wstring message;
    };
    const Case cases[] = {
        {"this is the latest build", LoopbackHttpServer::Mode::Answer, kLatest, L"Check for Updates",
         L"You have the latest release of Rivelto V9"},
        {"the server hangs up", LoopbackHttpServer::Mode::HangUp, "", L"Error", L"Couldn't connect to 127.0.0.1"},
        {"an answer that is not JSON", LoopbackHttpServer::Mode::Answer, "<html>busy</html>", L"Error",
         L"Data not formatted properly."},
    };
    AppWithWindow start;
    start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LoopbackHttpServer server(c.mode, c.answer);
        start.app->GetPreferences().SetString("UpdateServer", server.Address("/checkforupdate2/"));
        // Created anew in each case and only after the window is open, so dialogs from the start
        // or an earlier case don't enter the count.
        DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
        start.app->ExecuteCommand("CheckForUpdates");
        PumpPending();
        // Has to be an ASSERT: the lines below index the first dialog, which must exist.
        ASSERT_EQ(answers.Dialogs().size(), 1u);
        EXPECT_EQ(answers.Dialogs()[0].title, c.caption);
        EXPECT_EQ(answers.Dialogs()[0].message, c.message);
    }
}

TEST(UpdateCheckWindow, WithoutAnUpdateServerNothingIsOfferedAndTheMenuItemSaysWhy)
{
    // Takes effect before the app is made and, being declared first, outlasts it.
    const rivelto::test::ScopedUpdateAddress noServer("");
    AppWithWindow start;
    Preferences& prefs = start.MakeApp().GetPreferences();
    // With the counter at 1 this is a start that would otherwise make the offer, as the first test
    // shows.
    prefs.SetUInt("UpdateCounter", 1);
    prefs.RemovePref("UpdateServer");
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
    PumpPending();
    // The count runs out as ever; only the offer is left out.
    int counter = 0;
    EXPECT_TRUE(prefs.GetUInt("UpdateCounter", counter));
    EXPECT_EQ(counter, 10);
    // Other dialogs may appear at the start; only the update question is ruled out.
    for (const auto& dialog : answers.Dialogs())
        EXPECT_NE(dialog.message, L"Would you like to check for program updates?");
    // Taken as a baseline because of those possible start dialogs: the command must add exactly
    // one, which is then the last in the list.
    const std::size_t before = answers.Dialogs().size();

    EXPECT_FALSE(start.app->ExecuteCommand("CheckForUpdates"));
    PumpPending();
    ASSERT_EQ(answers.Dialogs().size(), before + 1);
    EXPECT_EQ(answers.Dialogs().back().title, L"Error");
    EXPECT_EQ(answers.Dialogs().back().message,
              L"Rivelto cannot check for updates: no update server is configured.");
}

}  // namespace

}  // namespace update_check_window_test
