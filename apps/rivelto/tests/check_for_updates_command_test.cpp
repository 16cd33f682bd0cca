// The update check against a server of the test's own on this machine: the
// answer's reading, what the user is shown, and the failures.
#include "app/preferences.h"
#include "app/update_address.h"
#include "app/update_answer.h"
#include "commands/command.h"
#include "rivelto/document.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/loopback_http_server.h"
#include "support/scoped_update_address.h"

#include <gtest/gtest.h>

#include <string>

namespace check_for_updates_command_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::LoopbackHttpServer;

// This program is V9 build 58.
const std::string kLatestText = "You have the latest release of Rivelto V9";

// Builds the exact markup expected for a newer stable build. Nothing is escaped or added here: a
// caller with a date passes the whole "<br>Released on: ..." piece, one without passes "", and a
// link with special characters must come in already escaped. The two closing line breaks set this
// block apart from a beta block that may follow it.
std::string StableBlock(int build, const std::string& dateLine, const std::string& link)
{
    return "<center><h3>Rivelto V9 Build " + std::to_string(build) + " Stable</h3>" + dateLine +
           "<br>Download it <a href=\"" + link + "\"> here </a><br><br></center>";
}

// Has no line breaks before the closing tag, unlike StableBlock. The page is compared as one whole
// string, so that difference counts.
std::string BetaBlock(int build, const std::string& dateLine, const std::string& link)
{
    return "<center><h3>Rivelto V9 Build " + std::to_string(build) + " Beta</h3>" + dateLine +
           "<br>Download it <a href=\"" + link + "\"> here </a></center>";
}

// An answer with the four required keys (numbers as JSON numbers unless
// given as text) and the dates when not empty.
std::string Answer(const std::string& stable, const std::string& beta, const std::string& stableDate = "",
                   const std::string& betaDate = "", const std::string& stableLink = "\"https://r.example/s\"",
                   const std::string& betaLink = "\"https://r.example/b\"")
{
    std::string text = "{\"LINUX_V9\": " + stable + ", \"LINUX_V9_LINK\": " + stableLink +
                       ", \"LINUX_V9_BETA\": " + beta + ", \"LINUX_V9_BETA_LINK\": " + betaLink;
    // Dates get their quotes here, and an empty one leaves its key out, so rows without a date
    // exercise a missing key and not an empty text.
    if (!stableDate.empty()) text += ", \"LINUX_V9_DATE\": \"" + stableDate + "\"";
    if (!betaDate.empty()) text += ", \"LINUX_V9_BETA_DATE\": \"" + betaDate + "\"";
    return text + "}";
}

struct CheckForUpdatesTest : AppFixture {
    // Runs the command as the executor would; the result and the calls it
    // made of the UI host after the busy box.
    Result Run()
    {
        CCAMCommand* command = app->FindCommand("CheckForUpdates");
        // EXPECT_NE records the failure and goes on, and ASSERT_NE cannot be used in a function
        // that returns a value. The return below therefore has to keep a null command from being
        // called.
        EXPECT_NE(command, nullptr);
        if (!command) return Result::Error("no command");
        return command->Invoke(ui, app.get(), app->GetDocument(), json_value());
    }
};

