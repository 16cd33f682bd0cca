#pragma once
// What the application object and the commands ask of the main window: the
// window installs itself (CRivelto::SetWindow) once it exists. Until then,
// and in programs without a window, nothing is refreshed and the commands
// skip their window steps.
//
// Every operation but RequestRedraw is called on the GUI thread.
#include <string>

class CGLEngine;
class UICallback;
class wxKeyEvent;
struct Plane;
struct Point;

class AppWindow {
public:
    virtual ~AppWindow() = default;
    // True while the window is being deleted (the program is closing): the
    // executor then touches nothing after a command.
    virtual bool IsClosing() const = 0;
    // The side panel's job summary and toolpath list, from the document.
    virtual void RefreshJobSummary() = 0;
    virtual void RefreshToolpathList() = 0;
    // Enables the Undo menu item exactly when the document can undo.
    virtual void UpdateUndoMenuItem() = 0;
    // After the job type changed: the window refreshed and its menus built
    // again for the new job's states.
    virtual void RebuildMenus() = 0;

    // --- After a loader installed a new part.
    // The file the new part was read from: added (its full path) to the
    // front of the recent files, and named in the title. An empty path (a
    // part that came from no file) adds nothing and leaves the title
    // without a file name.
    virtual void AddRecentFile(const std::wstring& path) = 0;
    // Resets the window around the new part: the current job file name
    // cleared, the document's modified flags and undo stack cleared, the
    // menus rebuilt, the view reset and fitted, the title updated.
    virtual void OnGeometryLoaded() = 0;
    // The same around a part put in place of the loaded one, the job kept
    // (Replace Geometry): the current job file name, the modified flags and
    // the undo stack stay, the Undo menu item follows the undo stack.
    virtual void OnGeometryReplaced() = 0;

    // --- The job file the document was last opened from or saved to
    // (empty when none): what "SaveJob" writes without asking.
    virtual std::wstring GetCurrentFile() const = 0;
    virtual void SetCurrentFile(const std::wstring& path) = 0;
    // The title from the program's version and the name of the file open:
    // the current job file, else the file the part was read from.
    virtual void UpdateTitle() = 0;

    // --- The 3-D view.
    // Marks the view for redrawing; any thread.
    virtual void RequestRedraw() = 0;
    // Asks for the view to be fitted to the part and stock; it may happen
    // after the call returns.
    virtual void RequestFitToWindow() = 0;
    // Fits the view to the part and stock box now: a forced redraw, an
    // immediate repaint and the fit.
    virtual void FitView() = 0;
    // The view's engine; null in a window without a view.
    virtual CGLEngine* GetGLEngine() const { return nullptr; }

    // --- An interactive command's hold on the 3-D view (machining regions,
    // holding tabs); windows without a view do nothing.
    // The command offered the view's mouse, wheel and key input first; null
    // removes it.
    virtual void SetViewCallback(UICallback* /*callback*/) {}
    // Looks straight down on the part (no fit: RequestFitToWindow).
    virtual void SetTopView() {}
    // Where the line under window point (x, y) (pixels, y downwards) meets
    // plane; false when it misses.
    virtual bool PickRayHit(int /*x*/, int /*y*/, const Plane& /*plane*/, Point& /*out*/) { return false; }
    // The key code (wxKeyEvent::GetKeyCode) of a key event the view offered
    // to the command.
    virtual int KeyCode(wxKeyEvent& /*event*/) { return 0; }
};
