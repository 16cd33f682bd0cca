// Arranging in the main window under Xvfb: mouse and key events sent to the
// 3-D view's canvas at the window points of model points. Of two
// overlapping boxes (a plate A from (0, 0, 0) to (40, 40, 10) and a block B
// from (10, 10, 0) to (20, 20, 20) on it) the smaller is picked; the right
// arrow moves the selection 5 mm (6.35 mm in inch display); Shift+Z turns it
// by -45 degrees; Enter bakes; Escape, Backspace or a right click give the
// job back byte for byte.
// Then the "Arrange Objects" dialog's table (remembered values, units,
// groups, buttons) and the "Geometry Properties" dialog.
#include "dialog_logic/arrange_target.h"
#include "dialog_logic/geometry_properties.h"
#include "dialogs/arrange_dialog.h"
#include "dialogs/geometry_props_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/job_text.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "commands/command_registry.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arrange_window_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::BoxFaces;
using rivelto::test::JobText;

// Opens the main window on a job with two boxes, a stock and one facing operation, all marked
// unchanged. The tests queue user steps through Arrange, which runs them while the command waits,
// and then compare the model, the flags and the job's text.
class ArrangeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The remembered dialog values outlive a dialog, so without this reset one test's choice
        // would show up in the next.
        RememberedArrangeValues() = ArrangeDialogMemory();
        frame = &fixture.OpenWindow();
        rivelto::test::PumpPending();
        doc = fixture.app->GetDocument();
        model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), Point(40, 40, 10))));
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(10, 10, 0), Point(20, 20, 20))));
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(-5, -5, -10), Point(45, 45, 25)));
        op = std::make_shared<rvOpFace>();
        doc->GetJob()->AddOperation(op);
        // Building the job must not count as a change: with both flags cleared here, a dirty
        // operation or a modified document later on comes from the command under test.
        op->MarkClean();
        doc->ClearModified();
        view = dynamic_cast<GLView*>(frame->GetCanvas());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // view without checking it again.
        ASSERT_NE(view, nullptr);
    }

    // Runs "arrange" with the user's steps made from inside its wait, the
    // view looking from above and fitted first. A watchdog drops the
    // arrangement after 40 s (a failure) so that the test never hangs.
    void Arrange(const std::function<void()>& user)
    {
        bool ran = false;
        // The command does not return until the arrangement ends, so the steps are queued before
        // it starts and run from the event loop it waits in. The captures by reference hold
        // because this function is still on the stack then.
        wxTheApp->CallAfter([&] {
            // The fit comes before the steps because At() converts through the view as it is at
            // that moment.
            frame->FitView();
            user();
            ran = true;
        });
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            ADD_FAILURE() << "the arrangement did not end";
            FindCommand("arrange")->OnShutdown();
        });
        watchdog.StartOnce(40000);
        EXPECT_TRUE(fixture.app->ExecuteCommand("arrange"));
        watchdog.Stop();
        // Tells a command that returned at once, without waiting, from one in which the steps were
        // really made.
        EXPECT_TRUE(ran);
    }

    // The canvas's window pixel (y downwards) showing the model point.
    wxPoint At(const Point& p) const
    {
        // The engine's y counts up from the bottom edge and the window's y down from the top,
        // hence height minus y: in a canvas 600 pixels high, y = 178 becomes row 422.
        const Pointf s = view->GetEngine()->WorldToScreen(Pointf(p));
        return wxPoint(static_cast<int>(std::lround(s.x)),
                       static_cast<int>(std::lround(view->GetClientSize().y - s.y)));
    }
    // The event goes straight to the view's handler and is processed before the call returns, so a
    // test can check the outcome on the next line. The flag is the state of the left button during
    // the event: true for a press, false for a motion or a release.
    void Mouse(wxEventType type, const wxPoint& at, bool left) const
    {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetPosition(at);
        event.m_leftDown = left;
        view->GetEventHandler()->ProcessEvent(event);
    }
    void KeyDown(int code, bool shift = false) const
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.SetEventObject(view);
        key.m_keyCode = code;
        // Capital letters carry their character as well as the key code; arrows, Enter and Escape
        // have no character. Shift is passed separately, so Shift+Z is 'Z' with the flag set.
        key.m_uniChar = (code >= 'A' && code <= 'Z') ? static_cast<wxChar>(code) : static_cast<wxChar>(WXK_NONE);
        key.m_shiftDown = shift;
        key.m_isRepeat = false;  // wxWidgets leaves it unset
        view->GetEventHandler()->ProcessEvent(key);
    }
    // Object 0 is the plate and object 1 the block, in the order SetUp adds them. They are looked
    // up in the model at each call, so the checks read what the model holds at that time.
    std::shared_ptr<rvPolygonObject> A() const { return model->GetObject(0); }
    std::shared_ptr<rvPolygonObject> B() const { return model->GetObject(1); }

    // Declared first and so destroyed last: the model and the operation are released while the
    // application still exists.
    AppWithWindow fixture;
    CMainFrame* frame = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
    std::shared_ptr<CMachineOp> op;
    GLView* view = nullptr;
};

