// The menu bar: command items only for registered, enabled commands, in the
// table's order from id 16005; their states from the commands' masks by
// geometry kind and job type; the recent files; the dispatch of a chosen
// item to its command; the Undo item following the undo stack.
#include "support/relief_stand_in.h"
#include "support/stub_commands.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/undo.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

#include <set>

namespace menu_bar_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::PumpPending;
using rivelto::test::StubCommands;

// Every command of the menu table with the mask it registers.
const std::vector<StubCommands::Stub> kMenuCommands = {
    {"Open", 31},           {"Extrude2D", 31},         {"SaveReliefAsBitmap", 23},
    {"SaveRelief3d", 23},   {"SaveJob", 15},           {"SaveJobAs", 15},
    {"ReplaceGeometry", 31}, {"SetGeometrySize", 31},  {"ScaleGeometry", 31},
    {"RotateGeometry", 15}, {"GeomProps", 31},         {"SmoothBitmap", 23},
    {"selectmachine", 31},  {"ListTools", 31},         {"SetJobType", 15},
    {"definestock2", 31},   {"SetProgramZero3a", 29},  {"RetractHeight", 31},
    {"setmaxdepth", 31},    {"DefineBoundary", 31},    {"capholes", 15},
    {"removecaps", 15},     {"MoveSupports", 15},      {"roughing_toolpath", 31},
    {"finishing3d_toolpath", 31}, {"cutout_toolpath", 31}, {"parallel_finish_toolpath", 31},
    {"waterline_finish_toolpath", 31}, {"pencil_finish_toolpath", 31}, {"toolpath_contour", 9},
    {"toolpath_pocket", 9}, {"drill", 9},              {"add_default_tools", 31},
    {"CheckForUpdates", 31},
};

// The command items of the bar (labels without '&'), depth first.
std::vector<wxMenuItem*> CommandItems(CMainFrame& frame)
{
    // Collects the items in the order the tests compare with the command table. A submenu's own
    // entry is tested first, then its children, so a nested item keeps its place between its
    // neighbours.
    std::vector<wxMenuItem*> found;
    // The walk calls itself for submenus, so it needs a named std::function; a plain auto lambda
    // could not refer to itself here.
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            // CommandForLabel gets the raw label, '&' included. An empty answer marks an entry
            // without a command, such as Close or a recent file, and leaves it out.
            if (!frame.CommandForLabel(item->GetItemLabel()).empty()) found.push_back(item);
            if (item->GetSubMenu()) walk(item->GetSubMenu());
        }
    };
    for (std::size_t i = 0; i < frame.GetMenus()->GetMenuCount(); ++i) walk(frame.GetMenus()->GetMenu(i));
    return found;
}

// Uses the label text without '&', so the expected sets can be written in plain words. A set
// ignores menu order and would merge equal labels, so callers check the item count separately.
std::set<std::string> DisabledLabels(CMainFrame& frame)
{
    std::set<std::string> disabled;
    for (wxMenuItem* item : CommandItems(frame))
        if (!item->IsEnabled()) disabled.insert(item->GetItemLabelText().utf8_string());
    return disabled;
}

// The stubs are declared before the application, so they exist when a test opens its window and
// are destroyed after it.
class MenuBar : public ::testing::Test {
protected:
    StubCommands commands{kMenuCommands};
    AppWithWindow start;
};

