// The machine dialogs driven through their controls: the machine editor
// fills its fields from the machine in the display units (inches: x / 25.4
// with 4 decimals), refuses the first failing value with the error box and
// the field selected, and hands back what was typed on OK; the machine list
// disables Edit and Delete on a preset, asks before Delete, and reports the
// button and the row. Then "selectmachine" and "selectmaterial" under the
// window UI host: files in the machines folder and the preferences checked.
#include "support/dialog_driver.h"
#include "support/window_test_support.h"

#include "dialogs/machine_config_dialog.h"
#include "dialogs/select_machine_dialog.h"

#include "app/application.h"
#include "app/preferences.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "rivelto/document.h"
#include "rv/file_utils.h"
#include "rv/platform/file_system.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace machine_dialogs_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::TypeInto;
using rivelto::test::WaitForFocus;
using rivelto::test::WaitForWholeSelection;

// Looks for an editable field first and falls back to a static label, so unit labels and inputs
// can be read by the same call. An id that is neither records a failure without stopping the test
// and returns an empty string.
std::string Text(wxWindow& dialog, int id)
{
    if (auto* field = FindField(dialog, id)) return field->GetValue().utf8_string();
    if (auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(id))) return label->GetLabel().utf8_string();
    ADD_FAILURE() << "no field or label " << id;
    return {};
}

using Config = dlgMachineConfig;

// ---- The machine editor -------------------------------------------------------

