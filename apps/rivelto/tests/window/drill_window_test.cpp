// Drilling in the window. The hole list: rows, colours, count line, context
// menu, double clicks, OK and Cancel. The drill list: the spot drill first
// with its depth label and editable diameter, the other drills' diameter
// never read back, the messages of refused values, a click on empty list
// space keeping the drill current, Cancel writing nothing. Then the whole
// job on the feature part: open the STL, the stock, "drill" through both
// lists, calculate from the side panel and save through LinuxCNC (mm);
// rs274 reads the program with the job's tools, the drill points lie at the
// hole centres at their depths, no rapid meets the part, every feed has a
// rate.
#include "dialogs/drill_list_dialog.h"
#include "dialogs/hole_list_dialog.h"
#include "dialogs/inspect_dialog.h"

#include "support/dialog_driver.h"
#include "support/file_text.h"
#include "support/hole_fixtures.h"
#include "support/dialog_driving.h"
#include "support/feature_part.h"
#include "support/hole_list_player.h"
#include "support/inspect_window.h"
#include "support/path_gouge_oracle.h"
#include "support/rs274_runner.h"
#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include "camlib/cam_setup.h"
#include "camlib/drill_group.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/binary_stl.h"
#include "rv/face.h"
#include "rv/str.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace drill_window_test {

namespace {

using namespace rivelto::test;

// Looks a list up by window id. FindWindow gives null for an unknown id and dynamic_cast gives
// null for a control of another kind, so one check covers both, and the exception ends the test
// before a null list can be used.
wxListCtrl& List(wxWindow& dialog, int id)
{
    auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(id));
    if (!list) throw std::runtime_error("no list");
    return *list;
}

// The event a click on a row sends (row -1: a click on empty space takes
// the selection away from `row`).
void SendListEvent(wxListCtrl& list, wxEventType type, long row)
{
    // The event is made by hand and ProcessEvent runs its handlers before it returns, so a test
    // can check the dialog on the next line. The native selection of the control does not move;
    // the handlers learn the row from m_itemIndex alone.
    wxListEvent event(type, list.GetId());
    event.SetEventObject(&list);
    event.m_itemIndex = row;
    list.GetEventHandler()->ProcessEvent(event);
}

std::wstring Cell(wxListCtrl& list, long row, int column)
{
    // Reads the text as displayed, rounding and unit included, so expectations compare strings and
    // not numbers. Column 0 is the first column.
    return list.GetItemText(row, column).ToStdWstring();
}

std::string Field(wxWindow& dialog, int id)
{
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    if (!field) throw std::runtime_error("no field");
    return field->GetValue().utf8_string();
}

void Type(wxWindow& dialog, int id, const std::string& text)
{
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    if (!field) throw std::runtime_error("no field");
    // ChangeValue sends no text event, unlike SetValue. The typed text therefore reaches the data
    // when the dialog reads its fields, on OK or when another row is selected, and not through a
    // change handler.
    field->ChangeValue(wxString::FromUTF8(text));
}

// ---- The hole list ---------------------------------------------------------

class HoleListDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog lives on the heap without a parent, because wxWidgets deletes a top-level
        // window itself after Destroy.
        dialog = new dlgHoles(nullptr, dlgHoles::kDialogId, "Hole Locations", wxDefaultPosition, wxSize(400, 300),
                              dlgHoles::kStyle);
        // The three holes cover the cases the tests need: an enabled through hole, a disabled one
        // whose diameter is only 0.004 mm larger, and an enabled blind one. The blind hole runs
        // from 12 down to 4.5, which the list shows as a depth of 7.500.
        dialog->holes = {MakeHole(12, -18, 6, 0, 12, HoleType::Through), MakeHole(28, -18, 6.004, 0, 12, HoleType::Through, false),
                         MakeHole(34, 0, 3, 4.5, 12, HoleType::Blind)};
        dialog->topZ = 12.0;
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion. Pumping the pending events
        // afterwards gives that deletion its turn before the next test builds its own dialog.
        dialog->Destroy();
        PumpPending();
    }
    wxListCtrl& Rows() { return List(*dialog, dlgHoles::kListId); }

    dlgHoles* dialog = nullptr;
};

