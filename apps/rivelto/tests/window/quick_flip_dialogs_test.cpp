// The job-type and quick-flip dialogs driven through their controls: each
// job button ends the job-type dialog with its choice, Cancel with none;
// "Stock Dimensions" and "Quick Flip Setup" refuse what is out of range
// or does not fit the block (the first failure only, its field selected,
// the dialog left open), a block below the part's size in the field where
// it is typed, and one of the part's own size once, for its cause;
// in inch display the fields show millimetres / 25.4 at 4 decimals and OK
// without edits gives back each value within half the last digit shown;
// a tool chosen keeps what was typed.
#include "support/dialog_driver.h"
#include "support/window_test_support.h"

#include "dialogs/flip_op_dialog.h"
#include "dialogs/flip_stock_dialog.h"
#include "dialogs/select_job_dialog.h"

#include "camlib/tool.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quick_flip_dialogs_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindControl;
using rivelto::test::FindField;
using rivelto::test::TypeInto;
using rivelto::test::WaitForFocus;
using rivelto::test::WaitForWholeSelection;

// Half of the last digit shown: 0.0005 mm, or 0.00005 in in millimetres.
constexpr double kHalfDigitMM = 0.0005;
// This comes to 0.00127 mm. The dialogs' values stay in millimetres in either display, so only the
// allowance changes. For example, 2.54321 mm shows as 0.1001 in, which reads back as 2.54254 mm:
// 0.00067 mm off, too far for kHalfDigitMM but within this.
constexpr double kHalfDigitInch = 0.00005 * 25.4;

// One edit to make before OK. The text is in the dialog's display unit, so the same digits mean
// another length when the dialog shows inches.
struct Typed {
    const char* field;
    const char* text;
};

// Runs the dialog with the texts typed and OK pressed; the error boxes'
// texts, whether it ended with OK, and the selection of the field that has
// the focus once OK was refused.
struct Outcome {
    // Stays false until the dialog has returned from its modal run.
    bool ok = false;
    // Every message box, in the order shown. Tests compare the whole list, so a second message
    // fails them as surely as a wrong one.
    std::vector<std::wstring> errors;
    // Filled only while the dialog is still open after OK, so it is empty for accepted values.
    std::string selected;
};

// `refused` (may be null) names the field OK should refuse: the focus,
// which the display hands over in its own time, is waited for there.
// `before` (may be empty) acts on the shown dialog before the typing.
template <class Dialog, class Run>
Outcome TypeAndOK(Dialog& dialog, const std::vector<Typed>& typed, Run run, const char* refused = nullptr,
                  const std::function<void(wxWindow&)>& before = nullptr)
{
    // Declared before the answers that capture it by reference, so it is still alive when they are
    // destroyed.
    Outcome outcome;
    // One handler serves both the dialog under test and the message boxes that its OK raises. Such
    // a box arrives while the outer DriveModal is still inside Click, which is why the box is
    // looked for first: driven like the dialog, it would be searched for fields it does not have.
    DialogAnswers answers([&](wxDialog& d) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(&d)) {
            outcome.errors.push_back(box->GetMessage().ToStdWstring());
            // The cast makes this return an int like the one below; a lambda without a stated
            // return type must deduce the same type from each return.
            return static_cast<int>(wxID_OK);
        }
        // The order matters: `before` may untick groups, then the texts go in as listed, then OK
        // is judged on the result.
        return DriveModal(d, [&] {
            if (before) before(d);
            for (const Typed& t : typed) TypeInto(*FindField(d, t.field), t.text);
            Click(d, wxID_OK);
            // An accepted OK has already ended the modal loop, so a dialog that is still modal has
            // refused the values.
            if (d.IsModal()) {
                // Reading the selection without these waits could catch the focus before it has
                // moved, and a correct refusal would then fail now and then.
                if (refused) {
                    WaitForFocus(FindField(d, refused));
                    WaitForWholeSelection(*FindField(d, refused));
                }
                // FindFocus may give null or a control that is not a text field; the cast turns
                // both into null and `selected` stays empty.
                if (auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()))
                    outcome.selected = field->GetStringSelection().utf8_string();
                // A refused dialog has to be closed here, or its modal run would not return and
                // the test would hang. Cancel also makes `run` report false.
                Click(d, wxID_CANCEL);
            }
        });
    });
    // The caller supplies the call because the dialogs name it differently: RunModal for the
    // stock, Execute for the operations.
    outcome.ok = run(dialog);
    return outcome;
}

