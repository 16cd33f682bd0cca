// The stock dialog ("ID_DLGDEFINESTOCK2") driven through its controls: the
// layout holds every control by name and kind; a field typed into is
// applied when left or on Enter and keeps size = part size + both margins
// (a field merely passed through is not, Enter applies even an untouched
// one); centring, fitting and the inch display; OK refuses a stock size of
// 0, or a block that does not hold the part, in its field and stays open.
// Then "definestock2" under the window UI host: the
// typical X size and top margin, one undo step, the machine question's No
// and Yes, and Cancel; and a Max Depth typed in its dialog through a top
// margin added and a stock made less deep.
#include "support/dialog_driver.h"
#include "support/setup_job.h"
#include "support/window_test_support.h"

#include "dialogs/max_depth_dialog.h"
#include "dialogs/stock_dialog.h"

#include "app/preferences.h"
#include "camlib/machine.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace stock_dialog_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::FindField;
using rivelto::test::kSetupPart;
using rivelto::test::kSetupStock;
using rivelto::test::LeaveField;
using rivelto::test::PressEnter;
using rivelto::test::TypeAndLeave;
using rivelto::test::TypeInto;
using rivelto::test::WaitForWholeSelection;

const char* const kFieldNames[] = {"idXSize",       "idYSize",       "idZSize",
                                   "idLeftMargin",  "idRightMargin", "idFrontMargin",
                                   "idBackMargin",  "idBottomMargin", "idTopMargin"};

class StockDialogControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rivelto::test::ProgramImageFolder::Loaded()) << "the layouts beside the test program";
        dialog = new StockDialog;
        // The typical part: 100 × 80 × 20 with the stock 2 mm beyond it on
        // the sides, 3 mm below and 1 mm above.
        dialog->values = StockValuesFromBoxes(kSetupPart, kSetupStock, true);
        dialog->TransferToControls();
    }
    void TearDown() override
    {
        dialog->Destroy();
        rivelto::test::PumpPending();
    }

    wxTextCtrl& Field(const char* name) { return *FindField(*dialog, name); }
    // Every field's text, by name.
    std::map<std::string, std::string> Texts()
    {
        std::map<std::string, std::string> texts;
        for (const char* name : kFieldNames) texts[name] = Field(name).GetValue().utf8_string();
        return texts;
    }

    rivelto::test::ProgramImageFolder images;
    StockDialog* dialog = nullptr;
};

TEST_F(StockDialogControls, TheLayoutHoldsEveryControlByNameAndKind)
{
    EXPECT_EQ(dialog->GetName(), "ID_DLGDEFINESTOCK2");
    for (const char* name : kFieldNames) {
        SCOPED_TRACE(name);
        wxTextCtrl* field = FindField(*dialog, name);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->HasFlag(wxTE_PROCESS_ENTER)) << "Enter reaches the field";
        EXPECT_FALSE(field->IsModified()) << "filling leaves it unmodified";
    }
    EXPECT_NE(dynamic_cast<wxCheckBox*>(rivelto::test::FindControl(*dialog, "idFixedStock")), nullptr);
    EXPECT_NE(dynamic_cast<wxStaticText*>(rivelto::test::FindControl(*dialog, "idUnitsText")), nullptr);
    for (const char* name : {"idCenterX", "idCenterY", "idCenterZ", "idFitGeometry", "wxID_OK", "wxID_CANCEL"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dynamic_cast<wxButton*>(rivelto::test::FindControl(*dialog, name)), nullptr);
    }
    EXPECT_EQ(XRCID("wxID_OK"), wxID_OK);
    EXPECT_EQ(XRCID("wxID_CANCEL"), wxID_CANCEL);
    const std::map<std::string, std::string> filled = {
        {"idXSize", "104.000"},      {"idYSize", "84.000"},       {"idZSize", "24.000"},
        {"idLeftMargin", "2.000"},   {"idRightMargin", "2.000"},  {"idFrontMargin", "2.000"},
        {"idBackMargin", "2.000"},   {"idBottomMargin", "3.000"}, {"idTopMargin", "1.000"},
    };
    EXPECT_EQ(Texts(), filled);
}

