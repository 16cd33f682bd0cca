/*
 * Checks how a cam_setup passes changes on to its operations and keeps their order. The fixture
 * shares three operation objects with one setup, so a test changes the setup and reads the effect
 * from the operations' own dirty flags. Tests that count dirty operations first call MarkAllClean,
 * because earlier calls may have left flags set. The others judge defaults, boundaries, duplicates
 * and moves by return values, sizes and order.
 */
#include "camlib/cam_setup.h"

#include "camlib/stock.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "support/outline_fixtures.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cam_setup_test {

namespace {

using camlib::test::Rect;
using camlib::test::TestOperation;

class SetupModel : public ::testing::Test {
protected:
    SetupModel() : setup(L"Top Setup")
    {
        for (auto& op : ops) {
            // The same pointer goes into ops and into the setup, so ops[i] starts out as the
            // setup's operation i.
            op = std::make_shared<TestOperation>();
            setup.AddOperation(op);
        }
    }
    void MarkAllClean()
    {
        for (auto& op : ops) op->MarkClean();
    }
    // With three operations, 3 means that the change reached them all and 0 that it reached none.
    int DirtyCount() const
    {
        int n = 0;
        for (const auto& op : ops) n += op->IsDirty() ? 1 : 0;
        return n;
    }
    std::vector<std::shared_ptr<CMachineOp>> Order() const { return setup.GetOperations(); }

    cam_setup setup;
    std::shared_ptr<CMachineOp> ops[3];
};

TEST(SetupDefaults, NewSetupIsTwentyMillimetreBlockAtTheOrigin)
{
    cam_setup setup(L"Bottom Setup");
    EXPECT_EQ(setup.OperationCount(), 0);
    EXPECT_EQ(setup.GetDescription(), L"Bottom Setup");
    EXPECT_TRUE(setup.GetFrame().GetTransform().IsIdentity());
    const BoundingBox box = setup.GetStock()->GetBoundsIn(setup.GetFrame().GetTransform());
    EXPECT_DOUBLE_EQ(box.min.x, 0.0);
    EXPECT_DOUBLE_EQ(box.max.x, 20.0);
    EXPECT_DOUBLE_EQ(box.max.z, 20.0);
    EXPECT_EQ(setup.GetMachineMargin(), 0.0);
    EXPECT_TRUE(setup.GetMachineEntireStock());
    const json_value json = setup.ToJSON();
    ASSERT_TRUE(json.Get("toolpaths").IsArray());
    EXPECT_EQ(json.Get("toolpaths").Size(), 0);
}

TEST_F(SetupModel, ValueSettersMarkOnlyOnChange)
{
    MarkAllClean();
    // These three calls pass values already held: the margin 0 and the entire-stock flag true are
    // the defaults of a new setup.
    setup.SetMaxDepth(setup.GetMaxDepth());
    setup.SetMachineMargin(0.0);
    setup.SetMachineEntireStock(true);
    // The top differs by only 0.000001, so the stock counts as unchanged; the call still returns
    // true, which therefore doesn't mean that something was marked.
    EXPECT_TRUE(setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(20, 20, 20.000001))));  // equal within 1e-5
    EXPECT_EQ(DirtyCount(), 0);
    setup.SetMaxDepth(3.0);
    EXPECT_EQ(DirtyCount(), 3);

    MarkAllClean();
    EXPECT_TRUE(setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(30, 20, 20))));
    EXPECT_EQ(DirtyCount(), 3);
    MarkAllClean();
    setup.SetFrame(setup.GetFrame());
    EXPECT_EQ(DirtyCount(), 3) << "a frame always marks";
}

TEST_F(SetupModel, AddBoundariesKeepsTheExclusions)
{
    setup.SetBoundaries({Rect(0, 0, 10, 10)}, {Rect(2, 2, 3, 3), Rect(5, 5, 6, 6)});
    MarkAllClean();
    setup.AddBoundaries({Rect(20, 20, 30, 30)});
    EXPECT_EQ(setup.GetMachineBoundaries().size(), 2u);
    EXPECT_EQ(setup.GetMachineExclusions().size(), 2u);
    EXPECT_EQ(DirtyCount(), 3);
    // Boundaries added in separate calls must still get distinct ids.
    EXPECT_NE(setup.GetMachineBoundaries()[0].GetId(), setup.GetMachineBoundaries()[1].GetId());
    setup.ClearBoundaries();
    EXPECT_TRUE(setup.GetMachineBoundaries().empty());
    EXPECT_TRUE(setup.GetMachineExclusions().empty());
}

TEST_F(SetupModel, AddOperationRefusesDuplicatesAndReplacesById)
{
    EXPECT_FALSE(setup.AddOperation(ops[1]));
    EXPECT_EQ(setup.OperationCount(), 3);
    auto twin = std::make_shared<TestOperation>();
    twin->SetId(ops[1]->GetId());
    // False means that no entry was added, not that nothing happened: the twin takes over slot 1
    // from the operation whose id it carries, and the count stays 3.
    EXPECT_FALSE(setup.AddOperation(twin));
    ASSERT_EQ(setup.OperationCount(), 3);
    EXPECT_EQ(setup.GetOperation(1), twin);
    EXPECT_EQ(setup.GetOperation(3), nullptr);
    EXPECT_TRUE(setup.RemoveOperation(twin));
    EXPECT_FALSE(setup.RemoveOperation(twin));
}

TEST_F(SetupModel, MoveOperation)
{
    using V = std::vector<int>;  // expected order as indexes of ops
    // The target is a gap counted before the operation is taken out: 0 to 3 puts it behind the
    // last, 0 to 2 between the other two. Moving 0 to 1 names the gap right behind itself, so
    // nothing moves. Gap 4 is out of range.
    struct Case {
        int from, to;
        bool moved;
        V order;
    } const cases[] = {
        {0, 3, true, {1, 2, 0}}, {2, 0, true, {2, 0, 1}}, {0, 2, true, {1, 0, 2}}, {0, 1, false, {0, 1, 2}},
        {1, 1, false, {0, 1, 2}}, {-1, 0, false, {0, 1, 2}}, {3, 0, false, {0, 1, 2}}, {0, 4, false, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Refill in the order 0, 1, 2, so that no case starts from the result of the one before.
        setup.ClearOperations();
        for (auto& op : ops) setup.AddOperation(op);
        EXPECT_EQ(setup.MoveOperation(c.from, c.to), c.moved);
        const auto order = Order();
        ASSERT_EQ(order.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], ops[c.order[static_cast<std::size_t>(i)]]);
    }
}

TEST_F(SetupModel, ApplyToleranceAndToJSON)
{
    MarkAllClean();
    setup.ApplyToOperations(0.0001);
    EXPECT_EQ(DirtyCount(), 3);
    EXPECT_NEAR(ops[0]->GetTolerance().GetMM(), 0.001, 1e-12) << "raised to the operation minimum";
    EXPECT_TRUE(setup.AnyOperationDirty());
    const json_value json = setup.ToJSON();
    EXPECT_EQ(json.Get("toolpaths").Size(), 3);
    EXPECT_TRUE(json.Get("machineEntireStock").IsBool());
}

}  // namespace

}  // namespace cam_setup_test