TEST_F(CheckForUpdatesTest, TellsOfTheNewerBuildsTheServerNames)
{
    // The three outcomes exclude each other: a message box, an HTML page, or an error that is
    // carried by the Result alone.
    enum class Shown { Latest, Page, Error };
    struct Case {
        const char* why;
        std::string answer;
        Shown shown;
        // Stays empty for Latest, where the text is compared with kLatestText instead.
        std::string expected;  // the page, or the error text
    };
    // A well-formed object whose one value has 1,048,576 characters, which puts the whole answer
    // slightly above 1 MB. It holds a date but no build or link.
    const std::string huge = "{\"LINUX_V9_DATE\": \"" + std::string(1024 * 1024, 'x') + "\"}";
    // Everything is measured against build 58. Stable 59 is newer and gets its block; 58 and 57 do
    // not. A beta gets a block when it is newer than 58 and differs from the stable: 60 and 60
    // give the stable block alone, 59 and 62 give both, 58 and 61 the beta alone. The error rows
    // show that all four keys are checked before builds are weighed: with 59 and 58 the beta would
    // not be shown, yet its file: link still spoils the whole answer.
    const Case cases[] = {
        {"stable and beta are this build", Answer("58", "58"), Shown::Latest, ""},
        {"older builds than this one", Answer("57", "40"), Shown::Latest, ""},
        {"a newer stable, the beta this build: the stable block only", Answer("59", "58", "2026-11-02"),
         Shown::Page, StableBlock(59, "<br>Released on: 2026-11-02", "https://r.example/s")},
        {"a newer beta equal to the stable: the stable block only", Answer("60", "60", "", "2026-12-01"), Shown::Page,
         StableBlock(60, "", "https://r.example/s")},
        {"a newer beta only: its block, with its date and link", Answer("58", "61", "2026-10-01", "2026-12-24"),
         Shown::Page, BetaBlock(61, "<br>Released on: 2026-12-24", "https://r.example/b")},
        {"both newer and different: both blocks", Answer("59", "62"), Shown::Page,
         StableBlock(59, "", "https://r.example/s") + BetaBlock(62, "", "https://r.example/b")},
        {"build numbers as strings of digits", Answer("\"59\"", "\"58\""), Shown::Page,
         StableBlock(59, "", "https://r.example/s")},
        {"blank lines around the answer", "\r\n\n" + Answer("59", "58") + "\r\n\r\n", Shown::Page,
         StableBlock(59, "", "https://r.example/s")},
        {"a fractional build number is rounded down", Answer("59.9", "1"), Shown::Page,
         StableBlock(59, "", "https://r.example/s")},
        {"a non-numeric string counts as 0", Answer("\"soon\"", "\"later\""), Shown::Latest, ""},
        {"an answer that is not JSON", "<html>Service unavailable</html>", Shown::Error,
         "Data not formatted properly."},
        {"an empty answer", "", Shown::Error, "Data not formatted properly."},
        {"a JSON value that is not an object", "[59, 60]", Shown::Error, "Data not formatted properly."},
        {"no stable link", "{\"LINUX_V9\": 59, \"LINUX_V9_BETA\": 58, \"LINUX_V9_BETA_LINK\": \"https://r.example/b\"}",
         Shown::Error, "Data not formatted properly."},
        {"the keys of another platform", "{\"WIN_V9\": 59, \"WIN_V9_LINK\": \"https://r.example/s\", "
                                         "\"WIN_V9_BETA\": 59, \"WIN_V9_BETA_LINK\": \"https://r.example/b\"}",
         Shown::Error, "Data not formatted properly."},
        {"a build number that is null", Answer("null", "58"), Shown::Error, "Data not formatted properly."},
        {"a build number that is an object", Answer("58", "{}"), Shown::Error, "Data not formatted properly."},
        {"a link that is not a string", Answer("59", "58", "", "", "42"), Shown::Error,
         "Data not formatted properly."},
        {"a javascript: link", Answer("59", "58", "", "", "\"javascript:alert(1)\""), Shown::Error,
         "Data not formatted properly."},
        {"a beta link of another scheme, though only the stable is newer",
         Answer("59", "58", "", "", "\"https://r.example/s\"", "\"file:///etc/passwd\""), Shown::Error,
         "Data not formatted properly."},
        {"a link with nothing after the scheme", Answer("59", "58", "", "", "\"https://\""), Shown::Error,
         "Data not formatted properly."},
        {"markup in a date and a link is shown as text",
         Answer("59", "58", "<script>alert(1)</script>", "", "\"https://r.example/a\\\"b<i>\""), Shown::Page,
         StableBlock(59, "<br>Released on: &lt;script&gt;alert(1)&lt;/script&gt;",
                     "https://r.example/a&quot;b&lt;i&gt;")},
        {"an answer of 1 MB", huge, Shown::Error, "Data not formatted properly."},
    };
    // Once for all rows: they share the same app and UI host, so each row has to reset what it
    // depends on.
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new server for each row keeps Requests() to that row's traffic. It must exist before
        // the preference is set, because the address comes from it.
        LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, c.answer);
        app->GetPreferences().SetString("UpdateServer", server.Address("/checkforupdate2/"));
        // Without this the calls of earlier rows would add up, and the checks for exactly one call
        // would fail from the second row on.
        ui.ClearCalls();

        const Result result = Run();

        // Comparing the whole list also proves that there was no second request, and that the path
        // went out as the preference gives it, with no query added.
        EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /checkforupdate2/ HTTP/1.1"});
        const auto busy = ui.CallsOf(UiCallKind::BusyBox);
        // ASSERT because the next line indexes the list. A failure here ends the test, so later
        // rows do not run.
        ASSERT_EQ(busy.size(), 1u);
        // Only the host is shown, without the port or path that the address also holds.
        EXPECT_EQ(busy[0].text, L"Contacting 127.0.0.1");
        // Checked before the outcomes part, so it holds for the error rows too: a failed check
        // must not leave the box open.
        EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBoxClosed).size(), 1u);
        const auto messages = ui.CallsOf(UiCallKind::Message);
        const auto pages = ui.CallsOf(UiCallKind::HtmlPage);
        switch (c.shown) {
        case Shown::Latest:
            EXPECT_TRUE(result.IsOk());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, ToWide(kLatestText));
            EXPECT_EQ(messages[0].caption, L"Check for Updates");
            EXPECT_TRUE(pages.empty());
            break;
        case Shown::Page:
            EXPECT_TRUE(result.IsOk());
            EXPECT_TRUE(messages.empty());
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].caption, L"Check for Updates");
            EXPECT_EQ(WideToUtf8Copy(pages[0].text), c.expected);
            break;
        case Shown::Error:
            // The command shows nothing itself when it fails. The text travels in the Result, and
            // a message box here would be a failure.
            EXPECT_TRUE(result.IsError());
            EXPECT_EQ(result.message, c.expected);
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(pages.empty());
            break;
        }
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(CheckForUpdatesTest, NoAnswerIsAFailedConnectionToTheHost)
{
    struct Case {
        const char* why;
        LoopbackHttpServer::Mode mode;  // unused for the closed port
        bool closedPort;
    };
    // A refused connection, a dropped one and an HTTP error status must all end in the same
    // message.
    const Case cases[] = {
        {"nothing listens on the port", LoopbackHttpServer::Mode::Answer, true},
        {"the server hangs up without answering", LoopbackHttpServer::Mode::HangUp, false},
        {"the server has no such page (404), with a valid answer in its body", LoopbackHttpServer::Mode::NotFound,
         false},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Build 59 would bring up the update page if the body were read, so the error in the 404
        // row shows that the status decides. In the closed port row the server exists but its
        // address is not used.
        LoopbackHttpServer server(c.mode, Answer("59", "58"));
        app->GetPreferences().SetString("UpdateServer", c.closedPort ? rivelto::test::ClosedLoopbackAddress("/u/")
                                                                     : server.Address("/u/"));
        ui.ClearCalls();
        const Result result = Run();
        EXPECT_TRUE(result.IsError());
        EXPECT_EQ(result.message, "Couldn't connect to 127.0.0.1");
        EXPECT_TRUE(ui.CallsOf(UiCallKind::Message).empty());
        EXPECT_TRUE(ui.CallsOf(UiCallKind::HtmlPage).empty());
        EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBoxClosed).size(), 1u);
    }
}

