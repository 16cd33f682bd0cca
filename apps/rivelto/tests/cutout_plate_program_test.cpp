// The cut-out of a plate with holes, as a user makes it: the part loaded
// from an STL file (our own triangles) or a STEP file (an Open CASCADE
// solid), a stock flush with it or grown round it, holding tabs placed as
// the Supports command places them, a distance around geometry smaller than
// the tool's radius or the quick flip's, the program written through the
// generic millimetre configuration and read back by LinuxCNC's rs274. The
// program encloses the plate's outline at the tool's radius all round down
// to the plate's bottom, rides over every tab, cuts round every through
// hole, and neither of the two oracles (the 3-D overlap of the cutter with
// the part and its tabs, the brute-force drop) finds it in the part.
#include "support/cutout_program.h"
#include "support/loader_checks.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"
#include "support/wall_oracle.h"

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
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace cutout_plate_program_test {

namespace {

using namespace rivelto::test;
using camlib::test::CircleLoop;
using camlib::test::P2;
using camlib::test::PointSegmentDistance;

// The plate (kHoledPlate, 100 × 60 × 10): its four Ø8 holes through it 12
// from its sides and a Ø6 hole 5 deep in its middle. Its tabs
// (kHoledPlateTabs): 6 wide and 3 high, standing on the plate's bottom,
// from the middle of the front and of the back side (x kHoledPlateTabX) out
// to the stock's edge.
const std::vector<Round> kHoles = [] {
    std::vector<Round> holes = HoledPlateThroughHoles();
    holes.push_back({RoundKind::Blind, 50, 30, 6, 5});
    return holes;
}();
constexpr double kStepdown = 2.0;
// rs274 prints four decimals of the program's three.
constexpr double kPrinted = 0.0006;

enum class Source { Stl, Step };

struct Case {
    const char* name;
    Source source;
    double side;      // the stock beyond the plate on its four sides, mm
    double above;     // the stock above the plate's top, mm
    double distance;  // the distance around geometry, mm; 0 with the whole stock machined
    bool tabs;        // two tabs (a stock flush with the plate leaves no room for one)
};

// A distance smaller than the tool's radius, the quick flip's, and the
// whole stock (which machines without a distance round the part).
const Case kCases[] = {
    {"STL, stock flush with the plate, distance 0.5", Source::Stl, 0, 0, 0.5, false},
    {"STL, stock flush with the plate, the whole stock", Source::Stl, 0, 0, 0, false},
    {"STL, stock 10 round and 2 above, distance 0.5, two tabs", Source::Stl, 10, 2, 0.5, true},
    {"STL, stock 10 round and 2 above, distance 5, two tabs", Source::Stl, 10, 2, 5, true},
    {"STEP, stock flush with the plate, distance 0.5", Source::Step, 0, 0, 0.5, false},
    {"STEP, stock flush with the plate, the whole stock", Source::Step, 0, 0, 0, false},
    {"STEP, stock 10 round and 2 above, distance 0.5, two tabs", Source::Step, 10, 2, 0.5, true},
    {"STEP, stock 10 round and 2 above, distance 5, two tabs", Source::Step, 10, 2, 5, true},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The cases this build runs. Under the sanitizers three of them stand for
// the table (both readers, both stocks, tabs, each kind of distance), each
// a full calculation held against both oracles; the shipped build runs the
// table whole.
std::vector<Case> CasesOfThisBuild()
{
    if (rv::test::SanitizedBuild()) return {kCases[0], kCases[3], kCases[5]};
    return {std::begin(kCases), std::end(kCases)};
}

// Points every `step` or closer round the rectangle grown by r with round
// corners: where the axis of a cutter of radius r touching its sides runs.
std::vector<Point> AroundRectangle(double x0, double y0, double x1, double y1, double r, double step)
{
    std::vector<Point> points;
    const auto line = [&](double ax, double ay, double bx, double by) {
        const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / step)));
        for (int i = 0; i < n; ++i) points.emplace_back(ax + (bx - ax) * i / n, ay + (by - ay) * i / n, 0.0);
    };
    const auto arc = [&](double cx, double cy, double from) {
        const int n = std::max(1, static_cast<int>(std::ceil(0.5 * std::numbers::pi * r / step)));
        for (int i = 0; i < n; ++i) {
            const double a = from + 0.5 * std::numbers::pi * i / n;
            points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
        }
    };
    line(x0, y0 - r, x1, y0 - r);
    arc(x1, y0, -0.5 * std::numbers::pi);
    line(x1 + r, y0, x1 + r, y1);
    arc(x1, y1, 0.0);
    line(x1, y1 + r, x0, y1 + r);
    arc(x0, y1, 0.5 * std::numbers::pi);
    line(x0 - r, y1, x0 - r, y0);
    arc(x0, y0, std::numbers::pi);
    return points;
}

