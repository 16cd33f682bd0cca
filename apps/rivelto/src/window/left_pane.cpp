#include "window/left_pane.h"

#include "app/application.h"
#include "gui/top_modal_dialog.h"
#include "gui/translation.h"
#include "panel_logic/job_summary.h"
#include "panel_logic/toolpath_rows.h"
#include "window/main_frame.h"

#include "camlib/machine_op.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/json_value.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include <spdlog/spdlog.h>

namespace {

// The toolpath list's least height, device-independent pixels.
constexpr int kToolpathListHeight = 80;

// The popup items' ids, local to their menus.
constexpr int kFirstItemId = 10000;
constexpr int kSecondItemId = 10001;

}  // namespace

// Its record names wxPanel as the base class, not wxScrolledWindow.
wxIMPLEMENT_DYNAMIC_CLASS(LeftPane, wxPanel);

LeftPane::LeftPane() = default;

LeftPane::LeftPane(CRivelto& app, wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style)
    : app_(&app)
{
    (void)caption;
    wxScrolledWindow::Create(parent, id, pos, size, style, "panel");
    CreateControls();

    Bind(wxEVT_SIZE, &LeftPane::OnSize, this);
    m_loadButton->Bind(wxEVT_BUTTON, &LeftPane::OnLoad, this);
    m_setupButton->Bind(wxEVT_BUTTON, &LeftPane::OnSetupButton, this);
    m_helpButton->Bind(wxEVT_BUTTON, &LeftPane::OnHelpButton, this);

    m_toolpathList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &LeftPane::OnToolpathRightClick, this);
    m_toolpathList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &LeftPane::OnToolpathActivated, this);
    m_toolpathList->Bind(wxEVT_LIST_ITEM_CHECKED, &LeftPane::OnToolpathChecked, this);
    m_toolpathList->Bind(wxEVT_LIST_ITEM_UNCHECKED, &LeftPane::OnToolpathChecked, this);
    m_toolpathList->Bind(wxEVT_LIST_BEGIN_DRAG, &LeftPane::OnToolpathBeginDrag, this);
    // Mouse events do not travel up the window tree: the rows are drawn in
    // a child window of the list (wxWidgets' own list control), which gets
    // the pointer's moves. Its coordinates are the list's, as the list has
    // no header.
    m_toolpathList->Bind(wxEVT_MOTION, &LeftPane::OnToolpathMotion, this);
    m_toolpathList->Bind(wxEVT_LEFT_UP, &LeftPane::OnToolpathLeftUp, this);
    for (wxWindow* child : m_toolpathList->GetChildren()) {
        child->Bind(wxEVT_MOTION, &LeftPane::OnToolpathMotion, this);
        child->Bind(wxEVT_LEFT_UP, &LeftPane::OnToolpathLeftUp, this);
    }

    m_rotateScaleLink->Bind(wxEVT_HYPERLINK, &LeftPane::OnRotateScaleLink, this);
    BindCommandLink(m_materialLink, "selectmaterial");
    BindCommandLink(m_stockLink, "definestock2");
    BindCommandLink(m_programZeroLink, "SetProgramZero3a");
    BindCommandLink(m_maxDepthLink, "setmaxdepth");
    BindCommandLink(m_regionsLink, "DefineBoundary");
    BindCommandLink(m_supportsLink, "MoveSupports");
    BindCommandLink(m_jobTypeLink, "SetJobType");
    BindCommandLink(m_toleranceLink, "settolerance");
    BindCommandLink(m_areaLink, "SetAreaToMachine");
    BindCommandLink(m_marginLink, "setmachiningmargin");

    m_calculateButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand("InspectToolpath"); });
    m_clearButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand("DeleteToolpath"); });

    EnableScrolling(false, true);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
    m_topSizer->FitInside(this);
    SetScrollRate(1, 1);
}

// ---------------------------------------------------------------- controls

