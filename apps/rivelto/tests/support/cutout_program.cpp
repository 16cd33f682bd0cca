/*
 * Sets up a cut-out job as the tests need it, reads its posted program back and measures the moves
 * against the part and its holding tabs. The stock and tabs come first, then the test calculates,
 * and ReadBackProgram fills the run that the checks work on. The run is in program coordinates, so
 * each check adds the program zero to reach the part's. Tab checks share one map of the lowest cut
 * in each small cell, while the overlap check follows the whole path. The fixtures at the end load
 * the parts, starting the application themselves.
 */
#include "support/cutout_program.h"

#include "dialog_logic/support_dimensions.h"

#include "support/path_gouge_oracle.h"
#include "support/loader_checks.h"
#include "support/posted_program.h"
#include "support/step_fixtures.h"
#include "support/stl_fixtures.h"

#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/support_tab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

namespace rivelto::test {

std::string LettersAndDigits(const std::string& description)
{
    // The cast is needed because isalnum is undefined for negative char values. Descriptions that
    // differ only in signs collide: "2.5" and "25" both give "25", and test names must be unique.
    std::string name;
    for (const char ch : description)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

void SetCutoutStock(CJob& job, const BoundingBox& stock)
{
    job.SetStock(MakeRectStock(stock.min, stock.max));
    job.SetProgramZero(0, 0, 1);
    // The depth is the full height of the box: a stock from z 0 to 12 is machined 12 deep.
    job.SetMaxDepth(stock.max.z - stock.min.z);
}

void AddBottomTab(CPolygonModel2& model, const std::vector<CPolyline2d>& outlines, const BoundingBox& stock,
                  const Point& click, const BottomTabs& tabs, TabPlacement* placed)
{
    // The height of the tab's centre: a tab 3 high on a part whose bottom is at 0 gets z 1.5.
    const double z = ComputeSupportZ(SupportAlignment::Bottom, Dimension::MM(tabs.partTop),
                                     Dimension::MM(tabs.partBottom), Dimension::MM(tabs.height), Dimension::MM(0.0))
                         .GetMM();
    const std::optional<TabPlacement> at = PlaceTab(click, outlines, stock, z);
    ASSERT_TRUE(at.has_value());
    SupportTab tab;
    tab.SetEnds(at->start, at->end);
    tab.SetSize(tabs.width, tabs.height);
    ASSERT_TRUE(model.AddSupport(tab, stock));
    // Written only once the model has taken the tab; after a failure the caller's value is
    // unchanged.
    if (placed) *placed = *at;
}

void ReadBackProgram(CJob& job, int toolNumber, Rs274Run& run)
{
    const PostedProgram posted = PostJobSetup("rs274_generic_mm.con", job, 0);
    ASSERT_TRUE(posted.ok) << posted.error;
    Rs274Options options;
    // The program calls its tool by this number, so the number must be that of the tool the job
    // was calculated with.
    options.tools = {toolNumber};
    run = RunRs274(posted.text, options);
    ASSERT_TRUE(RunsCleanly(run));
}

namespace {

// The lowest point of the program's feeds (sampled every 2 microns) in
// each 5-micron cell of XY where the cutter's axis stands within `reach`
// across the tab's axis and between its ends.
std::map<std::pair<long, long>, Point> LowestCellsOverTab(const Rs274Run& run, const Point& zero,
                                                          const TabPlacement& tab, double reach)
{
    const double dx = tab.end.x - tab.start.x, dy = tab.end.y - tab.start.y;
    const double length = std::hypot(dx, dy);
    std::map<std::pair<long, long>, Point> lowest;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind != Rs274Call::Kind::Feed) continue;
        const Point from = move.start + zero, to = move.end + zero;
        // The count comes from the XY length alone. A plunge gets n 1, so just its two ends are
        // looked at, and the lower one is among them.
        const int n = std::max(1, static_cast<int>(std::ceil(from.DistanceXY(to) / 0.002)));
        for (int i = 0; i <= n; ++i) {
            const Point p = from + (to - from) * (static_cast<double>(i) / n);
            // `along` is the fraction of the tab's length, `across` the distance from its axis.
            // For a tab from (0, 0) to (10, 0), the point (4, 2) gives 40 / 100 = 0.4 and 20 / 10
            // = 2.
            const double along = ((p.x - tab.start.x) * dx + (p.y - tab.start.y) * dy) / (length * length);
            const double across = std::fabs((p.x - tab.start.x) * dy - (p.y - tab.start.y) * dx) / length;
            if (along < 0.0 || along > 1.0 || across > reach) continue;
            // Rounding centres the cells on multiples of 0.005: x 1.252 falls in cell 250, around
            // 1.25.
            const std::pair<long, long> cell{std::lround(p.x / 0.005), std::lround(p.y / 0.005)};
            const auto [at, added] = lowest.try_emplace(cell, p);
            // Keeps the lowest point of a cell, so higher passes that a later, deeper one cuts
            // away do not count.
            if (!added && p.z < at->second.z) at->second = p;
        }
    }
    return lowest;
}

}  // namespace