// The XY position of p, for the wall oracle's distances.
P2 XY(const Point& p) { return {p.x, p.y}; }

struct Cut {
    Point from, to;  // part coordinates, mm
};

// The XY distance from p to the nearest cut whose both ends lie within
// `levelTolerance` of `level`; infinity when there is none.
double NearestCutAt(const std::vector<Cut>& cuts, P2 p, double level, double levelTolerance)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Cut& c : cuts) {
        if (std::fabs(c.from.z - level) > levelTolerance || std::fabs(c.to.z - level) > levelTolerance) continue;
        nearest = std::min(nearest, PointSegmentDistance(p, XY(c.from), XY(c.to)));
    }
    return nearest;
}

// The lowest height at which a cut passes within `reach` of p in XY;
// infinity when none does.
double LowestCutNear(const std::vector<Cut>& cuts, P2 p, double reach)
{
    double lowest = std::numeric_limits<double>::infinity();
    for (const Cut& c : cuts) {
        if (PointSegmentDistance(p, XY(c.from), XY(c.to)) <= reach) lowest = std::min({lowest, c.from.z, c.to.z});
    }
    return lowest;
}

class CutoutPlateProgram : public HoledPlateFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Loads the plate through the program's loader of the case's file kind.
    void Load(Source source)
    {
        if (source == Source::Stl) {
            ASSERT_NO_FATAL_FAILURE(OpenStlPlate(kHoles));
        } else {
            ASSERT_NO_FATAL_FAILURE(OpenStepPlate(kHoles));
        }
        const BoundingBox box = PartBox(app->GetDocument());
        ASSERT_NEAR(box.min.x, 0.0, 1e-4);
        ASSERT_NEAR(box.max.x, kHoledPlate.x1, 1e-4);
        ASSERT_NEAR(box.max.y, kHoledPlate.y1, 1e-4);
        ASSERT_NEAR(box.max.z, kHoledPlate.thickness, 1e-4);
    }
};

