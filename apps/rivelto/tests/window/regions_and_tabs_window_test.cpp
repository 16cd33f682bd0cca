// Machining regions and holding tabs drawn in the main window's 3-D view, as
// a user does it: mouse events sent to the canvas at the window points where
// the engine projects model points (y flipped to the window's downward y),
// the region-type and support dimensions dialogs answered by a hook, the
// instruction windows pressed. Also the two dialogs on their own: the
// support dimensions dialog's fields and positions, the region list's rows.
#include "dialogs/add_supports_dialog.h"
#include "dialogs/select_region_type_dialog.h"
#include "dialogs/support_dimensions_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/typical_job.h"
#include "support/window_test_support.h"
#include "support/wx_test_app.h"

#include "app/preferences.h"
#include "commands/command.h"
#include "commands/command_registry.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rv/json_value.h"
#include "scripted_ui/scripted_ui_host.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace regions_and_tabs_window_test {

namespace {

using namespace rivelto::test;

// Ends the test program when a test hangs: the interactive commands wait in
// loops of their own, which a lost event would never end. The limits leave
// room for the supports command's outline of the part (a height map of 8000
// cells across), which takes tens of seconds in a sanitizer build on a busy
// machine.
class Watchdog {
public:
    // The thread starts waiting at once. `wait_for` with a condition gives false only when the
    // limit has passed and `finished_` is still unset, so a stray wake-up does not end the
    // program, and a test that finishes before the wait begins is noticed too.
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "watchdog: the window test did not finish in time\n");
                  // `_Exit` runs no destructors and no exit handlers, which could themselves wait
                  // for the hanging main thread. The code 1 makes the run count as failed.
                  std::_Exit(1);
              }
          })
    {
    }
    // The flag is set under the mutex, so the change cannot fall between the thread's check and
    // its sleep and be missed. The join then keeps the mutex and the condition alive until the
    // thread has left them.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Declared last on purpose: members are made in this order, and the thread uses the three
    // above as soon as it starts.
    std::thread thread_;
};

// Sends a mouse event to the canvas at window pixels (y downwards).
void SendMouse(GLView& view, wxEventType type, int x, int y, bool left, bool right)
{
    // `left` and `right` say which buttons are held while the event happens, so a button-up event
    // passes false for its own button. `ProcessEvent` works at once: when this returns, the view's
    // handlers have run.
    wxMouseEvent event(type);
    event.SetEventObject(&view);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = left;
    event.m_rightDown = right;
    view.GetEventHandler()->ProcessEvent(event);
}

// Writes the whole job as one compact text. Comparing two such texts finds a change in whatever
// `SerializeJob` writes, without listing the fields one by one.
std::string JobText(CRiveltoDoc* doc)
{
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, doc));
    std::string text;
    json.ToCompactString(text);
    return text;
}

