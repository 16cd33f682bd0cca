// The facing dialog on the display, driven through its controls: the
// default block shown in both display units, OK without a tool, the
// stepover percent read back as a share of the tool, values stored as
// shown, bad values refused while the dialog stays open, and a tool choice
// that keeps the distance around the stock and the maximum depth as typed.
#include "dialogs/facing_toolpath_dialog.h"

#include "support/dialog_driving.h"
#include "support/flat_tool.h"
#include "support/window_test_support.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace facing_toolpath_dialog_test {

namespace {

using namespace rivelto::test;

// These strings serve both as the control names passed to TextOf and as the keys of the maps of
// shown texts. The tests compare whole maps, so a field added here needs an entry in every
// expected table too.
const std::vector<std::string> kFields = {"Feedrate",  "Plunge Rate",           "RPM",      "Stepover %",
                                          "Step Down", "Distance Around Stock", "Max Depth"};

// Takes the place of the tool picker and the cut calculation, so the tests decide what Select Tool
// yields. The callbacks from Services() hold this object's address and read its members when
// called. It must therefore outlive the dialog and must not be moved, which is why each test
// declares it before the dialog.
struct FakeTools {
    std::shared_ptr<CTool> picked;
    CutParameters cut;
    ToolChoiceServices Services()
    {
        ToolChoiceServices services;
        // With nothing picked, the current tool comes back, as if the user had left the choice
        // unchanged; that may be null.
        services.pickTool = [this](std::shared_ptr<CTool> current) { return picked ? picked : current; };
        services.cutValues = [this](const std::shared_ptr<CTool>&) { return cut; };
        return services;
    }
};

// The cast is unchecked, so the name must belong to a static text. The label comes back as UTF-8,
// to compare with narrow strings.
std::string Label(wxWindow& dialog, const char* name)
{
    return static_cast<wxStaticText*>(Child(dialog, name))->GetLabel().utf8_string();
}

class FacingDialogTest : public ::testing::Test {
protected:
    // Sets only the tool and leaves the rest at the defaults of FacingParameters. The tests count
    // on those being in millimetres, such as a feed of 1000 and a maximum depth of 2.
    FacingParameters Block(std::shared_ptr<CTool> tool)
    {
        FacingParameters block;
        block.tool = std::move(tool);
        return block;
    }
};

TEST_F(FacingDialogTest, HoldsItsControlsAndShowsTheDefaultBlockInEitherUnit)
{
    struct Case {
        bool displayMM;
        std::map<std::string, std::string> texts;
        std::string units;
    };
    // The inch texts are the same millimetre defaults divided by 25.4: 1000 gives 39.37, shown as
    // 39.4, and the 2 mm depth gives 0.0787. Rates keep one decimal in both units, while lengths
    // go from three decimals to four.
    const Case cases[] = {
        {true,
         {{"Feedrate", "1000.0"},
          {"Plunge Rate", "300.0"},
          {"RPM", "10000"},
          {"Stepover %", "50.0"},
          {"Step Down", "1.000"},
          {"Distance Around Stock", "0.000"},
          {"Max Depth", "2.000"}},
         "All units are mm"},
        {false,
         {{"Feedrate", "39.4"},
          {"Plunge Rate", "11.8"},
          {"RPM", "10000"},
          {"Stepover %", "50.0"},
          {"Step Down", "0.0394"},
          {"Distance Around Stock", "0.0000"},
          {"Max Depth", "0.0787"}},
         "All units are in inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "millimetres" : "inches");
        FakeTools tools;
        CdlgFacingToolpath dialog(nullptr, tools.Services());
        EXPECT_EQ(dialog.GetTitle(), "Facing Toolpath");
        EXPECT_EQ(dialog.GetId(), 11000);
        EXPECT_NE(dynamic_cast<wxButton*>(Child(dialog, "Select Tool")), nullptr);
        EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)), nullptr);
        EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL)), nullptr);
        dialog.displayMM = c.displayMM;
        dialog.parameters = Block(nullptr);
        std::map<std::string, std::string> shown;
        std::string units, tool;
        // The script is handed over before Execute(), which returns only once the dialog has
        // ended. The texts are copied out while the controls are live and compared afterwards.
        WhenShown<CdlgFacingToolpath>([&](CdlgFacingToolpath& d) {
            for (const std::string& name : kFields) shown[name] = TextOf(d, name);
            units = Label(d, "UnitsLabel");
            tool = Label(d, "ToolLabel");
            d.Close();  // the close box
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(tool, "No Tool Selected");
    }
}

