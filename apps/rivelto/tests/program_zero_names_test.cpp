// A program zero at a named place of the stock (a corner, the middle of a
// side or the centre, at the top, bottom or half height) keeps its name
// through the job file and the undo of a geometry edit: the side panel
// shows it ("Program Zero: (SW Corner, Top Z)") and the Program Zero dialog
// marks it from the job's codes. A zero anywhere else stays the user's own
// ("Edit"). The part is a 40 × 30 × 12 mm box loaded as the user loads one.
#include "support/app_fixture.h"
#include "support/inspect_job.h"
#include "support/quick_flip_answers.h"
#include "support/stl_fixtures.h"

#include "dialog_logic/geometry_transform_values.h"
#include "dialog_logic/program_zero_choice.h"
#include "panel_logic/job_summary.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace program_zero_names_test {

namespace {

using Codes = std::array<int, 3>;

class ProgramZeroNames : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        OpenBox();
    }

    // Opens the 40 × 30 × 12 box as a new part, a job laid out afresh.
    void OpenBox()
    {
        json_value params = json_value::MakeObject();
        params["filename"].SetString(dir.Write("part.stl", rivelto::test::BinaryStl(rivelto::test::BoxFaces(
                                                               Point(0, 0, 0), Point(40, 30, 12)))));
        params["units"].SetString("mm");
        params["no_orient"].SetBool(true);
        ASSERT_TRUE(app->ExecuteCommand("open_stl_file", params));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ui.ClearCalls();
    }

    std::shared_ptr<CJob> Job() const { return app->GetDocument()->GetJob(); }
    Codes CodesOfJob() const
    {
        Codes codes{};
        Job()->GetProgramZeroCodes(codes[0], codes[1], codes[2]);
        return codes;
    }
    // Saves the job and opens it again as File > Open does.
    void SaveAndReopen(const std::string& name)
    {
        const std::string path = dir.File(name);
        ASSERT_TRUE(SaveJobFile(app->GetDocument(), ToWide(path)));
        json_value params = json_value::MakeObject();
        params["filename"].SetString(path);
        ASSERT_TRUE(app->ExecuteCommand("open_rvf_file", params));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
    }
    // Scales the part by 2 through the Scale dialog, then Edit > Undo.
    void ScaleThenUndo()
    {
        ui.AnswerScale([](ScaleFactors& f) {
            f.x = f.y = f.z = 2.0;
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("ScaleGeometry"));
        ASSERT_TRUE(app->GetDocument()->Undo());
        ui.RunPendingCalls();
    }
};

struct Case {
    const char* why;
    Codes codes;         // placed by the dialog's codes; all 3: at `custom`
    Point custom;        // mm, the part's frame
    const wchar_t* text; // the side panel's link
};

// The stock spans the part: x 0 to 40, y 0 to 30, z 0 to 12.
const Case kCases[] = {
    {"the front left corner of the top, a new part's", {0, 0, 1}, Point(), L" (SW Corner, Top Z)"},
    {"the centre of the top", {2, 2, 1}, Point(), L" (Center XY, Top Z)"},
    {"the back right corner of the bottom", {1, 1, 0}, Point(), L" (NE Corner, Bottom Z)"},
    {"the middle of the left side at half height", {0, 2, 2}, Point(), L" (Center Left, Middle Z)"},
    {"a corner typed as a point is that corner", {3, 3, 3}, Point(40, 0, 12), L" (SE Corner, Top Z)"},
    {"a point of the user's own", {3, 3, 3}, Point(5, 7, 12), L"Edit"},
};

TEST_F(ProgramZeroNames, ANamedZeroKeepsItsNameInTheReopenedJobAndAfterUndo)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        if (c.codes == Codes{3, 3, 3}) Job()->SetZeroPoint(c.custom);
        else ASSERT_TRUE(Job()->SetProgramZero(c.codes[0], c.codes[1], c.codes[2]));
        ASSERT_EQ(ProgramZeroText(*Job()), c.text);
        const Codes placed = CodesOfJob();
        const Point zero = Job()->GetProgramZero();

        SaveAndReopen("named.rvf");
        EXPECT_EQ(ProgramZeroText(*Job()), c.text) << "reopened";
        EXPECT_EQ(CodesOfJob(), placed) << "the dialog marks the place from these";
        EXPECT_EQ(Job()->GetProgramZero(), zero);

        ScaleThenUndo();
        EXPECT_EQ(ProgramZeroText(*Job()), c.text) << "after undo of a scale";
        EXPECT_EQ(CodesOfJob(), placed);
        EXPECT_EQ(Job()->GetProgramZero(), zero);
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(ProgramZeroNames, TheDialogMarksTheSpotOfAReopenedCorner)
{
    ASSERT_TRUE(Job()->SetProgramZero(1, 0, 1));
    SaveAndReopen("corner.rvf");
    const Codes codes = CodesOfJob();
    EXPECT_EQ(SpotOfCodes(codes[0], codes[1]), SpotOfCodes(1, 0));
    EXPECT_NE(SpotOfCodes(codes[0], codes[1]), -1);
}

// A quick flip made by its command places its zero at the centre of the
// block's top. Turned by 90° about Z, the part no longer fits the cut block
// and the job becomes a 3-Axis Job: the zero keeps that name, whether or
// not the job was saved (Save Project As) in between.
TEST_F(ProgramZeroNames, AQuickFlipTurnedOneSidedKeepsTheCentreOfTheTopSavedOrNot)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved as" : "not saved");
        OpenBox();
        // The block cut to 46 × 36: it holds 40 × 30, not 30 × 40.
        rivelto::test::AnswerQuickFlip(ui, *app->GetDocument()->GetJob(),
                                       {.block = Point(50, 40, 20),
                                        .facingTool = rivelto::test::FlatMillMM(201, 10),
                                        .edgeTool = rivelto::test::FlatMillMM(202, 6)});
        ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ASSERT_TRUE(Job()->IsQuickFlip());
        EXPECT_EQ(CodesOfJob(), (Codes{2, 2, 1})) << "the quick flip's zero";
        if (saved) {
            ui.AnswerFile(ToWide(dir.File("flip.rvf")));
            ASSERT_TRUE(app->ExecuteCommand("SaveJobAs"));
        }
        RotateAngles angles;
        angles.z = 90;
        ui.AnswerRotateGeometry(angles);
        ASSERT_TRUE(app->ExecuteCommand("RotateGeometry"));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ASSERT_TRUE(Job()->IsThreeAxis());
        EXPECT_EQ(ProgramZeroText(*Job()), L" (Center XY, Top Z)");
        EXPECT_EQ(CodesOfJob(), (Codes{2, 2, 1}));
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

}  // namespace

}  // namespace program_zero_names_test
