// The side panel in the main window: its place beside the view, its links,
// buttons and popup items running their commands by name, the job summary
// and the toolpath list refilled from the document by the frame, and the
// list's tick, double click, right click and drag acting on the job.
#include "support/dialog_driver.h"
#include "support/inspect_window.h"
#include "support/relief_stand_in.h"
#include "support/stub_commands.h"
#include "support/window_test_support.h"

#include "view/gl_engine.h"
#include "window/left_pane.h"
#include "window/view_area.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/json_value.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace left_pane_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::CommandNamesFreed;
using rivelto::test::DialogAnswers;
using rivelto::test::PumpPending;
using rivelto::test::TestCommand;

// Every command the panel runs by name.
const std::vector<std::string> kPanelCommands = {
    "Open",         "ListTools",     "selectmachine",  "ScaleGeometry",    "RotateGeometry",
    "selectmaterial", "definestock2", "SetProgramZero3a", "setmaxdepth",   "DefineBoundary",
    "MoveSupports", "SetJobType",    "settolerance",   "SetAreaToMachine", "setmachiningmargin",
    "InspectToolpath", "DeleteToolpath", "EditToolpath",
};

// Test commands under the given names that record each run's parameters.
class RecordingCommands {
public:
    // Sets the program's own commands under these names aside before registering the recorders.
    // The order follows from the members' declarations, where the holder of the freed names comes
    // first.
    explicit RecordingCommands(const std::vector<std::string>& names) : freed_(names)
    {
        for (const std::string& name : names) {
            // The callback keeps a pointer to this object, so the object must stay where it is
            // while its commands exist; the fixture holds it by unique_ptr. The name is copied,
            // because the caller's list may be gone by the time a command runs.
            commands_.push_back(std::make_unique<TestCommand>(
                Keep(name), false, [this, name](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value& params) {
                    runs.push_back({name, params});
                    return Result::Ok();
                }));
        }
    }

    // One run of a command. The parameters are kept by value, as the reference handed to the
    // callback is not held on to after the run.
    struct Run {
        std::string name;
        json_value params;
    };
    std::vector<Run> runs;

private:
    // The registry keeps the name's pointer: it must outlive the command.
    const char* Keep(const std::string& name)
    {
        // Each string has its own heap block. In a plain vector of strings, growth would move the
        // short ones and leave the registry with a stale pointer.
        names_.push_back(std::make_unique<std::string>(name));
        return names_.back()->c_str();
    }

    // The order of these three members matters. They are destroyed from the last to the first: the
    // commands go, then the names they point to, and then the program's own commands come back.
    CommandNamesFreed freed_;
    std::vector<std::unique_ptr<std::string>> names_;
    std::vector<std::unique_ptr<TestCommand>> commands_;
};

// Both halves are needed: parameters that are no object at all must not pass for an empty one.
bool IsEmptyObject(const json_value& params)
{
    return params.IsObject() && params.MemberCount() == 0;
}

// The operation id a command was given, as a string to compare with the operation's GetId().
std::string IdParam(const json_value& params)
{
    std::string id;
    params.Get("UUID").GetString(id, false);
    return id;
}