// Common ground for these tests: the images are in place before a dialog is built, and events left
// over from one test are handled before the next begins.
class QuickFlipDialogs : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no dialog is built without
    // its images.
    void SetUp() override { ASSERT_TRUE(rivelto::test::ProgramImageFolder::Loaded()); }
    void TearDown() override { rivelto::test::PumpPending(); }

    // As a member it is constructed before SetUp asks Loaded() and destroyed after TearDown, so it
    // outlasts the last pumped events.
    rivelto::test::ProgramImageFolder images;
};

TEST_F(QuickFlipDialogs, EachJobButtonEndsTheJobTypeDialogWithItsChoice)
{
    using Choice = UiHost::JobTypeChoice;
    // Cancel is given by name like the other buttons, so that one Click call serves all four rows.
    const struct {
        const char* button;
        Choice choice;
    } cases[] = {
        {"ID_3AXIS", Choice::ThreeAxis},
        {"ID_FLIP", Choice::Flip},
        {"ID_QUICK_FLIP", Choice::QuickFlip},
        {"wxID_CANCEL", Choice::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // On the heap and ended with Destroy(). The choice has to be read between ShowModal and
        // Destroy, as the dialog must not be used afterwards.
        auto* dialog = new SelectJobDialog(nullptr);
        // Measured before the dialog is shown, so the sizes must already be set by its
        // constructor. 80 × 60 stands for a picture of 240 × 180.
        for (const char* picture : {"ID_3_IMAGE", "ID_FLIP_IMAGE", "ID_QUICK_FLIP_IMAGE"})
            EXPECT_EQ(FindControl(*dialog, picture)->GetSize(), wxSize(80, 60)) << "a third of the picture";
        // Created anew in each round, since the handler refers to this round's `c`.
        DialogAnswers answers([&](wxDialog& d) { return DriveModal(d, [&] { Click(d, c.button); }); });
        dialog->ShowModal();
        EXPECT_EQ(dialog->choice, c.choice);
        dialog->Destroy();
    }
}

// The rows also fix the order of the checks. A thickness of 0 is below the part's 20 mm too, yet
// it gets the range message, while a width of 0.001 is within the range and gets the part's. The
// inch limit is its own and not 2000 mm converted: 60.0001 in is about 1524.003 mm and is still
// refused.
TEST_F(QuickFlipDialogs, StockSizesFrom0001To2000MmOr60InNotBelowThePartsFirstFailureOnly)
{
    struct Case {
        const char* why;
        bool mm;
        // Fields not listed keep the 100 × 80 × 30 block, so each row tests just what it types.
        std::vector<Typed> typed;
        std::wstring error;   // empty: accepted
        const char* refused;  // the field selected, or null
        const char* selected;
    } cases[] = {
        {"the typical block", true, {{"ID_STOCK_WIDTH", "100"}}, L"", nullptr, ""},
        {"the largest", true, {{"ID_STOCK_WIDTH", "2000"}, {"ID_STOCK_HEIGHT", "2000"}}, L"", nullptr, ""},
        // The part is 90 × 70 × 20.
        {"the smallest, narrower than the part", true, {{"ID_STOCK_WIDTH", "0.001"}},
         L"Stock Width must not be less than '90.000 mm': the stock would be narrower than the part",
         "ID_STOCK_WIDTH", "0.001"},
        {"a height below the part's", true, {{"ID_STOCK_HEIGHT", "69.5"}},
         L"Stock Height must not be less than '70.000 mm': the stock would be narrower than the part",
         "ID_STOCK_HEIGHT", "69.5"},
        {"0.01 narrower than the part", true, {{"ID_STOCK_WIDTH", "89.99"}},
         L"Stock Width must not be less than '90.000 mm': the stock would be narrower than the part",
         "ID_STOCK_WIDTH", "89.99"},
        {"0.01 less high than the part", true, {{"ID_STOCK_HEIGHT", "69.99"}},
         L"Stock Height must not be less than '70.000 mm': the stock would be narrower than the part",
         "ID_STOCK_HEIGHT", "69.99"},
        {"0.01 thinner than the part", true, {{"ID_STOCK_THICKNESS", "19.99"}},
         L"Stock Thickness must not be less than '20.000 mm': the stock would be thinner than the part",
         "ID_STOCK_THICKNESS", "19.99"},
        {"the part's own size", true,
         {{"ID_STOCK_WIDTH", "90"}, {"ID_STOCK_HEIGHT", "70"}, {"ID_STOCK_THICKNESS", "20"}}, L"", nullptr, ""},
        {"zero thickness", true, {{"ID_STOCK_THICKNESS", "0"}},
         L"Stock Thickness must be between '0.001' and '2000.000'", "ID_STOCK_THICKNESS", "0"},
        {"two wrong: the first", true, {{"ID_STOCK_HEIGHT", "-5"}, {"ID_STOCK_THICKNESS", "2000.001"}},
         L"Stock Height must be between '0.001' and '2000.000'", "ID_STOCK_HEIGHT", "-5"},
        {"60 in", false, {{"ID_STOCK_WIDTH", "60"}}, L"", nullptr, ""},
        {"60.0001 in", false, {{"ID_STOCK_WIDTH", "60.0001"}}, L"Stock Width must be between '0.0010' and '60.0000'",
         "ID_STOCK_WIDTH", "60.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new dialog for each row, so that nothing typed in one carries over to the next.
        dlgFlipStock dialog(nullptr);
        // The sizes are always given in millimetres, also for the rows typed in inches; displayMM
        // only changes what the fields show and how they are read.
        dialog.values.geometrySize = Point(90, 70, 20);
        dialog.values.stockSize = Point(100, 80, 30);
        dialog.values.displayMM = c.mm;
        // `refused` is null in the accepted rows, as there is no refusal whose focus could be
        // waited for.
        const Outcome outcome = TypeAndOK(dialog, c.typed, [](dlgFlipStock& d) { return d.RunModal(); }, c.refused);
        EXPECT_EQ(outcome.ok, c.error.empty());
        // The full list is compared: one message for a refusal even when two fields are wrong,
        // none for an accepted block.
        EXPECT_EQ(outcome.errors, c.error.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.error});
        EXPECT_EQ(outcome.selected, c.selected);
        // The part's size is shown for reference only. The dialog is a local object, so its
        // controls can still be looked up after it has closed.
        EXPECT_FALSE(FindField(dialog, "ID_GEOMETRY_WIDTH")->IsEditable());
    }
}

// Adds two flat tools and a way to make valid starting values, so that a test need change only the
// value it is about.
class FlipOperationsDialog : public QuickFlipDialogs {
protected:
    // With `tools` false both tools stay as NewFlipOpValues leaves them, not chosen, which the
    // tests of missing tools rely on.
    FlipOpValues Values(bool mm, bool tools = true)
    {
        FlipOpValues values = NewFlipOpValues(mm);
        if (tools) {
            values.facingTool = facing;
            values.edgeTool = edge;
        }
        return values;
    }

    // Each test gets its own pair. They are held as shared pointers so that a test can check that
    // the dialog gave back the very tool it was offered.
    std::shared_ptr<CTool> facing = MakeFlatTool(1, 12, 20, 12, 50, 2);
    std::shared_ptr<CTool> edge = MakeFlatTool(2, 6, 20, 6, 50, 2);
};

// The rows show which checks depend on the ticks. With both groups off, a facing depth of -5 and
// missing tools pass, but the offset is still checked. With both on and no tools, only the facing
// tool is named although the edge tool is missing as well.
TEST_F(FlipOperationsDialog, ToolsThenTheTickedGroupsLengthsFirstFailureOnly)
{
    struct Case {
        const char* why;
        bool mm;
        bool tools;
        std::vector<Typed> typed;
        // Runs before the typing; null leaves both groups ticked.
        std::function<void(wxWindow&)> untick;
        std::wstring error;
    } cases[] = {
        {"the defaults", true, true, {}, nullptr, L""},
        {"no tools: facing named only", true, false, {}, nullptr, L"No facing tool selected"},
        {"facing off: no tool needed, any depth", true, false, {{"ID_FACE_DEPTH", "-5"}},
         [](wxWindow& d) {
             // SetValue sends no check box event in wxWidgets, so the dialog has to read the ticks
             // itself when OK is pressed.
             static_cast<wxCheckBox*>(FindControl(d, "ID_FACE_ENABLE"))->SetValue(false);
             static_cast<wxCheckBox*>(FindControl(d, "ID_EDGE_ENABLE"))->SetValue(false);
         },
         L""},
        {"the offset with both groups off", true, true, {{"ID_BOTTOM_OFFSET", "200.001"}},
         [](wxWindow& d) {
             // Both groups are off here so that the offset is the only length left to refuse.
             static_cast<wxCheckBox*>(FindControl(d, "ID_FACE_ENABLE"))->SetValue(false);
             static_cast<wxCheckBox*>(FindControl(d, "ID_EDGE_ENABLE"))->SetValue(false);
         },
         L"Offset from Stock Bottom must be between '0.000' and '200.000'"},
        {"200 mm passes", true, true, {{"ID_EDGE_DEPTH", "200"}}, nullptr, L""},
        {"facing depth", true, true, {{"ID_FACE_DEPTH", "200.001"}, {"ID_EDGE_DEPTH", "-1"}}, nullptr,
         L"Facing Depth must be between '0.000' and '200.000'"},
        {"edge distance", true, true, {{"ID_EDGE_DISTANCE", "-0.5"}}, nullptr,
         L"Distance to Remove must be between '0.000' and '200.000'"},
        {"8 in passes", false, true, {{"ID_EDGE_DEPTH", "8.0000"}}, nullptr, L""},
        {"8.0001 in", false, true, {{"ID_EDGE_DEPTH", "8.0001"}}, nullptr,
         L"Cut Depth must be between '0.0000' and '8.0000'"},
    };
    // As with the stock sizes, the inch limit is a round number of its own: 8 in is 203.2 mm and
    // passes, though millimetre display stops at 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dlgFlipOp2 dialog(nullptr, {});
        dialog.values = Values(c.mm, c.tools);
        // No field is named as refused, so the focus is not waited for and `selected` is left
        // unchecked.
        const Outcome outcome =
            TypeAndOK(dialog, c.typed, [](dlgFlipOp2& d) { return d.Execute(); }, nullptr, c.untick);
        EXPECT_EQ(outcome.ok, c.error.empty());
        EXPECT_EQ(outcome.errors, c.error.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.error});
    }
}

