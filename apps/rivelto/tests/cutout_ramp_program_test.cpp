// The cut-out of a plate with holes, as a user makes it: the part loaded
// from an STL file, ramp entry on or off, the program written through the
// generic millimetre configuration and read back by LinuxCNC's rs274. With
// ramps, no feed goes down more steeply than the ramp angle but at the
// plunge rate, which comes only off a holding tab, down its flank: into the
// holes and round the plate every pass is ramped into, down to its level.
// Without, every descent into the stock goes at the plunge rate. In both,
// every level is cut all round each hole and the tabs are ridden at their
// tops.
#include "support/cutout_program.h"
#include "support/loader_checks.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"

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

namespace cutout_ramp_program_test {

namespace {

using namespace rivelto::test;

// The plate (kHoledPlate, 100 × 60 × 10) with its four Ø8 holes through
// it; its two tabs (kHoledPlateTabs) 6 wide and 3 high.
const std::vector<Round> kHoles = HoledPlateThroughHoles();
// The rates (mm per minute); the ramp runs at the feed rate, as the
// cut-out's command sets it.
constexpr double kFeed = 1000.0;
constexpr double kPlunge = 300.0;
// rs274 prints four decimals of the program's three: each end of a move
// lies this far from where it was meant, mm.
constexpr double kPrinted = 0.0006;
// A rate read back, mm per minute: printed to whole millimetres or better.
constexpr double kRateTolerance = 0.5;

struct Case {
    const char* name;
    double angle;     // the ramp angle, degrees
    double stepdown;  // mm
    double side;      // the stock beyond the plate on its four sides, mm
    double above;     // the stock above the plate's top, mm
    double distance;  // the distance around geometry, mm
    bool tabs;        // two tabs: the outline comes down off them at the plunge rate
    bool ramp = true;  // ramp entry; off, every pass is plunged into
};

// Without ramps no feed goes down into the stock at all; the check of
// steepness takes this angle, degrees: well above the ramp angles cutters
// are made for (a few degrees, 15 to 30 at most for centre-cutting end
// mills) and well below the drop off a tab's side that a feed along the
// contour makes, so a feed that plunges at the cutting feed shows.
constexpr double kSteepestCuttingFeed = 45.0;

// The first: a 38.16 mm ramp into a hole whose lap is 15.15 mm with the
// Ø3.175 cutter, so 2.5 laps of helix per pass.
const Case kCases[] = {
    {"3 degrees, stepdown 2, stock flush, distance 0.5", 3.0, 2.0, 0, 0, 0.5, false},
    {"10 degrees, stepdown 3, stock 10 round and 2 above, distance 5, two tabs", 10.0, 3.0, 10, 2, 5, true},
    {"plunged, stepdown 3, stock 10 round and 2 above, distance 5, two tabs", kSteepestCuttingFeed, 3.0, 10, 2, 5,
     true, false},
};

// A second plunged program, in the shipped build only: the first shows
// the same under the sanitizers.
const Case kShippedCases[] = {
    {"plunged, stepdown 2, stock 6 round and flush above, distance 0.5, two tabs", kSteepestCuttingFeed, 2.0, 6, 0,
     0.5, true, false},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class CutoutRampProgram : public HoledPlateFixture, public ::testing::WithParamInterface<Case> {
protected:
    void Load()
    {
        ASSERT_NO_FATAL_FAILURE(OpenStlPlate(kHoles));
        const BoundingBox box = PartBox(app->GetDocument());
        ASSERT_NEAR(box.max.x, kHoledPlate.x1, 1e-4);
        ASSERT_NEAR(box.max.z, kHoledPlate.thickness, 1e-4);
    }
};

TEST_P(CutoutRampProgram, NoFeedGoesDownSteeperThanTheRampAndEveryHoleIsCutAtEveryLevel)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Load());
    CRiveltoDoc* doc = app->GetDocument();
    const auto model = PartOf(doc);
    ASSERT_NE(model, nullptr);
    const std::shared_ptr<CJob> job = doc->GetJob();
    const BoundingBox stock = HoledPlateStock(c.side, c.above);
    SetCutoutStock(*job, stock);  // down to the plate's bottom
    job->SetMachineMargin(c.distance);
    if (c.tabs) {
        ASSERT_NO_FATAL_FAILURE(AddHoledPlateTabs(*model, stock));
    }

