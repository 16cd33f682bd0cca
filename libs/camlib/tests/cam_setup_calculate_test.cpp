#include "camlib/cam_setup.h"

#include "camlib/machine_op_registry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/platform/process_priority.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/mesh_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/recording_setup_fixtures.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

using namespace camlib::test;

// The doubles go through the registry like any operation kind.
const bool kRegistered = [] {
    RegisterMachineOp(RecordingSurfaceOp::kKey, [] { return std::make_shared<RecordingSurfaceOp>(); });
    RegisterMachineOp(RecordingFlatOp::kKey, [] { return std::make_shared<RecordingFlatOp>(); });
    return true;
}();

class SetupCalculation : public ::testing::Test {
protected:
    SetupCalculation() : setup(L"Top Setup")
    {
        EXPECT_TRUE(kRegistered);
        // Stock 0..20 in x and y, 0..10 in z; a part 2..18 square.
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(20, 20, 10)));
        setup.SetMaxDepth(6.0);
        part->mesh.AddMesh(BoxMesh(Point(2, 2, 0), Point(18, 18, 8), false));
        part->outline.push_back(CPolyline2d(Rect2d(2, 2, 18, 18)));
    }

    std::shared_ptr<RecordingSurfaceOp> AddSurfaceOp()
    {
        auto op = std::dynamic_pointer_cast<RecordingSurfaceOp>(CreateMachineOp(RecordingSurfaceOp::kKey));
        setup.AddOperation(op);
        return op;
    }
    std::shared_ptr<RecordingFlatOp> AddFlatOp()
    {
        auto op = std::dynamic_pointer_cast<RecordingFlatOp>(CreateMachineOp(RecordingFlatOp::kKey));
        setup.AddOperation(op);
        return op;
    }
    bool Run()
    {
        code = -1;
        message.clear();
        return setup.Calculate(part, progress, &code, &message);
    }

    cam_setup setup;
    std::shared_ptr<OutlinedPart> part = std::make_shared<OutlinedPart>();
    std::shared_ptr<rv::progress> progress = MakeProgress();
    int code = -1;
    std::wstring message;
};

TEST_F(SetupCalculation, NoOperationsIsCodeTwo)
{
    EXPECT_FALSE(Run());
    EXPECT_EQ(code, cam_setup::kNoOperations);
    EXPECT_EQ(message, L"No machine operations enabled");
    EXPECT_TRUE(part->feedTolerances.empty());
}

TEST_F(SetupCalculation, NothingToCalculateBuildsNothing)
{
    auto disabled = AddSurfaceOp();
    disabled->SetEnabled(false);
    auto clean = AddFlatOp();
    clean->MarkClean();
    auto toolless = AddSurfaceOp();
    toolless->rec.withoutTool = true;

    EXPECT_TRUE(Run());
    EXPECT_EQ(code, cam_setup::kFailed) << "nothing calculated is not a success";
    EXPECT_TRUE(part->feedTolerances.empty()) << "no cutting surface built";
    EXPECT_TRUE(disabled->rec.calls.empty());
    EXPECT_TRUE(clean->rec.calls.empty());
    EXPECT_TRUE(toolless->rec.calls.empty());
}

TEST_F(SetupCalculation, DisabledAndCleanOperationsAreSkipped)
{
    auto disabled = AddSurfaceOp();
    disabled->SetEnabled(false);
    auto clean = AddFlatOp();
    clean->MarkClean();
    auto work = AddFlatOp();
    auto surface = AddSurfaceOp();

    EXPECT_TRUE(Run()) << std::string(message.begin(), message.end());
    EXPECT_EQ(code, cam_setup::kSuccess);
    EXPECT_TRUE(disabled->rec.calls.empty());
    EXPECT_TRUE(disabled->IsDirty()) << "a skipped operation keeps its mark";
    EXPECT_TRUE(clean->rec.calls.empty());
    ASSERT_EQ(work->rec.calls.size(), 1u);
    ASSERT_EQ(surface->rec.calls.size(), 1u);
    EXPECT_TRUE(surface->rec.calls[0].hadSurface);
    EXPECT_FALSE(surface->IsDirty());
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
}

TEST_F(SetupCalculation, OperationBoxIsStockGrownByMarginDownToMaxDepth)
{
    setup.SetMachineMargin(3.0);
    auto op = AddFlatOp();
    ASSERT_TRUE(Run());
    ASSERT_EQ(op->rec.calls.size(), 1u);
    const BoundingBox& box = op->rec.calls[0].box;
    EXPECT_DOUBLE_EQ(box.min.x, -3.0);
    EXPECT_DOUBLE_EQ(box.min.y, -3.0);
    EXPECT_DOUBLE_EQ(box.max.x, 23.0);
    EXPECT_DOUBLE_EQ(box.max.y, 23.0);
    EXPECT_DOUBLE_EQ(box.min.z, 4.0);
    EXPECT_DOUBLE_EQ(box.max.z, 10.0);
}

