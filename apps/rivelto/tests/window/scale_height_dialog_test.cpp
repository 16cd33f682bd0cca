// The height scale dialog driven through its controls: its controls and
// ids; the Before column and the After fields RunModal fills; typing a new
// Size rewriting Min Z and Max Z about the middle, typing a new Max Z or
// Min Z rewriting only the Size; OK giving the typed range (a field with no
// number keeping its value) and Cancel leaving the range as given.
#include "dialogs/scale_height_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/window_test_support.h"

#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace scale_height_dialog_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::LabelOf;
using rivelto::test::TypeInto;
using Dlg = dlgScaleHeight;

std::string Text(wxWindow& dialog, int id)
{
    return FindField(dialog, id)->GetValue().utf8_string();
}

// Max Z, Size, Min Z of the After column.
std::array<std::string, 3> After(wxWindow& dialog)
{
    return {Text(dialog, Dlg::kAfterMaxZId), Text(dialog, Dlg::kAfterSizeId), Text(dialog, Dlg::kAfterMinZId)};
}

class ScaleHeightDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = new Dlg(nullptr, wxID_ANY, "Scale Height", wxDefaultPosition, wxSize(400, 300),
                         wxDEFAULT_DIALOG_STYLE);
    }
    void TearDown() override
    {
        dialog->Destroy();
        rivelto::test::PumpPending();
    }
    // RunModal over 1 mm to 5 mm, proposing newMin to newMax, with the steps
    // run from inside its modal loop.
    int Run(const std::function<void()>& steps)
    {
        DialogAnswers answers([&](wxDialog& d) { return DriveModal(d, steps); });
        return dialog->RunModal(Dimension::MM(1), Dimension::MM(5), newMin, newMax);
    }

    Dlg* dialog = nullptr;
    double newMin = 1;
    double newMax = 5;
};

TEST_F(ScaleHeightDialog, ItsControls)
{
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_NE(wxClassInfo::FindClass("dlgScaleHeight"), nullptr) << "made by its class name too";
    for (int id : {Dlg::kAfterMaxZId, Dlg::kAfterSizeId, Dlg::kAfterMinZId}) {
        SCOPED_TRACE(id);
        ASSERT_NE(FindField(*dialog, id), nullptr);
        EXPECT_NE(FindField(*dialog, id)->GetValidator(), nullptr);
    }
    for (const char* name : {"idBeforeMaxZ", "idBeforeSize", "idBeforeMinZ"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LabelOf(*dialog, name), "Static text");
        EXPECT_EQ(dialog->FindWindow(name)->GetId(), wxID_STATIC);
    }
    EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
}

TEST_F(ScaleHeightDialog, ShowsTheRangeBeforeAndTheProposedRangeAfter)
{
    newMin = 0.5;
    newMax = 2.25;
    std::array<std::string, 3> before, after;
    EXPECT_EQ(Run([&] {
                  before = {LabelOf(*dialog, "idBeforeMaxZ"), LabelOf(*dialog, "idBeforeSize"),
                            LabelOf(*dialog, "idBeforeMinZ")};
                  after = After(*dialog);
                  Click(*dialog, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_EQ(before, (std::array<std::string, 3>{"5.0000 mm", "4.0000 mm", "1.0000 mm"}));
    EXPECT_EQ(after, (std::array<std::string, 3>{"2.2500", "1.7500", "0.5000"}));
    EXPECT_DOUBLE_EQ(newMin, 0.5) << "Cancel leaves the range as given";
    EXPECT_DOUBLE_EQ(newMax, 2.25);
}

TEST_F(ScaleHeightDialog, TheAfterFieldsStayLinkedWhileTyping)
{
    struct Case {
        const char* why;
        int field;
        const char* typed;
        std::array<std::string, 3> after;  // Max Z, Size, Min Z
        double min, max;                   // given back on OK
    };
    const Case cases[] = {
        {"a size of 8 grows the range about its middle", Dlg::kAfterSizeId, "8", {"7.0000", "8", "-1.0000"}, -1, 7},
        {"a new Max Z rewrites only the size", Dlg::kAfterMaxZId, "9", {"9", "8.0000", "1.0000"}, 1, 9},
        {"a new Min Z rewrites only the size", Dlg::kAfterMinZId, "-2", {"5.0000", "7.0000", "-2"}, -2, 5},
        {"a Max Z with no number keeps the old one", Dlg::kAfterMaxZId, "x", {"x", "-1.0000", "1.0000"}, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        newMin = 1;
        newMax = 5;
        std::array<std::string, 3> after;
        EXPECT_EQ(Run([&] {
                      TypeInto(*FindField(*dialog, c.field), c.typed);
                      after = After(*dialog);
                      Click(*dialog, wxID_OK);
                  }),
                  wxID_OK);
        EXPECT_EQ(after, c.after);
        EXPECT_DOUBLE_EQ(newMin, c.min);
        EXPECT_DOUBLE_EQ(newMax, c.max);
    }
}

TEST_F(ScaleHeightDialog, CancelAfterTypingLeavesTheRangeAsGiven)
{
    EXPECT_EQ(Run([&] {
                  TypeInto(*FindField(*dialog, Dlg::kAfterSizeId), "10");
                  Click(*dialog, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_DOUBLE_EQ(newMin, 1);
    EXPECT_DOUBLE_EQ(newMax, 5);
}

}  // namespace

}  // namespace scale_height_dialog_test