// The control of the dialog made with that window name.
template <class T>
T* Named(wxWindow& dialog, const char* name)
{
    // The search is limited to this dialog, so a control of the same name in another window is not
    // found. A missing control and one of another class both give null, which is reported here but
    // still returned: callers have to check.
    T* control = dynamic_cast<T*>(wxWindow::FindWindowByName(name, &dialog));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

wxTextCtrl& Field(wxWindow& dialog, const char* name)
{
    wxTextCtrl* field = Named<wxTextCtrl>(dialog, name);
    // A reference cannot stand for a missing field, so this throws where `Named` returns null.
    if (!field) throw std::runtime_error(std::string("no field ") + name);
    return *field;
}

// One mouse action at a model point.
struct Action {
    // `Left` and `Right` press and release at the same point; `LeftDrag` starts there and moves 80
    // pixels right and 50 down before the release.
    enum Kind { Left, Right, LeftDrag } kind;
    // Kept in model coordinates and turned into pixels when the action is performed, so it follows
    // the camera of that moment.
    Point at;
};

// Opens the real main window and gives it a job of known size, then lets the tests name points of
// the model and click on them. `ScreenOf` and all that builds on it use the engine's matrices, so
// call `Render` first and again after each change of the camera.
class RegionsAndTabsInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picture folder has to be there before the window is opened.
        pictures = std::make_unique<ProgramImageFolder>();
        frame = &start.OpenWindow();
        // The start-up part must have arrived: a load that ended later would replace the job set
        // up below.
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app) && start.app->GetDocument()->GetGeometry(); },
                              std::chrono::seconds(30)));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
        view = dynamic_cast<GLView*>(frame->GetCanvas());
        // A failed `ASSERT` in `SetUp` keeps the test body from running, so the tests use `view`
        // without checking it.
        ASSERT_NE(view, nullptr);
        // The hemisphere of radius 20 on a 60 × 60 × 5 plate, in a stock
        // from (-35, -30, 0) to (35, 30, 27).
        SetUpTypicalJob(start.app->GetDocumentPtr());
        // The job was put into the document directly and not by a load command, so the window has
        // to be told of the new geometry by hand.
        frame->OnGeometryLoaded();
        PumpPending();
    }

    // Draws a frame, so that the engine's matrices follow the camera.
    void Render()
    {
        // The drawing calls need the view's GL context to be the current one.
        ASSERT_TRUE(view->MakeCurrent());
        view->RenderFrame();
    }

    // The window point (y downwards) of a model point.
    wxPoint ScreenOf(const Point& p)
    {
        const Pointf s = view->GetEngine()->WorldToScreen(Pointf(p));
        // The engine counts y from the bottom: in a view 600 pixels high, its y of 450 is the
        // window's 150. Rounding to whole pixels moves a point by up to half a pixel each way,
        // which the tolerances of the tests have to cover.
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(view->GetClientSize().y - s.y))};
    }

    // Millimetres of the model per window pixel, across the view.
    double MillimetresPerPixel()
    {
        // Projects two points 10 mm apart on the stock top. If they fall 50 pixels apart, one
        // pixel stands for 0.2 mm.
        const wxPoint a = ScreenOf(Point(0, 0, 27)), b = ScreenOf(Point(10, 0, 27));
        return 10.0 / std::hypot(b.x - a.x, b.y - a.y);
    }

    void Perform(const Action& action)
    {
        // Projected once, before the first event, so press and release share a pixel even if the
        // press changes something.
        const wxPoint s = ScreenOf(action.at);
        switch (action.kind) {
        case Action::Left:
            SendMouse(*view, wxEVT_LEFT_DOWN, s.x, s.y, true, false);
            SendMouse(*view, wxEVT_LEFT_UP, s.x, s.y, false, false);
            break;
        case Action::Right:
            SendMouse(*view, wxEVT_RIGHT_DOWN, s.x, s.y, false, true);
            SendMouse(*view, wxEVT_RIGHT_UP, s.x, s.y, false, false);
            break;
        case Action::LeftDrag: {
            // Remembered before the press, so that the comparison after the release covers the
            // whole drag.
            const double angleZ = view->GetEngine()->GetAngleZ(), angleX = view->GetEngine()->GetAngleX();
            SendMouse(*view, wxEVT_LEFT_DOWN, s.x, s.y, true, false);
            // Two moves with the button held, so the view sees a drag in progress and not just a
            // press and a release far apart.
            SendMouse(*view, wxEVT_MOTION, s.x + 40, s.y + 25, true, false);
            SendMouse(*view, wxEVT_MOTION, s.x + 80, s.y + 50, true, false);
            SendMouse(*view, wxEVT_LEFT_UP, s.x + 80, s.y + 50, false, false);
            EXPECT_EQ(view->GetEngine()->GetAngleZ(), angleZ) << "a left drag turned the view";
            EXPECT_EQ(view->GetEngine()->GetAngleX(), angleX) << "a left drag tilted the view";
            EXPECT_FALSE(view->GetEngine()->IsInteracting());
            break;
        }
        }
    }

    // Declared before `start`, and so destroyed after the application and its window.
    std::unique_ptr<ProgramImageFolder> pictures;
    AppWithWindow start;
    CMainFrame* frame = nullptr;
    GLView* view = nullptr;
};

