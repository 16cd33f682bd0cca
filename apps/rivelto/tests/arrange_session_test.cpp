// Arranging objects by hand: picking under a line, the keys' moves and
// turns, flip and align, and how an arrangement ends (kept: baked into the
// triangles; dropped: the triangles untouched). Two overlapping boxes: a
// large plate A from (0, 0, 0) to (40, 40, 10) and a small block B from
// (10, 10, 0) to (20, 20, 20) standing on it; the stock spans
// (-5, -5, -10) to (45, 45, 25).
#include "commands/arrange_session.h"
#include "support/stl_fixtures.h"
#include "support/view_input_records.h"
#include "ui/view_input.h"
#include "view_core/scene.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace arrange_session_test {

namespace {

using rivelto::test::BoxFaces;

const BoundingBox kStock(Point(-5, -5, -10), Point(45, 45, 25));

// A panel that records what the session asks of it.
class RecordingPanel : public UiHost::ArrangePanel {
public:
    void EnableActions(int count) override { counts.push_back(count); }
    void Close() override { ++closes; }
    bool IsOpen() const override { return closes == 0; }
    std::vector<int> counts;
    int closes = 0;
};

ViewPointer Down(double x, double y, bool leftPressed = false)
{
    return rivelto::test::PickDown(x, y, leftPressed);
}

ViewKeyPress Key(int code, wchar_t character = 0, bool shift = false, bool repeat = false)
{
    return rivelto::test::KeyPress(code, character, shift, repeat);
}

class Arrange : public ::testing::Test {
protected:
    void Start(bool displayMM = true)
    {
        model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), Point(40, 40, 10))));
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(10, 10, 0), Point(20, 20, 20))));
        aFaces = A()->GetTriangles();
        bFaces = B()->GetTriangles();
        session = std::make_unique<ArrangeSession>(model, kStock, displayMM, scene, [this] { ++redraws; });
        session->SetPanel(&panel);
    }
    std::shared_ptr<rvPolygonObject> A() const { return model->GetObject(0); }
    std::shared_ptr<rvPolygonObject> B() const { return model->GetObject(1); }
    // Selects the small block with a click over both boxes.
    void SelectB() { ASSERT_TRUE(session->OnViewMouse(Down(15, 15, true))); }

    rv::scene scene;
    std::shared_ptr<CPolygonModel2> model;
    std::vector<CFace> aFaces;
    std::vector<CFace> bFaces;
    RecordingPanel panel;
    int redraws = 0;
    std::unique_ptr<ArrangeSession> session;
};

TEST_F(Arrange, TheSmallerBoxUnderTheLineIsPickedAndAClickTogglesOnlyIt)
{
    Start();
    // Only the plate under (30, 30): highlighted, not selected by a move.
    EXPECT_TRUE(session->OnViewMouse(Down(30, 30)));
    EXPECT_TRUE(A()->IsHighlighted());
    EXPECT_FALSE(B()->IsHighlighted());
    // Over both: the block, whose box is smaller, wins.
    EXPECT_TRUE(session->OnViewMouse(Down(15, 15)));
    EXPECT_FALSE(A()->IsHighlighted());
    EXPECT_TRUE(B()->IsHighlighted());
    SelectB();
    EXPECT_TRUE(B()->IsSelected());
    EXPECT_FALSE(A()->IsSelected());
    // Beside both: not consumed (the view navigates), nothing highlighted.
    EXPECT_FALSE(session->OnViewMouse(Down(60, 60, true)));
    EXPECT_FALSE(B()->IsHighlighted());
    EXPECT_TRUE(B()->IsSelected());
    // The dialog hears the count taken before each click's toggle.
    EXPECT_EQ(panel.counts, (std::vector<int>{0, 0, 0, 1}));
    // A second click on the block deselects it.
    SelectB();
    EXPECT_FALSE(B()->IsSelected());
}

TEST_F(Arrange, TheMarkerIsTheSquareThenACubeAtTheSelectionsCentreAndGoesWithIt)
{
    Start();
    ASSERT_NE(session->Marker(), nullptr);
    BoundingBox square = session->Marker()->GetBounds();
    EXPECT_EQ(square.min, Point(0, 0, 0));
    EXPECT_EQ(square.max, Point(100, 100, 0));
    SelectB();
    ASSERT_NE(session->Marker(), nullptr);
    const BoundingBox cube = session->Marker()->GetBounds();
    EXPECT_EQ(session->SelectionCentre(), Point(15, 15, 10));
    EXPECT_EQ(cube.min, Point(13.5, 13.5, 8.5));
    EXPECT_EQ(cube.max, Point(16.5, 16.5, 11.5));
    SelectB();
    EXPECT_EQ(session->Marker(), nullptr);
}

