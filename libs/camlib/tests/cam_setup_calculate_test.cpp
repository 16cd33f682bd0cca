// The set-up calculation's run through its operations: which are
// calculated, how failures, exceptions and cancellation end the run, and
// what the caller's progress node shows.
#include "camlib/cam_setup.h"

#include "camlib/heightmap_geometry.h"
#include "camlib/tool.h"
#include "rv/coordinate_frame.h"
#include "rv/exception.h"
#include "rv/platform/process_priority.h"
#include "rv/progress.h"
#include "support/captured_log.h"
#include "support/setup_calculation_fixture.h"
#include "support/stdout_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>

namespace cam_setup_calculate_test {

namespace {

using namespace camlib::test;

// Drives a set-up calculation with operations that record their calls, and checks the result,
// code, message, dirty marks and progress for the ways a run can end. A test adds operations to
// `setup`, plants a fault, a cancel or a probe in a callback of the part or of an operation, runs,
// and reads what was recorded. The callbacks fire inside the calculation, so they can stop it,
// throw through it or sample its state midway. Looped cases share one fixture, so whatever an
// earlier row could leave behind must be reset before the next run.
TEST_F(SetupCalculation, NoOperationsIsCodeTwo)
{
    EXPECT_FALSE(Run());
    EXPECT_EQ(code, cam_setup::kNoOperations);
    EXPECT_EQ(message, L"No machine operations enabled");
    EXPECT_TRUE(part->feeds.empty());
}

TEST_F(SetupCalculation, NothingToCalculateBuildsNothing)
{
    // Disabled and up-to-date operations: nothing to do, which is no error.
    auto disabled = AddSurfaceOp();
    disabled->SetEnabled(false);
    auto clean = AddFlatOp();
    clean->MarkClean();

    EXPECT_TRUE(Run());
    // The return value and the code differ here: true says nothing went wrong, while kSuccess
    // needs an operation that was really calculated. A caller reading only the code would take
    // this run for a failure.
    EXPECT_EQ(code, cam_setup::kFailed) << "nothing calculated is not a success";
    EXPECT_TRUE(message.empty());
    EXPECT_TRUE(part->feeds.empty()) << "no cutting surface built";
    EXPECT_TRUE(part->outlineLevels.empty());
    EXPECT_TRUE(progress->IsDone());
    EXPECT_TRUE(disabled->rec.calls.empty());
    EXPECT_TRUE(clean->rec.calls.empty());
}

TEST_F(SetupCalculation, NoUsableToolAnywhereIsAnErrorBeforeAnythingIsBuilt)
{
    struct Case {
        const char* name;
        bool missing;  // no tool at all, else a tool of diameter 0
    } const cases[] = {{"no tool", true}, {"diameter 0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the previous row's operation, which has the same name, would still be in
        // the list and could satisfy the message check.
        setup.ClearOperations();
        part->feeds.clear();
        // The previous row left its node done, so a reused node would pass the IsDone check below
        // whatever this run did.
        progress = MakeProgress();
        auto disabled = AddFlatOp();
        // Being disabled, it offers no way past the error, whatever tool it carries.
        disabled->SetEnabled(false);
        auto op = AddSurfaceOp();
        op->SetName(L"Finishing 3");
        if (c.missing) {
            op->rec.withoutTool = true;
        } else {
            auto flat = std::make_shared<CTool>();
            flat->SetDiameterMM(0.0);
            op->SetTool(flat);
        }
        EXPECT_FALSE(Run()) << "an operation the user wants cut silently not cut";
        EXPECT_EQ(code, cam_setup::kFailed);
        EXPECT_NE(message.find(L"Finishing 3"), std::wstring::npos);
        EXPECT_TRUE(part->feeds.empty()) << "no cutting surface built";
        EXPECT_TRUE(op->rec.calls.empty());
        // The mark must survive the error, or a later run would skip the operation as up to date.
        EXPECT_TRUE(op->IsDirty());
        EXPECT_TRUE(progress->IsDone());
    }
}

TEST_F(SetupCalculation, DisabledAndCleanOperationsAreSkipped)
{
    auto disabled = AddSurfaceOp();
    disabled->SetEnabled(false);
    auto clean = AddFlatOp();
    clean->MarkClean();
    auto work = AddFlatOp();
    auto surface = AddSurfaceOp();

    EXPECT_TRUE(Run()) << Why();
    EXPECT_EQ(code, cam_setup::kSuccess);
    EXPECT_TRUE(disabled->rec.calls.empty());
    EXPECT_TRUE(disabled->IsDirty()) << "a skipped operation keeps its mark";
    EXPECT_TRUE(clean->rec.calls.empty());
    ASSERT_EQ(work->rec.calls.size(), 1u);
    ASSERT_EQ(surface->rec.calls.size(), 1u);
    EXPECT_TRUE(surface->rec.calls[0].hadSurface);
    EXPECT_FALSE(surface->IsDirty());
    // Skipped operations fill their share too: two of the four never ran, yet the total reaches
    // 1.0.
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
}

TEST_F(SetupCalculation, CancelBeforeTheOperationsTouchesNone)
{
    // Cancelled while the cutting surface is built, or while the part's
    // outline gives the region (whole-stock flag off).
    for (bool duringRegion : {false, true}) {
        SCOPED_TRACE(duringRegion ? "Calculating Boundary" : "Analyzing Geometry");
        setup.ClearOperations();
        progress = MakeProgress();
        // The part's outline is asked for only when the whole-stock flag is off, so the row that
        // cancels from onOutline needs it off. The operation must be a surface one for the same
        // reason.
        setup.SetMachineEntireStock(!duringRegion);
        auto op = AddSurfaceOp();
        // Both hooks are cleared first. Otherwise the first row's onFeed would cancel the second
        // run during the surface build, and the region step would never be reached.
        part->onFeed = nullptr;
        part->onOutline = nullptr;
        if (duringRegion) {
            part->onOutline = [this] { progress->Cancel(); };
        } else {
            // The node passed in is ignored; the cancel goes to the caller's own node, as a user's
            // would.
            part->onFeed = [this](const std::shared_ptr<rv::progress>&) { progress->Cancel(); };
        }
        EXPECT_FALSE(Run());
        // A cancel has no code of its own and shares kFailed with real errors.
        EXPECT_EQ(code, cam_setup::kFailed);
        EXPECT_TRUE(op->rec.calls.empty());
        EXPECT_TRUE(op->IsDirty());
    }
}

TEST_F(SetupCalculation, CancelDuringAnOperationLeavesItMarked)
{
    auto first = AddSurfaceOp();
    // The user cancels while the operation runs; it stops early but reports
    // success, leaving a partial toolpath.
    first->rec.action = [this](const std::shared_ptr<rv::progress>&) { progress->Cancel(); };
    auto second = AddFlatOp();
    EXPECT_FALSE(Run());
    EXPECT_EQ(code, cam_setup::kFailed);
    // Success reported by the operation is not enough to clear its mark: the run must also be
    // uncancelled when the operation returns.
    EXPECT_TRUE(first->IsDirty()) << "a cut-short toolpath is not up to date";
    EXPECT_TRUE(second->rec.calls.empty());
    EXPECT_TRUE(second->IsDirty());
}

TEST_F(SetupCalculation, ThrowingOperationsAreReportedAndStopTheLoop)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<rv::progress>&)> action;
        // A length_error counts as lack of memory like bad_alloc, since standard containers throw
        // it when asked for more than they can ever hold.
        int code;
        const wchar_t* text;  // expected in the message
    } const cases[] = {
        {"bad_alloc", [](auto&) { throw std::bad_alloc(); }, cam_setup::kOutOfMemory, L"memory"},
        {"length_error", [](auto&) { throw std::length_error("vector"); }, cam_setup::kOutOfMemory, L"memory"},
        {"rv::Exception", [](auto&) { throw rv::Exception("grid range"); }, cam_setup::kFailed, L"grid range"},
        {"C string", [](auto&) { throw "bestDistance >= 0"; }, cam_setup::kFailed, L"bestDistance >= 0"},
        {"runtime_error", [](auto&) { throw std::runtime_error("bad row"); }, cam_setup::kFailed, L"bad row"},
        {"int", [](auto&) { throw 7; }, cam_setup::kFailed, L"unknown"},
        {"returns false", [](auto&) {}, cam_setup::kFailed, L"failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.ClearOperations();
        auto bad = AddSurfaceOp();
        bad->SetName(L"Roughing 1");
        bad->rec.action = c.action;
        // This matters only in the last row, whose action returns normally. In the others the
        // exception leaves before a result can be given.
        bad->rec.result = false;
        auto later = AddFlatOp();
        EXPECT_FALSE(Run());
        EXPECT_EQ(code, c.code);
        EXPECT_NE(message.find(L"Roughing 1"), std::wstring::npos);
        // Exceptions that carry text must pass it on, such as "grid range"; a thrown int has none,
        // so the message says "unknown" instead.
        EXPECT_NE(message.find(c.text), std::wstring::npos);
        EXPECT_TRUE(bad->IsDirty());
        EXPECT_TRUE(later->rec.calls.empty());
        EXPECT_TRUE(later->IsDirty());
    }
}

TEST_F(SetupCalculation, OperationWithoutUsableToolIsAnErrorNamingIt)
{
    auto good = AddFlatOp();
    auto toolless = AddFlatOp();
    toolless->SetName(L"Finishing 2");
    toolless->rec.withoutTool = true;
    EXPECT_FALSE(Run());
    EXPECT_EQ(code, cam_setup::kFailed);
    EXPECT_NE(message.find(L"Finishing 2"), std::wstring::npos);
    // One usable tool is enough to get the run started, so the error comes only when the loop
    // reaches the second operation, after the first has been calculated.
    EXPECT_EQ(good->rec.calls.size(), 1u);
    EXPECT_TRUE(toolless->rec.calls.empty());
    EXPECT_TRUE(toolless->IsDirty());

    auto flat = std::make_shared<CTool>();
    flat->SetDiameterMM(0.0);
    ASSERT_EQ(flat->GetDiameter(), 0.0);
    toolless->rec.withoutTool = false;
    toolless->SetTool(flat);
    // Gives the second run an operation with a usable tool to calculate again, whatever mark the
    // first run left on it.
    good->MarkDirty();
    EXPECT_FALSE(Run());
    EXPECT_NE(message.find(L"Finishing 2"), std::wstring::npos);
    // The record is not cleared between the runs, so this covers both of them.
    EXPECT_TRUE(toolless->rec.calls.empty());
}

TEST_F(SetupCalculation, PhasesCountAThirdEachAndOperationsAnEqualShare)
{
    auto disabled = AddFlatOp();
    disabled->SetEnabled(false);
    auto clean = AddFlatOp();
    clean->MarkClean();
    // Third in the list on purpose: the two skipped operations come before it, and the surface
    // operation after it is still to do when the probe fires.
    auto probe = AddFlatOp();
    AddSurfaceOp();
    // No real progress value is negative, so a probe that is never called fails the comparison
    // below.
    double seen = -1.0;
    // Samples the caller's whole node, not the operation's own share; the value expected here is
    // 2.5 / 3, about 0.833.
    probe->rec.action = [&](auto&) { seen = progress->GetProgress(); };

    ASSERT_TRUE(Run()) << Why();
    ASSERT_EQ(progress->ChildCount(), 3);
    EXPECT_EQ(progress->GetChild(0)->GetMessage(), L"Analyzing Geometry");
    EXPECT_EQ(progress->GetChild(1)->GetMessage(), L"Calculating Boundary");
    EXPECT_EQ(progress->GetChild(2)->GetMessage(), L"Toolpath Operations");
    EXPECT_EQ(progress->GetChild(2)->ChildCount(), 4) << "one child per operation, skipped ones included";
    // When the third operation starts: the surface and the boundary are done
    // and two of the four operations (both skipped) are finished. Exact
    // sums of thirds and quarters: 1e-12.
    EXPECT_NEAR(seen, (1.0 + 1.0 + 2.0 / 4.0) / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
}

TEST_F(SetupCalculation, FailedSurfaceBuildTouchesNoOperation)
{
    struct Case {
        const char* name;
        // Takes no node, unlike the operations' actions, so a small lambda further down adapts it
        // to onFeed.
        std::function<void()> fault;
        int code;
        const wchar_t* text;  // expected in the message
    } const cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, cam_setup::kOutOfMemory, L"memory"},
        {"length_error", [] { throw std::length_error("vector"); }, cam_setup::kOutOfMemory, L"memory"},
        {"rv::Exception", [] { throw rv::Exception("degenerate mesh"); }, cam_setup::kFailed, L"degenerate mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.ClearOperations();
        part->outlineLevels.clear();
        auto op = AddSurfaceOp();
        // Capturing by reference is sound because c names an element of the array, which outlives
        // each run in this loop.
        part->onFeed = [&c](const std::shared_ptr<rv::progress>&) { c.fault(); };
        EXPECT_FALSE(Run());
        EXPECT_EQ(code, c.code);
        EXPECT_NE(message.find(c.text), std::wstring::npos) << Why();
        EXPECT_TRUE(op->rec.calls.empty());
        EXPECT_TRUE(op->IsDirty());
        // Shows the order of the phases: the surface comes first, and its failure ends the run
        // before the part's outline is asked for.
        EXPECT_TRUE(part->outlineLevels.empty()) << "no region after a failed surface";
        EXPECT_TRUE(progress->IsDone());
    }
}

TEST_F(SetupCalculation, PartThatCannotBeMovedIntoTheFrameIsAnErrorNotAnEscape)
{
    // The first step on the part, before the cutting surface: a height map
    // takes translations only, so the bottom set-up of a relief (frame turned
    // 180 degrees about X) throws from its Transform; the other rows throw
    // each kind from a part's Transform.
    struct Case {
        const char* name;
        std::function<void()> fault;  // null: the height map in the turned frame
        int code;
        const wchar_t* text;  // expected in the message
    } const cases[] = {
        {"height map, turned frame", nullptr, cam_setup::kFailed, L"only translations allowed"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, cam_setup::kOutOfMemory, L"memory"},
        {"runtime_error", [] { throw std::runtime_error("singular matrix"); }, cam_setup::kFailed,
         L"singular matrix"},
        {"C string", [] { throw "no frame"; }, cam_setup::kFailed, L"no frame"},
        {"int", [] { throw 3; }, cam_setup::kFailed, L"unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.ClearOperations();
        progress = MakeProgress();
        auto surfaceOp = AddSurfaceOp();
        auto flatOp = AddFlatOp();
        std::shared_ptr<CAMGeometry> geometry;
        if (c.fault) {
            // Undoes the turned frame of the first row, so that the throw comes from the hook and
            // not from the frame.
            setup.SetFrame(CoordinateFrame());
            part->feeds.clear();
            part->onTransform = c.fault;
            geometry = part;
        } else {
            setup.SetFrame(CoordinateFrame::FromAngleX(180.0, Point(0, 0, 0)));
            auto map = std::make_shared<heightmap_geometry>(8, 8, 2.5, 2.5, Point(0, 0, 0));
            for (int y = 0; y < 8; ++y) {
                // The heights ramp along x from 1.0 to 2.75 and are the same in each row.
                for (int x = 0; x < 8; ++x) map->SetHeight(x, y, 1.0 + 0.25 * x);
            }
            geometry = map;
        }
        // Reset by hand because Calculate is called directly below with a geometry that may not be
        // the fixture's part; values left from the previous row could otherwise pass.
        code = -1;
        message.clear();
        // Starts as true so that an exception, which would skip the assignment, also fails the
        // check after it.
        bool ok = true;
        EXPECT_NO_THROW(ok = setup.Calculate(geometry, progress, &code, &message));
        EXPECT_FALSE(ok);
        EXPECT_EQ(code, c.code);
        EXPECT_NE(message.find(c.text), std::wstring::npos) << Why();
        EXPECT_TRUE(progress->IsDone());
        // A failed run still fills the caller's node, so a progress display does not stay stuck
        // part way.
        EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
        EXPECT_TRUE(surfaceOp->rec.calls.empty());
        EXPECT_TRUE(flatOp->rec.calls.empty());
        EXPECT_TRUE(surfaceOp->IsDirty());
        EXPECT_TRUE(flatOp->IsDirty());
        EXPECT_TRUE(part->feeds.empty()) << "no cutting surface after a failed move";
        part->onTransform = nullptr;
    }
}

TEST_F(SetupCalculation, SurfaceMemoryUseIsLoggedNotPrinted)
{
    AddFlatOp();
    bool ok = false;
    // The pattern keeps only level and text, with no time, so the whole log can be matched
    // exactly.
    rv::test::CapturedLog log("[%l] %v");
    const std::string out = camlib::test::StdoutOf([&] { ok = Run(); });
    ASSERT_TRUE(ok) << Why();
    EXPECT_EQ(out, "") << "a library writes no diagnostics to standard output";
    // regex_match must cover the entire text, so one extra log line fails the test. The character
    // class also admits exponent forms such as 1.2e-05.
    EXPECT_TRUE(std::regex_match(log.Text(), std::regex("\\[info\\] CLGeometry memory use: [0-9.e-]+MB\n")))
        << log.Text();
}

TEST_F(SetupCalculation, PriorityIsLoweredWhileCalculatingAndRestored)
{
    const int before = rv::platform::GetProcessPriority();
    // Starts at the old value, so an action that never runs fails the greater-than check.
    int during = before;
    auto op = AddFlatOp();
    op->rec.action = [&](auto&) { during = rv::platform::GetProcessPriority(); };
    ASSERT_TRUE(Run());
    // A larger number means a lower priority, and 19 is the end of the Unix nice scale. A test
    // process already there cannot be lowered further, so only the restoring is checked.
    if (before < 19) {
        EXPECT_GT(during, before);
    }
    EXPECT_EQ(rv::platform::GetProcessPriority(), before);
}

}  // namespace

}  // namespace cam_setup_calculate_test
