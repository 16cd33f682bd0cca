// Dropping a cutter onto the cutter-location geometry.
//
// The result is the highest tip height that any object within the cutter's
// reach demands, exactly as if every object were tried. What makes it fast
// is skipping what cannot matter:
//   - the cells are visited in square rings around the cell under the axis,
//     so the point climbs near its final height early;
//   - an object touched at XY distance r from the axis demands at most its
//     highest point + offset − h(r), h being the cutter's profile height at
//     r. The nearest corner of a cell bounds r for every contact inside the
//     cell (an object is listed in every cell it meets, so each contact is
//     found through the cell that holds it), and the highest point of each of
//     the cell's lists bounds the tops: a list whose bound lies below the
//     height reached is skipped whole, and so is every further ring once the
//     highest point of the grid cannot reach up any more at the ring's
//     distance;
//   - within a sorted list the scan stops at the first object whose top
//     (plus the offset) lies below the height reached.
// The profile bound h(r) is taken from the drop onto a single vertex at
// distance r, the routine that defines the profile.
#include "camlib/cl_geometry.h"

#include "camlib/drop_cutter.h"
#include "rv/assert.h"
#include "rv/point2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rv {

namespace {

constexpr double kNoContact = -std::numeric_limits<double>::infinity();
// Slack (mm) on XY distances to cell rectangles: covers the rounding of
// cell borders and of the overlap tests that listed the objects.
constexpr double kDistanceSlack = 1e-6;

// offset − h(r): the tip height of the cutter resting on a vertex at height
// 0 and XY distance r; kNoContact beyond the cutter.
double RimDrop(const drop_cutter& cutter, double r)
{
    Point p(std::max(r, 0.0), 0.0, kNoContact);
    return cutter.DropOnPoint(p, Point(0.0, 0.0, 0.0)) ? p.z : kNoContact;
}

// Slack on height bounds: the contact formulas of vertices, edges and
// triangles agree with the vertex profile only to rounding.
double HeightSlack(double top, double radius)
{
    return 1e-7 * (1.0 + std::fabs(top) + radius);
}

// One drop in progress: the point, the cutter and what the scans found.
struct DropScan {
    CLPoint& point;
    const drop_cutter& cutter;
    bool skipHidden;
    float offset;
    bool raised = false;
    bool hiddenContact = false;
};

// Scans one list of a cell. p starts as the point widened; the point is
// updated after every contact (narrowed to floats), and the contact normal
// accumulates over this list only. A sorted list (highest first) ends at the
// first object whose top, offset included, lies below the height reached.
template <class T, class DropFn>
void ScanList(const std::vector<std::uint32_t>& list, const std::vector<T>& objects, bool sorted, DropScan& scan,
              DropFn dropOn)
{
    Point p(scan.point);
    float current = scan.point.z;
    Pointf acc(0.0f, 0.0f, 0.0f);
    for (const std::uint32_t index : list) {
        const T& object = objects[index];
        if (scan.skipHidden && object.IsHidden()) continue;
        if (current > object.GetMaxZ() + scan.offset) {
            if (sorted) break;
            continue;
        }
        const ContactKind kind = dropOn(p, object, &acc);
        if (kind == ContactKind::None) continue;
        static_cast<Pointf&>(scan.point) = Pointf(p);
        scan.raised = true;
        scan.hiddenContact = object.IsHidden();
        current = static_cast<float>(p.z);
        scan.point.SetContactKind(kind);
        scan.point.SetNormalZ(acc.z);
    }
}

}  // namespace

bool cl_geometry::Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const
{
    RV_ASSERT(listed_ && "Finalize before Drop");
    const double x = point.x, y = point.y;
    const double R = cutter.MaxRadius();
    if (!std::isfinite(x) || !std::isfinite(y) || !(R >= 0.0) || std::isnan(point.z)) return false;

    DropScan scan{point, cutter, skipHidden, static_cast<float>(cutter.GetOffset())};
    const double reach = R + kDistanceSlack;
    const double reachSq = reach * reach;

    const auto visit = [&](int i, int j) {
        const cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * grid_.Width()];
        const float top = std::max({state.top[kPoints], state.top[kLines], state.top[kTriangles]});
        // h >= 0: nothing in the cell reaches above its top plus the offset.
        const double slack = HeightSlack(top, R);
        if (static_cast<double>(point.z) > top + cutter.GetOffset() + slack) return;
        Point2d min, max;
        CellRect(i, j, min, max);
        const double dx = std::max({0.0, min.x - x, x - max.x});
        const double dy = std::max({0.0, min.y - y, y - max.y});
        const double dSq = dx * dx + dy * dy;
        if (dSq > reachSq) return;
        const double rim = RimDrop(cutter, std::sqrt(dSq) - kDistanceSlack);
        if (rim == kNoContact) return;
        const bucket_t& bucket = grid_.GetData(i, j);
        const auto reaches = [&](int kind) {
            return !(static_cast<double>(point.z) > state.top[kind] + rim + HeightSlack(state.top[kind], R));
        };
        if (!bucket.points.empty() && reaches(kPoints)) {
            ScanList(bucket.points, points_, state.sorted, scan,
                     [&cutter](Point& p, const cl_obj_point& vertex, Pointf* acc) {
                         if (!cutter.DropOnPoint(p, Point(vertex.Position()))) return ContactKind::None;
                         KeepUpwardNormal(*acc, vertex.GetNormal());
                         return ContactKind::Vertex;
                     });
        }
        if (!bucket.lines.empty() && reaches(kLines)) {
            ScanList(bucket.lines, lines_, state.sorted, scan, [&cutter](Point& p, const cl_line& edge, Pointf* acc) {
                return cutter.DropOnLine(p, edge, acc) ? ContactKind::Edge : ContactKind::None;
            });
        }
        if (!bucket.triangles.empty() && reaches(kTriangles)) {
            ScanList(bucket.triangles, triangles_, state.sorted, scan,
                     [&cutter](Point& p, const cl_triangle& triangle, Pointf* acc) {
                         return cutter.DropOnTriangle(p, triangle, acc) ? ContactKind::Triangle : ContactKind::None;
                     });
        }
    };

    int i0, j0, i1, j1;
    CellRange(x - R, y - R, x + R, y + R, i0, j0, i1, j1);
    const int ci = CellX(x), cj = CellY(y);
    const int rings = std::max({ci - i0, i1 - ci, cj - j0, j1 - cj});
    const double minCell = std::min(std::fabs(cellWidth_), std::fabs(cellHeight_));
    for (int k = 0; k <= rings; ++k) {
        if (k >= 2 && minCell > 0.0) {
            // Every cell of ring k lies at least k − 1 cells from the axis.
            const double rim = RimDrop(cutter, (k - 1) * minCell - kDistanceSlack);
            if (rim == kNoContact) break;
            if (static_cast<double>(point.z) > gridTop_ + rim + HeightSlack(gridTop_, R)) break;
        }
        const int jLow = std::max(j0, cj - k), jHigh = std::min(j1, cj + k);
        for (int j = jLow; j <= jHigh; ++j) {
            if (j == cj - k || j == cj + k) {
                const int iLow = std::max(i0, ci - k), iHigh = std::min(i1, ci + k);
                for (int i = iLow; i <= iHigh; ++i) visit(i, j);
            } else {
                if (ci - k >= i0) visit(ci - k, j);
                if (ci + k <= i1) visit(ci + k, j);
            }
        }
    }

    if (scan.raised) point.SetUnsupported(scan.hiddenContact);
    return scan.raised;
}

}  // namespace rv