TEST(MachineConfigDialog, ANewMachineShowsItsDefaultsInTheDisplayUnits)
{
    struct Case {
        bool displayMM;
        std::map<int, std::string> shown;
    };
    // The two cases describe the same default machine, so the inch texts follow from the
    // millimetre ones: 1524 / 25.4 = 60.0000, 406.4 / 25.4 = 16.0000 and 76.2 / 25.4 = 3.0000.
    // Power has no length in it and stays at 750.000 in both, with three decimals.
    const Case cases[] = {
        {true,
         {{Config::kNameId, "NEW MACHINE"}, {Config::kPowerId, "750.000"}, {Config::kMinRPMId, "10000"},
          {Config::kMaxRPMId, "30000"}, {Config::kRoundRPMId, "500"}, {Config::kFeedId, "1524.000"},
          {Config::kFeedUnitId, "mm/min"}, {Config::kXId, "406.400"}, {Config::kYId, "406.400"},
          {Config::kZId, "76.200"}, {Config::kXUnitId, "mm"}, {Config::kZUnitId, "mm"}}},
        {false,
         {{Config::kNameId, "NEW MACHINE"}, {Config::kPowerId, "750.000"}, {Config::kFeedId, "60.0000"},
          {Config::kFeedUnitId, "in/min"}, {Config::kXId, "16.0000"}, {Config::kYId, "16.0000"},
          {Config::kZId, "3.0000"}, {Config::kYUnitId, "in"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "millimetres" : "inches");
        Config dialog(nullptr, Config::kDialogId, "Machine Configuration", wxDefaultPosition, wxSize(400, 300),
                      Config::kStyle);
        // Set before ShowModal, because the fields are filled in these units when the dialog
        // opens.
        dialog.displayMM = c.displayMM;
        std::map<int, std::string> shown;
        DialogAnswers answers([&](wxDialog& d) {
            return DriveModal(d, [&] {
                // The texts are collected while the dialog is open and compared after it has
                // closed, as whole maps, so one failure prints every expected control next to what
                // was shown.
                for (const auto& [id, text] : c.shown) shown[id] = Text(d, id);
                Click(d, wxID_CANCEL);
            });
        });
        // Taken before the dialog runs, to show that leaving with Cancel does not swap the machine
        // for one with another id.
        const std::string before = dialog.machine.uuid;
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.machine.uuid, before);
        EXPECT_EQ(answers.Dialogs().at(0).title, L"Machine Configuration");
    }
}

TEST(MachineConfigDialog, OKRefusesTheFirstFailingFieldAndKeepsTheDialogOpen)
{
    struct Case {
        const char* why;
        bool displayMM;
        std::vector<std::pair<int, const char*>> typed;
        // Doubles as the switch between the two halves of the checks below: zero means OK must
        // close the dialog, another value is the control that must end up focused and selected.
        int refusedField;  // 0: accepted
        const wchar_t* message;
    };
    // The upper limit for the minimum RPM is the maximum typed beside it, so 20000 against 15000
    // reports '15000'. In the second case X is wrong as well, 1 mm being under the 1 inch (25.4
    // mm) lower limit, but power is checked earlier and is the one reported. Text that is not a
    // number gets the same range message as a number out of range. 450 inches lies between 1 and
    // 500 and is accepted.
    const Case cases[] = {
        {"minimum above the maximum", true, {{Config::kMinRPMId, "20000"}, {Config::kMaxRPMId, "15000"}},
         Config::kMinRPMId, L"Minimum RPM must be between '100' and '15000'"},
        {"power and X out: the power", true, {{Config::kPowerId, "0.5"}, {Config::kXId, "1"}}, Config::kPowerId,
         L"Spindle Power must be between '1' and '11250'"},
        {"letters for the feed", true, {{Config::kFeedId, "fast"}}, Config::kFeedId,
         L"Feedrate must be between '10.000' and '25000.000'"},
        {"X 0.5 in", false, {{Config::kXId, "0.5"}}, Config::kXId, L"X Travel must be between '1.0000' and '500.0000'"},
        {"Y 450 in passes", false, {{Config::kYId, "450"}}, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Config dialog(nullptr, Config::kDialogId, "Machine Configuration", wxDefaultPosition, wxSize(400, 300),
                      Config::kStyle);
        dialog.displayMM = c.displayMM;
        // Starts false, so the check after the loop also fails when the driving steps did not run.
        bool openAfterOK = false;
        long from = 0;
        long to = 0;
        wxWindow* focused = nullptr;
        DialogAnswers answers([&](wxDialog& d) {
            // The error box is a second modal dialog opened from inside the OK click, so this
            // callback is entered again for it. Answering it here lets the outer steps go on. The
            // cast gives both returns of the lambda the same type, int.
            if (dynamic_cast<wxMessageDialog*>(&d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                // Everything is typed before OK is pressed, so a pair such as the two RPM values
                // is judged together and the order of typing does not matter.
                for (const auto& [id, text] : c.typed) TypeInto(*FindField(d, id), text);
                Click(d, wxID_OK);
                // Read straight after the click, while the steps are still running; later the
                // dialog will have ended in either case and the answer would be lost.
                openAfterOK = d.IsModal();
                if (c.refusedField) {
                    wxTextCtrl* refused = FindField(d, c.refusedField);
                    // Focus and selection are waited for before they are read, as they may settle
                    // after the click has returned. They must also be captured in here, because
                    // closing the dialog moves the focus elsewhere.
                    WaitForFocus(refused);
                    WaitForWholeSelection(*refused);
                    refused->GetSelection(&from, &to);
                    focused = wxWindow::FindFocus();
                }
            });
        });
        const int result = dialog.ShowModal();
        if (!c.refusedField) {
            EXPECT_EQ(result, wxID_OK);
            // One dialog means the editor alone: no error box came up on the way out.
            EXPECT_EQ(answers.Dialogs().size(), 1u);
            // The machine holds millimetres whatever the display units are: 450 in becomes 11430
            // mm.
            EXPECT_NEAR(dialog.machine.y, 450 * 25.4, 1e-9);
            continue;
        }
        EXPECT_TRUE(openAfterOK);
        // The refused OK must not leave its own code behind. The steps end with the dialog still
        // open, and it is then ended as cancelled.
        EXPECT_EQ(result, wxID_CANCEL);
        // The editor and one error box make two. The assertion stops the test before the index
        // below could run past the end.
        ASSERT_EQ(answers.Dialogs().size(), 2u) << "one message only";
        EXPECT_EQ(answers.Dialogs()[1].title, L"Error");
        EXPECT_EQ(answers.Dialogs()[1].message, c.message);
        // The dialog is a local object, so its controls can still be read after ShowModal has
        // returned. The refused text must still be there: for "fast" the selection runs from 0 to
        // 4 and the length is 4. The typed texts are plain ASCII, so bytes and characters count
        // the same.
        const std::string typed = Text(dialog, c.refusedField);
        EXPECT_EQ(to - from, static_cast<long>(typed.size())) << "the field's text is selected";
        EXPECT_EQ(focused, dialog.FindWindow(c.refusedField));
    }
}

TEST(MachineConfigDialog, OKHandsBackWhatWasTypedAndKeepsTheOtherFields)
{
    Config dialog(nullptr, Config::kDialogId, "Machine Configuration", wxDefaultPosition, wxSize(400, 300),
                  Config::kStyle);
    CMachine machine("kept");
    // These two values are not typed below. They would be lost if the dialog handed back a newly
    // made machine instead of changing the one it was given.
    machine.machineCompany = "Acme";
    machine.maxToolDiameter = 25;
    // The machine is copied in before ShowModal, since the fields are filled from it. The local
    // one stays as the reference for the id check at the end.
    dialog.machine = machine;
    dialog.displayMM = false;
    DialogAnswers answers([&](wxDialog& d) {
        return DriveModal(d, [&] {
            // Clearing the name is allowed: OK still closes the dialog and the name comes back
            // empty.
            TypeInto(*FindField(d, Config::kNameId), "");
            // Power with a fraction just over the 11250 named in the range message is accepted and
            // comes back unrounded.
            TypeInto(*FindField(d, Config::kPowerId), "11250.9");
            // A comma is taken as the decimal mark: 12,5 in/min is 12.5 and is stored as 12.5 *
            // 25.4 = 317.5 mm/min.
            TypeInto(*FindField(d, Config::kFeedId), "12,5");
            TypeInto(*FindField(d, Config::kXId), "20");
            Click(d, wxID_OK);
        });
    });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.machine.machineName, "");
    EXPECT_DOUBLE_EQ(dialog.machine.spindlePowerWatts, 11250.9);
    EXPECT_NEAR(dialog.machine.maxFeedrate, 12.5 * 25.4, 1e-9);
    EXPECT_NEAR(dialog.machine.x, 508, 1e-9);
    EXPECT_EQ(dialog.machine.uuid, machine.uuid);
    EXPECT_EQ(dialog.machine.machineCompany, "Acme");
    EXPECT_DOUBLE_EQ(dialog.machine.maxToolDiameter, 25);
}

// ---- The machine list ----------------------------------------------------------

class SelectMachineDialog : public ::testing::Test {
protected:
    // Builds a list of three rows with the given one selected. The dialog lives on the heap and is
    // kept until TearDown, because the tests read its selection after Execute has returned.
    dlgSelectMachine* Make(int selection)
    {
        auto* dialog = new dlgSelectMachine(nullptr, dlgSelectMachine::kDialogId, "Select Machine", wxDefaultPosition,
                                            wxSize(400, 300), dlgSelectMachine::kStyle);
        // The leading asterisk marks a preset, so row 0 is protected and rows 1 and 2 can be
        // edited and deleted.
        for (const char* row : {"*Preset", "Acme - Mine", "Other"}) dialog->rows.Add(row);
        dialog->selection = selection;
        dialogs_.push_back(dialog);
        return dialog;
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level window for deletion, so the pending events are
        // dispatched afterwards to let it happen before the next test starts.
        for (dlgSelectMachine* dialog : dialogs_) dialog->Destroy();
        rivelto::test::PumpPending();
    }
    static wxListBox& List(wxDialog& d) { return *static_cast<wxListBox*>(d.FindWindow(dlgSelectMachine::kListId)); }
    // The user clicking a row.
    static void Choose(wxDialog& d, int row)
    {
        // SetSelection changes the row without sending an event, so the dialog would not notice
        // it. The event a real click produces is therefore built by hand and sent to the list,
        // with the row as its integer.
        List(d).SetSelection(row);
        wxCommandEvent changed(wxEVT_LISTBOX, dlgSelectMachine::kListId);
        changed.SetEventObject(&List(d));
        changed.SetInt(row);
        List(d).GetEventHandler()->ProcessEvent(changed);
    }
    static bool Enabled(wxDialog& d, int id) { return d.FindWindow(id)->IsEnabled(); }

private:
    // Plain pointers without ownership: Destroy is what deletes the dialogs, so they must not be
    // deleted through this vector.
    std::vector<dlgSelectMachine*> dialogs_;
};

TEST_F(SelectMachineDialog, EditAndDeleteFollowThePresetMarkOfTheSelectedRow)
{
    // Opens on the preset, so the first recorded state shows that the buttons are set at opening
    // and not just after a selection event.
    dlgSelectMachine* dialog = Make(0);
    std::vector<std::pair<bool, bool>> states;  // (Edit, Delete) after each step
    DialogAnswers answers([&](wxDialog& d) {
        return DriveModal(d, [&] {
            EXPECT_EQ(List(d).GetCount(), 3u);
            states.push_back({Enabled(d, dlgSelectMachine::kEditId), Enabled(d, dlgSelectMachine::kDeleteId)});
            Choose(d, 1);
            states.push_back({Enabled(d, dlgSelectMachine::kEditId), Enabled(d, dlgSelectMachine::kDeleteId)});
            Choose(d, 0);
            states.push_back({Enabled(d, dlgSelectMachine::kEditId), Enabled(d, dlgSelectMachine::kDeleteId)});
            EXPECT_TRUE(Enabled(d, dlgSelectMachine::kAddId));
            EXPECT_TRUE(Enabled(d, dlgSelectMachine::kSelectId));
            // Adding does not depend on the selected row, so it must end the dialog with its own
            // code even while a preset is selected.
            Click(d, dlgSelectMachine::kAddId);  // Add on a preset
        });
    });
    EXPECT_EQ(dialog->Execute(), wxID_ADD);
    EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, false}}));
    EXPECT_EQ(answers.Dialogs().at(0).title, L"Select Machine");
}