template <class T>
T& Control(LeftPane& pane, int id)
{
    // Reports the missing id with EXPECT_NE, since the ASSERT macros can't be used in a function
    // that returns a value.
    T* control = dynamic_cast<T*>(pane.FindWindow(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return *control;
}

// Sends the menu item's choice to the menu, as choosing it in the popup does.
void Choose(wxMenu& menu, int itemId)
{
    // The event goes to the menu itself, so what the menu's handlers or those behind it do has
    // happened when this returns. No popup has to be opened.
    wxCommandEvent chosen(wxEVT_MENU, itemId);
    chosen.SetEventObject(&menu);
    menu.ProcessEvent(chosen);
}

// Sends a list event of the type for the row to the list, as the user's
// click sends it.
void SendListEvent(wxListCtrl& list, wxEventType type, long row)
{
    // Row -1 stands for a click on the empty part of the list. The event is handled before the
    // function returns, so a test can check the result at once.
    wxListEvent event(type, list.GetId());
    event.SetEventObject(&list);
    event.m_itemIndex = row;
    list.GetEventHandler()->ProcessEvent(event);
}

// Sends the link's click to it, as following it does; whether something
// handled it (the control opens its address only when nothing did).
bool FollowLink(wxHyperlinkCtrl& link)
{
    // ProcessEvent gives true when a handler took the click without skipping it, which is what
    // keeps the control from opening the address.
    wxHyperlinkEvent click(&link, link.GetId(), link.GetURL());
    return link.GetEventHandler()->ProcessEvent(click);
}

// The labels in menu order, without mnemonic marks or shortcuts.
std::vector<std::string> ItemLabels(wxMenu& menu)
{
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu.GetMenuItems()) labels.push_back(item->GetItemLabelText().utf8_string());
    return labels;
}

// Opens the real main window with recorders in place of the panel's commands, so a test sees which
// command a click ran without the command doing its work.
class SidePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window's first activation (the start-up part) is over before
        // the test's commands take the names.
        frame = &start.OpenWindow();
        PumpPending();
        pane = frame->GetLeftPane();
        ASSERT_NE(pane, nullptr);
        doc = start.app->GetDocument();
        commands = std::make_unique<RecordingCommands>(kPanelCommands);
    }
    // The recorders leave the registry here, while the window and the program are still there.
    void TearDown() override { commands.reset(); }

    // A two-sided job with the facing operations "First" and "Second" in
    // each set-up, shown in the list.
    void TwoSidedJob()
    {
        // Gives four rows, whose numbers the tests rely on: 0 and 1 are First and Second of the
        // top set-up, 2 and 3 the same two of the bottom one. Each operation is added once and
        // appears in both set-ups.
        auto job = doc->GetJob();
        job->CreateTwoSidedSetups();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        for (const wchar_t* name : {L"First", L"Second"}) {
            auto op = std::make_shared<rvOpFace>();
            op->SetName(name);
            job->AddOperation(op);
        }
        // The job was changed behind the window's back, so the list has to be refilled by hand.
        frame->RefreshToolpathList();
    }

    // The names of the first set-up's operations in the job's summary, in
    // order, each with its enabled flag.
    std::vector<std::string> SavedOrder()
    {
        // Read from the job's JSON and not from the list, so a row that moved on the screen
        // without the job following is noticed. A disabled operation gets " (off)" after its name.
        std::vector<std::string> names;
        const json_value summary = doc->GetJob()->ToJSON();
        const json_value& toolpaths = summary.Get("TOOLPATHS");
        for (int i = 0; i < toolpaths.Size(); ++i) {
            std::string name;
            bool enabled = false;
            toolpaths.At(i).Get("description").GetString(name, false);
            toolpaths.At(i).Get("enabled").GetBool(enabled, false);
            names.push_back(name + (enabled ? "" : " (off)"));
        }
        return names;
    }

    // The rows as the user sees them, from top to bottom.
    std::vector<std::wstring> ListTexts()
    {
        wxListCtrl& list = Control<wxListCtrl>(*pane, LeftPane::kToolpathListId);
        std::vector<std::wstring> texts;
        for (long i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i).ToStdWstring());
        return texts;
    }

    // Declared first and so destroyed last. The plain pointers below lead into the program it
    // holds and don't own anything.
    AppWithWindow start;
    CMainFrame* frame = nullptr;
    LeftPane* pane = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::unique_ptr<RecordingCommands> commands;
};