wxStaticText* LeftPane::AddRow(wxGridSizer* grid, const char* caption, wxHyperlinkCtrl*& link, int linkId,
                               int extraFlags)
{
    // A row of its own: the caption at the left, the link at the right, as
    // far apart as the panel is wide and never on top of each other. The
    // table is as wide as its widest row, not its widest caption and its
    // widest link put together.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 0, wxEXPAND);
    auto* label = new wxStaticText(this, wxID_STATIC, Translated(caption));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL | extraFlags, FromDIP(3));
    row->AddStretchSpacer();
    link = new wxHyperlinkCtrl(this, linkId, Translated("Label"), wxString(), wxDefaultPosition, wxDefaultSize,
                               wxNO_BORDER | wxHL_ALIGN_RIGHT);
    row->Add(link, 0, wxALIGN_CENTER_VERTICAL | wxALL | extraFlags, FromDIP(3));
    return label;
}

void LeftPane::CreateControls()
{
    const int border3 = FromDIP(3);
    const wxFont headingFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).Bold().FaceName("Tahoma"));

    m_topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_topSizer);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    m_topSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    m_loadButton = new wxButton(this, kLoadId, Translated("Load"));
    buttonRow->Add(m_loadButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border3);
    m_setupButton = new wxButton(this, kSetupId, Translated("Setup"));
    buttonRow->Add(m_setupButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border3);
    m_helpButton = new wxButton(this, kHelpId, Translated("Help"));
    buttonRow->Add(m_helpButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border3);

    const auto addSpacer = [&] {
        m_topSizer->Add(FromDIP(3), FromDIP(5), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border3);
    };
    const auto addHeading = [&](const char* text) {
        auto* heading = new wxStaticText(this, wxID_STATIC, Translated(text));
        heading->SetFont(headingFont);
        m_topSizer->Add(heading, 0, wxALL, border3);
    };

    addSpacer();
    addHeading("Part Setup");
    // A row each, as high as it needs: a quick-flip job's zeros take a line
    // each. A hidden row keeps its space where it says so.
    const auto makeTable = [] {
        auto* table = new wxFlexGridSizer(0, 1, 0, 0);
        table->AddGrowableCol(0);
        return table;
    };
    m_partSetupGrid = makeTable();
    m_topSizer->Add(m_partSetupGrid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    AddRow(m_partSetupGrid, "Rotate / Scale", m_rotateScaleLink, kRotateScaleLinkId);
    AddRow(m_partSetupGrid, "Material", m_materialLink, kMaterialLinkId);
    AddRow(m_partSetupGrid, "Stock", m_stockLink, kStockLinkId);
    m_programZeroLabel = AddRow(m_partSetupGrid, "Program Zero", m_programZeroLink, kProgramZeroLinkId);
    AddRow(m_partSetupGrid, "Max Depth", m_maxDepthLink, kMaxDepthLinkId);
    AddRow(m_partSetupGrid, "Machine Regions", m_regionsLink, kRegionsLinkId);
    m_supportsLabel = AddRow(m_partSetupGrid, "Supports", m_supportsLink, kSupportsLinkId,
                             wxRESERVE_SPACE_EVEN_IF_HIDDEN);

    addSpacer();
    addHeading("Job Setup");
    m_jobSetupGrid = makeTable();
    m_topSizer->Add(m_jobSetupGrid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    // The job type's row, hidden for a relief, keeps its space as the
    // table's other rows do: the list below does not move.
    m_jobTypeLabel =
        AddRow(m_jobSetupGrid, "Job Type", m_jobTypeLink, kJobTypeLinkId, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    AddRow(m_jobSetupGrid, "Tolerance:", m_toleranceLink, kToleranceLinkId);
    AddRow(m_jobSetupGrid, "Area to Machine", m_areaLink, kAreaLinkId);
    m_marginLabel = AddRow(m_jobSetupGrid, "Distance Around Geometry", m_marginLink, kMarginLinkId,
                           wxRESERVE_SPACE_EVEN_IF_HIDDEN);

    addSpacer();
    m_toolpathList = new wxListCtrl(this, kToolpathListId, wxDefaultPosition, wxSize(-1, FromDIP(kToolpathListHeight)),
                                    wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_topSizer->Add(m_toolpathList, 0, wxEXPAND | wxALL, border3);
    m_calculateButton = new wxButton(this, kCalculateId, Translated("       Calculate Toolpaths       "));
    m_topSizer->Add(m_calculateButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN,
                    border3);
    m_clearButton = new wxButton(this, kClearId, Translated("Clear All Toolpaths"));
    m_topSizer->Add(m_clearButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, border3);
}

// ---------------------------------------------------------------- commands

bool LeftPane::TakesClicks() const
{
    // While a dialog of the program is shown modally its own event loop
    // runs, and a click that reached the panel meanwhile (sent by the toolkit
    // before the dialog took the input, or by a running command's event pump)
    // would start a second conversation under it.
    return !app_->IsBusy() && !TopModalDialog();
}

void LeftPane::RunCommand(const char* command)
{
    if (!TakesClicks()) return;
    app_->ExecuteCommand(command, json_value::MakeObject());
}

void LeftPane::RunToolpathCommand(const char* command, const std::string& id)
{
    if (!TakesClicks()) return;
    json_value params = json_value::MakeObject();
    params["UUID"].SetString(id);
    app_->ExecuteCommand(command, params);
}

void LeftPane::BindCommandLink(wxHyperlinkCtrl* link, const char* command)
{
    // Handled, not skipped: the control would otherwise open its (empty)
    // address in a browser.
    link->Bind(wxEVT_HYPERLINK, [this, command](wxHyperlinkEvent&) { RunCommand(command); });
}

std::unique_ptr<wxMenu> LeftPane::MakeSetupMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kFirstItemId, Translated("List Tools"), wxString());
    menu->Append(kSecondItemId, Translated("Set Machine"), wxString());
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand("ListTools"); }, kFirstItemId);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand("selectmachine"); }, kSecondItemId);
    return menu;
}

