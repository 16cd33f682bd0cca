// The outlines of an odd-rule region, from GLU's tessellator in its
// boundary-only mode: it cuts the given outlines where they cross, keeps the
// pieces that separate inside from outside and links them into loops that
// run counter-clockwise about the normal around the inside.
//
// A drawing of many outlines that neither cross nor touch (a perforated
// panel: a plate and thousands of holes) is resolved in groups: outlines
// whose sides come near each other are one group, each group is resolved
// by a tessellator of its own, and a group's loops are turned when an odd
// number of the other outlines surround it. The tessellator's sweep then
// sees a few outlines at a time, and the work grows about linearly with
// the outlines.
#include "rivelto/contour_tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>

#include "rv/parallel_for.h"

#include "extrude/glu_callback.h"
#include "rv/assert.h"
#include "rv/polyline.h"

using rivelto_glu::Callback;

namespace {

struct Collector {
    std::deque<Point> vertices;  // given and made at crossings; addresses stay
    std::vector<CPolyline> loops;
};

void Begin(GLenum kind, void* data)
{
    RV_ASSERT(kind == GL_LINE_LOOP);  // the only primitive of the boundary-only mode
    static_cast<Collector*>(data)->loops.emplace_back();
}

void Vertex(void* vertex, void* data)
{
    static_cast<Collector*>(data)->loops.back().Add(*static_cast<const Point*>(vertex));
}

void Combine(GLdouble coords[3], void* neighbours[4], GLfloat weights[4], void** out, void* data)
{
    (void)neighbours;
    (void)weights;
    *out = &static_cast<Collector*>(data)->vertices.emplace_back(coords[0], coords[1], coords[2]);
}

// From this many outlines on they are resolved in groups; fewer go to one
// tessellator together, as they always did.
constexpr std::size_t kGroupedFrom = 500;

// One side of an outline: from point `from` to the next (the last side
// closes the outline).
struct Side {
    std::uint32_t outline;
    std::uint32_t from;
};

// Disjoint sets of outlines, by union and find.
class OutlineSets {
public:
    explicit OutlineSets(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
    std::uint32_t Find(std::uint32_t a)
    {
        while (parent_[a] != a) a = parent_[a] = parent_[parent_[a]];
        return a;
    }
    void Join(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::uint32_t> parent_;
};

const Point& SideStart(const std::vector<CPolyline>& outlines, Side s)
{
    return outlines[s.outline].points_[s.from];
}

const Point& SideEnd(const std::vector<CPolyline>& outlines, Side s)
{
    const std::vector<Point>& points = outlines[s.outline].points_;
    return points[s.from + 1 == points.size() ? 0 : s.from + 1];
}

// The outlines cut into groups: two outlines are in one group when the
// boxes of two of their sides, widened by a billionth of the drawing's
// extent, overlap. Outlines of
// different groups neither cross nor touch. The sides are filed in a grid
// of square cells, each side in the cells its widened box crosses along
// its length; only sides that share a cell are compared. Every group is
// listed by increasing outline, the groups by their first outline.
std::vector<std::vector<std::uint32_t>> TouchingGroups(const std::vector<CPolyline>& outlines)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    std::size_t sides = 0;
    for (const CPolyline& outline : outlines) {
        for (const Point& p : outline.points_) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        sides += outline.points_.size();
    }
    const double extent = std::max({maxX - minX, maxY - minY, 1e-9});
    const double near = extent * 1e-9;
    // About one cell per side, at most 2^20 a row.
    const double cell = std::max(extent / std::sqrt(static_cast<double>(std::max<std::size_t>(sides, 1))) * 2,
                                 extent / (1 << 20));
    const auto column = [&](double x) { return static_cast<std::int64_t>(std::floor((x - minX) / cell)); };
    const auto row = [&](double y) { return static_cast<std::int64_t>(std::floor((y - minY) / cell)); };

    struct Entry {
        std::uint64_t cell;
        Side side;
    };
    std::vector<Entry> entries;
    entries.reserve(sides * 2);
    for (std::uint32_t o = 0; o < outlines.size(); ++o) {
        const std::size_t n = outlines[o].points_.size();
        for (std::uint32_t k = 0; k < n; ++k) {
            const Side side{o, k};
            const Point& a = SideStart(outlines, side);
            const Point& b = SideEnd(outlines, side);
            const Point& left = a.x <= b.x ? a : b;
            const Point& right = a.x <= b.x ? b : a;
            const std::int64_t c0 = column(left.x - near), c1 = column(right.x + near);
            const double dx = right.x - left.x;
            for (std::int64_t c = c0; c <= c1; ++c) {
                // The side's stretch within the column, widened.
                double y0 = left.y, y1 = right.y;
                if (dx > 0) {
                    const double t0 = std::clamp((minX + c * cell - left.x) / dx, 0.0, 1.0);
                    const double t1 = std::clamp((minX + (c + 1) * cell - left.x) / dx, 0.0, 1.0);
                    y0 = left.y + (right.y - left.y) * t0;
                    y1 = left.y + (right.y - left.y) * t1;
                }
                const std::int64_t r0 = row(std::min(y0, y1) - near), r1 = row(std::max(y0, y1) + near);
                for (std::int64_t r = r0; r <= r1; ++r)
                    entries.push_back({(static_cast<std::uint64_t>(c + 1) << 32) | static_cast<std::uint64_t>(r + 1),
                                       side});
            }
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.cell < b.cell; });

    OutlineSets sets(outlines.size());
    const auto boxesMeet = [&](Side s, Side t) {
        const Point &a = SideStart(outlines, s), &b = SideEnd(outlines, s);
        const Point &c = SideStart(outlines, t), &d = SideEnd(outlines, t);
        return std::min(a.x, b.x) <= std::max(c.x, d.x) + 2 * near &&
               std::min(c.x, d.x) <= std::max(a.x, b.x) + 2 * near &&
               std::min(a.y, b.y) <= std::max(c.y, d.y) + 2 * near &&
               std::min(c.y, d.y) <= std::max(a.y, b.y) + 2 * near;
    };
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t last = first + 1;
        while (last < entries.size() && entries[last].cell == entries[first].cell) ++last;
        for (std::size_t i = first; i < last; ++i)
            for (std::size_t j = i + 1; j < last; ++j) {
                const Side s = entries[i].side, t = entries[j].side;
                if (s.outline != t.outline && sets.Find(s.outline) != sets.Find(t.outline) && boxesMeet(s, t))
                    sets.Join(s.outline, t.outline);
            }
        first = last;
    }