// The expected sets follow from the masks in kMenuCommands. The three commands with mask 23 lack
// bit 8 and are the ones greyed for a polygon. Those with 15 or 9 lack bit 16 and are greyed for a
// relief. Those with 29 or 9 lack bit 2 and are greyed for a two-sided job.
TEST_F(MenuBar, ItemStatesFollowTheGeometryKindAndTheJobType)
{
    enum class Kind { None, Polygon, Relief };
    using Labels = std::set<std::string>;
    const Labels reliefOnly = {"Save Relief as Bitmap", "Save Relief as STL", "Smooth Relief"};
    const Labels notWithRelief = {"Save Project", "Save Project As", "Rotate Geometry", "Set Job Type",
                                  "Cap All Holes", "Remove Caps", "Set Geometry Supports", "Contour (2D)",
                                  "Pocket (2D)", "Drilling"};
    const Labels notTwoSided = {"Set Program Zero", "Contour (2D)", "Pocket (2D)", "Drilling"};
    // Only Set Program Zero is added: the other three labels of notTwoSided are already among the
    // ten of notWithRelief, which gives eleven.
    Labels notWithReliefTwoSided = notWithRelief;
    notWithReliefTwoSided.insert("Set Program Zero");
    // Here the two sets share no label, so the union holds 3 + 4 = 7.
    Labels polygonTwoSided = reliefOnly;
    polygonTwoSided.insert(notTwoSided.begin(), notTwoSided.end());

    struct Case {
        Kind kind;
        int jobType;
        Labels disabled;
    };
    const Case cases[] = {
        {Kind::None, CJob::kThreeAxis, {}},
        {Kind::None, CJob::kTwoSided, notTwoSided},
        {Kind::None, CJob::kQuickFlip, {}},  // no job bit is tested
        {Kind::Polygon, CJob::kThreeAxis, reliefOnly},
        {Kind::Polygon, CJob::kTwoSided, polygonTwoSided},
        {Kind::Polygon, CJob::kQuickFlip, reliefOnly},
        {Kind::Relief, CJob::kThreeAxis, notWithRelief},
        {Kind::Relief, CJob::kTwoSided, notWithReliefTwoSided},
        {Kind::Relief, CJob::kQuickFlip, notWithRelief},
    };
    CMainFrame& frame = start.OpenWindow();
    CRiveltoDoc& doc = *start.app->GetDocument();
    // All cases run on one window and one document, so each must set both the geometry and the job
    // type; anything left out would carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "geometry " << static_cast<int>(c.kind) << ", job type " << c.jobType);
        switch (c.kind) {
        case Kind::None: doc.SetGeometry(nullptr); break;
        case Kind::Polygon: doc.SetGeometry(std::make_shared<CPolygonModel2>()); break;
        case Kind::Relief: doc.SetGeometry(std::make_shared<rivelto::test::ReliefStandIn>()); break;
        }
        // Fetched after the geometry is set, so the setups go to the job the document holds at
        // that point.
        auto job = doc.GetJob();
        if (c.jobType == CJob::kThreeAxis) job->CreateTopSetup();
        if (c.jobType == CJob::kTwoSided) job->CreateTwoSidedSetups();
        if (c.jobType == CJob::kQuickFlip) job->CreateQuickFlipSetups();
        frame.CreateMenus();
        // A command whose mask does not fit is greyed but keeps its item. This differs from a
        // command that is itself disabled, which gets no item at all.
        EXPECT_EQ(CommandItems(frame).size(), kMenuCommands.size());
        EXPECT_EQ(DisabledLabels(frame), c.disabled);
    }
}

TEST_F(MenuBar, CommandItemsTakeIdsInTableOrderAndOnlyForUsableCommands)
{
    CMainFrame& frame = start.OpenWindow();
    std::vector<wxMenuItem*> items = CommandItems(frame);
    // Must hold before the loop, which uses one index for both the items and the table.
    ASSERT_EQ(items.size(), kMenuCommands.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(kMenuCommands[i].name);
        // The first command item has kCommandItemFirstId + 1, not the base id itself.
        EXPECT_EQ(items[i]->GetId(), CMainFrame::kCommandItemFirstId + 1 + static_cast<int>(i));
        EXPECT_EQ(frame.CommandForLabel(items[i]->GetItemLabel()), kMenuCommands[i].name);
    }
    EXPECT_EQ(items[0]->GetItemLabel(), "&Open");

    // An unregistered command and a disabled one get no item; the ids close up.
    commands.Remove("Extrude2D");
    commands["SaveReliefAsBitmap"].Disable();
    frame.CreateMenus();
    // Gathered again because the earlier pointers belong to the menus from before the rebuild.
    items = CommandItems(frame);
    ASSERT_EQ(items.size(), kMenuCommands.size() - 2);
    EXPECT_EQ(items[0]->GetItemLabel(), "&Open");
    // With table entries 1 and 2 gone, SaveRelief3d moves from index 3 to 1, and its id from base
    // + 4 to base + 2.
    EXPECT_EQ(items[1]->GetItemLabel(), "&Save Relief as STL");
    EXPECT_EQ(items[1]->GetId(), CMainFrame::kCommandItemFirstId + 2);
    commands["SaveReliefAsBitmap"].Enable();
}

TEST_F(MenuBar, RecentFilesSubmenuHoldsTheFilledSlotsOnly)
{
    {
        // The inner scope ends this application and its window before the fixture's own one is set
        // up below.
        AppWithWindow empty;
        CMainFrame& frame = empty.OpenWindow();
        wxMenu* file = frame.GetMenus()->GetMenu(0);
        EXPECT_EQ(file->GetMenuItems().GetLast()->GetData()->GetItemLabel(), "&Close")
            << "no recent files: no submenu";
    }
    // The slots are filled before the window opens, because the test reads the File menu straight
    // afterwards without rebuilding it.
    Preferences& prefs = start.MakeApp().GetPreferences();
    prefs.SetWString("Recent0", L"/parts/lid.stl");
    prefs.SetWString("Recent1", L"");
    prefs.SetWString("Recent2", L"/parts/bracket.stl");
    CMainFrame& frame = start.OpenWindow();

    wxMenu* file = frame.GetMenus()->GetMenu(0);
    wxMenuItem* last = file->GetMenuItems().GetLast()->GetData();
    ASSERT_NE(last->GetSubMenu(), nullptr);
    EXPECT_EQ(last->GetItemLabelText(), "Recent Files");
    const wxMenuItemList& entries = last->GetSubMenu()->GetMenuItems();
    ASSERT_EQ(entries.GetCount(), 2u);
    EXPECT_EQ(entries[0]->GetId(), CMainFrame::kRecentFileFirstId);
    EXPECT_EQ(entries[0]->GetItemLabel(), "lid.stl");
    // The id follows the slot number, not the position in the submenu: Recent2 is the second entry
    // but has base + 2, since the empty Recent1 leaves a gap.
    EXPECT_EQ(entries[1]->GetId(), CMainFrame::kRecentFileFirstId + 2);
    EXPECT_EQ(entries[1]->GetItemLabel(), "bracket.stl");
    EXPECT_EQ(frame.GetTitle(), "Rivelto V9.58") << "the recent files name no file that is open";
}

