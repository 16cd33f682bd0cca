// The tool library commands: "add_default_tools" fills the library with the
// eight inch tools once (a second run adds nothing but still says so, and
// a tool equal to one of them that the library holds is kept in its place),
// and the library saved as at the program's exit holds them in tools.json;
// "ListTools" opens the picker with nothing selected and keeps what the user
// changed there.
#include "support/app_fixture.h"
#include "support/tool_numbers.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "commands/command_registry.h"
#include "rivelto/document.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tool_library_commands_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::Numbers;

// The default tools as the user sees them: number, ball nose or flat, and
// the sizes in inches.
struct ExpectedTool {
    int number;
    bool ball;
    double diameter;
    double fluteLength;
    double shaftDiameter;
    double overallLength;
};
const ExpectedTool kDefaults[] = {
    {101, true, 0.125, 0.375, 0.125, 1.0},    {102, false, 0.125, 0.375, 0.125, 1.0},
    {111, true, 0.0625, 0.125, 0.125, 1.0},   {112, false, 0.0625, 0.125, 0.125, 1.0},
    {121, true, 0.03125, 0.0625, 0.125, 1.0}, {122, false, 0.03125, 0.0625, 0.125, 1.0},
    {201, false, 0.25, 0.75, 0.25, 1.5},      {202, true, 0.25, 0.75, 0.25, 1.5},
};
constexpr double kMillimetresPerInch = 25.4;
// Sizes come back from tools.json through millimetres: equal to well
// within a micrometre.
constexpr double kSizeTolerance = 1e-9;

void ExpectDefaultTool(const CTool& tool, const ExpectedTool& e)
{
    SCOPED_TRACE(e.number);
    EXPECT_EQ(tool.GetToolNumber(), e.number);
    EXPECT_EQ(tool.GetUnits(), 0) << "an inch tool";
    EXPECT_EQ(tool.GetNumFlutes(), 2);
    EXPECT_NEAR(tool.GetDiameterMM(), e.diameter * kMillimetresPerInch, kSizeTolerance);
    EXPECT_NEAR(tool.GetCornerRadiusMM(), e.ball ? e.diameter * kMillimetresPerInch / 2 : 0.0, kSizeTolerance);
    EXPECT_NEAR(tool.GetFluteLengthMM(), e.fluteLength * kMillimetresPerInch, kSizeTolerance);
    EXPECT_NEAR(tool.GetShaftDiameterMM(), e.shaftDiameter * kMillimetresPerInch, kSizeTolerance);
    EXPECT_NEAR(tool.GetOverallLengthMM(), e.overallLength * kMillimetresPerInch, kSizeTolerance);
}

// A 6 mm flat end mill of the user's.
std::shared_ptr<CTool> UsersTool()
{
    auto tool = MakeTool();
    tool->SetUnits(1);
    tool->SetToolNumber(7);
    tool->SetDiameter(6);
    tool->SetFluteLength(20);
    tool->SetShaftDiameter(6);
    tool->SetOverallLength(60);
    tool->SetDescription(L"my 6 mm");
    return tool;
}

class ToolLibraryCommands : public AppFixture {
protected:
    void SetUp() override
    {
        Start();
        // As start-up leaves it without tools.json: empty, saving there.
        library().Load(ToWide(DataFile("tools.json")));
        ASSERT_EQ(library().Count(), 0);
    }
    CToolLibrary& library() { return app->GetDocument()->GetToolLibrary(); }
};

TEST_F(ToolLibraryCommands, RegisteredForEveryStateAndOnlyListToolsRunsBesideAnother)
{
    struct Case {
        const char* name;
        bool concurrent;
    };
    for (const Case& c : {Case{"add_default_tools", false}, Case{"ListTools", true}}) {
        SCOPED_TRACE(c.name);
        CCAMCommand* command = FindCommand(c.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), kStateAll);
        EXPECT_EQ(command->GetConcurrent(), c.concurrent);
    }
}

TEST_F(ToolLibraryCommands, DefaultToolsTwiceAddEightOnceAndSayItBothTimes)
{
    ASSERT_TRUE(app->ExecuteCommand("add_default_tools"));
    ASSERT_EQ(library().Count(), 8);
    ASSERT_TRUE(app->ExecuteCommand("add_default_tools"));
    ASSERT_EQ(library().Count(), 8) << "the second run adds nothing";
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Rivelto|Default tools added.",
                                                        L"Rivelto|Default tools added."}));
    for (int i = 0; i < 8; ++i) ExpectDefaultTool(*library().GetTool(i), kDefaults[i]);

    // The program's exit saves the library: tools.json holds the eight.
    ASSERT_TRUE(library().Save());
    std::ifstream file(DataFile("tools.json"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    json_value saved;
    ASSERT_TRUE(saved.Parse(text)) << text;
    ASSERT_TRUE(saved.IsArray());
    EXPECT_EQ(saved.Size(), 8);
    CToolLibrary reread;
    ASSERT_TRUE(reread.Load(ToWide(DataFile("tools.json"))));
    ASSERT_EQ(reread.Count(), 8);
    for (int i = 0; i < 8; ++i) ExpectDefaultTool(*reread.GetTool(i), kDefaults[i]);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolLibraryCommands, TheUsersToolsStayAndAnEqualDefaultToolIsNotAddedAgain)
{
    const std::shared_ptr<CTool> mine = UsersTool();
    const std::shared_ptr<CTool> equal = MakeFlatTool(112, 0.0625, 0.125, 0.125, 1.0, 2);
    equal->SetDescription(L"my 1/16 flat");
    ASSERT_TRUE(library().Add(mine));
    ASSERT_TRUE(library().Add(equal));

    ASSERT_TRUE(app->ExecuteCommand("add_default_tools"));
    EXPECT_EQ(Numbers(library()), (std::vector<int>{7, 112, 101, 102, 111, 121, 122, 201, 202}));
    EXPECT_EQ(library().GetTool(0), mine);
    EXPECT_EQ(library().GetTool(1), equal) << "the library keeps its own tool";
    EXPECT_EQ(library().GetTool(1)->GetDescription(), L"my 1/16 flat");
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Rivelto|Default tools added."});
}

TEST_F(ToolLibraryCommands, ListToolsOpensThePickerWithNothingSelectedAndKeepsTheUsersEdits)
{
    ASSERT_TRUE(library().Add(UsersTool()));

    // Browsing only, closing with a row selected: nothing changes.
    ui.AnswerTool(0);
    ASSERT_TRUE(app->ExecuteCommand("ListTools"));
    ASSERT_EQ(ui.CallsOf(UiCallKind::PickTool).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::PickTool)[0].initial, L"-1") << "no row preselected";
    EXPECT_EQ(Numbers(library()), std::vector<int>{7});

    // A tool added in the picker stays.
    ui.AnswerTool([](CToolLibrary& tools) { tools.Add(MakeFlatTool(3, 0.25, 0.75, 0.25, 2.0, 4)); }, -1);
    ASSERT_TRUE(app->ExecuteCommand("ListTools"));
    EXPECT_EQ(Numbers(library()), (std::vector<int>{7, 3}));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace tool_library_commands_test
