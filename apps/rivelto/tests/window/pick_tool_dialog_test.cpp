// The tool picking dialog over a tool library: its rows and preselection;
// Add through the tool editor (the end-to-end way a command gets a new
// tool); Delete keeping the remembered index on its tool, and asking,
// naming them, when toolpaths use the tool; Copy with an id of its own;
// Edit in place, saved, and marking the operations that use the tool; Cancel in an editor leaving tools.json as it was; Done, an
// activated row and the close box.
#include "dialogs/pick_tool_dialog.h"

#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "dialogs/dlg_edit_tool.h"
#include "dialogs/edit_tool_dialog.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/str.h"

#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pick_tool_dialog_test {

namespace {

using rivelto::test::AddToolInPicker;
using rivelto::test::AppWithWindow;
using rivelto::test::BuiltImageFolder;
using rivelto::test::ButtonWithLabel;
using rivelto::test::DialogAnswers;
using rivelto::test::FlatTool10mm;
using rivelto::test::PressButton;
using rivelto::test::SetText;

std::shared_ptr<CTool> Tool(int number, double diameterMM)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameterMM);
    tool->SetFluteLength(2 * diameterMM);
    tool->SetShaftDiameter(diameterMM);
    tool->SetOverallLength(50.0);
    return tool;
}

// A library of tools numbered 1, 2, 3 (Ø 3, 6, 9 mm) kept in the file at path.
void FillLibrary(CToolLibrary& library, const std::string& path)
{
    library.Load(ToWide(path));  // missing: an empty library that saves there
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(library.Add(Tool(i, 3.0 * i)));
    ASSERT_TRUE(library.Save());
}

// Runs the picker with script acting in it (it must end it) and
// editorScript in any tool editor it opens; other dialogs are answered OK.
// The modal result.
int RunPicker(CdlgPickTool2& picker, std::function<void(CdlgPickTool2&)> script,
              std::function<void(wxDialog&)> editorScript = {})
{
    DialogAnswers answers([&](wxDialog& dialog) {
        if (&dialog == &picker) {
            picker.CallAfter([&picker, script] { script(picker); });
            return static_cast<int>(wxID_NONE);
        }
        if (editorScript && (dynamic_cast<EditToolDialog*>(&dialog) || dynamic_cast<CdlgEditTool*>(&dialog))) {
            dialog.CallAfter([&dialog, editorScript] { editorScript(dialog); });
            return static_cast<int>(wxID_NONE);
        }
        return static_cast<int>(wxID_OK);
    });
    return picker.ShowModal();
}

void Press(CdlgPickTool2& picker, const wchar_t* label)
{
    PressButton(picker, ButtonWithLabel(picker, label));
}

std::wstring Cell(CdlgPickTool2& picker, int row, int column)
{
    return picker.GetList()->GetItemText(row, column).ToStdWstring();
}

class PickToolDialog : public ::testing::Test {
protected:
    PickToolDialog() { FillLibrary(library, path); }

    rv::test::ScratchDir dir;
    std::string path = dir.File("tools.json");
    CToolLibrary library;
    ToolLibraryServices services;  // the default machine and material, nothing asked
    BuiltImageFolder images;
};

TEST_F(PickToolDialog, TheListShowsTheLibraryWithThePreselectedRow)
{
    struct Case {
        int preselected;
        int selected;
    };
    for (const Case& c : {Case{1, 1}, Case{-1, -1}, Case{3, -1}, Case{7, -1}}) {
        SCOPED_TRACE(c.preselected);
        CdlgPickTool2 picker(nullptr, library, c.preselected, services);
        EXPECT_EQ(picker.GetTitle(), "Select Tool");
        EXPECT_EQ(picker.GetList()->GetItemCount(), 3);
        EXPECT_EQ(picker.GetList()->GetColumnCount(), 6);
        EXPECT_EQ(Cell(picker, 2, 0), L"3");
        EXPECT_EQ(Cell(picker, 2, 2), L"9.000 mm");
        EXPECT_EQ(Cell(picker, 2, 4), L"18.000 mm");
        EXPECT_EQ(picker.GetSelectedItem(), c.selected);
        EXPECT_EQ(picker.m_selectedIndex, c.selected);
    }
}

