// "SetProgramZero3a" with a scripted program-zero dialog: the dialog is
// given the stock box and the display unit; OK puts the zero at the chosen
// point, keeps the codes of the axes that follow the stock (so a new stock
// moves the zero with it, or not for custom axes; a coordinate typed as the
// dialog shows a place is that place) and marks every operation; Cancel
// leaves the job exactly as it was; a quick-flip job and a document without
// a part are refused without the dialog.
#include "support/app_fixture.h"
#include "support/setup_job.h"

#include "app/preferences.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "commands/command_registry.h"
#include "dialog_logic/program_zero_choice.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace set_program_zero_command_test {

namespace {

using rivelto::test::kSetupStock;

class SetProgramZero : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        rivelto::test::GiveSetupJob(*doc);
        job = doc->GetJob();
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        op->MarkClean();
    }

    std::array<int, 3> Codes() const
    {
        std::array<int, 3> codes{};
        job->GetProgramZeroCodes(codes[0], codes[1], codes[2]);
        return codes;
    }
    // A new stock 10 mm wider to +X and 5 mm higher.
    void GrowStock() { job->SetStock(MakeRectStock(Point(8, 18, -23), Point(122, 102, 6))); }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(SetProgramZero, RegisteredExclusiveForThreeAxisJobsAndEveryModel)
{
    CCAMCommand* command = FindCommand("SetProgramZero3a");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetStateMask(), 29);
    EXPECT_FALSE(command->GetConcurrent());
}

TEST_F(SetProgramZero, TheDialogGetsTheStockBoxAndTheDisplayUnit)
{
    SetDisplayMM(app->GetPreferences(), false);
    ui.AnswerProgramZero(std::nullopt);
    app->ExecuteCommand("SetProgramZero3a");
    EXPECT_TRUE(ui.ScriptErrors().empty());
    const auto calls = ui.CallsOf(UiCallKind::ProgramZero);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].initial, L"in");
    const std::vector<std::wstring> box = {L"8.000000",   L"18.000000",  L"-23.000000",
                                           L"112.000000", L"102.000000", L"1.000000"};
    EXPECT_EQ(calls[0].choices, box);
}

TEST_F(SetProgramZero, OKStoresThePointAndTheCodesThatFollowTheStock)
{
    struct Case {
        const char* why;
        ProgramZeroChoice choice;
        std::array<int, 3> codes;
        Point zero;       // after OK
        Point zeroAfter;  // after the stock grew
    };
    const Case cases[] = {
        {"the front left corner of the top", {Point(8, 18, 1), 0, 0, 1}, {0, 0, 1}, Point(8, 18, 1), Point(8, 18, 6)},
        {"the centre of the top", {Point(60, 60, 1), 2, 2, 1}, {2, 2, 1}, Point(60, 60, 1), Point(65, 60, 6)},
        {"a typed point: every axis custom", {Point(5, 6, 7), 3, 3, 3}, {3, 3, 3}, Point(5, 6, 7), Point(5, 6, 7)},
        {"a typed X and Y, Z on the bottom", {Point(5, 6, 0), 3, 3, 0}, {3, 3, 0}, Point(5, 6, -23),
         Point(5, 6, -23)},
        {"the back right at the middle height", {Point(0, 0, 0), 1, 1, 2}, {1, 1, 2}, Point(112, 102, -11),
         Point(122, 102, -8.5)},
        // The dialog shows 3 decimals: 8.000, 102.000, 1.000.
        {"the back left top corner typed as the dialog shows it", {Point(8.0004, 101.9996, 1.0002), 3, 3, 3},
         {0, 1, 1}, Point(8, 102, 1), Point(8, 102, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rivelto::test::GiveSetupJob(*doc);
        op->MarkClean();
        ui.AnswerProgramZero(c.choice);
        EXPECT_TRUE(app->ExecuteCommand("SetProgramZero3a"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(job->GetProgramZero(), c.zero);
        EXPECT_TRUE(op->IsDirty());
        EXPECT_FALSE(doc->CanUndo()) << "no undo entry";
        GrowStock();
        EXPECT_EQ(job->GetProgramZero(), c.zeroAfter);
    }
}

TEST_F(SetProgramZero, OKWithoutAChangeKeepsTheZeroAndItsCodes)
{
    ui.AnswerProgramZero(ProgramZeroChoice{Point(8, 18, 1), 0, 0, 1});
    EXPECT_TRUE(app->ExecuteCommand("SetProgramZero3a"));
    EXPECT_EQ(Codes(), (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(job->GetProgramZero(), Point(8, 18, 1));
    EXPECT_TRUE(op->IsDirty()) << "OK always marks the toolpaths";
}

TEST_F(SetProgramZero, CancelLeavesTheZeroItsCodesAndTheToolpathsAsTheyWere)
{
    ui.AnswerProgramZero(std::nullopt);
    EXPECT_FALSE(app->ExecuteCommand("SetProgramZero3a")) << "a cancelled result";
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(job->GetProgramZero(), Point(8, 18, 1));
    EXPECT_EQ(Codes(), (std::array<int, 3>{0, 0, 1})) << "the codes still follow the stock";
    EXPECT_FALSE(op->IsDirty()) << "nothing to calculate again";
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(window.steps.back(), L"RequestRedraw");
    GrowStock();
    EXPECT_EQ(job->GetProgramZero(), Point(8, 18, 6));
}

TEST_F(SetProgramZero, QuickFlipJobsAndMissingPartsAreRefusedWithoutTheDialog)
{
    struct Case {
        const char* why;
        void (*prepare)(CRiveltoDoc&);
        const wchar_t* message;
    };
    const Case cases[] = {
        // Each set-up's zero as its frame puts it on the stock (these frames
        // were never placed by the quick flip, so neither has a name).
        {"quick flip", [](CRiveltoDoc& d) { d.GetJob()->CreateQuickFlipSetups(); },
         L"Error|Program Zero cannot be changed for Quick Flip jobs.\n"
         L"Top Setup: X -8.000, Y -18.000, Z -1.000 mm from the front left corner of the stock, at its top.\n"
         L"Bottom Setup: X -8.000, Y 102.000, Z -23.000 mm from the front left corner of the turned stock, at "
         L"its top."},
        {"no part", [](CRiveltoDoc& d) { d.SetGeometry(nullptr); }, L"Error|No file loaded"},
        {"an empty part", [](CRiveltoDoc& d) { d.SetGeometry(std::make_shared<CPolygonModel2>()); },
         L"Error|No file loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        job->CreateTopSetup();
        rivelto::test::GiveSetupJob(*doc);
        c.prepare(*doc);
        EXPECT_FALSE(app->ExecuteCommand("SetProgramZero3a"));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0], c.message);
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ProgramZero).empty());
    }
}

}  // namespace

}  // namespace set_program_zero_command_test
