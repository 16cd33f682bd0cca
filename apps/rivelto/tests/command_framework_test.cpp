// The command base, its registry and Result: lookups that ignore letter case
// and keep the first registration, counts of running commands, and a command
// that threw no longer counting as running.
#include "commands/command.h"
#include "commands/command_registry.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/json_value.h"

#include "support/test_command.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace command_framework_test {

namespace {

using rivelto::test::TestCommand;

TEST(CommandRegistry, LookupIgnoresLetterCaseAndTheFirstRegistrationWins)
{
    // Constructing a command registers it. This name differs from the first only in case, so the
    // object exists but never enters the registry.
    TestCommand first("FwOpen", false, nullptr);
    TestCommand second("fwopen", false, nullptr);
    TestCommand other("fw_Open_Stl_File", true, nullptr);

    struct Case {
        const char* name;
        CCAMCommand* found;
    };
    // The match is on the whole name: a trailing space or a missing last letter finds nothing, and
    // neither does an empty name.
    const Case cases[] = {
        {"FwOpen", &first}, {"FWOPEN", &first},  {"fwopen", &first},  {"fw_open_stl_file", &other},
        {"FW_OPEN_STL_FILE", &other}, {"fwopen ", nullptr}, {"fwope", nullptr}, {"", nullptr},
        // Only A to Z fold: a letter outside them never matches another.
        {"FWÖPEN", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindCommand(c.name), c.found);
    }

    // FindCommand would return the first match even if the second were registered behind it, so
    // the registry itself is walked. Commands are told apart by address, since others may be
    // registered as well.
    unsigned registered = 0;
    for (unsigned i = 0; i < GetCommandCount(); ++i) {
        EXPECT_NE(GetCommandAt(i), &second) << "a second \"fwopen\" was registered";
        if (GetCommandAt(i) == &first || GetCommandAt(i) == &other) ++registered;
    }
    EXPECT_EQ(registered, 2u);
}

TEST(CommandRegistry, ACommandLeavesTheRegistryWithItsObject)
{
    // The registry is shared by the whole process, so counts are compared with this starting value
    // and not with fixed numbers.
    const unsigned before = GetCommandCount();
    {
        // The inner scope ends the command's life before the checks below; its destructor has to
        // take it out of the registry, or a dangling pointer would remain.
        TestCommand command("FwTransient", false, nullptr);
        EXPECT_EQ(GetCommandCount(), before + 1);
        EXPECT_EQ(FindCommand("fwtransient"), &command);
    }
    EXPECT_EQ(GetCommandCount(), before);
    EXPECT_EQ(FindCommand("fwtransient"), nullptr);
    // A name freed by its command can be registered again.
    TestCommand again("FwTransient", true, nullptr);
    EXPECT_EQ(FindCommand("FWTRANSIENT"), &again);
}

TEST(CommandRegistry, EnableAndShutdownReachEveryCommandInRegistrationOrder)
{
    // Declared before the commands because each keeps a reference to it, and locals are destroyed
    // in reverse order.
    std::vector<std::string> order;
    struct Recording : TestCommand {
        Recording(const char* name, std::vector<std::string>& log) : TestCommand(name, false, nullptr), log_(log) {}
        // Only logs and sets no flag, so the IsShutDown() checks at the end show that the flag
        // does not depend on what an override does.
        void OnShutdown() override { log_.push_back(GetName()); }
        std::vector<std::string>& log_;
    };
    // Declarators are constructed from left to right, which fixes the registration order expected
    // below.
    Recording a("FwShutA", order), b("FwShutB", order), c("FwShutC", order);
    b.Disable();
    EXPECT_FALSE(b.IsEnabled());
    EnableAllCommands();
    EXPECT_TRUE(b.IsEnabled());

    ShutdownAllCommands();
    EXPECT_EQ(order, (std::vector<std::string>{"FwShutA", "FwShutB", "FwShutC"}));
    EXPECT_TRUE(a.IsShutDown() && b.IsShutDown() && c.IsShutDown());
}

// The outer command runs the exclusive one from inside its own run, and each notes the counts it
// sees. With nothing running before, the outer one sees (1, 0) and the inner one (2, 1). The
// command named "FwCountConcurrent" is registered but not invoked, and so is not counted.
TEST(CommandRegistry, RunningCommandsAreCountedInsideTheirRun)
{
    ScriptedUiHost ui;
    TestCommand concurrent("FwCountConcurrent", true, nullptr);
    std::vector<std::pair<int, int>> seen;  // (all, exclusive only) from inside each run
    TestCommand exclusive("FwCountExclusive", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        seen.emplace_back(CountRunningCommands(false), CountRunningCommands(true));
        return Result::Ok();
    });
    TestCommand outer("FwCountOuter", true, [&](TestCommand&, CRivelto* app, CRiveltoDoc* doc, const json_value& p) {
        // Noted before the nested Invoke, so this is seen[0] and the inner run's pair is seen[1].
        seen.emplace_back(CountRunningCommands(false), CountRunningCommands(true));
        return exclusive.Invoke(ui, app, doc, p);
    });
    const int allBefore = CountRunningCommands(false);
    EXPECT_TRUE(outer.Invoke(ui, nullptr, nullptr, json_value()).IsOk());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(allBefore + 1, 0));  // the concurrent outer one only
    EXPECT_EQ(seen[1], std::make_pair(allBefore + 2, 1));
    EXPECT_EQ(CountRunningCommands(false), allBefore);
}

