// The contour picker in a real canvas: three pocket outlines on a plate; a
// left click sent to the canvas where the engine projects a point of an
// outline chooses it (drawn red, its offset magenta inside it), clicks on
// A, B, C list C, B, A, a click 11 pixels (times the display scale) off an
// outline misses, a ticked row flips its outline ("(FLIPPED)", the offset
// outside), and the owner is answered exactly once.
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/dpi_scale.h"
#include "view/polyline_picker.h"
#include "view/render_controller.h"
#include "view/select_contours_dialog.h"

#include "support/contour_pick_driver.h"
#include "support/relief_stand_in.h"
#include "support/square_loop.h"
#include "support/stl_fixtures.h"
#include "support/wx_test_app.h"
#include "support/dialog_driving.h"

#include "camlib/machine.h"
#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/dimension.h"
#include "view_core/document_drawing.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/frame.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace polyline_picker_test {

namespace {

using rivelto::test::PumpEvents;
using rivelto::test::PumpUntil;
using namespace rivelto::test;

// Drives the picker through an actual GL canvas: the fixture puts three square outlines into a
// document, shows them in a view of fixed size and waits until that view can draw. The tests open
// the picker with callbacks that record answers, errors and redraws in the fixture, send clicks or
// mouse moves at projected world points, and compare the chosen uuids, the dialog's rows and the
// offset paths. The picker is not handed the view; the mouse events sent to the canvas are what
// reach it. It has to be gone before the frame and the recording vectors are.
constexpr int kWidth = 500;
constexpr int kHeight = 300;
constexpr float kTop = 10.0f;

// Outlines A, B and C at x = 10, 40, 70, 4 mm above a 100 × 40 plate: the
// rims of three pockets seen over their floors.
constexpr float kOutlineX[] = {10.0f, 40.0f, 70.0f};
constexpr float kOutlineY = 10.0f;

class PickerInTheView : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rivelto::test::StartWxApp()) GTEST_SKIP() << "no display";
        rivelto::test::EnsureDialogLayouts();
        doc = std::make_shared<CRiveltoDoc>();
        model = std::make_shared<CPolygonModel2>();
        // The box ends at z = 10 - 4 = 6 while the loops lie at z = 10. With a side of 20 they
        // span x = 10 to 30, 40 to 60 and 70 to 90, so 10 mm separate neighbours and a click on
        // one edge is not near another outline.
        model->AddObject(MakePolygonObjectPtr(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(100, 40, kTop - 4)), {},
                                              {SquareLoop(kOutlineX[0], kOutlineY, 20, kTop), SquareLoop(kOutlineX[1], kOutlineY, 20, kTop),
                                               SquareLoop(kOutlineX[2], kOutlineY, 20, kTop)}));
        doc->SetGeometry(model);
        ASSERT_TRUE(CRiveltoDoc::ResetJobForGeometry(doc, Dimension(1, 2.54)));
        frame = new wxFrame(nullptr, wxID_ANY, "picker test", wxPoint(20, 20), wxDefaultSize);
        frame->SetClientSize(kWidth, kHeight);
        view = new GLView(frame, doc);
        frame->Show();
        // A window may be shown and sized some time after Show returns. Events are pumped until
        // the client area has exactly the size that the mouse coordinates below are computed from,
        // and then until the GL context can be made current.
        ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && view->GetClientSize() == wxSize(kWidth, kHeight); },
                              std::chrono::seconds(5)));
        ASSERT_TRUE(PumpUntil([&] { return view->MakeCurrent(); }, std::chrono::seconds(5)));
        engine = view->GetEngine();
        engine->SetRenderController(MakeStandardRenderer());
        // Fitting sets the projection that WorldToScreen uses, so it comes before any test turns a
        // world point into pixels.
        view->FitToGeometry();
        Render();
    }

    void TearDown() override
    {
        // Destroying an unanswered picker calls the owner back, and that callback writes to
        // answers. As answers is declared after picker it would be destroyed first, so the picker
        // is dropped here, while the vectors and the frame still exist.
        picker.reset();
        // TearDown also runs after a skipped SetUp, when no frame was made.
        if (frame) {
            engine->SetRenderController(nullptr);
            frame->Destroy();
            // Destroy only queues a top-level window for deletion; the pumped events carry it out
            // before the next test builds its own frame.
            PumpEvents(20);
        }
        DrawGeometry(nullptr, nullptr, CMachine());
    }

    void Render()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(view->MakeCurrent());
        view->RenderFrame();
        view->RenderFrame();
        glFinish();
    }

    void OpenPicker(const std::vector<ContourSelection>& previous = {})
    {
        // The new picker is built before the assignment deletes the old one, so a test that opens
        // a second picker resets the first beforehand; otherwise both would exist for a moment.
        // The 3.0 is the tool radius in mm, which sets the distance of the offset paths.
        picker = std::make_unique<PolylinePicker>(
            frame, model, previous, [this](bool ok) { answers.push_back(ok); }, 3.0,
            [this](const std::wstring& text) { errors.push_back(text); }, [this] { ++redraws; });
    }

    // A left click on the canvas where the engine projects the world point,
    // `below` window pixels lower (y flipped: OpenGL's rows grow upwards).
    void ClickAt(const Pointf& world, double below = 0.0) { ClickWorldPoint(*view, world, below); }
    // The middle of the lower edge of outline i.
    static Pointf LowerEdge(int i) { return Pointf(kOutlineX[i] + 10.0f, kOutlineY, kTop); }

    std::vector<std::string> ChosenUuids() const
    {
        std::vector<ContourSelection> chosen;
        // The order of GetSelections is kept, since the tests also check that the latest choice
        // comes first.
        picker->GetSelections(chosen);
        std::vector<std::string> uuids;
        for (const auto& c : chosen) uuids.push_back(c.uuid);
        return uuids;
    }
    // The index follows the order of the loops given in SetUp, and it is also the number shown in
    // the row: outline 1 is "Polyline 1".
    std::string UuidOf(int i) const { return (*model->GetObject(0)->GetEdges())[static_cast<std::size_t>(i)].uuid; }
    std::vector<std::wstring> Rows() const { return RowsOf(*picker->GetDialog()); }
    // The box of the offset paths (mm).
    BoundingBox OffsetBox() const
    {
        // With no offset path the box comes back as constructed, so the first test checks IsValid
        // before it reads the limits.
        BoundingBox box;
        for (const CPolylinef& p : picker->List().OffsetPaths())
            for (const Pointf& q : p.points_) box.Extend(q.x, q.y, q.z);
        return box;
    }

    std::shared_ptr<CRiveltoDoc> doc;
    std::shared_ptr<CPolygonModel2> model;
    wxFrame* frame = nullptr;
    // The view is a child window of the frame and is deleted with it, so neither pointer is
    // deleted by the fixture.
    GLView* view = nullptr;
    CGLEngine* engine = nullptr;
    std::unique_ptr<PolylinePicker> picker;
    std::vector<bool> answers;
    std::vector<std::wstring> errors;
    int redraws = 0;
};