TEST_F(PickToolDialog, DoneActivationAndTheCloseBoxEachLeaveTheirIndex)
{
    CdlgPickTool2 done(nullptr, library, 0, services);
    EXPECT_EQ(RunPicker(done, [](CdlgPickTool2& p) {
                  p.SelectItem(2);
                  PressButton(p, wxID_OK);
              }),
              1);
    EXPECT_EQ(done.m_selectedIndex, 2);

    CdlgPickTool2 none(nullptr, library, 0, services);
    RunPicker(none, [](CdlgPickTool2& p) {
        p.SelectItem(-1);
        PressButton(p, wxID_OK);
    });
    EXPECT_EQ(none.m_selectedIndex, -1);

    CdlgPickTool2 activated(nullptr, library, 0, services);
    EXPECT_EQ(RunPicker(activated, [](CdlgPickTool2& p) {
                  wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, p.GetList()->GetId());
                  event.SetEventObject(p.GetList());
                  event.m_itemIndex = 1;
                  p.GetList()->GetEventHandler()->ProcessEvent(event);
              }),
              1);
    EXPECT_EQ(activated.m_selectedIndex, 1);

    CdlgPickTool2 closed(nullptr, library, 2, services);
    EXPECT_EQ(RunPicker(closed, [](CdlgPickTool2& p) {
                  p.SelectItem(0);
                  p.Close();
              }),
              wxID_CANCEL);
    EXPECT_EQ(closed.m_selectedIndex, 2) << "the close box keeps the remembered index";
}

TEST_F(PickToolDialog, DeleteKeepsTheRememberedIndexOnItsToolAndSaves)
{
    const std::shared_ptr<CTool> remembered = library.GetTool(2);
    CdlgPickTool2 picker(nullptr, library, 2, services);
    int selectedAfterDelete = -2;
    RunPicker(picker, [&](CdlgPickTool2& p) {
        p.SelectItem(0);
        Press(p, L"Delete");
        selectedAfterDelete = p.GetSelectedItem();
        p.Close();
    });
    EXPECT_EQ(library.Count(), 2);
    EXPECT_EQ(picker.m_selectedIndex, 1);
    EXPECT_EQ(library.GetTool(picker.m_selectedIndex), remembered);
    EXPECT_EQ(selectedAfterDelete, 1);
    CToolLibrary saved;
    ASSERT_TRUE(saved.Load(ToWide(path)));
    EXPECT_EQ(saved.Count(), 2);

    // Deleting the remembered tool itself leaves nothing remembered.
    CdlgPickTool2 again(nullptr, library, 1, services);
    RunPicker(again, [&](CdlgPickTool2& p) {
        Press(p, L"Delete");
        selectedAfterDelete = p.GetSelectedItem();
        p.Close();
    });
    EXPECT_EQ(again.m_selectedIndex, -1);
    EXPECT_EQ(selectedAfterDelete, -1);
    EXPECT_EQ(library.Count(), 1);
}

// The library's file cannot be written (its folder is gone): two deletes
// tell it once, naming the file. The program's platform is not installed
// in a test, so the message goes to the standard output.
TEST_F(PickToolDialog, AFailedWriteOfTheLibraryIsToldOnceWithTheFilesName)
{
    CToolLibrary unwritable;
    const std::string gone = dir.File("gone/tools.json");
    unwritable.Load(ToWide(gone));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(unwritable.Add(Tool(i, 3.0 * i)));
    CdlgPickTool2 picker(nullptr, unwritable, 0, services);
    testing::internal::CaptureStdout();
    RunPicker(picker, [&](CdlgPickTool2& p) {
        p.SelectItem(0);
        Press(p, L"Delete");
        p.SelectItem(0);
        Press(p, L"Delete");
        p.Close();
    });
    const std::string told = testing::internal::GetCapturedStdout();
    EXPECT_EQ(unwritable.Count(), 1);
    const std::string message = "The tool library could not be saved:";
    const std::size_t first = told.find(message);
    ASSERT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(message, first + 1), std::string::npos) << "told once: " << told;
    EXPECT_NE(told.find(gone), std::string::npos) << told;
}

