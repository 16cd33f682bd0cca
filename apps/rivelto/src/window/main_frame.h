#pragma once
// CMainFrame: the program's one top-level window. It holds the 3-D view
// (window/view_area.h) and the side panel at its left (window/left_pane.h),
// owns the menu bar, receives every menu,
// accelerator and run-command event and turns it into a command for the
// application object, drains the application's command queue when idle,
// and follows the document's undo stack with the Undo item.
//
// It is the application's AppWindow: the executor refreshes it after every
// command. Everything here runs on the GUI thread, except PostRunCommand,
// RequestRedraw, RequestFitToWindow and ViewAbove, which any thread may
// call.
#include "app/app_window.h"
#include "rivelto/event_watcher.h"

#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CGLEngine;
class CRivelto;
class LeftPane;
class RecentFiles;
class json_value;
class rvRunCommandEvent;
class wxMenu;
class wxMenuBar;
class wxMenuItem;

class CMainFrame : public wxFrame, public CEventWatcher, public AppWindow {
public:
    // The frame's window id; run-command events carry it, and the redraw
    // request uses it as a menu id.
    static constexpr int kFrameId = 11010;
    // Menu and accelerator ids.
    static constexpr int kViewAboveId = 11005;
    static constexpr int kFitViewId = 11006;
    static constexpr int kToggleZeroMarkerId = 11012;
    static constexpr int kStandardViewFirstId = 11013;  // Ctrl+1 … Ctrl+7: 11013 … 11019
    static constexpr int kGettingStartedId = 11020;
    static constexpr int kSaveShortcutId = 11021;
    static constexpr int kRecentFileFirstId = 15011;  // … 15020
    static constexpr int kCommandItemFirstId = 16004;  // the counter's start; items from 16005
    static constexpr int kCommandItemLastId = 17004;
    // The least size where the menu bar needs no more (FitLeastSize).
    static constexpr int kLeastWidth = 700;
    static constexpr int kLeastHeight = 700;
    // Room for a window manager's side borders before they are known.
    static constexpr int kUnknownBorders = 24;

    // Builds the frame without a menu bar (start-up calls PrepareMenus,
    // places and shows it, then calls CreateMenus) and installs it as app's
    // window.
    CMainFrame(CRivelto& app, wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style);
    ~CMainFrame() override;

    CRivelto& GetApp() const { return app_; }
    // The view window; null only while the frame is being built.
    wxWindow* GetCanvas() const { return m_canvas; }
    // The side panel (window/left_pane.h); null only while the frame is
    // being built.
    LeftPane* GetLeftPane() const { return m_leftPane; }
    // The side panel's width in device pixels: 300 scaled for the display,
    // or what its controls need where that is more, up to three fifths of
    // the client area.
    int GetLeftPaneWidth() const;
    // The 3-D view's engine; null only while the frame is being built.
    CGLEngine* GetGLEngine() const override;
    void FocusCanvas();

    // --- AppWindow
    bool IsClosing() const override { return IsBeingDeleted(); }
    // The side panel's parts from the application's document; nothing
    // while the frame has no side panel.
    void RefreshJobSummary() override;
    void RefreshToolpathList() override;
    // Enables the Undo item exactly when the document can undo.
    void UpdateUndoMenuItem() override;

    // --- Run-command event and view requests (any thread).
    // Queues the command with undefined parameters, or with a copy of
    // params, to run on the GUI thread after the current handler; returns
    // at once.
    void PostRunCommand(const std::string& name);
    void PostRunCommand(const std::string& name, const json_value& params);
    // On the GUI thread: draws the view now. Elsewhere: queues that.
    void RequestRedraw() override;
    // On the GUI thread: queues a fit of the view, made after the current
    // handler. Elsewhere: queues FitView.
    void RequestFitToWindow() override;
    // On the GUI thread: the view from above, then a queued fit.
    // Elsewhere: queues that.
    void ViewAbove();
    // Draws the view and fits it to the part now (GUI thread).
    void FitView() override;
    // An interactive command's hold on the view (GUI thread).
    void SetViewCallback(UICallback* callback) override;
    void SetTopView() override;
    bool PickRayHit(int x, int y, const Plane& plane, Point& out) override;
    int KeyCode(wxKeyEvent& event) override;

