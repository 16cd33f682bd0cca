// Holding tabs placed where clicks land, over corners: a 60 × 40 × 10
// plate, plain or with a slot 8 wide and 25 deep open to its left side,
// opened from an STL file, cut out of stock 10 larger all round and 2
// above with a flat cutter, a tab 6 wide and 3 high placed by a click as
// the Supports command places it, the program written through the generic
// millimetre configuration and read back by LinuxCNC's rs274. A tab
// raises the path and never reshapes it: every feed lies on the tabless
// program's path, and away from the tabs at its levels, a level takes
// about as many moves as without tabs, the cutter rides each tab at its
// top, comes down its flank no higher than the tolerance above it, and
// enters neither the plate nor a tab.
#include "support/cell_plate.h"
#include "support/cutout_program.h"
#include "support/loader_checks.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"
#include "support/stl_fixtures.h"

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
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cutout_tab_riding_test {

namespace {

using namespace rivelto::test;
using camlib::test::CellPlate;
using camlib::test::MakeCellPlate;
using camlib::test::Rect;

// rs274 prints four decimals of the program's three.
constexpr double kPrinted = 0.0006;
constexpr double kTolerance = 0.025;
constexpr double kStepdown = 3.0;
// The plate and its tabs, which stand on its bottom.
constexpr double kThickness = 10.0;
constexpr BottomTabs kTabs{6.0, 3.0, 0.0, kThickness};
const Rect kPlate{0, 0, 60, 40};
// The slot, open to the plate's left side.
const Rect kSlot{-1, 16, 25, 24};

struct Case {
    const char* name;
    bool slotted;
    std::vector<Point> clicks;  // beside the plate, where the tabs are placed from
    double diameter;            // of the flat cutter, mm
};

// A click in the slot's mouth lays the tab to its wall, over the mouth's
// corner (0, 16); one below the plate's corner lays it up to the front
// side, over the corner (0, 0); one beyond the far corner over (60, 40).
const Point kMouth(1.5, 20, 5), kCorner(2, -3, 5), kFarCorner(58, 43, 5);
const Case kCases[] = {
    {"slotted, over the slot's mouth corner, 3.175", true, {kMouth}, 3.175},
    {"slotted, over the plate's corner, 6", true, {kCorner}, 6.0},
    {"slotted, three tabs over corners, 6", true, {kMouth, kCorner, kFarCorner}, 6.0},
    {"plain, over the corner, 3.175", false, {kCorner}, 3.175},
    {"plain, 3.5 from the corner, 6", false, {Point(6.5, -8, 5)}, 6.0},
};

// In the shipped build only.
const Case kShippedCases[] = {
    {"slotted, over the slot's mouth corner, 6", true, {kMouth}, 6.0},
    {"slotted, over the plate's corner, 3.175", true, {kCorner}, 3.175},
    {"plain, over the corner, 6", false, {kCorner}, 6.0},
    {"plain, mid-front, 3.175", false, {Point(30, -8, 5)}, 3.175},
    {"plain, mid-front, 6", false, {Point(30, -8, 5)}, 6.0},
    {"plain, 3.5 from the corner, 3.175", false, {Point(6.5, -8, 5)}, 3.175},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct Cut {
    Point a, b;
};

// The program's feeds (part coordinates).
std::vector<Cut> Feeds(const Rs274Run& run, const Point& zero)
{
    std::vector<Cut> feeds;
    for (const Rs274Call& move : run.Moves())
        if (move.kind == Rs274Call::Kind::Feed) feeds.push_back({move.start + zero, move.end + zero});
    return feeds;
}

double SegmentDistance(const Point& p, const Cut& s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
}

// The farthest (XY) a point of one list's feeds (every 0.02 along them)
// lies from the other list's feeds, where it is more than `near`; `near`
// or less when every point lies within `near` of them.
double FarthestFrom(const std::vector<Cut>& from, const std::vector<Cut>& to, double near)
{
    double farthest = 0.0;
    std::size_t last = 0;  // the feed the last point lay near: the next one is likely near it too
    for (const Cut& c : from) {
        const int n = std::max(1, static_cast<int>(std::ceil(c.a.DistanceXY(c.b) / 0.02)));
        for (int k = 0; k <= n; ++k) {
            const Point p = c.a + (c.b - c.a) * (static_cast<double>(k) / n);
            double nearest = SegmentDistance(p, to[last]);
            for (std::size_t i = 0; i < to.size() && nearest > near; ++i) {
                const double d = SegmentDistance(p, to[i]);
                if (d < nearest) nearest = d, last = i;
            }
            farthest = std::max(farthest, nearest);
        }
    }
    return farthest;
}

// The triangles as faces of an STL file.
std::vector<CFace> FacesOf(const std::vector<camlib::test::Triangle>& triangles)
{
    std::vector<CFace> faces;
    for (const camlib::test::Triangle& t : triangles) {
        CFace face(t[0], t[1], t[2], Point(0, 0, 1));
        face.RecomputeNormal();
        faces.push_back(face);
    }
    return faces;
}

class CutoutTabRiding : public AppFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Opens the plate, sets its stock and a cut-out with the case's cutter.
    void OpenPlate(const Case& c)
    {
        Start();
        const CellPlate plate = MakeCellPlate(kPlate, c.slotted ? std::vector<Rect>{kSlot} : std::vector<Rect>{},
                                              kThickness);
        const std::string path = dir.Write("plate.stl", BinaryStl(FacesOf(plate.triangles)));
        ASSERT_TRUE(
            app->ExecuteCommand("open_stl_file", LoaderParams(path, R"({"units":"mm","no_orient":true})")));
        ui.RunPendingCalls();
        doc = app->GetDocument();
        model = PartOf(doc);
        ASSERT_NE(model, nullptr);
        job = doc->GetJob();
        stock = BoundingBox(Point(kPlate.x0 - 10, kPlate.y0 - 10, 0), Point(kPlate.x1 + 10, kPlate.y1 + 10, 12));
        SetCutoutStock(*job, stock);
        job->SetMachineMargin(5.0);
        op = std::make_shared<rvOp2D>();
        tool = MakeDefaultOperationTool();
        tool->SetDiameterMM(c.diameter);
        op->SetTool(tool);
        op->SetTolerance(Dimension::MM(kTolerance));
        op->SetStepdown(Dimension::MM(kStepdown));
        job->AddOperation(op);
    }

    // Calculates the job and reads its program back.
    void CalculateAndReadBack(Rs274Run& run)
    {
        op->ClearToolpath();
        std::wstring error;
        ASSERT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
        ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
    std::shared_ptr<CJob> job;
    BoundingBox stock;
    std::shared_ptr<rvOp2D> op;
    std::shared_ptr<CTool> tool;
};

TEST_P(CutoutTabRiding, ATabRaisesThePathAndNeverReshapesIt)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPlate(c));
    Rs274Run tabless;
    ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(tabless));

    std::vector<TabPlacement> tabs;
    const std::vector<CPolyline2d> outlines = TopOutline(model->GetObjectList(), 8000);
    for (const Point& click : c.clicks) {
        tabs.emplace_back();
        ASSERT_NO_FATAL_FAILURE(AddBottomTab(*model, outlines, stock, click, kTabs, &tabs.back()));
    }
    Rs274Run tabbed;
    ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(tabbed));
    EXPECT_EQ(op->GetNotice(), L"");

    // Both paths keep to one line in XY: each lies on the other within what
    // the reduction of each takes off its line (a twentieth of the
    // tolerance) and what rs274 prints.
    const Point zero = job->GetProgramZero();
    const std::vector<Cut> without = Feeds(tabless, zero), with = Feeds(tabbed, zero);
    const double apart = 0.1 * kTolerance + 2.0 * kPrinted;
    ASSERT_FALSE(with.empty());
    ASSERT_FALSE(without.empty());
    EXPECT_LE(FarthestFrom(with, without, apart), apart) << "the tab moves the path";
    EXPECT_LE(FarthestFrom(without, with, apart), apart) << "the tab moves the path";
    // Each level climbs onto a tab and down again in a few moves.
    EXPECT_LE(with.size(), 2 * without.size()) << "the path scribbles where it meets a tab";

    // Away from the tabs every feed lies at one of the tabless program's
    // levels: nothing else raises the path.
    std::vector<double> levels;
    for (const Cut& f : without)
        for (const double z : {f.a.z, f.b.z})
            if (std::none_of(levels.begin(), levels.end(), [&](double l) { return std::fabs(l - z) <= kPrinted; }))
                levels.push_back(z);
    const double clear = 0.5 * (c.diameter + kTabs.width) + kTolerance;
    double raised = 0.0;
    Point raisedAt;
    for (const Cut& f : with)
        for (const Point& p : {f.a, f.b}) {
            if (std::any_of(tabs.begin(), tabs.end(), [&](const TabPlacement& t) {
                    return SegmentDistance(p, {t.start, t.end}) <= clear;
                }))
                continue;
            double off = std::numeric_limits<double>::infinity();
            for (const double l : levels) off = std::min(off, std::fabs(p.z - l));
            if (off > raised) raised = off, raisedAt = p;
        }
    EXPECT_LE(raised, kPrinted) << "raised away from the tabs at (" << raisedAt.x << ", " << raisedAt.y << ")";

    // Where the cutter's bottom covers a tab's crest, the lowest cut
    // stands on its top within the tolerance and what rs274 prints.
    const double off = kTolerance + kPrinted;
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        SCOPED_TRACE("tab " + std::to_string(t));
        ASSERT_NO_FATAL_FAILURE(ExpectCutsOnTabTop(tabbed, zero, tabs[t], std::min(c.diameter, kTabs.width) / 2.0,
                                                   kTabs.height, off));
    }

    // Off a tab as onto it, the lowest cuts follow the height where the
    // cutter rests on its flank within the tolerance: no step is left
    // standing over it.
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        SCOPED_TRACE("tab " + std::to_string(t));
        const AboveRest above = LowestCutsAboveRest(tabbed, zero, *model, *tool, tabs[t], kTabs.width, 0.0);
        EXPECT_GT(above.cells, 0);
        EXPECT_LE(above.most, off) << "the flank is left thicker at (" << above.at.x << ", " << above.at.y << ", "
                                   << above.at.z << ")";
    }

    // No move sinks the solid cutter into the plate or the tab, looked at
    // every 0.05 mm along the path.
    const camlib::test::OverlapReport report =
        OverlapThroughPart(*model, *tool, MovesInPart(tabbed, zero), 0.05, false);
    EXPECT_LE(report.depth, off) << "at " << report.depthAt.x << " " << report.depthAt.y << " " << report.depthAt.z;
}

INSTANTIATE_TEST_SUITE_P(Plates, CutoutTabRiding,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kCases, kShippedCases)),
                         [](const ::testing::TestParamInfo<Case>& info) { return LettersAndDigits(info.param.name); });

}  // namespace

}  // namespace cutout_tab_riding_test