// Both limits are worked out from the block. Facing must stay below the thickness, so 30 out of 30
// is already refused. With the default facing of 2 mm the faced block is 28 high, which leaves 28
// - 20 = 8 mm under the part; an offset of 9 would put its top at 29.
TEST_F(FlipOperationsDialog, ValuesThatDoNotFitTheBlockKeepTheDialogOpenOnTheirField)
{
    // The block 100 × 80 × 30 around a part 20 high, as the command gives them.
    struct Case {
        const char* why;
        // The field typed into is also the one expected to be refused, and its text is what should
        // be found selected.
        Typed typed;
        std::wstring error;
    } cases[] = {
        {"facing through the block", {"ID_FACE_DEPTH", "30"},
         L"Facing Depth must be less than the stock thickness of '30.000 mm'"},
        {"the part out of the faced top", {"ID_BOTTOM_OFFSET", "9"},
         L"Offset from Stock Bottom must not be more than '8.000 mm': the part would stand out of the top "
         L"of the stock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dlgFlipOp2 dialog(nullptr, {});
        // The length a row does not type keeps its default; the limit of 8 mm in the second row
        // depends on the default facing depth.
        dialog.values = Values(true);
        dialog.values.stockSize = Point(100, 80, 30);
        dialog.values.partSize = Point(90, 70, 20);
        const Outcome outcome =
            TypeAndOK(dialog, {c.typed}, [](dlgFlipOp2& d) { return d.Execute(); }, c.typed.field);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.errors, std::vector<std::wstring>{c.error});
        EXPECT_EQ(outcome.selected, c.typed.text) << "the field named is selected";
    }
}

