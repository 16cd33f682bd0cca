// The main frame's menu bar: items bound to registered command names by
// their labels, their states from the commands' state masks, and the
// dispatch of a chosen item to the executor.
#include "gui/translation.h"
#include "window/main_frame.h"
#include "window/menu_bar_width.h"

#include "app/application.h"
#include "app/recent_files.h"
#include "commands/command.h"
#include "commands/command_states.h"

#include "rv/json_value.h"

#include <wx/control.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>


namespace {

// One row of the menu table: a command item (command set), a fixed item
// (id set), a separator (neither), or the marker where the Cap Holes
// submenu goes.
struct MenuRow {
    const char* label;
    const char* command;
    int id;
};

constexpr int kSeparator = -1;
constexpr int kCapHolesSubmenu = -2;

// The Recent Files submenu is added at the end of the File menu.
const MenuRow kFileMenu[] = {
    {"&Open", "Open", 0},
    {"Open 2D DXF", "Extrude2D", 0},
    {"Save Relief as &Bitmap", "SaveReliefAsBitmap", 0},
    {"&Save Relief as STL", "SaveRelief3d", 0},
    {"&Save Project", "SaveJob", 0},
    {"Save Project &As", "SaveJobAs", 0},
    {"&Close", nullptr, wxID_EXIT},
};
const MenuRow kEditMenu[] = {
    {"Undo", nullptr, wxID_UNDO},
    {"Preferences", nullptr, wxID_PREFERENCES},
};
const MenuRow kViewMenu[] = {
    {"View &Above", nullptr, CMainFrame::kViewAboveId},
    {"&Fit to Window", nullptr, CMainFrame::kFitViewId},
    {"Toggle Zero Marker Size", nullptr, CMainFrame::kToggleZeroMarkerId},
};
const MenuRow kGeometryMenu[] = {
    {"Replace Geometry", "ReplaceGeometry", 0},
    {"Set Geometry Size", "SetGeometrySize", 0},
    {"&Scale Geometry", "ScaleGeometry", 0},
    {"&Rotate Geometry", "RotateGeometry", 0},
    {"Geometry &Properties", "GeomProps", 0},
};
const MenuRow kReliefMenu[] = {
    {"Smooth Relief", "SmoothBitmap", 0},
};
const MenuRow kCapHolesMenu[] = {
    {"Cap All Holes", "capholes", 0},
    {"Remove Caps", "removecaps", 0},
};
const MenuRow kJobSetupMenu[] = {
    {"Select Machine", "selectmachine", 0},
    {"List Tools", "ListTools", 0},
    {"Set Job Type", "SetJobType", 0},
    {"Define Stock", "definestock2", 0},
    {"Set Program Zero", "SetProgramZero3a", 0},
    {"Set &Retract Height", "RetractHeight", 0},
    {"Set Max &Depth", "setmaxdepth", 0},
    {"Set Machine Region", "DefineBoundary", 0},
    {"Cap Holes", nullptr, kCapHolesSubmenu},
    {"Set Geometry Supports", "MoveSupports", 0},
};
const MenuRow kToolpathsMenu[] = {
    {"Roughing", "roughing_toolpath", 0},
    {"Unified Finishing", "finishing3d_toolpath", 0},
    {"Cutout", "cutout_toolpath", 0},
    {nullptr, nullptr, kSeparator},
    {"Parallel Finishing", "parallel_finish_toolpath", 0},
    {"Waterline Finishing", "waterline_finish_toolpath", 0},
    {"Pencil Finishing", "pencil_finish_toolpath", 0},
    {nullptr, nullptr, kSeparator},
    {"Contour (2D)", "toolpath_contour", 0},
    {"Pocket (2D)", "toolpath_pocket", 0},
    {"Drilling", "drill", 0},
};
const MenuRow kHelpMenu[] = {
    {"Getting Started", nullptr, CMainFrame::kGettingStartedId},
    {"Add Default Tools", "add_default_tools", 0},
    {"Check for Updates", "CheckForUpdates", 0},
    {"About", nullptr, wxID_ABOUT},
};

}  // namespace

wxString StripAmpersands(const wxString& text)
{
    wxString stripped(text);
    stripped.Replace("&", "");
    return stripped;
}

std::string CMainFrame::CommandForLabel(const wxString& label) const
{
    const auto found = m_commandByLabel.find(StripAmpersands(label).ToStdWstring());
    return found == m_commandByLabel.end() ? std::string() : found->second;
}

void CMainFrame::AddCommandMenuItem(const wxString& label, const std::string& commandName, wxMenu* menu)
{
    CCAMCommand* command = app_.FindCommand(commandName);
    if (!command || !command->IsEnabled()) return;
    if (m_nextItemId >= kCommandItemLastId) return;  // the handler's range is full
    menu->Append(++m_nextItemId, label, wxString(), wxITEM_NORMAL);
    m_commandByLabel[StripAmpersands(label).ToStdWstring()] = commandName;
}

void CMainFrame::AppendTopMenu(wxMenuBar& bar, wxMenu* menu, const wxString& title)
{
    bar.Append(menu, title + "   ");
}

wxMenu* CMainFrame::MakeRecentFilesMenu()
{
    auto* menu = new wxMenu;
    for (int i = 0; i < m_recentFiles->Count(); ++i) {
        const std::wstring path = m_recentFiles->Get(i);
        if (path.empty()) continue;
        // The name as it is: an '&' in it is no mnemonic (the toolkit's
        // own marks, such as GTK's '_', are the toolkit's to escape).
        menu->Append(kRecentFileFirstId + i, wxControl::EscapeMnemonics(wxFileName(path).GetFullName()), wxString(),
                     wxITEM_NORMAL);
    }
    if (menu->GetMenuItemCount() == 0) {
        delete menu;
        return nullptr;
    }
    return menu;
}