TEST_F(PickerInTheView, AClickOnOutlineAChoosesItWithItsOffsetInside)
{
    OpenPicker();
    ASSERT_NE(picker->GetDialog(), nullptr);
    EXPECT_TRUE(picker->GetDialog()->IsShown());
    EXPECT_FALSE(picker->GetDialog()->IsModal());
    EXPECT_EQ(picker->GetDialog()->GetScreenPosition(), frame->GetScreenPosition()) << "over the parent's corner";
    EXPECT_TRUE(Rows().empty());

    // Opening the picker may already have asked for redraws, so only the increase caused by the
    // click counts.
    const int before = redraws;
    ClickAt(LowerEdge(0));
    EXPECT_EQ(ChosenUuids(), std::vector<std::string>{UuidOf(0)});
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Polyline 0 "});
    EXPECT_TRUE(picker->IsShowingChoice());
    EXPECT_GT(redraws, before);
    // The offset at the tool radius (3 mm) lies inside A: 13 … 27 × 13 … 27.
    const BoundingBox box = OffsetBox();
    ASSERT_TRUE(box.IsValid());
    EXPECT_NEAR(box.min.x, kOutlineX[0] + 3.0, 0.01);
    EXPECT_NEAR(box.max.x, kOutlineX[0] + 17.0, 0.01);
    EXPECT_NEAR(box.min.y, kOutlineY + 3.0, 0.01);
    EXPECT_NEAR(box.max.y, kOutlineY + 17.0, 0.01);

    // The chosen outline red and its offset magenta, where the engine puts them.
    Render();
    // Looks for a matching pixel in the 5 × 5 block around the projected point, which leaves room
    // for rounding and line width. WorldToScreen counts y from the bottom, as glReadPixels does,
    // so nothing is flipped here.
    const auto near = [&](const Pointf& world, auto test) {
        const Pointf s = engine->WorldToScreen(world);
        unsigned char rgb[3 * 25] = {};
        glReadBuffer(GL_BACK);
        // Each row is 5 × 3 = 15 bytes. The default alignment of 4 would pad rows to 16, and the
        // last would end at byte 4 × 16 + 15 = 79, past the 75 of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 5, 5, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        for (int i = 0; i < 25; ++i)
            if (test(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2])) return true;
        return false;
    };
    // Red and magenta differ only in the blue limit, below 60 against above 200, so neither test
    // can accept the other line's colour.
    EXPECT_TRUE(near(Pointf(kOutlineX[0], kOutlineY + 10.0f, kTop),
                     [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; }))
        << "A's left edge red";
    EXPECT_TRUE(near(Pointf(kOutlineX[0] + 3.0f, kOutlineY + 10.0f, kTop),
                     [](int r, int g, int b) { return r > 200 && g < 60 && b > 200; }))
        << "its offset magenta";
    EXPECT_TRUE(answers.empty());
}