// A block of the part's own size (90 × 70 × 20), as Stock Dimensions
// offers it for a part just opened: OK with the dialog's own values and no
// tool chosen says once why neither cut can be made, before the tools;
// with both groups unticked and the part on the block's bottom, OK closes.
TEST_F(FlipOperationsDialog, ABlockOfThePartsOwnSizeIsToldOnceForItsCauseBeforeTheTools)
{
    const auto untickBoth = [](wxWindow& d) {
        static_cast<wxCheckBox*>(FindControl(d, "ID_FACE_ENABLE"))->SetValue(false);
        static_cast<wxCheckBox*>(FindControl(d, "ID_EDGE_ENABLE"))->SetValue(false);
    };
    struct Case {
        const char* why;
        std::vector<Typed> typed;
        // The second row needs its offset of 0 as well as the unticking: the part is as high as
        // the block, so any offset would lift it out of the top.
        std::function<void(wxWindow&)> untick;
        std::wstring error;
    } cases[] = {
        {"as the dialog opens", {}, nullptr,
         L"The stock, 90.000 mm × 70.000 mm × 20.000 mm, is no larger than the part, 90.000 mm × 70.000 mm × "
         L"20.000 mm: it leaves nothing to face off its top or to cut off its edges. Give a larger stock in Stock "
         L"Dimensions, or untick Face Top of Stock and Cut Reference Edges"},
        {"both unticked, the part on the bottom", {{"ID_BOTTOM_OFFSET", "0"}}, untickBoth, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dlgFlipOp2 dialog(nullptr, {});
        // Without tools on purpose: if the tools were checked first, the message would be about
        // the facing tool and not about the block.
        dialog.values = Values(true, false);
        dialog.values.stockSize = Point(90, 70, 20);
        dialog.values.partSize = Point(90, 70, 20);
        const Outcome outcome =
            TypeAndOK(dialog, c.typed, [](dlgFlipOp2& d) { return d.Execute(); }, nullptr, c.untick);
        EXPECT_EQ(outcome.ok, c.error.empty());
        EXPECT_EQ(outcome.errors, c.error.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.error});
    }
}

