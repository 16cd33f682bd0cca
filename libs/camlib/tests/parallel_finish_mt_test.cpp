// The parallel finish drops and refines its lines on worker threads: the
// moves do not depend on how many processors run them or on how the threads
// interleave.
#include "camlib/op_parallel_finish.h"
#include "camlib/tool.h"
#include "support/parallel_finish_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parallel_finish_mt_test {

namespace {

using namespace camlib::test;

// Binds the calling thread, and every thread it starts while bound, to the
// first processor it may run on; the old binding comes back at the end.
class OneProcessor {
public:
    OneProcessor()
    {
        if (sched_getaffinity(0, sizeof(saved_), &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        bound_ = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneProcessor()
    {
        if (bound_) sched_setaffinity(0, sizeof(saved_), &saved_);
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

    bool Bound() const { return bound_; }

private:
    cpu_set_t saved_{};
    bool bound_ = false;
};

std::vector<OutputCall> Calculate(const FinishPart& part, const std::shared_ptr<CTool>& tool, double tolerance,
                                  int direction)
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(tool);
    op->SetStepover(Dimension::MM(1.7));
    op->SetTolerance(Dimension::MM(tolerance));
    op->SetDirection(direction);
    op->SetLimitSurfaceAngle(true);
    op->SetMaxAngle(60.0);
    const FinishRun run = CalculateInSetup(part, op);
    EXPECT_TRUE(run.ok) << run.message;
    return run.calls;
}

TEST(ParallelFinishThreads, SameMovesOnOneProcessorAndOnAll)
{
    // Steep surfaces left out: the lines break, the pieces are joined and
    // linked, and every stage of a pass drops on the workers. The flat end
    // steps 0.05 mm: its line of several thousand points is dropped in
    // chunks and refined in stretches on several workers at once.
    const struct {
        const char* name;
        std::function<FinishPart()> part;
        std::function<std::shared_ptr<CTool>()> tool;
        double tolerance;
        int direction;
    } cases[] = {
        {"ridges, ball, both directions", [] { return RandomRidges(11); }, Ball6, 0.1, 2},
        {"needles, flat, along X", [] { return RandomNeedles(13); }, Flat6, 0.05, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FinishPart part = c.part();
        std::vector<OutputCall> single;
        {
            const OneProcessor bound;
            ASSERT_TRUE(bound.Bound());
            single = Calculate(part, c.tool(), c.tolerance, c.direction);
        }
        ASSERT_GT(single.size(), 10u);
        EXPECT_EQ(Calculate(part, c.tool(), c.tolerance, c.direction), single) << "on every processor";
        EXPECT_EQ(Calculate(part, c.tool(), c.tolerance, c.direction), single) << "once more";
    }
}

}  // namespace

}  // namespace parallel_finish_mt_test