TEST_P(CutoutPlateProgram, EnclosesThePlateAndItsThroughHolesWithATabAtEachSupport)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Load(c.source));
    CRiveltoDoc* doc = app->GetDocument();
    const auto model = PartOf(doc);
    ASSERT_NE(model, nullptr);
    const std::shared_ptr<CJob> job = doc->GetJob();

    const BoundingBox stock = HoledPlateStock(c.side, c.above);
    SetCutoutStock(*job, stock);  // down to the plate's bottom
    if (c.distance > 0) {
        job->SetMachineMargin(c.distance);
    } else {
        job->SetMachineWholeStock(true);
    }
    if (c.tabs) {
        ASSERT_NO_FATAL_FAILURE(AddHoledPlateTabs(*model, stock));
    }

    auto op = std::make_shared<rvOp2D>();
    op->SetTool(MakeDefaultOperationTool());
    op->SetStepdown(Dimension::MM(kStepdown));
    job->AddOperation(op);
    const std::shared_ptr<CTool> tool = op->CopyTool();
    ASSERT_EQ(tool->GetToolNumber(), 102);
    std::wstring error;
    ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);

    const double safeZ = job->GetRetractHeight();
    Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));
    EXPECT_TRUE(TraversesInXYAtSafeHeight(run, safeZ, kPrinted));
    // Program zero at the stock's top: the plate's bottom lies the stock's
    // height below it, and nothing goes deeper.
    const Point zero = job->GetProgramZero();
    EXPECT_TRUE(NothingBelow(run, -stock.max.z, kPrinted));

    // The cuts in part coordinates.
    std::vector<Cut> cuts;
    for (const Rs274Call& move : run.Moves())
        if (move.kind != Rs274Call::Kind::Traverse) cuts.push_back({move.start + zero, move.end + zero});
    ASSERT_FALSE(cuts.empty());

    // Round the plate at the tool's radius, at its bottom, all round but
    // where the tabs stand (each tab's width and the tool's radius on either
    // side of its axis). The contour is traced on the net to the job's
    // tolerance and reduced, and printed to three decimals: it lies that
    // far from the ideal one at most (`off`).
    const double r = tool->GetDiameterMM() / 2.0;
    const double off = op->GetTolerance().GetMM() + kPrinted;
    const double nearTab = kHoledPlateTabs.width / 2.0 + r + 0.5;
    double worst = 0.0;
    Point worstAt;
    for (const Point& p : AroundRectangle(kHoledPlate.x0, kHoledPlate.y0, kHoledPlate.x1, kHoledPlate.y1, r, 1.0)) {
        if (c.tabs && std::fabs(p.x - kHoledPlateTabX) < nearTab) continue;
        const double d = NearestCutAt(cuts, XY(p), 0.0, kPrinted);
        if (d > worst) {
            worst = d;
            worstAt = p;
        }
    }
    EXPECT_LE(worst, off) << "the bottom pass round the plate misses (" << worstAt.x << ", " << worstAt.y << ")";

    // At each tab the outline rides over it: where the tab crosses the
    // outline the cuts within half the tool's radius stand on its top.
    if (c.tabs) {
        for (const double y : {-r, kHoledPlate.y1 + r}) {
            SCOPED_TRACE(y);
            EXPECT_NEAR(LowestCutNear(cuts, {kHoledPlateTabX, y}, r / 2), kHoledPlateTabs.height, off);
        }
    }

    // Round every through hole at the tool's radius inside its wall, at the
    // plate's bottom; the 64-gons' flats lie within the chord's sagitta
    // inside the circle.
    for (const Round& hole : kHoles) {
        if (hole.kind != RoundKind::Through) continue;
        SCOPED_TRACE(hole.x);
        const double sagitta = hole.diameter / 2.0 * (1.0 - std::cos(std::numbers::pi / kRoundSides));
        // Points every 0.5 mm or closer round the circle, at least 8.
        const double radius = hole.diameter / 2.0 - r - sagitta;
        const int points = std::max(8, static_cast<int>(std::ceil(2.0 * std::numbers::pi * radius / 0.5)));
        double deepest = 0.0;
        for (const P2& p : CircleLoop(hole.x, hole.y, radius, points))
            deepest = std::max(deepest, NearestCutAt(cuts, p, 0.0, kPrinted));
        EXPECT_LE(deepest, off + sagitta);
    }

    // No move, rapid or cut, sinks the cutter into the plate or a tab.
    const camlib::test::OverlapReport report =
        OverlapThroughPart(*model, *tool, MovesInPart(run, zero), 0.1, true);
    // The tolerance of the job, and the printed precision (`off`).
    EXPECT_LE(report.depth, off) << "at " << report.depthAt.x << " " << report.depthAt.y << " " << report.depthAt.z;
    EXPECT_LE(report.vertical, off) << "at " << report.verticalAt.x << " " << report.verticalAt.y << " "
                                    << report.verticalAt.z;
}

INSTANTIATE_TEST_SUITE_P(Plates, CutoutPlateProgram, ::testing::ValuesIn(CasesOfThisBuild()),
                         [](const ::testing::TestParamInfo<Case>& info) { return LettersAndDigits(info.param.name); });

}  // namespace

}  // namespace cutout_plate_program_test
