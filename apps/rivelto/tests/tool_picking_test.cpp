// The tool picking dialog's logic: the rows of its list in each tool's own
// units, the copy the Copy button makes (every value, an id of its own),
// the remembered selection after a deletion, and, through the application,
// operations marked for recalculation when the user edited their tool in
// the dialog.
#include "dialog_logic/tool_editor_values.h"
#include "dialog_logic/tool_picking.h"

#include "support/app_fixture.h"
#include "support/comma_locale.h"

#include "camlib/cam_setup.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tool_picking_test {

namespace {

using rivelto::test::AppFixture;

std::shared_ptr<CTool> Tool(int units, double diameter, double corner, double flute, double taper)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(units);
    tool->SetToolNumber(12);
    tool->SetDiameter(diameter);
    tool->SetCornerRadius(corner);
    tool->SetFluteLength(flute);
    tool->SetTaperAngle(taper);
    return tool;
}

TEST(ToolPicking, ARowShowsTheToolInItsOwnUnits)
{
    using Row = std::array<std::wstring, 6>;
    struct Case {
        const char* why;
        std::shared_ptr<CTool> tool;
        Row row;
    };
    const Case cases[] = {
        {"flat, millimetres", Tool(1, 6.0, 0.0, 22.0, 0.0), {L"12", L"End Mill", L"6.000 mm", L"", L"22.000 mm", L""}},
        {"bull nose, inches", Tool(0, 0.5, 0.0625, 1.0, 0.0),
         {L"12", L"Bull Mill", L"0.500 in", L"0.063 in", L"1.000 in", L""}},
        {"ball nose: no corner column", Tool(1, 6.0, 3.0, 0.0, 0.0), {L"12", L"Ball Mill", L"6.000 mm", L"", L"", L""}},
        {"tapered", Tool(1, 1.0, 0.0, 10.0, 7.5), {L"12", L"End Mill", L"1.000 mm", L"", L"10.000 mm", L"7.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToolListCells(*c.tool), c.row);
        rvtest::CommaLocale comma;  // as the program may run
        EXPECT_EQ(ToolListCells(*c.tool), c.row);
    }
    EXPECT_EQ(ToolListHeadings(), (Row{L"Tool Number", L"Tool Type", L"Diameter", L"Corner Radius", L"Flute Length",
                                       L"Taper Angle"}));
}

TEST(ToolPicking, ACopyHasEveryValueAndAnIdOfItsOwn)
{
    for (int units : {0, 1}) {
        SCOPED_TRACE(units);
        auto source = Tool(units, 0.25, 0.05, 0.75, 3.0);
        source->SetDescription(L"Roughing, 3 flutes");
        source->SetOverallLength(2.5);
        source->SetShaftDiameter(0.25);
        source->SetNumFlutes(3);
        source->SetRPM(12000);
        source->SetFeedrate(Dimension(units, 31.5));
        source->SetPlungerate(Dimension(units, 7.5));
        source->SetStepover(Dimension(units, 0.1));
        source->SetDepthPerPass(Dimension(units, 0.04));
        source->SetAutomaticParameters(false);
        const std::shared_ptr<CTool> copy = CopyToolAsNew(*source);
        EXPECT_NE(copy->GetUuid(), source->GetUuid());
        json_value a = source->ToJSON();
        json_value b = copy->ToJSON();
        a.RemoveMember("uuid");
        b.RemoveMember("uuid");
        std::string textA, textB;
        a.ToCompactString(textA);
        b.ToCompactString(textB);
        EXPECT_EQ(textA, textB);
        EXPECT_TRUE(copy->IsSame(*source));
    }
}

TEST(ToolPicking, TheNumberOfACopyIsTheFirstFreeOneAboveItsTools)
{
    CToolLibrary library;
    for (int number : {101, 201, 202, 204, 10000}) {
        auto tool = Tool(1, 6, 0, 20, 0);
        tool->SetToolNumber(number);
        ASSERT_TRUE(library.Add(tool));
    }
    struct Case {
        int from;
        int number;
    };
    const Case cases[] = {{201, 203}, {204, 205}, {101, 102}, {10000, 1}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(UnusedToolNumber(library, c.from), c.number);
    }
}

TEST(ToolPicking, ACopyForTheLibraryHasANumberOfItsOwnAndTheFeedsItsToolRunsWith)
{
    CToolLibrary library;
    auto source = Tool(0, 0.25, 0, 0.75, 0);  // a quarter-inch end mill, 201
    source->SetToolNumber(201);
    source->SetNumFlutes(2);
    source->SetAutomaticParameters(true);  // its own feeds the placeholders: 5 in/min, 5000 rpm
    ASSERT_TRUE(library.Add(source));
    auto second = Tool(0, 0.125, 0, 0.5, 0);
    second->SetToolNumber(202);
    ASSERT_TRUE(library.Add(second));

    const CMachine machine;
    const CMaterial material;
    const ToolEditorValues chosen = WithAutomaticFeeds(ToolEditorValuesFromTool(*source), machine, material);
    ASSERT_NE(chosen.rpm, source->GetRPM()) << "the automatic values differ from the placeholders";
    const std::shared_ptr<CTool> copy = CopyToolForLibrary(*source, library, machine, material);
    EXPECT_NE(copy->GetUuid(), source->GetUuid());
    EXPECT_EQ(copy->GetToolNumber(), 203);
    EXPECT_EQ(copy->GetUnits(), 0);
    EXPECT_TRUE(copy->GetAutomaticParameters());
    EXPECT_EQ(copy->GetRPM(), chosen.rpm);
    EXPECT_NEAR(copy->GetFeedrate().GetMM(), chosen.feedrateMM, 1e-9 * chosen.feedrateMM);
    EXPECT_NEAR(copy->GetPlungerate().GetMM(), chosen.plungerateMM, 1e-9 * chosen.plungerateMM);
    EXPECT_NEAR(copy->GetDepthPerPass().GetMM(), chosen.depthPerPassMM, 1e-9 * chosen.depthPerPassMM);
    EXPECT_NEAR(copy->GetStepoverPercent(), chosen.stepoverPercent, 1e-9);

    // A tool with feeds of the user's own keeps them.
    second->SetAutomaticParameters(false);
    second->SetRPM(12000);
    const std::shared_ptr<CTool> own = CopyToolForLibrary(*second, library, machine, material);
    EXPECT_EQ(own->GetToolNumber(), 203);
    EXPECT_EQ(own->GetRPM(), 12000);
}

TEST(ToolPicking, TheRememberedIndexStaysOnItsToolOrIsDropped)
{
    struct Case {
        const char* why;
        int remembered;
        int removed;
        int after;
    };
    const Case cases[] = {
        {"a row above it", 3, 1, 2},
        {"the row itself", 3, 3, -1},
        {"a row below it", 3, 5, 3},
        {"the last row, remembered", 0, 0, -1},
        {"nothing remembered", -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RememberedIndexAfterRemoval(c.remembered, c.removed), c.after);
    }
}

using PickToolEdits = AppFixture;

TEST_F(PickToolEdits, AToolEditedInTheDialogMarksTheOperationsUsingItInEverySetup)
{
    CRivelto& a = Start();
    CToolLibrary& library = a.GetDocument()->GetToolLibrary();
    auto used = Tool(1, 6.0, 0.0, 20.0, 0.0);
    auto other = Tool(1, 3.0, 0.0, 10.0, 0.0);
    ASSERT_TRUE(library.Add(used));
    ASSERT_TRUE(library.Add(other));
    CJob& job = *a.GetDocument()->GetJob();
    job.CreateTwoSidedSetups();
    job.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    auto facing = std::make_shared<rvOpFace>();
    facing->SetTool(used);
    auto untouched = std::make_shared<rvOpFace>();
    untouched->SetTool(other);
    job.AddOperation(facing);
    job.AddOperation(untouched);
    auto markAllClean = [&] {
        for (const auto& setup : job.GetSetups())
            for (const auto& op : setup->GetOperations()) op->MarkClean();
        job.ClearModified();
    };
    auto dirty = [&] {
        std::wstring marks;
        for (const auto& setup : job.GetSetups())
            for (const auto& op : setup->GetOperations()) marks += op->IsDirty() ? L'D' : L'-';
        return marks;
    };

    // Picked without an edit: nothing to calculate again.
    markAllClean();
    ui.AnswerTool(1);
    EXPECT_EQ(a.PickTool(other), other);
    EXPECT_EQ(dirty(), L"----");
    EXPECT_FALSE(job.IsModified());

    // The user edits the first tool in place and picks the second.
    ui.AnswerTool([&](CToolLibrary& tools) { tools.GetTool(0)->SetDiameter(8.0); }, 1);
    const int summariesBefore = window.summaries;
    EXPECT_EQ(a.PickTool(other), other);
    EXPECT_EQ(dirty(), L"D-D-");  // the facing operation and its clone in the second set-up
    EXPECT_TRUE(job.IsModified());
    EXPECT_GT(window.summaries, summariesBefore);

    // A tool deleted from the library after an edit still counts.
    markAllClean();
    ui.AnswerTool(
        [&](CToolLibrary& tools) {
            tools.GetTool(1)->SetFluteLength(12.0);
            tools.Remove(1);
        },
        0);
    EXPECT_EQ(a.PickTool(used), used);
    EXPECT_EQ(dirty(), L"-D-D");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// Delete in the dialog asks first when toolpaths use the tool: a question
// through the UI host naming them, once each (a two-sided job's copy in its
// second set-up is the same toolpath), whether they hold the library's very
// tool, a copy with its id, or a tool of its number and cutter; No keeps the
// tool. A tool no toolpath uses is deleted without a word.
TEST_F(PickToolEdits, DeletingAToolThatToolpathsUseAsksNamingThem)
{
    CRivelto& a = Start();
    CToolLibrary& library = a.GetDocument()->GetToolLibrary();
    auto used = Tool(1, 6.0, 0.0, 20.0, 0.0);
    auto spare = Tool(1, 3.0, 0.0, 10.0, 0.0);
    spare->SetToolNumber(13);
    ASSERT_TRUE(library.Add(used));
    ASSERT_TRUE(library.Add(spare));
    CJob& job = *a.GetDocument()->GetJob();
    job.CreateTwoSidedSetups();
    job.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    auto addFacing = [&](const std::wstring& name, std::shared_ptr<CTool> tool) {
        auto facing = std::make_shared<rvOpFace>();
        facing->SetName(name);
        facing->SetTool(std::move(tool));
        job.AddOperation(facing);
    };
    addFacing(L"Face top", used);                            // the library's very tool
    addFacing(L"Face again", CloneTool(*used));              // a copy with its id, from the saved defaults
    auto twin = Tool(1, 6.0, 0.0, 20.0, 0.0);                // another id, its number and cutter
    addFacing(L"Face from an old job", twin);
    addFacing(L"Face with the spare", CloneTool(*spare));    // another tool

    struct Case {
        const char* why;
        std::shared_ptr<CTool> deleted;
        std::vector<bool> answers;  // the user's to the questions, in order
        std::vector<bool> agreed;   // confirmDelete's results
        std::vector<std::wstring> asked;
    };
    const std::wstring question = L"These toolpaths use End 6.000 mm, #12:\n    Face top\n    Face again\n    Face "
                                  L"from an old job\nDelete it from the tool library? The toolpaths keep their own "
                                  L"copy of it.";
    const Case cases[] = {
        {"No keeps it", used, {false}, {false}, {L"Delete Tool|" + question}},
        {"Yes deletes it", used, {true}, {true}, {L"Delete Tool|" + question}},
        {"a tool that only the spare's copy uses", spare, {false}, {false},
         {L"Delete Tool|These toolpaths use End 3.000 mm, #13:\n    Face with the spare\nDelete it from the tool "
          L"library? The toolpaths keep their own copy of it."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        std::vector<bool> agreed;
        ui.AnswerToolDialog(
            [&](CToolLibrary&, const ToolLibraryServices& services) {
                ASSERT_TRUE(services.confirmDelete);
                agreed.push_back(services.confirmDelete(c.deleted));
            },
            -1);
        for (bool yes : c.answers) ui.AnswerYesNo(yes);  // asked inside the tool dialog
        a.PickTool(nullptr);
        EXPECT_EQ(agreed, c.agreed);
        std::vector<std::wstring> asked;
        for (const UiCall& call : ui.CallsOf(UiCallKind::YesNo)) asked.push_back(call.caption + L"|" + call.text);
        EXPECT_EQ(asked, c.asked);
    }

    // Nothing uses a third tool: no question.
    auto unused = Tool(1, 9.0, 0.0, 20.0, 0.0);
    unused->SetToolNumber(14);
    ASSERT_TRUE(library.Add(unused));
    ui.ClearCalls();
    bool agreed = false;
    ui.AnswerToolDialog([&](CToolLibrary&, const ToolLibraryServices& services) { agreed = services.confirmDelete(unused); },
                        -1);
    a.PickTool(nullptr);
    EXPECT_TRUE(agreed);
    EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace tool_picking_test
