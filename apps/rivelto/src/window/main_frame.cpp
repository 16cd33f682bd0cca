// The main frame: construction, layout, input routing, the run-command
// event and the thread-safe view requests, recent files and the title.
// Menus are in main_frame_menus.cpp; first activation, closing and undo in
// main_frame_session.cpp.
#include "window/main_frame.h"

#include "app/app_version.h"
#include "app/application.h"
#include "app/recent_files.h"
#include "commands/command.h"
#include "commands/open_command.h"
#include "commands/open_dispatch.h"
#include "gui/translation.h"
#include "window/left_pane.h"
#include "window/run_command_event.h"
#include "window/view_area.h"

#include "rivelto/document.h"
#include "rv/json_value.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace {

CMainFrame* theMainFrame = nullptr;

}  // namespace

CMainFrame* GetOrCreateMainFrame(CRivelto& app)
{
    if (!theMainFrame) {
        theMainFrame = new CMainFrame(app, nullptr, wxString(GetAppVersionString()), wxPoint(50, 50),
                                      wxSize(700, 600), wxDEFAULT_FRAME_STYLE);
    }
    return theMainFrame;
}

CMainFrame* GetMainFrame()
{
    return theMainFrame;
}

CMainFrame::CMainFrame(CRivelto& app, wxWindow* parent, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : app_(app), m_guiThreadId(std::this_thread::get_id())
{
    Create(parent, kFrameId, title, pos, size, style, "frame");
    m_recentFiles = std::make_unique<RecentFiles>(app_.GetPreferences());
    app_.EnableAllCommands();

    m_canvas = MakeViewWindow(this, app_);

    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_CTRL, 'F', kFitViewId},
        {wxACCEL_CTRL, 'A', kViewAboveId},
        {wxACCEL_CTRL, 'S', kSaveShortcutId},
        {wxACCEL_CTRL, '1', kStandardViewFirstId + 0},
        {wxACCEL_CTRL, '2', kStandardViewFirstId + 1},
        {wxACCEL_CTRL, '3', kStandardViewFirstId + 2},
        {wxACCEL_CTRL, '4', kStandardViewFirstId + 3},
        {wxACCEL_CTRL, '5', kStandardViewFirstId + 4},
        {wxACCEL_CTRL, '6', kStandardViewFirstId + 5},
        {wxACCEL_CTRL, '7', kStandardViewFirstId + 6},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    SetMinSize(wxSize(kLeastWidth, kLeastHeight));

    Bind(rvEVT_RUN_COMMAND, &CMainFrame::OnRunCommand, this, kFrameId);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_MENU, &CMainFrame::OnQuit, this, wxID_EXIT);
    Bind(wxEVT_MENU, &CMainFrame::OnUndo, this, wxID_UNDO);
    Bind(wxEVT_MENU, &CMainFrame::OnPreferences, this, wxID_PREFERENCES);
    Bind(wxEVT_MENU, &CMainFrame::OnSaveShortcut, this, kSaveShortcutId);
    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this, kCommandItemFirstId, kCommandItemLastId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ViewAbove(); }, kViewAboveId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { FitView(); }, kFitViewId);
    Bind(wxEVT_MENU, &CMainFrame::OnRedrawRequest, this, kFrameId);
    Bind(wxEVT_CHAR, &CMainFrame::OnChar, this);
    Bind(wxEVT_MOUSEWHEEL, &CMainFrame::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnOpenRecent, this, kRecentFileFirstId, kRecentFileFirstId + 9);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    Bind(wxEVT_SET_FOCUS, &CMainFrame::OnSetFocus, this);
    BindHelpViewsAndDrops();

    // Its width is set by OnSize. It shows the job from its first showing:
    // a message of the start, such as the default tools', shows over the
    // job's values.
    m_leftPane = new LeftPane(app_, this, LeftPane::kPaneId, Translated("Left Pane"), wxDefaultPosition,
                              wxSize(300, 500), wxTAB_TRAVERSAL);
    RefreshJobSummary();
    RefreshToolpathList();

    app_.SetWindow(this);
}

CMainFrame::~CMainFrame()
{
    if (app_.GetMainFrame() == this) app_.SetWindow(nullptr);
    if (theMainFrame == this) theMainFrame = nullptr;
}