std::unique_ptr<wxMenu> LeftPane::MakeHelpMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kSecondItemId, Translated("Getting Started"), wxString());
    menu->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The main frame's own Getting Started item.
            wxCommandEvent open(wxEVT_MENU, CMainFrame::kGettingStartedId);
            if (wxWindow* frame = wxGetTopLevelParent(this)) {
                open.SetEventObject(frame);
                frame->GetEventHandler()->ProcessEvent(open);
            }
        },
        kSecondItemId);
    return menu;
}

std::unique_ptr<wxMenu> LeftPane::MakeRotateScaleMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kFirstItemId, Translated("Scale Geometry"), wxString());
    menu->Append(kSecondItemId, Translated("Rotate Geometry"), wxString());
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand("ScaleGeometry"); }, kFirstItemId);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand("RotateGeometry"); }, kSecondItemId);
    return menu;
}

std::unique_ptr<wxMenu> LeftPane::MakeToolpathMenu(long row)
{
    const std::shared_ptr<CMachineOp> op = FindOperationByRow(*app_->GetDocument()->GetJob(), static_cast<int>(row));
    if (!op) return nullptr;
    const std::string id = op->GetId();
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kFirstItemId, Translated("Delete"), wxString());
    menu->Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { RunToolpathCommand("DeleteToolpath", id); });
    return menu;
}

void LeftPane::OnSize(wxSizeEvent& event)
{
    event.Skip();
}

void LeftPane::OnLoad(wxCommandEvent& event)
{
    (void)event;
    RunCommand("Open");
}

void LeftPane::OnSetupButton(wxCommandEvent& event)
{
    (void)event;
    if (!TakesClicks()) return;
    std::unique_ptr<wxMenu> menu = MakeSetupMenu();
    PopupMenu(menu.get());
}

void LeftPane::OnHelpButton(wxCommandEvent& event)
{
    (void)event;
    if (!TakesClicks()) return;
    std::unique_ptr<wxMenu> menu = MakeHelpMenu();
    PopupMenu(menu.get());
}

