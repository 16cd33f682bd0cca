// Whatever the number of threads a calculation runs on, the machine gets the
// same program: each operation of the typical job (facing, roughing,
// parallel finish, also leaving out steep flanks and the top, waterline,
// pencil, composite finish), calculated in a set-up on pools of one, two and
// eight workers and posted through the generic millimetre configuration,
// gives the same G-code byte for byte on parts like the world's: a crop of
// the terrain sheet (ridges, V valleys, open edges) and the part with an
// undercut. Small parts and coarse tolerances keep it quick under the
// sanitizers; ThreadSanitizer runs it too.
#include "support/posted_program.h"
#include "support/real_like_parts.h"
#include "support/test_name.h"
#include "support/waterline_fixtures.h"

#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/rough_op.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace posted_threads_mt_test {

namespace {

using camlib::test::FinishPart;
using camlib::test::MillimetreTool;

constexpr double kPostedThreadsTolerance = 0.1;

// The operation alone in a set-up over the part's stock, every parallel loop
// on a pool of `workers`, posted to memory; the text, or an empty one with
// the reason in `error`.
std::string PostedOnWorkers(int workers, const FinishPart& part, const CMachineOp& op, std::string& error)
{
    rv::ThreadPool pool(workers);
    const rv::ThreadPoolScope use(pool);
    const std::shared_ptr<CMachineOp> copy = op.Clone();
    const camlib::test::FinishRun run = camlib::test::CalculateOpInSetup(part, copy);
    error.clear();
    if (!run.ok) {
        error = run.message.empty() ? "the calculation failed" : run.message;
        return {};
    }
    const auto posted = rivelto::test::PostOperations("rs274_generic_mm.con", {copy}, part.stock,
                                                      part.stock.max.z + 5.0);
    if (!posted.ok) error = posted.error;
    return posted.text;
}

template <class Op>
std::shared_ptr<Op> PostedThreadsOp(double diameter, double corner)
{
    auto op = std::make_shared<Op>();
    op->SetTool(MillimetreTool(diameter, corner));
    op->SetTolerance(Dimension::MM(kPostedThreadsTolerance));
    // Rates the configuration's whole millimetres per minute write as they
    // are (the operation's own default, an inch per minute, is refused).
    op->SetFeedrate(Dimension::MM(800));
    op->SetPlungerate(Dimension::MM(200));
    return op;
}

std::shared_ptr<CMachineOp> PostedThreadsFacing()
{
    auto op = std::make_shared<rvOpFace>();
    FacingParameters p;
    p.tool = MillimetreTool(6.0, 0.0);
    p.tolerance = kPostedThreadsTolerance;
    p.stepover = 1.5;
    p.stepdown = 1.0;
    p.maxDepth = 1.0;
    op->SetParameters(p);
    return op;
}

std::shared_ptr<CMachineOp> PostedThreadsRoughing()
{
    auto op = PostedThreadsOp<rvOpRough>(6.0, 0.0);
    op->SetStepdown(Dimension::MM(2.0));
    op->SetStepover(Dimension::MM(2.4));
    op->SetStockToLeave(Dimension::MM(0.5));
    return op;
}

std::shared_ptr<CMachineOp> PostedThreadsParallel()
{
    auto op = PostedThreadsOp<rvOpParallelFinish>(3.0, 1.5);
    op->SetStepover(Dimension::MM(0.6));
    op->SetDirection(0);
    return op;
}

// Along Y, the steep flanks and the box's top left out: lines cut into runs
// that may join the piece of the line before.
std::shared_ptr<CMachineOp> PostedThreadsParallelLeavingOut()
{
    auto op = PostedThreadsOp<rvOpParallelFinish>(3.0, 1.5);
    op->SetStepover(Dimension::MM(0.6));
    op->SetDirection(1);
    op->SetLimitSurfaceAngle(true);
    op->SetMaxAngle(25.0);
    op->SetDontMachineTop(true);
    return op;
}

std::shared_ptr<CMachineOp> PostedThreadsWaterline()
{
    auto op = PostedThreadsOp<rvOpWaterline>(6.0, 3.0);
    op->SetStepdown(Dimension::MM(1.5));
    return op;
}

std::shared_ptr<CMachineOp> PostedThreadsPencil()
{
    return PostedThreadsOp<rvOpPencil>(3.0, 1.5);
}

std::shared_ptr<CMachineOp> PostedThreadsComposite()
{
    auto op = PostedThreadsOp<rvOpFinish>(6.0, 3.0);
    op->SetStepover(Dimension::MM(1.0));
    op->SetStepdown(Dimension::MM(1.5));
    op->SetMaxAngle(45.0);
    return op;
}

const FinishPart& PostedThreadsTerrain()
{
    // An 18 x 14 mm crop of the sheet at twice its mesh spacing, about 900
    // triangles: a ridge, a valley and open edges.
    static const FinishPart part = camlib::test::TerrainSheet(11, {14, 26, 32, 40, 60.0 / 80});
    return part;
}

const FinishPart& PostedThreadsOverhang()
{
    static const FinishPart part = camlib::test::OverhangPart(3);
    return part;
}

struct PostedThreadsCase {
    const char* name;
    std::function<const FinishPart&()> part;
    std::function<std::shared_ptr<CMachineOp>()> op;
};

void PrintTo(const PostedThreadsCase& c, std::ostream* out)
{
    *out << c.name;
}

const PostedThreadsCase kPostedThreadsCases[] = {
    {"terrain, facing", PostedThreadsTerrain, PostedThreadsFacing},
    {"terrain, roughing", PostedThreadsTerrain, PostedThreadsRoughing},
    {"overhang, roughing", PostedThreadsOverhang, PostedThreadsRoughing},
    {"terrain, parallel finish", PostedThreadsTerrain, PostedThreadsParallel},
    {"terrain, parallel finish leaving out steep and top", PostedThreadsTerrain, PostedThreadsParallelLeavingOut},
    {"terrain, waterline", PostedThreadsTerrain, PostedThreadsWaterline},
    {"terrain, pencil", PostedThreadsTerrain, PostedThreadsPencil},
    {"terrain, composite finish", PostedThreadsTerrain, PostedThreadsComposite},
};

class PostedThreads : public testing::TestWithParam<PostedThreadsCase> {};

// One test per operation, so that the shards share them out.
TEST_P(PostedThreads, OneTwoAndEightWorkersPostTheSameProgram)
{
    const PostedThreadsCase& c = GetParam();
    const std::shared_ptr<CMachineOp> op = c.op();
    std::string error;
    const std::string one = PostedOnWorkers(1, c.part(), *op, error);
    ASSERT_TRUE(error.empty()) << error;
    // A program of cuts, not only its header.
    ASSERT_GT(std::count(one.begin(), one.end(), '\n'), 25) << one;
    for (const int workers : {2, 8}) {
        SCOPED_TRACE(workers);
        const std::string many = PostedOnWorkers(workers, c.part(), *op, error);
        ASSERT_TRUE(error.empty()) << error;
        if (many == one) continue;
        // The first line that differs tells where.
        std::size_t at = 0;
        while (at < one.size() && at < many.size() && one[at] == many[at]) ++at;
        const auto line = std::count(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        ADD_FAILURE() << "the programs differ from line " << line + 1 << " (lengths " << one.size() << " and "
                      << many.size() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, PostedThreads, testing::ValuesIn(kPostedThreadsCases),
                         [](const testing::TestParamInfo<PostedThreadsCase>& info) {
                             return camlib::test::TestNameOf(info.param.name);
                         });

}  // namespace

}  // namespace posted_threads_mt_test