void CMainFrame::FocusCanvas()
{
    if (m_canvas) m_canvas->SetFocus();
}

void CMainFrame::RefreshJobSummary()
{
    if (!m_leftPane) return;
    m_leftPane->UpdateJobSummary(app_.GetDocument());
    FitLeftPane();
}

void CMainFrame::RefreshToolpathList()
{
    if (!m_leftPane) return;
    m_leftPane->UpdateToolpathList(app_.GetDocument());
    FitLeftPane();
}

// ---------------------------------------------------------------- layout

CGLEngine* CMainFrame::GetGLEngine() const
{
    return m_canvas ? ViewEngine(m_canvas) : nullptr;
}

int CMainFrame::GetLeftPaneWidth() const
{
    // 300 device-independent pixels: wider on a display the toolkit does not
    // scale itself, the same logical width where it does (GTK's scale factor
    // already doubles every window at 2). Wider where the panel's text needs
    // it (a larger text size, a long toolpath name), but never more than
    // three fifths of the window: the view keeps the rest.
    const int least = FromDIP(300);
    if (!m_leftPane) return least;
    return std::max(least, std::min(m_leftPane->ContentWidth(), GetClientSize().x * 3 / 5));
}

wxRect CMainFrame::WorkArea() const
{
    const int display = wxDisplay::GetFromWindow(this);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

void CMainFrame::FitLeftPane()
{
    if (m_canvas && m_leftPane && m_leftPane->GetSize().x != GetLeftPaneWidth()) LayoutPanes();
}

void CMainFrame::OnSize(wxSizeEvent& event)
{
    if (!m_canvas) {
        event.Skip();
        return;
    }
    LayoutPanes();
}

void CMainFrame::LayoutPanes()
{
    const wxSize client = GetClientSize();
    if (!m_leftPane) {
        m_canvas->SetSize(0, 0, client.x, client.y, wxSIZE_AUTO);
        return;
    }
    // Before the window is mapped at its size GTK hands it a client area of
    // a few pixels: the panes wait for the real one, no pane is given a
    // negative width or less than its scroll bars need (GTK refuses it, and
    // says so on the console).
    if (client.x < GetLeftPaneWidth() || client.y < GetLeftPaneWidth()) return;
    const int left = std::min(GetLeftPaneWidth(), client.x);
    m_leftPane->Show();
    m_leftPane->SetSize(0, 0, left, client.y, wxSIZE_AUTO);
    m_canvas->SetSize(left, 0, std::max(0, client.x - left), client.y, wxSIZE_AUTO);
}

// ---------------------------------------------------------------- input

void CMainFrame::OnSetFocus(wxFocusEvent& event)
{
    (void)event;
    FocusCanvas();
}

void CMainFrame::OnChar(wxKeyEvent& event)
{
    if (!ViewKey(m_canvas, event)) event.Skip();
}

void CMainFrame::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_canvas) {
        event.Skip();
        return;
    }
    ViewMouseWheel(m_canvas, event);
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    (void)event;
    app_.ProcessCommandQueue();
}

void CMainFrame::OnQuit(wxCommandEvent& event)
{
    (void)event;
    Close(false);
}

// ---------------------------------------------------------------- run-command event, view requests

void CMainFrame::PostRunCommand(const std::string& name)
{
    rvRunCommandEvent event(rvEVT_RUN_COMMAND, kFrameId, name);
    event.SetEventObject(this);
    AddPendingEvent(event);
}

void CMainFrame::PostRunCommand(const std::string& name, const json_value& params)
{
    rvRunCommandEvent event(rvEVT_RUN_COMMAND, kFrameId, name, params);
    event.SetEventObject(this);
    AddPendingEvent(event);
}

void CMainFrame::OnRunCommand(rvRunCommandEvent& event)
{
    app_.QueueCommand(event.GetCommandName(), event.GetParams());
    app_.ProcessCommandQueue();
}

void CMainFrame::QueueMenuEvent(int id)
{
    GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, id));
}

void CMainFrame::RebuildMenus()
{
    Refresh();
    CreateMenus();
}