TEST_F(PickerInTheView, ClicksOnABAndCListCBAAndAClickElevenPixelsOffMisses)
{
    OpenPicker();
    for (int i = 0; i < 3; ++i) ClickAt(LowerEdge(i));
    EXPECT_EQ(ChosenUuids(), (std::vector<std::string>{UuidOf(2), UuidOf(1), UuidOf(0)}));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Polyline 2 ", L"Polyline 1 ", L"Polyline 0 "}));

    struct Case {
        const char* why;
        double pixelsBelow;  // times the display scale
        std::size_t chosen;
    };
    const Case cases[] = {
        {"11 px below B's lower edge misses", 11.0, 3},
        {"9 px below drops B", 9.0, 2},
    };
    // The cases build on each other: the miss must leave all three chosen, then a click within
    // reach of the already chosen B takes it out. At a display scale of 2 the distances become 22
    // and 18 window pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClickAt(LowerEdge(1), c.pixelsBelow * GetDPIScale());
        EXPECT_EQ(ChosenUuids().size(), c.chosen);
    }
    EXPECT_EQ(ChosenUuids(), (std::vector<std::string>{UuidOf(2), UuidOf(0)}));
}

TEST_F(PickerInTheView, ATickedRowFlipsItsOutlineAndFlipAndDeleteNeedARow)
{
    OpenPicker();
    ClickAt(LowerEdge(0));
    wxCheckListBox* list = picker->GetDialog()->GetList();
    ASSERT_EQ(list->GetCount(), 1u);
    TickRow(*picker->GetDialog(), 0);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Polyline 0 (FLIPPED)"});
    std::vector<ContourSelection> chosen;
    picker->GetSelections(chosen);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(chosen[0].flip);
    const BoundingBox box = OffsetBox();
    // A's left edge is at 10, so the flipped offset reaches 7 instead of 13. On the right the edge
    // is at 30, and the limit of 32.9 lies just short of the full 3 mm.
    EXPECT_NEAR(box.min.x, kOutlineX[0] - 3.0, 0.01) << "outside once flipped";
    EXPECT_GT(box.max.x, kOutlineX[0] + 22.9);

    // No row selected: Flip and Delete change nothing and draw nothing.
    list->SetSelection(wxNOT_FOUND);
    // A tick and a selection are separate states of a check list box: the row stays ticked while
    // GetSelection returns wxNOT_FOUND, which is -1. Both calls have to ignore that index.
    const int before = redraws;
    picker->ToggleFlip(list->GetSelection());
    picker->Deselect(list->GetSelection());
    EXPECT_EQ(redraws, before);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Polyline 0 (FLIPPED)"});
    // With the row selected, Delete drops it.
    list->SetSelection(0);
    picker->Deselect(list->GetSelection());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(ChosenUuids().empty());
}

