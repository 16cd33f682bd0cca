// The cut-out of a link as a user makes it: a round-ended bar with bores
// not much wider than the cutter, made by Open CASCADE as a STEP solid and
// loaded through the program's reader, its stock flush with it or grown
// round it, two distances around geometry, the program written through the
// generic millimetre configuration and read back by LinuxCNC's rs274. Every
// bore the cutter fits is cut all round, the one it does not fit is named,
// the curved outline and the bores are held to the tolerance beyond the
// mesh's own cusp, no feed descends steeper than the ramp but at the plunge
// rate, and the 3-D overlap oracle finds no move in the part.
#include "support/app_fixture.h"
#include "support/cutout_program.h"
#include "support/loader_checks.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"
#include "support/step_fixtures.h"

#include "camlib/op_cutout.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace cutout_link_program_test {

namespace {

using namespace rivelto::test;

// The link: round ends of radius 8 about (10, 10) and (40, 10), 6 thick.
constexpr double kX0 = 10, kX1 = 40, kY = 10, kRadius = 8, kThickness = 6;
// Bores of 4.4 and 3.5 (a 3.175 cutter fits both, the second by 0.16 mm
// each side) and one of 2.5 that it does not fit.
const std::vector<StepHole> kBores{{kX0, kY, 4.4, kThickness}, {kX1, kY, 3.5, kThickness}, {25, kY, 2.5, kThickness}};
constexpr double kCutter = 3.175;  // mm
constexpr double kStepdown = 2.0;
constexpr double kRampAngle = 3.0;                                  // degrees
constexpr double kFeed = 1000.0, kPlunge = 300.0, kRamp = 800.0;  // mm per minute
// rs274 prints four decimals of the program's three.
constexpr double kPrinted = 0.0006;
// A feed may descend this much more than the ramp angle allows over its
// length: the program's three decimals round each end's height by up to
// 0.0005, and its XY length by up to 0.0015 (0.00008 of descent at 3
// degrees).
constexpr double kDescentRounding = 0.0011;

struct Case {
    const char* name;
    double side;      // the stock beyond the link on its four sides, mm
    double distance;  // the distance around geometry, mm; 0 with the whole stock machined
    bool ramp;
};

const Case kCases[] = {
    {"stock flush, distance 0.5", 0, 0.5, false},
    {"stock 5 round, distance 5, ramped", 5, 5, true},
};

// In the shipped build only.
const Case kShippedCases[] = {
    {"stock flush, the whole stock, ramped", 0, 0, true},
    {"stock 5 round, distance 0.5", 5, 0.5, false},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct Cut {
    Point from, to;  // part coordinates, mm
};

double DistanceXY(const Point& p, const Cut& c)
{
    const double dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
    const double l2 = dx * dx + dy * dy;
    const double s = l2 > 0.0 ? std::clamp(((p.x - c.from.x) * dx + (p.y - c.from.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - c.from.x - s * dx, p.y - c.from.y - s * dy);
}

// The XY distance from p to the nearest cut at the link's bottom.
double NearestBottomCut(const std::vector<Cut>& cuts, const Point& p)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Cut& c : cuts)
        if (std::fabs(c.from.z) <= kPrinted && std::fabs(c.to.z) <= kPrinted) nearest = std::min(nearest, DistanceXY(p, c));
    return nearest;
}

class CutoutLinkProgram : public AppFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(CutoutLinkProgram, CutsEveryBoreItFitsAndHoldsTheTolerance)
{
    const Case& c = GetParam();
    Start();
    const std::string path = dir.File("link.step");
    ASSERT_NO_FATAL_FAILURE(WriteStepLink(path, kX0, kX1, kY, kRadius, kThickness, kBores));
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(path)));
    ui.RunPendingCalls();
    CRiveltoDoc* doc = app->GetDocument();
    const auto model = PartOf(doc);
    ASSERT_NE(model, nullptr);
    const BoundingBox box = PartBox(doc);
    // The round ends' flats may stand inside their circle.
    ASSERT_NEAR(box.min.x, kX0 - kRadius, 0.01);
    ASSERT_NEAR(box.max.z, kThickness, 1e-4);

    const std::shared_ptr<CJob> job = doc->GetJob();
    const BoundingBox stock(Point(box.min.x - c.side, box.min.y - c.side, 0.0),
                            Point(box.max.x + c.side, box.max.y + c.side, kThickness));
    SetCutoutStock(*job, stock);
    if (c.distance > 0) job->SetMachineMargin(c.distance);
    else job->SetMachineWholeStock(true);

