// The main frame's About box, manual, getting-started page, standard views,
// zero-marker switch and drop targets, as a user reaches them: the About
// box opens the data folder only on "Open Data Directory"; the manual's
// address is a file URL with blanks as %20; Ctrl+1 to Ctrl+7 centre and
// turn the view, and do nothing without a part; the marker switch toggled
// twice restores the preference; a drop queues the first file's loader in
// append mode, and every refusal shows "Couldn't Open File." and leaves the
// queue as it was.
#include "support/dialog_driving.h"
#include "support/relief_stand_in.h"
#include "support/shell_open_recorder.h"
#include "support/stl_fixtures.h"
#include "support/startup_part_wait.h"
#include "support/window_test_support.h"

#include "app/app_folders.h"
#include "app/app_version.h"
#include "app/preferences.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view_core/shape_builders.h"
#include "window/help_address.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/polygon_model.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"

#include <wx/choicdlg.h>
#include <wx/dnd.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace main_frame_help_test {

namespace {

using namespace rivelto::test;
using namespace std::chrono_literals;

TEST(ManualAddress, IsAFileUrlWithForwardSlashesAndBlanksAsPercent20)
{
    struct Case {
        const wchar_t* docs;
        const char* address;
    };
    const Case cases[] = {
        {L"/opt/rivelto/docs/", "file:///opt/rivelto/docs/Rivelto7.pdf"},
        {L"/home/a user/My Programs/docs/", "file:///home/a%20user/My%20Programs/docs/Rivelto7.pdf"},
        // The docs folder as the program makes it: the base folder's own
        // separator doubled.
        {L"/opt/rivelto//docs/", "file:///opt/rivelto/docs/Rivelto7.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.docs));
        EXPECT_EQ(ManualAddress(c.docs).utf8_string(), c.address);
    }
}

class MainFrameHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window belongs to the start object; the fixture keeps just a pointer to it.
        frame = &OpenWithStartupPart(start);
        // A fatal assertion inside a helper leaves only that helper. Checking here makes SetUp
        // itself fail, and the test body is then skipped.
        ASSERT_FALSE(HasFailure());
    }

    // Sends the command event a menu item or its shortcut would produce. It is handled before this
    // returns, but work the handler queues still needs the pending events to be pumped.
    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    CGLEngine& Engine()
    {
        auto* view = dynamic_cast<GLView*>(frame->GetCanvas());
        // EXPECT is used because ASSERT works only in functions returning void, and this one
        // returns a reference.
        EXPECT_NE(view, nullptr);
        return *view->GetEngine();
    }

    AppWithWindow start;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameHelp, AboutOpensTheDataFolderOnlyOnOpenDataDirectory)
{
    struct Case {
        const char* why;
        int answer;
        bool opens;
    };
    // The box is a Yes/No box with its buttons renamed: "Ok" is the Yes button and "Open Data
    // Directory" the No button. So No is the answer that opens the folder.
    const Case cases[] = {{"Ok", wxID_YES, false}, {"Open Data Directory", wxID_NO, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new recorder for each case, so an address opened in one does not count in the next.
        ShellOpenRecorder shell;
        std::wstring labels;
        DialogAnswers answers([&](wxDialog& dialog) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog))
                labels = (box->GetYesLabel() + "|" + box->GetNoLabel()).ToStdWstring();
            return c.answer;
        });
        Menu(wxID_ABOUT);
        ASSERT_EQ(answers.Dialogs().size(), 1u);
        EXPECT_EQ(answers.Dialogs()[0].title, L"About " + GetAppVersionString());
        const std::wstring& text = answers.Dialogs()[0].message;
        // Position 0 means the text must begin with the version and build; the data folder may
        // stand anywhere after it.
        EXPECT_EQ(text.find(GetAppVersionString() + L" Build 58"), 0u) << ToNarrow(text);
        EXPECT_NE(text.find(L"Data Directory:\n" + GetUserDataDir()), std::wstring::npos) << ToNarrow(text);
        EXPECT_EQ(labels, L"Ok|Open Data Directory");
        if (c.opens) {
            EXPECT_EQ(shell.Opened(1), std::vector<std::string>{ToNarrow(GetUserDataDir())});
        } else {
            // That nothing happens cannot be signalled, so the test gives a late opening half a
            // second to show up.
            EXPECT_TRUE(shell.OpenedAfter(500ms).empty());
        }
    }
}