TEST_F(StockDialogControls, EachFieldAppliedKeepsTheOthersConsistent)
{
    struct Case {
        const char* why;
        std::function<void()> steps;
        std::map<std::string, std::string> changed;  // the fields that differ from the filled ones
    };
    const Case cases[] = {
        {"X 120, left: both X margins 10", [&] { TypeAndLeave(Field("idXSize"), "120"); },
         {{"idXSize", "120.000"}, {"idLeftMargin", "10.000"}, {"idRightMargin", "10.000"}}},
        {"fixed size, left margin +2: the right margin -2",
         [&] {
             static_cast<wxCheckBox*>(rivelto::test::FindControl(*dialog, "idFixedStock"))->SetValue(true);
             TypeAndLeave(Field("idLeftMargin"), "4");
         },
         {{"idLeftMargin", "4.000"}, {"idRightMargin", "0.000"}}},
        {"free size, left margin +2: the X size +2", [&] { TypeAndLeave(Field("idLeftMargin"), "4"); },
         {{"idLeftMargin", "4.000"}, {"idXSize", "106.000"}}},
        {"top margin 2 with a comma typed", [&] { TypeAndLeave(Field("idTopMargin"), "2,0"); },
         {{"idTopMargin", "2.000"}, {"idZSize", "25.000"}}},
        {"Centre Z of bottom 1 and top 5: 3 and 3",
         [&] {
             TypeAndLeave(Field("idBottomMargin"), "1");
             TypeAndLeave(Field("idTopMargin"), "5");
             Click(*dialog, "idCenterZ");
         },
         {{"idBottomMargin", "3.000"}, {"idTopMargin", "3.000"}, {"idZSize", "26.000"}}},
        {"Fit: the part's sizes and no margins",
         [&] { Click(*dialog, "idFitGeometry"); },
         {{"idXSize", "100.000"},
          {"idYSize", "80.000"},
          {"idZSize", "20.000"},
          {"idLeftMargin", "0.000"},
          {"idRightMargin", "0.000"},
          {"idFrontMargin", "0.000"},
          {"idBackMargin", "0.000"},
          {"idBottomMargin", "0.000"},
          {"idTopMargin", "0.000"}}},
        {"Enter applies at once", [&] {
             TypeInto(Field("idYSize"), "90");
             PressEnter(Field("idYSize"));
         },
         {{"idYSize", "90.000"}, {"idFrontMargin", "5.000"}, {"idBackMargin", "5.000"}}},
        {"leaving a field not typed into changes nothing",
         [&] {
             for (const char* name : kFieldNames) LeaveField(Field(name));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dialog->values = StockValuesFromBoxes(kSetupPart, kSetupStock, true);
        dialog->TransferToControls();
        std::map<std::string, std::string> expected = Texts();
        for (const auto& [name, text] : c.changed) expected[name] = text;
        c.steps();
        EXPECT_EQ(Texts(), expected);
        for (const char* name : kFieldNames) EXPECT_FALSE(Field(name).IsModified()) << name;
    }
}

TEST_F(StockDialogControls, EnterAppliesAnUntouchedFieldWhereTabDoesNot)
{
    // Uneven X margins, as after a fixed-size edit: left 4, right 0.
    dialog->values.marginLeft = 4;
    dialog->values.marginRight = 0;
    dialog->TransferToControls();
    LeaveField(Field("idXSize"));
    EXPECT_EQ(Field("idLeftMargin").GetValue(), "4.000") << "Tab through an untouched field";
    EXPECT_EQ(Field("idRightMargin").GetValue(), "0.000");
    PressEnter(Field("idXSize"));
    EXPECT_EQ(Field("idLeftMargin").GetValue(), "2.000") << "Enter re-centres the part in X";
    EXPECT_EQ(Field("idRightMargin").GetValue(), "2.000");
    EXPECT_EQ(dialog->values.marginLeft, 2.0);
}

TEST_F(StockDialogControls, InInchesTheFieldsShowAndReadInches)
{
    dialog->values.displayMM = false;
    int shown = 0;
    std::wstring unitsLabel;
    DialogAnswers answers([&](wxDialog& d) {
        ++shown;
        return DriveModal(d, [&] {
            auto* units = static_cast<wxStaticText*>(rivelto::test::FindControl(d, "idUnitsText"));
            unitsLabel = units->GetLabel().ToStdWstring();
            EXPECT_EQ(Field("idXSize").GetValue(), "4.0945");  // 104 mm
            TypeAndLeave(Field("idXSize"), "5");               // 127 mm: margins 13.5 mm
            EXPECT_EQ(Field("idLeftMargin").GetValue(), "0.5315");
            Click(d, wxID_OK);
        });
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(unitsLabel, L"All units are in inches");
    EXPECT_NEAR(dialog->values.stockSizeX, 127.0, 1e-9);  // typed inches in millimetres
    // Read back from the field's 4 decimals of an inch: within half of
    // 0.0001 in.
    EXPECT_NEAR(dialog->values.marginLeft, 13.5, 0.00127);
}

// The part is 100 × 80 × 20 with 2 mm margins around it, 3 below and 1
// above: a block 0.01 smaller than the part on any axis, or one that a
// margin below 0 leaves short of it on a side, is refused in its field
// (the rule the quick flip's "Stock Dimensions" keeps too).
TEST_F(StockDialogControls, OKRefusesAStockSizeOfZeroOrABlockThatDoesNotHoldThePartAndStaysOpen)
{
    struct Case {
        const char* field;
        const char* text;
        const wchar_t* message;
        bool mm = true;
    };
    const Case cases[] = {
        {"idXSize", "0", L"X must be greater than zero"},
        {"idYSize", "-5", L"Y must be greater than zero"},
        {"idZSize", "abc", L"Z must be greater than zero"},
        {"idXSize", "99.99", L"X must not be less than '100.000 mm': the stock would be narrower than the part"},
        {"idYSize", "79.99", L"Y must not be less than '80.000 mm': the stock would be narrower than the part"},
        {"idZSize", "19.99", L"Z must not be less than '20.000 mm': the stock would be thinner than the part"},
        // 80 mm is 3.14961 in: 3.1496 in falls 0.001 mm short.
        {"idYSize", "3.1496", L"Y must not be less than '3.1497 in': the stock would be narrower than the part",
         false},
        {"idLeftMargin", "-0.01", L"Left must not be less than '0.000 mm': the part would stand out of the stock"},
        {"idBackMargin", "-0.01", L"Back must not be less than '0.000 mm': the part would stand out of the stock"},
        {"idTopMargin", "-0.01", L"Top must not be less than '0.000 mm': the part would stand out of the stock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        dialog->values = StockValuesFromBoxes(kSetupPart, kSetupStock, c.mm);
        bool openAfterOK = false;
        long selectedFrom = -1, selectedTo = -1;
        DialogAnswers answers([&](wxDialog& d) {
            if (dynamic_cast<wxMessageDialog*>(&d)) return static_cast<int>(wxID_OK);
            return DriveModal(d, [&] {
                TypeInto(Field(c.field), c.text);  // typed, then straight to OK
                Click(d, wxID_OK);
                openAfterOK = d.IsModal();
                WaitForWholeSelection(Field(c.field));
                Field(c.field).GetSelection(&selectedFrom, &selectedTo);
                Click(d, wxID_CANCEL);
            });
        });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(openAfterOK);
        ASSERT_EQ(answers.Dialogs().size(), 2u);
        EXPECT_EQ(answers.Dialogs()[1].title, L"Error");
        EXPECT_EQ(answers.Dialogs()[1].message, c.message);
        EXPECT_EQ(selectedTo - selectedFrom, static_cast<long>(wxStrlen(c.text))) << "the field's text is selected";
    }
}

// "definestock2" run by name with the window UI host, on the typical job.
class StockCommandInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rivelto::test::ProgramImageFolder::Loaded()) << "the layouts beside the test program";
        CRivelto& app = start.MakeApp();
        SetDisplayMM(app.GetPreferences(), true);
        rivelto::test::GiveSetupJob(*app.GetDocument());
        CMachine machine("stock dialog test machine");
        machine.SetTravel(200, 300, 100).SetName("Small");
        ASSERT_TRUE(app.SaveMachineDefinition(machine));
        app.SetMachineDefinitionUuid(machine.uuid);
    }

    BoundingBox Stock() { return start.app->GetDocument()->GetJob()->GetStock()->GetBounds(); }
    void ExpectStock(const Point& min, const Point& max)
    {
        const BoundingBox box = Stock();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.min[axis], min[axis], 1e-9) << "min, axis " << axis;
            EXPECT_NEAR(box.max[axis], max[axis], 1e-9) << "max, axis " << axis;
        }
    }

    rivelto::test::ProgramImageFolder images;
    rivelto::test::AppWithWindow start;
};