TEST_F(PickerInTheView, TheOwnerIsAnsweredOnceAndThePreviousChoiceStartsChosen)
{
    struct Case {
        const char* why;
        int button;  // 0: none, the picker is destroyed
        std::vector<bool> answers;
    };
    const Case cases[] = {
        {"OK", wxID_OK, {true}},
        {"Cancel", wxID_CANCEL, {false}},
        {"destroyed without an answer", 0, {false}},
    };
    // A previous choice is matched to its outline by uuid and brings its flip along, hence the row
    // reads as flipped before any click.
    ContourSelection previous;
    previous.uuid = UuidOf(1);
    previous.flip = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        answers.clear();
        OpenPicker({previous});
        EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Polyline 1 (FLIPPED)"});
        if (c.button) {
            PressButtonIn(*picker->GetDialog(), c.button);
            EXPECT_FALSE(picker->GetDialog()->IsShown()) << "hidden, not destroyed";
            EXPECT_FALSE(picker->IsShowingChoice());
        }
        // Compared only after destruction: the third case gets its answer from the destructor, and
        // in the first two a second answer on top of the button's would show up here.
        picker.reset();
        EXPECT_EQ(answers, c.answers);
    }
}

TEST_F(PickerInTheView, TheMouseOverAnOutlineHighlightsItAndAReliefOffersNothing)
{
    OpenPicker();
    struct Case {
        const char* why;
        double pixelsBelow;  // times the display scale, below C's lower edge
        bool highlighted;
    };
    const Case cases[] = {
        {"on C", 0.0, true},
        {"11 px off", 11.0, false},
        {"9 px off", 9.0, true},
    };
    // The middle case also shows that the highlight goes away again, and the last that it comes
    // back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Pointf s = engine->WorldToScreen(LowerEdge(2));
        // Mouse events count y downwards from the top, so the projected y is flipped: with s.y =
        // 120 the pointer is at 300 - 120 = 180, and 11 pixels lower at 191.
        SendCanvasMouse(*view, wxEVT_MOTION, static_cast<int>(std::lround(s.x)),
                        static_cast<int>(std::lround(kHeight - s.y + c.pixelsBelow * GetDPIScale())), false);
        EXPECT_EQ(picker->IsHighlighting(), c.highlighted);
        EXPECT_TRUE(ChosenUuids().empty()) << "hovering chooses nothing";
    }
    picker.reset();

    // Over a geometry that is not made of triangles: the error, and an
    // empty list.
    picker = std::make_unique<PolylinePicker>(
        frame, std::make_shared<ReliefStandIn>(), std::vector<ContourSelection>{}, [](bool) {}, 3.0,
        [this](const std::wstring& text) { errors.push_back(text); }, nullptr);
    // The list of errors is not cleared before this, so the single entry also proves that the
    // picker over the polygon model reported none.
    EXPECT_EQ(errors, std::vector<std::wstring>{L"Contour toolpaths require a polygon geometry"});
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(picker->GetDialog()->IsShown());
}

TEST_F(PickerInTheView, AListWindowThatWentWithItsParentIsNotTouchedAgain)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(40, 40), wxSize(200, 100));
    parent->Show();
    picker = std::make_unique<PolylinePicker>(
        parent, model, std::vector<ContourSelection>{}, [this](bool ok) { answers.push_back(ok); }, 3.0, nullptr,
        nullptr);
    ASSERT_NE(picker->GetDialog(), nullptr);
    // The list window is a child of this frame and is deleted with it once the pumped events run.
    // The picker outlives it and has to report a null dialog from then on.
    parent->Destroy();
    PumpEvents(50);
    EXPECT_EQ(picker->GetDialog(), nullptr);
    ClickAt(LowerEdge(2));
    EXPECT_EQ(ChosenUuids(), std::vector<std::string>{UuidOf(2)}) << "the view still picks";
    picker.reset();
    // Losing the list window does not count as an answer by itself; the owner hears false once,
    // when the picker goes.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace

}  // namespace polyline_picker_test
