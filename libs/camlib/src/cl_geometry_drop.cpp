// Dropping a cutter onto the cutter-location geometry.
//
// The result is the highest tip height that any object within the cutter's
// reach demands, exactly as if every object were tried. What makes it fast
// is skipping what cannot matter. An object touched at XY distance r from
// the axis demands at most its highest point + offset − h(r), h being the
// cutter's profile height at r (h never decreases outwards). So:
//   - the vertices are dropped on first, then the edges and triangles, each
//     in square rings of blocks of cells around the block under the axis, so
//     the point climbs near its final height early;
//   - a block of cells, or one list of a cell, is skipped whole when its
//     highest point, less h at its nearest corner, lies below the height
//     reached (an object is listed in every cell it meets, so each contact
//     is found through the cell that holds it), and every further ring once
//     the highest point of the grid cannot reach up any more at the ring's
//     distance;
//   - an object is skipped when its top, less h at its own XY distance,
//     lies below the height reached;
//   - within a sorted list the scan stops at the first object whose top
//     (plus the offset) lies below the height reached;
//   - an edge or triangle listed in several cells is looked at once: what
//     ruled it out, or its drop, does not change in another cell;
//   - a vertex, or an exactly level edge, raises the point only above it
//     and never above its height plus the offset: once the point stands
//     there, it is passed over (a sorted cell's leading run of level edges
//     without reading them), and so is a level edge whose nearest point to
//     the axis lies beyond its ends;
//   - an exactly level triangle holds the cutter only where the axis stands
//     over it, and is then listed in a cell within the slack of the axis:
//     once those cells are scanned, the level triangles of every other
//     cell are passed over (a sorted cell's leading run without reading
//     them). A plate's top meshed in slivers lists thousands a cell. Where
//     the maps of the cells within the slack of the axis (level_map) show
//     none of theirs under it, none lies under it anywhere, and every one
//     is passed over from the start.
// Each rule passes over only objects whose drop could not raise the point,
// so the contacts, and the order in which they are found, stay as they
// were.
// h comes from the drop onto a single vertex, the routine that defines the
// profile, tabulated per thread for the last cutter seen: each entry bounds
// h from below up to the next one.
#include "camlib/cl_geometry.h"

#include "camlib/drop_cutter.h"
#include "rv/assert.h"
#include "rv/point2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace rv {