    std::vector<std::vector<std::uint32_t>> groups;
    std::vector<std::int64_t> groupOf(outlines.size(), -1);
    for (std::uint32_t o = 0; o < outlines.size(); ++o) {
        const std::uint32_t root = sets.Find(o);
        if (groupOf[root] < 0) {
            groupOf[root] = static_cast<std::int64_t>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(groupOf[root])].push_back(o);
    }
    return groups;
}

// For every group, whether an odd number of the outlines of other groups
// surround it: the sides of other groups that a ray from the group's first
// point toward +x crosses, counted in horizontal bands of the drawing.
std::vector<bool> SurroundedOddly(const std::vector<CPolyline>& outlines,
                                  const std::vector<std::vector<std::uint32_t>>& groups)
{
    std::vector<std::uint32_t> groupOf(outlines.size());
    for (std::uint32_t g = 0; g < groups.size(); ++g)
        for (const std::uint32_t o : groups[g]) groupOf[o] = g;
    double minY = INFINITY, maxY = -INFINITY;
    std::size_t sides = 0;
    for (const CPolyline& outline : outlines) {
        for (const Point& p : outline.points_) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        sides += outline.points_.size();
    }
    const std::size_t bands = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(sides)), 1, 4096);
    const double height = std::max(maxY - minY, 1e-300) / static_cast<double>(bands);
    const auto band = [&](double y) {
        return std::min(bands - 1, static_cast<std::size_t>(std::max(0.0, std::floor((y - minY) / height))));
    };
    std::vector<std::vector<Side>> inBand(bands);
    for (std::uint32_t o = 0; o < outlines.size(); ++o)
        for (std::uint32_t k = 0; k < outlines[o].points_.size(); ++k) {
            const Side side{o, k};
            const double y0 = SideStart(outlines, side).y, y1 = SideEnd(outlines, side).y;
            if (y0 == y1) continue;  // crossed by no ray
            for (std::size_t b = band(std::min(y0, y1)); b <= band(std::max(y0, y1)); ++b) inBand[b].push_back(side);
        }

    std::vector<char> odd(groups.size(), 0);
    ParallelFor(
        static_cast<int>(groups.size()),
        [&](int begin, int end) {
            for (int g = begin; g < end; ++g) {
                const Point& p = outlines[groups[static_cast<std::size_t>(g)].front()].points_.front();
                bool inside = false;
                for (const Side side : inBand[band(p.y)]) {
                    if (groupOf[side.outline] == static_cast<std::uint32_t>(g)) continue;
                    const Point &a = SideStart(outlines, side), &b = SideEnd(outlines, side);
                    if ((a.y > p.y) == (b.y > p.y)) continue;
                    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                    if (x > p.x) inside = !inside;
                }
                odd[static_cast<std::size_t>(g)] = inside;
            }
        },
        -1);
    return {odd.begin(), odd.end()};
}