TEST_F(PickToolDialog, ACopyGetsANewIdAndCancelledEditorsChangeNothing)
{
    const std::string fileBefore = rv::test::ScratchDir::Read(path);
    const std::shared_ptr<CTool> source = library.GetTool(1);
    const std::string sourceId = source->GetUuid();

    // Copy, then Cancel in the Edit Tool dialog: nothing added.
    CdlgPickTool2 cancelled(nullptr, library, 1, services);
    RunPicker(
        cancelled, [](CdlgPickTool2& p) {
            Press(p, L"Copy");
            Press(p, L"Edit");
            Press(p, L"Add");
            PressButton(p, wxID_OK);
        },
        [](wxDialog& editor) { PressButton(editor, wxID_CANCEL); });
    EXPECT_EQ(library.Count(), 3);
    EXPECT_EQ(cancelled.m_selectedIndex, 1);
    EXPECT_EQ(rv::test::ScratchDir::Read(path), fileBefore) << "after Cancel, tools.json unchanged";
    EXPECT_EQ(source->GetDiameter(), 6.0);

    // Copy confirmed: a fourth tool, its values the source's, its id new and
    // its number the first that no tool holds above the source's 2.
    CdlgPickTool2 copied(nullptr, library, 1, services);
    int selectedAfterCopy = -1;
    RunPicker(
        copied, [&](CdlgPickTool2& p) {
            Press(p, L"Copy");
            selectedAfterCopy = p.GetSelectedItem();
            PressButton(p, wxID_OK);
        },
        [](wxDialog& editor) { PressButton(editor, wxID_OK); });
    ASSERT_EQ(library.Count(), 4);
    EXPECT_EQ(selectedAfterCopy, 3);
    EXPECT_EQ(copied.m_selectedIndex, 3);
    const std::shared_ptr<CTool> copy = library.GetTool(3);
    EXPECT_NE(copy, source);
    EXPECT_NE(copy->GetUuid(), sourceId);
    EXPECT_EQ(copy->GetToolNumber(), 4);
    const std::shared_ptr<CTool> renumbered = CloneTool(*copy);
    renumbered->SetToolNumber(source->GetToolNumber());
    EXPECT_TRUE(renumbered->IsSame(*source));
    EXPECT_EQ(library.FindByUuid(sourceId), source);
}

TEST_F(PickToolDialog, EditChangesTheLibrarysOwnToolAndSavesIt)
{
    const std::shared_ptr<CTool> edited = library.GetTool(0);
    CdlgPickTool2 picker(nullptr, library, -1, services);
    std::wstring diameterCell;
    RunPicker(
        picker, [&](CdlgPickTool2& p) {
            p.SelectItem(0);
            Press(p, L"Edit");
            diameterCell = Cell(p, 0, 2);
            PressButton(p, wxID_OK);
        },
        [](wxDialog& editor) {
            SetText(editor, "idFluteDiameter", L"4");
            PressButton(editor, wxID_OK);
        });
    EXPECT_EQ(picker.m_selectedIndex, 0);
    EXPECT_EQ(library.GetTool(0), edited);
    EXPECT_EQ(edited->GetDiameter(), 4.0);
    EXPECT_EQ(diameterCell, L"4.000 mm");
    CToolLibrary saved;
    ASSERT_TRUE(saved.Load(ToWide(path)));
    EXPECT_EQ(saved.GetTool(0)->GetDiameter(), 4.0);
}

TEST(PickToolThroughTheApplication, ThePickerAddsAFlatTenMillimetreToolThroughTheEditorAndReturnsIt)
{
    AppWithWindow start;
    CRivelto& app = start.MakeApp();
    BuiltImageFolder images;
    CToolLibrary& library = app.GetDocument()->GetToolLibrary();
    library.Load(ToWide(start.DataFile("tools.json")));
    DialogAnswers answers([](wxDialog& dialog) {
        if (AddToolInPicker(dialog, FlatTool10mm())) return static_cast<int>(wxID_NONE);
        return static_cast<int>(wxID_CANCEL);
    });
    const std::shared_ptr<CTool> tool = app.PickTool(nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(library.Count(), 1);
    EXPECT_EQ(library.GetTool(0), tool);
    EXPECT_EQ(tool->GetUnits(), 1);
    EXPECT_EQ(tool->GetDiameter(), 10.0);
    EXPECT_TRUE(tool->IsFlat());
    EXPECT_EQ(tool->GetFluteLength(), 25.0);
    EXPECT_EQ(tool->GetToolNumber(), 1);
    EXPECT_EQ(tool->GetDescription(), L"Flat 10 mm");
    EXPECT_TRUE(tool->IsValid());
    ASSERT_EQ(answers.Dialogs().size(), 2u);  // the picker and its editor, no message
    CToolLibrary saved;
    ASSERT_TRUE(saved.Load(ToWide(start.DataFile("tools.json"))));
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.GetTool(0)->GetUuid(), tool->GetUuid());
}

