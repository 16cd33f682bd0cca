// Every action of the main window reaches a command of the program: with
// the program's own commands (no stand-ins), every command item of the menu
// table is in the menu bar, taking ids from 16005 in the table's order; and
// every name that the side panel, the toolpath list, the start screen, the
// first activation and the loaders run is a registered, enabled command.
#include "support/stub_commands.h"
#include "support/startup_part_wait.h"
#include "support/window_test_support.h"

#include "commands/open_dispatch.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace command_reach_test {

namespace {

using namespace rivelto::test;

// One expected menu entry. The label is compared with the item's plain text and the command with
// the name the frame gives back, letter case included, so both must be spelled exactly as the
// program has them.
struct MenuRow {
    const char* label;  // without '&'
    const char* command;
};

// The command items, depth first through the menus.
const MenuRow kMenuCommandItems[] = {
    {"Open", "Open"},
    {"Open 2D DXF", "Extrude2D"},
    {"Save Relief as Bitmap", "SaveReliefAsBitmap"},
    {"Save Relief as STL", "SaveRelief3d"},
    {"Save Project", "SaveJob"},
    {"Save Project As", "SaveJobAs"},
    {"Replace Geometry", "ReplaceGeometry"},
    {"Set Geometry Size", "SetGeometrySize"},
    {"Scale Geometry", "ScaleGeometry"},
    {"Rotate Geometry", "RotateGeometry"},
    {"Geometry Properties", "GeomProps"},
    {"Smooth Relief", "SmoothBitmap"},
    {"Select Machine", "selectmachine"},
    {"List Tools", "ListTools"},
    {"Set Job Type", "SetJobType"},
    {"Define Stock", "definestock2"},
    {"Set Program Zero", "SetProgramZero3a"},
    {"Set Retract Height", "RetractHeight"},
    {"Set Max Depth", "setmaxdepth"},
    {"Set Machine Region", "DefineBoundary"},
    {"Cap All Holes", "capholes"},
    {"Remove Caps", "removecaps"},
    {"Set Geometry Supports", "MoveSupports"},
    {"Roughing", "roughing_toolpath"},
    {"Unified Finishing", "finishing3d_toolpath"},
    {"Cutout", "cutout_toolpath"},
    {"Parallel Finishing", "parallel_finish_toolpath"},
    {"Waterline Finishing", "waterline_finish_toolpath"},
    {"Pencil Finishing", "pencil_finish_toolpath"},
    {"Contour (2D)", "toolpath_contour"},
    {"Pocket (2D)", "toolpath_pocket"},
    {"Drilling", "drill"},
    {"Add Default Tools", "add_default_tools"},
    {"Check for Updates", "CheckForUpdates"},
};

// Opens the window on the start-up part, then puts the real commands back, so that both tests look
// at the program's own registry and at a menu bar built from it.
class CommandReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = &OpenWithStartupPart(start);
        // The helper returns a reference and cannot report a fatal failure to its caller, so
        // failures recorded inside it are picked up here before the frame is used.
        ASSERT_FALSE(HasFailure());
        // The program's own commands that the fixture set aside for start-up
        // ("add_default_tools", the orientation, the start screen) back, and
        // the menus rebuilt with them.
        start.defaultToolsSetAside.reset();
        start.orientSetAside.reset();
        start.startScreenSetAside.reset();
        // This has to follow the three resets, because the table test compares the bar with the
        // commands registered by then, "add_default_tools" among them.
        frame->CreateMenus();
    }

    AppWithWindow start;
    CMainFrame* frame = nullptr;
};