TEST_F(RegionsAndTabsInTheWindow, BoundaryClicksGiveTheirPointsOnTheStockTop)
{
    Watchdog watchdog(std::chrono::seconds(240));
    const double top = 27.0;
    // Puts a plan position at the height of the stock top, z 27, the plane on which the regions
    // are expected to lie.
    auto at = [top](double x, double y) { return Point(x, y, top); };
    // Each showing of the region-type dialog: the button pressed and what
    // the mouse does then.
    struct Step {
        // The answer the hook gives for the dialog. As the checks below show, 2 draws a rectangle
        // by two corners, 1 by centre and corner, 4 a polygon, and 8 a keep-out circle.
        int code;
        std::vector<Action> actions;
    };
    std::deque<Step> steps = {
        {2, {{Action::Left, at(-20, -10)}, {Action::Left, at(10, 15)}}},
        {1, {{Action::Left, at(0, 0)}, {Action::Left, at(8, 5)}}},
        {8, {{Action::Left, at(5, 5)}, {Action::Left, at(15, 5)}}},
        {4,
         {{Action::Left, at(-20, -20)},
          {Action::Left, at(20, -20)},
          {Action::Right, at(20, -20)},  // two points: the polygon goes on
          {Action::Left, at(0, 20)},
          {Action::Right, at(0, 20)}}},
        // A left drag while drawing turns nothing; Escape then ends the
        // command and drops the unfinished polygon.
        {9, {{Action::LeftDrag, at(-5, 0)}}},
    };
    // One entry for each time the dialog is shown, holding its rows before that step's shape is
    // drawn.
    std::vector<std::vector<wxString>> rowsShown;
    bool escaped = false;
    // Plays the user for the whole command. Each showing takes the next step, leaves its mouse
    // work to be done later and answers with the shape's code; the command then waits for clicks,
    // gets them, and shows the dialog again for the next region.
    DialogAnswers answers([&](wxDialog& dialog) -> int {
        auto* regions = dynamic_cast<dlgSelectRegionType*>(&dialog);
        if (!regions) {
            ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
            return wxID_CANCEL;
        }
        std::vector<wxString> rows;
        for (const wxString& row : regions->GetRegionList()->GetStrings()) rows.push_back(row);
        rowsShown.push_back(rows);
        // Should the dialog come back after the last step, 0 ends the command, so that the test
        // fails on the count of showings and does not go on asking.
        if (steps.empty()) return 0;
        // Copied because `pop_front` destroys the original, and the work below runs after this
        // hook has returned.
        Step step = steps.front();
        steps.pop_front();
        const bool last = steps.empty();
        // The clicks must come after the dialog is answered, when the command is listening to the
        // view, so they are queued. `step` and `last` are captured by value for the same reason;
        // `escaped` may be a reference because it outlives the command.
        frame->CallAfter([this, step, last, &escaped] {
            Render();
            for (const Action& action : step.actions) Perform(action);
            // Every other step ends its region with its own clicks; this one leaves a polygon
            // open, so Escape is needed to let the command return.
            if (last) {
                wxKeyEvent escape(wxEVT_KEY_DOWN);
                escape.m_keyCode = WXK_ESCAPE;
                escape.SetEventObject(view);
                view->GetEventHandler()->ProcessEvent(escape);
                escaped = true;
            }
        });
        return step.code;
    });
    // The measurement below projects points, which needs the matrices of a drawn frame.
    Render();
    const double pixel = MillimetresPerPixel();
    // Returns when the whole session is over: five dialogs, the clicks between them and the
    // Escape.
    EXPECT_TRUE(start.app->ExecuteCommand("DefineBoundary"));
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(steps.empty());
    // The command must take its callback off the engine, or later mouse events would still go to
    // it.
    EXPECT_EQ(view->GetEngine()->GetUICallback(), nullptr);

    // One pixel of the view: the clicks land on whole pixels.
    const double tolerance = 1.0 * pixel;
    const CJob& job = *start.app->GetDocument()->GetJob();
    // The counts are asserted because the lines below index into both lists. Codes 2, 1 and 4 gave
    // the three regions and 8 the keep-out; the polygon dropped by Escape adds nothing.
    ASSERT_EQ(job.MachineBoundary().size(), 3u);
    ASSERT_EQ(job.MachineExclusion().size(), 1u);
    struct Expected {
        const char* why;
        // A reference into the job's own list, so the job must not change while the table is in
        // use.
        const CPolyline& outline;
        std::vector<Point> points;
    };
    // For centre (0, 0) and corner (8, 5) the opposite corner is (-8, -5). The polygon has three
    // points because neither right click adds one: the first comes too early to close it, the
    // second closes it.
    const Expected expected[] = {
        {"two corners", job.MachineBoundary()[0], {at(-20, -10), at(10, -10), at(10, 15), at(-20, 15)}},
        {"centre and corner", job.MachineBoundary()[1], {at(-8, -5), at(8, -5), at(8, 5), at(-8, 5)}},
        {"polygon closed by a right click", job.MachineBoundary()[2], {at(-20, -20), at(20, -20), at(0, 20)}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.why);
        ASSERT_EQ(e.outline.Size(), static_cast<int>(e.points.size()));
        for (int i = 0; i < e.outline.Size(); ++i) {
            EXPECT_NEAR(e.outline.GetPoint(i).x, e.points[i].x, tolerance) << i;
            EXPECT_NEAR(e.outline.GetPoint(i).y, e.points[i].y, tolerance) << i;
            // Unlike x and y, the height does not come from a pixel, so it is compared without the
            // pixel tolerance.
            EXPECT_DOUBLE_EQ(e.outline.GetPoint(i).z, top) << i;
        }
    }
    // The keep-out circle about (5, 5) through (15, 5): 100 points.
    const CPolyline& circle = job.MachineExclusion()[0];
    ASSERT_EQ(circle.Size(), 100);
    for (int i = 0; i < circle.Size(); ++i) {
        const Point p = circle.GetPoint(i);
        // The radius is the distance from (5, 5) to (15, 5), which is 10. Both clicks are rounded
        // to pixels and both errors enter the radius, hence twice the tolerance.
        EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 10.0, 2 * tolerance) << i;
        EXPECT_DOUBLE_EQ(p.z, top) << i;
    }
    // The list as the dialog showed it before the last region.
    ASSERT_EQ(rowsShown.size(), 5u);
    // The fourth showing follows the two rectangles and the circle. In the fifth, Region 3 stands
    // before Exclude 1 although it was drawn later, so a row number does not follow the order of
    // drawing.
    EXPECT_EQ(rowsShown[3], (std::vector<wxString>{"Region 1", "Region 2", "Exclude 1"}));
    EXPECT_EQ(rowsShown[4], (std::vector<wxString>{"Region 1", "Region 2", "Region 3", "Exclude 1"}))
        << "rows are machine regions first";
}