TEST_F(ArrangeWindow, TheSmallerBoxIsPickedMovedTurnedAndBakedByEnter)
{
    // The unit must be set before the arrangement, because the arrow key's step depends on it.
    SetDisplayMM(fixture.app->GetPreferences(), true);
    Arrange([&] {
        // Over both boxes: the block, whose box is smaller, is highlighted.
        Mouse(wxEVT_MOTION, At(Point(15, 15, 20)), false);
        // Hovering highlights and clicking selects; the two states are checked separately. The
        // point lies over both boxes, so this tests the choice between them and not just a hit.
        EXPECT_TRUE(B()->IsHighlighted());
        EXPECT_FALSE(A()->IsHighlighted());
        Mouse(wxEVT_LEFT_DOWN, At(Point(15, 15, 20)), true);
        EXPECT_FALSE(view->GetEngine()->IsInteracting()) << "the click was the command's, not a view turn";
        Mouse(wxEVT_LEFT_UP, At(Point(15, 15, 20)), false);
        EXPECT_TRUE(B()->IsSelected());
        EXPECT_FALSE(A()->IsSelected());

        KeyDown(WXK_RIGHT);
        // Until Enter the move and the turn are held in the object's transform, which is why they
        // can be read here as plain numbers and dropped without a trace in the other tests.
        EXPECT_EQ(B()->GetTransform().translation, Point(5, 0, 0));
        KeyDown('Z', true);
        EXPECT_EQ(B()->GetTransform().rotationZ, -45.0);
        EXPECT_EQ(A()->GetTransform().translation, Point());
        KeyDown(WXK_RETURN);
    });
    // Baked: the block turned by 45 degrees about its centre, moved to x 20.
    const BoundingBox b = B()->GetBounds();
    // Half the diagonal of the block's 10 mm square, about 7.071. The centre moves from x = 15 to
    // 20 and stays at y = 15, so the turned block spans x from 12.929 to 27.071 and starts at y =
    // 7.929.
    const double half = 5.0 * std::sqrt(2.0);
    EXPECT_NEAR(b.min.x, 20.0 - half, 1e-4);
    EXPECT_NEAR(b.max.x, 20.0 + half, 1e-4);
    EXPECT_NEAR(b.min.y, 15.0 - half, 1e-4);
    // After baking the turn is in the triangles and the transform is back at zero; a rotation left
    // here would turn the block twice.
    EXPECT_EQ(B()->GetTransform().rotationZ, 0.0);
    EXPECT_EQ(A()->GetBounds().max, Point(40, 40, 10));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(op->IsDirty());
    // The document is modified and its operation dirty, yet there is no undo step to take the
    // arrangement back.
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(view->GetEngine()->GetUICallback(), nullptr) << "the view has its input back";
}

