#pragma once
// The 3-D view inside the main frame, as the frame sees it: one factory and
// the few requests the frame makes of the view. The frame holds the view as
// a plain wxWindow and reaches it only through these functions, so that
// this pair of files is the one place where the view window is chosen.
//
// The view is the OpenGL canvas (GLView) over the application's document.
class CGLEngine;
class CRivelto;
class ViewInputTarget;
class UICallback;
struct Plane;
struct Point;
class wxKeyEvent;
class wxMouseEvent;
class wxWindow;

// Creates the view window as a child of parent, named "rvGLCanvas", showing
// app's document with the standard drawing (the selected machine's too).
// app outlives the view.
wxWindow* MakeViewWindow(wxWindow* parent, CRivelto& app);

// The display scale: 1, 1.5 or 2.
double ViewDisplayScale();

// Draws the view now, even while the frame is not the active window.
void RedrawViewNow(wxWindow* view);
// Queues a fit of the view to the part, made after the current handler.
void PostFitView(wxWindow* view);
// Fits the view to the part now.
void FitViewNow(wxWindow* view);
// Looks straight down on the part (both view angles 0, pan cleared).
void SetViewFromAbove(wxWindow* view);
// Looks at centre (world, mm) from the view angles (degrees; about Z, then
// about X), without fitting or drawing.
void SetStandardView(wxWindow* view, const Point& centre, double angleZ, double angleX);
// A new part was loaded: a fresh standard drawing of app's document and the
// isometric view. app outlives the view.
void ResetViewForNewPart(wxWindow* view, CRivelto& app);
// Whether the program-zero marker is drawn full size (the preference
// "ShowFullProgramZero").
void SetViewShowFullProgramZero(bool full);
// A key that reached the frame: offered first to an interactive command
// that holds the view, then the arrow keys move the view. True when used.
bool ViewKey(wxWindow* view, wxKeyEvent& event);
// A wheel turn that reached the frame zooms the view.
void ViewMouseWheel(wxWindow* view, wxMouseEvent& event);
// Offers the view's mouse and key events to target before the view's own
// navigation, as plain records with the pick line under the cursor
// (view/view_input_callback.h); null gives the view its input back.
// target outlives its installation.
void SetViewInputTarget(wxWindow* view, ViewInputTarget* target);

// The interactive command offered the view's mouse, wheel and key input
// first (null removes it).
void SetViewCallback(wxWindow* view, UICallback* callback);
// Where the line under window point (x, y) (pixels, y downwards) meets
// plane; false when it misses or there is no view.
bool ViewPickRayHit(wxWindow* view, int x, int y, const Plane& plane, Point& out);
// The view window's engine; null when view is not a view window.
CGLEngine* ViewEngine(wxWindow* view);