TEST_F(FlipOperationsDialog, InchesShowMillimetresOver254AndOKWithoutEditsKeepsThem)
{
    // The same millimetre values go through both displays, so only the texts and the allowance
    // differ.
    for (bool mm : {true, false}) {
        SCOPED_TRACE(mm ? "millimetres" : "inches");
        const double half = mm ? kHalfDigitMM : kHalfDigitInch;
        FlipOpValues start = Values(mm);
        // More decimals than either display shows, so this value cannot come back exactly from its
        // text and really tests the rounding.
        start.bottomOffset = 2.54321;
        start.facingDepth = 1.0;
        start.edgeDistance = 3.17;
        // Exactly 0.375 in, a value that inch display shows without loss.
        start.edgeDepth = 9.525;
        dlgFlipOp2 dialog(nullptr, {});
        dialog.values = start;
        std::vector<std::string> shown;
        std::string units, faceTool;
        // No branch for message boxes: the starting values are valid, so the dialog itself is the
        // only one expected.
        DialogAnswers answers([&](wxDialog& d) {
            return DriveModal(d, [&] {
                for (const char* name : {"ID_BOTTOM_OFFSET", "ID_FACE_DEPTH", "ID_EDGE_DISTANCE", "ID_EDGE_DEPTH"})
                    shown.push_back(FindField(d, name)->GetValue().utf8_string());
                units = static_cast<wxStaticText*>(FindControl(d, "ID_UNITS"))->GetLabel().utf8_string();
                faceTool = static_cast<wxStaticText*>(FindControl(d, "ID_FACE_TOOL_NAME"))->GetLabel().utf8_string();
                Click(d, wxID_OK);
            });
        });
        // The values are worth comparing only if OK was accepted, hence the fatal check.
        ASSERT_TRUE(dialog.Execute());
        if (mm) {
            EXPECT_EQ(shown, (std::vector<std::string>{"2.543", "1.000", "3.170", "9.525"}));
            EXPECT_EQ(units, "All units are mm");
        } else {
            // For example, 1 mm is 0.03937 in and shows as 0.0394, which reads back as 1.00076 mm.
            EXPECT_EQ(shown, (std::vector<std::string>{"0.1001", "0.0394", "0.1248", "0.3750"}));
            EXPECT_EQ(units, "All units are in inches");
        }
        EXPECT_EQ(faceTool, wxString(facing->GetShortName()).utf8_string());
        EXPECT_NEAR(dialog.values.bottomOffset, start.bottomOffset, half);
        EXPECT_NEAR(dialog.values.facingDepth, start.facingDepth, half);
        EXPECT_NEAR(dialog.values.edgeDistance, start.edgeDistance, half);
        EXPECT_NEAR(dialog.values.edgeDepth, start.edgeDepth, half);
    }
}