TEST_F(MenuBar, AChosenItemRunsItsCommandAndAChoiceWhileItRunsIsDropped)
{
    // Roughing, while it runs, sees Drilling chosen through an event pump.
    // Drilling may run beside another command, so only the menu's own
    // guard keeps it from starting inside Roughing.
    commands.Remove("roughing_toolpath");
    // Both stubs give up their names so that the two test commands below can take them and count
    // their runs.
    commands.Remove("drill");
    // The callback captures these by reference. They are filled in only after both commands exist,
    // since the commands must be there before the window builds its menus.
    CMainFrame* frame = nullptr;
    int drillingId = wxID_NONE;
    bool undefinedParams = false;
    rivelto::test::TestCommand drill("drill", true, nullptr, 9);
    rivelto::test::TestCommand rough("roughing_toolpath", false,
                                     [&](rivelto::test::TestCommand&, CRivelto*, CRiveltoDoc*, const json_value& params) {
                                         undefinedParams = !params.IsDefined();
                                         wxCommandEvent choose(wxEVT_MENU, drillingId);
                                         frame->GetEventHandler()->ProcessEvent(choose);
                                         return Result::Ok();
                                     });
    frame = &start.OpenWindow();
    const auto idOf = [&](const char* label) {
        for (wxMenuItem* item : CommandItems(*frame))
            if (item->GetItemLabel() == label) return item->GetId();
        // The cast matters: both returns must deduce the same type, and GetId gives an int while
        // wxID_NONE is an enumerator.
        return static_cast<int>(wxID_NONE);
    };
    const int roughingId = idOf("Roughing");
    drillingId = idOf("Drilling");
    ASSERT_NE(roughingId, wxID_NONE);
    // If Drilling had no item, the nested event would reach nothing and the later check for zero
    // runs would pass without testing the guard.
    ASSERT_NE(drillingId, wxID_NONE);

    wxCommandEvent choose(wxEVT_MENU, roughingId);
    // ProcessEvent handles the event before it returns, so the counts can be checked without
    // pumping.
    frame->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(rough.runs, 1);
    EXPECT_TRUE(undefinedParams) << "a menu command gets no parameters";
    EXPECT_EQ(drill.runs, 0);

    wxCommandEvent later(wxEVT_MENU, drillingId);
    frame->GetEventHandler()->ProcessEvent(later);
    // Exactly one run shows two things: the guard was released when Roughing returned, and the
    // earlier choice was dropped, not kept for later.
    EXPECT_EQ(drill.runs, 1);

    wxCommandEvent nothing(wxEVT_MENU, CMainFrame::kCommandItemLastId);
    frame->GetEventHandler()->ProcessEvent(nothing);  // no item carries it: nothing runs
    EXPECT_EQ(rough.runs + drill.runs, 2);
}

TEST_F(MenuBar, UndoItemIsEnabledExactlyWhileTheDocumentCanUndo)
{
    CMainFrame& frame = start.OpenWindow();
    CRiveltoDoc& doc = *start.app->GetDocument();
    // The menus are not rebuilt in this test, so this pointer stays good and shows the changes
    // made to the existing item.
    wxMenuItem* undo = frame.GetMenus()->FindItem(wxID_UNDO);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->IsEnabled());

    wxCommandEvent choose(wxEVT_MENU, wxID_UNDO);
    frame.GetEventHandler()->ProcessEvent(choose);  // an empty stack: nothing happens
    EXPECT_FALSE(undo->IsEnabled());

    int undone = 0;
    ASSERT_TRUE(doc.PushUndo(MakeUndoFunction(L"Undo Test", [&] {
        ++undone;
        return true;
    })));
    EXPECT_TRUE(undo->IsEnabled()) << "the document's event updates the item";
    // The same event that did nothing on the empty stack now runs the pushed function once. That
    // empties the stack again, so the item goes grey.
    frame.GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(undo->IsEnabled());
}

}  // namespace

}  // namespace menu_bar_test