TEST_F(StockCommandInWindow, XSize120AndTopMargin2SetTheStockAsOneUndoStep)
{
    DialogAnswers answers([](wxDialog& d) {
        if (rivelto::test::IsStockDialog(d))
            return rivelto::test::FillStockDialog(d, {{"idXSize", "120"}, {"idTopMargin", "2"}});
        return static_cast<int>(wxID_OK);
    });
    EXPECT_TRUE(start.app->ExecuteCommand("definestock2"));
    ASSERT_EQ(answers.Dialogs().size(), 1u) << "no question, no error";
    // X 120 centred on the part (margins 10), Z from 3 below to 2 above.
    ExpectStock(Point(0, 18, -23), Point(120, 102, 2));
    CRiveltoDoc* doc = start.app->GetDocument();
    ASSERT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->CanUndo());
    ExpectStock(kSetupStock.min, kSetupStock.max);
}

TEST_F(StockCommandInWindow, AnOversizedStockAsksAndNoReopensTheOldValuesWhileYesSetsIt)
{
    std::vector<std::string> xShown;
    int questions = 0;
    DialogAnswers answers([&](wxDialog& d) {
        if (rivelto::test::IsStockDialog(d)) {
            xShown.push_back(FindField(d, "idXSize")->GetValue().utf8_string());
            return rivelto::test::FillStockDialog(d, {{"idXSize", "250"}});  // the machine travels 200
        }
        ++questions;
        EXPECT_EQ(d.GetTitle(), "Warning");
        return static_cast<int>(questions == 1 ? wxID_NO : wxID_YES);
    });
    EXPECT_TRUE(start.app->ExecuteCommand("definestock2"));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(xShown, (std::vector<std::string>{"104.000", "104.000"})) << "No brings back the old stock";
    ASSERT_EQ(answers.Dialogs().size(), 4u);
    EXPECT_EQ(answers.Dialogs()[1].message, L"The stock is larger than your machine.  Continue?");
    ExpectStock(Point(-65, 18, -23), Point(185, 102, 1));
    EXPECT_TRUE(start.app->GetDocument()->Undo());
    EXPECT_FALSE(start.app->GetDocument()->CanUndo());
}