// The stock dialog's counterpart of the test above. 80.123 mm comes close to the allowance: it
// shows as 3.1544 in, which is 80.12176 mm, 0.00124 off where 0.00127 is allowed.
TEST_F(QuickFlipDialogs, StockSizesShowInInchesAndOKWithoutEditsKeepsThem)
{
    for (bool mm : {true, false}) {
        SCOPED_TRACE(mm ? "millimetres" : "inches");
        const double half = mm ? kHalfDigitMM : kHalfDigitInch;
        dlgFlipStock dialog(nullptr);
        dialog.values.geometrySize = Point(90, 70, 20);
        dialog.values.stockSize = Point(100, 80.123, 30.48);
        dialog.values.displayMM = mm;
        std::vector<std::string> shown;
        DialogAnswers answers([&](wxDialog& d) {
            return DriveModal(d, [&] {
                // The part's width is included to show that the read-only field follows the
                // display unit too.
                for (const char* name : {"ID_GEOMETRY_WIDTH", "ID_STOCK_WIDTH", "ID_STOCK_HEIGHT", "ID_STOCK_THICKNESS"})
                    shown.push_back(FindField(d, name)->GetValue().utf8_string());
                Click(d, wxID_OK);
            });
        });
        ASSERT_TRUE(dialog.RunModal());
        EXPECT_EQ(shown, mm ? (std::vector<std::string>{"90.000", "100.000", "80.123", "30.480"})
                            : (std::vector<std::string>{"3.5433", "3.9370", "3.1544", "1.2000"}));
        EXPECT_NEAR(dialog.values.stockSize.x, 100, half);
        EXPECT_NEAR(dialog.values.stockSize.y, 80.123, half);
        EXPECT_NEAR(dialog.values.stockSize.z, 30.48, half);
    }
}