LowestOverTab LowestCutsOverTab(const Rs274Run& run, const Point& zero, const TabPlacement& tab, double reach)
{
    LowestOverTab out;
    for (const auto& [cell, p] : LowestCellsOverTab(run, zero, tab, reach)) {
        // The first cell sets both points, as their initial values mean nothing until `any` is
        // true.
        if (!out.any || p.z > out.highest.z) out.highest = p;
        if (!out.any || p.z < out.deepest.z) out.deepest = p;
        out.any = true;
    }
    return out;
}

AboveRest LowestCutsAboveRest(const Rs274Run& run, const Point& zero, const CPolygonModel2& model, const CTool& tool,
                              const TabPlacement& tab, double tabWidth, double floor)
{
    const drop_cutter cutter = tool.MakeDropCutter(1, 0.0);
    const camlib::test::ContactOracle rest(ModelTriangles(model), cutter, 0.001, floor);
    // Half the tab's width more than the radius, so the cutter's edge can still touch the tab:
    // radius 3 and width 6 give 6.
    const double reach = cutter.GetRadius() + 0.5 * tabWidth;
    AboveRest out;
    for (const auto& [cell, p] : LowestCellsOverTab(run, zero, tab, reach)) {
        const double above = p.z - rest(p.x, p.y);
        ++out.cells;
        // The first cell sets `most` even when it is negative, so a cutter that is too deep
        // everywhere is not reported as 0. With no cells `most` stays 0, so callers should look at
        // `cells` too.
        if (out.cells == 1 || above > out.most) out.most = above, out.at = p;
    }
    return out;
}

void ExpectCutsOnTabTop(const Rs274Run& run, const Point& zero, const TabPlacement& tab, double reach, double top,
                        double off)
{
    const LowestOverTab lowest = LowestCutsOverTab(run, zero, tab, reach);
    // Without a crossing the two heights below would be those of unset points.
    ASSERT_TRUE(lowest.any) << "the path never crosses the tab";
    // The highest of the lowest cuts shows material left and the deepest shows a gouge; with top 3
    // and off 0.01, both must lie between 2.99 and 3.01.
    EXPECT_LE(lowest.highest.z, top + off)
        << "the tab is left thicker at (" << lowest.highest.x << ", " << lowest.highest.y << ")";
    EXPECT_GE(lowest.deepest.z, top - off)
        << "the cutter enters the tab at (" << lowest.deepest.x << ", " << lowest.deepest.y << ")";
}

std::vector<Point> MovesInPart(const Rs274Run& run, const Point& zero)
{
    std::vector<Point> path;
    for (const Rs274Call& move : run.Moves()) {
        // Only the first start is added, since each move begins where the one before ended; n
        // moves give n + 1 points, and none give an empty path.
        if (path.empty()) path.push_back(move.start + zero);
        path.push_back(move.end + zero);
    }
    return path;
}

std::vector<camlib::test::Triangle> ModelTriangles(const CPolygonModel2& model)
{
    std::vector<camlib::test::Triangle> triangles;
    const auto add = [&](const CFace& f) { triangles.push_back({Point(f.p1), Point(f.p2), Point(f.p3)}); };
    for (int i = 0; i < model.GetObjectCount(); ++i)
        for (const CFace& f : model.GetObject(i)->GetTriangles()) add(f);
    // The tabs are kept apart from the part's objects in the model; without this loop the oracles
    // would let the cutter pass through them.
    for (int i = 0; i < model.GetSupportCount(); ++i)
        for (const CFace& f : model.GetSupport(i).triangles) add(f);
    return triangles;
}

camlib::test::OverlapReport OverlapThroughPart(const CPolygonModel2& model, const CTool& tool,
                                               const std::vector<Point>& path, double spacing, bool drop)
{
    const std::vector<camlib::test::Triangle> triangles = ModelTriangles(model);
    const drop_cutter cutter = tool.MakeDropCutter(1, 0.0);
    const camlib::test::OverlapOracle overlap(triangles, camlib::test::SolidOf(cutter));
    // The contact oracle is built only when asked for; a null pointer leaves the drop out.
    if (!drop) return camlib::test::FollowOverlapPath(path, overlap, nullptr, spacing);
    const camlib::test::ContactOracle contact(triangles, cutter, 0.001, -1.0);
    return camlib::test::FollowOverlapPath(path, overlap, &contact, spacing);
}

