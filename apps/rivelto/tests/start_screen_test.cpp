// The start screen's logic: a link per recent file, the load buttons
// queueing "Open", a recent file opened through "Open" at once and moved to
// the front, a refused one leaving the screen open and the list as it was.
#include "app/preferences.h"
#include "app/recent_files.h"
#include "app/start_screen.h"
#include "commands/command.h"
#include "rv/str.h"

#include "support/app_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace start_screen_test {

namespace {

using rivelto::test::AppFixture;

struct StartScreenTest : AppFixture {
    // Writes all five stored slots, blanking those past the end of the list given, so nothing from
    // an earlier row remains; entries after the fifth would be dropped.
    void SetRecent(const std::vector<std::wstring>& slots)
    {
        for (int i = 0; i < 5; ++i)
            app->GetPreferences().SetWString(("Recent" + std::to_string(i)).c_str(),
                                             i < static_cast<int>(slots.size()) ? slots[i] : L"");
    }
    // Reads the list back through a new RecentFiles, so the tests see what the preferences hold
    // and not what a screen has in memory. Empty slots are included, which is why the expected
    // lists have five entries.
    std::vector<std::wstring> Stored()
    {
        RecentFiles list(app->GetPreferences());
        std::vector<std::wstring> slots;
        for (int i = 0; i < list.Count(); ++i) slots.push_back(list.Get(i));
        return slots;
    }
    std::vector<std::string> QueuedNames() const
    {
        std::vector<std::string> names;
        for (const QueuedCommand& queued : app->QueuedCommands()) names.push_back(queued.name);
        return names;
    }
};

TEST_F(StartScreenTest, ShowsALinkPerRecentFileLabelledWithItsName)
{
    struct Case {
        const char* why;
        std::vector<std::wstring> recent;
        // slots and labels run in parallel, one entry per link. A slot is the position in the
        // stored list, not among the links: with the second of three slots empty, the links have
        // slots 0 and 2.
        std::vector<int> slots;
        std::vector<std::wstring> labels;
    };
    const Case cases[] = {
        {"two recent files: two links", {L"/parts/lid.stl", L"/jobs/plate.rvf"}, {0, 1}, {L"lid.stl", L"plate.rvf"}},
        {"no recent file: no link", {}, {}, {}},
        {"a path with back slashes", {L"C:\\parts\\bracket.stl"}, {0}, {L"bracket.stl"}},
        {"an empty slot between two files", {L"/a/one.stl", L"", L"/b/three.png"}, {0, 2}, {L"one.stl", L"three.png"}},
        {"a file without extension or folder", {L"notes"}, {0}, {L"notes"}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetRecent(c.recent);
        // The test creates none of the files listed: the links come from the stored texts alone.
        StartScreen screen(*app);
        std::vector<int> slots;
        std::vector<std::wstring> labels;
        for (const StartScreen::Link& link : screen.Links()) {
            slots.push_back(link.slot);
            labels.push_back(link.label);
            EXPECT_EQ(link.path, c.recent[link.slot]);
        }
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(StartScreenTest, ARecentFileThatOpensMovesToTheFrontAndClosesTheScreen)
{
    Start();
    const std::wstring a = ToWide(dir.Write("a.stl", "solid a\nendsolid a\n"));
    const std::wstring b = ToWide(dir.Write("b.stl", "solid b\nendsolid b\n"));
    const std::wstring c = ToWide(dir.Write("c.stl", "solid c\nendsolid c\n"));
    // gone is a path without a file, while odd exists but has an ending that no loader takes, so
    // the two are refused for different reasons.
    const std::wstring gone = ToWide(dir.File("gone.stl"));
    const std::wstring odd = ToWide(dir.Write("c.xyz", "?"));
    struct Case {
        const char* why;
        std::vector<std::wstring> recent;
        int slot;
        bool closes;
        std::vector<std::wstring> after;
        std::vector<std::string> queued;
    };
    // A file that opens swaps with the first slot and the others do not shift: opening slot 2 of
    // a, b, c gives c, b, a and not c, a, b.
    const Case cases[] = {
        {"the third file opens: it changes places with the first", {a, b, c}, 2, true, {c, b, a, L"", L""},
         {"open_stl_file"}},
        {"the first file opens and stays first", {a, b, c}, 0, true, {a, b, c, L"", L""}, {"open_stl_file"}},
        {"a vanished file: the screen stays, nothing moves", {a, gone, c}, 1, false, {a, gone, c, L"", L""}, {}},
        {"a file no loader takes: the screen stays", {a, odd}, 1, false, {a, odd, L"", L"", L""}, {}},
        {"an empty slot", {a}, 3, false, {a, L"", L"", L"", L""}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        // The queue of the old application would still hold the earlier row's open_stl_file.
        app.reset();
        Start();  // with an empty queue
        SetRecent(row.recent);
        // ui outlives the application, so its record is emptied here; otherwise the check for
        // messages below could count calls from before this row.
        ui.ClearCalls();
        // Counts the showings of the screen: the EXPECT in the callback would be skipped unnoticed
        // if the command never showed it.
        int runs = 0;
        ui.AnswerStartScreen([&](StartScreen& screen) {
            ++runs;
            EXPECT_EQ(screen.OpenRecent(row.slot), row.closes);
        });
        ASSERT_TRUE(app->ExecuteCommand("no_file_loaded"));
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(Stored(), row.after);
        EXPECT_EQ(QueuedNames(), row.queued);
        if (!row.queued.empty()) {
            std::string file;
            app->QueuedCommands()[0].params.Get("filename").GetString(file, false);
            // Compared with the list as it was before the move: after it, the chosen slot holds
            // the file that was first.
            EXPECT_EQ(ToWide(file), row.recent[row.slot]);
        }
        EXPECT_TRUE(ui.CallsOf(UiCallKind::Message).empty()) << "a refused file is not told";
    }
    for (const auto& e : ui.ScriptErrors()) ADD_FAILURE() << e;
}

TEST_F(StartScreenTest, TheLoadButtonsQueueOpenWithoutAFile)
{
    Start();
    ui.AnswerStartScreen([](StartScreen& screen) { screen.Load(); });
    ASSERT_TRUE(app->ExecuteCommand("no_file_loaded"));
    // A recent file has gone through Open by this point and left open_stl_file; the button leaves
    // Open itself in the queue.
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Open"});
    EXPECT_FALSE(app->QueuedCommands()[0].params.IsDefined()) << "the file is asked for later";
    EXPECT_TRUE(ui.CallsOf(UiCallKind::OpenFile).empty()) << "nothing is asked while the screen is open";
    CCAMCommand* command = app->FindCommand("NO_FILE_LOADED");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), 31);
    EXPECT_FALSE(command->GetConcurrent());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(StartScreenTest, TheSetUpMenuRunsTheToolListAndTheMachineListWhileTheScreenStays)
{
    Start();
    // The callback runs only inside ExecuteCommand below, so the answers for the tool and machine
    // lists can be scripted after it but must be in place before that call.
    ui.AnswerStartScreen([&](StartScreen& screen) {
        screen.ListTools();
        screen.SetMachine();
        // Both ran to their end while the start screen's command runs.
        EXPECT_EQ(ui.CallsOf(UiCallKind::PickTool).size(), 1u);
        EXPECT_EQ(ui.CallsOf(UiCallKind::MachineList).size(), 1u);
    });
    ui.AnswerTool(-1);
    ui.AnswerMachineList(UiHost::MachineListEnd::Closed, -1);
    ASSERT_TRUE(app->ExecuteCommand("no_file_loaded"));
    // An empty queue shows that both commands ran at once instead of waiting for the screen to
    // close.
    EXPECT_EQ(app->QueuedCount(), 0);
    EXPECT_TRUE(ui.CallsOf(UiCallKind::Message).empty()) << "no command was refused as busy";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace start_screen_test
