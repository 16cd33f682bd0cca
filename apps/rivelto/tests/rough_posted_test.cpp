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
    struct Posting {
        const char* configuration;
        double positionTolerance;  // mm: the printed precision (3 decimals in mm, 4 in inches) and a margin
        double rateTolerance;      // mm/min: F printed whole in mm, with one decimal in inches (2.54 mm/min)
    };
    const Posting postings[] = {
        {"rs274_generic_mm.con", 0.002, 0.6},
        {"rs274_generic_inch.con", 0.003, 1.3},
    };
    struct Case {
        bool ball, conformal, ramping;
    };
    // Each roughing calculated once and written through both configurations.
    const Case cases[] = {
        {false, false, false},
        {true, true, true},
    };
    for (const Case& c : cases) {
        camlib::test::HemisphereRoughingSettings settings;
        settings.ball = c.ball;
        settings.conformal = c.conformal;
        settings.ramping = c.ramping;
        const camlib::test::HemisphereRoughing roughing = camlib::test::RoughHemisphere(settings);
        for (const Posting& posting : postings) {
            SCOPED_TRACE(std::string(posting.configuration) + (c.ball ? " ball" : " flat") +
                         (c.conformal ? " conformal" : "") + (c.ramping ? " ramping" : ""));
            ASSERT_TRUE(roughing.calculated) << WideToUtf8Copy(roughing.message);
            ASSERT_FALSE(roughing.op->GetMoves().empty());
            const BoundingBox stock(Point(-settings.stockHalf, -settings.stockHalf, 0),
                                    Point(settings.stockHalf, settings.stockHalf, settings.stockTop));
            const auto posted = PostOperations(posting.configuration, {roughing.op}, stock, kSafeZ);
            ASSERT_TRUE(posted.ok) << posted.error;
            const auto run = RunRs274(posted.text);
            ASSERT_TRUE(rivelto::test::RunsCleanly(run)) << posted.text.substr(0, 2000);
            EXPECT_TRUE(rivelto::test::TraversesInXYAtSafeHeight(run, kSafeZ, posting.positionTolerance));
            EXPECT_TRUE(rivelto::test::NothingBelow(run, stock.min.z, posting.positionTolerance));
            EXPECT_TRUE(rivelto::test::FeedsCarryRates(run, {1000.0, 300.0}, posting.rateTolerance));
            EXPECT_FALSE(run.Calls(rivelto::test::Rs274Call::Kind::Feed).empty());
        }
    }
}

}  // namespace

}  // namespace rough_posted_test