TEST_F(SidePanel, SitsAtTheLeftOfTheViewAndScrollsOnlyVertically)
{
    // A fixed size, so the positions don't depend on how large the window opened.
    frame->SetSize(900, 760);
    PumpPending();
    // 300 in display-independent units, turned into pixels for this window, so the test also holds
    // on a scaled display.
    const int width = frame->FromDIP(300);
    EXPECT_EQ(pane->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(pane->GetSize(), wxSize(width, frame->GetClientSize().y));
    EXPECT_EQ(frame->GetCanvas()->GetPosition(), wxPoint(width, 0));
    // The view takes what the panel leaves: the two widths add up to the client area.
    EXPECT_EQ(frame->GetCanvas()->GetSize().x, frame->GetClientSize().x - width);
    EXPECT_EQ(pane->GetId(), LeftPane::kPaneId);
    EXPECT_EQ(pane->GetName(), "panel");
    EXPECT_TRUE(pane->IsScrollbarShown(wxVERTICAL)) << "shown even when everything fits";
    EXPECT_FALSE(pane->IsScrollbarShown(wxHORIZONTAL));

    for (const char* heading : {"Part Setup", "Job Setup"}) {
        SCOPED_TRACE(heading);
        wxStaticText* found = nullptr;
        // The headings are looked up by their text among the panel's direct children.
        for (wxWindow* child : pane->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == heading) found = text;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetFont().GetPointSize(), 12);
        EXPECT_EQ(found->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    }
    // The bold font belongs to the headings alone; a button that took it over from the panel would
    // fail here.
    EXPECT_NE(Control<wxButton>(*pane, LeftPane::kLoadId).GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
}

// Checks that the program gives out the engine of its main window, not simply the engine made
// last.
TEST_F(SidePanel, TheViewBesideItHoldsTheEngineTheProgramHandsOut)
{
    frame->SetSize(900, 760);
    PumpPending();
    EXPECT_EQ(frame->GetLeftPaneWidth(), pane->GetSize().x);
    CGLEngine* engine = frame->GetGLEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(start.app->GetGLEngine(), engine) << "the application object hands out its main window's engine";
    {
        // A second engine lives for this block only. The checks inside it and after it show that
        // neither making nor destroying another engine changes the one handed out.
        CGLEngine other;
        EXPECT_EQ(start.app->GetGLEngine(), engine) << "the main window's engine, whichever was made last";
    }
    EXPECT_EQ(start.app->GetGLEngine(), engine);
}

TEST_F(SidePanel, EachLinkAndButtonRunsExactlyItsCommandAndOpensNoBrowser)
{
    struct Case {
        int id;
        // Tells which event to send, since a link and a button send different ones.
        bool link;
        const char* command;
    };
    const Case cases[] = {
        {LeftPane::kMaterialLinkId, true, "selectmaterial"},
        {LeftPane::kStockLinkId, true, "definestock2"},
        {LeftPane::kProgramZeroLinkId, true, "SetProgramZero3a"},
        {LeftPane::kMaxDepthLinkId, true, "setmaxdepth"},
        {LeftPane::kRegionsLinkId, true, "DefineBoundary"},
        {LeftPane::kSupportsLinkId, true, "MoveSupports"},
        {LeftPane::kJobTypeLinkId, true, "SetJobType"},
        {LeftPane::kToleranceLinkId, true, "settolerance"},
        {LeftPane::kAreaLinkId, true, "SetAreaToMachine"},
        {LeftPane::kMarginLinkId, true, "setmachiningmargin"},
        {LeftPane::kLoadId, false, "Open"},
        {LeftPane::kCalculateId, false, "InspectToolpath"},
        {LeftPane::kClearId, false, "DeleteToolpath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Emptied for each control, so the count of one below belongs to this click.
        commands->runs.clear();
        bool handled = false;
        if (c.link) {
            // Handled: no browser.
            handled = FollowLink(Control<wxHyperlinkCtrl>(*pane, c.id));
        } else {
            auto& button = Control<wxButton>(*pane, c.id);
            // A button has no address to open, so its click is built here and sent straight to its
            // handler.
            wxCommandEvent click(wxEVT_BUTTON, c.id);
            click.SetEventObject(&button);
            handled = button.GetEventHandler()->ProcessEvent(click);
        }
        EXPECT_TRUE(handled);
        // Exactly one run. A control bound twice would fail here, and the check guards the index
        // below.
        ASSERT_EQ(commands->runs.size(), 1u);
        EXPECT_EQ(commands->runs[0].name, c.command);
        EXPECT_TRUE(IsEmptyObject(commands->runs[0].params)) << "an empty parameter object";
    }
}

TEST_F(SidePanel, ALinkToACommandThatDoesNotExistYetDoesNothingVisible)
{
    // The recorders go first, which brings the program's commands back. The second holder then
    // sets those aside too, so that the names lead to no command at all. The other way round, the
    // recorders would still answer.
    commands.reset();
    // Whatever the program registered under the names is set aside.
    CommandNamesFreed unregistered(kPanelCommands);
    // A dialog would be cancelled and noted, so an empty list at the end means that none was
    // opened.
    DialogAnswers answers([](wxDialog&) { return wxID_CANCEL; });
    // The whole job as text, to notice a change in any value it writes out.
    const std::string summaryBefore = [&] {
        std::string text;
        doc->GetJob()->ToJSON().ToString(text);
        return text;
    }();
    int clicked = 0;
    // Walks the ids between the two links and passes over those that belong to no link.
    for (int id = LeftPane::kAreaLinkId; id <= LeftPane::kSupportsLinkId; ++id) {
        auto* link = dynamic_cast<wxHyperlinkCtrl*>(pane->FindWindow(id));
        if (!link || id == LeftPane::kRotateScaleLinkId) continue;  // that one opens a menu
        SCOPED_TRACE(id);
        EXPECT_TRUE(FollowLink(*link)) << "handled: no browser either";
        ++clicked;
    }
    // The ten links of the table in the test before. Without the count, a changed range of ids
    // could leave links out unnoticed.
    EXPECT_EQ(clicked, 10);
    // Gives a message or a command that was only queued the chance to appear before the checks.
    PumpPending();
    EXPECT_TRUE(answers.Dialogs().empty()) << "no message, no dialog";
    std::string summaryAfter;
    doc->GetJob()->ToJSON().ToString(summaryAfter);
    EXPECT_EQ(summaryAfter, summaryBefore);
}

TEST_F(SidePanel, PopupItemsRunTheirCommands)
{
    struct Case {
        const char* menu;
        // Builds the menu without showing it; the test owns the result.
        std::function<std::unique_ptr<wxMenu>(LeftPane&)> make;
        std::vector<std::string> labels;
        // The command at each index belongs to the label at the same index.
        std::vector<std::string> commands;  // per item, in order
    };
    const Case cases[] = {
        {"Setup", [](LeftPane& p) { return p.MakeSetupMenu(); }, {"List Tools", "Set Machine"}, {"ListTools", "selectmachine"}},
        {"Rotate / Scale", [](LeftPane& p) { return p.MakeRotateScaleMenu(); }, {"Scale Geometry", "Rotate Geometry"},
         {"ScaleGeometry", "RotateGeometry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        std::unique_ptr<wxMenu> menu = c.make(*pane);
        // Compares the number of items too, so the index below can't run past the menu.
        ASSERT_EQ(ItemLabels(*menu), c.labels);
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            commands->runs.clear();
            Choose(*menu, menu->GetMenuItems()[i]->GetId());
            ASSERT_EQ(commands->runs.size(), 1u);
            EXPECT_EQ(commands->runs[0].name, c.commands[i]);
        }
    }

    // Help offers Getting Started alone, which is the frame's own item.
    int gettingStarted = 0;
    // Bound before the item is chosen. A handler bound later is asked first, so this one takes the
    // event from the frame's own and just counts it.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++gettingStarted; }, CMainFrame::kGettingStartedId);
    std::unique_ptr<wxMenu> help = pane->MakeHelpMenu();
    ASSERT_EQ(ItemLabels(*help), std::vector<std::string>{"Getting Started"});
    commands->runs.clear();
    // Sent to the menu, while the counter is on the frame, so the count shows that the choice is
    // passed on.
    Choose(*help, help->GetMenuItems()[0]->GetId());
    EXPECT_EQ(gettingStarted, 1);
    EXPECT_TRUE(commands->runs.empty());
}

// The states run one after another on the same window: the second hides rows and changes the unit,
// and the third must bring back what the first showed.
TEST_F(SidePanel, TheSummaryFollowsTheDocumentAfterEachRefresh)
{
    enum class Kind { Polygon, Relief };
    struct Case {
        const char* state;
        Kind kind;
        bool wholeStock;
        bool displayMM;
        // Lists just the links a state checks; the others are left unchecked.
        std::map<int, std::string> texts;  // link id to text
        // Whether the rows for supports and job type are shown, which depends on the kind of
        // geometry.
        bool polygonRows;
        // Whether the margin row is shown, which depends on the area to machine.
        bool marginRow;
    };
    // The tolerance is the same in each state: 0.025 mm is 0.00098 in, shown with four decimals as
    // 0.0010.
    const Case cases[] = {
        {"a mesh, millimetres", Kind::Polygon, false, true,
         {{LeftPane::kToleranceLinkId, "0.0250 mm"}, {LeftPane::kAreaLinkId, "Geometry Only"},
          {LeftPane::kMarginLinkId, "8.0000 mm"}, {LeftPane::kSupportsLinkId, "Edit"},
          {LeftPane::kJobTypeLinkId, "3-Axis"}, {LeftPane::kProgramZeroLinkId, " (SW Corner, Top Z)"},
          {LeftPane::kMaterialLinkId, "Plastic - Acrylic"}, {LeftPane::kRegionsLinkId, "Edit"}},
         true, true},
        {"a relief, whole stock, inches", Kind::Relief, true, false,
         {{LeftPane::kToleranceLinkId, "0.0010 in"}, {LeftPane::kAreaLinkId, "Whole Stock"},
          {LeftPane::kMarginLinkId, "0.0000 in"}, {LeftPane::kSupportsLinkId, "Edit"}},
         false, false},
        {"a mesh again: the rows come back", Kind::Polygon, false, true,
         {{LeftPane::kToleranceLinkId, "0.0250 mm"}, {LeftPane::kAreaLinkId, "Geometry Only"}}, true, true},
    };
    // Kept aside, so the third state can put the same mesh back after the relief has replaced it.
    const std::shared_ptr<CGeometry> mesh = doc->GetGeometry();
    ASSERT_NE(std::dynamic_pointer_cast<CPolygonModel2>(mesh), nullptr) << "the start-up part";
    // The first two values make up the text "Plastic - Acrylic" that the panel shows.
    doc->SetMaterial(CMaterial("Plastic", "Acrylic", 0.003, 600, 100, 1, 0.01, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        doc->SetGeometry(c.kind == Kind::Polygon ? mesh : std::make_shared<rivelto::test::ReliefStandIn>());
        doc->GetJob()->SetMachineWholeStock(c.wholeStock);
        // Set after the area is switched to the geometry. For the whole stock it is left alone, so
        // the 0.0000 expected there comes from the job itself.
        if (!c.wholeStock) doc->GetJob()->SetMachineMargin(8.0);
        start.app->GetPreferences().SetBool("DisplayMM", c.displayMM);
        // Nothing refreshes the panel for changes made directly in the job, so the frame is told
        // to.
        frame->RefreshJobSummary();
        for (const auto& [id, text] : c.texts) {
            SCOPED_TRACE(id);
            // Hidden rows are compared as well: under the relief the margin and the supports keep
            // a current text although they are not shown.
            EXPECT_EQ(Control<wxHyperlinkCtrl>(*pane, id).GetLabel().utf8_string(), text);
        }
        for (int id : {LeftPane::kSupportsLinkId, LeftPane::kJobTypeLinkId})
            EXPECT_EQ(Control<wxHyperlinkCtrl>(*pane, id).IsShown(), c.polygonRows) << id;
        EXPECT_EQ(Control<wxHyperlinkCtrl>(*pane, LeftPane::kMarginLinkId).IsShown(), c.marginRow);
    }
}

TEST_F(SidePanel, HiddenRowsKeepTheirSpace)
{
    TwoSidedJob();
    // The position is read after a fresh layout, otherwise it could date from before a row was
    // hidden.
    const auto listTop = [&] {
        pane->Layout();
        return Control<wxListCtrl>(*pane, LeftPane::kToolpathListId).GetPosition().y;
    };
    start.app->GetPreferences().SetBool("DisplayMM", true);
    frame->RefreshJobSummary();
    // The reference height, with the margin, job type and supports rows in view.
    const int withAll = listTop();

    doc->GetJob()->SetMachineWholeStock(true);
    frame->RefreshJobSummary();
    EXPECT_EQ(listTop(), withAll) << "the margin row's space is kept";

    // The job type's and the supports' rows keep theirs too.
    doc->SetGeometry(std::make_shared<rivelto::test::ReliefStandIn>());
    // The whole stock is still chosen, so the margin row is hidden together with the two rows that
    // a relief has no use for.
    frame->RefreshJobSummary();
    // Makes sure that a row is hidden at all; otherwise the equal height below would prove
    // nothing.
    EXPECT_FALSE(Control<wxHyperlinkCtrl>(*pane, LeftPane::kSupportsLinkId).IsShown());
    EXPECT_EQ(listTop(), withAll);
}

TEST_F(SidePanel, TheListShowsEveryOperationOfEverySetUpAndTheButtonsFollowIt)
{
    auto& calculate = Control<wxButton>(*pane, LeftPane::kCalculateId);
    auto& clear = Control<wxButton>(*pane, LeftPane::kClearId);
    // Empties the job first, for the state in which the list and its buttons have nothing to
    // offer.
    doc->GetJob()->ClearOperations();
    frame->RefreshToolpathList();
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_FALSE(calculate.IsShown());
    EXPECT_FALSE(clear.IsShown());
    pane->Layout();
    wxListCtrl& list = Control<wxListCtrl>(*pane, LeftPane::kToolpathListId);
    // Below the list, which grows to show its rows.
    const auto belowList = [&] { return clear.GetPosition().y - list.GetRect().GetBottom(); };
    // Measured while the button is hidden. The list grows later, so the gap to its lower edge is
    // compared and not the position itself.
    const int clearBelowEmpty = belowList();

    TwoSidedJob();
    EXPECT_EQ(ListTexts(), (std::vector<std::wstring>{L" [Top Setup]   First", L" [Top Setup]   Second",
                                                      L" [Bottom Setup]   First", L" [Bottom Setup]   Second"}));
    for (long i = 0; i < 4; ++i) {
        EXPECT_TRUE(list.IsItemChecked(i));
        // The row's number is stored with it and counts on through both set-ups, so row 2 is the
        // first of the bottom one.
        EXPECT_EQ(list.GetItemData(i), static_cast<wxUIntPtr>(i));
        wxRect row;
        ASSERT_TRUE(list.GetItemRect(i, row, wxLIST_RECT_BOUNDS));
        // GetBottom is the last pixel line that belongs to the row, hence the height less one.
        EXPECT_LE(row.GetBottom(), list.GetClientSize().y - 1) << "row " << i << " shown whole";
    }
    EXPECT_TRUE(calculate.IsShown());
    EXPECT_TRUE(clear.IsShown());
    pane->Layout();
    EXPECT_EQ(belowList(), clearBelowEmpty) << "hidden buttons kept their space";
    // The new operations have not been calculated yet, so the button offers to do it.
    EXPECT_EQ(calculate.GetLabel(), "Calculate Toolpaths");

    // The set-ups hold separate copies of the operations, so both copies are marked clean before
    // the button may offer to show the paths.
    for (const auto& setup : doc->GetJob()->GetSetups())
        for (const auto& op : setup->GetOperations()) op->MarkClean();
    frame->RefreshToolpathList();
    EXPECT_EQ(calculate.GetLabel(), "Show Toolpaths");
}

TEST_F(SidePanel, UntickingARowDisablesItsOperationAtOnceWithoutARefill)
{
    TwoSidedJob();
    wxListCtrl& list = Control<wxListCtrl>(*pane, LeftPane::kToolpathListId);
    // A marker in a row the test doesn't touch. A refill would write the operation's name over it.
    list.SetItemText(3, "not refilled");
    list.CheckItem(1, false);
    // Row 1 is Second in the top set-up; its copy in the bottom one is row 3.
    SendListEvent(list, wxEVT_LIST_ITEM_UNCHECKED, 1);

    EXPECT_EQ(SavedOrder(), (std::vector<std::string>{"First", "Second (off)"}));
    // The copies share an id but not the flag, so the tick must reach the operation by its row and
    // not by its id alone.
    EXPECT_TRUE(doc->GetJob()->GetSetup(1)->GetOperation(1)->IsEnabled()) << "the bottom row is its own";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(list.GetItemText(3), "not refilled");
    // The flag is set in the job directly, without a command.
    EXPECT_TRUE(commands->runs.empty());

    // The next refill shows the flag.
    frame->RefreshToolpathList();
    // The refill takes the tick from the job, so the top row stays off and its copy in the bottom
    // set-up stays on.
    EXPECT_FALSE(list.IsItemChecked(1));
    EXPECT_TRUE(list.IsItemChecked(3));
}

TEST_F(SidePanel, ADoubleClickEditsTheRowsOperationAndARightClickOffersToDeleteIt)
{
    TwoSidedJob();
    wxListCtrl& list = Control<wxListCtrl>(*pane, LeftPane::kToolpathListId);
    // Taken from the top set-up, while the first double click below is on the bottom copy in row
    // 3.
    const std::string second = doc->GetJob()->GetSetup(0)->GetOperation(1)->GetId();

    SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 3);
    ASSERT_EQ(commands->runs.size(), 1u);
    EXPECT_EQ(commands->runs[0].name, "EditToolpath");
    EXPECT_EQ(IdParam(commands->runs[0].params), second) << "the bottom clone carries the same id";
    commands->runs.clear();
    // Past the four rows, as an event could be that arrives after the list has shrunk.
    SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 9);
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, -1);  // the empty area: no menu
    EXPECT_TRUE(commands->runs.empty());
    EXPECT_EQ(pane->MakeToolpathMenu(-1), nullptr);
    // The valid rows are 0 to 3, so 4 is the first one without an operation.
    EXPECT_EQ(pane->MakeToolpathMenu(4), nullptr);

    std::unique_ptr<wxMenu> menu = pane->MakeToolpathMenu(1);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(ItemLabels(*menu), std::vector<std::string>{"Delete"});
    // The menu belongs to row 1 from the moment it is made; the choice itself carries no row.
    Choose(*menu, menu->GetMenuItems()[0]->GetId());
    ASSERT_EQ(commands->runs.size(), 1u);
    EXPECT_EQ(commands->runs[0].name, "DeleteToolpath");
    EXPECT_EQ(IdParam(commands->runs[0].params), second);
}

// Clicks that reach the panel while a command runs (its event pump
// dispatches them, as while the inspection window is open) or while a modal
// dialog is shown are dropped: nothing runs then, and nothing is queued to
// run once the application is free (the program's own "EditToolpath"
// queues the dialog of the row's kind).
TEST_F(SidePanel, ClicksWhileACommandRunsOrUnderAModalDialogAreDropped)
{
    TwoSidedJob();
    commands.reset();  // the program's own "EditToolpath"
    // Fewer names this time, so that the program's "EditToolpath" runs and its outcome is caught
    // one step later, under "facing_toolpath". The reset comes first because the new recorders are
    // built before the assignment would drop the old ones.
    commands = std::make_unique<RecordingCommands>(
        std::vector<std::string>{"facing_toolpath", "InspectToolpath", "definestock2"});
    wxListCtrl& list = Control<wxListCtrl>(*pane, LeftPane::kToolpathListId);
    // Held by the test, so its flag can be compared with the tick after the clicks.
    const std::shared_ptr<CMachineOp> second = doc->GetJob()->GetSetup(0)->GetOperation(1);
    const auto doubleClick = [&] { SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 0); };
    // One click of each sort the panel takes: a double click, a tick, a button and a link.
    const auto clicks = [&] {
        doubleClick();
        list.CheckItem(1, false);  // the second row's tick
        SendListEvent(list, wxEVT_LIST_ITEM_UNCHECKED, 1);
        rivelto::test::SendControlEvent(Control<wxButton>(*pane, LeftPane::kCalculateId), wxEVT_BUTTON);
        FollowLink(Control<wxHyperlinkCtrl>(*pane, LeftPane::kStockLinkId));
    };
    struct Case {
        const char* why;
        // Must return with its condition over, as the loop then waits for the program to be free.
        std::function<void()> around;  // runs clicks in its condition
    };
    const Case cases[] = {
        {"while a command runs",
         [&] {
             // Sends the clicks from inside its own run, so the program is busy when the panel
             // gets them.
             TestCommand busy("side_panel_test_busy", false,
                              [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
                                  clicks();
                                  return Result::Ok();
                              });
             ASSERT_TRUE(start.app->ExecuteCommand("side_panel_test_busy"));
         }},
        {"under a modal dialog",
         [&] {
             // The clicks are sent while the dialog is modal. They go straight to the handlers, so
             // the panel has to refuse them itself; the disabled window doesn't stop them.
             DialogAnswers answers([&](wxDialog& dialog) { return rivelto::test::DriveModal(dialog, clicks); });
             wxDialog modal(frame, wxID_ANY, "A modal dialog");
             modal.ShowModal();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.around();
        // Waits until nothing is queued or running. A click that was put off instead of dropped
        // would run here and be noticed below.
        ASSERT_TRUE(rivelto::test::PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        PumpPending();
        // The message is built only if the check fails, and then there is a first run to name.
        EXPECT_TRUE(commands->runs.empty()) << commands->runs.front().name << " ran";
        EXPECT_TRUE(second->IsEnabled());
        // The click had already taken the tick away in the list, so dropping it also means setting
        // the tick back to match the operation.
        EXPECT_TRUE(list.IsItemChecked(1)) << "the tick is back";
        commands->runs.clear();
    }

    // Free again, the same double click edits the row.
    doubleClick();
    // The command queues the dialog of the row's kind and does not run it at once, so the queue
    // has to empty before the check.
    ASSERT_TRUE(rivelto::test::PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
    ASSERT_EQ(commands->runs.size(), 1u);
    // The same double click that was dropped above now gets through, which shows that the empty
    // results came from the condition and not from a click that never works.
    EXPECT_EQ(commands->runs[0].name, "facing_toolpath");
}

TEST_F(SidePanel, DeletingFromTheMenuAsksAndTheListIsRefilledFromTheJob)
{
    TwoSidedJob();
    commands.reset();  // the program's own DeleteToolpath
    // Yes to the question, which the dialog count below expects just once.
    DialogAnswers answers([](wxDialog&) { return wxID_YES; });
    // Row 0 is First in the top set-up.
    std::unique_ptr<wxMenu> menu = pane->MakeToolpathMenu(0);
    ASSERT_NE(menu, nullptr);
    Choose(*menu, menu->GetMenuItems()[0]->GetId());

    ASSERT_EQ(answers.Dialogs().size(), 1u);
    EXPECT_EQ(answers.Dialogs()[0].message, L"Are you sure you want to delete 'First'?  This cannot be undone.");
    // One delete takes the operation out of both set-ups. The test asks for no refresh, so the
    // list below shows that the window refills itself.
    EXPECT_EQ(SavedOrder(), std::vector<std::string>{"Second"});
    EXPECT_EQ(ListTexts(), (std::vector<std::wstring>{L" [Top Setup]   Second", L" [Bottom Setup]   Second"}));
}

TEST_F(SidePanel, DraggingARowReordersItsSetUpAndTheList)
{
    TwoSidedJob();
    wxListCtrl& list = Control<wxListCtrl>(*pane, LeftPane::kToolpathListId);
    // Checked because the first child is used next; mouse events have to go to that window and not
    // to the list around it.
    ASSERT_FALSE(list.GetChildren().empty());
    wxWindow* rows = list.GetChildren().front();  // the window the rows are drawn in
    // The fraction says how far down the row the pointer is: 0.2 lies in the upper half, which
    // drops before the row, and 0.8 in the lower half, which drops after it.
    const auto pointIn = [&](long row, double fraction) {
        wxRect bounds;
        EXPECT_TRUE(list.GetItemRect(row, bounds, wxLIST_RECT_BOUNDS));
        return wxPoint(bounds.x + 20, bounds.y + static_cast<int>(bounds.height * fraction));
    };
    // A whole drag as the user makes it: the list reports its start, the pointer moves with the
    // button held, and the release drops the row.
    const auto drag = [&](long row, const wxPoint& to) {
        wxListEvent begin(wxEVT_LIST_BEGIN_DRAG, list.GetId());
        begin.SetEventObject(&list);
        begin.m_itemIndex = row;
        list.GetEventHandler()->ProcessEvent(begin);
        wxMouseEvent move(wxEVT_MOTION);
        move.SetEventObject(rows);
        move.SetPosition(to);
        // The button must be reported as held, since a move without it ends the drag.
        move.m_leftDown = true;
        rows->GetEventHandler()->ProcessEvent(move);
        EXPECT_EQ(pane->GetDragRow(), row) << "a drag in progress";
        wxMouseEvent release(wxEVT_LEFT_UP);
        release.SetEventObject(rows);
        release.SetPosition(to);
        rows->GetEventHandler()->ProcessEvent(release);
        // -1 means that no drag is in progress.
        EXPECT_EQ(pane->GetDragRow(), -1);
    };

    // Row 0 onto the lower half of row 1: after it.
    drag(0, pointIn(1, 0.8));
    // The top set-up has changed places while the bottom one keeps First before Second: an order
    // belongs to one set-up.
    EXPECT_EQ(SavedOrder(), (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(ListTexts(), (std::vector<std::wstring>{L" [Top Setup]   Second", L" [Top Setup]   First",
                                                      L" [Bottom Setup]   First", L" [Bottom Setup]   Second"}));
    EXPECT_TRUE(doc->IsModified());

    // Into the other set-up, or onto its own place: nothing moves.
    drag(0, pointIn(3, 0.2));
    // Before row 1 is where row 0 already is, so this drop changes nothing.
    drag(0, pointIn(1, 0.2));
    drag(3, pointIn(3, 0.8));
    EXPECT_EQ(SavedOrder(), (std::vector<std::string>{"Second", "First"}));

    // The bottom set-up alone: its last row to its front.
    drag(3, pointIn(2, 0.2));
    // Row 3 dropped on the upper half of row 2 goes before it. The top rows stay as the first drag
    // left them.
    EXPECT_EQ(ListTexts(), (std::vector<std::wstring>{L" [Top Setup]   Second", L" [Top Setup]   First",
                                                      L" [Bottom Setup]   Second", L" [Bottom Setup]   First"}));
    // The drags change the job directly, without a command.
    EXPECT_TRUE(commands->runs.empty());

    // A move without a held button ends the drag without a move.
    wxListEvent begin(wxEVT_LIST_BEGIN_DRAG, list.GetId());
    begin.SetEventObject(&list);
    begin.m_itemIndex = 1;
    list.GetEventHandler()->ProcessEvent(begin);
    // A new mouse event has no button down, which is how the panel learns that the button was
    // released somewhere else.
    wxMouseEvent hover(wxEVT_MOTION);
    hover.SetEventObject(rows);
    // Over the upper half of row 0, a place where a release would have moved row 1 to the front.
    hover.SetPosition(pointIn(0, 0.2));
    rows->GetEventHandler()->ProcessEvent(hover);
    EXPECT_EQ(pane->GetDragRow(), -1);
}

}  // namespace

}  // namespace left_pane_test