namespace {

constexpr double kNoContact = -std::numeric_limits<double>::infinity();
// Slack (mm) on XY distances: covers the rounding of cell borders, of the
// overlap tests that listed the objects and of the distances below.
constexpr double kDistanceSlack = 1e-6;

// XY lengths here are far from overflow: no need for std::hypot's care.
double Hypot(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// Slack on height bounds: the contact formulas of vertices, edges and
// triangles agree with the vertex profile only to rounding.
double HeightSlack(double top, double radius)
{
    return 1e-7 * (1.0 + std::fabs(top) + radius);
}

// offset − h(r) for r = 0, R/N, 2R/N ... R (R the cutter's largest radius):
// the tip height of the cutter resting on a vertex at height 0 and XY
// distance r.
class RimTable {
public:
    static const RimTable& For(const drop_cutter& cutter)
    {
        thread_local RimTable table;
        if (!table.valid_ || !(table.cutter_ == cutter)) table.Build(cutter);
        return table;
    }

    // An upper bound of offset − h(r) over every r >= d (kNoContact beyond
    // the cutter).
    double AtLeast(double d) const
    {
        if (d <= 0.0) return rim_[0];
        if (d > reach_) return kNoContact;
        if (step_ <= 0.0) return rim_[kEntries];
        const double u = d / step_;
        return rim_[u >= kEntries ? kEntries : static_cast<int>(u)];
    }

private:
    // Fine enough that an object a few micrometres off the axis already
    // lies below a level the cutter rests on.
    static constexpr int kEntries = 1024;

    void Build(const drop_cutter& cutter)
    {
        cutter_ = cutter;
        const double R = cutter.MaxRadius();
        step_ = R > 0.0 ? R / kEntries : 0.0;
        reach_ = R + kDistanceSlack;
        for (int k = 0; k <= kEntries; ++k) {
            Point p(k == kEntries ? R : k * step_, 0.0, kNoContact);
            rim_[static_cast<std::size_t>(k)] = cutter.DropOnPoint(p, Point(0.0, 0.0, 0.0)) ? p.z : kNoContact;
        }
        valid_ = true;
    }

    drop_cutter cutter_;
    double step_ = 0.0;
    double reach_ = 0.0;
    std::array<double, kEntries + 1> rim_{};
    bool valid_ = false;
};

// XY distances from the axis (x, y) to an object, never more than the true
// distance (less the slack).
double DistanceTo(const cl_obj_point& vertex, double x, double y)
{
    return Hypot(vertex.Position().x - x, vertex.Position().y - y) - kDistanceSlack;
}

double DistanceTo(const cl_line& edge, double x, double y)
{
    const double ax = edge.P1().x - x, ay = edge.P1().y - y;
    const double vx = static_cast<double>(edge.P2().x) - edge.P1().x, vy = static_cast<double>(edge.P2().y) - edge.P1().y;
    const double lengthSq = vx * vx + vy * vy;
    double t = lengthSq > 0.0 ? -(ax * vx + ay * vy) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Hypot(ax + t * vx, ay + t * vy) - kDistanceSlack;
}

// To the triangle's XY box: cheap, and for a compact triangle close to the
// distance to the triangle itself.
double BoxDistanceTo(const cl_triangle& triangle, double x, double y)
{
    const Pointf &a = triangle.Corner(0), &b = triangle.Corner(1), &c = triangle.Corner(2);
    const double dx = std::max({0.0, std::min({a.x, b.x, c.x}) - x, x - std::max({a.x, b.x, c.x})});
    const double dy = std::max({0.0, std::min({a.y, b.y, c.y}) - y, y - std::max({a.y, b.y, c.y})});
    return Hypot(dx, dy) - kDistanceSlack;
}

// To the triangle's XY shape: 0 over it, else to the nearest of its sides.
// A long sliver's box lies over much that the sliver does not; its shape
// keeps a drop from trying it far from the axis. Rounding errs by far less
// than the slack: a point misjudged inside or outside lies on a side.
double DistanceTo(const cl_triangle& triangle, double x, double y)
{
    double px[3], py[3];
    for (int k = 0; k < 3; ++k) {
        px[k] = triangle.Corner(k).x - x;
        py[k] = triangle.Corner(k).y - y;
    }
    // Twice the signed areas of the axis with each side: all of one sign
    // (or zero) when the axis lies over the triangle.
    bool below = false, above = false;
    double nearestSq = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const int m = k == 2 ? 0 : k + 1;
        const double cross = px[k] * py[m] - py[k] * px[m];
        below = below || cross < 0.0;
        above = above || cross > 0.0;
        const double vx = px[m] - px[k], vy = py[m] - py[k];
        const double lengthSq = vx * vx + vy * vy;
        const double t = lengthSq > 0.0 ? std::clamp(-(px[k] * vx + py[k] * vy) / lengthSq, 0.0, 1.0) : 0.0;
        const double ex = px[k] + t * vx, ey = py[k] + t * vy;
        nearestSq = std::min(nearestSq, ex * ex + ey * ey);
    }
    if (!(below && above)) return -kDistanceSlack;
    return std::sqrt(nearestSq) - kDistanceSlack;
}

// The same for the other objects: exact already.
double BoxDistanceTo(const cl_obj_point& vertex, double x, double y)
{
    return DistanceTo(vertex, x, y);
}

double BoxDistanceTo(const cl_line& edge, double x, double y)
{
    return DistanceTo(edge, x, y);
}

// The edges and triangles that one drop has looked at already, so that an
// object listed in several cells is taken once: open addressing on (list
// kind, index), emptied for every drop by a generation count. One per
// thread; it grows when half full and keeps its memory for the next drops.
class SeenSet {
public:
    static SeenSet& ForThisThread()
    {
        thread_local SeenSet set;
        return set;
    }

    void Clear()
    {
        count_ = 0;
        if (++generation_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            generation_ = 1;
        }
    }