// Built on the operations fixture only for its Values. Valid values matter here, because a close
// box that acted as OK would then return true and be noticed.
TEST_F(FlipOperationsDialog, TheCloseBoxEndsEveryDialogAsCancel)
{
    // Every dialog closed by its close box, valid values in the quick-flip ones.
    DialogAnswers answers([](wxDialog& d) { return DriveModal(d, [&d] { d.Close(); }); });
    auto* select = new SelectJobDialog(nullptr);
    EXPECT_EQ(select->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(select->choice, UiHost::JobTypeChoice::Cancelled);
    select->Destroy();
    dlgFlipStock stock(nullptr);
    stock.values.stockSize = Point(100, 80, 30);
    EXPECT_FALSE(stock.RunModal());
    dlgFlipOp2 operations(nullptr, {});
    operations.values = Values(true);
    EXPECT_FALSE(operations.Execute());
    // One entry for each of the three dialogs; a message box would have been a fourth.
    EXPECT_EQ(answers.Dialogs().size(), 3u) << "no message on the way";
}

TEST_F(FlipOperationsDialog, AChosenToolKeepsWhatWasTypedAndNoChoiceKeepsTheControls)
{
    // The tool handed to the picker at each call, in order, so that the test can see what the
    // dialog held at that moment.
    std::vector<std::shared_ptr<CTool>> offered;
    ToolChoiceServices tools;
    std::shared_ptr<CTool> next = edge;
    // Captures `next` by reference, so changing that variable while the dialog is open changes
    // what the next pick returns.
    tools.pickTool = [&](std::shared_ptr<CTool> current) {
        offered.push_back(current);
        return next;
    };
    dlgFlipOp2 dialog(nullptr, tools);
    dialog.values = Values(true, false);
    std::string afterPick, afterNone, toolLabel, noneLabel;
    DialogAnswers answers([&](wxDialog& d) {
        return DriveModal(d, [&] {
            // Typed as 3.25 so that a refresh can be seen: the dialog writes three decimals, and
            // the text turns into 3.250 once a tool has been picked.
            TypeInto(*FindField(d, "ID_FACE_DEPTH"), "3.25");
            // Unticked before the pick, to show that refreshing the controls afterwards does not
            // tick the group again.
            static_cast<wxCheckBox*>(FindControl(d, "ID_FACE_ENABLE"))->SetValue(false);
            Click(d, "ID_EDGE_TOOL");
            afterPick = FindField(d, "ID_FACE_DEPTH")->GetValue().utf8_string();
            toolLabel = static_cast<wxStaticText*>(FindControl(d, "ID_EDGE_TOOL_NAME"))->GetLabel().utf8_string();
            next = nullptr;  // the tool dialog left without a choice
            // Left as a bare 4: a refresh would turn it into 4.000, so the unchanged text proves
            // that a pick without a choice does not touch the controls.
            TypeInto(*FindField(d, "ID_FACE_DEPTH"), "4");
            Click(d, "ID_FACE_TOOL");
            afterNone = FindField(d, "ID_FACE_DEPTH")->GetValue().utf8_string();
            noneLabel = static_cast<wxStaticText*>(FindControl(d, "ID_FACE_TOOL_NAME"))->GetLabel().utf8_string();
            Click(d, wxID_OK);
        });
    });
    ASSERT_TRUE(dialog.Execute()) << "facing unticked: no facing tool needed";
    EXPECT_EQ(afterPick, "3.250") << "read back and shown again";
    EXPECT_EQ(toolLabel, wxString(edge->GetShortName()).utf8_string());
    EXPECT_EQ(afterNone, "4") << "untouched";
    EXPECT_EQ(noneLabel, "No Tool Selected");
    ASSERT_EQ(offered.size(), 2u);
    // The dialog started without tools, so the first pick has no current tool to offer.
    EXPECT_EQ(offered[0], nullptr);
    EXPECT_EQ(dialog.values.edgeTool, edge);
    // The tick taken off before the pick is still off in the result.
    EXPECT_FALSE(dialog.values.faceTop);
    // The depth is stored although its group is unticked. An exact comparison is enough, since 4
    // is read in millimetres without rounding.
    EXPECT_EQ(dialog.values.facingDepth, 4.0);
}

}  // namespace

}  // namespace quick_flip_dialogs_test
