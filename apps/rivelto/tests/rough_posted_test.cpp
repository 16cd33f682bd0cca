// The roughing of the hemisphere on its plate written through the generic
// configurations and read back by LinuxCNC's interpreter: a program the
// controller takes, rapids across the part only at the safe height, every cut
// at the operation's rates, nothing below the stock.
#include "support/posted_program.h"
#include "support/rough_fixtures.h"
#include "support/rs274_runner.h"

#include "camlib/machine_op.h"
#include "camlib/rough_op.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rough_posted_test {

namespace {

using rivelto::test::PostOperations;
using rivelto::test::RunRs274;

constexpr double kSafeZ = 25.0;  // mm, above the 22 mm stock top

TEST(RoughingProgram, RunsInRs274AtTheSafeHeightAndAboveTheStockBottom)
{
    struct Case {
        const char* configuration;
        bool ball, conformal, ramping;
        double positionTolerance;  // mm: the printed precision (3 decimals in mm, 4 in inches) and a margin
        double rateTolerance;      // mm/min: F printed whole in mm, with one decimal in inches (2.54 mm/min)
    };
    const Case cases[] = {
        {"rs274_generic_mm.con", false, false, false, 0.002, 0.6},
        {"rs274_generic_inch.con", false, false, false, 0.003, 1.3},
        {"rs274_generic_mm.con", true, true, true, 0.002, 0.6},
        {"rs274_generic_inch.con", true, true, true, 0.003, 1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configuration) + (c.ball ? " ball" : " flat") +
                     (c.conformal ? " conformal" : "") + (c.ramping ? " ramping" : ""));
        camlib::test::HemisphereRoughingSettings settings;
        settings.ball = c.ball;
        settings.conformal = c.conformal;
        settings.ramping = c.ramping;
        const camlib::test::HemisphereRoughing roughing = camlib::test::RoughHemisphere(settings);
        ASSERT_TRUE(roughing.calculated) << WideToUtf8Copy(roughing.message);
        ASSERT_FALSE(roughing.op->GetMoves().empty());

        const BoundingBox stock(Point(-settings.stockHalf, -settings.stockHalf, 0),
                                Point(settings.stockHalf, settings.stockHalf, settings.stockTop));
        const auto posted = PostOperations(c.configuration, {roughing.op}, stock, kSafeZ);
        ASSERT_TRUE(posted.ok) << posted.error;

        const auto run = RunRs274(posted.text);
        ASSERT_TRUE(rivelto::test::RunsCleanly(run)) << posted.text.substr(0, 2000);
        EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, kSafeZ, c.positionTolerance));
        EXPECT_TRUE(rivelto::test::NothingBelow(run, stock.min.z, c.positionTolerance));
        EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {1000.0, 300.0}, c.rateTolerance));
        EXPECT_FALSE(run.Calls(rivelto::test::Rs274Call::Kind::Feed).empty());
    }
}

}  // namespace

}  // namespace rough_posted_test