void LeftPane::OnRotateScaleLink(wxHyperlinkEvent& event)
{
    (void)event;
    if (!TakesClicks()) return;
    std::unique_ptr<wxMenu> menu = MakeRotateScaleMenu();
    PopupMenu(menu.get());
}

// ---------------------------------------------------------------- job summary

void LeftPane::UpdateJobSummary(CRiveltoDoc* doc)
{
    const JobSummary summary = MakeJobSummary(*doc, app_->GetDisplayMM());
    m_rotateScaleLink->SetLabelText(summary.rotateScale);
    m_materialLink->SetLabelText(summary.material);
    m_stockLink->SetLabelText(summary.stock);
    m_programZeroLabel->SetLabelText(summary.programZeroCaption);
    m_programZeroLink->SetLabel(summary.programZero);
    m_maxDepthLink->SetLabelText(summary.maxDepth);
    m_regionsLink->SetLabelText(summary.regions);
    if (summary.supports) m_supportsLink->SetLabelText(*summary.supports);
    m_supportsLink->Show(summary.showSupports);
    m_supportsLabel->Show(summary.showSupports);
    m_jobTypeLink->SetLabelText(summary.jobType);
    m_jobTypeLink->Show(summary.showJobType);
    m_jobTypeLabel->Show(summary.showJobType);
    m_toleranceLink->SetLabelText(summary.tolerance);
    m_areaLink->SetLabel(summary.area);
    m_marginLabel->Show(summary.showMargin);
    m_marginLink->Show(summary.showMargin);
    m_marginLink->SetLabelText(summary.margin);

    m_jobSetupGrid->Layout();
    m_partSetupGrid->Layout();
    Layout();
    Refresh(true);
}

// ---------------------------------------------------------------- toolpath list

void LeftPane::UpdateToolpathList(CRiveltoDoc* doc)
{
    m_dragRow = -1;
    const CJob& job = *doc->GetJob();
    m_toolpathList->ClearAll();
    m_toolpathList->EnableCheckBoxes(true);
    m_toolpathList->InsertColumn(0, Translated("Toolpath"), wxLIST_FORMAT_LEFT, -1);
    m_toolpathList->SetColumnWidth(0, -1);

    const std::vector<ToolpathRow> rows = ToolpathRows(job);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long row = static_cast<long>(i);
        wxListItem item;
        item.SetId(row);
        item.SetData(row);
        item.SetText(rows[i].text);
        m_toolpathList->InsertItem(item);
        m_toolpathList->CheckItem(row, rows[i].enabled);
    }
    m_toolpathList->SetColumnWidth(0, -1);

    const bool any = !rows.empty();
    m_calculateButton->Show(any);
    m_clearButton->Show(any);
    m_calculateButton->SetLabelText(CalculateButtonLabel(AnyToolpathDirty(job)));
    m_calculateButton->Fit();
    FitToolpathListToRows();
    Layout();
    Refresh(true);
}

void LeftPane::FitToolpathListToRows()
{
    int needed = 0;
    wxRect row;
    const int count = m_toolpathList->GetItemCount();
    if (count > 0 && m_toolpathList->GetItemRect(0, row, wxLIST_RECT_BOUNDS)) {
        // The list's border, and the bar a name wider than the list brings.
        needed = count * row.height + m_toolpathList->GetSize().y - m_toolpathList->GetClientSize().y;
        if (m_toolpathList->GetColumnWidth(0) > m_toolpathList->GetClientSize().x)
            needed += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_toolpathList);
    }
    const int height = std::max(FromDIP(kToolpathListHeight), needed);
    // As wide as its names, which the panel then makes room for; an empty
    // list asks for no width (its own best width is fifty characters).
    const int frame = m_toolpathList->GetSize().x - m_toolpathList->GetClientSize().x;
    const int width = (count > 0 ? m_toolpathList->GetColumnWidth(0) : 0) + frame;
    if (m_toolpathList->GetMinSize() == wxSize(width, height)) return;
    m_toolpathList->SetMinSize(wxSize(width, height));
    // The panel's scrolled height follows.
    m_topSizer->FitInside(this);
}

