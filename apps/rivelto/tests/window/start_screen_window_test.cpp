// The start screen as the main window's first activation shows it: a link
// per recent file named after the file, the placeholder gone; a recent file
// opened from its link (its loader queued, the list reordered); "idLoad"
// closing the screen before "Open" asks for the file.
#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/recording_loader.h"
#include "support/shown_label.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "dialogs/no_file_dialog.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/filedlg.h>
#include <wx/hyperlink.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace start_screen_window_test {

namespace {

using namespace rivelto::test;

// Fixture for the tests of the start screen. SetUp loads the dialog layouts before it puts the
// start screen command in place. Each test then fills the recent list and opens the window, while
// a DialogAnswers handler plays the user. Members are built in declaration order and destroyed in
// reverse, so the recording loader is there before the app and outlives it.
class StartScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDialogLayouts();
        start.UseStartScreenCommand();
    }
    // Writes all five slots every time: {lid, bracket} fills Recent0 and Recent1 and puts an empty
    // string in Recent2 to Recent4, so nothing is left over from an earlier list. Paths after the
    // fifth are dropped. Call it before OpenWindow, whose first activation shows the screen.
    void SetRecent(const std::vector<std::wstring>& slots)
    {
        for (int i = 0; i < 5; ++i)
            start.MakeApp().GetPreferences().SetWString(("Recent" + std::to_string(i)).c_str(),
                                                        i < static_cast<int>(slots.size()) ? slots[i] : L"");
    }
    // Reads through start.app, so the app must have been made first, by SetRecent or OpenWindow.
    std::wstring Slot(int i)
    {
        std::wstring path;
        start.app->GetPreferences().GetWString(("Recent" + std::to_string(i)).c_str(), path);
        return path;
    }

    // The loader of STL files records the files it is asked to read.
    RecordingLoader stlLoader{"open_stl_file"};
    // An alias for the loader's live list, so a test sees each file as it is recorded. It must
    // stay declared after stlLoader, which it refers to.
    std::vector<std::string>& loaded = stlLoader.files;
    AppWithWindow start;
};

