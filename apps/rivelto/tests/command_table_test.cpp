// The program's commands: after start-up the registry holds exactly the
// program's commands, each under its name with its state mask and
// concurrency, in the program's order, found whatever the letter case; a
// name outside the table is refused by the executor.
#include "app/application.h"
#include "commands/command.h"
#include "commands/command_registry.h"

#include "support/app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace command_table_test {

namespace {

// One expected command. The mask is compared as a plain number: 31 sets the five lowest bits, 15
// the four lowest, 23 is 31 without 8, 29 is 31 without 2, and 9 is 8 + 1.
struct Row {
    const char* name;
    int mask;
    bool concurrent;
};

// In the registry's order.
const Row kProgramCommands[] = {
    {"add_default_tools", 31, false},
    {"arrange", 31, false},
    {"capholes", 15, false},
    {"CheckForUpdates", 31, false},
    {"cutout_toolpath", 31, false},
    {"SetDefaultUnits", 31, false},
    {"DefineBoundary", 31, false},
    {"definestock2", 31, false},
    {"DeleteToolpath", 31, false},
    {"drill", 9, false},
    {"EditToolpath", 31, true},
    {"Extrude2D", 31, false},
    {"facing_toolpath", 31, false},
    {"feature_recognition", 31, false},
    {"finishing3d_toolpath", 31, false},
    {"FitToWindow", 31, false},
    {"GeomProps", 31, false},
    {"InspectToolpath", 31, false},
    {"ListTools", 31, true},
    {"MoveSupports", 15, false},
    {"no_file_loaded", 31, false},
    {"Append", 31, false},
    {"Open", 31, false},
    {"OpenSamples", 31, false},
    {"ReplaceGeometry", 31, false},
    {"open_msf_file", 31, false},
    {"open_rvf_file", 31, false},
    {"open_step_file", 31, false},
    {"open_stl_file", 31, false},
    {"open_image_file", 31, false},
    {"orientgeometry", 15, false},
    {"parallel_finish_toolpath", 31, false},
    {"pencil_finish_toolpath", 31, false},
    {"QuickFlip", 15, false},
    {"removecaps", 15, false},
    {"rename_toolpath", 31, false},
    {"RetractHeight", 31, false},
    {"RotateGeometry", 15, false},
    {"roughing_toolpath", 31, false},
    {"SaveJobAs", 15, false},
    {"SaveJob", 15, false},
    {"SaveRelief3d", 23, false},
    {"SaveReliefAsBitmap", 23, false},
    {"SaveSTL", 23, false},
    {"ScaleGeometry", 31, false},
    {"selectmachine", 31, true},
    {"selectmaterial", 31, false},
    {"SetAreaToMachine", 31, false},
    {"SetGeometrySize", 31, false},
    {"SetJobType", 15, false},
    {"setmachiningmargin", 31, false},
    {"setmaxdepth", 31, false},
    {"settolerance", 31, false},
    {"SetProgramZero3a", 29, false},
    {"show_clnet", 31, false},
    {"SmoothBitmap", 23, false},
    {"StockPrepToolpath", 31, false},
    {"Test", 31, false},
    {"toolpath_contour", 9, false},
    {"toolpath_pocket", 9, false},
    {"waterline_finish_toolpath", 31, false},
};

// Works on its own copy and changes ASCII letters only, so digits and underscores stay:
// "open_rvf_file" becomes "OPEN_RVF_FILE".
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Copies the names in registry order into strings of its own, so a list taken earlier can still be
// compared after a command was unregistered.
std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < GetCommandCount(); ++i) names.emplace_back(GetCommandAt(i)->GetName());
    return names;
}

// Compares with the exact letter case, unlike the registry's lookup, so a command registered as
// "open" would not pass for "Open".
bool InTable(const std::string& name)
{
    return std::any_of(std::begin(kProgramCommands), std::end(kProgramCommands),
                       [&](const Row& row) { return name == row.name; });
}

TEST(CommandTable, EveryCommandIsRegisteredUnderItsNameWithItsMaskAndConcurrency)
{
    for (const Row& row : kProgramCommands) {
        SCOPED_TRACE(row.name);
        // Many names are in lower or mixed case, so asking in upper case also tests that the
        // lookup ignores case.
        const CCAMCommand* command = FindCommand(Upper(row.name));
        if (!command) {
            ADD_FAILURE() << "not found in upper case";
            // Goes on to the next row instead of ending the test, so one run reports every missing
            // command.
            continue;
        }
        // The command must give the table's spelling, not the upper-case text it was asked for.
        EXPECT_STREQ(command->GetName(), row.name);
        EXPECT_EQ(command->GetStateMask(), row.mask);
        EXPECT_EQ(command->GetConcurrent(), row.concurrent);
        EXPECT_TRUE(command->IsEnabled());
    }
}

TEST(CommandTable, TheRegistryHoldsNothingElseAndKeepsTheProgramsOrder)
{
    const std::vector<std::string> registered = RegisteredNames();
    for (const std::string& name : registered) EXPECT_TRUE(InTable(name)) << name << " is not a program command";
    std::vector<std::string> expected;
    // Rows that are not registered are left out of the expected list. A missing command is thus
    // reported by the test above, while this comparison fails on a wrong order or on a name
    // registered twice.
    for (const Row& row : kProgramCommands)
        if (std::find(registered.begin(), registered.end(), row.name) != registered.end())
            expected.emplace_back(row.name);
    EXPECT_EQ(registered, expected);
}

TEST(CommandTable, ACommandSetAsideAndRegisteredAgainReturnsToItsPlace)
{
    CCAMCommand* open = FindCommand("Open");
    ASSERT_NE(open, nullptr);
    const std::vector<std::string> before = RegisteredNames();
    UnregisterCommand(open);
    // A non-fatal check, so the command is registered again below even if this one fails; other
    // tests look in the same registry.
    EXPECT_EQ(FindCommand("open"), nullptr);
    RegisterCommand(open);
    // Equality of the whole list shows that the command went back to its old position and was not
    // appended at the end.
    EXPECT_EQ(RegisteredNames(), before);
}

using CommandLookup = rivelto::test::AppFixture;

TEST_F(CommandLookup, TheExecutorRefusesANameOutsideTheTable)
{
    CRivelto& app = Start();
    const unsigned count = GetCommandCount();
    // Near misses: one letter too many, an empty name and a trailing space. The lookup must
    // neither match a prefix nor trim the text.
    for (const char* name : {"show_clnets", "opens", "", "Open "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(app.FindCommand(name), nullptr);
        EXPECT_FALSE(app.ExecuteCommand(name));
    }
    EXPECT_EQ(GetCommandCount(), count);
    EXPECT_TRUE(ui.Messages().empty()) << "refused without a message";
}

}  // namespace

}  // namespace command_table_test