TEST(CCAMCommand, RunningAndViewOwnershipEndWithTheRunEvenWhenItThrows)
{
    ScriptedUiHost ui;
    bool runningInside = false;
    bool ownsViewInside = false;
    TestCommand thrower("FwThrower", false, [&](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
        runningInside = self.IsRunning();
        // Never taken back by the body, so the checks after the throw show that the end of the run
        // clears it.
        self.SetViewOwned(true);
        ownsViewInside = self.OwnsView();
        throw std::runtime_error("broken");
        // Never reached, but it gives the lambda its return type; without it the type would be
        // deduced as void.
        return Result::Ok();
    });
    // Invoke cleans up and lets the exception through; it does not turn it into a Result.
    EXPECT_THROW(thrower.Invoke(ui, nullptr, nullptr, json_value()), std::runtime_error);
    EXPECT_TRUE(runningInside);
    EXPECT_TRUE(ownsViewInside);
    EXPECT_FALSE(thrower.IsRunning());
    EXPECT_FALSE(thrower.OwnsView());
    EXPECT_EQ(CountRunningCommands(true), 0);
}

TEST(CCAMCommand, ParametersReachRunAsGiven)
{
    ScriptedUiHost ui;
    json_value got;
    TestCommand command("FwParams", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value& params) {
        got = params;
        return Result::Ok();
    });
    command.Invoke(ui, nullptr, nullptr, json_value());
    EXPECT_FALSE(got.IsDefined());  // no parameters: the undefined value, not null or an object
    json_value params;
    params["UUID"].SetString("OP-1");
    // The second run overwrites what the first one stored in got, so the checks for the undefined
    // value have to come before it.
    command.Invoke(ui, nullptr, nullptr, params);
    std::string uuid;
    EXPECT_TRUE(got.Get("UUID").GetString(uuid, false));
    EXPECT_EQ(uuid, "OP-1");
}

TEST(CCAMCommand, StateMaskOffersACommandOnlyWhenEveryStateThatHoldsIsInIt)
{
    struct Case {
        int mask;
        int states;
        bool offered;
    };
    // One shared bit is not enough. Mask 9 (8 + 1) offers the command for a three-axis job with a
    // polygon model. Mask 29 contains both of those bits and lacks only 2 of the low five, yet it
    // refuses a two-sided job with the same model.
    const Case cases[] = {
        {31, kStateTwoSidedJob | kStateReliefModel, true},
        {15, kStateThreeAxisJob | kStateReliefModel, false},  // not with a relief
        {15, kStateThreeAxisJob | kStatePolygonModel, true},
        {29, kStateTwoSidedJob | kStatePolygonModel, false},   // not in a two-sided job
        {9, kStateThreeAxisJob | kStatePolygonModel, true},
        {9, kStatePolygonModel, true},  // a quick-flip job: only the geometry restricts
        {23, kStatePolygonModel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " states " << c.states);
        // Destroyed at the end of each pass, which frees the name for the next row.
        TestCommand command("FwMask", false, nullptr, c.mask);
        EXPECT_EQ(command.IsOffered(c.states), c.offered);
    }
}

TEST(Result, StatusesAndAppendedMessages)
{
    // A default Result counts as a failure, so a path that forgets to set one cannot pass for
    // success.
    const Result failed;
    EXPECT_EQ(failed.status, Result::kFailed);
    EXPECT_TRUE(failed.IsError());
    EXPECT_EQ(failed.message, "");

    Result error = Result::Error("Error loading ASCII STL file:");
    // No separator is added, so the caller brings its own line break.
    error.AppendMessage("\nline 3");
    EXPECT_EQ(error.message, "Error loading ASCII STL file:\nline 3");

    Result ok = Result::Ok();
    ok.AppendMessage("ignored");
    EXPECT_TRUE(ok.IsOk());
    EXPECT_EQ(ok.message, "");

    // Cancelled is neither OK nor an error: code that tests only !IsOk() treats a cancel like a
    // failure. Like OK, it drops appended text.
    Result cancelled = Result::Cancelled();
    cancelled.AppendMessage("ignored");
    EXPECT_EQ(cancelled.status, Result::kCancelled);
    EXPECT_FALSE(cancelled.IsOk());
    EXPECT_FALSE(cancelled.IsError());
    EXPECT_EQ(cancelled.message, "");
}

}  // namespace

}  // namespace command_framework_test