TEST_F(RegionsAndTabsInTheWindow, AClickRightOfTheStockPlacesATabFromItsSideAndARightClickTakesItAway)
{
    Watchdog watchdog(std::chrono::seconds(240));
    CRiveltoDoc* doc = start.app->GetDocument();
    auto* model = dynamic_cast<CPolygonModel2*>(doc->GetGeometry().get());
    ASSERT_NE(model, nullptr);
    // Taken before the command starts, to be compared with the job after the tab has come and
    // gone.
    const std::string before = JobText(doc);
    // Right of the stock (its side at x 35), level with the dome's centre.
    const Point click(40, 0, 13.5);

    bool placed = false;
    // A copy, since the right click removes the support itself before the checks run.
    SupportTab tab;
    // No count can be -1, so the check for 0 fails if the right click was never reached.
    int tabsAfterRightClick = -1;
    // Once the "Add Supports" window is up (the command shows it after the
    // dimensions dialog has closed): a click, a right click, "Done".
    // Looked for every 50 ms by a timer (a call queued again and again
    // would starve the dialog's closing).
    auto giveUp = std::chrono::steady_clock::now();
    wxTimer poll;
    // Runs at each tick of the timer. It returns without doing anything until the window is found,
    // then does all its work in one go.
    std::function<void()> placeTabs = [&] {
        CdlgAddSupports* window = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CdlgAddSupports*>(top); found && found->IsShown()) window = found;
        if (!window) {
            // After the deadline the command is shut down from here; it would otherwise wait for a
            // user until the watchdog ended the whole program.
            if (std::chrono::steady_clock::now() > giveUp) {
                poll.Stop();
                ADD_FAILURE() << "no \"Add Supports\" window";
                FindCommand("MoveSupports")->OnShutdown();
            }
            return;
        }
        // Stopped before the work begins, so that a tick arriving meanwhile cannot place a second
        // tab.
        poll.Stop();
        Render();
        // Zoomed out until the click lies inside the canvas.
        for (int i = 0; i < 20 && ScreenOf(click).x >= view->GetClientSize().x - 10; ++i) {
            view->GetEngine()->Zoom(-20);
            // `ScreenOf` reads the matrices of the last frame, so without drawing again the loop
            // would not see the effect of the zoom.
            Render();
        }
        // The tab is read between the two clicks, because the right click at the same point takes
        // it away. "Done" comes last, as it ends the command.
        Perform({Action::Left, click});
        placed = model->GetSupportCount() == 1;
        if (placed) tab = model->GetSupport(0);
        Perform({Action::Right, click});
        tabsAfterRightClick = model->GetSupportCount();
        Click(*window, CdlgAddSupports::kDoneId);
    };
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { placeTabs(); });
    DialogAnswers answers([&](wxDialog& dialog) -> int {
        auto* dimensions = dynamic_cast<CdlgSupportDimensions*>(&dialog);
        if (!dimensions) {
            ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle().utf8_string();
            return wxID_CANCEL;
        }
        // Shows the dialog for real and runs the function while it is open, so the sizes pass
        // through its fields as typed text.
        return DriveModal(dialog, [&, dimensions] {
            TypeInto(Field(*dimensions, CdlgSupportDimensions::kHeightName), "4");
            TypeInto(Field(*dimensions, CdlgSupportDimensions::kWidthName), "3");
            Click(*dimensions, wxID_OK);
            // Counted from the closing of the dialog. The initial value of `giveUp` has passed by
            // now, so the new deadline must be set before the timer starts.
            giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            poll.Start(50);
        });
    });
    // Blocks until "Done" or the shutdown above; the dialog's hook and the timer do their work
    // inside this call.
    EXPECT_TRUE(start.app->ExecuteCommand("MoveSupports"));
    // Without a placed tab the checks below would read an empty `SupportTab`.
    ASSERT_TRUE(placed);
    // The tab's centre height: the middle of the part (z 0 to 25).
    const double z = 12.5;
    // The click was at x 40, outside the stock, so the tab begins at the stock's side, x 35. It
    // runs to the edge of the 60 mm plate, half of which is 30.
    EXPECT_NEAR(tab.GetStart().x, 35.0, 1e-6) << "pulled back to the stock's right side";
    EXPECT_NEAR(tab.GetEnd().x, 30.0, 0.3) << "the plate's edge, as the outline traces it";
    // Equal y at both ends: the tab goes straight in along x from the side that was clicked.
    EXPECT_NEAR(tab.GetStart().y, tab.GetEnd().y, 0.05);
    // The click was aimed at z 13.5, yet the tab stands at 12.5, so its height comes from the part
    // and not from the click.
    EXPECT_NEAR(tab.GetStart().z, z, 1e-6);
    EXPECT_NEAR(tab.GetEnd().z, z, 1e-6);
    EXPECT_DOUBLE_EQ(tab.GetWidth(), 3.0);
    EXPECT_DOUBLE_EQ(tab.GetHeight(), 4.0);
    EXPECT_EQ(tabsAfterRightClick, 0);
    EXPECT_EQ(JobText(doc), before) << "a tab then a right click leave the job as it was";
    EXPECT_EQ(view->GetEngine()->GetUICallback(), nullptr);
}

