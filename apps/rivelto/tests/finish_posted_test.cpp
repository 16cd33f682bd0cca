// The finishing passes of the hemisphere on its plate (waterline, parallel
// finish, and the composite finish that adds the pencil to both) written
// through the generic configurations and read back by LinuxCNC's
// interpreter: a program the controller takes, rapids across the part only
// at the safe height, every cut at the operation's rates, nothing below the
// calculation box.
#include "support/composite_finish_fixtures.h"
#include "support/parallel_finish_fixtures.h"
#include "support/posted_program.h"
#include "support/recording_output.h"
#include "support/rs274_runner.h"
#include "support/waterline_fixtures.h"

#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_waterline.h"
#include "rv/dimension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace finish_posted_test {

namespace {

constexpr double kFeed = 1200.0;   // mm/min
constexpr double kPlunge = 400.0;  // mm/min

struct Finish {
    std::string name;
    std::shared_ptr<CMachineOp> op;
    BoundingBox stock;  // the box the program must stay in, set-up coordinates
};

Finish Waterline()
{
    auto job = camlib::test::CalculateHemisphereWaterline(camlib::test::MillimetreTool(6, 3), 0.05, 2.0);
    EXPECT_TRUE(job.run.ok);
    return {"waterline", job.run.op, job.run.box};
}

Finish ParallelFinish()
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(camlib::test::Ball6());
    op->SetStepover(Dimension::MM(1.0));
    op->SetTolerance(Dimension::MM(0.05));
    const camlib::test::FinishPart part = camlib::test::HemisphereOnPlate();
    const camlib::test::FinishRun run = camlib::test::CalculateInSetup(part, op);
    EXPECT_TRUE(run.ok) << run.message;
    return {"parallel finish", op, part.stock};
}

// Calculated by the set-up like the parallel finish.
Finish CompositeFinish()
{
    const camlib::test::CompositeJob job = camlib::test::CalculateHemisphereComposite();
    EXPECT_TRUE(job.ok) << job.message;
    return {"composite finish", job.op, job.part.stock};
}

TEST(FinishingPrograms, RunInRs274AtTheSafeHeightAndWithinTheBox)
{
    struct Case {
        const char* configuration;
        double positionTolerance;  // mm: the printed precision (3 decimals in mm, 4 in inches)
        double rateTolerance;      // mm/min: F whole in mm, one decimal in inches
    };
    const Case cases[] = {
        {"rs274_generic_mm.con", 0.002, 0.6},
        {"rs274_generic_inch.con", 0.003, 1.3},
    };
    for (const Finish& finish : {Waterline(), ParallelFinish(), CompositeFinish()}) {
        SCOPED_TRACE(finish.name);
        ASSERT_NE(finish.op, nullptr);
        finish.op->SetFeedrateMM(kFeed);
        finish.op->SetPlungerateMM(kPlunge);
        const double safeZ = finish.stock.max.z + 5.0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.configuration);
            const auto posted = rivelto::test::PostOperations(c.configuration, {finish.op}, finish.stock, safeZ);
            ASSERT_TRUE(posted.ok) << posted.error;
            const auto run = rivelto::test::RunRs274(posted.text);
            ASSERT_TRUE(rivelto::test::RunsCleanly(run));
            EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, safeZ, c.positionTolerance));
            EXPECT_TRUE(rivelto::test::NothingBelow(run, finish.stock.min.z, c.positionTolerance));
            EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {kFeed, kPlunge}, c.rateTolerance));
            EXPECT_GT(run.Calls(rivelto::test::Rs274Call::Kind::Feed).size() +
                          run.Calls(rivelto::test::Rs274Call::Kind::Arc).size(),
                      100u);
        }
    }
}

}  // namespace

}  // namespace finish_posted_test
