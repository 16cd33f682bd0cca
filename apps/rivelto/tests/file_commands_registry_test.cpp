// The file commands are in the registry of every program that links the
// application library, under their names, masks and concurrency; and the
// two small ones run by name: "FitToWindow" fits the view through the main
// window (and does nothing without one), "Test" fails with its text and
// changes nothing, after which the next command runs.
#include "app/application.h"
#include "commands/command_registry.h"

#include "rivelto/document.h"
#include "rivelto/job_file.h"
#include "rv/json_value.h"

#include "support/app_fixture.h"
#include "support/test_command.h"

#include <gtest/gtest.h>

namespace file_commands_registry_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::TestCommand;

TEST(FileCommands, AreRegisteredWithTheirMasksAndExclusive)
{
    struct Row {
        const char* name;
        int mask;
    };
    const Row rows[] = {
        {"Open", 31},          {"Append", 31},    {"ReplaceGeometry", 31}, {"OpenSamples", 31},
        {"open_stl_file", 31}, {"open_rvf_file", 31}, {"SaveJob", 15},  {"SaveJobAs", 15},
        {"FitToWindow", 31},   {"Test", 31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CCAMCommand* command = FindCommand(row.name);
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ(command->GetName(), row.name);
        EXPECT_EQ(command->GetStateMask(), row.mask);
        EXPECT_FALSE(command->GetConcurrent());
    }
    // The saves are not offered with a relief.
    EXPECT_FALSE(FindCommand("SaveJob")->IsOffered(kStateThreeAxisJob | kStateReliefModel));
    EXPECT_TRUE(FindCommand("SaveJob")->IsOffered(kStateTwoSidedJob | kStatePolygonModel));
}

using SmallCommands = AppFixture;

TEST_F(SmallCommands, FitToWindowFitsTheViewWhateverItIsGiven)
{
    CRivelto& a = Start();
    json_value params;
    ASSERT_TRUE(params.Parse(R"({"anything":[1,2]})"));
    EXPECT_TRUE(a.ExecuteCommand("fittowindow"));
    EXPECT_TRUE(a.ExecuteCommand("FitToWindow", params));
    const std::vector<std::wstring> once = {L"RequestRedraw", L"FitView", L"RequestRedraw"};
    std::vector<std::wstring> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(window.steps, twice);

    a.SetWindow(nullptr);
    EXPECT_TRUE(a.ExecuteCommand("FitToWindow"));
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(SmallCommands, TestFailsWithItsTextChangesNothingAndTheNextCommandRuns)
{
    CRivelto& a = Start();
    json_value before;
    ASSERT_TRUE(SerializeJob(before, json_archive_write, a.GetDocument()));
    std::string beforeText;
    before.ToString(beforeText);
    const auto job = a.GetDocument()->GetJob();
    const bool prefsModified = a.GetPreferences().IsModified();

    int ran = 0;
    TestCommand next("FileCommandsNext", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        ++ran;
        return Result::Ok();
    });
    a.QueueCommand("Test");
    a.QueueCommand("FileCommandsNext");
    a.ProcessCommandQueue();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Test error"});

    json_value after;
    ASSERT_TRUE(SerializeJob(after, json_archive_write, a.GetDocument()));
    std::string afterText;
    after.ToString(afterText);
    EXPECT_EQ(afterText, beforeText);
    EXPECT_EQ(a.GetDocument()->GetJob(), job);
    EXPECT_FALSE(a.GetDocument()->IsModified());
    EXPECT_EQ(a.GetPreferences().IsModified(), prefsModified);
    EXPECT_FALSE(a.IsBusy());
}

}  // namespace

}  // namespace file_commands_registry_test