TEST_F(SelectMachineDialog, EachWayOutGivesItsCodeAndTheSelectedRow)
{
    struct Case {
        const char* why;
        int start;
        int deleteAnswer;  // the answer to the delete question, 0 when none is asked
        std::function<void(wxDialog&)> act;
        int code;
        int row;
        bool stillOpenAfterAct;
    };
    // Edit, Select and Delete with Yes end the dialog with the button's code, and a double click
    // counts as Select, even on a preset. Answering No returns to the open list, so the final code
    // is the cancelled one and row 1 is still selected. Closing the box also keeps the row.
    const Case cases[] = {
        {"Select", 1, 0, [](wxDialog& d) { Click(d, dlgSelectMachine::kSelectId); }, wxID_OK, 1, false},
        {"Edit", 2, 0, [](wxDialog& d) { Click(d, dlgSelectMachine::kEditId); }, wxID_EDIT, 2, false},
        {"a double click on a preset", 0, 0,
         [](wxDialog& d) {
             wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, dlgSelectMachine::kListId);
             twice.SetInt(0);
             List(d).GetEventHandler()->ProcessEvent(twice);
         },
         wxID_OK, 0, false},
        {"Delete, Yes", 1, wxID_YES, [](wxDialog& d) { Click(d, dlgSelectMachine::kDeleteId); }, wxID_DELETE, 1,
         false},
        {"Delete, No: open, same row", 1, wxID_NO, [](wxDialog& d) { Click(d, dlgSelectMachine::kDeleteId); },
         wxID_CANCEL, 1, true},
        {"the close box", 2, 0, [](wxDialog& d) { d.Close(); }, wxID_CANCEL, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dlgSelectMachine* dialog = Make(c.start);
        bool open = false;
        DialogAnswers answers([&](wxDialog& d) {
            // The delete question is opened from inside the list's own steps and comes through
            // here as a second dialog. In the cases without a question this branch is not reached,
            // so the 0 is not used as an answer.
            if (dynamic_cast<wxMessageDialog*>(&d)) return c.deleteAnswer;
            return DriveModal(d, [&] {
                c.act(d);
                // Tells a dialog that the action ended from one that it left open; the exit code
                // alone cannot tell No apart from a plain close.
                open = d.IsModal();
            });
        });
        EXPECT_EQ(dialog->Execute(), c.code);
        EXPECT_EQ(dialog->selection, c.row);
        EXPECT_EQ(open, c.stillOpenAfterAct);
        if (c.deleteAnswer) {
            ASSERT_EQ(answers.Dialogs().size(), 2u);
            EXPECT_EQ(answers.Dialogs()[1].title, L"Confirm");
            EXPECT_EQ(answers.Dialogs()[1].message, L"Are you sure you want to delete this machine?");
        }
    }
}

