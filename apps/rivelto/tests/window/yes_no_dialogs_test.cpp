// The yes/no questions: the "Don't ask again" question asked through its
// dialog until a ticked answer is remembered in the preferences, its
// buttons ending the modal loop, no close box; rvYesNo's refusing
// ShowModal; CdlgYesNo's answer flag.
#include "gui/yes_no_dialogs.h"

#include "support/window_test_support.h"

#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

namespace yes_no_dialogs_test {

namespace {

using rivelto::test::DialogAnswers;

void Press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

TEST(YesNoDontAsk, ATickedAnswerIsRememberedAndNotAskedAgain)
{
    ScriptedUiHost ui;
    Preferences prefs(ui);
    const wxString title = "Warning";
    const wxString message =
        "Excessive memory use and calculation time can result if more than 300 pixels/inch are used.  Do you want "
        "to continue?";
    bool tick = false;
    int answer = wxID_NO;
    bool closeBox = true;
    int wrappedWidth = 0;
    DialogAnswers answers([&](wxDialog& dialog) {
        auto* question = dynamic_cast<CdlgYesNoDontAsk*>(&dialog);
        if (!question) return static_cast<int>(wxID_CANCEL);
        closeBox = dialog.HasFlag(wxCLOSE_BOX);
        wrappedWidth = question->GetMessageText()->GetSize().x;
        EXPECT_FALSE(question->GetDontAskCheck()->GetValue()) << "the box starts unticked";
        question->GetDontAskCheck()->SetValue(tick);
        return answer;
    });

    // Unticked: answered, and asked again next time; the key stays -1.
    EXPECT_EQ(AskYesNoRemembered(nullptr, prefs, RememberedAnswers::YesAndNo, title, message, "DPITooHigh"), wxID_NO);
    int stored = 0;
    EXPECT_TRUE(prefs.GetUInt("dontask_DPITooHigh", stored));
    EXPECT_EQ(stored, -1);
    ASSERT_EQ(answers.Dialogs().size(), 1u);
    EXPECT_EQ(answers.Dialogs()[0].title, title);
    EXPECT_EQ(answers.Dialogs()[0].message.find(L"Excessive memory use"), 0u) << "the message, wrapped";
    EXPECT_FALSE(closeBox) << "it ends only with Yes or No";
    EXPECT_GT(wrappedWidth, 0);
    EXPECT_LE(wrappedWidth, 450);

    // A ticked Yes with a question that remembers only Yes: stored, and
    // the next questions of either kind that take a Yes answer at once.
    tick = true;
    answer = wxID_YES;
    EXPECT_EQ(AskYesNoRemembered(nullptr, prefs, RememberedAnswers::YesOnly, title, message, "DPITooHigh"), wxID_YES);
    EXPECT_EQ(answers.Dialogs().size(), 2u);
    EXPECT_TRUE(prefs.GetUInt("dontask_DPITooHigh", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(AskYesNoRemembered(nullptr, prefs, RememberedAnswers::YesOnly, title, message, "DPITooHigh"), wxID_YES);
    EXPECT_EQ(AskYesNoRemembered(nullptr, prefs, RememberedAnswers::YesAndNo, title, message, "DPITooHigh"), wxID_YES);
    EXPECT_EQ(answers.Dialogs().size(), 2u) << "no dialog for a remembered answer";

    // A question that remembers only No still asks.
    answer = wxID_NO;
    EXPECT_EQ(AskYesNoRemembered(nullptr, prefs, RememberedAnswers::NoOnly, title, message, "DPITooHigh"), wxID_NO);
    EXPECT_EQ(answers.Dialogs().size(), 3u);
    EXPECT_EQ(AskYesNoRemembered(nullptr, prefs, RememberedAnswers::YesAndNo, title, message, "DPITooHigh"), wxID_NO);
    EXPECT_EQ(answers.Dialogs().size(), 3u) << "the ticked No is remembered now";

    ResetDontAskAnswers(prefs);
    EXPECT_FALSE(prefs.HasPref("dontask_DPITooHigh"));
    AskYesNoRemembered(nullptr, prefs, RememberedAnswers::YesAndNo, title, message, "DPITooHigh");
    EXPECT_EQ(answers.Dialogs().size(), 4u) << "asked again after the reset";
}

TEST(YesNoDontAsk, ItsButtonsEndTheModalLoopWithTheirIds)
{
    for (int id : {wxID_YES, wxID_NO}) {
        CdlgYesNoDontAsk dialog(nullptr, CdlgYesNoDontAsk::kId, "YesNoDontAsk", wxDefaultPosition, wxSize(400, 300),
                                CdlgYesNoDontAsk::kStyle);
        dialog.SetQuestion("Question", "Go on?", 450);
        EXPECT_EQ(dialog.GetTitle(), "Question");
        EXPECT_EQ(dialog.GetMessageText()->GetLabel(), "Go on?");
        EXPECT_EQ(dialog.GetDontAskCheck()->GetId(), CdlgYesNoDontAsk::kDontAskId);
        EXPECT_EQ(dialog.GetDontAskCheck()->GetLabel(), "Don't ask again");
        EXPECT_EQ(static_cast<wxButton*>(dialog.FindWindow(wxID_YES))->GetLabel(), "&Yes");
        dialog.CallAfter([&dialog, id] { Press(&dialog, id); });
        EXPECT_EQ(dialog.ShowModal(), id);
    }
}

TEST(YesNo, TheMessageDialogAnswersItsButtonsAndRefusesThePlainShowModal)
{
    auto* dialog = new rvYesNo(nullptr, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize,
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog->CallAfter([dialog] { Press(dialog, wxID_NO); });
    EXPECT_EQ(dialog->ShowModal("Delete", "Delete the tool?"), wxID_NO);
    EXPECT_EQ(dialog->GetTitle(), "Delete");
    EXPECT_EQ(dialog->GetMessageText()->GetLabel(), "Delete the tool?");
    dialog->CallAfter([dialog] { Press(dialog, wxID_YES); });
    EXPECT_EQ(dialog->ShowModal("Delete", "Delete the tool?"), wxID_YES);
    try {
        dialog->ShowModal();
        ADD_FAILURE() << "the plain ShowModal must refuse";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Cannot call rvYesNo::ShowModal(void)");
    }
    dialog->Destroy();
}

TEST(YesNo, TheButtonDialogWithoutTextLeavesItsAnswerInAFlag)
{
    struct Case {
        int press;  // 0: the close box
        bool yes;
    };
    for (const Case& c : {Case{CdlgYesNo::kYesId, true}, Case{CdlgYesNo::kNoId, false}, Case{0, false}}) {
        SCOPED_TRACE(c.press);
        auto* dialog = new CdlgYesNo(nullptr);
        EXPECT_EQ(dialog->GetTitle(), "YesNo");
        EXPECT_FALSE(dialog->answeredYes);
        dialog->CallAfter([dialog, press = c.press] {
            if (press) Press(dialog, press);
            else dialog->Close();
        });
        dialog->ShowModal();
        EXPECT_EQ(dialog->answeredYes, c.yes);
        dialog->Destroy();
    }
}

}  // namespace

}  // namespace yes_no_dialogs_test
