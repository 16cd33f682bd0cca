// dlgSelectPostProcessor shows "Static text" under "Current Selection" until
// a name is chosen, then the chosen name: by a user's click in the list (the
// list's selection event) or by SetSelection. OK and Cancel end it with
// their ids.
#include "dialogs/select_post_processor_dialog.h"

#include "support/dialog_driver.h"
#include "support/window_test_support.h"

#include <wx/listbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace select_post_processor_dialog_test {

namespace {

using namespace rivelto::test;

// The order matters: the rows of the first test name a post by its index here, so index 1 must
// stay "Mach3 (inch)" and index 2 "GRBL".
const std::vector<std::string> kPosts = {"LinuxCNC (mm)", "Mach3 (inch)", "GRBL"};

TEST(SelectPostProcessor, ShowsTheChosenNameUnderCurrentSelection)
{
    struct Case {
        const char* why;
        int index;
        bool byUser;  // a click in the list, else SetSelection
        const char* shown;
    };
    // An index of -1 skips both ways of choosing, whatever byUser says, so that row checks the
    // dialog as SetPosts leaves it.
    const Case cases[] = {
        {"nothing chosen", -1, false, "Static text"},
        {"SetSelection", 1, false, "Mach3 (inch)"},
        {"a click on the last", 2, true, "GRBL"},
        {"a click on the first", 0, true, "LinuxCNC (mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new dialog for each row, so that no choice carries over from the row before.
        auto* dialog = new dlgSelectPostProcessor(nullptr);
        dialog->SetPosts(kPosts);
        auto* list = dynamic_cast<wxListBox*>(dialog->FindWindow(dlgSelectPostProcessor::kListId));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), kPosts.size());
        for (unsigned i = 0; i < kPosts.size(); ++i) EXPECT_EQ(list->GetString(i).utf8_string(), kPosts[i]);
        if (c.index >= 0 && c.byUser) {
            // In wxWidgets, setting a list's selection from code sends no event, so the click is
            // completed by hand: select the row, then send the event carrying the same index.
            // ProcessEvent runs the handlers before it returns, so the text can be checked at
            // once.
            list->SetSelection(c.index);
            wxCommandEvent click(wxEVT_LISTBOX, dlgSelectPostProcessor::kListId);
            click.SetEventObject(list);
            click.SetInt(c.index);
            list->GetEventHandler()->ProcessEvent(click);
        } else if (c.index >= 0) {
            dialog->SetSelection(c.index);
        }
        EXPECT_EQ(dialog->GetSelectionText().utf8_string(), c.shown);
        EXPECT_EQ(dialog->GetSelection(), c.index);
        dialog->Destroy();
    }
}

TEST(SelectPostProcessor, OkAndCancelEndTheModalRunWithTheirIds)
{
    for (int id : {wxID_OK, wxID_CANCEL}) {
        SCOPED_TRACE(id);
        dlgSelectPostProcessor dialog(nullptr);
        dialog.SetPosts(kPosts);
        // Set up before ShowModal, which blocks until the dialog ends: the button has to be
        // clicked from inside the modal run.
        DialogAnswers answers([id](wxDialog& shown) {
            return DriveModal(shown, [&shown, id] { Click(shown, id); });
        });
        EXPECT_EQ(dialog.ShowModal(), id);
    }
}

TEST(SelectPostProcessor, SetPostsReplacesTheNames)
{
    dlgSelectPostProcessor dialog(nullptr);
    dialog.SetPosts(kPosts);
    // Were the names added to the first three, the count below would be 4, not 1.
    dialog.SetPosts({"Only"});
    auto* list = dynamic_cast<wxListBox*>(dialog.FindWindow(dlgSelectPostProcessor::kListId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), "Only");
    // Nothing was chosen before, so this shows that filling the list, even with a single name,
    // selects nothing by itself.
    EXPECT_EQ(dialog.GetSelection(), -1);
}

}  // namespace

}  // namespace select_post_processor_dialog_test