double MeshCusp(const CPolygonModel2& model, double cx, double cy, double rho, double from, double to)
{
    // The two limits count as vertices, so an arc with no vertex near one end still shows that
    // gap.
    std::vector<double> angles{from, to};
    for (int i = 0; i < model.GetObjectCount(); ++i)
        for (const CFace& f : model.GetObject(i)->GetTriangles())
            for (const Point& p : {Point(f.p1), Point(f.p2), Point(f.p3)}) {
                if (std::fabs(std::hypot(p.x - cx, p.y - cy) - rho) > 1e-3) continue;
                // atan2 gives -pi to pi, and angles are only ever raised by whole turns to reach
                // `from`, so `from` must not lie below -pi. With `from` 3, an angle of -3 becomes
                // about 3.28.
                double a = std::atan2(p.y - cy, p.x - cx);
                while (a < from) a += 2.0 * std::numbers::pi;
                if (a <= to) angles.push_back(a);
            }
    std::sort(angles.begin(), angles.end());
    double gap = 0.0;
    for (std::size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
    // The sag of a chord over the widest gap: rho 10 and a gap of 0.2 radians give 10 * (1 - cos
    // 0.1), about 0.05. Vertices shared by several triangles only add gaps of 0.
    return rho * (1.0 - std::cos(0.5 * gap));
}

std::vector<Round> HoledPlateThroughHoles()
{
    return {{RoundKind::Through, 12, 12, 8},
            {RoundKind::Through, 88, 12, 8},
            {RoundKind::Through, 12, 48, 8},
            {RoundKind::Through, 88, 48, 8}};
}

BoundingBox HoledPlateStock(double side, double above)
{
    // The bottom stays level with the plate's: side 5 and above 2 give x -5 to 105, y -5 to 65 and
    // z 0 to 12.
    return BoundingBox(Point(kHoledPlate.x0 - side, kHoledPlate.y0 - side, 0.0),
                       Point(kHoledPlate.x1 + side, kHoledPlate.y1 + side, kHoledPlate.thickness + above));
}

void HoledPlateFixture::OpenStlPlate(const std::vector<Round>& rounds)
{
    Start();
    const std::string path = dir.Write("plate.stl", BinaryStl(PlateFaces(kHoledPlate, rounds)));
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", LoaderParams(path, R"({"units":"mm","no_orient":true})")));
    ui.RunPendingCalls();
}

void HoledPlateFixture::OpenStepPlate(const std::vector<Round>& holes)
{
    Start();
    std::vector<StepHole> drilled;
    // A STEP hole is given by its depth alone, so a through hole gets the plate's full thickness,
    // 10.
    for (const Round& r : holes)
        drilled.push_back({r.x, r.y, r.diameter, r.kind == RoundKind::Through ? kHoledPlate.thickness : r.depth});
    const std::string path = dir.File("plate.step");
    // The far corner serves as the size, which holds because the plate starts at (0, 0).
    WriteStepHoledPlate(path, kHoledPlate.x1, kHoledPlate.y1, kHoledPlate.thickness, drilled);
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(path)));
    ui.RunPendingCalls();
}

void HoledPlateFixture::AddHoledPlateTabs(CPolygonModel2& model, const BoundingBox& stock)
{
    const std::vector<CPolyline2d> outlines = TopOutline(model.GetObjectList(), 8000);
    // The clicks are at y -30 and 60 + 30 = 90, one on each side of the plate, so the nearest
    // outline point is on the front and then on the back. A failure at the first stops the second.
    for (const double y : {-30.0, kHoledPlate.y1 + 30.0})
        ASSERT_NO_FATAL_FAILURE(AddBottomTab(model, outlines, stock, Point(kHoledPlateTabX, y, 5), kHoledPlateTabs));
}

void LinkrodsFixture::OpenLinkrods(std::shared_ptr<CPolygonModel2>& model)
{
    const std::string path = std::string(kStepSamples) + "linkrods.step";
    // Checked before the application starts, so a missing sample is reported as such and not as a
    // failed load.
    ASSERT_TRUE(std::filesystem::exists(path)) << "scripts/setup installs occt-misc";
    Start();
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(path)));
    ui.RunPendingCalls();
    // Taken after the pending calls have run, so that anything the load queued is done by then.
    model = PartOf(app->GetDocument());
    ASSERT_NE(model, nullptr);
}

}  // namespace rivelto::test