int LeftPane::ContentWidth() const
{
    // The vertical scroll bar is always shown.
    return m_topSizer->CalcMin().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
}

void LeftPane::OnToolpathActivated(wxListEvent& event)
{
    if (!TakesClicks()) return;
    const std::shared_ptr<CMachineOp> op =
        FindOperationByRow(*app_->GetDocument()->GetJob(), static_cast<int>(event.GetIndex()));
    if (!op) {
        event.Skip();
        return;
    }
    RunToolpathCommand("EditToolpath", op->GetId());
}

void LeftPane::OnToolpathChecked(wxListEvent& event)
{
    const int row = static_cast<int>(event.GetIndex());
    CJob& job = *app_->GetDocument()->GetJob();
    const std::shared_ptr<CMachineOp> op = FindOperationByRow(job, row);
    if (!op) {
        event.Skip();
        return;
    }
    if (!TakesClicks()) {
        // The tick goes back to what the operation is; the event this
        // raises finds the two equal.
        if (m_toolpathList->IsItemChecked(row) != op->IsEnabled()) m_toolpathList->CheckItem(row, op->IsEnabled());
        return;
    }
    SetRowEnabled(job, row, m_toolpathList->IsItemChecked(row));
}

void LeftPane::OnToolpathRightClick(wxListEvent& event)
{
    if (event.GetIndex() == -1 || !TakesClicks()) {
        event.Skip();
        return;
    }
    if (std::unique_ptr<wxMenu> menu = MakeToolpathMenu(event.GetIndex())) PopupMenu(menu.get());
    event.Skip();
}

void LeftPane::OnToolpathBeginDrag(wxListEvent& event)
{
    if (!TakesClicks()) return;
    m_dragRow = static_cast<int>(event.GetIndex());
    m_dragCursor = -1;
}

int LeftPane::DropTargetRow(const wxPoint& point, int draggedRow) const
{
    int flags = 0;
    const long hit = m_toolpathList->HitTest(point, flags);
    spdlog::info("Hit Index: {}, Flags: {}, Y: {}", hit, flags, point.y);
    if (hit == -1) return -1;
    wxRect bounds;
    m_toolpathList->GetItemRect(hit, bounds, wxLIST_RECT_BOUNDS);
    const int target = DropPosition(static_cast<int>(hit), bounds.GetTop(), bounds.GetHeight(), point.y, draggedRow);
    spdlog::info("Target: {}", target);
    return target;
}

void LeftPane::SetDragCursor(wxStockCursor cursor)
{
    if (m_dragCursor != cursor) SetCursor(wxCursor(cursor));
    m_dragCursor = cursor;
}

void LeftPane::OnToolpathMotion(wxMouseEvent& event)
{
    if (m_dragRow < 0) {
        event.Skip();
        return;
    }
    if (!event.Dragging()) {
        event.Skip();
        m_dragRow = -1;
        return;
    }
    const int target = DropTargetRow(event.GetPosition(), m_dragRow);
    SetDragCursor(target != m_dragRow && target >= 0 ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY);
}

void LeftPane::OnToolpathLeftUp(wxMouseEvent& event)
{
    if (m_dragRow >= 0) {
        const int target = DropTargetRow(event.GetPosition(), m_dragRow);
        const int count = m_toolpathList->GetItemCount();
        switch (ReleaseAction(m_dragRow, target, count)) {
        case DropAction::LastOnLast: spdlog::info("Last -> Last"); break;
        case DropAction::Same: spdlog::info("SAME"); break;
        case DropAction::Move:
            spdlog::info("Move {} -> {}", m_dragRow, target);
            if (TakesClicks()) MoveToolpath(m_dragRow, target);
            break;
        }
        SetCursor(wxCursor(wxCURSOR_ARROW));
        m_dragRow = -1;
        m_dragCursor = -1;
    }
    event.Skip();
}

void LeftPane::MoveToolpath(int from, int to)
{
    CRiveltoDoc* doc = app_->GetDocument();
    if (::MoveToolpath(*doc->GetJob(), from, to)) UpdateToolpathList(doc);
}