wxMenuBar* CMainFrame::MakeMenuBar()
{
    auto* bar = new wxMenuBar;
    m_commandByLabel.clear();
    m_nextItemId = kCommandItemFirstId;

    const auto fill = [this](wxMenu* menu, const MenuRow* rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const MenuRow& row = rows[i];
            if (row.id == kSeparator) {
                menu->AppendSeparator();
            } else if (row.id == kCapHolesSubmenu) {
                auto* capHoles = new wxMenu;
                for (const MenuRow& item : kCapHolesMenu)
                    AddCommandMenuItem(Translated(item.label), item.command, capHoles);
                menu->AppendSubMenu(capHoles, Translated(row.label));
            } else if (row.command) {
                AddCommandMenuItem(Translated(row.label), row.command, menu);
            } else {
                menu->Append(row.id, Translated(row.label), wxString(), wxITEM_NORMAL);
            }
        }
        return menu;
    };

    wxMenu* recent = MakeRecentFilesMenu();
    wxMenu* file = fill(new wxMenu, kFileMenu, std::size(kFileMenu));
    if (recent) file->AppendSubMenu(recent, Translated("Recent Files"));
    AppendTopMenu(*bar, file, Translated("&File"));
    AppendTopMenu(*bar, fill(new wxMenu, kEditMenu, std::size(kEditMenu)), Translated("&Edit"));
    AppendTopMenu(*bar, fill(new wxMenu, kViewMenu, std::size(kViewMenu)), Translated("&View"));
    AppendTopMenu(*bar, fill(new wxMenu, kGeometryMenu, std::size(kGeometryMenu)), Translated("&Geometry"));
    AppendTopMenu(*bar, fill(new wxMenu, kReliefMenu, std::size(kReliefMenu)), Translated("&Relief"));
    AppendTopMenu(*bar, fill(new wxMenu, kJobSetupMenu, std::size(kJobSetupMenu)), Translated("&Job Setup"));
    AppendTopMenu(*bar, fill(new wxMenu, kToolpathsMenu, std::size(kToolpathsMenu)), Translated("Toolpaths"));
    AppendTopMenu(*bar, fill(new wxMenu, kHelpMenu, std::size(kHelpMenu)), Translated("&Help"));
    return bar;
}

void CMainFrame::CreateMenus()
{
    wxMenuBar* old = GetMenuBar();
    if (old) SetMenuBar(nullptr);
    m_menuBar = m_preparedMenuBar ? m_preparedMenuBar.release() : MakeMenuBar();
    UpdateMenuStates(m_menuBar);
    UpdateUndoMenuItem();
    SetMenuBar(m_menuBar);
    // The old bar may be the one whose item is being handled now (a command
    // chosen from it rebuilt the menus): it goes with the frame.
    if (old) m_retiredMenuBars.emplace_back(old);
    FitLeastSize();
}

void CMainFrame::PrepareMenus()
{
    m_preparedMenuBar.reset(MakeMenuBar());
    FitLeastSize();
}

void CMainFrame::FitLeastSize()
{
    wxMenuBar* bar = m_menuBar ? m_menuBar : m_preparedMenuBar.get();
    if (!bar) return;
    // The bar spans the frame's inside: the frame's borders come on top.
    // Before the window manager has framed the window they are not known,
    // and the window is mapped with them: room is left for them.
    const int borders = IsShown() ? std::max(0, GetSize().x - GetClientSize().x) : FromDIP(kUnknownBorders);
    wxSize least(std::max(kLeastWidth, MenuBarWidth(*bar) + borders), kLeastHeight);
    const wxRect work = WorkArea();
    if (work.width > 0) least.x = std::min(least.x, work.width);
    if (work.height > 0) least.y = std::min(least.y, work.height);
    if (least != GetMinSize()) SetMinSize(least);
}

void CMainFrame::CollectMenuItems(std::vector<wxMenuItem*>& items, wxMenu* menu)
{
    const wxString recentTitle = Translated("Recent Files");
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetItemLabelText() == recentTitle) continue;
        items.push_back(item);
        if (wxMenu* sub = item->GetSubMenu()) CollectMenuItems(items, sub);
    }
}

void CMainFrame::UpdateMenuStates(wxMenuBar* bar)
{
    const int states = DocumentStates(*app_.GetDocument());
    std::vector<wxMenuItem*> items;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) CollectMenuItems(items, bar->GetMenu(i));
    for (wxMenuItem* item : items) {
        const std::string name = CommandForLabel(item->GetItemLabel());
        if (name.empty()) continue;
        CCAMCommand* command = app_.FindCommand(name);
        if (!command) continue;
        item->Enable(command->IsOffered(states));
    }
}

void CMainFrame::OnMenu(wxCommandEvent& event)
{
    if (m_inMenu) return;  // chosen while another menu command pumps events
    struct Guard {
        explicit Guard(bool& flag) : set(flag) { set = true; }
        ~Guard() { set = false; }
        bool& set;
    } guard(m_inMenu);

    wxMenuItem* item = m_menuBar ? m_menuBar->FindItem(event.GetId()) : nullptr;
    if (!item) return;
    const std::string name = CommandForLabel(item->GetItemLabel());
    if (name.empty()) return;
    app_.ExecuteCommand(name);
}