// Shows the same dialog twice, first in millimetres and then in inches, with the same holes behind
// it. The holes stay in millimetres and only the display is converted: 6 / 25.4 gives 0.236 and
// 7.5 / 25.4 gives 0.295.
TEST_F(HoleListDialog, RowsColoursAndCountShowTheHoles)
{
    struct Case {
        bool mm;
        std::vector<std::wstring> row0, row2;
    };
    const Case cases[] = {
        {true, {L"X", L"6.000", L"12.000  , -18.000", L"12.000", L"Thru"}, {L"X", L"3.000", L"34.000  , 0.000", L"7.500", L"Blind"}},
        {false, {L"X", L"0.236", L"0.472  , -0.709", L"0.472", L"Thru"}, {L"X", L"0.118", L"1.339  , 0.000", L"0.295", L"Blind"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm ? "mm" : "in");
        dialog->displayMM = c.mm;
        // Despite its name this ShowModal opens the list and returns at once, with no modal loop.
        // That is why the checks can follow it in plain sequence and why IsModal must be false.
        EXPECT_TRUE(dialog->ShowModal());
        EXPECT_TRUE(dialog->IsShown()) << "shown without waiting";
        EXPECT_FALSE(dialog->IsModal());
        wxListCtrl& rows = Rows();
        // Fatal, because the cells are read by index below. On the second pass it also shows that
        // the rows were rebuilt and not added to the three of the first pass.
        ASSERT_EQ(rows.GetItemCount(), 3);
        ASSERT_EQ(rows.GetColumnCount(), 5);
        std::vector<std::wstring> row0, row2;
        for (int column = 0; column < 5; ++column) {
            row0.push_back(Cell(rows, 0, column));
            row2.push_back(Cell(rows, 2, column));
        }
        EXPECT_EQ(row0, c.row0);
        EXPECT_EQ(row2, c.row2);
        // Row 1 is the disabled hole: its mark column is empty and its background red, while
        // enabled rows carry an X on green. It is also the one missing from the count of 2 of 3.
        EXPECT_EQ(Cell(rows, 1, 0), L"");
        EXPECT_EQ(rows.GetItemBackgroundColour(0), wxColour(128, 255, 128));
        EXPECT_EQ(rows.GetItemBackgroundColour(1), wxColour(255, 128, 128));
        EXPECT_EQ(dialog->CountText(), "2 of 3 Holes Selected");
        EXPECT_EQ(dialog->currentRow, -1);
        // Hidden again so that the IsShown check of the next pass depends on that pass's own
        // ShowModal.
        dialog->Hide();
    }
}

// Drives the list by events and follows three things through each step: the enabled flags of the
// holes, what the rows show, and the `changed` flag from which the opener learns that something
// happened.
TEST_F(HoleListDialog, DoubleClicksAndTheMenuSwitchHolesAndTellTheOpener)
{
    dialog->ShowModal();
    wxListCtrl& rows = Rows();

    // Selecting a row changes the selection only.
    SendListEvent(rows, wxEVT_LIST_ITEM_SELECTED, 2);
    EXPECT_EQ(dialog->currentRow, 2);
    // std::exchange reads the flag and clears it in one step. Without the reset, the check after
    // the double click would pass on the flag left over from this selection.
    EXPECT_TRUE(std::exchange(dialog->changed, false));
    EXPECT_EQ(dialog->CountText(), "2 of 3 Holes Selected");

    // A double click switches the row, twice back again.
    SendListEvent(rows, wxEVT_LIST_ITEM_ACTIVATED, 0);
    EXPECT_FALSE(dialog->holes[0].enabled);
    EXPECT_EQ(rows.GetItemBackgroundColour(0), wxColour(255, 128, 128));
    // The double click also drops the current row, which was 2 from the selection before.
    EXPECT_EQ(dialog->currentRow, -1);
    EXPECT_EQ(dialog->CountText(), "1 of 3 Holes Selected");
    EXPECT_TRUE(std::exchange(dialog->changed, false));
    SendListEvent(rows, wxEVT_LIST_ITEM_ACTIVATED, 0);
    EXPECT_TRUE(dialog->holes[0].enabled);
    EXPECT_EQ(Cell(rows, 0, 0), L"X");

    // The menu of the counts; "Enable This Diameter" from the 6 mm hole
    // reaches the 6.004 one.
    wxMenu* menu = dialog->BuildContextMenu();
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu->GetMenuItems()) labels.push_back(item->GetItemLabelText().utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"Enable All", "Disable All", "Enable This Diameter",
                                                "Disable This Diameter", "Enable", "Disable"}));
    // No menu is popped up in the test, so the diameter that the diameter commands work on is set
    // by hand. It must be set before the command event is sent.
    dialog->clickedDiameter = 6.0;
    // A menu id is kFirstMenuId plus the value of the HoleCommand, so the order of that enum and
    // the ids belong together. Sending the event tests this mapping too, which the direct
    // RunCommand call further down leaves out.
    wxCommandEvent pick(wxEVT_MENU, dlgHoles::kFirstMenuId + static_cast<int>(HoleCommand::EnableDiameter));
    dialog->GetEventHandler()->ProcessEvent(pick);
    EXPECT_TRUE(dialog->holes[1].enabled);
    // The 3 mm hole was already on, so the step from 2 to 3 comes from the 6.004 mm hole alone.
    EXPECT_EQ(dialog->CountText(), "3 of 3 Holes Selected");
    EXPECT_EQ(rows.GetItemBackgroundColour(1), wxColour(128, 255, 128));
    labels.clear();
    for (const wxMenuItem* item : dialog->BuildContextMenu()->GetMenuItems())
        labels.push_back(item->GetItemLabelText().utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"Disable All", "Disable This Diameter", "Disable"}));
    dialog->RunCommand(HoleCommand::DisableAll);
    EXPECT_EQ(dialog->CountText(), "0 of 3 Holes Selected");
}

