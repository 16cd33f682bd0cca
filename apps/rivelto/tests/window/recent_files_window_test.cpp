// The main window's recent files, its title and its reset after a load: a
// path stored absolute, the Recent Files items (ids 15011 + slot) swapping
// the chosen file to the front before it is opened, a vanished file told in
// one box and taken off the list, nothing while a command runs; the title from the job file or the
// newest file; undo and the modified flag cleared by a load.
#include "support/stl_fixtures.h"
#include "support/recording_loader.h"
#include "support/shown_label.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "app/recent_files.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace recent_files_window_test {

namespace {

using namespace rivelto::test;

// Reads the slots back from the window in order. Empty slots stay in the result as empty strings,
// so it has one entry for each of the `Count()` slots and the expected lists must spell the empty
// ones out too.
std::vector<std::wstring> Slots(CMainFrame& frame)
{
    std::vector<std::wstring> slots;
    for (int i = 0; i < frame.GetRecentFiles().Count(); ++i) slots.push_back(frame.GetRecentFiles().Get(i));
    return slots;
}

// Five box files wait in the folder of `start`, and a test decides itself whether they enter the
// recent files, through `OpenWithAToE` or by adding paths. The order of the members matters:
// `start` comes after the loader and is destroyed before it, so the recorder outlives the
// application that may call it.
class RecentFilesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept because one test moves the process into the test's own folder. `TearDown` goes back
        // before the members are destroyed, so the process no longer stands in that folder by
        // then.
        folder = std::filesystem::current_path();
        for (const char* name : {"a.stl", "b.stl", "c.stl", "d.stl", "e.stl"}) {
            paths.push_back(ToWide(start.dir.Write(name, BinaryStl(BoxFaces({0, 0, 0}, {10, 10, 5})))));
        }
    }
    void TearDown() override { std::filesystem::current_path(folder); }

    // The window over slots A … E (A in slot 0), once the start-up load has
    // run.
    CMainFrame& OpenWithAToE()
    {
        // The slots are written between `MakeApp` and `OpenWindow`, so that the window finds them
        // in the preferences when it comes up.
        Preferences& prefs = start.MakeApp().GetPreferences();
        for (int i = 0; i < 5; ++i) prefs.SetWString(("Recent" + std::to_string(i)).c_str(), paths[i]);
        CMainFrame& frame = start.OpenWindow();
        // A choice made while a command runs is ignored, so the start-up work must be over before
        // a test picks an item. The queue and the busy flag are both asked: a load may be waiting
        // or already running.
        EXPECT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        PumpPending();
        return frame;
    }
    // Hands the menu event straight to the frame. `ProcessEvent` returns after the handler has
    // run, so a caller can look at the slots at once, while a load the handler queued may still be
    // pending.
    void Choose(CMainFrame& frame, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame.GetEventHandler()->ProcessEvent(event);
    }

    std::filesystem::path folder;
    // The loader of STL files, recording the files it is asked to read.
    RecordingLoader stlLoader{"open_stl_file"};
    // Another name for the loader's list; it must stay declared after `stlLoader`, whose member it
    // refers to.
    std::vector<std::string>& loaded = stlLoader.files;
    AppWithWindow start;
    std::vector<std::wstring> paths;  // A … E
};

