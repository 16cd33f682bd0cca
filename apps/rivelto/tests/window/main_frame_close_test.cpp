// Closing the main window: a modified document is asked about ("Save"
// saves and closes only when the save completed, "Don't Save" discards,
// "Cancel" and the close box keep the window); an unmodified one closes
// without a question; a command that blocks closing keeps it silently.
// Closing lets every command shut down and stores the placement.
#include "support/stub_commands.h"
#include "support/test_command.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "rivelto/document.h"
#include "rivelto/undo.h"

#include <wx/dialog.h>

#include <gtest/gtest.h>

namespace main_frame_close_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::ButtonWithLabel;
using rivelto::test::DialogAnswers;
using rivelto::test::PumpPending;
using rivelto::test::PumpUntil;
using rivelto::test::TestCommand;

void Modify(CRiveltoDoc& doc)
{
    ASSERT_TRUE(doc.PushUndo(MakeUndoFunction(L"Undo Test", [] { return true; })));
    ASSERT_TRUE(doc.IsModified());
}

TEST(MainFrameClose, TheSaveQuestionDecidesWhetherTheWindowCloses)
{
    enum class Save { NotAsked, Done, Cancelled };
    struct Case {
        const char* why;
        bool modified;
        const wchar_t* press;  // the button pressed; null: the close box
        Save save;             // what the save command does
        bool asked;
        int saves;
        bool closes;
    };
    const Case cases[] = {
        {"not modified: no question", false, L"Save", Save::NotAsked, false, 0, true},
        {"Save, and the save completes", true, L"Save", Save::Done, true, 1, true},
        {"Save, but the save is cancelled: the changes are kept", true, L"Save", Save::Cancelled, true, 1, false},
        {"Don't Save discards the changes", true, L"Don't Save", Save::NotAsked, true, 0, true},
        {"Cancel keeps the window", true, L"Cancel", Save::NotAsked, true, 0, false},
        {"the close box keeps the window", true, nullptr, Save::NotAsked, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rivelto::test::CommandNamesFreed freed({"SaveJob"});
        TestCommand saveJob("SaveJob", false, [&c](TestCommand&, CRivelto*, CRiveltoDoc* doc, const json_value&) {
            if (c.save == Save::Cancelled) return Result::Cancelled();
            doc->ClearModified();
            return Result::Ok();
        });
        AppWithWindow start;
        CMainFrame& frame = start.OpenWindow();
        if (c.modified) Modify(*start.app->GetDocument());
        DialogAnswers answers([&c](wxDialog& dialog) {
            return c.press ? ButtonWithLabel(dialog, c.press) : static_cast<int>(wxID_CANCEL);
        });

        const bool closed = frame.Close(false);
        EXPECT_EQ(closed, c.closes);
        ASSERT_EQ(answers.Dialogs().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.Dialogs()[0].title, L"Save Project");
            EXPECT_EQ(answers.Dialogs()[0].message, L"Save changes before closing?");
        }
        EXPECT_EQ(saveJob.runs, c.saves);
        // A closed window goes when the pending events and the idle time
        // that deletes it have been dispatched; a kept one is still there.
        if (c.closes) {
            EXPECT_TRUE(PumpUntil([] { return GetMainFrame() == nullptr; }, std::chrono::milliseconds(500)));
            start.frame = nullptr;
        } else {
            PumpPending();
            EXPECT_NE(GetMainFrame(), nullptr) << "the window was destroyed";
        }
    }
}

TEST(MainFrameClose, ACommandThatBlocksClosingKeepsTheWindowWithoutAQuestion)
{
    struct Blocking : TestCommand {
        using TestCommand::TestCommand;
        bool BlocksClose() override { return true; }
    };
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    Modify(*start.app->GetDocument());
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
    bool closedInside = true;
    rivelto::test::CommandNamesFreed freed({"InspectToolpath"});
    Blocking inspect("InspectToolpath", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        closedInside = frame.Close(false);
        return Result::Ok();
    });
    EXPECT_TRUE(start.app->ExecuteCommand("InspectToolpath"));
    EXPECT_FALSE(closedInside);
    EXPECT_TRUE(answers.Dialogs().empty());
    EXPECT_EQ(GetMainFrame(), &frame);
}

TEST(MainFrameClose, ClosingShutsTheCommandsDownAndStoresThePlacement)
{
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    TestCommand any("any_command", false, nullptr);
    frame.Move(60, 70);
    frame.SetSize(1100, 900);
    ASSERT_TRUE(frame.Close(false));
    EXPECT_EQ(any.shutdowns, 1);
    Preferences& prefs = start.app->GetPreferences();
    int x = 0, y = 0, width = 0, height = 0;
    prefs.GetUInt("WindowPosX", x);
    prefs.GetUInt("WindowPosY", y);
    prefs.GetUInt("WindowSizeX", width);
    prefs.GetUInt("WindowSizeY", height);
    EXPECT_EQ(wxPoint(x, y), frame.GetPosition());
    EXPECT_EQ(wxSize(width, height), wxSize(1100, 900));
    PumpUntil([] { return GetMainFrame() == nullptr; });
    start.frame = nullptr;
}

}  // namespace

}  // namespace main_frame_close_test