TEST_F(MainFrameHelp, TheManualAndTheGettingStartedPageGoToTheDefaultHandler)
{
    ShellOpenRecorder shell;
    Menu(wxID_HELP);
    const std::vector<std::string> manual = shell.Opened(1);
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual[0], ManualAddress(GetDocsFolder()).utf8_string());
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(manual[0].rfind("file:///", 0), 0u);

    Menu(CMainFrame::kGettingStartedId);
    // The recorder keeps what it has already seen, so the second address is waited for as a total
    // of two and found at index 1.
    const std::vector<std::string> both = shell.Opened(2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1], GetGettingStartedUrl());
}

TEST_F(MainFrameHelp, StandardViewsCentreAndTurnTheViewAndDoNothingWithoutAPart)
{
    // Holds the part while the document has none, so that the same one can be put back. The
    // expected centre is the midpoint of its bounds: from 0 to 40 along an axis gives 20.
    const auto geometry = start.app->GetDocument()->GetGeometry();
    const BoundingBox box = geometry->GetBoundsInFrame(RigidTransform(), true);
    const Point centre = (box.min + box.max) * 0.5;

    // Without a part no key changes the view, not even its pan point.
    start.app->GetDocument()->SetGeometry(nullptr);
    // Angles and a pan point that belong to none of the standard views, so a change by any of the
    // seven commands would show.
    Engine().SetRotation(12, 34);
    Engine().SetPan(Point(1, 2, 3));
    for (int key = 0; key < 7; ++key) {
        SCOPED_TRACE(key + 1);
        Menu(CMainFrame::kStandardViewFirstId + key);
        // Pumped before checking, so that a change queued by the command would be caught as well
        // as an immediate one.
        PumpPending();
        EXPECT_EQ(Engine().GetAngleZ(), 12);
        EXPECT_EQ(Engine().GetAngleX(), 34);
        EXPECT_EQ(Engine().GetPan().x, 1);
        EXPECT_EQ(Engine().GetPan().y, 2);
        EXPECT_EQ(Engine().GetPan().z, 3);
    }

    start.app->GetDocument()->SetGeometry(geometry);
    struct Case {
        int key;  // Ctrl+key
        double angleZ;
        double angleX;
    };
    // Keys 1 and 2 look along the same axis from opposite sides. Keys 3 to 6 share the tilt of -90
    // and differ in the turn around Z. Key 7 is the oblique view, with -45 for both angles.
    const Case cases[] = {{1, 0, 0},     {2, 0, 180},  {3, -90, -90}, {4, 90, -90},
                          {5, 180, -90}, {6, 0, -90}, {7, -45, -45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Set again for each key, so a view left by the previous case cannot pass for the result
        // of this one.
        Engine().SetRotation(12, 34);
        Engine().SetPan(Point(1, 2, 3));
        Menu(CMainFrame::kStandardViewFirstId + c.key - 1);
        // Centred on the part's box; the fit that follows is queued.
        EXPECT_EQ(Engine().GetAngleZ(), c.angleZ);
        EXPECT_EQ(Engine().GetAngleX(), c.angleX);
        EXPECT_NEAR(Engine().GetPan().x, centre.x, 1e-9);
        EXPECT_NEAR(Engine().GetPan().y, centre.y, 1e-9);
        EXPECT_NEAR(Engine().GetPan().z, centre.z, 1e-9);
        // The fit keeps the direction of view.
        Engine().Zoom(500);
        // Read before the queue runs. A larger zoom value means further out, so the waiting fit
        // must bring it to less than half of this.
        const double zoomedOut = Engine().GetZoom();
        PumpPending();
        EXPECT_LT(Engine().GetZoom(), zoomedOut * 0.5) << "fitted to the part again";
        EXPECT_EQ(Engine().GetAngleZ(), c.angleZ);
        EXPECT_EQ(Engine().GetAngleX(), c.angleX);
    }
}

TEST_F(MainFrameHelp, TheZeroMarkerSwitchToggledTwiceRestoresThePreference)
{
    Preferences& prefs = start.app->GetPreferences();
    struct Case {
        const char* why;
        bool stored;  // a value is stored before the first toggle
        bool before;
        bool afterFirst;
    };
    // With nothing stored the marker counts as full, so the first toggle must store false, the
    // same as when full had been stored.
    const Case cases[] = {{"none stored: full", false, true, false},
                          {"full stored", true, true, false},
                          {"small stored", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The previous case left a value behind; without removing it the "none stored" case would
        // not be tested.
        prefs.RemovePref("ShowFullProgramZero");
        if (c.stored) prefs.SetBool("ShowFullProgramZero", c.before);
        // The switch in use is separate from the stored preference and outlives a case, so it is
        // set to match before toggling.
        SetShowFullProgramZero(c.before);

        Menu(CMainFrame::kToggleZeroMarkerId);
        // Starts as the opposite of what is expected, so a read that finds nothing and leaves the
        // variable alone fails the comparison too. For the second read the value left by the first
        // one does the same job.
        bool value = !c.afterFirst;
        EXPECT_TRUE(prefs.GetBool("ShowFullProgramZero", value));
        EXPECT_EQ(value, c.afterFirst);
        EXPECT_EQ(GetShowFullProgramZero(), c.afterFirst);

        Menu(CMainFrame::kToggleZeroMarkerId);
        EXPECT_TRUE(prefs.GetBool("ShowFullProgramZero", value));
        EXPECT_EQ(value, c.before);
        EXPECT_EQ(GetShowFullProgramZero(), c.before);
    }
}

// ---------------------------------------------------------------- drops

class FileDrops : public MainFrameHelp {
protected:
    // Writes a box of size by size/2 by size/4 and returns its path; 40 gives 40 x 20 x 10. The X
    // extent equals the size, which lets a test tell which file was loaded.
    std::string WriteBox(const std::string& name, double size)
    {
        return start.dir.Write(name, BinaryStl(BoxFaces(Point(0, 0, 0), Point(size, size / 2, size / 4))));
    }

    // The two targets: the frame's and its view's.
    std::vector<wxFileDropTarget*> Targets()
    {
        // The frame comes first and the view second. A target that is missing or of another type
        // comes out as null, so the tests check each pointer before using it.
        return {dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget()),
                dynamic_cast<wxFileDropTarget*>(frame->GetCanvas()->GetDropTarget())};
    }

    static wxArrayString Files(const std::vector<std::string>& paths)
    {
        wxArrayString files;
        for (const std::string& path : paths) files.Add(wxString::FromUTF8(path));
        return files;
    }
};

TEST_F(FileDrops, ThreeFilesQueueOnlyTheFirstFilesLoaderWhichThenLoadsIt)
{
    const std::string first = WriteBox("first.stl", 40);
    const std::vector<std::string> dropped = {first, WriteBox("second.stl", 80), WriteBox("third.stl", 120)};
    int target = 0;
    for (wxFileDropTarget* drop : Targets()) {
        SCOPED_TRACE(target++ == 0 ? "the frame" : "the view");
        ASSERT_NE(drop, nullptr);
        DialogAnswers answers([](wxDialog& dialog) {
            // The loader asks for the units of the file when it runs. Choosing millimetres keeps
            // the 40 written to the file as 40 in the part.
            if (auto* units = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*units);
            return static_cast<int>(wxID_OK);
        });
        // Taken anew for each target: in the second round it is the part loaded in the first, so
        // the comparison by pointer still shows a fresh load of the same file.
        const auto before = start.app->GetDocument()->GetGeometry();
        EXPECT_TRUE(drop->OnDropFiles(0, 0, Files(dropped)));

        // Nothing is read yet: one loader waits, with the first file.
        EXPECT_EQ(start.app->GetDocument()->GetGeometry(), before);
        const std::vector<QueuedCommand> queued = start.app->QueuedCommands();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].name, "open_stl_file");
        std::wstring filename;
        EXPECT_TRUE(queued[0].params.Get("filename").GetString(filename, false));
        EXPECT_EQ(ToNarrow(filename), first);
        // The units question belongs to the loading, so its absence here also shows that the
        // loader has not started.
        EXPECT_TRUE(answers.Dialogs().empty()) << "no message";

        // An empty queue alone does not show that the loader has finished, so the application must
        // also have stopped being busy.
        ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        const auto loaded = start.app->GetDocument()->GetGeometry();
        ASSERT_NE(loaded, before) << "the first file was read";
        const BoundingBox box = loaded->GetBoundsInFrame(RigidTransform(), true);
        // The other two files would give 80 or 120. The tolerance is wider than elsewhere because
        // binary STL stores coordinates as 32-bit floats.
        EXPECT_NEAR(box.max.x - box.min.x, 40, 1e-4) << "the first file's part, not another's";
    }
}