TEST_F(StockCommandInWindow, ARefusedSizeThenCancelLeavesTheJobAsItWas)
{
    std::vector<std::wstring> errors;
    DialogAnswers answers([&](wxDialog& d) {
        if (!rivelto::test::IsStockDialog(d)) {
            errors.push_back(static_cast<wxMessageDialog&>(d).GetMessage().ToStdWstring());
            return static_cast<int>(wxID_OK);
        }
        return DriveModal(d, [&d] {
            TypeAndLeave(*FindField(d, "idXSize"), "0");
            Click(d, wxID_OK);
            EXPECT_TRUE(d.IsModal()) << "kept open";
            Click(d, wxID_CANCEL);
        });
    });
    EXPECT_TRUE(start.app->ExecuteCommand("definestock2")) << "Cancel ends the command done";
    EXPECT_EQ(errors, std::vector<std::wstring>{L"X must be greater than zero"});
    ExpectStock(kSetupStock.min, kSetupStock.max);
    EXPECT_FALSE(start.app->GetDocument()->CanUndo());
}

// A Max Depth typed in its dialog is the user's: a 1 mm margin added on top
// of the stock keeps it; a stock less deep than it (but as deep as the
// part, 20) makes the depth the stock's height, and the user is told so.
TEST_F(StockCommandInWindow, ATypedMaxDepthStaysThroughATopMarginAndALessDeepStockIsTold)
{
    CJob& job = *start.app->GetDocument()->GetJob();
    const auto depth = [&job] { return job.GetMaxDepth(); };
    {
        DialogAnswers answers([](wxDialog& d) {
            if (!dynamic_cast<dlgSetMaxDepth3*>(&d)) return static_cast<int>(wxID_CANCEL);
            return DriveModal(d, [&d] {
                TypeInto(*dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("tcDepth_", &d)), "23");
                Click(d, wxID_OK);
            });
        });
        ASSERT_TRUE(start.app->ExecuteCommand("setmaxdepth"));
        ASSERT_EQ(answers.Dialogs().size(), 1u);
    }
    ASSERT_DOUBLE_EQ(depth(), 23.0);
    {
        // The setup job's top margin is 1.
        DialogAnswers answers([](wxDialog& d) {
            if (rivelto::test::IsStockDialog(d)) return rivelto::test::FillStockDialog(d, {{"idTopMargin", "2"}});
            return static_cast<int>(wxID_CANCEL);
        });
        ASSERT_TRUE(start.app->ExecuteCommand("definestock2"));
        ASSERT_EQ(answers.Dialogs().size(), 1u) << "no question, no message";
    }
    ExpectStock(Point(8, 18, -23), Point(112, 102, 2));
    EXPECT_DOUBLE_EQ(depth(), 23.0);
    {
        DialogAnswers answers([](wxDialog& d) {
            if (rivelto::test::IsStockDialog(d)) return rivelto::test::FillStockDialog(d, {{"idZSize", "21"}});
            return static_cast<int>(wxID_OK);
        });
        ASSERT_TRUE(start.app->ExecuteCommand("definestock2"));
        ASSERT_EQ(answers.Dialogs().size(), 2u);
        EXPECT_EQ(answers.Dialogs()[1].title, L"Warning");
        EXPECT_EQ(answers.Dialogs()[1].message, L"The Max Depth you set, 23.000 mm, is deeper than the new stock: it "
                                                L"is now 21.000 mm.");
    }
    EXPECT_DOUBLE_EQ(depth(), 21.0);
}

}  // namespace

}  // namespace stock_dialog_test