// ---- The commands in the window --------------------------------------------------

class MachineCommandsInWindow : public ::testing::Test {
protected:
    void SetUp() override { start.MakeApp(); }
    CRivelto& App() { return *start.app; }
    // A machine saved by the user is one file named after its id, under the machines folder of the
    // test's data directory.
    std::string FileOf(const std::string& id) const { return start.DataFile("machines/" + id + ".js"); }

    rivelto::test::AppWithWindow start;
};

TEST_F(MachineCommandsInWindow, AddEditInInchesThenDeleteThroughTheDialogs)
{
    SetDisplayMM(App().GetPreferences(), false);
    // Also the row of the first machine after the presets: with N presets in rows 0 to N-1, the
    // added one is in row N.
    const int presets = static_cast<int>(GetMachinePresets().size());
    // Counts how often the list has opened and so drives the whole script. The command reopens the
    // list after each action: Add, then Edit, then Delete, then close. The editor steps read it
    // too: 1 means the editor was opened by Add, otherwise by Edit.
    int lists = 0;
    std::string shownX;
    DialogAnswers answers([&](wxDialog& d) {
        if (auto* list = dynamic_cast<dlgSelectMachine*>(&d)) {
            ++lists;
            // The pointer is captured by value because it is local to the if statement; the rest
            // is shared by reference.
            return DriveModal(d, [&, list] {
                switch (lists) {
                case 1: Click(d, dlgSelectMachine::kAddId); break;
                case 2:  // the new machine, selected, is the last row
                    EXPECT_EQ(list->selection, presets);
                    Click(d, dlgSelectMachine::kEditId);
                    break;
                case 3: Click(d, dlgSelectMachine::kDeleteId); break;
                default: d.Close();
                }
            });
        }
        if (dynamic_cast<dlgMachineConfig*>(&d)) {
            return DriveModal(d, [&] {
                if (lists == 1) {
                    TypeInto(*FindField(d, Config::kNameId), "Bench Mill");
                    TypeInto(*FindField(d, Config::kXId), "20");  // inches
                } else {
                    // Read before anything is typed, so this is the value saved by the first round
                    // and loaded again.
                    shownX = Text(d, Config::kXId);
                    TypeInto(*FindField(d, Config::kZId), "4");
                }
                Click(d, wxID_OK);
            });
        }
        // Whatever is neither the list nor the editor is answered Yes. The list of titles at the
        // end proves that this was the delete question, once.
        return static_cast<int>(wxID_YES);  // the delete question
    });
    ASSERT_TRUE(App().ExecuteCommand("selectmachine"));
    EXPECT_EQ(lists, 4);
    EXPECT_EQ(shownX, "20.0000") << "508 mm shown as 508 / 25.4 in";

    // Added and edited under one id, then deleted; it was selected on save.
    const std::string id = App().GetMachineDefinitionUuid();
    // Checked first because the id becomes part of a file path on the next line.
    ASSERT_TRUE(MachineDefinitions::IsPlainId(id));
    EXPECT_FALSE(rv::platform::PathExists(FileOf(id)));
    EXPECT_EQ(App().GetMachineDefinitions().size(), static_cast<std::size_t>(presets));
    // The titles in order of opening prove the round trip: each action leads back to the list, and
    // Delete asks before it acts.
    std::vector<std::wstring> titles;
    for (const auto& shown : answers.Dialogs()) titles.push_back(shown.title);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Select Machine", L"Machine Configuration", L"Select Machine",
                                                 L"Machine Configuration", L"Select Machine", L"Confirm",
                                                 L"Select Machine"}));
}