// The application over a library (in its data folder) holding #1, Ø6 mm,
// which the job's facing "Face the top" uses.
class PickerOverAJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.Load(ToWide(start.DataFile("tools.json")));
        ASSERT_TRUE(library.Add(tool));
        CJob& job = *app.GetDocument()->GetJob();
        job.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        facing->SetName(L"Face the top");
        facing->SetTool(tool);
        job.AddOperation(facing);
    }

    AppWithWindow start;
    CRivelto& app = start.MakeApp();
    BuiltImageFolder images;
    CToolLibrary& library = app.GetDocument()->GetToolLibrary();
    const std::shared_ptr<CTool> tool = Tool(1, 6.0);
    const std::shared_ptr<rvOpFace> facing = std::make_shared<rvOpFace>();
};

TEST_F(PickerOverAJob, EditingAToolInThePickerMarksTheOperationsUsingIt)
{
    facing->MarkClean();
    // Edit on the tool's row, inEditor acting in the editor, then Done.
    auto pickAfterEdit = [&](std::function<void(wxDialog&)> inEditor) {
        DialogAnswers answers([&](wxDialog& dialog) {
            if (rivelto::test::EditRowInPicker(dialog, 0, inEditor)) return static_cast<int>(wxID_NONE);
            return static_cast<int>(wxID_OK);
        });
        return app.PickTool(tool);
    };
    // Edit, Cancel: nothing to calculate again.
    EXPECT_EQ(pickAfterEdit([](wxDialog& editor) { PressButton(editor, wxID_CANCEL); }), tool);
    EXPECT_FALSE(facing->IsDirty());
    EXPECT_EQ(pickAfterEdit([](wxDialog& editor) {
                  SetText(editor, "idFluteDiameter", L"8");
                  PressButton(editor, wxID_OK);
              }),
              tool);
    EXPECT_EQ(tool->GetDiameter(), 8.0);
    EXPECT_TRUE(facing->IsDirty());
}

// The reported case: Delete on the row of the tool the facing uses asks,
// naming the facing; No keeps the tool in the library and its file, Yes
// deletes it and the facing keeps its tool. Deleting a tool that nothing
// uses asks nothing.
TEST_F(PickerOverAJob, DeletingAToolAToolpathUsesAsksNamingIt)
{
    const std::shared_ptr<CTool> unused = Tool(2, 3.0);
    ASSERT_TRUE(library.Add(unused));
    ASSERT_TRUE(library.Save());

    // Delete on the row of the tool, the question answered as given; the
    // boxes shown, caption and text.
    auto deleteRow = [&](const std::shared_ptr<CTool>& deleted, int answer) {
        std::vector<std::wstring> boxes;
        DialogAnswers answers([&](wxDialog& dialog) {
            if (auto* picker = dynamic_cast<CdlgPickTool2*>(&dialog)) {
                picker->CallAfter([picker, this, deleted] {
                    picker->SelectItem(library.IndexOf(deleted));
                    Press(*picker, L"Delete");
                    picker->Close();
                });
                return static_cast<int>(wxID_NONE);
            }
            boxes.push_back(answers.Dialogs().back().title + L"|" + answers.Dialogs().back().message);
            return answer;
        });
        app.PickTool(nullptr);
        return boxes;
    };
    const std::wstring question =
        L"Delete Tool|These toolpaths use End 6.000 mm, #1:\n    Face the top\nDelete it from the tool library? The "
        L"toolpaths keep their own copy of it.";
    EXPECT_EQ(deleteRow(tool, wxID_NO), std::vector<std::wstring>{question});
    EXPECT_EQ(library.IndexOf(tool), 0) << "No keeps it";
    CToolLibrary saved;
    ASSERT_TRUE(saved.Load(ToWide(start.DataFile("tools.json"))));
    EXPECT_EQ(saved.Count(), 2);

    EXPECT_TRUE(deleteRow(unused, wxID_NO).empty()) << "nothing uses it: no question";
    EXPECT_EQ(library.IndexOf(unused), -1);

    EXPECT_EQ(deleteRow(tool, wxID_YES), std::vector<std::wstring>{question});
    EXPECT_EQ(library.Count(), 0) << "Yes deletes it";
    EXPECT_EQ(facing->CopyTool()->GetDiameter(), 6.0) << "the facing keeps its tool";
}

}  // namespace

}  // namespace pick_tool_dialog_test