TEST_F(HoleListDialog, OkSetsTheReturnCodeCancelOnlyHides)
{
    struct Case {
        int button;
        bool ok;
    };
    // Cancel goes first because both passes share one dialog: a return code of wxID_OK set by an
    // earlier pass could still be there when Cancel is checked.
    for (const Case& c : {Case{wxID_CANCEL, false}, Case{wxID_OK, true}}) {
        SCOPED_TRACE(c.button);
        dialog->ShowModal();
        Press(*dialog, c.button);
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(dialog->GetReturnCode() == wxID_OK, c.ok);
    }
}

// ---- The drill list --------------------------------------------------------

std::vector<drill_group> Drills()
{
    // The order matters, since the tests address rows and groups by the same index: 0 is the spot
    // drill, 1 the 6.35 mm drill, 2 the 3 mm drill. Fields not set here keep the defaults of
    // drill_group.
    drill_group spot;
    spot.spot = true;
    spot.tipAngle = 118.0;
    spot.spotDepth = 3.0;
    drill_group quarter;
    // 6.35 mm is exactly a quarter inch, so the inch display reads 0.250 in the list and 0.2500 in
    // the field.
    quarter.diameter = 6.35;
    quarter.toolNumber = 3;
    quarter.breakThru = 1.0;
    quarter.plungeRate = 100.0;
    quarter.holes = {MakeHole(0, 0, 6.35, 0, 12, HoleType::Through)};
    drill_group odd;
    odd.diameter = 3.0;
    // A tip angle that the dialog's choice does not offer, to show that an angle it cannot display
    // survives OK.
    odd.tipAngle = 100.0;
    return {spot, quarter, odd};
}

class DrillListDialog : public ::testing::Test {
protected:
    // Runs the dialog on groups with steps played inside its modal loop;
    // its result. The message boxes it shows are answered OK and recorded.
    int Play(std::vector<drill_group>& groups, bool mm, const std::function<void(dlgSelectDrills&)>& steps)
    {
        // Each call builds a fresh dialog that works directly on the caller's vector through a
        // pointer. What OK stores is therefore visible in `groups` after the return, and the
        // vector must outlive the call.
        dlgSelectDrills dialog(nullptr, dlgSelectDrills::kDialogId, "Select Drills", wxDefaultPosition,
                               wxSize(400, 300), dlgSelectDrills::kStyle);
        dialog.displayMM = mm;
        dialog.drillGroups = &groups;
        // Called for each dialog that comes up. The drill list is recognised by its address and
        // gets the steps; whatever else appears during them is a message box and is answered OK,
        // so that pressing OK on a bad value does not block the test.
        DialogAnswers answers([&](wxDialog& shown) {
            if (&shown == &dialog) return DriveModal(shown, [&] { steps(dialog); });
            return static_cast<int>(wxID_OK);
        });
        const int result = dialog.ShowModal();
        // The first recorded dialog is the drill list itself, so it is skipped and only the boxes
        // after it are kept. The list is cleared first because a test may call Play several times
        // and wants the messages of the last run.
        messages.clear();
        for (const auto& box : answers.Dialogs())
            if (&box != &answers.Dialogs().front()) messages.push_back(box.message);
        return result;
    }
    static std::string DepthLabel(dlgSelectDrills& dialog)
    {
        // One label serves both kinds of drill: the dialog changes its text with the current row,
        // to "Max Drill Depth" for the spot drill and "Extra Breakthru" for the others.
        return dynamic_cast<wxStaticText*>(dialog.FindWindow(dlgSelectDrills::kDepthLabelId))->GetLabel().utf8_string();
    }
    static bool DiameterEditable(dlgSelectDrills& dialog)
    {
        return dialog.FindWindow(dlgSelectDrills::kDiameterId)->IsEnabled();
    }

    std::vector<std::wstring> messages;  // the boxes after the dialog itself
};