TEST_F(MachineCommandsInWindow, AnEditedMachinesFileHoldsTheTypedValues)
{
    CMachine mine("mine");
    mine.SetName("Mine");
    ASSERT_TRUE(App().SaveMachineDefinition(mine));
    // Makes the saved machine the current one, so the list opens with it selected and Edit can be
    // pressed without choosing a row.
    App().SetMachineDefinitionUuid(mine.uuid);
    SetDisplayMM(App().GetPreferences(), true);
    int lists = 0;
    DialogAnswers answers([&](wxDialog& d) {
        if (dynamic_cast<dlgSelectMachine*>(&d)) {
            return DriveModal(d, [&] {
                if (++lists == 1) Click(d, dlgSelectMachine::kEditId);
                else Click(d, dlgSelectMachine::kSelectId);
            });
        }
        return DriveModal(d, [&] {
            TypeInto(*FindField(d, Config::kMaxRPMId), "24000");
            TypeInto(*FindField(d, Config::kYId), "610");
            Click(d, wxID_OK);
        });
    });
    ASSERT_TRUE(App().ExecuteCommand("selectmachine"));
    std::string text;
    // The values are read back from the file, not from the application, so the test covers what a
    // later start would load.
    ASSERT_TRUE(ReadFile(FileOf(mine.uuid), text));
    json_value json;
    ASSERT_TRUE(json.Parse(text));
    CMachine read("");
    ASSERT_TRUE(read.FromJSON(json));
    EXPECT_EQ(read.uuid, mine.uuid);
    EXPECT_EQ(read.maxRPM, 24000);
    EXPECT_DOUBLE_EQ(read.y, 610);
    // X was not typed, so passing through the editor's text field must leave it as it was.
    EXPECT_DOUBLE_EQ(read.x, mine.x);
    EXPECT_EQ(App().GetMachineDefinitionUuid(), mine.uuid);
}

TEST_F(MachineCommandsInWindow, AMaterialChosenInTheListIsTheDocumentsAndRemembered)
{
    DialogAnswers answers([&](wxDialog& d) {
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&d)) {
            return DriveModal(d, [&d, choice] {
                // Indices start at zero, so this is the fourth row. The comparison below relies on
                // the list showing the materials in the order of GetMaterials.
                choice->SetSelection(3);
                Click(d, wxID_OK);
            });
        }
        return static_cast<int>(wxID_CANCEL);
    });
    ASSERT_TRUE(App().ExecuteCommand("selectmaterial"));
    const CMaterial& third = App().GetMaterials().at(3);
    EXPECT_EQ(App().GetDocument()->GetMaterial().desc, third.desc);
    std::string remembered;
    // The preference holds the material's description rather than its row, so it does not depend
    // on the order of the list.
    App().GetPreferences().GetString("Material", remembered);
    EXPECT_EQ(remembered, third.desc);
    EXPECT_EQ(answers.Dialogs().at(0).title, L"Select Material");
}

}  // namespace

}  // namespace machine_dialogs_test
