#include "view/gl_view.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "view/callback_timer.h"
#include "view/dpi_scale.h"
#include "view/gl_engine.h"
#include "view/ui_callback.h"
#include "view_core/pickable.h"

#include <spdlog/spdlog.h>
#include <wx/dcclient.h>

#include <GL/gl.h>

#include <cmath>

namespace {

// The canvas's own fit request: an event type of its own, so that it can
// never be taken for a menu command of the main frame.
wxDEFINE_EVENT(EVT_GLVIEW_FIT, wxCommandEvent);

constexpr int kRedrawDelayMs = 30;
constexpr int kIdleRedrawMs = 150;
constexpr double kFitMargin = 1.05;  // the fitted box is enlarged by 5 percent

// RGBA, double-buffered, with a depth buffer: GLX's default visual may have
// none, and without one the last object drawn covers the others.
wxGLAttributes CanvasAttributes()
{
    for (const int depthBits : {24, 16}) {
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(depthBits).EndList();
        if (wxGLCanvas::IsDisplaySupported(attributes)) return attributes;
    }
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    return attributes;
}

// The last client size written to the log.
int s_loggedWidth = 0;
int s_loggedHeight = 0;

}  // namespace

GLView::GLView(wxWindow* parent, std::shared_ptr<CRiveltoDoc> document, const wxString& name)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, name)
{
    context_ = new wxGLContext(this);
    redrawTimer_ = std::make_shared<rvGUI::wxCallbackTimer>(this, [this] { OnRedrawTimer(); });
    idleTimer_ = std::make_shared<rvGUI::wxCallbackTimer>(this, [this] { OnRedrawTimer(); });
    Bind(wxEVT_PAINT, &GLView::OnPaint, this);
    Bind(wxEVT_SIZE, &GLView::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &GLView::OnEraseBackground, this);
    Bind(wxEVT_KEY_DOWN, &GLView::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &GLView::OnKeyUp, this);
    // Enter and leave reach OnMouse after these two, which skip.
    Bind(wxEVT_ENTER_WINDOW, &GLView::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &GLView::OnLeaveWindow, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK,
          wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW,
          wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY})
        Bind(type, &GLView::OnMouse, this);
    Bind(wxEVT_IDLE, &GLView::OnIdle, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GLView::OnMouseCaptureLost, this);
    Bind(EVT_GLVIEW_FIT, &GLView::OnFitEvent, this);

    engine_ = std::make_shared<CGLEngine>();
    engine_->InitLights();
    engine_->SetDocument(std::move(document));
}

GLView::~GLView()
{
    delete context_;
    context_ = nullptr;
    if (redrawTimer_) redrawTimer_->Stop();
    if (idleTimer_) idleTimer_->Stop();
    redrawTimer_.reset();
    idleTimer_.reset();
    engine_.reset();
}

void GLView::SetDocument(std::shared_ptr<CRiveltoDoc> document)
{
    engine_->SetDocument(std::move(document));
}

void GLView::RefreshNow()
{
    Refresh(true);
    Update();
}

void GLView::PostFitToGeometry()
{
    QueueEvent(new wxCommandEvent(EVT_GLVIEW_FIT));
}

void GLView::FitToGeometry()
{
    MakeCurrent();
    BoundingBox box;
    if (CRiveltoDoc* doc = engine_->GetDocument()) {
        if (const std::shared_ptr<CJob> job = doc->GetJob())
            if (const std::shared_ptr<CStock> stock = job->GetStock()) box += stock->GetBounds();
        if (const std::shared_ptr<CGeometry> geometry = doc->GetGeometry()) {
            Point min;
            Point max;
            if (geometry->GetExtents(min, max)) {
                box += min;
                box += max;
            }
        }
    }
    // Neither a stock nor a geometry: the single point at the origin.
    if (!box.IsValid()) box.Extend(Point());
    const Point c = (box.min + box.max) * 0.5;
    engine_->SetCenter(c);
    engine_->UpdateSceneBounds();
    const Point lo = c + (box.min - c) * kFitMargin;
    const Point hi = c + (box.max - c) * kFitMargin;
    engine_->FitBox(lo, hi);
    ForceRedraw();
    RefreshNow();
}

void GLView::OnFitEvent(wxCommandEvent& /*event*/)
{
    FitToGeometry();
}

void GLView::GetLastMousePosition(int& x, int& y) const
{
    x = mouseX_;
    y = mouseY_;
}

bool GLView::GetMouseWorldPoint(Point& world, Point& direction)
{
    return engine_->ScreenToWorld(Point(mouseX_, mouseY_, 0), world, direction);
}

bool GLView::MakeCurrent()
{
    return context_ && IsShownOnScreen() && SetCurrent(*context_);
}

// ------------------------------------------------------------------- painting

void GLView::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    DrawFrame();
}

void GLView::DrawFrame()
{
    if (!IsShownOnScreen() || !context_) return;
    const bool draw = wxGetActiveWindow() == wxGetTopLevelParent(this) || forceRedraw_ || HasFocus();
    if (draw) {
        RenderFrame();
        glFinish();
        SwapBuffers();
        ++frames_;
    } else {
        redrawPending_ = true;
        if (redrawTimer_->IsRunning()) redrawTimer_->Stop();
        redrawTimer_->StartOnce(kRedrawDelayMs);
    }
    forceRedraw_ = false;
}