void CMainFrame::RequestRedraw()
{
    if (!OnGuiThread()) {
        QueueMenuEvent(kFrameId);
        return;
    }
    RedrawViewNow(m_canvas);
}

void CMainFrame::OnRedrawRequest(wxCommandEvent& event)
{
    (void)event;
    RequestRedraw();
}

void CMainFrame::RequestFitToWindow()
{
    if (!OnGuiThread()) {
        QueueMenuEvent(kFitViewId);
        return;
    }
    PostFitView(m_canvas);
}

void CMainFrame::FitView()
{
    FitViewNow(m_canvas);
}

void CMainFrame::SetViewCallback(UICallback* callback)
{
    ::SetViewCallback(m_canvas, callback);
}

void CMainFrame::SetTopView()
{
    SetViewFromAbove(m_canvas);
}

bool CMainFrame::PickRayHit(int x, int y, const Plane& plane, Point& out)
{
    return ViewPickRayHit(m_canvas, x, y, plane, out);
}

int CMainFrame::KeyCode(wxKeyEvent& event)
{
    return event.GetKeyCode();
}

void CMainFrame::ViewAbove()
{
    if (!OnGuiThread()) {
        QueueMenuEvent(kViewAboveId);
        return;
    }
    SetViewFromAbove(m_canvas);
    RequestFitToWindow();
    if (m_canvas) m_canvas->Refresh(true);
}

void CMainFrame::OnSaveShortcut(wxCommandEvent& event)
{
    (void)event;
    PostRunCommand("SaveJob");
}

// ---------------------------------------------------------------- recent files, title

void CMainFrame::AddRecentFile(const std::wstring& path)
{
    // The loaders call this with the file they read, an empty path for a
    // part that came from no file (the built-in start-up part): either way
    // it is what the window now shows.
    m_loadedFile.clear();
    if (path.empty()) return;
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                   wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
    m_loadedFile = name.GetFullPath().ToStdWstring();
    m_recentFiles->Add(m_loadedFile);
}

void CMainFrame::UpdateTitle()
{
    wxString title(GetAppVersionString());
    // Only a file that is open: the recent files name what was open in
    // another run, or before the part now shown.
    const std::wstring& shown = m_currentFile.empty() ? m_loadedFile : m_currentFile;
    if (!shown.empty()) title += " - " + wxFileName(shown).GetFullName();
    SetTitle(title);
}

void CMainFrame::OnGeometryLoaded()
{
    m_currentFile.clear();
    CRiveltoDoc* doc = app_.GetDocument();
    doc->ClearModified();
    doc->ClearUndo();
    OnGeometryReplaced();
}

void CMainFrame::OnGeometryReplaced()
{
    CreateMenus();
    UpdateUndoMenuItem();
    ResetViewForNewPart(m_canvas, app_);
    FocusCanvas();
    FitView();
    CallAfter([this] {
        RequestFitToWindow();
        RequestRedraw();
    });
    UpdateTitle();
}

void CMainFrame::OnOpenRecent(wxCommandEvent& event)
{
    if (app_.IsBusy()) return;
    const int slot = event.GetId() - kRecentFileFirstId;
    if (slot < 0 || slot >= m_recentFiles->Count()) return;
    const std::wstring path = m_recentFiles->Get(slot);
    if (path.empty()) return;
    if (!IsExistingFile(path)) {
        // Gone since it was opened (moved, renamed, deleted): it leaves the
        // list, which the menu shows once this event is over.
        m_recentFiles->Remove(slot);
        CallAfter([this] { CreateMenus(); });
        wxMessageBox(wxString(path) + "\n\n" +
                         Translated("The file no longer exists and was taken off the recent files."),
                     Translated("Recent Files"), wxOK | wxCENTRE);
        return;
    }

    // The Open command checks the file, asks about the document's unsaved
    // changes and queues the loader for its extension; the file is read
    // when the queue runs. The file goes to the front of the list unless the
    // user kept the job.
    const Result opened = GetOpenCommand()->OpenFile(app_, path, false);
    if (opened.IsOk() || opened.IsError()) m_recentFiles->MoveToFront(slot);
    if (opened.IsError())
        wxMessageBox(Translated("Couldn't Open File."), Translated("Error"), wxOK | wxCENTRE);
}