    auto op = std::make_shared<rvOp2D>();
    op->SetTool(MakeDefaultOperationTool());
    op->SetStepdown(Dimension::MM(kStepdown));
    op->SetRampEntry(c.ramp);
    op->SetRampAngle(kRampAngle);
    op->SetFeedrate(Dimension::MM(kFeed));
    op->SetPlungerate(Dimension::MM(kPlunge));
    op->SetRampRate(Dimension::MM(kRamp));
    job->AddOperation(op);
    const std::shared_ptr<CTool> tool = op->CopyTool();
    ASSERT_NEAR(tool->GetDiameterMM(), kCutter, 1e-9);
    std::wstring error;
    ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
    EXPECT_EQ(op->GetNotice(), L"1 opening is too small for the cutter and is not cut");

    Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));
    EXPECT_TRUE(NothingBelow(run, -kThickness, kPrinted));

    const Point zero = job->GetProgramZero();
    std::vector<Cut> cuts;
    // The descent beyond the ramp angle of the steepest feed that is not a
    // plunge at the plunge rate, and its angle.
    double beyond = 0.0, steepest = 0.0;
    const double slope = std::tan(kRampAngle * std::numbers::pi / 180.0);
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        const Point from = move.start + zero, to = move.end + zero;
        cuts.push_back({from, to});
        const double xy = std::hypot(to.x - from.x, to.y - from.y);
        if (to.z < from.z - kPrinted && std::fabs(move.feedRate - kPlunge) > 0.01 &&
            from.z - to.z - xy * slope > beyond) {
            beyond = from.z - to.z - xy * slope;
            steepest = std::atan2(from.z - to.z, xy) * 180.0 / std::numbers::pi;
        }
    }
    ASSERT_FALSE(cuts.empty());
    if (c.ramp) {
        EXPECT_LE(beyond, kDescentRounding) << "a feed descends at " << steepest << " degrees";
    }

    const double r = 0.5 * kCutter;
    const double t = op->GetTolerance().GetMM();
    // Each bore the cutter fits: the wall left all round, beyond the flats
    // of the mesh; the one it does not fit is not entered at the bottom.
    for (const StepHole& bore : kBores) {
        SCOPED_TRACE(testing::Message() << "bore of " << bore.diameter);
        const double rho = 0.5 * bore.diameter;
        double left = 0.0;
        for (int k = 0; k < 360; ++k) {
            const double a = 2.0 * std::numbers::pi * k / 360;
            const Point w(bore.x + rho * std::cos(a), bore.y + rho * std::sin(a), 0.0);
            left = std::max(left, NearestBottomCut(cuts, w) - r);
        }
        if (bore.diameter < kCutter) {
            EXPECT_GT(left, rho) << "a bore the cutter does not fit is cut";
            continue;
        }
        const double cusp = MeshCusp(*model, bore.x, bore.y, rho, -std::numbers::pi, std::numbers::pi);
        EXPECT_LE(left, t + cusp + kPrinted) << "the mesh's cusp " << cusp;
    }

    // Round the curved ends of the outline at the cutter's radius.
    for (const double end : {kX0, kX1}) {
        SCOPED_TRACE(testing::Message() << "end at " << end);
        const double from = end == kX0 ? 0.5 * std::numbers::pi : -0.5 * std::numbers::pi;
        const double cusp = MeshCusp(*model, end, kY, kRadius, from, from + std::numbers::pi);
        double left = 0.0;
        for (int k = 0; k <= 180; ++k) {
            const double a = from + std::numbers::pi * k / 180;
            left = std::max(left, NearestBottomCut(cuts, Point(end + (kRadius + r) * std::cos(a),
                                                                kY + (kRadius + r) * std::sin(a), 0.0)));
        }
        EXPECT_LE(left, t + cusp + kPrinted) << "the mesh's cusp " << cusp;
    }

    // No move sinks the cutter into the link.
    const camlib::test::OverlapReport report =
        OverlapThroughPart(*model, *tool, MovesInPart(run, zero), 0.1, true);
    EXPECT_LE(report.depth, t + kPrinted) << "at " << report.depthAt.x << " " << report.depthAt.y << " "
                                          << report.depthAt.z;
}

INSTANTIATE_TEST_SUITE_P(Links, CutoutLinkProgram,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kCases, kShippedCases)),
                         [](const ::testing::TestParamInfo<Case>& info) { return LettersAndDigits(info.param.name); });

}  // namespace

}  // namespace cutout_link_program_test
