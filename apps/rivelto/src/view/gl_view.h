#pragma once
// GLView: the 3-D view's window. An OpenGL canvas (GLX) that owns the
// program's one OpenGL context and its view engine (CGLEngine). It decides
// when a paint really draws, redraws about every 150 ms while the program
// is idle, turns mouse drags, the wheel and the arrow keys into camera
// changes, offers every click and mouse move to the pickable objects and
// every mouse, wheel and key event to an installed interactive command
// (UICallback), and fits the view to the stock and the geometry.
//
// The paint rule: a paint draws when the main window (the canvas's
// top-level parent) is the active window, when a redraw was forced, or when
// the canvas has the keyboard focus. Otherwise it re-arms a 30 ms one-shot
// timer whose expiry forces one frame, so a burst of refreshes while a
// dialog is active costs one frame.
//
// Mouse: a left drag rotates (with Shift or Ctrl it zooms, one percent a
// pixel), a right drag pans, the wheel zooms at the mouse; a left press that
// a pickable takes starts no drag.
//
// Pixels: OpenGL draws in the drawable's device pixels, which on a scaled
// display (GTK's scale factor 2) are more than the window's logical pixels.
// The engine works in device pixels throughout: the viewport is the client
// size times the canvas's content scale factor, and every mouse position is
// scaled by it before it reaches the engine, the pickables or the
// interactive command. Line widths stay in device pixels.
//
// Hosting it: construct it with the parent window and the document, install
// a render controller in its engine (GetEngine()->SetRenderController(
// MakeStandardRenderer(...))) after each file load, call RefreshNow (or
// ForceRedraw then RefreshNow) to redraw and FitToGeometry (now) or
// PostFitToGeometry (after the current handler) to fit. Other threads never
// touch it: they ask the main frame.
//
// GUI thread only.
#include <wx/glcanvas.h>

#include <memory>

class CGLEngine;
class CRiveltoDoc;
struct Point;
namespace rvGUI {
class wxCallbackTimer;
}

class GLView : public wxGLCanvas {
public:
    // The canvas (RGBA, double-buffered, a depth buffer of 24 bits, else 16),
    // its context and its engine, over the document (may be empty).
    explicit GLView(wxWindow* parent, std::shared_ptr<CRiveltoDoc> document = {},
                    const wxString& name = wxS("GLView"));
    ~GLView() override;

    CGLEngine* GetEngine() const { return engine_.get(); }
    // The document the engine draws and looks at.
    void SetDocument(std::shared_ptr<CRiveltoDoc> document);
    // Lines 3 pixels wide (the preference "DisplayThickLines", the default)
    // or 1.
    void SetThickLines(bool thick) { thickLines_ = thick; }

    // The next paint draws whatever window is active.
    void ForceRedraw() { forceRedraw_ = true; }
    // Invalidates the whole canvas and paints at once.
    void RefreshNow();
    // Fits after the current event handler returns (an event of the
    // canvas's own, never a menu command).
    void PostFitToGeometry();
    // Centres on the box of the job's stock and the geometry's extents and
    // zooms so that the box enlarged by 5 percent about its centre fits;
    // with neither, the origin. Forces a redraw.
    void FitToGeometry();
    // The wheel step (also called by the main frame for wheel events it
    // receives): the interactive command first, then a zoom of 10 percent a
    // notch at the mouse.
    void OnMouseWheel(wxMouseEvent& event);
    // The main frame passes arrow keys here; nothing to do.
    void OnKey(wxKeyEvent& event);
    // The last mouse position with x and y both above 0 (device pixels, y
    // downwards).
    void GetLastMousePosition(int& x, int& y) const;
    // The world point and view direction under the last mouse position.
    bool GetMouseWorldPoint(Point& world, Point& direction);

    // Makes the view's context current on this thread; false when the
    // canvas cannot take it yet (not shown).
    bool MakeCurrent();
    // Draws one frame into the back buffer without showing it: context,
    // viewport from the client size, white background, line width, the
    // engine's frame. The paint adds glFinish and the buffer swap.
    void RenderFrame();
    // Frames the paint drew (shown) since the canvas was made.
    int GetFrameCount() const { return frames_; }

private:
    void OnPaint(wxPaintEvent& event);
    // The paint rule (see above).
    void DrawFrame();
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void HandleKey(wxKeyEvent& event, bool down);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFitEvent(wxCommandEvent& event);
    void OnRedrawTimer();

    enum DragMode { kDragZoom = 0, kDragPan = 1, kDragRotate = 2, kDragNone = 3 };

    bool redrawPending_ = false;
    std::shared_ptr<CGLEngine> engine_;
    bool forceRedraw_ = false;
    bool dragging_ = false;
    int dragX_ = 0;
    int dragY_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool mouseInside_ = false;
    int dragMode_ = kDragNone;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool thickLines_ = true;
    int frames_ = 0;
    std::shared_ptr<rvGUI::wxCallbackTimer> redrawTimer_;  // 30 ms, one-shot
    std::shared_ptr<rvGUI::wxCallbackTimer> idleTimer_;    // 150 ms, one-shot
    wxGLContext* context_ = nullptr;                       // owned
};