TEST_F(RegionsAndTabsInTheWindow, CancelledDialogsLeaveTheJobAsItWas)
{
    Watchdog watchdog(std::chrono::seconds(240));
    CRiveltoDoc* doc = start.app->GetDocument();
    const std::string before = JobText(doc);
    struct Case {
        const char* command;
        int answer;
    };
    // The region dialog answers 0 for Done, the dimensions dialog the usual Cancel code.
    const Case cases[] = {{"DefineBoundary", 0}, {"MoveSupports", wxID_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Made anew for each command, so the count of one dialog below belongs to this command
        // alone.
        DialogAnswers answers([&](wxDialog&) { return c.answer; });
        start.app->ExecuteCommand(c.command);
        EXPECT_EQ(answers.Dialogs().size(), 1u);
        EXPECT_EQ(JobText(doc), before);
        // Leaving at the first dialog must not push an undo step either; the job text alone would
        // not show one.
        EXPECT_FALSE(doc->CanUndo());
    }
}

// ------------------------------------------------------------------ the dialogs alone

struct DimensionsCase {
    const char* why;
    bool displayMM;
    std::optional<int> storedAlignment;  // "SupportAlignment" before, none: first run
    // The first three are handed to the dialog to be edited; `top` and `bottom` are the part's z
    // limits, from which the three fixed positions are worked out.
    Dimension width, height, z, top, bottom;
    // Shown when the dialog opens.
    int selected;
    // The texts are compared as shown, unit and number of decimals included.
    const char* heightText;
    const char* zText;
    bool zEnabled;
    // What the user does, then OK or Cancel.
    std::function<void(CdlgSupportDimensions&)> user;
    int result;
    std::vector<std::wstring> messages;  // message boxes met
    double zMM;                          // the returned centre height (on OK)
    int storedAfter;                     // "SupportAlignment" after
};

// Positions 0, 1 and 2 are top, middle and bottom, and 3 is Other.
void SelectPosition(CdlgSupportDimensions& dialog, int position)
{
    auto* radio = Named<wxRadioButton>(dialog, CdlgSupportDimensions::kRadioNames[position]);
    if (!radio) return;
    // Setting the value from code sends no event in wxWidgets, so the dialog would not learn of
    // the new position; the event a real click causes is sent by hand below.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

std::string ZText(CdlgSupportDimensions& dialog)
{
    return Field(dialog, CdlgSupportDimensions::kZName).GetValue().utf8_string();
}

TEST(SupportDimensionsDialog, FieldsPositionsAndChecks)
{
    ASSERT_TRUE(StartWxApp());
    Watchdog watchdog(std::chrono::seconds(60));
    // Added at the bottom and taken off at the top, so the tab's edge lies just inside the part.
    // The four decimals of the Z field hide it: the field shows -8.0000 while -7.999999746 is
    // returned.
    const double margin = 2.54e-7;  // mm: 1e-8 inch inside the part
    // With a part from -10 to 0 and a height of 4, the top position gives 0 - 4/2 = -2, the bottom
    // -10 + 4/2 = -8 and the middle (0 - 10)/2 = -5. For a fixed position the z passed in is not
    // used: the third row passes 0 and opens with -5.
    const DimensionsCase cases[] = {
        {"first run: zero sizes, the middle, OK refused until the height is above zero", true, std::nullopt,
         Dimension::MM(0), Dimension::MM(0), Dimension::MM(0), Dimension::MM(0), Dimension::MM(-10), 1, "0.000 mm",
         "-5.0000 mm", false,
         [](CdlgSupportDimensions& d) {
             // The height is still zero, so OK brings up the message, which the hook answers, and
             // the dialog must be open afterwards.
             Click(d, wxID_OK);
             EXPECT_TRUE(d.IsModal()) << "a zero height is refused";
             TypeInto(Field(d, CdlgSupportDimensions::kHeightName), "4");
             TypeInto(Field(d, CdlgSupportDimensions::kWidthName), "3");
             Click(d, wxID_OK);
         },
         wxID_OK, {L"Height value must be greater than zero."}, -5.0, 1},
        {"a stored 7 selects Other with its Z field editable", true, 7, Dimension::MM(3), Dimension::MM(4),
         Dimension::MM(-3.5), Dimension::MM(0), Dimension::MM(-10), 3, "4.000 mm", "-3.5000 mm", true,
         [](CdlgSupportDimensions& d) { Click(d, wxID_OK); }, wxID_OK, {}, -3.5, 3},
        {"top, middle and bottom of a part from -10 to 0 with a height of 4", true, 1, Dimension::MM(3),
         Dimension::MM(4), Dimension::MM(0), Dimension::MM(0), Dimension::MM(-10), 1, "4.000 mm", "-5.0000 mm",
         false,
         [](CdlgSupportDimensions& d) {
             SelectPosition(d, 0);
             EXPECT_EQ(ZText(d), "-2.0000 mm");
             SelectPosition(d, 2);
             EXPECT_EQ(ZText(d), "-8.0000 mm");
             SelectPosition(d, 1);
             EXPECT_EQ(ZText(d), "-5.0000 mm");
             // Ends on another position than the stored one, so the row also shows that OK saves
             // the new choice.
             SelectPosition(d, 2);
             Click(d, wxID_OK);
         },
         wxID_OK, {}, -8.0 + margin, 2},
        {"the same in inch display: Z still in the part's millimetres", false, 0, Dimension::Inch(0.1),
         Dimension::Inch(4 / 25.4), Dimension::Inch(0), Dimension::MM(0), Dimension::MM(-10), 0, "0.1575 in",
         "-2.0000 mm", false,
         [](CdlgSupportDimensions& d) {
             // Going away and back makes the dialog work out the top position again. Reading the
             // height back from its field would give 0.1575 × 25.4 = 4.0005 mm and a z of about
             // -2.00025, far outside the 1e-9 allowed below.
             SelectPosition(d, 1);
             EXPECT_EQ(ZText(d), "-5.0000 mm");
             SelectPosition(d, 0);
             Click(d, wxID_OK);
         },
         // OK keeps the height as it was, though its field shows 0.1575 in.
         wxID_OK, {}, -4.0 / 2 - margin, 0},
        {"Other typed in inches", true, 3, Dimension::MM(3), Dimension::MM(4), Dimension::MM(1), Dimension::MM(0),
         Dimension::MM(-10), 3, "4.000 mm", "1.0000 mm", true,
         [](CdlgSupportDimensions& d) {
             // The unit in the text decides: 0.5 in is 12.7 mm. That lies above the part, so Other
             // is not held to the part's limits.
             TypeInto(Field(d, CdlgSupportDimensions::kZName), "0.5 in");
             Click(d, wxID_OK);
         },
         wxID_OK, {}, 12.7, 3},
        {"Cancel keeps the stored position", true, 2, Dimension::MM(3), Dimension::MM(4), Dimension::MM(1),
         Dimension::MM(0), Dimension::MM(-10), 2, "4.000 mm", "-8.0000 mm", false,
         [](CdlgSupportDimensions& d) {
             // The position is changed before Cancel, so that there is something to throw away: 2
             // must stay stored and z must come back as the 1.0 passed in.
             SelectPosition(d, 0);
             Click(d, wxID_CANCEL);
         },
         wxID_CANCEL, {}, 1.0, 2},
    };
    for (const DimensionsCase& c : cases) {
        SCOPED_TRACE(c.why);
        // New preferences for each row, so a position saved by one row cannot become the start of
        // the next.
        ScriptedUiHost host;
        Preferences prefs(host);
        if (c.storedAlignment) prefs.SetUInt("SupportAlignment", *c.storedAlignment);
        CdlgSupportDimensions dialog(nullptr, CdlgSupportDimensions::kDialogId, "Support Dimensions",
                                     wxDefaultPosition, wxSize(400, 300), CdlgSupportDimensions::kStyle);
        dialog.SetPreferences(&prefs);
        // Called for the dialog itself and also for the message it opens while it is modal; the
        // address tells the two apart.
        DialogAnswers answers([&](wxDialog& shown) -> int {
            if (&shown != &dialog) return wxID_OK;  // the validation message
            return DriveModal(shown, [&] {
                for (int i = 0; i < 4; ++i) {
                    auto* radio = Named<wxRadioButton>(dialog, CdlgSupportDimensions::kRadioNames[i]);
                    ASSERT_NE(radio, nullptr);
                    // Compares all four buttons, so a second one left switched on fails too.
                    EXPECT_EQ(radio->GetValue(), i == c.selected) << i;
                }
                EXPECT_EQ(Field(dialog, CdlgSupportDimensions::kHeightName).GetValue().utf8_string(), c.heightText);
                EXPECT_EQ(ZText(dialog), c.zText);
                EXPECT_EQ(Field(dialog, CdlgSupportDimensions::kZName).IsEnabled(), c.zEnabled);
                // Runs after the opening state has been checked, since it changes the fields and
                // may close the dialog.
                c.user(dialog);
            });
        });
        // `SetValues` writes its results into its arguments, so it gets copies and the row keeps
        // the values to compare with.
        Dimension width = c.width, height = c.height, z = c.z;
        EXPECT_EQ(dialog.SetValues(width, height, z, c.top, c.bottom), c.result);
        std::vector<std::wstring> messages;
        // The dialog is recorded as well as its messages, so it is left out by its title.
        for (const auto& shown : answers.Dialogs())
            if (shown.title != L"Support Dimensions") messages.push_back(shown.message);
        EXPECT_EQ(messages, c.messages);
        // The limit is much finer than the margin of 2.54e-7, so a result without the margin
        // fails.
        EXPECT_NEAR(z.GetMM(), c.zMM, 1e-9);
        // Not a position, so a value that was not read cannot match.
        int stored = -1;
        EXPECT_TRUE(prefs.GetUInt("SupportAlignment", stored));
        EXPECT_EQ(stored, c.storedAfter);
        // Cancel must hand back the sizes as they came; the centre height is covered by the check
        // above.
        if (c.result != wxID_OK) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

TEST(RegionTypeDialog, DeleteAndClearAllGoToTheOpenerAndTheDialogStaysOpen)
{
    ASSERT_TRUE(StartWxApp());
    // Must outlive the dialogs below, whose shape buttons are checked for their pictures.
    const ProgramImageFolder pictures;
    Watchdog watchdog(std::chrono::seconds(60));
    struct Case {
        const char* why;
        std::function<void(dlgSelectRegionType&)> user;
        int result;
        std::vector<std::wstring> rowsAfter;
        // The row numbers handed to the opener, in order, so a repeated request would show.
        std::vector<int> deleted;
        int clears;
    };
    const Case cases[] = {
        {"deleting row 2 removes the keep-out region; Done ends with 0",
         [](dlgSelectRegionType& d) {
             // Rows count from 0, so 2 is the third one, the keep-out region.
             d.RequestDelete(2);
             // Lets anything the request has queued run before the dialog is checked to be still
             // open.
             PumpPending();
             EXPECT_TRUE(d.IsModal());
             Click(d, dlgSelectRegionType::kDoneId);
         },
         0, {L"Region 1", L"Region 2"}, {2}, 0},
        {"Clear All empties the list and leaves the dialog open",
         [](dlgSelectRegionType& d) {
             Click(d, dlgSelectRegionType::kClearAllId);
             EXPECT_TRUE(d.IsModal());
             // Clear All does not close the dialog, so the row ends it with a shape. The seventh
             // button answers 8 while the fourth answers 4: the code cannot be worked out from the
             // index.
             Click(d, dlgSelectRegionType::kShapeIds[6]);
         },
         8, {}, {}, 1},
        {"the close box answers as Done", [](dlgSelectRegionType& d) { d.Close(); }, 0,
         {L"Region 1", L"Region 2", L"Exclude 1"}, {}, 0},
        {"a shape button ends the dialog with its code",
         [](dlgSelectRegionType& d) { Click(d, dlgSelectRegionType::kShapeIds[3]); }, 4,
         {L"Region 1", L"Region 2", L"Exclude 1"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Plays the opener's list: the two callbacks below change it and give it back, as the
        // dialog itself does not own the regions.
        std::vector<std::wstring> rows{L"Region 1", L"Region 2", L"Exclude 1"};
        std::vector<int> deleted;
        int clears = 0;
        // Filled while the dialog still exists, for the checks after it has gone.
        std::vector<std::wstring> shownAfter;
        dlgSelectRegionType* opened = nullptr;
        WxUiHost host;
        DialogAnswers answers([&](wxDialog& shown) -> int {
            opened = dynamic_cast<dlgSelectRegionType*>(&shown);
            EXPECT_NE(opened, nullptr);
            if (!opened) return wxID_CANCEL;
            return DriveModal(shown, [&] {
                for (int id : dlgSelectRegionType::kShapeIds) {
                    auto* button = dynamic_cast<wxBitmapButton*>(opened->FindWindow(id));
                    ASSERT_NE(button, nullptr) << id;
                    // A button without its picture would still be found and could be pressed, so
                    // the bitmap is checked separately.
                    EXPECT_TRUE(button->GetBitmapLabel().IsOk()) << "the picture of button " << id;
                }
                c.user(*opened);
                // Read from the list box and not from `rows`, so this shows whether the dialog
                // took over the list that the callback returned.
                for (const wxString& row : opened->GetRegionList()->GetStrings()) shownAfter.push_back(row.ToStdWstring());
            });
        });
        // Blocks until the dialog ends; the hook above and both callbacks run inside this call.
        const int result = host.AskRegionType(
            rows,
            [&] {
                ++clears;
                rows.clear();
                return rows;
            },
            [&](int row) {
                deleted.push_back(row);
                // The returned list is what the dialog must show next: without row 2, Region 1 and
                // Region 2 remain.
                rows.erase(rows.begin() + row);
                return rows;
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(deleted, c.deleted);
        // Together with `deleted` this shows that each request reached the opener once, and that
        // the rows which merely close the dialog sent none.
        EXPECT_EQ(clears, c.clears);
        EXPECT_EQ(shownAfter, c.rowsAfter);
    }
}

}  // namespace

}  // namespace regions_and_tabs_window_test