TEST_F(StartScreenWindow, ARecentFileLinkOpensTheFileAndMovesItToTheFront)
{
    const std::wstring lid = ToWide(start.dir.Write("lid.stl", "solid lid\nendsolid lid\n"));
    const std::wstring bracket = ToWide(start.dir.Write("bracket.stl", "solid b\nendsolid b\n"));
    SetRecent({lid, bracket});
    bool shown = false;
    // A dialog other than the start screen is cancelled rather than left waiting, and the count of
    // dialogs at the end of the test makes it a failure.
    DialogAnswers answers([&](wxDialog& dialog) {
        auto* screen = dynamic_cast<NoFileDialog*>(&dialog);
        if (!screen) return static_cast<int>(wxID_CANCEL);
        shown = true;
        // The screen pointer is copied because it is a local of the handler, while the rest are
        // the test's own locals. A failed ASSERT in here leaves only this lambda; the test itself
        // goes on.
        return DriveModal(dialog, [&, screen] {
            EXPECT_EQ(screen->FindWindow("idRecentFilesDummy"), nullptr) << "the placeholder is removed";
            ASSERT_NE(screen->GetLink(0), nullptr);
            ASSERT_NE(screen->GetLink(1), nullptr);
            EXPECT_EQ(screen->GetLink(0)->GetLabel(), "lid.stl");
            EXPECT_EQ(screen->GetLink(1)->GetLabel(), "bracket.stl");
            for (int i = 2; i < NoFileDialog::kLinkCount; ++i) {
                EXPECT_EQ(screen->GetLink(i), nullptr) << "link " << i;
                EXPECT_EQ(screen->FindWindow("idLink" + std::to_string(i)), nullptr) << "link " << i;
            }
            wxGenericHyperlinkCtrl* link = screen->GetLink(1);
            // The click is an event built by hand, so no pointer has to be moved. ProcessEvent
            // runs the handlers before it returns, which is why IsModal can be checked on the next
            // line.
            wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
            link->GetEventHandler()->ProcessEvent(click);
            EXPECT_FALSE(screen->IsModal()) << "a file that opened closes the screen";
        });
    });
    start.OpenWindow();
    // Seeing the screen is not enough: the loader is queued and runs later, so the wait needs
    // both.
    ASSERT_TRUE(PumpUntil([&] { return shown && !loaded.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(loaded, std::vector<std::string>{WideToUtf8Copy(bracket)});
    // The opened file is moved, not added: {lid, bracket} becomes {bracket, lid}, with no second
    // entry for bracket.
    EXPECT_EQ(Slot(0), bracket);
    EXPECT_EQ(Slot(1), lid);
    EXPECT_EQ(answers.Dialogs().size(), 1u) << "no other dialog";
}

// A link shows its file's name as it is on the screen: a '_' once, an '&'
// as itself, whatever the toolkit makes of mnemonic marks.
TEST_F(StartScreenWindow, ALinkShowsItsFilesNameAsItIs)
{
    // A single '_', an '&', a doubled '_' and one just before the dot: wxWidgets reads '&' as a
    // mnemonic mark and GTK reads '_' as one, so each could vanish or double on the way to the
    // screen.
    const std::vector<std::string> names = {"mount_rush.stl", "R&D plate.stl", "two__marks_.stl"};
    std::vector<std::wstring> slots;
    for (const std::string& name : names) slots.push_back(ToWide(start.dir.Write(name, "solid x\nendsolid x\n")));
    SetRecent(slots);
    std::vector<std::string> shown;
    DialogAnswers answers([&](wxDialog& dialog) {
        auto* screen = dynamic_cast<NoFileDialog*>(&dialog);
        if (!screen) return static_cast<int>(wxID_CANCEL);
        return DriveModal(dialog, [&, screen] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                ASSERT_NE(screen->GetLink(static_cast<int>(i)), nullptr);
                shown.push_back(ShownLabel(*screen->GetLink(static_cast<int>(i))));
            }
        });
    });
    start.OpenWindow();
    // One label is enough to end the wait, since a single run of the lambda collects them all; the
    // comparison below catches a short list.
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(shown, names);
}

TEST_F(StartScreenWindow, LoadClosesTheScreenThenOpenAsksForTheFile)
{
    SetRecent({});
    {
        // The first activation's start screen, closed by the user.
        DialogAnswers closed([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
        // The handler lives only in this block, so the first activation's screen is dealt with
        // before the cases below install their own.
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        PumpPending();
        ASSERT_EQ(closed.Dialogs().size(), 1u);
    }
    struct Case {
        const char* why;
        const char* button;
    };
    const Case cases[] = {{"the first load button", "idLoad"}, {"the second load button", "idLoad2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> order;  // the dialogs shown, in order
        DialogAnswers answers([&](wxDialog& dialog) {
            if (dynamic_cast<wxFileDialog*>(&dialog)) {
                order.push_back("file dialog");
                // Cancelling means no file gets opened, so the second button starts from the same
                // state as the first.
                return static_cast<int>(wxID_CANCEL);
            }
            auto* screen = dynamic_cast<NoFileDialog*>(&dialog);
            if (!screen) return static_cast<int>(wxID_CANCEL);
            order.push_back("start screen");
            return DriveModal(dialog, [&, screen] {
                for (int i = 0; i < NoFileDialog::kLinkCount; ++i) EXPECT_EQ(screen->GetLink(i), nullptr);
                EXPECT_EQ(screen->FindWindow("idRecentFilesDummy"), nullptr);
                Click(*screen, c.button);
                EXPECT_FALSE(screen->IsModal());
                // Noted only after the click has returned. Had the button asked for the file from
                // within its own handler, the order would read "start screen", "file dialog",
                // "start screen closed", and the comparison below would fail.
                order.push_back("start screen closed");
            });
        });
        ASSERT_TRUE(start.app->ExecuteCommand("no_file_loaded"));
        // The queued "Open" runs when the window is idle.
        ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        EXPECT_EQ(order, (std::vector<std::string>{"start screen", "start screen closed", "file dialog"}));
    }
}

}  // namespace

}  // namespace start_screen_window_test