TEST_F(FileDrops, ARefusedDropSaysCouldntOpenFileAndLeavesTheQueueAsItWas)
{
    const std::string stl = WriteBox("part.stl", 40);
    // This file and the next one exist on disk, so their refusal comes from the extension and not
    // from a missing file.
    const std::string unknown = start.dir.Write("part.xyz", "solid nothing\n");
    const std::string bare = start.dir.Write("part", "solid nothing\n");
    struct Case {
        const char* why;
        std::string path;
        bool relief;
    };
    const Case cases[] = {
        {"a relief is the part", stl, true},
        {"an extension no loader takes", unknown, false},
        {"no extension", bare, false},
        {"no such file", start.dir.File("missing.stl"), false},
    };
    const auto part = start.app->GetDocument()->GetGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The relief case drops an STL that would otherwise be taken, so what refuses it is the
        // part in the document. The other cases run with the normal part.
        start.app->GetDocument()->SetGeometry(c.relief ? std::make_shared<ReliefStandIn>() : part);
        for (wxFileDropTarget* drop : Targets()) {
            ASSERT_NE(drop, nullptr);
            // A command already waiting stays, alone.
            start.app->QueueCommand("FitToWindow");
            DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
            EXPECT_FALSE(drop->OnDropFiles(0, 0, Files({c.path})));
            ASSERT_EQ(answers.Dialogs().size(), 1u);
            EXPECT_EQ(answers.Dialogs()[0].title, L"Error");
            EXPECT_EQ(answers.Dialogs()[0].message, L"Couldn't Open File.");
            const std::vector<QueuedCommand> queued = start.app->QueuedCommands();
            // Exactly the command queued above: the refused drop neither added a loader nor
            // removed what was waiting.
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].name, "FitToWindow");
            // Runs the waiting command so the queue is empty again; otherwise the next target
            // would find two commands instead of one.
            start.app->ProcessCommandQueue();
        }
    }
    start.app->GetDocument()->SetGeometry(part);
}

TEST_F(FileDrops, AnEmptyDropIsTakenAndChangesNothing)
{
    for (wxFileDropTarget* drop : Targets()) {
        ASSERT_NE(drop, nullptr);
        DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
        // A drop without files returns true, unlike a refused one, and shows no error box.
        EXPECT_TRUE(drop->OnDropFiles(0, 0, wxArrayString()));
        EXPECT_TRUE(answers.Dialogs().empty());
        EXPECT_EQ(start.app->QueuedCount(), 0);
    }
}

}  // namespace

}  // namespace main_frame_help_test