// Flattens the menu bar into a list, then goes through the table looking up each label, and last
// compares the totals so that an extra item is noticed as well.
TEST_F(CommandReach, EveryCommandItemOfTheMenusIsInTheBarInOrderFrom16005)
{
    // The bar's command items by label, with their ids.
    std::vector<std::pair<std::string, int>> items;
    // A std::function rather than auto, since the lambda calls itself by name to go down into
    // submenus.
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            // Entries whose label leads to no command, such as a submenu's heading, are left out.
            // The raw label is passed here and the plain one from the table further down, so the
            // lookup must accept both.
            if (!frame->CommandForLabel(item->GetItemLabel()).empty())
                items.emplace_back(item->GetItemLabelText().utf8_string(), item->GetId());
            if (item->GetSubMenu()) walk(item->GetSubMenu());
        }
    };
    for (std::size_t i = 0; i < frame->GetMenus()->GetMenuCount(); ++i) walk(frame->GetMenus()->GetMenu(i));

    // Advances only when a row's item is found, so the ids must run without gaps: "Open" 16005,
    // "Extrude2D" 16006, and the last of the 34 rows 16038.
    int nextId = CMainFrame::kCommandItemFirstId + 1;  // 16005
    std::size_t present = 0;
    for (const MenuRow& row : kMenuCommandItems) {
        SCOPED_TRACE(row.command);
        const bool registered = start.app->FindCommand(row.command) != nullptr;
        EXPECT_TRUE(registered) << "the command is registered";
        const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == row.label; });
        // The missing command has already been recorded as a failure; going on to the next row
        // lets one run report every other mismatch, and the expected id stays put because no item
        // should have used one.
        if (!registered) {
            EXPECT_EQ(found, items.end()) << "no item without its command";
            continue;
        }
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(found, items.end()) << row.label << " is in the bar";
        EXPECT_EQ(found->second, nextId++);
        EXPECT_EQ(frame->CommandForLabel(row.label), row.command);
        ++present;
    }
    // The table's labels all differ, so each row found accounts for an item of its own; equal
    // totals then leave no room for an unlisted command or a second item with the same label.
    EXPECT_EQ(items.size(), present) << "no other command item";
}

// The names are only looked up and never run, so no dialog opens and the document is not changed.
TEST_F(CommandReach, EveryNameTheWindowRunsIsARegisteredEnabledCommand)
{
    struct Use {
        const char* where;
        std::string name;
    };
    // A command used from several places is listed once for each, so that a failure names the
    // place affected. Names keep the caller's spelling: both "Open" and "open" are looked up.
    std::vector<Use> uses = {
        {"side panel: Load", "Open"},
        {"side panel: Setup / List Tools", "ListTools"},
        {"side panel: Setup / Set Machine", "selectmachine"},
        {"side panel: Rotate / Scale / Scale Geometry", "ScaleGeometry"},
        {"side panel: Rotate / Scale / Rotate Geometry", "RotateGeometry"},
        {"side panel: Material", "selectmaterial"},
        {"side panel: Stock", "definestock2"},
        {"side panel: Program Zero", "SetProgramZero3a"},
        {"side panel: Max Depth", "setmaxdepth"},
        {"side panel: Machine Regions", "DefineBoundary"},
        {"side panel: Supports", "MoveSupports"},
        {"side panel: Job Type", "SetJobType"},
        {"side panel: Tolerance", "settolerance"},
        {"side panel: Area to Machine", "SetAreaToMachine"},
        {"side panel: Distance Around Geometry", "setmachiningmargin"},
        {"side panel: Calculate Toolpaths", "InspectToolpath"},
        {"side panel: Clear All Toolpaths", "DeleteToolpath"},
        {"toolpath list: edit", "EditToolpath"},
        {"toolpath list: delete", "DeleteToolpath"},
        {"start screen: Load", "Open"},
        {"start screen: a recent file", "open"},
        {"start screen: Setup / List Tools", "ListTools"},
        {"start screen: Setup / Set Machine", "selectmachine"},
        {"first activation: update check", "CheckForUpdates"},
        {"first activation: default tools", "add_default_tools"},
        {"first activation: start-up part", "open_stl_file"},
        {"first activation: fit", "FitToWindow"},
        {"first activation: default units", "SetDefaultUnits"},
        {"first activation: start screen", "no_file_loaded"},
        {"first activation: file on the command line", "Open"},
        {"Ctrl+S", "SaveJob"},
    };
    for (const wchar_t* extension : {L"stl", L"rvf", L"msf", L"step", L"stp", L"dxf", L"svg", L"png", L"jpg",
                                     L"jpeg", L"bmp"}) {
        const char* loader = LoaderForExtension(extension);
        // A null loader becomes "(none)", since a std::string must not be built from a null
        // pointer; the loop below then reports it as not registered.
        uses.push_back({"loader", loader ? loader : "(none)"});
    }
    for (const Use& use : uses) {
        SCOPED_TRACE(std::string(use.where) + " -> " + use.name);
        const CCAMCommand* command = start.app->FindCommand(use.name);
        // Records the failure and moves on instead of stopping, so one run shows every missing
        // name, and the null pointer never reaches the check for being enabled.
        if (!command) {
            ADD_FAILURE() << "not registered";
            continue;
        }
        EXPECT_TRUE(command->IsEnabled());
    }
}

}  // namespace

}  // namespace command_reach_test
