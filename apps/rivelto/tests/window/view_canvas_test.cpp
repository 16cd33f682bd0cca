// The 3-D view on a real display (Xvfb, Mesa's software OpenGL): a frame of
// the test's own hosts a GLView over a document holding a plate with an
// off-centre square hole. What OpenGL draws is read back with glReadPixels
// where the engine's projection puts the solid and the hole; clicks reach
// the pickables through the canvas's mouse handler; the render state, the
// deferred buffer deletion, the light set-up and the fit request are
// checked against OpenGL's own state.
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/render_controller.h"
#include "view/dpi_scale.h"

#include "camlib/machine.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/dimension.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "view_core/document_drawing.h"
#include "view_core/pickable.h"
#include "view_core/scene.h"
#include "view_core/scene2.h"
#include "scripted_ui/scripted_ui_host.h"
#include "rv/json_value.h"

#include "support/test_command.h"
#include "support/view_fixtures.h"
#include "support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cmath>
#include <memory>
#include <thread>

namespace view_canvas_test {

namespace {

using rivelto::test::PumpEvents;
using rivelto::test::PumpUntil;
using rivelto::test::SquareHolePlate;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Pixel {
    int r, g, b;
};

// The part's gold, lit: red well above blue (gold is 0.78, 0.57, 0.11; the
// broad specular highlight adds grey, so the top face seen from above reads
// about 255, 255, 156). Background, work area and outlines are greys: their
// channels about equal.
bool IsGold(const Pixel& p)
{
    return p.r > 120 && p.r - p.b > 60;
}
bool IsGrey(const Pixel& p)
{
    return std::abs(p.r - p.b) < 25 && std::abs(p.r - p.g) < 25;
}

// A frame of the test's own with the canvas filling it, over a document with
// the plate, its job reset around it (the stock spans the part).
class ViewCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rivelto::test::StartWxApp()) GTEST_SKIP() << "no display";
        doc = std::make_shared<CRiveltoDoc>();
        doc->SetGeometry(SquareHolePlate().Model());
        ASSERT_TRUE(CRiveltoDoc::ResetJobForGeometry(doc, Dimension(1, 2.54)));
        frame = new wxFrame(nullptr, wxID_ANY, "view test", wxPoint(20, 20), wxDefaultSize);
        frame->SetClientSize(kWidth, kHeight);
        view = new GLView(frame, doc);
        frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && view->GetClientSize() == wxSize(kWidth, kHeight); }, 5000));
        ASSERT_TRUE(PumpUntil([&] { return view->MakeCurrent(); }, 5000));
        engine = view->GetEngine();
        engine->SetRenderController(MakeStandardRenderer());
        view->FitToGeometry();
    }

    void TearDown() override
    {
        if (frame) {
            engine->SetRenderController(nullptr);
            frame->Destroy();
            PumpEvents(20);
        }
        // The program's mirror of the document goes with the document.
        DrawGeometry(nullptr, nullptr, CMachine());
    }

    // Two frames: the first mirrors the geometry into the scene, whose box
    // the second frame's depth range then includes.
    void Render()
    {
        ASSERT_TRUE(view->MakeCurrent());
        view->RenderFrame();
        view->RenderFrame();
        glFinish();
    }

    // The colour OpenGL drew under the world point (back buffer).
    Pixel At(const Point& world)
    {
        const Pointf s = engine->WorldToScreen(Pointf(world));
        unsigned char rgb[3] = {0, 0, 0};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(s.x), static_cast<int>(s.y), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    std::shared_ptr<CRiveltoDoc> doc;
    wxFrame* frame = nullptr;
    GLView* view = nullptr;
    CGLEngine* engine = nullptr;
};

