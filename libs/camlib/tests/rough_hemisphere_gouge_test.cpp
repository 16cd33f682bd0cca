// Roughing the hemisphere on its plate never cuts into the part grown by the
// stock allowance: every cutting move of the toolpath (approach feeds,
// plunges, helices, ramps and passes), followed as the machine moves it,
// straight in 3-D and sampled finely in XY, stays above the closed-form
// height at which the cutter rests on the ideal hemisphere and its plate,
// within twice the tolerance. Rapids keep to the safe height. The same
// check on the toolpath lowered by 1 mm finds the gouges it must.
#include "camlib/move.h"
#include "camlib/rough_op.h"
#include "support/rough_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace rough_hemisphere_gouge_test {

namespace {

using namespace camlib::test;

constexpr double kRadius = 20.0;
// The mesh of the hemisphere (rings and sectors 3 degrees apart) lies
// inside the sphere by at most its chord error, the sagitta of its largest
// triangle's circumcircle (0.0137 mm, rounded up); the program drops onto
// the mesh, the oracle onto the sphere.
constexpr double kMeshStepDeg = 3.0;
constexpr double kMeshSag = 0.014;
constexpr double kSafeZ = 30.0;

struct Case {
    const char* name;
    bool ball;
    double stock;
    bool conformal;
    bool contour;
    bool ramping;
};

std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

TEST(RoughHemisphereMesh, ChordErrorWithinItsAllowance)
{
    EXPECT_LE(ChordError(SphereCap(kRadius, kMeshStepDeg, kMeshStepDeg, 90.0), kRadius), kMeshSag);
}

class RoughHemisphereGouge : public ::testing::TestWithParam<Case> {};

TEST_P(RoughHemisphereGouge, StaysOutOfThePart)
{
    const Case& c = GetParam();
    HemisphereRoughingSettings s;
    s.ball = c.ball;
    s.stockToLeave = c.stock;
    s.conformal = c.conformal;
    s.contourPath = c.contour;
    s.ramping = c.ramping;
    s.stepDeg = kMeshStepDeg;
    // Four layers: the top of the dome, its flanks, its foot on the plate.
    s.stepdown = 5.5;
    s.stockHalf = 24.0;
    const HemisphereRoughing r = RoughHemisphere(s);
    ASSERT_TRUE(r.calculated) << std::string(r.message.begin(), r.message.end());
    ASSERT_FALSE(r.op->GetMoves().empty());
    // With ramping, helices or ramps are among the moves checked.
    long rateChanges = 0;
    for (const auto& m : r.op->GetMoves()) rateChanges += dynamic_cast<const CSetFeedrate*>(m.get()) != nullptr;
    EXPECT_EQ(rateChanges > 0, c.ramping);

    const double R = s.diameter / 2.0;
    const std::function<double(double, double)> oracle = [&](double x, double y) {
        const double D = std::hypot(x, y);
        return c.ball ? HemisphereBallTip(kRadius, R, c.stock, D) : HemisphereFlatTip(kRadius, R, c.stock, D);
    };
    // Twice the tolerance, and the mesh's chord error.
    const double bound = 2.0 * s.tolerance + kMeshSag;
    const double spacing = s.tolerance / 5.0;
    const std::vector<Motion> motions = MotionsOf(r.op->GetMoves(), Point(0, 0, kSafeZ), kSafeZ);
    const GougeReport report = CheckMotions(motions, oracle, spacing, bound, kSafeZ, 1.0);
    EXPECT_EQ(report.gouges, 0) << report.Describe();
    EXPECT_EQ(report.lowRapids, 0) << report.Describe();

    EXPECT_GT(report.loweredGouges, 0) << "the check must see a toolpath 1 mm too low";
}

INSTANTIATE_TEST_SUITE_P(Cases, RoughHemisphereGouge,
                         ::testing::Values(Case{"FlatZigZag", false, 0.0, false, false, false},
                                           Case{"FlatConformalRamping", false, 0.0, true, false, true},
                                           Case{"FlatContourStock", false, 0.5, false, true, false},
                                           Case{"FlatConformalContourRampingStock", false, 0.5, true, true, true},
                                           Case{"BallZigZagStock", true, 0.5, false, false, true},
                                           Case{"BallConformal", true, 0.0, true, false, false},
                                           Case{"BallContourRamping", true, 0.0, false, true, true},
                                           Case{"BallConformalContourStock", true, 0.5, true, true, false}),
                         Name);

}  // namespace

}  // namespace rough_hemisphere_gouge_test
