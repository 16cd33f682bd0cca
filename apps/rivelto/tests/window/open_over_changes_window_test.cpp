// Opening a file while the job holds unsaved changes asks first ("Save
// changes before opening another file?": "Save", "Don't Save", "Cancel"),
// whichever way the file is opened: the Open command (the side panel's Load, the
// start screen's load buttons), a recent file from the File menu or the
// start screen, a file dropped on the window, the sample files, "Open 2D
// DXF". Cancel leaves everything as it was: the job byte for byte, the
// recent files, nothing queued and no file dialog; "Don't Save" opens the
// file; "Save" writes the job first.
#include "dialogs/no_file_dialog.h"
#include "gui/button_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/job_text.h"
#include "support/recording_loader.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/recent_files.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/str.h"
#include "window/left_pane.h"

#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace open_over_changes_window_test {

namespace {

using namespace rivelto::test;

class OpenOverChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDialogLayouts();  // the start screen's
        start.UseStartScreenCommand();
        part = ToWide(start.dir.Write("bracket.stl", BinaryStl(BoxFaces({0, 0, 0}, {40, 20, 10}))));
        start.MakeApp().GetPreferences().SetWString("Recent0", part);
        {
            // The first activation's start screen, closed by the user.
            DialogAnswers closed([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
            frame = &start.OpenWindow();
            ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
            PumpPending();
        }
        // A job with a toolpath, changed since it was last saved.
        CRiveltoDoc* doc = start.app->GetDocument();
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), Point(60, 40, 12))));
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(0, 0, 0), Point(60, 40, 12)));
        auto face = std::make_shared<rvOpFace>();
        face->SetName(L"Face the top");
        doc->GetJob()->AddOperation(face);
        frame->RefreshToolpathList();
        ASSERT_TRUE(doc->IsModified());
    }

    std::vector<std::wstring> Recent()
    {
        std::vector<std::wstring> slots;
        for (int i = 0; i < frame->GetRecentFiles().Count(); ++i) slots.push_back(frame->GetRecentFiles().Get(i));
        return slots;
    }

    // The loader of STL files records the files it is asked to read.
    RecordingLoader stlLoader{"open_stl_file"};
    AppWithWindow start;
    CMainFrame* frame = nullptr;
    std::wstring part;  // bracket.stl, the newest recent file
};

// What the user met: the question's answers and the file dialogs.
struct Met {
    int questions = 0;
    int fileDialogs = 0;
};

// Answers the save question with press, cancels every file dialog, and lets
// the start screen click its first recent file.
std::function<int(wxDialog&)> Answering(const wchar_t* press, Met& met)
{
    return [press, &met](wxDialog& dialog) {
        if (dynamic_cast<dlgButtonDialog*>(&dialog)) {
            ++met.questions;
            return ButtonWithLabel(dialog, press);
        }
        if (dynamic_cast<wxFileDialog*>(&dialog)) {
            ++met.fileDialogs;
            return static_cast<int>(wxID_CANCEL);
        }
        if (auto* screen = dynamic_cast<NoFileDialog*>(&dialog)) {
            return DriveModal(dialog, [screen] {
                wxGenericHyperlinkCtrl* link = screen->GetLink(0);
                ASSERT_NE(link, nullptr);
                wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
                link->GetEventHandler()->ProcessEvent(click);
            });
        }
        return static_cast<int>(wxID_CANCEL);
    };
}

TEST_F(OpenOverChanges, EveryWayOfOpeningAsksAndCancelKeepsEverything)
{
    struct Case {
        const char* way;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the side panel's Load (the Open command)",
         [&] {
             auto* load = dynamic_cast<wxButton*>(frame->GetLeftPane()->FindWindow(LeftPane::kLoadId));
             ASSERT_NE(load, nullptr);
             wxCommandEvent press(wxEVT_BUTTON, load->GetId());
             press.SetEventObject(load);
             load->GetEventHandler()->ProcessEvent(press);
         }},
        {"a recent file from the File menu",
         [&] {
             wxCommandEvent choose(wxEVT_MENU, CMainFrame::kRecentFileFirstId);
             frame->GetEventHandler()->ProcessEvent(choose);
         }},
        {"a file dropped on the window",
         [&] {
             auto* drop = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
             ASSERT_NE(drop, nullptr);
             wxArrayString files;
             files.Add(wxString(part));
             EXPECT_FALSE(drop->OnDropFiles(10, 10, files));
         }},
        {"a recent file from the start screen", [&] { start.app->ExecuteCommand("no_file_loaded"); }},
        {"the sample files", [&] { start.app->ExecuteCommand("OpenSamples"); }},
        {"Open 2D DXF", [&] { start.app->ExecuteCommand("Extrude2D"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        CRiveltoDoc* doc = start.app->GetDocument();
        const std::string before = JobText(doc);
        const std::vector<std::wstring> recent = Recent();
        Met met;
        DialogAnswers answers(Answering(L"Cancel", met));
        c.open();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();

        EXPECT_EQ(met.questions, 1);
        const auto asked =
            std::find_if(answers.Dialogs().begin(), answers.Dialogs().end(),
                         [](const DialogAnswers::Shown& shown) { return shown.title == L"Save Project"; });
        ASSERT_NE(asked, answers.Dialogs().end());
        EXPECT_EQ(asked->message, L"Save changes before opening another file?");
        EXPECT_EQ(met.fileDialogs, 0) << "asked before the file is chosen";
        EXPECT_TRUE(ErrorMessages(answers).empty());
        EXPECT_EQ(JobText(doc), before) << "the job byte for byte";
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Recent(), recent);
        EXPECT_TRUE(stlLoader.files.empty()) << "nothing opened";
    }
}

TEST_F(OpenOverChanges, DontSaveOpensTheFileAndSaveWritesTheJobFirst)
{
    const std::string job = start.dir.File("plate.rvf");
    frame->SetCurrentFile(ToWide(job));  // "SaveJob" writes there without asking
    struct Case {
        const wchar_t* press;
        bool saved;
    };
    const Case cases[] = {{L"Don't Save", false}, {L"Save", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8Copy(c.press));
        stlLoader.files.clear();
        std::filesystem::remove(job);
        CRiveltoDoc* doc = start.app->GetDocument();
        doc->GetJob()->MarkModified();
        const std::string before = JobText(doc);
        ASSERT_NE(before.find("Face the top"), std::string::npos) << "the job with its toolpath";
        Met met;
        DialogAnswers answers(Answering(c.press, met));
        wxCommandEvent choose(wxEVT_MENU, CMainFrame::kRecentFileFirstId);
        frame->GetEventHandler()->ProcessEvent(choose);
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
        EXPECT_EQ(met.questions, 1);
        EXPECT_EQ(stlLoader.files, std::vector<std::string>{WideToUtf8Copy(part)});
        EXPECT_EQ(std::filesystem::exists(job), c.saved);
        EXPECT_EQ(doc->IsModified(), !c.saved);
        EXPECT_TRUE(ErrorMessages(answers).empty());
        if (c.saved) {
            // The file holds the job as it was before the question.
            const auto written = std::make_shared<CRiveltoDoc>();
            ASSERT_TRUE(LoadJobFile(written.get(), ToWide(job)));
            EXPECT_EQ(JobText(written.get()), before);
        }
    }
}

}  // namespace

}  // namespace open_over_changes_window_test
