// The holding tabs of a cut-out round a real part, as a user places them:
// linkrods.step (Open CASCADE's sample, a small rod) loaded through the
// program's reader, tools scaled to it, tabs placed by clicks beside the
// part as the Supports command places them and standing on the part's
// bottom, the program written through the generic millimetre configuration
// and read back by LinuxCNC's rs274. Wherever the cutter's axis passes over
// a tab, the lowest cut there stands on the tab's top, neither above it
// (the tab left thicker than asked) nor in it.
#include "support/cutout_program.h"
#include "support/loader_checks.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"

#include "camlib/op_cutout.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cutout_tab_heights_test {

namespace {

using namespace rivelto::test;

// rs274 prints four decimals of the program's three.
constexpr double kPrinted = 0.0006;

// Where the user clicks to place the tabs, from the part's and the
// stock's boxes.
using Clicks = std::vector<Point> (*)(const BoundingBox& part, const BoundingBox& stock);

struct Case {
    const char* name;
    double cutter;     // mm
    double stepdown;   // mm
    double tabWidth;   // mm
    double tabHeight;  // mm, standing on the part's bottom
    double side;       // the stock beyond the part on its four sides, mm
    double distance;   // the distance around geometry, mm
    Clicks clicks;
};

// Beyond the middle of each side of the stock: front, back, left, right.
std::vector<Point> SideMiddles(const BoundingBox& part, const BoundingBox& stock)
{
    const Point m = (part.min + part.max) * 0.5;
    return {Point(m.x, stock.min.y - 1.0, m.z), Point(m.x, stock.max.y + 1.0, m.z),
            Point(stock.min.x - 1.0, m.y, m.z), Point(stock.max.x + 1.0, m.y, m.z)};
}

std::vector<Point> FrontAndBack(const BoundingBox& part, const BoundingBox& stock)
{
    const std::vector<Point> all = SideMiddles(part, stock);
    return {all[0], all[1]};
}

// BothEnds and AlongTheSides serve rows of the shipped build only.
[[maybe_unused]] std::vector<Point> BothEnds(const BoundingBox& part, const BoundingBox& stock)
{
    const std::vector<Point> all = SideMiddles(part, stock);
    return {all[2], all[3]};
}

// Along the front and the back, at a fifth, two fifths ... of the length.
[[maybe_unused]] std::vector<Point> AlongTheSides(const BoundingBox& part, const BoundingBox& stock)
{
    std::vector<Point> clicks;
    for (int i = 1; i <= 4; ++i) {
        const double x = part.min.x + (part.max.x - part.min.x) * i / 5.0;
        clicks.emplace_back(x, i % 2 ? stock.min.y - 1.0 : stock.max.y + 1.0, 0.5 * (part.min.z + part.max.z));
    }
    return clicks;
}

// Every row leaves tabs 0.3 high on the rod's bottom. The lowest cut over
// a tab may lie off its top by the job's tolerance (the path keeps to the
// cutter's resting height within it) and the printed precision. A path
// raised where the cutter grazes the rod's widest section crosses the
// front tab at 1.37 and the ends' at 1.90; one that loses the outline
// among four tabs crosses none.
const Case kCases[] = {
    {"cutter 0.3175, tabs mid-front and mid-back", 0.3175, 0.5, 0.5, 0.3, 2.0, 0.5, FrontAndBack},
    {"cutter 0.3175, a tab mid-side all round", 0.3175, 0.5, 0.5, 0.3, 2.0, 0.5, SideMiddles},
};

// In the shipped build only.
const Case kShippedCases[] = {
    {"cutter 0.3175, tabs at both ends", 0.3175, 0.5, 0.5, 0.3, 2.0, 0.5, BothEnds},
    {"cutter 0.3175, four tabs along the front and back", 0.3175, 0.5, 0.5, 0.3, 2.0, 0.5, AlongTheSides},
    {"cutter 0.5, a tab mid-side all round, distance 1", 0.5, 0.5, 0.6, 0.3, 2.0, 1.0, SideMiddles},
    {"cutter 0.5, four tabs along the front and back, distance 1", 0.5, 0.5, 0.6, 0.3, 2.0, 1.0, AlongTheSides},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class CutoutTabHeights : public LinkrodsFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(CutoutTabHeights, TheCutterRidesEveryTabAtItsTop)
{
    const Case& c = GetParam();
    std::shared_ptr<CPolygonModel2> model;
    ASSERT_NO_FATAL_FAILURE(OpenLinkrods(model));
    CRiveltoDoc* doc = app->GetDocument();
    const BoundingBox part = PartBox(doc);

    const std::shared_ptr<CJob> job = doc->GetJob();
    const BoundingBox stock(Point(part.min.x - c.side, part.min.y - c.side, part.min.z),
                            Point(part.max.x + c.side, part.max.y + c.side, part.max.z));
    SetCutoutStock(*job, stock);
    job->SetMachineMargin(c.distance);

    // Tabs placed by clicks beside the part; each tab's top lies half its
    // height above its axis.
    const std::vector<CPolyline2d> outlines = TopOutline(model->GetObjectList(), 8000);
    const BottomTabs size{c.tabWidth, c.tabHeight, part.min.z, part.max.z};
    std::vector<TabPlacement> tabs;
    for (const Point& click : c.clicks(part, stock)) {
        TabPlacement placed;
        ASSERT_NO_FATAL_FAILURE(AddBottomTab(*model, outlines, stock, click, size, &placed));
        tabs.push_back(placed);
    }

    auto op = std::make_shared<rvOp2D>();
    const std::shared_ptr<CTool> tool = MakeDefaultOperationTool();
    tool->SetDiameterMM(c.cutter);
    op->SetTool(tool);
    op->SetStepdown(Dimension::MM(c.stepdown));
    job->AddOperation(op);
    std::wstring error;
    ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);

    Rs274Run run;
    ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));

    // Over each tab where the cutter's axis lies within its radius of the
    // tab's axis (the cutter's bottom covers the tab's crest there), the
    // lowest cuts stand on the tab's top, which lies half its height above
    // its axis.
    const Point zero = job->GetProgramZero();
    const double off = op->GetTolerance().GetMM() + kPrinted;  // as kCases says
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        SCOPED_TRACE("tab " + std::to_string(t));
        const double top = tabs[t].start.z + c.tabHeight / 2.0;
        ASSERT_NO_FATAL_FAILURE(
            ExpectCutsOnTabTop(run, zero, tabs[t], std::min(c.cutter / 2.0, c.tabWidth / 2.0), top, off));
    }

    // No move, rapid or cut, sinks the cutter into the rod or a tab: the
    // solid cutter looked at every 0.02 mm along the path, an eighth of the
    // smaller cutter's radius.
    const camlib::test::OverlapReport report =
        OverlapThroughPart(*model, *tool, MovesInPart(run, zero), 0.02, false);
    EXPECT_LE(report.depth, off) << "at " << report.depthAt.x << " " << report.depthAt.y << " " << report.depthAt.z;
}

INSTANTIATE_TEST_SUITE_P(Linkrods, CutoutTabHeights,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kCases, kShippedCases)),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

}  // namespace

}  // namespace cutout_tab_heights_test