// Walks through the three rows in inches, collects what the dialog shows for each, and then checks
// what OK wrote back into the groups.
TEST_F(DrillListDialog, TheSpotDrillFirstThenTheDrillsWithTheirOwnLabels)
{
    std::vector<drill_group> groups = Drills();
    std::vector<std::wstring> rows;
    std::string spotLabel, drillLabel, inchDiameter, tipShown;
    // Both start as the opposite of what is expected, so the checks fail if the steps never run.
    bool spotEditable = false, drillEditable = true;
    const int result = Play(groups, false, [&](dlgSelectDrills& dialog) {
        wxListCtrl& list = List(dialog, dlgSelectDrills::kListId);
        for (long row = 0; row < list.GetItemCount(); ++row) rows.push_back(Cell(list, row, 0));
        // The spot drill is current as soon as the dialog opens, without a click.
        EXPECT_EQ(dialog.currentRow, 0);
        spotLabel = DepthLabel(dialog);
        spotEditable = DiameterEditable(dialog);
        SendListEvent(list, wxEVT_LIST_ITEM_SELECTED, 1);
        drillLabel = DepthLabel(dialog);
        drillEditable = DiameterEditable(dialog);
        inchDiameter = Field(dialog, dlgSelectDrills::kDiameterId);
        SendListEvent(list, wxEVT_LIST_ITEM_SELECTED, 2);
        tipShown = dynamic_cast<wxChoice*>(dialog.FindWindow(dlgSelectDrills::kTipAngleId))->GetStringSelection()
                       .utf8_string();
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Spot Drill", L"0.250", L"0.118"}));
    EXPECT_EQ(spotLabel, "Max Drill Depth");
    EXPECT_TRUE(spotEditable);
    EXPECT_EQ(drillLabel, "Extra Breakthru");
    EXPECT_FALSE(drillEditable);
    // The list shows three decimals, the field four.
    EXPECT_EQ(inchDiameter, "0.2500");
    // The third drill has a tip of 100°, yet the choice shows 118. The stored angle must not be
    // overwritten by this fallback.
    EXPECT_EQ(tipShown, "118");
    // Written back: the 6.35 mm drill keeps its diameter to the last digit
    // (its field is never read), the lengths come back as the four inch
    // decimals showed them, the 100° tip stays as nobody picked another.
    EXPECT_DOUBLE_EQ(groups[1].diameter, 6.35);
    // Four inch decimals step by 0.0001 in, which is 0.00254 mm, so rounding can shift a length by
    // half of that, 0.00127 mm. For example 1.0 mm shows as 0.0394 in and comes back as 1.00076
    // mm.
    EXPECT_NEAR(groups[1].breakThru, 1.0, 0.0013);
    EXPECT_NEAR(groups[1].plungeRate, 100.0, 0.0013);
    EXPECT_EQ(groups[2].tipAngle, 100.0);
    EXPECT_TRUE(messages.empty());
}

// The unit labels follow the display unit; the plunge rate's reads per
// minute: the diameter and depth "(mm)", the plunge rate "(mm/min)".
TEST_F(DrillListDialog, TheUnitLabelsFollowTheDisplayAndThePlungeRateIsPerMinute)
{
    struct Case {
        bool mm;
        std::vector<std::string> labels;  // in the dialog's order
    };
    for (const Case& c : {Case{true, {"(mm)", "(mm)", "(mm/min)"}}, Case{false, {"(in)", "(in)", "(in/min)"}}}) {
        SCOPED_TRACE(c.mm);
        std::vector<drill_group> groups = Drills();
        std::vector<std::string> labels;
        Play(groups, c.mm, [&](dlgSelectDrills& dialog) {
            // The unit labels are found by their opening bracket among the direct children of the
            // dialog. They come in the order of that child list, so the expected labels depend on
            // it.
            for (wxWindow* child : dialog.GetChildren()) {
                auto* text = dynamic_cast<wxStaticText*>(child);
                if (text && text->GetLabel().StartsWith("(")) labels.push_back(text->GetLabel().utf8_string());
            }
            Press(dialog, wxID_CANCEL);
        });
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(DrillListDialog, RefusedValuesAreToldAndKeepTheDialogOpen)
{
    struct Case {
        const char* what;
        int row;
        std::vector<std::pair<int, std::string>> typed;
        std::vector<std::wstring> messages;
    };
    // A refused value gives a box with the reason, then "Validation Failed"; text that is no
    // number ends in "Transfer Failed" instead. With both tool and RPM at 0 the RPM message is the
    // one expected, so the order of the checks matters. The plunge rate case types 0.1 itself: the
    // limit is not an allowed value.
    const Case cases[] = {
        {"tool 0", 1, {{dlgSelectDrills::kToolNumberId, "0"}},
         {L"Tool number must be greater than zero", L"Validation Failed"}},
        {"tool 0 and rpm 0", 1, {{dlgSelectDrills::kToolNumberId, "0"}, {dlgSelectDrills::kRpmId, "0"}},
         {L"RPM must be greater than 1", L"Validation Failed"}},
        {"negative break-through", 1, {{dlgSelectDrills::kDepthId, "-1"}},
         {L"Extra Breakthru must not be negative", L"Validation Failed"}},
        {"spot depth 0", 0, {{dlgSelectDrills::kDepthId, "0"}},
         {L"Max Drill Depth must be greater than zero", L"Validation Failed"}},
        {"rate 0.1", 1, {{dlgSelectDrills::kPlungeRateId, "0.1"}},
         {L"Plunge rate must be greater than 0.1", L"Validation Failed"}},
        {"spot diameter 0", 0, {{dlgSelectDrills::kDiameterId, "0"}},
         {L"Diameter must be greater than zero", L"Validation Failed"}},
        {"not a number", 1, {{dlgSelectDrills::kToolNumberId, "x"}}, {L"Transfer Failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<drill_group> groups = Drills();
        // A copy taken before the dialog runs, since Play lets the dialog write straight into
        // `groups`.
        const std::vector<drill_group> before = groups;
        bool stayed = false;
        const int result = Play(groups, true, [&](dlgSelectDrills& dialog) {
            // Row 0 is already current when the dialog opens and needs no event.
            if (c.row != 0) SendListEvent(List(dialog, dlgSelectDrills::kListId), wxEVT_LIST_ITEM_SELECTED, c.row);
            for (const auto& [id, text] : c.typed) Type(dialog, id, text);
            Press(dialog, wxID_OK);
            // Still modal after OK means the refusal did not end the dialog. The Cancel that
            // follows is what ends it, and so the result below must be wxID_CANCEL.
            stayed = dialog.IsModal();
            Press(dialog, wxID_CANCEL);
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(result, wxID_CANCEL);
        // The validator's own box may come first.
        ASSERT_GE(messages.size(), c.messages.size());
        // Compares only the last boxes, as many as the case expects. The check above must be
        // fatal: with fewer messages than expected, the start iterator would lie before the
        // beginning of the vector.
        EXPECT_EQ(std::vector<std::wstring>(messages.end() - static_cast<long>(c.messages.size()), messages.end()),
                  c.messages);
        EXPECT_EQ(groups[1].toolNumber, before[1].toolNumber);
        EXPECT_EQ(groups[1].breakThru, before[1].breakThru);
    }
}

// Sends the deselect event for the row just selected, as a click on empty space does, and then
// types. If the dialog gave up its current drill there, the typed values would not reach
// groups[1].
TEST_F(DrillListDialog, AClickOnEmptySpaceKeepsTheDrillAndOkStoresWhatWasTyped)
{
    std::vector<drill_group> groups = Drills();
    const int result = Play(groups, true, [&](dlgSelectDrills& dialog) {
        wxListCtrl& list = List(dialog, dlgSelectDrills::kListId);
        SendListEvent(list, wxEVT_LIST_ITEM_SELECTED, 1);
        SendListEvent(list, wxEVT_LIST_ITEM_DESELECTED, 1);
        Type(dialog, dlgSelectDrills::kToolNumberId, "7");
        // Just a little above the limit of 0.1, so a small plunge rate is accepted. The display is
        // in millimetres, so the values come back without any unit conversion.
        Type(dialog, dlgSelectDrills::kPlungeRateId, "0.5");
        Type(dialog, dlgSelectDrills::kDepthId, "2.25");
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(groups[1].toolNumber, 7);
    EXPECT_DOUBLE_EQ(groups[1].plungeRate, 0.5);
    EXPECT_DOUBLE_EQ(groups[1].breakThru, 2.25);
}

TEST_F(DrillListDialog, CancelWritesTheCurrentDrillNotBackAndNoDrillsShowNothing)
{
    std::vector<drill_group> groups = Drills();
    const int result = Play(groups, true, [&](dlgSelectDrills& dialog) {
        SendListEvent(List(dialog, dlgSelectDrills::kListId), wxEVT_LIST_ITEM_SELECTED, 1);
        Type(dialog, dlgSelectDrills::kToolNumberId, "8");
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The number from Drills(), not the typed 8.
    EXPECT_EQ(groups[1].toolNumber, 3);

    std::vector<drill_group> none;
    // Built here and not through Play, because nothing is to be played: with an empty vector
    // ShowModal must return wxID_CANCEL without opening. The handler below turns any dialog that
    // does appear into a failure.
    dlgSelectDrills dialog(nullptr, dlgSelectDrills::kDialogId, "Select Drills", wxDefaultPosition, wxSize(400, 300),
                           dlgSelectDrills::kStyle);
    dialog.drillGroups = &none;
    DialogAnswers answers([](wxDialog&) {
        ADD_FAILURE() << "shown";
        return static_cast<int>(wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

// ---- The whole job ---------------------------------------------------------

class DrillJobInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is remembered here and put
        // back in TearDown, whatever the test did to it.
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        // Waits until the application has settled and its document has a geometry, for at most 30
        // seconds. A fatal failure in SetUp keeps the test body from running on a half-started
        // application.
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app) && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        // The numbers typed into the dialogs and the rows compared later are in millimetres, so
        // the display unit is fixed before any command runs.
        SetDisplayMM(start.app->GetPreferences(), true);
    }
    void TearDown() override { std::filesystem::current_path(folder); }

    bool Run(const char* command) { return RunUntilSettled(*start.app, command); }

    int Answer(wxDialog& dialog)
    {
        // Answers each modal dialog of the job by its type. The file name and kind are read when
        // the file dialog comes up, so a test sets nextFile before it runs "Open". The hole list
        // has no branch here: it does not run modally and is played by a HoleListPlayer.
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, nextFile, nextKind);
        if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog)) return ChooseMillimetreUnits(*choice);
        if (IsStockDialog(dialog)) return FillStockDialog(dialog, {});
        if (auto* drills = dynamic_cast<dlgSelectDrills*>(&dialog)) {
            if (cancelDrills) {
                return DriveModal(dialog, [drills] {
                    // Types a tool number before cancelling, so that there is an entry for Cancel
                    // to discard.
                    Type(*drills, dlgSelectDrills::kToolNumberId, "9");
                    Press(*drills, wxID_CANCEL);
                });
            }
            return DriveModal(dialog, [this, drills] {
                // The rows are collected anew each time the drill list opens.
                drillRows.clear();
                wxListCtrl& list = List(*drills, dlgSelectDrills::kListId);
                for (long row = 0; row < list.GetItemCount(); ++row) drillRows.push_back(Cell(list, row, 0));
                // The spot drill: Ø10, tool 1; the 6 mm drill: tool 2, 1.5
                // through; the 3 mm drill: tool 3.
                Type(*drills, dlgSelectDrills::kDiameterId, "10");
                SendListEvent(list, wxEVT_LIST_ITEM_SELECTED, 1);
                Type(*drills, dlgSelectDrills::kToolNumberId, "2");
                Type(*drills, dlgSelectDrills::kDepthId, "1.5");
                SendListEvent(list, wxEVT_LIST_ITEM_SELECTED, 2);
                Type(*drills, dlgSelectDrills::kToolNumberId, "3");
                Press(*drills, wxID_OK);
            });
        }
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;  // the margin question
        // An unknown dialog is reported and cancelled, so the test fails with its title and does
        // not wait for an answer.
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
        return wxID_CANCEL;
    }

    AppWithWindow start;
    BuiltImageFolder images;
    CMainFrame* frame = nullptr;
    std::filesystem::path folder;
    std::string nextFile;
    std::string nextKind;
    std::vector<std::wstring> drillRows;
    bool cancelDrills = false;  // the drill list is cancelled
};

// Takes the job as compact JSON once the stock is defined and compares it after each abandoned
// "drill", so a change in anything the JSON holds would show.
TEST_F(DrillJobInTheWindow, CancelInEitherListLeavesTheJobAndTheSettingsAlone)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();
    const std::string stl = start.dir.File("feature.stl");
    WriteFeaturePartStl(stl);
    nextFile = stl;
    Run("Open");
    ASSERT_TRUE(Run("definestock2"));
    std::string before;
    doc.GetJob()->ToJSON().ToCompactString(before);

    struct Case {
        const char* what;
        int holeListButton;
        bool drillListCancelled;
    };
    for (const Case& c : {Case{"hole list", wxID_CANCEL, false}, Case{"drill list", wxID_OK, true}}) {
        SCOPED_TRACE(c.what);
        cancelDrills = c.drillListCancelled;
        // The player switches all holes off, so that Cancel in the hole list has a change to throw
        // away.
        HoleListPlayer player([](dlgHoles& list) { list.RunCommand(HoleCommand::DisableAll); }, c.holeListButton);
        // The command returns false when it is given up; the complete run in the next test returns
        // true.
        EXPECT_FALSE(Run("drill"));
        EXPECT_TRUE(player.played);
        std::string after;
        doc.GetJob()->ToJSON().ToCompactString(after);
        EXPECT_EQ(after, before);
        // Looks for the "drills" entry in the preferences: a cancelled command must not create it.
        EXPECT_FALSE(start.app->GetPreferences().MarkDirty().Get("drills").IsDefined());
        // Keeps the loop below from passing on an empty list. The loop asks for IsShown because a
        // closed hole list is only hidden and may still be among the top-level windows.
        EXPECT_FALSE(wxTopLevelWindows.empty());
        for (wxWindow* window : wxTopLevelWindows) EXPECT_FALSE(dynamic_cast<dlgHoles*>(window) && window->IsShown());
    }
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

TEST_F(DrillJobInTheWindow, FromTheFeaturePartToAProgramThatDrillsEachHoleAtItsDepth)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    CRiveltoDoc& doc = *start.app->GetDocument();

    const std::string stl = start.dir.File("feature.stl");
    // The returned part holds the true position, diameter and bottom of each hole. The program is
    // measured against these and not against what the application detected.
    const FeaturePart part = WriteFeaturePartStl(stl);
    nextFile = stl;
    Run("Open");
    ASSERT_TRUE(Run("definestock2"));
    const BoundingBox stock = doc.GetJob()->GetStock()->GetBounds();

    // The hole list: three rows, all on, accepted as found.
    std::vector<std::wstring> types;
    std::wstring count;
    HoleListPlayer player(
        [&](dlgHoles& list) {
            wxListCtrl& rows = List(list, dlgHoles::kListId);
            for (long row = 0; row < rows.GetItemCount(); ++row) types.push_back(Cell(rows, row, 4));
            count = list.CountText().ToStdWstring();
        },
        wxID_OK);
    ASSERT_TRUE(Run("drill"));
    EXPECT_TRUE(player.played);
    // Sorted because the order of the holes in the list is not what is tested here.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::wstring>{L"Blind", L"Thru", L"Thru"}));
    EXPECT_EQ(count, L"3 of 3 Holes Selected");
    // Three holes but only two drills after the spot drill: holes of the same diameter share one.
    // That gives the three operations expected below.
    EXPECT_EQ(drillRows, (std::vector<std::wstring>{L"Spot Drill", L"6.000", L"3.000"}));
    EXPECT_TRUE(ErrorMessages(answers).empty());

    const auto setup = doc.GetJob()->GetSetup(0);
    const auto ops = setup->GetOperations();
    ASSERT_EQ(ops.size(), 3u);
    std::vector<int> tools;
    for (const auto& op : ops) {
        ASSERT_TRUE(op->CopyTool());
        // The tools follow the order of the operations. The list is used again for the
        // interpreter, which has to know the tools the program calls.
        tools.push_back(op->CopyTool()->GetToolNumber());
    }
    EXPECT_EQ(tools, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ops[0]->GetName(), L"Spot Drill");

    // Calculate from the side panel and save through LinuxCNC (mm).
    const std::string program = start.dir.File("feature");
    // Calculates until no operation is dirty any more, then saves from the inspect dialog. The
    // name is passed without an ending; the file is read back with ".nc".
    ASSERT_TRUE(CalculateFromThePanel(
        *frame, [&] { return std::none_of(ops.begin(), ops.end(), [](const auto& op) { return op->IsDirty(); }); },
        [&](InspectDialog& dialog) { SaveProgram(dialog, program, "LinuxCNC (mm)", nextFile, nextKind); }));
    EXPECT_TRUE(ErrorMessages(answers).empty());

    const std::string text = FileText(program + ".nc");
    ASSERT_FALSE(text.empty());
    // The spot drill's tool change names the Ø10 typed into the list.
    EXPECT_NE(text.find("; Tool 1: End Mill Diameter=10.000 mm, Taper=59.0 deg,"), std::string::npos) << text.substr(0, 600);
    Rs274Options options;
    options.tools = tools;
    const Rs274Run run = RunRs274(text, options);
    ASSERT_TRUE(RunsCleanly(run));

    // Back to the part's coordinates by adding program zero. Every feed
    // goes straight down at a hole centre (within the printed 0.01 mm) and
    // ends at one of the depths of that hole: the spot's, the through
    // holes' 1.5 below the bottom, the blind hole's floor.
    const Point zero = doc.GetJob()->GetProgramZero();
    constexpr double kPrinted = 0.0006;
    // Depth of the spot drill's cone for each millimetre of radius. With 59° between axis and
    // flank this is tan(31°), about 0.601, so a 6 mm hole is spotted about 1.80 mm deep and a 3 mm
    // hole about 0.90 mm.
    const double spotT = std::tan((90.0 - 59.0) * M_PI / 180.0);
    std::vector<double> rates;
    for (const auto& op : ops) rates.push_back(op->GetPlungerate().GetMM());
    EXPECT_TRUE(FeedsCarryRates(run, rates, 0.5));
    std::vector<Point> path;
    // One list of depths for each hole, with the same index as part.holes.
    std::vector<std::vector<double>> depthsReached(part.holes.size());
    for (const Rs274Call& move : run.Moves()) {
        const Point from = move.start + zero;
        const Point to = move.end + zero;
        if (move.kind == Rs274Call::Kind::Traverse) {
            // Rapids are stored as pairs of start and end, so entries 2k and 2k + 1 belong to one
            // move. The check at the end relies on this and steps by two.
            path.push_back(from);
            path.push_back(to);
            continue;
        }
        const auto at = std::find_if(part.holes.begin(), part.holes.end(), [&](const FeatureHole& h) {
            return std::hypot(to.x - h.x, to.y - h.y) <= 0.01;
        });
        ASSERT_NE(at, part.holes.end()) << "a feed away from every hole: " << move.name << " " << move.args;
        // The end of the feed has been matched to a hole; its start must lie over the same point,
        // which makes the feed vertical.
        EXPECT_LE(std::hypot(from.x - to.x, from.y - to.y), 0.01) << move.args;
        // Only feeds that go down count as a depth; a feed back up would not.
        if (to.z < from.z) depthsReached[static_cast<std::size_t>(at - part.holes.begin())].push_back(to.z);
    }
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        const FeatureHole& h = part.holes[i];
        SCOPED_TRACE(h.x);
        // The cone is as wide as the hole where it meets the top face, so its point lies radius
        // times spotT below the top.
        const double spotZ = part.thickness - h.diameter / 2 * spotT;
        // The underside of the part is at z 0, so a bottom of 0 marks a through hole. It is
        // drilled to -1.5, the break-through typed into the drill list; a blind hole ends at its
        // own floor.
        const double drillZ = h.bottomZ == 0 ? -1.5 : h.bottomZ;
        std::vector<double>& reached = depthsReached[i];
        // One feed down by the spot drill and one by the hole's own drill. Fatal because both
        // entries are read below.
        ASSERT_EQ(reached.size(), 2u);
        // Ascending order puts the deepest first, so reached[0] belongs to the drill and
        // reached[1] to the spot.
        std::sort(reached.begin(), reached.end());
        EXPECT_NEAR(reached[0], drillZ, 0.01);
        EXPECT_NEAR(reached[1], spotZ, 0.02);
    }
    // The run is still in program coordinates, so the limit of -1.5 is moved there by subtracting
    // the zero that was added to the moves above.
    EXPECT_TRUE(NothingBelow(run, -1.5 - zero.z, kPrinted));
    EXPECT_GE(stock.max.z, part.topZ() - 1e-6);

    // No rapid meets the part, for the widest drill; a rapid straight up
    // is the way out of the hole just drilled and is left aside.
    std::vector<CFace> faces;
    // Reads back the same STL that the application opened, so the rapids are checked against the
    // true surface with its holes.
    ASSERT_TRUE(ReadBinaryStl(ToWide(stl), faces, kStlTriangleLimit).ok);
    std::vector<camlib::test::Triangle> triangles;
    for (const CFace& f : faces)
        triangles.push_back({Point(f.p1.x, f.p1.y, f.p1.z), Point(f.p2.x, f.p2.y, f.p2.z), Point(f.p3.x, f.p3.y, f.p3.z)});
    const camlib::test::ContactOracle oracle(triangles, ops[1]->CopyTool()->MakeDropCutter(1, 0.0), 0.001, -10.0);
    std::size_t looked = 0;
    for (std::size_t i = 0; i + 1 < path.size(); i += 2) {
        const Point& a = path[i];
        const Point& b = path[i + 1];
        // Skips a move only if it rises and its x and y stay the same. Such a move starts down in
        // the hole, where the drill fills the bore and would count as contact.
        if (b.z > a.z && std::hypot(b.x - a.x, b.y - a.y) < 1e-6) continue;
        ++looked;
        const camlib::test::SinkReport sink =
            camlib::test::FollowMoves({path[i], path[i + 1]}, oracle, 0.25, kPrinted);
        // Each remaining rapid is followed on its own, and the cutter may sink into the part by no
        // more than the small allowance kPrinted.
        EXPECT_LE(sink.depth, kPrinted) << "rapid to " << b.x << " " << b.y << " " << b.z;
    }
    // Three moves across for the spot drill and three for the two other drills together. The count
    // also shows that the loop had moves to check.
    EXPECT_EQ(looked, 6u) << "a move across to each hole of each drill";
}

}  // namespace

}  // namespace drill_window_test
