// The tool picker opened by a dialog's "Select Tool" belongs to that
// dialog: it is the picker's parent, so the picker stays over it and goes
// with it; opened from the menus it belongs to the main window.
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/pick_tool_dialog.h"

#include "support/dialog_driver.h"
#include "support/setup_job.h"
#include "support/window_test_support.h"

#include "rivelto/document.h"

#include <wx/button.h>

#include <gtest/gtest.h>

namespace tool_picker_parent_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;

TEST(ToolPickerParent, ThePickerBelongsToTheDialogThatAskedElseToTheMainWindow)
{
    rivelto::test::ProgramImageFolder images;
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    rivelto::test::GiveSetupJob(*start.app->GetDocument());
    std::vector<const wxWindow*> pickerParents;
    const wxDialog* facing = nullptr;
    DialogAnswers answers([&](wxDialog& d) {
        if (dynamic_cast<CdlgPickTool2*>(&d)) {
            pickerParents.push_back(d.GetParent());
            return DriveModal(d, [&d] { d.Close(); });
        }
        if (dynamic_cast<CdlgFacingToolpath*>(&d)) {
            facing = &d;
            return DriveModal(d, [&d] {
                wxWindow* select = d.FindWindow("Select Tool");  // by its window name
                ASSERT_NE(select, nullptr);
                wxCommandEvent press(wxEVT_BUTTON, select->GetId());
                press.SetEventObject(select);
                select->GetEventHandler()->ProcessEvent(press);
                rivelto::test::Click(d, wxID_CANCEL);
            });
        }
        return static_cast<int>(wxID_OK);
    });
    start.app->ExecuteCommand("facing_toolpath");
    start.app->ExecuteCommand("ListTools");
    ASSERT_EQ(pickerParents.size(), 2u);
    EXPECT_NE(facing, nullptr);
    EXPECT_EQ(pickerParents[0], facing) << "from the facing dialog's Select Tool";
    EXPECT_EQ(pickerParents[1], &frame) << "from the menu";
}

}  // namespace

}  // namespace tool_picker_parent_test