void GLView::RenderFrame()
{
    SetCurrent(*context_);
    const wxSize size = GetClientSize();
    // Logical client pixels to the drawable's device pixels.
    const double scale = GetContentScaleFactor();
    if (size.x != s_loggedWidth || size.y != s_loggedHeight) {
        spdlog::info("OpenGL Client Size {}, {} ScaleFactor: {}, Effective Size: {}, {} ", size.x, size.y, scale,
                     size.x * scale, size.y * scale);
        s_loggedWidth = size.x;
        s_loggedHeight = size.y;
    }
    engine_->SetViewport(static_cast<int>(std::lround(size.x * scale)), static_cast<int>(std::lround(size.y * scale)));
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(thickLines_ ? 3.0f : 1.0f);
    engine_->Render();
    redrawPending_ = false;
}

void GLView::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    clientWidth_ = size.x;
    clientHeight_ = size.y;
    if (context_) RefreshNow();
    event.Skip();
}

void GLView::OnEraseBackground(wxEraseEvent& /*event*/)
{
    // The frame covers the whole canvas: no erasing, no flicker.
}

void GLView::OnIdle(wxIdleEvent& event)
{
    if (idleTimer_ && !idleTimer_->IsRunning()) idleTimer_->StartOnce(kIdleRedrawMs);
    event.Skip();
}

void GLView::OnRedrawTimer()
{
    forceRedraw_ = true;
    RefreshNow();
}

// ------------------------------------------------------------------- input

void GLView::OnKeyDown(wxKeyEvent& event)
{
    HandleKey(event, true);
}

void GLView::OnKeyUp(wxKeyEvent& event)
{
    HandleKey(event, false);
}

void GLView::OnKey(wxKeyEvent& /*event*/) {}

void GLView::HandleKey(wxKeyEvent& event, bool down)
{
    if (UICallback* callback = engine_->GetUICallback())
        if (callback->OnKey(event, down)) return;
    if (down) {
        switch (event.GetKeyCode()) {
        case WXK_UP:
            engine_->Rotate(0, -40);
            RefreshNow();
            return;
        case WXK_DOWN:
            engine_->Rotate(0, 40);
            RefreshNow();
            return;
        case WXK_RIGHT:
            engine_->Rotate(40, 0);
            RefreshNow();
            return;
        case WXK_LEFT:
            engine_->Rotate(-40, 0);
            RefreshNow();
            return;
        default:
            break;
        }
    }
    event.Skip();
    RefreshNow();
}

void GLView::OnEnterWindow(wxMouseEvent& event)
{
    mouseInside_ = true;
    event.Skip();
}

void GLView::OnLeaveWindow(wxMouseEvent& event)
{
    mouseInside_ = false;
    event.Skip();
}

void GLView::OnMouseCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    dragMode_ = kDragNone;
    engine_->SetInteracting(false);
    dragging_ = false;
}

void GLView::OnMouse(wxMouseEvent& event)
{
    // Enter and leave also go to their own handlers, whichever runs first.
    if (event.Entering() || event.Leaving()) event.Skip();
    // The event's logical pixels as the engine's device pixels.
    const double scale = GetContentScaleFactor();
    const int x = static_cast<int>(std::lround(event.GetX() * scale));
    const int y = static_cast<int>(std::lround(event.GetY() * scale));
    // Positions on or beyond the left or top edge (during a capture) are not
    // kept: picking and the wheel use the previous one.
    if (x > 0 && y > 0) {
        mouseX_ = x;
        mouseY_ = y;
    }

    if (event.LeftDown()) {
        if (PickClick(engine_.get(), mouseX_, mouseY_)) {
            RefreshNow();
            return;
        }
    } else {
        PickHover(engine_.get(), mouseX_, mouseY_);
    }

    if (event.GetWheelRotation() != 0) {
        OnMouseWheel(event);
        return;
    }

    UICallback* callback = engine_->GetUICallback();
    if (!HasCapture() && callback) {
        ViewMouseState state;
        state.x = mouseX_;
        state.y = mouseY_;
        state.leftDown = event.LeftDown();
        state.rightDown = event.RightDown();
        state.leftIsDown = event.LeftIsDown();
        state.rightIsDown = event.RightIsDown();
        if (callback->OnMouse(state)) return;
    }

    if (event.LeftUp() || event.RightUp()) {
        dragging_ = false;
        if (HasCapture()) ReleaseMouse();
        dragMode_ = kDragNone;
        engine_->SetInteracting(false);
        RefreshNow();
    }

    if (event.LeftDown()) {
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
        if (!HasCapture()) CaptureMouse();
        engine_->SetInteracting(true);
        dragMode_ = (event.ShiftDown() || event.ControlDown()) ? kDragZoom : kDragRotate;
    } else if (event.RightDown()) {
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
        if (!HasCapture()) CaptureMouse();
        dragMode_ = kDragPan;
    }

    if (dragMode_ != kDragNone) {
        const int dx = x - dragX_;
        const int dy = y - dragY_;
        switch (dragMode_) {
        case kDragPan:
            engine_->Pan(dx, -dy);
            break;
        case kDragRotate:
            engine_->Rotate(dx, dy);
            break;
        case kDragZoom:
            engine_->Zoom(dy);
            break;
        default:
            break;
        }
        engine_->SetInteracting(true);
        dragX_ = x;
        dragY_ = y;
        dragging_ = true;
    }
    RefreshNow();
}

void GLView::OnMouseWheel(wxMouseEvent& event)
{
    if (UICallback* callback = engine_->GetUICallback())
        if (callback->OnMouseWheel(event)) return;
    const int delta = event.GetWheelDelta();
    if (delta == 0) return;
    const int steps = event.GetWheelRotation() * 10 / delta;
    engine_->ZoomAt(steps, mouseX_, mouseY_);
    ForceRedraw();
    RefreshNow();
}
