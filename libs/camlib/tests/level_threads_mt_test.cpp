// Roughing layers and waterline levels are calculated at once on the
// calculation's pool and joined in level order: on pools of one, two and
// eight workers a set-up gives the same moves, call for call and bit for
// bit (stricter than the G-code, which rounds them), on parts like the
// world's: a terrain sheet with open edges and a part with an undercut.
#include "camlib/cam_setup.h"
#include "camlib/op_waterline.h"
#include "camlib/polygon_geometry.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/real_like_parts.h"
#include "support/recording_output.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace level_threads_mt_test {

namespace {

using camlib::test::FinishPart;
using camlib::test::OutputCall;

// The operation as the only one of a set-up over the whole stock, with every
// parallel loop of the calculation on a pool of `workers`.
std::vector<OutputCall> MovesOn(int workers, const FinishPart& part, const std::shared_ptr<CMachineOp>& op,
                                std::string& message)
{
    rv::ThreadPool pool(workers);
    const rv::ThreadPoolScope use(pool);
    cam_setup setup(L"Threads");
    setup.SetStock(MakeRectStockFromBox(part.stock));
    setup.SetMaxDepth(part.stock.max.z - part.stock.min.z);
    const std::shared_ptr<CMachineOp> copy = op->Clone();
    setup.AddOperation(copy);
    int code = -1;
    std::wstring why;
    message.clear();
    if (!setup.Calculate(part.geometry->Clone(), MakeProgress(), &code, &why)) {
        message.assign(why.begin(), why.end());
        return {};
    }
    camlib::test::RecordingOutput out;
    copy->Output(&out, MakeProgress());
    return out.calls;
}

std::shared_ptr<CMachineOp> Rough(double diameter, double corner, bool contourPath, bool conformal)
{
    auto op = std::make_shared<rvOpRough>();
    op->SetTool(camlib::test::MillimetreTool(diameter, corner));
    op->SetTolerance(Dimension::MM(0.1));
    op->SetStepdown(Dimension::MM(2.0));
    op->SetStepover(Dimension::MM(0.4 * diameter));
    op->SetStockToLeave(Dimension::MM(0.5));
    op->SetContourPath(contourPath);
    op->SetConformal(conformal);
    return op;
}

std::shared_ptr<CMachineOp> Waterline(double corner, double stepdown)
{
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(camlib::test::MillimetreTool(6.0, corner));
    op->SetTolerance(Dimension::MM(0.1));
    op->SetStepdown(Dimension::MM(stepdown));
    return op;
}

const FinishPart& Terrain()
{
    // A crop of the sheet at twice the mesh spacing: ridges, a valley and
    // an open edge all round, about 1,300 triangles.
    static const FinishPart part = camlib::test::TerrainSheet(11, {14, 26, 38, 44, 60.0 / 80});
    return part;
}

const FinishPart& Overhang()
{
    static const FinishPart part = camlib::test::OverhangPart(3);
    return part;
}

struct Case {
    const char* name;
    std::function<const FinishPart&()> part;
    std::function<std::shared_ptr<CMachineOp>()> op;
};

// Three calculations of each; about 6 s under the sanitizers.
const Case kCases[] = {
    {"terrain, rough zig-zag flat 6", Terrain, [] { return Rough(6, 0, false, false); }},
    {"overhang, rough offset rings flat 6", Overhang, [] { return Rough(6, 0, true, false); }},
    {"terrain, waterline ball 6", Terrain, [] { return Waterline(3, 1.5); }},
    {"overhang, waterline ball 6", Overhang, [] { return Waterline(3, 1.5); }},
};

TEST(LevelThreads, SameMovesOnOneTwoAndEightWorkers)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CMachineOp> op = c.op();
        std::string message;
        const std::vector<OutputCall> one = MovesOn(1, c.part(), op, message);
        ASSERT_TRUE(message.empty()) << message;
        ASSERT_GT(one.size(), 50u);
        for (const int workers : {2, 8}) {
            SCOPED_TRACE(workers);
            const std::vector<OutputCall> many = MovesOn(workers, c.part(), op, message);
            ASSERT_TRUE(message.empty()) << message;
            ASSERT_EQ(many.size(), one.size());
            for (std::size_t i = 0; i < one.size(); ++i) ASSERT_EQ(many[i], one[i]) << "call " << i;
        }
    }
}

}  // namespace

}  // namespace level_threads_mt_test