TEST_F(ArrangeWindow, InInchDisplayTheStepIsAQuarterInchAndADroppedArrangementGivesTheJobBack)
{
    // The cases share one window and one document, so each pass also depends on the one before
    // having restored the job and handed back the view's input.
    struct Case {
        const char* what;
        std::function<void()> drop;
    } cases[] = {
        {"Escape", [&] { KeyDown(WXK_ESCAPE); }},
        {"Backspace", [&] { KeyDown(WXK_BACK); }},
        {"right click",
         [&] {
             // Built by hand because Mouse() sets the left button's state alone. The press and the
             // release share one point, which makes them a click and not a drag.
             wxMouseEvent press(wxEVT_RIGHT_DOWN);
             press.SetEventObject(view);
             press.SetPosition(At(Point(30, 30, 10)));
             press.m_rightDown = true;
             view->GetEventHandler()->ProcessEvent(press);
             wxMouseEvent release(wxEVT_RIGHT_UP);
             release.SetEventObject(view);
             release.SetPosition(At(Point(30, 30, 10)));
             view->GetEventHandler()->ProcessEvent(release);
         }},
    };
    SetDisplayMM(fixture.app->GetPreferences(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole job as text, so that a change anywhere in what is written shows up, not just
        // one in the block's position.
        const std::string before = JobText(doc);
        Arrange([&] {
            Mouse(wxEVT_LEFT_DOWN, At(Point(15, 15, 20)), true);
            Mouse(wxEVT_LEFT_UP, At(Point(15, 15, 20)), false);
            KeyDown(WXK_RIGHT);
            // A quarter inch: 25.4 / 4 = 6.35 mm, since the model stays in millimetres whatever
            // the display. It also proves that there was a move to drop.
            EXPECT_EQ(B()->GetTransform().translation, Point(6.35, 0, 0));
            c.drop();
        });
        EXPECT_EQ(JobText(doc), before);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(op->IsDirty());
        EXPECT_EQ(B()->GetTransform().translation, Point());
        EXPECT_EQ(view->GetEngine()->GetUICallback(), nullptr);
    }
}

TEST_F(ArrangeWindow, TheDialogsCloseBoxKeepsTheArrangement)
{
    SetDisplayMM(fixture.app->GetPreferences(), true);
    Arrange([&] {
        // This point is on the plate but outside the block's 10 to 20 square, so the larger box is
        // picked this time.
        Mouse(wxEVT_LEFT_DOWN, At(Point(30, 30, 10)), true);
        Mouse(wxEVT_LEFT_UP, At(Point(30, 30, 10)), false);
        EXPECT_TRUE(A()->IsSelected());
        KeyDown(WXK_UP);
        dlgArrange* dialog = nullptr;
        // The command makes the dialog itself and gives the test no pointer, so it is looked for
        // among the open top-level windows; the test for being shown passes over hidden ones.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<dlgArrange*>(window); shown && shown->IsShown()) dialog = shown;
        // On failure this leaves the lambda and not the test: the arrangement then goes on until
        // the watchdog ends it.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), wxString("Arrange Objects"));
        EXPECT_EQ(dialog->GetParent(), frame);
        dialog->Close();
    });
    // The up arrow moved the plate 5 mm along y and closing baked it: the bounds have moved,
    // unlike after Escape.
    EXPECT_EQ(A()->GetBounds().min, Point(0, 5, 0));
    EXPECT_TRUE(op->IsDirty());
}

TEST_F(ArrangeWindow, GeometryPropertiesShowThePartOverTheMainWindow)
{
    SetDisplayMM(fixture.app->GetPreferences(), true);
    const std::string before = JobText(doc);
    std::vector<wxString> labels;
    // The answer has to be in place before the command runs, because the command blocks in the
    // modal dialog. The labels are copied out while the dialog is open and compared after it has
    // closed.
    rivelto::test::DialogAnswers answers([&](wxDialog& shown) {
        return rivelto::test::DriveModal(shown, [&] {
            // The value fields have consecutive ids. Offset 5 is the greatest z, 20 from the
            // block's top, and offset 6 the size in x, 40 from the plate.
            for (int id : {CdlgGeomProp::kFirstValueId + 5, CdlgGeomProp::kFirstValueId + 6, CdlgGeomProp::kTrianglesId})
                labels.push_back(shown.FindWindow(id)->GetLabel());
            EXPECT_EQ(shown.GetParent(), frame);
            rivelto::test::Click(shown, CdlgGeomProp::kOkId);
        });
    });
    EXPECT_TRUE(fixture.app->ExecuteCommand("GeomProps"));
    // Maximum Z, size X, and the two boxes' twelve triangles each.
    EXPECT_EQ(labels, (std::vector<wxString>{"20.00 mm", "40.00 mm", "24 Triangles"}));
    EXPECT_EQ(JobText(doc), before);
    EXPECT_FALSE(doc->IsModified());
}

// --- The dialog alone, with a target that records its calls.
class RecordingTarget : public dlgArrangeTarget {
public:
    void FlipSelected() override { calls.push_back("flip"); }
    void AlignSelectedZ(bool toBottom, double offset) override
    {
        // std::to_string writes six decimals, so an offset of 2.5 is recorded as "align top
        // 2.500000". The strings keep the order of the calls as well as their arguments.
        calls.push_back(std::string("align ") + (toBottom ? "bottom " : "top ") + std::to_string(offset));
    }
    void OnDone() override { calls.push_back("done"); }
    std::vector<std::string> calls;
};

class ArrangeDialog : public ::testing::Test {
protected:
    void SetUp() override { RememberedArrangeValues() = ArrangeDialogMemory(); }
    // Makes the dialog without a parent window and without the command. It lives on the heap and
    // must be ended with Destroy(); wxWidgets puts off deleting a top-level window, so the tests
    // pump pending events afterwards.
    static dlgArrange* Make(bool displayMM)
    {
        auto* dialog = new dlgArrange(nullptr, dlgArrange::kDialogId, wxS("Arrange Objects"), wxDefaultPosition,
                                      wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
                                      displayMM);
        dialog->Show();
        return dialog;
    }
    static wxChoice* AlignTo(dlgArrange& d) { return dynamic_cast<wxChoice*>(d.FindWindow(dlgArrange::kAlignToId)); }
    static wxTextCtrl* Offset(dlgArrange& d)
    {
        return dynamic_cast<wxTextCtrl*>(d.FindWindow(dlgArrange::kOffsetId));
    }
};

TEST_F(ArrangeDialog, RememberedValuesAndUnits)
{
    // Each row opens two dialogs in turn: the first is filled in and perhaps aligned, the second
    // must show what was remembered. Without Align the defaults come back, which are item 0 and a
    // zero with three decimals in millimetres or four in inches.
    struct Case {
        const char* what;
        bool displayMM;
        int choose;           // the align-to item chosen before Align; -1: Align not pressed
        const char* typed;    // the offset typed
        const char* call;     // what the target heard
        int nextChoice;       // the next dialog's align-to item
        const char* nextText; // and its offset text
    } cases[] = {
        {"first dialog, mm", true, -1, nullptr, nullptr, 0, "0.000"},
        {"first dialog, inch", false, -1, nullptr, nullptr, 0, "0.0000"},
        {"Stock Top 2.5 mm", true, 1, "2.5", "align top 2.500000", 1, "2.500"},
        {"inch: 1 is 25.4 mm", false, 0, "1", "align bottom 25.400000", 0, "1.0000"},
        {"negative offsets pass", true, 0, "-3", "align bottom -3.000000", 0, "-3.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RememberedArrangeValues() = ArrangeDialogMemory();
        RecordingTarget target;
        dlgArrange* dialog = Make(c.displayMM);
        dialog->SetTarget(&target);
        EXPECT_EQ(AlignTo(*dialog)->GetSelection(), 0);
        EXPECT_EQ(Offset(*dialog)->GetValue(), wxString(c.displayMM ? "0.000" : "0.0000"));
        if (c.choose >= 0) {
            AlignTo(*dialog)->SetSelection(c.choose);
            // ChangeValue sends no text event, and setting the choice sends none either, so the
            // dialog has to read both fields when Align is pressed.
            Offset(*dialog)->ChangeValue(wxString(c.typed));
            rivelto::test::Click(*dialog, dlgArrange::kAlignId);
            // The target hears millimetres in either display: 1 typed in inches arrives as 25.4.
            EXPECT_EQ(target.calls, (std::vector<std::string>{c.call}));
        }
        // The first dialog is gone before the next is made, so the values must have been kept
        // outside it.
        dialog->Destroy();
        rivelto::test::PumpPending();

        dlgArrange* next = Make(c.displayMM);
        EXPECT_EQ(AlignTo(*next)->GetSelection(), c.nextChoice);
        EXPECT_EQ(Offset(*next)->GetValue(), wxString(c.nextText));
        next->Destroy();
        rivelto::test::PumpPending();
    }
}

TEST_F(ArrangeDialog, AnInchDialogShowsAMillimetreOffsetInInches)
{
    RememberedArrangeValues() = ArrangeDialogMemory{1, 2.5};
    dlgArrange* dialog = Make(false);
    EXPECT_EQ(AlignTo(*dialog)->GetSelection(), 1);
    // The memory holds millimetres: 2.5 / 25.4 = 0.09843, shown with four decimals.
    EXPECT_EQ(Offset(*dialog)->GetValue(), wxString("0.0984"));
    dialog->Destroy();
    rivelto::test::PumpPending();
}

TEST_F(ArrangeDialog, GroupsFollowTheSelectionAndTheButtonsCallTheTarget)
{
    RecordingTarget target;
    dlgArrange* dialog = Make(true);
    dialog->SetTarget(&target);
    wxWindow* flip = dialog->FindWindow(dlgArrange::kFlipId);
    wxWindow* align = dialog->FindWindow(dlgArrange::kAlignId);
    wxWindow* done = dialog->FindWindow(dlgArrange::kDoneId);
    ASSERT_TRUE(flip && align && done);
    // The last row returns to an empty selection, to show that the group is disabled again and not
    // just enabled once. Done stays usable throughout, as an arrangement can be ended with nothing
    // selected.
    struct Case {
        int count;
        bool enabled;
    } cases[] = {{0, false}, {2, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        dialog->EnableActions(c.count);
        EXPECT_EQ(flip->IsEnabled(), c.enabled);
        EXPECT_EQ(align->IsEnabled(), c.enabled);
        EXPECT_EQ(Offset(*dialog)->IsEnabled(), c.enabled);
        EXPECT_TRUE(done->IsEnabled());
    }
    // One selected object enables the groups again; the clicks below need Flip enabled.
    dialog->EnableActions(1);
    // The rotate and move buttons carry no action.
    for (const wchar_t* label : {L"X", L"Y", L"Z", L"Move"}) {
        SCOPED_TRACE(label);
        const int id = rivelto::test::ButtonWithLabel(*dialog, label);
        ASSERT_NE(id, wxID_NONE);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_TRUE(target.calls.empty());
    rivelto::test::Click(*dialog, dlgArrange::kFlipId);
    rivelto::test::Click(*dialog, dlgArrange::kDoneId);
    dialog->Close();
    // The first "done" is from the button, the second from Close(): both ways of leaving reach the
    // target through the same call.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"flip", "done", "done"}));
    EXPECT_TRUE(dialog->IsShown()) << "closing leaves the ending to the command";
    dialog->Destroy();
    rivelto::test::PumpPending();
}

TEST(GeometryPropertiesDialog, ShowsTheTexts)
{
    GeometryPropertyTexts texts;
    // Nine different texts, so that two swapped fields would be noticed. They must appear exactly
    // as given, since the dialog gets finished strings and no numbers.
    for (int i = 0; i < 9; ++i) texts.values[static_cast<std::size_t>(i)] = L"v" + std::to_wstring(i);
    texts.triangles = L"12 Triangles";
    CdlgGeomProp dialog(nullptr, texts);
    EXPECT_EQ(dialog.GetTitle(), wxString("Geometry Properties"));
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        wxWindow* label = dialog.FindWindow(CdlgGeomProp::kFirstValueId + i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetLabel(), wxString(L"v" + std::to_wstring(i)));
    }
    EXPECT_EQ(dialog.FindWindow(CdlgGeomProp::kTrianglesId)->GetLabel(), wxString("12 Triangles"));
}

// It has nothing to cancel: every way out is OK, which ends it with 1.
TEST(GeometryPropertiesDialog, EveryWayOutEndsWithOne)
{
    struct Case {
        const char* what;
        std::function<void(wxDialog&)> leave;
    } cases[] = {
        {"OK", [](wxDialog& d) { rivelto::test::Click(d, CdlgGeomProp::kOkId); }},
        {"close box", [](wxDialog& d) { d.Close(); }},
        {"Escape",
         [](wxDialog& d) {
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.SetEventObject(&d);
             key.m_keyCode = WXK_ESCAPE;
             key.m_isRepeat = false;
             d.GetEventHandler()->ProcessEvent(key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each way out, so that no case starts from one already ended.
        CdlgGeomProp dialog(nullptr, GeometryPropertyTexts());
        // The handler must exist before ShowModal, which blocks. DriveModal then carries out the
        // case's step while the dialog is open.
        rivelto::test::DialogAnswers answers(
            [&c](wxDialog& shown) { return rivelto::test::DriveModal(shown, [&] { c.leave(shown); }); });
        // The result is the number 1 and not wxWidgets' wxID_OK, so a caller must not compare it
        // with that constant.
        EXPECT_EQ(dialog.ShowModal(), 1);
    }
}

}  // namespace

}  // namespace arrange_window_test
