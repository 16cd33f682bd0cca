// The generic button dialog: added buttons get ids outside wxWidgets'
// standard range, left to right; shown modally it answers the pressed
// button's id, and its close box wxID_CANCEL; shown without a modal loop a
// button hides it and leaves its id as the return code, and a button's
// callback runs after that, from the event loop.
#include "gui/button_dialog.h"
#include "support/window_test_support.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

namespace button_dialog_test {

namespace {

using rivelto::test::PumpUntil;

dlgButtonDialog* MakeDialog()
{
    return new dlgButtonDialog(nullptr, dlgButtonDialog::kId, "Generic Dialog", wxDefaultPosition, wxSize(400, 300),
                               dlgButtonDialog::kStyle);
}

void Press(wxWindow* button)
{
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

TEST(ButtonDialog, ButtonsGetOwnIdsLeftToRightAndTheModalLoopAnswersThePressedOne)
{
    dlgButtonDialog* dialog = MakeDialog();
    dialog->SetMessage(wxString("Save Project"), wxString("Save changes before closing?"));
    const int save = dialog->AddButton(wxString("Save"));
    const int discard = dialog->AddButton(wxString("Don't Save"));
    const int cancel = dialog->AddButton(std::string("Cancel"));
    EXPECT_NE(save, discard);
    EXPECT_NE(discard, cancel);
    for (int id : {save, discard, cancel}) EXPECT_FALSE(id >= 4999 && id <= 5999) << id;
    wxWindow* saveButton = dialog->FindWindow(save);
    wxWindow* discardButton = dialog->FindWindow(discard);
    wxWindow* cancelButton = dialog->FindWindow(cancel);
    ASSERT_TRUE(saveButton && discardButton && cancelButton);
    dialog->Layout();
    EXPECT_LT(saveButton->GetPosition().x, discardButton->GetPosition().x);
    EXPECT_LT(discardButton->GetPosition().x, cancelButton->GetPosition().x);
    EXPECT_EQ(dialog->GetTitle(), "Save Project");

    dialog->CallAfter([discardButton] { Press(discardButton); });
    EXPECT_EQ(dialog->ShowModal(), discard);
    dialog->CallAfter([dialog] { dialog->Close(); });  // the title bar's close box
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    dialog->Destroy();
}

TEST(ButtonDialog, AnEmptyMessageLeavesADisabledLabel)
{
    dlgButtonDialog* dialog = MakeDialog();
    dialog->SetMessage(wxString(), wxString());
    EXPECT_EQ(dialog->GetMessageText()->GetLabel(), "");
    EXPECT_FALSE(dialog->GetMessageText()->IsEnabled());
    dialog->SetMessage(wxString("Would you like to check for program updates?"));
    EXPECT_TRUE(dialog->GetMessageText()->IsEnabled());
    dialog->Destroy();
}

TEST(ButtonDialog, WithoutAModalLoopAButtonHidesTheDialogAndItsCallbackRunsAfter)
{
    dlgButtonDialog* dialog = MakeDialog();
    dialog->SetMessage(wxString("Create Region"), wxString("Click the contours"));
    bool hiddenWhenCalled = false;
    int calls = 0;
    const int stop = dialog->AddButton(wxString("Stop"), [&] {
        ++calls;
        hiddenWhenCalled = !dialog->IsShown();
    });
    const wxSize before = dialog->GetClientSize();
    dialog->AddButton(wxString("Save Now"));
    EXPECT_GE(dialog->GetClientSize().x, before.x) << "a new button widens the dialog";
    dialog->EnableCloseBox(false);
    EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX));
    dialog->Show();
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    // Let the window system map it, as it is before a user can click.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));

    Press(dialog->FindWindow(stop));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), stop);
    EXPECT_EQ(calls, 0) << "the callback waits for the event loop";
    EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hiddenWhenCalled);
    dialog->Destroy();
}

}  // namespace

}  // namespace button_dialog_test