    auto op = std::make_shared<rvOp2D>();
    op->SetTool(MakeDefaultOperationTool());
    op->SetStepdown(Dimension::MM(c.stepdown));
    op->SetRampEntry(c.ramp);
    op->SetRampAngle(c.angle);
    op->SetFeedrateMM(kFeed);
    op->SetPlungerateMM(kPlunge);
    op->SetRampRate(Dimension::MM(kFeed));
    job->AddOperation(op);
    const std::shared_ptr<CTool> tool = op->CopyTool();
    std::wstring error;
    ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);

    Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));
    const Point zero = job->GetProgramZero();

    // Every feed goes down at the ramp angle or less, or at the plunge rate;
    // below the stock's top, at the plunge rate only straight down or off a
    // tab (its axis within the cutter's radius of the tab, down its flank);
    // without ramps, at the plunge rate whenever it goes down into the
    // stock.
    const double slope = std::tan(c.angle * std::numbers::pi / 180.0);
    const auto describe = [&](const Rs274Call& move, double descent, double across) {
        const Point at = move.start + zero;
        return std::to_string(descent) + " mm down over " + std::to_string(across) + " mm at F" +
               std::to_string(move.feedRate) + " from (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
               ", " + std::to_string(at.z) + ")";
    };
    const double radius = 0.5 * tool->GetDiameterMM();
    const auto overATab = [&](const Point& p) {
        for (int i = 0; i < model->GetSupportCount(); ++i) {
            const BoundingBox tab = model->GetSupport(i).GetBounds();
            const double dx = std::max({tab.min.x - p.x, 0.0, p.x - tab.max.x});
            const double dy = std::max({tab.min.y - p.y, 0.0, p.y - tab.max.y});
            if (std::hypot(dx, dy) <= radius + kPrinted) return true;
        }
        return false;
    };
    int steep = 0, slanted = 0, offTabs = 0;
    std::string firstSteep, firstSlanted, firstOffTabs;
    int plungesIntoStock = 0;
    std::vector<Rs274Call> cuts;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ASSERT_EQ(move.kind, Rs274Call::Kind::Feed) << "no arcs in the cut-out";
        cuts.push_back(move);
        const double across = std::hypot(move.end.x - move.start.x, move.end.y - move.start.y);
        const double descent = move.start.z - move.end.z;
        const bool intoStock = descent > 2.0 * kPrinted && move.end.z + zero.z < stock.max.z - kPrinted;
        const bool atPlungeRate = std::fabs(move.feedRate - kPlunge) <= kRateTolerance;
        const bool straightDown = across <= 2.0 * kPrinted;
        if (atPlungeRate && intoStock) ++plungesIntoStock;
        if (atPlungeRate) {
            if (!straightDown && intoStock && !(overATab(move.start + zero) && overATab(move.end + zero)) &&
                offTabs++ == 0)
                firstOffTabs = describe(move, descent, across);
            continue;
        }
        if (descent > slope * across + 2.0 * kPrinted && steep++ == 0) firstSteep = describe(move, descent, across);
        if (!c.ramp && intoStock && slanted++ == 0) firstSlanted = describe(move, descent, across);
    }
    EXPECT_EQ(steep, 0) << "feeds steeper than " << c.angle << " degrees, the first " << firstSteep;
    EXPECT_EQ(slanted, 0) << "descents into the stock not at the plunge rate, the first " << firstSlanted;
    EXPECT_EQ(offTabs, 0) << "slanted descents at the plunge rate away from the tabs, the first " << firstOffTabs;
    ASSERT_FALSE(cuts.empty());
    if (c.tabs || !c.ramp) {
        EXPECT_GT(plungesIntoStock, 0) << "the outline comes down off the tabs";
    } else {
        EXPECT_EQ(plungesIntoStock, 0) << "every descent into the stock ramps";
    }

    // Over each tab's ridge (the axis of its top), the outline's passes go
    // no lower than its top and the lowest of them rides it there: where
    // the flat cutter's axis stands above the ridge the cutter's disc
    // covers it, so the dropped height is the top itself.
    // The net's heights are the dropped cutter's within the tolerance, and
    // each end of a move is printed within kPrinted.
    const double allowance = op->GetTolerance().GetMM() + 2.0 * kPrinted;
    for (int i = 0; c.tabs && i < model->GetSupportCount(); ++i) {
        const BoundingBox tab = model->GetSupport(i).GetBounds();
        const double ridge = (tab.min.x + tab.max.x) / 2.0;
        SCOPED_TRACE(::testing::Message() << "the tab from y " << tab.min.y << " to " << tab.max.y << ", top "
                                          << tab.max.z);
        double lowest = std::numeric_limits<double>::infinity();
        for (const Rs274Call& cut : cuts) {
            const Point s = cut.start + zero, e = cut.end + zero;
            if ((s.x - ridge) * (e.x - ridge) > 0.0 || s.x == e.x) continue;
            const double t = (ridge - s.x) / (e.x - s.x);
            const Point at = s + (e - s) * t;
            if (at.y < tab.min.y || at.y > tab.max.y) continue;
            lowest = std::min(lowest, at.z);
        }
        EXPECT_NEAR(lowest, tab.max.z, allowance) << "the tab's top is not ridden at its height";
    }

    // Round every hole at every level, at the tool's radius inside its
    // wall: the lap at the level comes within the tolerance (and the
    // 64-gon's sagitta and the printed precision) of every point, so no
    // part of it is left to a ramp.
    const int passes = static_cast<int>(std::ceil((stock.max.z - 0.0) / c.stepdown - 1e-9));
    const double r = tool->GetDiameterMM() / 2.0;
    const double off = op->GetTolerance().GetMM() + kPrinted;
    for (const Round& hole : kHoles) {
        const double sagitta = hole.diameter / 2.0 * (1.0 - std::cos(std::numbers::pi / kRoundSides));
        const double radius = hole.diameter / 2.0 - r - sagitta;
        for (int i = 1; i <= passes; ++i) {
            const double level = stock.max.z - stock.max.z * i / passes;  // part coordinates
            SCOPED_TRACE(::testing::Message() << "the hole at (" << hole.x << ", " << hole.y << "), level " << level);
            double worst = 0.0;
            for (int k = 0; k < 64; ++k) {
                const double a = 2.0 * std::numbers::pi * k / 64;
                const double px = hole.x + radius * std::cos(a), py = hole.y + radius * std::sin(a);
                double nearest = std::numeric_limits<double>::infinity();
                for (const Rs274Call& cut : cuts) {
                    const Point s = cut.start + zero, e = cut.end + zero;
                    if (std::fabs(s.z - level) > kPrinted || std::fabs(e.z - level) > kPrinted) continue;
                    const double dx = e.x - s.x, dy = e.y - s.y, len2 = dx * dx + dy * dy;
                    const double t = len2 > 0 ? std::clamp(((px - s.x) * dx + (py - s.y) * dy) / len2, 0.0, 1.0) : 0.0;
                    nearest = std::min(nearest, std::hypot(s.x + t * dx - px, s.y + t * dy - py));
                }
                worst = std::max(worst, nearest);
            }
            EXPECT_LE(worst, off + sagitta);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plates, CutoutRampProgram,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kCases, kShippedCases)),
                         [](const ::testing::TestParamInfo<Case>& info) { return LettersAndDigits(info.param.name); });

}  // namespace

}  // namespace cutout_ramp_program_test