    // --- Menus.
    // Rebuilds the menu bar: the command items of every registered, enabled
    // command of the menu table, enabled by the document's states; the
    // recent files; the Undo item.
    void CreateMenus();
    // Makes the menu bar that the next CreateMenus puts in place, and sets
    // the least size from it: start-up calls it before it shows the frame.
    void PrepareMenus();
    // Refresh, then CreateMenus.
    void RebuildMenus() override;
    wxMenuBar* GetMenus() const { return m_menuBar; }
    // The window's least size: 700 x 700, wider where its menu bar needs
    // more to show every menu's title (a larger text size, a longer
    // translation), but no larger than the work area of its display. The
    // bar measured is the shown one, or before the first CreateMenus the
    // one PrepareMenus made: start-up sets it before it shows the frame, as
    // the window manager maps a new window at its least size.
    void FitLeastSize();
    // The work area of the display the window is on (the first display
    // while it is on none).
    wxRect WorkArea() const;
    // Enables every command item of bar by its command's state mask, the
    // job type and the geometry kind.
    void UpdateMenuStates(wxMenuBar* bar);
    // The command an item's label maps to (labels without '&'); empty when
    // none.
    std::string CommandForLabel(const wxString& label) const;

    // --- Recent files, current file and title.
    RecentFiles& GetRecentFiles() { return *m_recentFiles; }
    // Adds the path, normalised to an absolute one, as the newest; it is
    // also the file the window shows from now on (none for an empty path).
    void AddRecentFile(const std::wstring& path) override;
    void SetCurrentFile(const std::wstring& path) override { m_currentFile = path; }
    std::wstring GetCurrentFile() const override { return m_currentFile; }
    // The version, then " - " and the current job file's name, else the
    // name of the file the shown part was loaded from; the version alone
    // when neither is known (the built-in start-up part).
    void UpdateTitle() override;
    // After an open command made a new geometry the document's: clears the
    // current file, the modified flag and the undo stack, rebuilds the
    // menus, resets and fits the view, updates the title.
    void OnGeometryLoaded() override;
    // The same after Replace Geometry, the job kept: the current file, the
    // modified flag and the undo stack stay.
    void OnGeometryReplaced() override;

    // --- Start and end of the window's run.
    // Once, after start-up showed the frame: logs the display scale, counts
    // the starts, offers the update check every tenth start (when the
    // command exists), queues the default tools for an empty library, and
    // posts the built-in start-up part, the fit, the default units and then
    // either the start screen or, when fileToOpen (UTF-8) is not empty,
    // "Open" with that file.
    void OnFirstActivate(const std::string& fileToOpen);

private:
    void OnSize(wxSizeEvent& event);
    // The side panel at its width at the left, the view in the rest.
    void LayoutPanes();
    // LayoutPanes when the panel's content asks for another width.
    void FitLeftPane();
    void OnSetFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnRunCommand(rvRunCommandEvent& event);
    void OnRedrawRequest(wxCommandEvent& event);
    void OnSaveShortcut(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnUndo(wxCommandEvent& event);
    // The preferences dialog (window/main_frame_prefs.cpp).
    void OnPreferences(wxCommandEvent& event);
    // About, the manual, the getting-started page, the standard views, the
    // zero marker's size and the drop targets (window/main_frame_help.cpp).
    void BindHelpViewsAndDrops();
    void OnAbout(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnGettingStarted(wxCommandEvent& event);
    void OnStandardView(wxCommandEvent& event);
    void OnToggleZeroMarker(wxCommandEvent& event);
    void OnDocumentModified(CRiveltoDoc* document) override;

    bool OnGuiThread() const { return std::this_thread::get_id() == m_guiThreadId; }
    // Queues a menu event with id to the frame (any thread).
    void QueueMenuEvent(int id);
    void AddCommandMenuItem(const wxString& label, const std::string& commandName, wxMenu* menu);
    static void AppendTopMenu(wxMenuBar& bar, wxMenu* menu, const wxString& title);
    static void CollectMenuItems(std::vector<wxMenuItem*>& items, wxMenu* menu);
    wxMenu* MakeRecentFilesMenu();
    // A new menu bar of the menu table (the command items' labels mapped
    // to their commands anew), not attached.
    wxMenuBar* MakeMenuBar();

    CRivelto& app_;
    wxWindow* m_canvas = nullptr;
    LeftPane* m_leftPane = nullptr;
    std::map<std::wstring, std::string> m_commandByLabel;
    wxMenuBar* m_menuBar = nullptr;
    std::unique_ptr<wxMenuBar> m_preparedMenuBar;  // made by PrepareMenus, not yet in place
    std::vector<std::unique_ptr<wxMenuBar>> m_retiredMenuBars;  // detached, kept until the frame goes
    std::unique_ptr<RecentFiles> m_recentFiles;
    std::wstring m_currentFile;
    std::wstring m_loadedFile;  // the file of the part shown, as AddRecentFile stored it; empty when none
    std::thread::id m_guiThreadId;
    bool m_inMenu = false;
    int m_nextItemId = kCommandItemFirstId;
};

// Every '&' removed (a doubled one loses both).
wxString StripAmpersands(const wxString& text);

// The main window: made with app on the first call (title the version,
// position (50, 50), 700 × 600), the same window afterwards; null is
// returned only by GetMainFrame, before the window exists and after it is
// gone.
CMainFrame* GetOrCreateMainFrame(CRivelto& app);
CMainFrame* GetMainFrame();
