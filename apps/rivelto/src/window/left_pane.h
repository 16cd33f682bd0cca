#pragma once
// LeftPane: the scrolling column at the left of the main window, the second
// way to the commands beside the menu bar. From the top: the Load, Setup and
// Help buttons; the "Part Setup" and "Job Setup" tables, each row a caption
// and a link that shows the current setting (panel_logic/job_summary.h) and
// runs the command that changes it; the toolpath list (one ticked row per
// operation of every set-up, panel_logic/toolpath_rows.h) with its
// "Calculate Toolpaths" and "Clear All Toolpaths" buttons.
//
// Every command runs at once through the application object, by name; a
// name no command is registered under runs nothing (the executor logs it),
// and the panel says nothing of its own. While a command runs (its event
// pump dispatches the panel's clicks too) or a modal dialog is shown, the
// panel's clicks, ticks and drags are dropped: nothing runs or is queued to
// run later, and a tick goes back to the operation's state. The panel holds no document data:
// the main frame refills it after every command, undo and preference change.
// GUI thread only.
#include <wx/scrolwin.h>

#include <memory>

class CRivelto;
class CRiveltoDoc;
class wxBoxSizer;
class wxButton;
class wxGridSizer;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxStaticText;

class LeftPane : public wxScrolledWindow {
    wxDECLARE_DYNAMIC_CLASS(LeftPane);

public:
    // Control ids (the ids of popup items are their menu's own).
    static constexpr int kPaneId = 10000;
    static constexpr int kLoadId = 10001;
    static constexpr int kSetupId = 10002;
    static constexpr int kHelpId = 10003;
    static constexpr int kAreaLinkId = 10004;
    static constexpr int kRotateScaleLinkId = 10005;
    static constexpr int kMaterialLinkId = 10006;
    static constexpr int kStockLinkId = 10007;
    static constexpr int kProgramZeroLinkId = 10008;
    static constexpr int kMaxDepthLinkId = 10009;
    static constexpr int kJobTypeLinkId = 10010;
    static constexpr int kToleranceLinkId = 10011;
    static constexpr int kMarginLinkId = 10012;
    static constexpr int kRegionsLinkId = 10013;
    static constexpr int kSupportsLinkId = 10014;
    static constexpr int kCalculateId = 10016;
    static constexpr int kClearId = 10017;
    static constexpr int kToolpathListId = 10018;

    // Made by name through the class record: an object without a window or
    // an application, which nothing may use.
    LeftPane();
    // Builds the panel and its controls as a child of parent. caption is
    // accepted and not shown. app outlives the panel.
    LeftPane(CRivelto& app, wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
             const wxSize& size, long style);

    // Writes the document's settings into the links and shows or hides the
    // optional rows (supports and job type for a polygon model, the margin
    // while the geometry only is machined), in the application's display
    // units.
    void UpdateJobSummary(CRiveltoDoc* doc);
    // Refills the toolpath list from the job (ending any drag) and the
    // buttons under it: both shown only with at least one row (their space
    // kept), the first reading "Calculate Toolpaths" while anything needs
    // calculating, else "Show Toolpaths". The list grows to show every row;
    // the panel scrolls.
    void UpdateToolpathList(CRiveltoDoc* doc);
    // The width the panel's controls need side by side, with its scroll
    // bar: its captions and links, its buttons and its toolpath names, in
    // the panel's own fonts (wider as the text grows).
    int ContentWidth() const;
    // Moves the operation of row from to drop position to within its set-up
    // (panel_logic's MoveToolpath) and refills the list when it moved.
    void MoveToolpath(int from, int to);

    // The popup menus as the buttons, the Rotate / Scale link and a right
    // click on a row show them, each item bound on the menu to its action.
    // MakeToolpathMenu is empty for a row without an operation.
    std::unique_ptr<wxMenu> MakeSetupMenu();
    std::unique_ptr<wxMenu> MakeHelpMenu();
    std::unique_ptr<wxMenu> MakeRotateScaleMenu();
    std::unique_ptr<wxMenu> MakeToolpathMenu(long row);

    // The row being dragged, -1 when no drag is in progress.
    int GetDragRow() const { return m_dragRow; }

private:
    void CreateControls();
    // A caption and a link as one row of grid; the caption is returned.
    wxStaticText* AddRow(wxGridSizer* grid, const char* caption, wxHyperlinkCtrl*& link, int linkId,
                         int extraFlags = 0);
    void BindCommandLink(wxHyperlinkCtrl* link, const char* command);
    // False while the application is busy with a command or a modal dialog
    // is shown: the click is dropped.
    bool TakesClicks() const;
    // Runs the command with an empty parameter object, or with {"UUID": id}.
    void RunCommand(const char* command);
    void RunToolpathCommand(const char* command, const std::string& id);
    // The toolpath list as high as its rows need, 80 pixels at least, and
    // as wide as its names.
    void FitToolpathListToRows();
    // The drop position under point (list coordinates) while dragging row.
    int DropTargetRow(const wxPoint& point, int draggedRow) const;

    void OnSize(wxSizeEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnSetupButton(wxCommandEvent& event);
    void OnHelpButton(wxCommandEvent& event);
    void OnRotateScaleLink(wxHyperlinkEvent& event);
    void OnToolpathActivated(wxListEvent& event);
    void OnToolpathChecked(wxListEvent& event);
    void OnToolpathRightClick(wxListEvent& event);
    void OnToolpathBeginDrag(wxListEvent& event);
    void OnToolpathMotion(wxMouseEvent& event);
    void OnToolpathLeftUp(wxMouseEvent& event);
    // The cursor during a drag: hand or no-entry, set only when it changes.
    void SetDragCursor(wxStockCursor cursor);

    CRivelto* app_ = nullptr;  // set by the building constructor
    wxBoxSizer* m_topSizer = nullptr;
    wxButton* m_loadButton = nullptr;
    wxButton* m_setupButton = nullptr;
    wxButton* m_helpButton = nullptr;
    wxGridSizer* m_partSetupGrid = nullptr;
    wxGridSizer* m_jobSetupGrid = nullptr;
    wxHyperlinkCtrl* m_rotateScaleLink = nullptr;
    wxHyperlinkCtrl* m_materialLink = nullptr;
    wxHyperlinkCtrl* m_stockLink = nullptr;
    wxHyperlinkCtrl* m_programZeroLink = nullptr;
    wxHyperlinkCtrl* m_maxDepthLink = nullptr;
    wxHyperlinkCtrl* m_regionsLink = nullptr;
    wxHyperlinkCtrl* m_supportsLink = nullptr;
    wxStaticText* m_programZeroLabel = nullptr;
    wxStaticText* m_supportsLabel = nullptr;
    wxStaticText* m_jobTypeLabel = nullptr;
    wxHyperlinkCtrl* m_jobTypeLink = nullptr;
    wxHyperlinkCtrl* m_toleranceLink = nullptr;
    wxHyperlinkCtrl* m_areaLink = nullptr;
    wxStaticText* m_marginLabel = nullptr;
    wxHyperlinkCtrl* m_marginLink = nullptr;
    wxListCtrl* m_toolpathList = nullptr;
    wxButton* m_calculateButton = nullptr;
    wxButton* m_clearButton = nullptr;
    int m_dragRow = -1;     // the row being dragged; -1 none
    int m_dragCursor = -1;  // the stock cursor last set while dragging; -1 none
};
