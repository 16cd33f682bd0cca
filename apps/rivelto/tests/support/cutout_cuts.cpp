/*
 * Calculates the cut-out of a part made of triangles and measures the cuts that come back. The
 * part is placed, the operation calculated and posted, the program read by rs274, and each move
 * then taken back through the placement, so cuts from different placements can be compared in one
 * frame. The other functions are plane geometry on those cuts and on closed polygons.
 * WallLeftUncut builds on them to find walls the cutter had room to reach but did not.
 */
#include "support/cutout_cuts.h"

#include "support/cutout_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/posted_program.h"
#include "support/rs274_runner.h"

#include "camlib/cam_setup.h"
#include "camlib/op_cutout.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "rv/bounding_box.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace rivelto::test {

// Turns counter-clockwise, then shifts; z stays. With 90 degrees and dx 10, (1, 0) turns to (0, 1)
// and moves to (10, 1).
Point PartPlacement::Apply(const Point& p) const
{
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    return Point(c * p.x - s * p.y + dx, s * p.x + c * p.y + dy, p.z);
}

Point PartPlacement::Undo(const Point& p) const
{
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    // The shift has to come off before the turn, the reverse of Apply: (10, 1) becomes (0, 1),
    // then (1, 0).
    const double x = p.x - dx, y = p.y - dy;
    return Point(c * x + s * y, -s * x + c * y, p.z);
}

void CalculateAndReadBack(const std::vector<camlib::test::Triangle>& part, double thickness,
                          const PartPlacement& placement, double diameter, Calculated& out)
{
    std::vector<camlib::test::Triangle> placed = part;
    BoundingBox stock;
    for (camlib::test::Triangle& t : placed)
        for (Point& p : t) {
            p = placement.Apply(p);
            // The box's sides come from the turned part, its heights from `thickness` and not from
            // the mesh.
            stock.Extend(Point(p.x, p.y, 0.0));
            stock.Extend(Point(p.x, p.y, thickness));
        }
    cam_setup setup(L"Part");
    setup.SetStock(MakeRectStock(stock.min, stock.max));
    setup.SetMaxDepth(thickness);
    setup.SetMachineEntireStock(true);
    auto op = std::make_shared<rvOp2D>();
    op->SetTool(camlib::test::MillimetreFlatTool(diameter));
    op->SetTolerance(Dimension::MM(kCutoutTolerance));
    op->SetStepdown(Dimension::MM(kCutoutStepdown));
    op->SetFeedrate(Dimension::MM(1000.0));
    op->SetPlungerate(Dimension::MM(300.0));
    setup.AddOperation(op);
    int code = cam_setup::kFailed;
    std::wstring message;
    // A failed ASSERT leaves only this function, so a caller must check for it before using `out`,
    // which may be partly filled. Moves are appended, so `out` should come in empty.
    ASSERT_TRUE(setup.Calculate(camlib::test::PartOf(placed), MakeProgress(), &code, &message))
        << WideToUtf8Copy(message);
    out.notice = op->GetNotice();
    const PostedProgram posted = PostOperations("rs274_generic_mm.con", {op}, stock, thickness + 5.0);
    ASSERT_TRUE(posted.ok) << posted.error;
    const Rs274Run run = RunRs274(posted.text);
    ASSERT_TRUE(RunsCleanly(run));
    for (const Rs274Call& move : run.Moves()) {
        out.path.push_back(placement.Undo(move.end));
        if (move.kind == Rs274Call::Kind::Feed)
            out.cuts.push_back({placement.Undo(move.start), placement.Undo(move.end)});
    }
}

double SegmentDistance(double px, double py, const Cut& s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double l2 = dx * dx + dy * dy;
    // The foot of the perpendicular, held to the segment's ends: for a cut from (0, 0) to (10, 0),
    // the point (3, 4) gives t 0.3 and distance 4, the point (13, 4) gives t 1 and distance 5. A
    // plunge has no length in XY and is measured as a point.
    const double t = l2 > 0.0 ? std::clamp(((px - s.a.x) * dx + (py - s.a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - s.a.x - t * dx, py - s.a.y - t * dy);
}

std::vector<Cut> AtLevel(const std::vector<Cut>& cuts, double z)
{
    // Both ends must match, so plunges and ramps that only touch the level are left out.
    std::vector<Cut> level;
    for (const Cut& c : cuts)
        if (std::fabs(c.a.z - z) <= 2.0 * kPrinted && std::fabs(c.b.z - z) <= 2.0 * kPrinted) level.push_back(c);
    return level;
}

double DistanceToCuts(const Point& p, const std::vector<Cut>& cuts)
{
    // Stays infinite when there are no cuts, so a check against a limit fails instead of passing.
    double nearest = std::numeric_limits<double>::infinity();
    for (const Cut& c : cuts) nearest = std::min(nearest, SegmentDistance(p.x, p.y, c));
    return nearest;
}

bool InsidePolygon(double x, double y, const std::vector<Point2d>& loop)
{
    bool inside = false;
    // The strict comparison on one end only counts a corner shared by two sides once, and skips
    // level sides, which would divide by zero.
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        if ((loop[i].y > y) != (loop[j].y > y) &&
            x < loop[i].x + (y - loop[i].y) * (loop[j].x - loop[i].x) / (loop[j].y - loop[i].y))
            inside = !inside;
    return inside;
}

double PolygonDistance(double x, double y, const std::vector<Point2d>& loop)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2d& a = loop[i];
        const Point2d& b = loop[(i + 1) % loop.size()];
        nearest = std::min(nearest, SegmentDistance(x, y, {Point(a.x, a.y, 0), Point(b.x, b.y, 0)}));
    }
    return nearest;
}

double WallLeftUncut(const std::vector<std::vector<Point2d>>& loops, double radius, const std::vector<Cut>& cuts,
                     const std::function<bool(double, double)>& clear, Point2d& at)
{
    double left = 0.0;
    for (const std::vector<Point2d>& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point2d& a = loop[i];
            const Point2d& b = loop[(i + 1) % loop.size()];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // The free side: the right.
            const double nx = (b.y - a.y) / length, ny = -(b.x - a.x) / length;
            // Steps are at most 0.05 long and include both ends: a side of 0.12 gives n 3 and
            // samples at 0, 0.04, 0.08 and 0.12.
            const int n = std::max(1, static_cast<int>(std::ceil(length / 0.05)));
            for (int k = 0; k <= n; ++k) {
                const double wx = a.x + (b.x - a.x) * k / n, wy = a.y + (b.y - a.y) * k / n;
                if (!clear(wx + (radius + 1e-3) * nx, wy + (radius + 1e-3) * ny)) continue;
                // With radius 3 and the nearest cut 3.2 away, 0.2 is left. `at` is written only
                // when something is left.
                const double beyond = DistanceToCuts(Point(wx, wy, 0), cuts) - radius;
                if (beyond > left) left = beyond, at = {wx, wy};
            }
        }
    return left;
}

}  // namespace rivelto::test
