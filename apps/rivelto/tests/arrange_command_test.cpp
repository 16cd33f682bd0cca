// "arrange" and "GeomProps" with the scripted host. An arrangement that is
// dropped (Escape, Backspace, a right click, the dialog gone) leaves the job
// file's text exactly as it was; a kept one moves the part, marks every
// toolpath, modifies the document and tells the watchers, without an undo
// entry. The geometry properties show the part's extents in the display
// unit and change nothing.
#include "support/app_fixture.h"
#include "support/job_text.h"
#include "support/view_input_records.h"
#include "support/setup_job.h"
#include "support/small_relief.h"

#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "commands/command_registry.h"
#include "app/preferences.h"
#include "dialog_logic/arrange_target.h"
#include "dialog_logic/geometry_properties.h"
#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/json_value.h"
#include "ui/view_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace arrange_command_test {

namespace {

using rivelto::test::JobText;

// Counts the notices of changed geometry. The tests only construct it and never register it
// themselves, so its lifetime decides what it hears; each loop makes a new one to start from 0.
class GeometryWatcher : public CEventWatcher {
public:
    void OnGeometryChanged() override { ++changes; }
    int changes = 0;
};

ViewPointer ClickOver(double x, double y)
{
    return rivelto::test::PickDown(x, y, true);
}

ViewKeyPress Key(int code)
{
    return rivelto::test::KeyPress(code);
}

// Gives each test a running application that shows millimetres, with the set-up part and one face
// operation in its job.
class ArrangeCommand : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
        model = rivelto::test::GiveSetupJob(*doc);
        op = std::make_shared<rvOpFace>();
        doc->GetJob()->AddOperation(op);
        // The marks are cleared last, after the job is complete, so a dirty toolpath or a modified
        // document found later comes from the command under test.
        op->MarkClean();
        doc->ClearModified();
    }

    // Belongs to the application and is valid only as long as that lives.
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(ArrangeCommand, RegisteredExclusiveInEveryState)
{
    for (const char* name : {"arrange", "GeomProps"}) {
        SCOPED_TRACE(name);
        CCAMCommand* command = FindCommand(name);
        ASSERT_NE(command, nullptr);
        // 31 is 1 + 2 + 4 + 8 + 16, the five lowest bits of the mask all set.
        EXPECT_EQ(command->GetStateMask(), 31);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

TEST_F(ArrangeCommand, ADroppedArrangementGivesTheJobBackByteForByte)
{
    using Script = std::function<void(ViewInputTarget&, dlgArrangeTarget&)>;
    // Each selects the part and moves it 5 mm to +X first.
    const auto moved = [](ViewInputTarget& view) {
        view.OnViewMouse(ClickOver(50, 50));
        view.OnViewKey(Key(ViewKeyPress::kRight), true);
    };
    struct Case {
        const char* what;
        Script user;
        bool scriptError;  // the dialog went another way than the session
    } cases[] = {
        {"Escape", [&](ViewInputTarget& v, dlgArrangeTarget&) { moved(v); v.OnViewKey(Key(ViewKeyPress::kEscape), true); },
         false},
        {"Backspace",
         [&](ViewInputTarget& v, dlgArrangeTarget&) { moved(v); v.OnViewKey(Key(ViewKeyPress::kBackspace), true); },
         false},
        {"right click",
         [&](ViewInputTarget& v, dlgArrangeTarget&) {
             moved(v);
             // Built as a left click at the same place and then turned into a right one, so that
             // only the button differs.
             ViewPointer p = ClickOver(50, 50);
             p.leftPressed = false;
             p.rightPressed = true;
             EXPECT_FALSE(v.OnViewMouse(p));
         },
         false},
        {"dialog gone", [&](ViewInputTarget& v, dlgArrangeTarget&) { moved(v); }, true},
        {"main window closing",
         [&](ViewInputTarget& v, dlgArrangeTarget&) {
             moved(v);
             // The shutdown notice reaches the command while its panel is still open, and the
             // command must end the arrangement itself.
             FindCommand("arrange")->OnShutdown();
         },
         false},
    };
    // The cases share one document. That works because each one has to leave it as it found it,
    // which the checks at the end of every pass prove.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = JobText(doc);
        GeometryWatcher watcher;
        ui.ClearCalls();
        // Script errors are compared by their growth in this pass, since the one that "dialog
        // gone" adds must not count against the case after it.
        const std::size_t errors = ui.ScriptErrors().size();
        ui.AnswerArrange(c.user);
        // Dropping an arrangement is a normal end of the command, not a failure.
        EXPECT_TRUE(app->ExecuteCommand("arrange"));
        EXPECT_EQ(ui.ScriptErrors().size(), errors + (c.scriptError ? 1 : 0));
        // The job text covers what would be saved. The modified mark, the undo list, the dirty
        // toolpath and the watchers lie outside it and are checked one by one.
        EXPECT_EQ(JobText(doc), before);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_FALSE(op->IsDirty());
        EXPECT_EQ(watcher.changes, 0);
        // Whichever way the session ends, the panel is closed exactly once.
        EXPECT_EQ(ui.CallsOf(UiCallKind::ArrangePanelClosed).size(), 1u);
    }
}

TEST_F(ArrangeCommand, AKeptArrangementMovesThePartAndTellsTheDocument)
{
    struct Case {
        const char* what;
        std::function<void(ViewInputTarget&, dlgArrangeTarget&)> finish;
    } cases[] = {
        {"Enter", [](ViewInputTarget& v, dlgArrangeTarget&) { v.OnViewKey(Key(ViewKeyPress::kEnter), true); }},
        {"Done", [](ViewInputTarget&, dlgArrangeTarget& d) { d.OnDone(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = JobText(doc);
        const ChangeCount stamp = model->GetChangeCount();
        Point min, max;
        // Reading the bounds before the move makes the model cache its box, so a box that is not
        // renewed would show up below.
        model->GetBounds(min, max);
        GeometryWatcher watcher;
        ui.AnswerArrange([&](ViewInputTarget& v, dlgArrangeTarget& d) {
            v.OnViewMouse(ClickOver(50, 50));
            v.OnViewKey(Key(ViewKeyPress::kRight), true);
            c.finish(v, d);
        });
        EXPECT_TRUE(app->ExecuteCommand("arrange"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_NE(JobText(doc), before);
        Point movedMin, movedMax;
        model->GetBounds(movedMin, movedMax);
        // One press of the Right key is 5 mm in X: the first pass takes the lower corner from 10
        // to 15, the second from 15 to 20. The click at (50, 50) still meets the part each time.
        EXPECT_EQ(movedMin, min + Point(5, 0, 0)) << "the cached box made afresh";
        EXPECT_FALSE(stamp.Matches(model->GetChangeCount()));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(op->IsDirty());
        // One notice for the whole arrangement, sent when it is kept.
        EXPECT_EQ(watcher.changes, 1);
        EXPECT_FALSE(doc->CanUndo()) << "arranging has no undo";
        // The move ends up in the geometry itself: the bounds have shifted while the object's own
        // translation is zero again.
        EXPECT_EQ(model->GetObject(0)->GetTransform().translation, Point());
        // The part stays where it was moved to, but the marks are cleared so that the next pass
        // must set them anew.
        doc->ClearModified();
        op->MarkClean();
    }
}

TEST_F(ArrangeCommand, TheDialogFollowsTheSelectionAndShowsTheDisplayUnit)
{
    // Replaces the millimetres chosen in SetUp, so the panel has to open with inches.
    SetDisplayMM(app->GetPreferences(), false);
    ui.AnswerArrange([](ViewInputTarget& v, dlgArrangeTarget&) {
        v.OnViewMouse(ClickOver(50, 50));
        v.OnViewMouse(ClickOver(50, 50));
        v.OnViewKey(Key(ViewKeyPress::kEscape), true);
    });
    EXPECT_TRUE(app->ExecuteCommand("arrange"));
    const auto shown = ui.CallsOf(UiCallKind::ArrangePanel);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Arrange Objects");
    EXPECT_EQ(shown[0].initial, L"in");
    // Two clicks on the part but only the counts 0 and 1: the second click, on a part already
    // selected, adds no further count.
    EXPECT_EQ(ui.ArrangeActionCounts(), (std::vector<int>{0, 1}));
}

TEST_F(ArrangeCommand, AReliefIsRefusedWithoutTheDialog)
{
    // The relief takes the place of the polygon model. The command checks the kind of geometry
    // before it opens the panel.
    doc->SetGeometry(rivelto::test::MakeSmallRelief());
    EXPECT_FALSE(app->ExecuteCommand("arrange"));
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|The Arrange command is only valid for Polygon Models"}));
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ArrangePanel).empty());
}

// Min X, Y, Z, max X, Y, Z, size X, Y, Z of the set-up part (10, 20, -20) to
// (110, 100, 0), and its triangle count.
TEST_F(ArrangeCommand, GeometryPropertiesShowTheExtentsInTheDisplayUnitAndChangeNothing)
{
    struct Case {
        const char* what;
        bool displayMM;
        bool relief;
        // Millimetres are shown with two decimals, inches with three: 110 mm / 25.4 = 4.3307 gives
        // "4.331 in", and 80 mm gives "3.150 in". Sizes are the maximum less the minimum, as in
        // 110 - 10 = 100.
        std::vector<std::wstring> values;
        std::wstring triangles;
    } cases[] = {
        {"mm", true, false,
         {L"10.00 mm", L"20.00 mm", L"-20.00 mm", L"110.00 mm", L"100.00 mm", L"0.00 mm", L"100.00 mm", L"80.00 mm",
          L"20.00 mm"},
         L"12 Triangles"},
        {"inch", false, false,
         {L"0.394 in", L"0.787 in", L"-0.787 in", L"4.331 in", L"3.937 in", L"0.000 in", L"3.937 in", L"3.150 in",
          L"0.787 in"},
         L"12 Triangles"},
        // 9 x 7 heights 1 mm apart span 8 x 6 mm.
        {"relief: no count", true, true,
         {L"0.00 mm", L"0.00 mm", L"0.00 mm", L"8.00 mm", L"6.00 mm", L"5.00 mm", L"8.00 mm", L"6.00 mm", L"5.00 mm"},
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The relief replaces the part for good, so its case has to stay last; a polygon case
        // after it would measure the relief.
        if (c.relief) doc->SetGeometry(rivelto::test::MakeSmallRelief());
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        // Taken after the geometry and the unit are set, so a difference can come only from the
        // command.
        const std::string before = JobText(doc);
        ui.ClearCalls();
        EXPECT_TRUE(app->ExecuteCommand("GeomProps"));
        const auto shown = ui.CallsOf(UiCallKind::GeometryProperties);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].choices, c.values);
        EXPECT_EQ(shown[0].text, c.triangles);
        EXPECT_EQ(JobText(doc), before);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_FALSE(op->IsDirty());
    }
}

TEST_F(ArrangeCommand, GeometryPropertiesWithoutAPartSayNoFileLoaded)
{
    // A null part is a valid state of the document. The command reports it and fails before it
    // opens its dialog.
    doc->SetGeometry(nullptr);
    EXPECT_FALSE(app->ExecuteCommand("GeomProps"));
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|No file loaded."}));
    EXPECT_TRUE(ui.CallsOf(UiCallKind::GeometryProperties).empty());
}

}  // namespace

}  // namespace arrange_command_test