TEST_F(SetupCalculation, ToleranceIsClampedToTheSurfaceRange)
{
    struct Case {
        double a, b;     // the two operations' tolerances, mm
        double surface;  // the tolerance the cutting surface is built with
    } const cases[] = {
        {0.5, 1.0, 0.25},      // the coarsest surface allowed
        {0.001, 0.5, 0.0025},  // the finest surface allowed
        {0.1, 0.05, 0.05},     // the smaller of the two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        setup.ClearOperations();
        part->feedTolerances.clear();
        AddFlatOp()->SetTolerance(Dimension::MM(c.a));
        AddFlatOp()->SetTolerance(Dimension::MM(c.b));
        ASSERT_TRUE(Run());
        ASSERT_EQ(part->feedTolerances.size(), 1u);
        // Dimension keeps the value in its unit; mm in, mm out.
        EXPECT_NEAR(part->feedTolerances[0], c.surface, 1e-12);
    }
}

TEST_F(SetupCalculation, BoundaryOutsideTheStockLeavesAnEmptyRegion)
{
    setup.SetBoundaries({CPolyline(Rect2d(50, 50, 60, 60))}, {});
    auto op = AddSurfaceOp();
    ASSERT_TRUE(Run());
    ASSERT_EQ(op->rec.calls.size(), 1u);
    EXPECT_FALSE(op->rec.calls[0].region.HasContours());
    EXPECT_FALSE(op->rec.calls[0].region.Contains(Point(10, 10, 0)));
}

TEST_F(SetupCalculation, ExclusionBecomesAnIslandOfThePartRegion)
{
    setup.SetMachineEntireStock(false);
    setup.SetMachineMargin(1.0);
    setup.SetBoundaries({}, {CPolyline(Rect2d(8, 8, 12, 12))});
    auto op = AddSurfaceOp();
    ASSERT_TRUE(Run()) << std::string(message.begin(), message.end());
    ASSERT_EQ(op->rec.calls.size(), 1u);
    const MachineRegion::Polylines& region = op->rec.calls[0].region;
    ASSERT_TRUE(region.HasContours());
    EXPECT_FALSE(region.islands.empty());
    EXPECT_FALSE(region.Contains(Point(10, 10, 0))) << "inside the exclusion";
    EXPECT_TRUE(region.Contains(Point(4, 4, 0))) << "on the part";
    EXPECT_TRUE(region.Contains(Point(1.5, 10, 0))) << "within the margin";
    EXPECT_FALSE(region.Contains(Point(0.5, 10, 0))) << "beyond the margin";
    ASSERT_EQ(part->outlineLevels.size(), 1u);
    EXPECT_DOUBLE_EQ(part->outlineLevels[0], 4.0) << "stock top minus the maximum depth";
}

TEST_F(SetupCalculation, CancelWhileAnalyzingGeometryTouchesNoOperation)
{
    auto op = AddSurfaceOp();
    part->onFeed = [this](const std::shared_ptr<rv::progress>&) { progress->Cancel(); };
    EXPECT_FALSE(Run());
    EXPECT_EQ(code, cam_setup::kFailed);
    EXPECT_TRUE(op->rec.calls.empty());
    EXPECT_TRUE(op->IsDirty());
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
    EXPECT_TRUE(first->IsDirty()) << "a cut-short toolpath is not up to date";
    EXPECT_TRUE(second->rec.calls.empty());
    EXPECT_TRUE(second->IsDirty());
}

TEST_F(SetupCalculation, ThrowingOperationsAreReportedAndStopTheLoop)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<rv::progress>&)> action;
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
        bad->rec.result = false;
        auto later = AddFlatOp();
        EXPECT_FALSE(Run());
        EXPECT_EQ(code, c.code);
        EXPECT_NE(message.find(L"Roughing 1"), std::wstring::npos);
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
    EXPECT_EQ(good->rec.calls.size(), 1u);
    EXPECT_TRUE(toolless->rec.calls.empty());
    EXPECT_TRUE(toolless->IsDirty());

    auto flat = std::make_shared<CTool>();
    flat->SetDiameterMM(0.0);
    ASSERT_EQ(flat->GetDiameter(), 0.0);
    toolless->rec.withoutTool = false;
    toolless->SetTool(flat);
    good->MarkDirty();
    EXPECT_FALSE(Run());
    EXPECT_NE(message.find(L"Finishing 2"), std::wstring::npos);
    EXPECT_TRUE(toolless->rec.calls.empty());
}

TEST_F(SetupCalculation, PriorityIsLoweredWhileCalculatingAndRestored)
{
    const int before = rv::platform::GetProcessPriority();
    int during = before;
    auto op = AddFlatOp();
    op->rec.action = [&](auto&) { during = rv::platform::GetProcessPriority(); };
    ASSERT_TRUE(Run());
    if (before < 19) {
        EXPECT_GT(during, before);
    }
    EXPECT_EQ(rv::platform::GetProcessPriority(), before);
}

}  // namespace