TEST_F(CheckForUpdatesTest, TheBuiltInAddressServesUntilThePreferenceReplacesIt)
{
    Start();
    Preferences& prefs = app->GetPreferences();
    struct Case {
        const char* why;
        const char* preference;  // null: absent
        std::string expected;
    };
    const Case cases[] = {
        {"no preference", nullptr, BuiltInUpdateAddress()},
        {"an empty preference", "", BuiltInUpdateAddress()},
        {"a preference", "https://mirror.example/u/", "https://mirror.example/u/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears what the previous row or the setup left, so that the null row really meets an
        // absent preference.
        prefs.RemovePref("UpdateServer");
        // Null skips the call, while "" stores an empty text; both must lead to the built-in
        // address.
        if (c.preference) prefs.SetString("UpdateServer", c.preference);
        EXPECT_EQ(UpdateAddress(prefs), c.expected);
    }
    // Tests of this program ask a closed port of this machine, never the
    // maker's server.
    EXPECT_EQ(BuiltInUpdateAddress().rfind("http://127.0.0.1:", 0), 0u);
    // Scheme, port and path are all dropped.
    EXPECT_EQ(HostOfAddress("https://update.example.com:8443/checkforupdate2/"), "update.example.com");
}

TEST_F(CheckForUpdatesTest, WithoutAnUpdateAddressItSaysSoAndAsksNobody)
{
    Start();
    Preferences& prefs = app->GetPreferences();
    struct Case {
        const char* why;
        const char* preference;  // null: absent
    };
    const Case cases[] = {
        {"no preference", nullptr},
        {"an empty preference", ""},
    };
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the loop runs. The previous test falls back to the built-in address for these same two
    // preferences, so that address has to be empty for a refusal.
    const rivelto::test::ScopedUpdateAddress noServer("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        prefs.RemovePref("UpdateServer");
        if (c.preference) prefs.SetString("UpdateServer", c.preference);
        // The row ends by requiring no UI calls at all, so even one left from the start or an
        // earlier row would fail it.
        ui.ClearCalls();
        const Result refused = Run();
        EXPECT_EQ(refused.message, "Rivelto cannot check for updates: no update server is configured.");
        EXPECT_TRUE(refused.IsError());
        // No busy box: nobody was asked.
        EXPECT_TRUE(ui.Calls().empty());
    }
    // The last row stored an empty preference; take it out again.
    prefs.RemovePref("UpdateServer");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(CheckForUpdatesTest, IsOfferedInEveryStateAndRunsAlone)
{
    Start();
    // All lower case on purpose: it must find the command that Run() looks up as
    // "CheckForUpdates".
    CCAMCommand* command = app->FindCommand("checkforupdates");
    ASSERT_NE(command, nullptr);
    // 31 is 16 + 8 + 4 + 2 + 1, so all five low bits are set and none of those states rules the
    // command out.
    EXPECT_EQ(command->GetStateMask(), 31);
    EXPECT_FALSE(command->GetConcurrent());
}

}  // namespace

}  // namespace check_for_updates_command_test