// The boundaries of the odd-rule region of the outlines listed, from one
// tessellator call.
std::vector<CPolyline> TessellatedBoundaries(const std::vector<CPolyline>& outlines,
                                             const std::vector<std::uint32_t>* only)
{
    const rivelto_glu::Tessellator tess(gluNewTess());
    RV_ASSERT(tess != nullptr);
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, Callback(&Begin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, Callback(&Vertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, Callback(&Combine));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
    // Seen from +Z: the loops then run counter-clockwise around the inside.
    gluTessNormal(tess.get(), 0, 0, 1);

    Collector collector;
    gluTessBeginPolygon(tess.get(), &collector);
    const std::size_t count = only ? only->size() : outlines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CPolyline& outline = outlines[only ? (*only)[i] : i];
        if (outline.Size() > 0) rivelto_glu::AddContour(tess.get(), outline, collector.vertices);
    }
    gluTessEndPolygon(tess.get());
    return std::move(collector.loops);
}

}  // namespace

std::vector<CPolyline> OddRuleBoundaries(const std::vector<CPolyline>& outlines)
{
    if (outlines.size() < kGroupedFrom) return TessellatedBoundaries(outlines, nullptr);
    std::vector<CPolyline> given;  // without empty outlines
    given.reserve(outlines.size());
    for (const CPolyline& outline : outlines)
        if (outline.Size() > 0) given.push_back(outline);
    const std::vector<std::vector<std::uint32_t>> groups = TouchingGroups(given);
    if (groups.size() <= 1) return TessellatedBoundaries(given, nullptr);
    const std::vector<bool> odd = SurroundedOddly(given, groups);
    std::vector<std::vector<CPolyline>> loops(groups.size());
    ParallelFor(
        static_cast<int>(groups.size()),
        [&](int begin, int end) {
            for (int g = begin; g < end; ++g) {
                const std::size_t k = static_cast<std::size_t>(g);
                loops[k] = TessellatedBoundaries(given, &groups[k]);
                if (odd[k])
                    for (CPolyline& loop : loops[k]) std::reverse(loop.points_.begin(), loop.points_.end());
            }
        },
        -1);
    std::vector<CPolyline> all;
    for (std::vector<CPolyline>& group : loops)
        for (CPolyline& loop : group) all.push_back(std::move(loop));
    return all;
}