    // Marks the key; false when it was marked before in this drop.
    bool Insert(std::uint64_t key)
    {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        std::size_t i = Home(key);
        while (slots_[i].generation == generation_) {
            if (slots_[i].key == key) return false;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = Slot{key, generation_};
        ++count_;
        return true;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t generation = 0;  // 0: never used
    };

    std::size_t Home(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    void Grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(slots_.size() * 2, 1024));
        old.swap(slots_);
        bits_ = 0;
        while ((std::size_t{1} << bits_) < slots_.size()) ++bits_;
        count_ = 0;
        for (const Slot& slot : old) {
            if (slot.generation == generation_) Insert(slot.key);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int bits_ = 0;
    std::uint32_t generation_ = 0;
};

// One drop in progress: the point, the cutter and what the scans found.
struct DropScan {
    CLPoint& point;
    const drop_cutter& cutter;
    const RimTable& rim;
    SeenSet& seen;
    double x, y, radius;
    bool skipHidden;
    float offset;
    // The offset as the drops add it.
    double exactOffset;
    bool raised = false;
    bool hiddenContact = false;
    // Every cell within the slack of the axis has been scanned for edges
    // and triangles (or ruled out whole): an exactly level triangle, which
    // holds the cutter only if it lies under the axis and is then listed in
    // one of those cells, has been dropped on already or never holds it.
    bool levelFacetsDone = false;
};

// The point cannot rise onto an object whose drop only rises strictly above
// it and never above top plus the offset: a vertex, or an exactly level
// edge.
bool AtOrAboveReach(double z, float top, const DropScan& scan)
{
    return !(z < static_cast<double>(top) + scan.exactOffset);
}

// Scans one list of a cell. p starts as the point widened; the point is
// updated after every contact (narrowed to floats), and the contact normal
// accumulates over this list only. A sorted list (highest first) ends at the
// first object whose top, offset included, lies below the height reached.
// Objects of a list kind other than 0 are taken once per drop; their
// order in the list is kept, so an object skipped as seen only delays the
// stop by one entry.
template <class T, class DropFn>
void ScanList(const std::uint32_t* first, const std::uint32_t* last, const platform::LargePageVector<T>& objects,
              bool sorted, int kind, DropScan& scan, DropFn dropOn)
{
    Point p(scan.point);
    float current = scan.point.z;
    Pointf acc(0.0f, 0.0f, 0.0f);
    // Most entries are ruled out by their object's own numbers, and the
    // objects lie scattered: ask for them a few entries ahead.
    constexpr std::ptrdiff_t kAhead = 8;
    for (const std::uint32_t* it = first; it != last; ++it) {
        if (last - it > kAhead) __builtin_prefetch(&objects[it[kAhead]]);
        const std::uint32_t index = *it;
        const T& object = objects[index];
        if (scan.skipHidden && object.IsHidden()) continue;
        const float top = object.GetMaxZ();
        if (current > top + scan.offset) {
            if (sorted) break;
            continue;
        }
        if constexpr (std::is_same_v<T, cl_obj_point>) {
            // The later vertices of a sorted list lie no higher.
            if (AtOrAboveReach(p.z, top, scan)) {
                if (sorted) break;
                continue;
            }
        }
        if constexpr (std::is_same_v<T, cl_line>) {
            if (drop_cutter::IsExactlyLevel(object) && AtOrAboveReach(p.z, top, scan)) continue;
        }
        if constexpr (std::is_same_v<T, cl_triangle>) {
            if (scan.levelFacetsDone && drop_cutter::IsExactlyLevel(object)) continue;
        }
        // What rules an object out here rules it out in every later cell
        // (the height only rises), so only an object that passes is marked
        // as seen.
        const double slack = HeightSlack(top, scan.radius);
        if (current > top + scan.rim.AtLeast(BoxDistanceTo(object, scan.x, scan.y)) + slack) continue;
        if constexpr (std::is_same_v<T, cl_triangle>) {
            if (drop_cutter::LevelFacetMissesAxis(object, Point(scan.x, scan.y, 0.0))) continue;
            // A vertex's or an edge's distance was exact already.
            if (current > top + scan.rim.AtLeast(DistanceTo(object, scan.x, scan.y)) + slack) continue;
        }
        if constexpr (std::is_same_v<T, cl_line>) {
            if (drop_cutter::LevelEdgeMissesAxis(object, Point(scan.x, scan.y, 0.0))) continue;
        }
        if (kind != 0 && !scan.seen.Insert((static_cast<std::uint64_t>(kind) << 32) | index)) continue;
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

    const RimTable& rim = RimTable::For(cutter);
    SeenSet& seen = SeenSet::ForThisThread();
    seen.Clear();
    // A vertex demands at most its height plus the offset where no part of
    // the profile lies below the tip (every real cutter); else nothing is
    // passed over for it.
    const bool profileAboveTip = cutter.CornerRadius() >= 0.0 && cutter.TangentHeight() >= 0.0 &&
                                 cutter.ConeHeight() >= 0.0 && cutter.FluteLength() >= 0.0;
    DropScan scan{point, cutter, rim, seen, x, y, R, skipHidden, static_cast<float>(cutter.GetOffset()),
                  profileAboveTip ? cutter.GetOffset() : std::numeric_limits<double>::infinity()};
    const double reach = R + kDistanceSlack;
    const double reachSq = reach * reach;

    // Narrows a rectangle of cells to the box of every edge and triangle:
    // the border cells reach outwards without end, but what they list lies
    // within the box, and a long sliver may reach many of them.
    const bool boxed = bounds_.validX && bounds_.validY;
    const auto withinObjects = [&](Point2d& min, Point2d& max) {
        if (!boxed) return;
        min.x = std::max(min.x, bounds_.min.x);
        min.y = std::max(min.y, bounds_.min.y);
        max.x = std::min(max.x, bounds_.max.x);
        max.y = std::min(max.y, bounds_.max.y);
    };

    // Visits one cell for the lists of the given kinds (points only, or
    // lines and triangles). False when the cell lies beyond the cutter's
    // reach; true when it was scanned, or ruled out by its height.
    const auto visit = [&](int i, int j, bool vertices) {
        const cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * grid_.Width()];
        const float top = vertices ? state.top[kPoints] : std::max(state.top[kLines], state.top[kTriangles]);
        // h >= 0: nothing in the cell reaches above its top plus the offset.
        const double slack = HeightSlack(top, R);
        if (static_cast<double>(point.z) > top + cutter.GetOffset() + slack) return true;
        Point2d min, max;
        CellRect(i, j, min, max);
        if (!vertices) withinObjects(min, max);
        const double dx = std::max({0.0, min.x - x, x - max.x});
        const double dy = std::max({0.0, min.y - y, y - max.y});
        const double dSq = dx * dx + dy * dy;
        if (dSq > reachSq) return false;
        const double lift = rim.AtLeast(std::sqrt(dSq) - kDistanceSlack);
        const auto reaches = [&](int kind) {
            return !(static_cast<double>(point.z) > state.top[kind] + lift + HeightSlack(state.top[kind], R));
        };
        // A sorted cell is read from the packed copy of its lists.
        const std::uint32_t* lists[4] = {nullptr, nullptr, nullptr, nullptr};
        if (state.sorted) {
            lists[0] = packed_.data() + state.start;
            lists[1] = lists[0] + state.count[kPoints];
            lists[2] = lists[1] + state.count[kLines];
            lists[3] = lists[2] + state.count[kTriangles];
        }
        const auto list = [&](int kind, const std::uint32_t*& first, const std::uint32_t*& last) {
            if (state.sorted) {
                first = lists[kind];
                last = lists[kind + 1];
            } else {
                const bucket_t& bucket = grid_.GetData(i, j);
                const cell_list& v =
                    kind == kPoints ? bucket.points : (kind == kLines ? bucket.lines : bucket.triangles);
                first = v.data();
                last = v.data() + v.size();
            }
            return first != last;
        };
        const std::uint32_t *first = nullptr, *last = nullptr;
        if (vertices) {
            if (reaches(kPoints) && list(kPoints, first, last)) {
                ScanList(first, last, points_, state.sorted, kPoints, scan,
                         [&cutter](Point& p, const cl_obj_point& vertex, Pointf* acc) {
                             if (!cutter.DropOnPoint(p, Point(vertex.Position()))) return ContactKind::None;
                             KeepUpwardNormal(*acc, vertex.GetNormal());
                             return ContactKind::Vertex;
                         });
            }
            return true;
        }
        // The first edges of a sorted list, exactly level, lie no higher
        // than the list's top: none can raise a point at or above it.
        const bool levelEdgesBelow = state.sorted && AtOrAboveReach(point.z, state.top[kLines], scan);
        if (reaches(kLines) && list(kLines, first, last)) {
            if (levelEdgesBelow) first += state.level[0];
            ScanList(first, last, lines_, state.sorted, kLines, scan,
                     [&cutter](Point& p, const cl_line& edge, Pointf* acc) {
                         return cutter.DropOnLine(p, edge, acc) ? ContactKind::Edge : ContactKind::None;
                     });
        }
        if (reaches(kTriangles) && list(kTriangles, first, last)) {
            if (state.sorted && scan.levelFacetsDone) first += state.level[1];
            ScanList(first, last, triangles_, state.sorted, kTriangles, scan,
                     [&cutter](Point& p, const cl_triangle& triangle, Pointf* acc) {
                         return cutter.DropOnTriangle(p, triangle, acc) ? ContactKind::Triangle : ContactKind::None;
                     });
        }
        return true;
    };

    int i0, j0, i1, j1;
    CellRange(x - R, y - R, x + R, y + R, i0, j0, i1, j1);

    // The cells within the slack of the axis, which list every triangle
    // lying under it: once each has been scanned for edges and triangles,
    // or ruled out by its height, the exactly level triangles can be passed
    // over (DropScan::levelFacetsDone). Only a few cells at most; beyond
    // the cutter's cells, never.
    int ni0, nj0, ni1, nj1;
    CellRange(x - kDistanceSlack, y - kDistanceSlack, x + kDistanceSlack, y + kDistanceSlack, ni0, nj0, ni1, nj1);
    const bool nearInRange = ni0 >= i0 && ni1 <= i1 && nj0 >= j0 && nj1 <= j1;
    int nearLeft = nearInRange ? (ni1 - ni0 + 1) * (nj1 - nj0 + 1) : -1;
    if (nearLeft > 16) nearLeft = -1;
    // Where no near cell has an exactly level triangle under the axis, there
    // is none anywhere: every one is passed over from the start. The axis
    // in a hole, or off the part's sides, reads none of the thousands a
    // cell of a plate's top meshed in slivers lists.
    if (nearLeft > 0) {
        bool levelNear = false;
        for (int j = nj0; j <= nj1 && !levelNear; ++j) {
            for (int i = ni0; i <= ni1 && !levelNear; ++i) levelNear = LevelFacetNear(i, j, x, y, kDistanceSlack);
        }
        scan.levelFacetsDone = !levelNear;
    }
    const auto scanned = [&](int i, int j) {
        if (i < ni0 || i > ni1 || j < nj0 || j > nj1 || nearLeft <= 0) return;
        if (--nearLeft == 0) scan.levelFacetsDone = true;
    };

    // Visits the cells of block (bi, bj) within the range, unless the block's
    // highest point cannot reach up to the height reached.
    const auto visitBlock = [&](int bi, int bj, bool vertices) {
        const block_state& block = blocks_[static_cast<std::size_t>(bi) + static_cast<std::size_t>(bj) * blocksX_];
        const float top = vertices ? block.top[kPoints] : std::max(block.top[kLines], block.top[kTriangles]);
        if (static_cast<double>(point.z) > top + cutter.GetOffset() + HeightSlack(top, R)) return;
        const int ia = std::max(i0, bi * kBlock), ib = std::min(i1, bi * kBlock + kBlock - 1);
        const int ja = std::max(j0, bj * kBlock), jb = std::min(j1, bj * kBlock + kBlock - 1);
        Point2d min, max, unused;
        CellRect(ia, ja, min, unused);
        CellRect(ib, jb, unused, max);
        if (!vertices) withinObjects(min, max);
        const double dx = std::max({0.0, min.x - x, x - max.x});
        const double dy = std::max({0.0, min.y - y, y - max.y});
        const double lift = rim.AtLeast(Hypot(dx, dy) - kDistanceSlack);
        if (static_cast<double>(point.z) > top + lift + HeightSlack(top, R)) return;
        for (int j = ja; j <= jb; ++j) {
            for (int i = ia; i <= ib; ++i) {
                if (visit(i, j, vertices) && !vertices) scanned(i, j);
            }
        }
    };

    // Square rings of blocks around the block under the axis.
    const int bi0 = i0 / kBlock, bi1 = i1 / kBlock, bj0 = j0 / kBlock, bj1 = j1 / kBlock;
    const int ai = CellX(x) / kBlock, aj = CellY(y) / kBlock;
    const int rings = std::max({ai - bi0, bi1 - ai, aj - bj0, bj1 - aj});
    const double minBlock = kBlock * std::min(std::fabs(cellWidth_), std::fabs(cellHeight_));
    // The vertices first: dropping on them is cheap, and the height they
    // give lets most edges and triangles be skipped.
    for (const bool vertices : {true, false}) {
        for (int k = 0; k <= rings; ++k) {
            if (k >= 2 && minBlock > 0.0) {
                // Every block of ring k lies at least k − 1 blocks from the
                // axis.
                const double lift = rim.AtLeast((k - 1) * minBlock - kDistanceSlack);
                if (lift == kNoContact) break;
                if (static_cast<double>(point.z) > gridTop_ + lift + HeightSlack(gridTop_, R)) break;
            }
            const int jLow = std::max(bj0, aj - k), jHigh = std::min(bj1, aj + k);
            for (int j = jLow; j <= jHigh; ++j) {
                if (j == aj - k || j == aj + k) {
                    const int iLow = std::max(bi0, ai - k), iHigh = std::min(bi1, ai + k);
                    for (int i = iLow; i <= iHigh; ++i) visitBlock(i, j, vertices);
                } else {
                    if (ai - k >= bi0) visitBlock(ai - k, j, vertices);
                    if (ai + k <= bi1) visitBlock(ai + k, j, vertices);
                }
            }
        }
    }

    if (scan.raised) point.SetUnsupported(scan.hiddenContact);
    return scan.raised;
}

}  // namespace rv