TEST_F(RecentFilesWindow, AnAddedPathIsStoredAbsoluteWithoutClimbingSteps)
{
    CMainFrame& frame = start.OpenWindow();
    // The folder stays empty: `sub/d.stl` is never written, yet its path is expected in slot 0.
    // Adding a path therefore must not depend on the file being there.
    std::filesystem::create_directory(start.dir.File("sub"));
    // The relative rows are resolved against the current folder, so it has to be the one the
    // expected paths begin with.
    std::filesystem::current_path(start.dir.Path());
    struct Case {
        const char* why;
        std::wstring added;
        std::wstring slot0;
    };
    const std::wstring dir = ToWide(start.dir.Path());
    // The rows build on each other. The first three put b, c and sub/d at the front in turn; the
    // last two must leave sub/d there, once for an empty path and once for the file that is
    // already in front.
    const Case cases[] = {
        {"climbing out of a folder and back", dir + L"/sub/../b.stl", dir + L"/b.stl"},
        {"relative to the current folder", L"sub/../c.stl", dir + L"/c.stl"},
        {"a point for the current folder", L"./sub/d.stl", dir + L"/sub/d.stl"},
        {"an empty path is never added", L"", dir + L"/sub/d.stl"},
        {"the same file again by another way: no new slot", L"sub/./d.stl", dir + L"/sub/d.stl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        frame.AddRecentFile(c.added);
        EXPECT_EQ(frame.GetRecentFiles().Get(0), c.slot0);
        // A new string for each row, so that the text of the row before cannot pass for what is
        // stored now.
        std::wstring stored;
        start.app->GetPreferences().GetWString("Recent0", stored);
        EXPECT_EQ(stored, c.slot0);
    }
    // Three files fill slots 0 to 2. Had the empty path or the second spelling of sub/d taken a
    // slot of its own, an older file would have been pushed into slot 3.
    EXPECT_EQ(frame.GetRecentFiles().Get(3), L"") << "three different files were added";
}

TEST_F(RecentFilesWindow, ChoosingARecentFileSwapsItToTheFrontThenOpensIt)
{
    CMainFrame& frame = OpenWithAToE();
    const std::wstring a = paths[0], b = paths[1], c = paths[2], d = paths[3], e = paths[4];
    // One menu choice with the full list expected after it; comparing all five slots tells a swap
    // from a rotation, which would give the same slot 0.
    struct Case {
        const char* why;
        int id;
        std::vector<std::wstring> slots;  // after the choice
        std::wstring opened;              // empty: nothing opened
    };
    // Each row starts from the slots the row before left.
    const Case cases[] = {
        {"D (15014): a swap with slot 0, not a rotation", 15014, {d, b, c, a, e}, d},
        {"the first item opens slot 0 and moves nothing", 15011, {d, b, c, a, e}, d},
        {"the last item (15015)", 15015, {e, b, c, a, d}, e},
        {"an id past the five slots does nothing", 15016, {e, b, c, a, d}, L""},
        {"the last id of the range does nothing", 15020, {e, b, c, a, d}, L""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        // Forgets the reads of earlier rows, so that the comparison below sees those of this
        // choice alone.
        loaded.clear();
        // An unexpected box is answered with OK and recorded, so it fails the check on `Dialogs()`
        // below and does not leave the test waiting for a user.
        DialogAnswers boxes([](wxDialog&) { return static_cast<int>(wxID_OK); });
        Choose(frame, row.id);
        // Checked before any event is pumped: the swap belongs to the menu handler itself and does
        // not wait for the load.
        EXPECT_EQ(Slots(frame), row.slots);
        // The load must have ended before the next row, whose choice would otherwise be ignored.
        ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        PumpPending();
        // A list of exactly one name is expected, so reading the file twice fails as well as
        // reading the wrong one.
        if (row.opened.empty()) EXPECT_TRUE(loaded.empty());
        else EXPECT_EQ(loaded, std::vector<std::string>{WideToUtf8Copy(row.opened)});
        EXPECT_TRUE(boxes.Dialogs().empty());
        std::wstring stored;
        start.app->GetPreferences().GetWString("Recent0", stored);
        EXPECT_EQ(stored, row.slots[0]) << "the list is saved before the file is read";
    }
}

TEST_F(RecentFilesWindow, AVanishedFileIsToldOnceAndTakenOffTheList)
{
    CMainFrame& frame = OpenWithAToE();
    // Removed after the window is up, so the list still offers c in slot 2 when it is chosen.
    std::filesystem::remove(WideToUtf8Copy(paths[2]));
    DialogAnswers boxes([](wxDialog&) { return static_cast<int>(wxID_OK); });
    Choose(frame, CMainFrame::kRecentFileFirstId + 2);
    // Taking c out of a b c d e gives a b d e and an empty last slot. Had c been swapped to the
    // front before the check for the file, a would no longer be first.
    const std::vector<std::wstring> left{paths[0], paths[1], paths[3], paths[4], L""};
    EXPECT_EQ(Slots(frame), left) << "the later files move up, none comes to the front";
    ASSERT_EQ(boxes.Dialogs().size(), 1u);
    EXPECT_EQ(boxes.Dialogs()[0].title, L"Recent Files");
    EXPECT_EQ(boxes.Dialogs()[0].message,
              paths[2] + L"\n\nThe file no longer exists and was taken off the recent files.");
    // Gives a load queued by mistake the chance to run before the queue and the loader's list are
    // found empty.
    PumpPending();
    EXPECT_EQ(start.app->QueuedCount(), 0);
    EXPECT_TRUE(loaded.empty());
    std::wstring stored;
    // Slot 2 held c; d, which moved up from slot 3, must now be stored under its key.
    start.app->GetPreferences().GetWString("Recent2", stored);
    EXPECT_EQ(stored, paths[3]) << "the list is saved";
    int items = 0;
    // `FindItem` gives null for an id the menu bar lacks, so counting over the five ids gives the
    // number of files still offered.
    for (int id = CMainFrame::kRecentFileFirstId; id < CMainFrame::kRecentFileFirstId + 5; ++id) {
        if (frame.GetMenuBar()->FindItem(id)) ++items;
    }
    EXPECT_EQ(items, 4) << "the menu no longer offers it";
}

TEST_F(RecentFilesWindow, AChoiceWhileACommandRunsDoesNothing)
{
    CMainFrame& frame = OpenWithAToE();
    std::vector<std::wstring> during;
    // The choice is made from inside the command's own body, the one moment when a command is sure
    // to be running. The slots are copied there too, before anything later could change them.
    TestCommand busy("busy_for_test", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        Choose(frame, CMainFrame::kRecentFileFirstId + 3);
        during = Slots(frame);
        return Result::Ok();
    });
    DialogAnswers boxes([](wxDialog&) { return static_cast<int>(wxID_OK); });
    ASSERT_TRUE(start.app->ExecuteCommand("busy_for_test"));
    // Still a b c d e; acting on the choice of slot 3 would have given d b c a e.
    EXPECT_EQ(during, std::vector<std::wstring>(paths.begin(), paths.end()));
    // A choice put off until the command ended would show up here, as a queued or finished load.
    PumpPending();
    EXPECT_EQ(start.app->QueuedCount(), 0);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(boxes.Dialogs().empty());
}

// The Recent Files items show the files' names as they are on the screen: an
// '&' is no mnemonic mark, a '_' is shown once.
TEST_F(RecentFilesWindow, ItemsShowTheFilesNamesAsTheyAre)
{
    // A single underscore, an ampersand, and a double with a trailing underscore: one name for
    // each way a menu label could alter the text.
    const std::vector<std::string> names = {"mount_rush.stl", "R&D plate.stl", "two__marks_.stl"};
    Preferences& prefs = start.MakeApp().GetPreferences();
    for (std::size_t i = 0; i < names.size(); ++i)
        prefs.SetWString(("Recent" + std::to_string(i)).c_str(), ToWide(start.dir.Write(names[i], "solid x\n")));
    CMainFrame& frame = start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
    PumpPending();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Item i belongs to slot i, because the names were stored as Recent0, Recent1 and Recent2
        // in this order.
        wxMenuItem* item = frame.GetMenus()->FindItem(CMainFrame::kRecentFileFirstId + static_cast<int>(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ShownLabel(*item), names[i]);
    }
}

// After a restart the recent files name the last run's part while the window
// shows the built-in start-up part: the title names no file.
TEST(WindowTitle, NamesNoFileOverTheStartUpPartAfterARestart)
{
    AppWithWindow start;
    const std::wstring lastRun =
        ToWide(start.dir.Write("sphere_on_plate.stl", BinaryStl(BoxFaces({0, 0, 0}, {40, 20, 10}))));
    start.MakeApp().GetPreferences().SetWString("Recent0", lastRun);
    CMainFrame& frame = start.OpenWindow();
    // Waiting for a part that is not empty matters here: without one on show, a title that names
    // no file would prove nothing about the start-up part.
    ASSERT_TRUE(PumpUntil([&] {
        const auto geometry = start.app->GetDocument()->GetGeometry();
        return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
    }));
    PumpPending();
    EXPECT_EQ(frame.GetTitle().utf8_string(), "Rivelto V9.58");
    EXPECT_EQ(frame.GetRecentFiles().Get(0), lastRun) << "the list keeps the file";
}

// The title and the reset after a load, with the program's own STL loader.
TEST(WindowTitle, NamesTheJobFileElseTheNewestFileAndALoadResetsTheDocument)
{
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
    PumpPending();
    CRiveltoDoc* doc = start.app->GetDocument();
    const std::string bracket = start.dir.Write("bracket.stl", BinaryStl(BoxFaces({0, 0, 0}, {40, 20, 10})));
    // Used by two rows. An `ASSERT` in it leaves just this lambda, not the test, so the checks
    // after the step still run.
    const auto loadBracket = [&] {
        // Something to undo and a change, which the load must clear.
        doc->PushUndo(CRiveltoDoc::ScaleGeometry(start.app->GetDocumentPtr(), 2, 2, 2));
        ASSERT_TRUE(doc->CanUndo());
        ASSERT_TRUE(doc->IsModified());
        json_value params = json_value::MakeObject();
        params["filename"].SetString(bracket);
        params["units"].SetString("mm");
        params["no_orient"].SetBool(true);
        ASSERT_TRUE(start.app->ExecuteCommand("open_stl_file", params));
        PumpPending();
    };
    struct Case {
        const char* why;
        std::function<void()> step;
        std::string title;
        bool load;  // the step loaded a part
    };
    // The order of the rows is part of the test. The second makes bracket.stl the newest recent
    // file, the third shows that a job file goes before it, and the fourth needs that job file
    // still set to show that a load clears it.
    const Case cases[] = {
        {"no job file and no recent file: the version alone", [&] { frame.UpdateTitle(); }, "Rivelto V9.58", false},
        {"a part file loaded from any folder", loadBracket, "Rivelto V9.58 - bracket.stl", true},
        {"a job file opened",
         [&] {
             // No such file is written; the title takes the name from the path alone.
             frame.SetCurrentFile(ToWide(start.dir.File("jobs/plate.rvf")));
             frame.UpdateTitle();
         },
         "Rivelto V9.58 - plate.rvf", false},
        {"an STL file after the job file: the load cleared the job file", loadBracket,
         "Rivelto V9.58 - bracket.stl", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.step();
        // The load rows do not call `UpdateTitle` themselves, so for them this also checks that
        // the load brings the title up to date.
        EXPECT_EQ(frame.GetTitle().utf8_string(), c.title);
        if (c.load) {
            EXPECT_FALSE(doc->CanUndo()) << "a load empties the undo stack";
            EXPECT_FALSE(doc->IsModified());
            EXPECT_TRUE(frame.GetCurrentFile().empty());
            EXPECT_EQ(frame.GetRecentFiles().Get(0), ToWide(bracket));
        }
    }
}

}  // namespace

}  // namespace recent_files_window_test
