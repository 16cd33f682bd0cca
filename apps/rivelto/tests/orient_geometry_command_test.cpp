// "orientgeometry" with a scripted orientation dialog: the first guess from
// the part's proportions, choices that are absolute (each a fresh turn of
// the part as loaded), flips within a pair of faces, the stock fitted to
// the part, and never an undo step.
#include "support/app_fixture.h"
#include "support/job_text.h"
#include "support/stl_fixtures.h"

#include "camlib/stock.h"
#include "commands/orientation.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/undo.h"
#include "rv/str.h"
#include "ui/orient_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orient_geometry_command_test {

namespace {

using rivelto::test::BoxFaces;
using rivelto::test::JobText;

TEST(Orientation, TheFirstGuessLaysAPartThatIsNotWiderThanTallOnItsSide)
{
    struct Case {
        const char* why;
        Point size;
        int code;
    };
    const Case cases[] = {
        {"wider than tall both ways: kept", Point(100, 80, 20), 0},
        {"Y ratio above X ratio: about Y", Point(10, 20, 30), 4},
        {"X ratio above Y ratio: about X", Point(20, 10, 30), 2},
        {"a cube counts as not wider than tall", Point(10, 10, 10), 2},
        {"wide in X only", Point(50, 10, 20), 2},
        {"wide in Y only", Point(10, 50, 20), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FirstOrientationGuess(c.size), c.code);
    }
}

TEST(Orientation, FlipsStayWithinTheirPair)
{
    const int flipped[kOrientationCount] = {1, 0, 3, 2, 5, 4};
    for (int code = 0; code < kOrientationCount; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(FlippedOrientation(code), flipped[code]);
        EXPECT_EQ(FlippedOrientation(FlippedOrientation(code)), code);
    }
}

class OrientGeometry : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
    }
    // A box part of the size from the origin, its stock spanning it, as a
    // loader leaves it.
    void GiveBox(const Point& size)
    {
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), size)));
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(0, 0, 0), size));
        doc->GetJob()->SetProgramZero(0, 0, 1);
        doc->ClearUndo();
    }
    Point PartSize() const { return doc->GetGeometry()->GetBoundsFiltered(true).Size(); }
    Point StockSize() const { return doc->GetJob()->GetStock()->GetBounds().Size(); }

    CRiveltoDoc* doc = nullptr;
};

void ExpectSize(const Point& actual, const Point& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

TEST_F(OrientGeometry, ChoicesAreAbsoluteTurnsOfThePartAsLoaded)
{
    struct Case {
        const char* why;
        Point loaded;
        std::function<void(OrientDialogEvents&)> user;
        Point size;       // of the part and the stock afterwards
        int code;         // checked in the dialog at the end
    };
    const auto nothing = [](OrientDialogEvents&) {};
    const Case cases[] = {
        {"100 x 80 x 20 keeps its top", Point(100, 80, 20), nothing, Point(100, 80, 20), 0},
        {"10 x 20 x 30 is laid on its left side", Point(10, 20, 30), nothing, Point(30, 20, 10), 4},
        {"20 x 10 x 30 is laid on its front", Point(20, 10, 30), nothing, Point(20, 30, 10), 2},
        {"front after left gives front", Point(10, 20, 30),
         [](OrientDialogEvents& e) {
             e.OnFaceChosen(4);
             e.OnFaceChosen(2);
         },
         Point(10, 30, 20), 2},
        {"two flips give the first guess back", Point(10, 20, 30),
         [](OrientDialogEvents& e) {
             e.OnFlip();
             e.OnFlip();
         },
         Point(30, 20, 10), 4},
        {"a flip from the top is a half turn about X", Point(100, 80, 20),
         [](OrientDialogEvents& e) { e.OnFlip(); }, Point(100, 80, 20), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GiveBox(c.loaded);
        ui.ClearCalls();
        ui.AnswerOrient(c.user);
        EXPECT_TRUE(app->ExecuteCommand("orientgeometry"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ExpectSize(PartSize(), c.size);
        ExpectSize(StockSize(), c.size);
        EXPECT_FALSE(doc->CanUndo());
        const auto states = ui.CallsOf(UiCallKind::OrientState);
        ASSERT_GE(states.size(), 2u);
        EXPECT_EQ(states.back().text, std::to_wstring(c.code));
        // The dialog first shows the part as loaded.
        EXPECT_EQ(states.front().choices[2], ToWide(formatNumber(c.loaded.z, 3)));
    }
}

TEST_F(OrientGeometry, BackToTheTopGivesTheJobTextBackByteForByte)
{
    GiveBox(Point(10, 20, 30));
    const std::string before = JobText(doc);
    ui.AnswerOrient([this, &before](OrientDialogEvents& e) {
        EXPECT_NE(JobText(doc), before) << "the first guess turned it";
        e.OnFaceChosen(0);
    });
    EXPECT_TRUE(app->ExecuteCommand("orientgeometry"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_TRUE(JobText(doc) == before);
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox).size(), 1u) << "each choice under a busy box";
}

TEST_F(OrientGeometry, TheUndoStackIsLeftAsItWas)
{
    GiveBox(Point(10, 20, 30));
    doc->PushUndo(MakeUndoFunction(L"Earlier", [] { return true; }));
    ui.AnswerOrient([](OrientDialogEvents& e) {
        e.OnFaceChosen(1);
        e.OnFlip();
        e.OnFaceChosen(5);
    });
    EXPECT_TRUE(app->ExecuteCommand("orientgeometry"));
    ASSERT_TRUE(doc->CanUndo());
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->CanUndo());
    ExpectSize(PartSize(), Point(30, 20, 10));  // the earlier step did not touch the part
}

// Orienting a part just loaded is part of loading it: a job with no change
// has none after, so that opening another file asks nothing; a job with
// changes keeps them marked.
TEST_F(OrientGeometry, TheModifiedStateIsLeftAsItWas)
{
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a job with changes" : "a job just loaded");
        GiveBox(Point(10, 20, 30));
        doc->ClearModified();
        if (changed) doc->GetJob()->SetTolerance(0.07);
        ASSERT_EQ(doc->IsModified(), changed);
        EXPECT_TRUE(app->ExecuteCommand("orientgeometry"));  // OK on the first guess
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ExpectSize(StockSize(), Point(30, 20, 10));  // fitted to the turned part
        EXPECT_EQ(doc->IsModified(), changed);
    }
}

TEST_F(OrientGeometry, AUserWhoPressesOKAtOnceKeepsTheFirstGuess)
{
    GiveBox(Point(10, 20, 30));
    EXPECT_TRUE(app->ExecuteCommand("orientgeometry"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(ui.CallsOf(UiCallKind::OrientDialog).size(), 1u);
    ExpectSize(PartSize(), Point(30, 20, 10));
}

TEST_F(OrientGeometry, WithoutAPolygonPartNothingIsShown)
{
    doc->SetGeometry(std::make_shared<CPolygonModel2>());
    EXPECT_FALSE(app->ExecuteCommand("orientgeometry"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file loaded."});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::OrientDialog).empty());
}

}  // namespace

}  // namespace orient_geometry_command_test