TEST_F(Arrange, KeysMoveAndTurnTheSelectedObjects)
{
    struct Case {
        const char* what;
        bool displayMM;
        ViewKeyPress key;
        Point move;       // added to B's placement, mm
        Point turn;       // degrees about X, Y, Z
    } cases[] = {
        {"right, mm", true, Key(ViewKeyPress::kRight), Point(5, 0, 0), Point()},
        {"right, inch", false, Key(ViewKeyPress::kRight), Point(6.35, 0, 0), Point()},
        {"left", true, Key(ViewKeyPress::kLeft), Point(-5, 0, 0), Point()},
        {"up", true, Key(ViewKeyPress::kUp), Point(0, 5, 0), Point()},
        {"down, inch", false, Key(ViewKeyPress::kDown), Point(0, -6.35, 0), Point()},
        {"z", true, Key('Z', L'Z'), Point(), Point(0, 0, 45)},
        {"Shift+Z", true, Key('Z', L'Z', true), Point(), Point(0, 0, -45)},
        {"x", true, Key('X', L'X'), Point(), Point(45, 0, 0)},
        {"Shift+Y", true, Key('Y', L'Y', true), Point(), Point(0, -45, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.displayMM);
        SelectB();
        EXPECT_TRUE(session->OnViewKey(c.key, true));
        const ModelTransform t = B()->GetTransform();
        EXPECT_EQ(t.translation, c.move);
        EXPECT_EQ(Point(t.rotationX, t.rotationY, t.rotationZ), c.turn);
        // The unselected plate stays put, and nothing is baked yet.
        EXPECT_EQ(A()->GetTransform().translation, Point());
        EXPECT_EQ(B()->GetTriangles()[0].p1, bFaces[0].p1);
    }
}

TEST_F(Arrange, KeysThatChangeNothing)
{
    struct Case {
        const char* what;
        bool select;
        ViewKeyPress key;
        bool keyDown;
        bool consumed;
    } cases[] = {
        {"an automatic repeat", true, Key(ViewKeyPress::kRight, 0, false, true), true, false},
        {"a release", true, Key(ViewKeyPress::kRight), false, false},
        {"Q, for the view", true, Key('Q', L'Q'), true, false},
        {"an arrow with nothing selected, kept from the view", false, Key(ViewKeyPress::kRight), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        if (c.select) SelectB();
        EXPECT_EQ(session->OnViewKey(c.key, c.keyDown), c.consumed);
        EXPECT_EQ(A()->GetTransform().translation, Point());
        EXPECT_EQ(B()->GetTransform().translation, Point());
        EXPECT_TRUE(session->IsArranging());
    }
}

TEST_F(Arrange, ThePickUsesTheStoredBoxNotThePlacedOne)
{
    Start();
    SelectB();
    for (int i = 0; i < 6; ++i) session->OnViewKey(Key(ViewKeyPress::kRight), true);  // 30 mm to +X
    // Where the block shows now (x 40 to 50): nothing there to pick.
    EXPECT_FALSE(session->OnViewMouse(Down(45, 15, true)));
    EXPECT_TRUE(B()->IsSelected());
    // Where its mesh still is: picked, and deselected.
    SelectB();
    EXPECT_FALSE(B()->IsSelected());
    EXPECT_FALSE(A()->IsSelected());
}

TEST_F(Arrange, EndingKeepsOrDropsTheMoves)
{
    struct Case {
        const char* what;
        std::function<bool(ArrangeSession&)> end;  // returns whether the view's event was consumed
        bool consumed;
        bool kept;
    } cases[] = {
        {"Enter", [](ArrangeSession& s) { return s.OnViewKey(Key(ViewKeyPress::kEnter), true); }, true, true},
        {"Done", [](ArrangeSession& s) { s.OnDone(); return true; }, true, true},
        {"Escape", [](ArrangeSession& s) { return s.OnViewKey(Key(ViewKeyPress::kEscape), true); }, true, false},
        {"Backspace", [](ArrangeSession& s) { return s.OnViewKey(Key(ViewKeyPress::kBackspace), true); }, true,
         false},
        {"right click",
         [](ArrangeSession& s) {
             ViewPointer p = Down(15, 15);
             p.rightPressed = true;
             return s.OnViewMouse(p);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        SelectB();
        session->OnViewKey(Key(ViewKeyPress::kRight), true);
        const ChangeCount before = model->GetChangeCount();
        const int bChanges = B()->GetChangeCounter();
        EXPECT_EQ(c.end(*session), c.consumed);
        EXPECT_FALSE(session->IsArranging());
        EXPECT_EQ(session->WasKept(), c.kept);
        EXPECT_EQ(panel.closes, 1);
        EXPECT_EQ(session->Marker(), nullptr);
        for (const auto& object : {A(), B()}) {
            EXPECT_FALSE(object->IsSelected());
            EXPECT_FALSE(object->IsHighlighted());
            EXPECT_EQ(object->GetTransform().translation, Point());
        }
        const Pointf expected = bFaces[0].p1 + (c.kept ? Pointf(5, 0, 0) : Pointf());
        EXPECT_EQ(Point(B()->GetTriangles()[0].p1), Point(expected));
        EXPECT_EQ(Point(A()->GetTriangles()[0].p1), Point(aFaces[0].p1));
        EXPECT_EQ(before.Matches(model->GetChangeCount()), !c.kept);
        EXPECT_EQ(B()->GetChangeCounter() == bChanges, !c.kept);
        EXPECT_EQ(B()->GetBounds().max.x, c.kept ? 25.0 : 20.0);
        // Nothing more is consumed once it ended.
        EXPECT_FALSE(session->OnViewMouse(Down(15, 15, true)));
        EXPECT_FALSE(session->OnViewKey(Key(ViewKeyPress::kRight), true));
        panel.closes = 0;
    }
}

TEST_F(Arrange, AlignPutsTheSelectionsBottomOrTopAgainstTheStock)
{
    struct Case {
        const char* what;
        bool toBottom;
        double offset;
        double low;   // expected lowest z of B's placed box
        double high;  // and highest
    } cases[] = {
        {"bottom +2", true, 2.0, -8.0, 12.0},
        {"top -2", false, 2.0, 3.0, 23.0},
        {"bottom, negative offset", true, -1.0, -11.0, 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        SelectB();
        session->AlignSelectedZ(c.toBottom, c.offset);
        const BoundingBox placed = B()->GetTransformedBounds();
        EXPECT_NEAR(placed.min.z, c.low, 1e-4);
        EXPECT_NEAR(placed.max.z, c.high, 1e-4);
        EXPECT_EQ(A()->GetTransform().translation, Point());
    }
}

TEST_F(Arrange, FlipTurnsTheSelectionOverInPlaceAndNothingWithoutOne)
{
    Start();
    session->FlipSelected();
    EXPECT_EQ(B()->GetTransform().rotationX, 0.0);
    SelectB();
    session->FlipSelected();
    EXPECT_EQ(B()->GetTransform().rotationX, 180.0);
    EXPECT_EQ(A()->GetTransform().rotationX, 0.0);
    ASSERT_TRUE(session->OnViewKey(Key(ViewKeyPress::kEnter), true));
    // Half a turn about X through its own centre (15, 15, 10): y and z mirror.
    for (std::size_t i = 0; i < bFaces.size(); ++i) {
        SCOPED_TRACE(i);
        const Pointf p = B()->GetTriangles()[i].p1;
        EXPECT_NEAR(p.x, bFaces[i].p1.x, 1e-4);
        EXPECT_NEAR(p.y, 30.0 - bFaces[i].p1.y, 1e-4);
        EXPECT_NEAR(p.z, 20.0 - bFaces[i].p1.z, 1e-4);
    }
}

TEST_F(Arrange, AnUnfinishedSessionDropsItsMovesWhenItGoes)
{
    Start();
    SelectB();
    session->OnViewKey(Key(ViewKeyPress::kUp), true);
    session.reset();
    EXPECT_EQ(B()->GetTransform().translation, Point());
    EXPECT_EQ(Point(B()->GetTriangles()[0].p1), Point(bFaces[0].p1));
    EXPECT_FALSE(B()->IsSelected());
}

}  // namespace

}  // namespace arrange_session_test