// The block has two faults at once, no tool and 5 rpm. Exactly one message shows that the tool is
// checked before any range and that OK stops there. The 9 typed as the depth must not reach the
// block either.
TEST_F(FacingDialogTest, OkWithoutAToolSaysSoAndNothingElse)
{
    DialogAnswers boxes(PassOwnDialogs<CdlgFacingToolpath>(wxID_OK));
    FakeTools tools;
    CdlgFacingToolpath dialog(nullptr, tools.Services());
    dialog.parameters = Block(nullptr);
    dialog.parameters.rpm = 5;  // would fail its range
    bool open = false;
    WhenShown<CdlgFacingToolpath>([&](CdlgFacingToolpath& d) {
        TypeInto(d, "Max Depth", "9");
        Press(d, wxID_OK);
        // Read between the two presses, because after Cancel it could no longer tell whether OK
        // had left the dialog open.
        open = d.IsShown();
        Press(d, wxID_CANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(open);
    EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{L"No tool selected"});
    EXPECT_EQ(dialog.parameters.maxDepth, 2.0) << "nothing is read without a tool";
}

TEST_F(FacingDialogTest, OkKeepsTheValuesAsTheyWereAndTakesWhatIsTyped)
{
    struct Case {
        const char* why;
        bool displayMM;
        double stepover;                 // mm in the block
        const char* typedPercent;        // null: left as shown
        double expectedStepover;         // mm after OK
        double expectedFeed;             // mm/min after OK (1000 shown)
        // Zero makes EXPECT_NEAR demand the very same number, which proves that an untouched field
        // is not read back from its rounded text.
        double tolerance;
    };
    // The block holds the stepover in mm and the field shows it as a percentage of the 6.35 mm
    // diameter. Typing 25 gives 1.5875. Reading 47.2 back would give 2.9972 instead of 3, and 39.4
    // in/min would give 1000.76 instead of 1000. Stepovers outside 1 to 100 % end at the nearest
    // limit: 9 mm is 141.7 % and becomes 6.35, 0.01 mm is 0.16 % and becomes 0.0635.
    const Case cases[] = {
        {"half of a 6.35 mm tool", true, 3.175, nullptr, 3.175, 1000.0, 1e-12},
        {"25 typed", true, 3.175, "25", 1.5875, 1000.0, 1e-12},
        {"3 mm shown as 47.2 % stays 3 mm", true, 3.0, nullptr, 3.0, 1000.0, 0.0},
        {"a stepover wider than the tool", true, 9.0, nullptr, 6.35, 1000.0, 1e-12},
        {"below one percent", true, 0.01, nullptr, 0.0635, 1000.0, 1e-12},
        {"1000 mm/min shown as 39.4 in/min stays 1000", false, 3.175, nullptr, 3.175, 1000.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeTools tools;
        CdlgFacingToolpath dialog(nullptr, tools.Services());
        dialog.displayMM = c.displayMM;
        dialog.parameters = Block(FlatMM(1, 6.35));
        dialog.parameters.stepover = c.stepover;
        dialog.parameters.tolerance = 0.04;
        dialog.parameters.entryAngle = 5.0;
        WhenShown<CdlgFacingToolpath>([&](CdlgFacingToolpath& d) {
            if (c.typedPercent) TypeInto(d, "Stepover %", c.typedPercent);
            Press(d, wxID_OK);
        });
        // Stops the test on a refusal, since the checks below are about what OK stores.
        ASSERT_TRUE(dialog.Execute());
        EXPECT_NEAR(dialog.parameters.stepover, c.expectedStepover, c.tolerance);
        EXPECT_NEAR(dialog.parameters.feedrate, c.expectedFeed, c.tolerance);
        EXPECT_EQ(dialog.parameters.tolerance, 0.04) << "not shown, passed through";
        EXPECT_EQ(dialog.parameters.entryAngle, 5.0);
    }
}

TEST_F(FacingDialogTest, ABadValueIsRefusedWithItsMessageAndTheDialogKeptOpen)
{
    struct Case {
        const char* why;
        bool displayMM;
        const char* field;
        const char* text;
        std::wstring message;  // empty: accepted
    };
    // The limits themselves are accepted and the next shown digit is refused. The inch limit is a
    // round figure of its own, not the millimetre one converted: 3 in is 76.2 mm, beyond the 75
    // allowed in millimetres. For "2,5" and "1500.5" only acceptance is checked, not the value
    // stored.
    const Case cases[] = {
        {"Max Depth 75 mm", true, "Max Depth", "75", L""},
        {"Max Depth 75.001 mm", true, "Max Depth", "75.001", L"Max Depth must be between '0.000' and '75.000'"},
        {"Max Depth 3.0000 in", false, "Max Depth", "3.0000", L""},
        {"Max Depth 3.0001 in", false, "Max Depth", "3.0001", L"Max Depth must be between '0.0000' and '3.0000'"},
        {"Step Down 0", true, "Step Down", "0", L"Step Down must be between '0.001' and '50.000'"},
        {"Step Down 2,5", true, "Step Down", "2,5", L""},
        {"Plunge Rate 0", true, "Plunge Rate", "0", L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Stepover 0.5", true, "Stepover %", "0.5", L"Stepover must be between '1.0' and '100.0'"},
        {"Distance Around Stock 0", true, "Distance Around Stock", "0", L""},
        {"Distance Around Stock -1", true, "Distance Around Stock", "-1",
         L"Distance Around Stock must be between '0.000' and '200.000'"},
        {"RPM 1500.5", true, "RPM", "1500.5", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogAnswers boxes(PassOwnDialogs<CdlgFacingToolpath>(wxID_OK));
        FakeTools tools;
        CdlgFacingToolpath dialog(nullptr, tools.Services());
        dialog.displayMM = c.displayMM;
        dialog.parameters = Block(FlatMM(1, 10.0));
        // Half of the 10 mm tool, so the stepover is in range and only the typed field can be
        // refused.
        dialog.parameters.stepover = 5.0;
        bool open = false;
        WhenShown<CdlgFacingToolpath>([&](CdlgFacingToolpath& d) {
            TypeInto(d, c.field, c.text);
            Press(d, wxID_OK);
            open = d.IsShown() && d.IsModal();
            // An accepted value has already ended the dialog. After a refusal Cancel has to end
            // it, or Execute() would not return.
            if (open) Press(d, wxID_CANCEL);
        });
        const bool ok = dialog.Execute();
        if (c.message.empty()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(ErrorMessages(boxes).empty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(open);
            EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{c.message});
        }
    }
}

// The dialog opens without a tool, so the choice also has to fill in the label. The typed feed of
// 1 must give way to the tool's 2000, while the two fields that do not depend on the tool keep
// their numbers.
TEST_F(FacingDialogTest, SelectToolReplacesTheCuttingFieldsAndKeepsDistanceAndDepthAsTyped)
{
    FakeTools tools;
    tools.picked = FlatMM(4, 12.0);
    // Half of the 12 mm diameter, so the field must show 50.0.
    tools.cut.stepover = 6.0;
    tools.cut.stepdown = 4.5;
    // Shown as 14000: the fraction is cut off, where rounding would give 14001.
    tools.cut.rpm = 14000.9;
    tools.cut.feedrate = 2000.0;
    tools.cut.plungerate = 500.0;
    CdlgFacingToolpath dialog(nullptr, tools.Services());
    dialog.parameters = Block(nullptr);
    std::map<std::string, std::string> after;
    std::string label;
    WhenShown<CdlgFacingToolpath>([&](CdlgFacingToolpath& d) {
        // Above the limit of 200, yet it comes back as 250.000: choosing a tool rewrites the text
        // with its decimals but does not check the range.
        TypeInto(d, "Distance Around Stock", "250");  // OK would refuse it
        TypeInto(d, "Max Depth", "1");
        TypeInto(d, "Feedrate", "1");
        Press(d, "Select Tool");
        for (const std::string& name : kFields) after[name] = TextOf(d, name);
        label = Label(d, "ToolLabel");
        Press(d, wxID_CANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
    const std::map<std::string, std::string> expected = {
        {"Feedrate", "2000.0"}, {"Plunge Rate", "500.0"},          {"RPM", "14000"},       {"Stepover %", "50.0"},
        {"Step Down", "4.500"}, {"Distance Around Stock", "250.000"}, {"Max Depth", "1.000"},
    };
    EXPECT_EQ(after, expected);
    EXPECT_EQ(label, wxString(tools.picked->GetShortName()).utf8_string());
}

}  // namespace

}  // namespace facing_toolpath_dialog_test
