// The part loaders of STEP files, mesh files and flat drawings are in the
// registry of every program that links the application library, under their
// names, offered in every state and never run beside another command.
#include "commands/command.h"
#include "commands/command_registry.h"

#include <gtest/gtest.h>

namespace part_loader_commands_test {

namespace {

TEST(PartLoaderCommands, AreRegisteredOfferedAlwaysAndExclusive)
{
    for (const char* name : {"open_step_file", "open_msf_file", "Extrude2D"}) {
        SCOPED_TRACE(name);
        const CCAMCommand* command = FindCommand(name);
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ(command->GetName(), name);
        EXPECT_EQ(command->GetStateMask(), kStateAll);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

}  // namespace

}  // namespace part_loader_commands_test