TEST_F(ViewCanvas, ThePlateIsGoldWhereTheEngineProjectsItAndTheHoleIsNot)
{
    const SquareHolePlate plate;
    struct Case {
        const char* what;
        double angleZ, angleX;  // degrees
    } cases[] = {
        {"top view", 0, 0},
        {"turned and tilted", 30, -35},
        {"iso view", 45, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->SetRotation(c.angleZ, c.angleX);
        view->FitToGeometry();
        Render();
        // Solid: on the top face, away from every edge, outline and marker.
        for (const Point& solid : {Point(25, 15, plate.thickness), Point(30, 45, plate.thickness),
                                   Point(90, 15, plate.thickness)}) {
            const Pixel p = At(solid);
            EXPECT_TRUE(IsGold(p)) << solid.x << ", " << solid.y << ": " << p.r << " " << p.g << " " << p.b;
        }
        // The hole's centre, half-way down: the line of sight passes through
        // the hole to the translucent work area and the white background.
        const Pixel hole = At(plate.HoleCentre(plate.thickness / 2));
        EXPECT_FALSE(IsGold(hole)) << hole.r << " " << hole.g << " " << hole.b;
        EXPECT_TRUE(IsGrey(hole)) << hole.r << " " << hole.g << " " << hole.b;
    }
}

TEST_F(ViewCanvas, TheEnginesProjectionIsOpenGLsOwn)
{
    engine->SetRotation(20, -50);
    Render();
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    for (const Point& p : {Point(0, 0, 0), Point(100, 60, 10), Point(70, 40, 5), Point(-20, 80, 30)}) {
        GLdouble x = 0, y = 0, z = 0;
        ASSERT_EQ(gluProject(p.x, p.y, p.z, modelView, projection, viewport, &x, &y, &z), GL_TRUE);
        const Pointf s = engine->WorldToScreen(Pointf(p));
        // Both from the same float matrices; the point itself is narrowed.
        EXPECT_NEAR(s.x, x, 1e-3);
        EXPECT_NEAR(s.y, y, 1e-3);
        EXPECT_NEAR(s.z, z, 1e-5);
    }
}

TEST_F(ViewCanvas, AForcedRefreshPaintsAtOnce)
{
    const int before = view->GetFrameCount();
    view->ForceRedraw();
    view->RefreshNow();
    EXPECT_EQ(view->GetFrameCount(), before + 1);
}

TEST_F(ViewCanvas, ADrawableOverEverythingIsDrawnOverThePlate)
{
    // A red square of the immediate-mode scene below the plate, drawn
    // without the depth test: it shows over the gold top face.
    std::vector<CFace> faces = {CFace(Point(20, 10, -5), Point(30, 10, -5), Point(30, 20, -5), Point(0, 0, 1)),
                                CFace(Point(20, 10, -5), Point(30, 20, -5), Point(20, 20, -5), Point(0, 0, 1))};
    auto handle = rv::scene::Get()->AddTriangles(faces, color_red);
    handle->SetDepthTested(false);
    Render();
    const Pixel over = At(Point(25, 15, 10));
    // Lit red: the grey specular highlight lifts green and blue alike.
    EXPECT_TRUE(over.r > 200 && over.r - over.g > 90 && std::abs(over.g - over.b) < 20)
        << over.r << " " << over.g << " " << over.b;
    handle.reset();
    Render();
    EXPECT_TRUE(IsGold(At(Point(25, 15, 10))));
}

TEST_F(ViewCanvas, AnUnshadedDrawableShowsItsOwnColour)
{
    // A square over the plate facing away from the eye, in a colour no
    // lighting gives back unchanged: unshaded it reads as its colour, lit it
    // does not.
    const scene_color purple(0.6f, 0.2f, 0.8f, 1.0f);
    std::vector<CFace> faces = {CFace(Point(20, 10, 15), Point(30, 20, 15), Point(30, 10, 15), Point(0, 0, -1)),
                                CFace(Point(20, 10, 15), Point(20, 20, 15), Point(30, 20, 15), Point(0, 0, -1))};
    auto handle = rv::scene::Get()->AddTriangles(faces, purple);
    const auto isPurple = [](const Pixel& p) {
        return std::abs(p.r - 153) <= 2 && std::abs(p.g - 51) <= 2 && std::abs(p.b - 204) <= 2;
    };
    handle->SetShaded(false);
    Render();
    const Pixel flat = At(Point(25, 15, 15));
    EXPECT_TRUE(isPurple(flat)) << flat.r << " " << flat.g << " " << flat.b;
    handle->SetShaded(true);
    Render();
    const Pixel lit = At(Point(25, 15, 15));
    EXPECT_FALSE(isPurple(lit)) << lit.r << " " << lit.g << " " << lit.b;
    // Drawing it unshaded left the lighting of the rest of the frame alone.
    handle.reset();
    Render();
    EXPECT_TRUE(IsGold(At(Point(25, 15, 10))));
}

TEST_F(ViewCanvas, WithoutAControllerOrADocumentAFrameOnlyClears)
{
    Render();
    ASSERT_TRUE(IsGold(At(Point(25, 15, 10))));
    struct Case {
        const char* what;
        bool controller;
        bool document;
    } cases[] = {{"no render controller", false, true}, {"no document", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->SetRenderController(c.controller ? MakeStandardRenderer() : nullptr);
        engine->SetDocument(c.document ? doc : nullptr);
        Render();
        const Pixel p = At(Point(25, 15, 10));
        EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << "white background only";
    }
}

TEST_F(ViewCanvas, ReplacingTheControllerDetachesTheOldOne)
{
    const auto first = engine->GetRenderController();
    ASSERT_TRUE(first->IsAttached());
    const auto second = MakeStandardRenderer();
    EXPECT_FALSE(second->IsAttached());
    engine->SetRenderController(second);
    EXPECT_FALSE(first->IsAttached());
    EXPECT_TRUE(second->IsAttached());
    second->AttachTo(nullptr);
    EXPECT_FALSE(second->IsAttached());

    // Never attached: it draws nothing, and still reports the scenes' box.
    const auto loose = MakeStandardRenderer();
    auto marker = rv::scene::Get()->AddTriangles(
        {CFace(Point(500, 500, 0), Point(501, 500, 0), Point(500, 501, 0), Point(0, 0, 1))}, color_red);
    const int before = scene2::scene::Get()->Count();
    loose->Draw(false, doc.get());
    EXPECT_EQ(scene2::scene::Get()->Count(), before) << "nothing mirrored";
    EXPECT_TRUE(loose->GetBounds(false, doc.get()).Contains(Point(501, 501, 0)));
}

TEST_F(ViewCanvas, WhileACommandOwnsTheViewTheGeometryIsNotDrawnButTheJobIs)
{
    Render();
    ASSERT_TRUE(IsGold(At(Point(25, 15, 10))));
    ScriptedUiHost ui;
    Pixel during{};
    Pixel stockEdge{};
    rivelto::test::TestCommand owner("view_owner_test", false, [&](rivelto::test::TestCommand& self, CRivelto*,
                                                                     CRiveltoDoc*, const json_value&) {
        self.SetViewOwned(true);
        Render();
        during = At(Point(25, 15, 10));
        // The stock box's top edge along y = 0 (the stock spans the plate).
        stockEdge = At(Point(50, 0, 10));
        return Result::Ok();
    });
    ASSERT_EQ(owner.Invoke(ui, nullptr, doc.get(), json_value()).status, 0);
    EXPECT_FALSE(IsGold(during)) << during.r << " " << during.g << " " << during.b;
    EXPECT_LT(stockEdge.r, 150) << "the job's stock box is still drawn";
    Render();
    EXPECT_TRUE(IsGold(At(Point(25, 15, 10))));
}

TEST_F(ViewCanvas, ViewAxesBeforeTheFirstFrame)
{
    ASSERT_TRUE(view->MakeCurrent());
    CGLEngine fresh;
    fresh.SetViewport(200, 200);
    Point up, right;
    fresh.GetViewAxes(up, right);
    EXPECT_TRUE(up == Point(0, 1.0 / 3, 0));
    EXPECT_TRUE(right == Point(1.0 / 3, 0, 0));
}

// A pickable with the hole's top outline, its hit distance the display's.
struct HoleOutline : Pickable {
    explicit HoleOutline(const SquareHolePlate& p)
    {
        const double z = p.thickness;
        outline = CPolylinef(Pointf(p.holeX0, p.holeY0, z), Pointf(p.holeX1, p.holeY0, z), Pointf(p.holeX1, p.holeY1, z),
                             Pointf(p.holeX0, p.holeY1, z), Pointf(p.holeX0, p.holeY0, z));
    }
    bool OnClick(int) override
    {
        picked = HitPolyline(outline, GetDPIScale());
        if (picked) ++picks;
        return picked;
    }
    bool OnHover(int) override { return HitPolyline(outline, GetDPIScale()); }
    CPolylinef outline;
    bool picked = false;
    int picks = 0;
};

// Sends a mouse event to the canvas at window pixels (y downwards).
void SendMouse(GLView* view, wxEventType type, int x, int y, bool left, bool shift = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = left;
    event.m_shiftDown = shift;
    view->GetEventHandler()->ProcessEvent(event);
}

TEST_F(ViewCanvas, AClickNearARegisteredPolylinePicksItFartherAwayItTurnsTheView)
{
    const SquareHolePlate plate;
    Render();
    HoleOutline pickable(plate);
    // The middle of the hole's lower edge, in window pixels (y downwards).
    const Pointf edge = engine->WorldToScreen(Pointf(70, plate.holeY0, plate.thickness));
    const double limit = 10.0 * GetDPIScale();
    struct Case {
        const char* what;
        double below;  // window pixels below the edge (towards the plate's front)
        bool picked;
    } cases[] = {
        {"on the edge", 0.0, true},
        {"within the distance", 0.8 * limit, true},
        {"beyond it", 1.3 * limit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = static_cast<int>(std::lround(edge.x));
        const int y = static_cast<int>(std::lround(kHeight - edge.y + c.below));
        const double angleZ = engine->GetAngleZ();
        pickable.picked = false;
        SendMouse(view, wxEVT_LEFT_DOWN, x, y, true);
        EXPECT_EQ(pickable.picked, c.picked);
        // A taken click starts no drag; any other press starts a rotation.
        EXPECT_EQ(engine->IsInteracting(), !c.picked);
        SendMouse(view, wxEVT_MOTION, x + 40, y, true);
        if (c.picked) {
            EXPECT_EQ(engine->GetAngleZ(), angleZ);
        } else {
            EXPECT_NE(engine->GetAngleZ(), angleZ);
        }
        SendMouse(view, wxEVT_LEFT_UP, x + 40, y, false);
        EXPECT_FALSE(engine->IsInteracting());
        engine->SetRotation(0, 0);
        Render();
    }
    EXPECT_EQ(pickable.picks, 2);
}

TEST_F(ViewCanvas, MouseNavigation)
{
    Render();
    const double zoom = engine->GetZoom();
    // Shift and a left press zoom; 10 pixels down in one move is 10 percent.
    SendMouse(view, wxEVT_LEFT_DOWN, 100, 100, true, true);
    SendMouse(view, wxEVT_MOTION, 100, 110, true, true);
    SendMouse(view, wxEVT_LEFT_UP, 100, 110, false, true);
    EXPECT_NEAR(engine->GetZoom(), zoom * 1.1, 1e-9 * zoom);

    // A wheel notch towards the user shows the scene larger.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(view);
    wheel.SetPosition(wxPoint(200, 150));
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_NEAR(engine->GetZoom(), zoom, 1e-9 * zoom);

    // The left arrow key turns the view about Z by 40 pixels' worth.
    const double angleZ = engine->GetAngleZ();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetEventObject(view);
    key.m_keyCode = WXK_LEFT;
    view->GetEventHandler()->ProcessEvent(key);
    EXPECT_LT(engine->GetAngleZ(), angleZ);
}

TEST_F(ViewCanvas, TheFitRequestIsTheCanvasesOwnEventNotAMenuCommand)
{
    // 11021 is a menu id of the main frame (Save, Ctrl+S): the fit request
    // must never reach it, and the menu command must never fit.
    int menuCommands = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++menuCommands; }, 11021);
    engine->SetRotation(0, 0);
    engine->FitBox(Point(0, 0, 0), Point(1, 1, 0));
    const double small = engine->GetZoom();

    view->PostFitToGeometry();
    ASSERT_TRUE(PumpUntil([&] { return engine->GetZoom() != small; }, 2000));
    EXPECT_EQ(menuCommands, 0);
    // Fitted: the stock's box (the plate) enlarged by 5 percent; the width
    // decides in a window of aspect 4/3: 100 mm · 1.05 / 2 / (4/3).
    EXPECT_NEAR(engine->GetZoom(), std::max(60.0 * 1.05 / 2.0, 100.0 * 1.05 / 2.0 / (4.0 / 3.0)), 1e-3);

    engine->FitBox(Point(0, 0, 0), Point(1, 1, 0));
    const double again = engine->GetZoom();
    wxCommandEvent save(wxEVT_MENU, 11021);
    save.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(save);
    PumpEvents(50);
    EXPECT_EQ(menuCommands, 1);
    EXPECT_EQ(engine->GetZoom(), again);
}

// glIsBuffer, resolved as the view resolves its buffer entry points.
GLboolean IsBuffer(GLuint name)
{
    static const auto isBuffer = reinterpret_cast<PFNGLISBUFFERPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glIsBuffer")));
    return isBuffer(name);
}

TEST_F(ViewCanvas, ABufferRemovedOnAWorkerIsDeletedAtTheNextDraw)
{
    scene2::scene scene;
    int id = scene.AddMesh(SquareHolePlate().Triangles(), color_gold);
    ASSERT_TRUE(view->MakeCurrent());
    scene.Draw(*engine);
    scene2::object drawn;
    ASSERT_TRUE(scene.Inspect(id, drawn));
    ASSERT_TRUE(drawn.uploaded);
    EXPECT_TRUE(drawn.data.empty()) << "the memory copy goes once uploaded";
    ASSERT_TRUE(IsBuffer(drawn.buffer));

    // The worker has no OpenGL context: its removal must not delete there.
    std::thread worker([&] { EXPECT_TRUE(scene.Remove(id)); });
    worker.join();
    EXPECT_EQ(scene.RetiredBufferCount(), 1u);
    EXPECT_TRUE(IsBuffer(drawn.buffer));
    scene.Draw(*engine);
    EXPECT_EQ(scene.RetiredBufferCount(), 0u);
    EXPECT_FALSE(IsBuffer(drawn.buffer));
}

TEST_F(ViewCanvas, InitLightsCallsNoOpenGL)
{
    ASSERT_TRUE(view->MakeCurrent());
    glShadeModel(GL_SMOOTH);
    const GLfloat ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glDisable(GL_NORMALIZE);
    CGLEngine fresh;
    fresh.InitLights();
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
    GLfloat now[4] = {};
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, now);
    EXPECT_EQ(now[2], 0.3f);
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    GLfloat model[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    EXPECT_FLOAT_EQ(model[0], 0.2f) << "OpenGL's initial light-model ambient";
    const GLfloat initial[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, initial);
}

TEST_F(ViewCanvas, StateSwitchesReachOpenGLOnlyWhenTheyChangeSomething)
{
    ASSERT_TRUE(view->MakeCurrent());
    CGLEngine state;
    state.SetLighting(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    glEnable(GL_LIGHTING);  // behind the cache's back
    state.SetLighting(false);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "a second switch off was skipped";
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    state.SetLighting(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    EXPECT_EQ(twoSided, 1);

    state.SetDefaultState();
    glDisable(GL_DEPTH_TEST);
    state.SetDepthTest(true);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "after the default state, switching it on again issues nothing";
    state.SetDepthTest(false);
    state.SetDepthTest(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LESS);
}

}  // namespace

}  // namespace view_canvas_test
