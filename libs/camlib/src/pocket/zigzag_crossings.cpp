#include "pocket/zigzag_crossings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>

#include "rv/thread_pool.h"

namespace cam::zigzag {
namespace {

// Below this many items times their cost a loop runs on the calling thread:
// sharing it out would cost more than it saves.
constexpr double kParallelWork = 200000.0;

// The loops of one BuildCrossings call: on the calculation's pool when the
// work is large enough.
class LazyPool {
public:
    template <class Body>
    void ForChunks(std::size_t count, double costPerItem, Body&& body)
    {
        if (count == 0) return;
        if (static_cast<double>(count) * costPerItem < kParallelWork || count > INT_MAX) {
            body(std::size_t{0}, count);
            return;
        }
        rv::CurrentThreadPool().ParallelFor(
            static_cast<int>(count),
            [&body](int begin, int end) { body(static_cast<std::size_t>(begin), static_cast<std::size_t>(end)); },
            -1);
    }
};

// The lines sorted by height (then number), for the searches by height.
struct LinesByHeight {
    const std::vector<double>& y;           // ascending
    const std::vector<std::int32_t>& line;  // the line number at each y
};

LinesByHeight SortLines(FillScratch& s)
{
    const std::vector<double>& lineY = s.lineY;
    s.sortedLine.resize(lineY.size());
    std::iota(s.sortedLine.begin(), s.sortedLine.end(), 0);
    std::sort(s.sortedLine.begin(), s.sortedLine.end(), [&lineY](std::int32_t a, std::int32_t b) {
        const double ya = lineY[static_cast<std::size_t>(a)], yb = lineY[static_cast<std::size_t>(b)];
        return ya < yb || (ya == yb && a < b);
    });
    s.sortedY.clear();
    for (const std::int32_t k : s.sortedLine) s.sortedY.push_back(lineY[static_cast<std::size_t>(k)]);
    return LinesByHeight{s.sortedY, s.sortedLine};
}

// Winding change, passing towards +X, of an edge that runs from ay to by.
std::int8_t EdgeWind(double ay, double by)
{
    return by < ay ? 1 : -1;
}

VertexCrossings Classify(const Point& p, const Point& a, const Point& b, const LinesByHeight& lines)
{
    VertexCrossings v;
    const std::vector<double>& ys = lines.y;
    const auto at = std::lower_bound(ys.begin(), ys.end(), a.y);
    if (at != ys.end() && *at == a.y) {
        const double c = a.y;
        const bool pOn = p.y == c, bOn = b.y == c;
        const bool touches = !pOn && !bOn && (p.y < c) == (b.y < c);
        if (!(pOn && bOn) && !touches) {
            v.vertexLine = lines.line[static_cast<std::size_t>(at - ys.begin())];
            // Just below the line the outline passes through the edge that
            // leads to the neighbour below, just above through the one that
            // leads to the neighbour above.
            if (p.y < c) v.windBelow = static_cast<std::int8_t>(v.windBelow + EdgeWind(p.y, a.y));
            if (b.y < c) v.windBelow = static_cast<std::int8_t>(v.windBelow + EdgeWind(a.y, b.y));
            if (p.y > c) v.windAbove = static_cast<std::int8_t>(v.windAbove + EdgeWind(p.y, a.y));
            if (b.y > c) v.windAbove = static_cast<std::int8_t>(v.windAbove + EdgeWind(a.y, b.y));
        }
    }
    if (a.y != b.y) {
        const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        const auto first = std::upper_bound(ys.begin(), ys.end(), lo);
        const auto last = std::lower_bound(first, ys.end(), hi);
        v.edgeFirst = static_cast<std::size_t>(first - ys.begin());
        v.edgeCount = static_cast<std::size_t>(last - first);
    }
    return v;
}

std::size_t Next(const OutlineRing& r, std::size_t i)
{
    return i + 1 == r.firstVertex + r.vertexCount ? r.firstVertex : i + 1;
}

std::size_t Prev(const OutlineRing& r, std::size_t i)
{
    return i == r.firstVertex ? r.firstVertex + r.vertexCount - 1 : i - 1;
}

// Sorts line k's crossings into travel order (+X for even k, -X for odd;
// equal points in the order they were made), then notes where the line
// lies inside the region.
void OrderLine(CrossingNet& net, std::size_t k)
{
    const auto begin = net.lineOrder.begin() + static_cast<std::ptrdiff_t>(net.lineBegin[k]);
    const auto end = net.lineOrder.begin() + static_cast<std::ptrdiff_t>(net.lineBegin[k + 1]);
    const std::vector<Crossing>& cs = net.crossings;
    const bool towardsPlusX = k % 2 == 0;
    std::sort(begin, end, [&cs, towardsPlusX](std::size_t a, std::size_t b) {
        const double xa = cs[a].pos.x, xb = cs[b].pos.x;
        if (xa != xb) return towardsPlusX ? xa < xb : xa > xb;
        return a < b;
    });
    const std::size_t first = net.lineBegin[k], last = net.lineBegin[k + 1];
    for (std::size_t i = first; i < last; ++i) net.slot[net.lineOrder[i]] = i;
    // Winding sums from the -X end, which lies outside every outline.
    int below = 0, above = 0;
    if (towardsPlusX) {
        for (std::size_t i = first; i < last; ++i) {
            const Crossing& c = cs[net.lineOrder[i]];
            below += c.windBelow;
            above += c.windAbove;
            net.insideToNext[i] = i + 1 < last && (below > 0 || above > 0);
        }
    } else {
        for (std::size_t i = last; i-- > first;) {
            const Crossing& c = cs[net.lineOrder[i]];
            below += c.windBelow;
            above += c.windAbove;
            if (i > first) net.insideToNext[i - 1] = below > 0 || above > 0;
        }
        if (last > first) net.insideToNext[last - 1] = 0;
    }
}

}  // namespace

void FillScratch::Clear()
{
    outlines.vertices.clear();
    outlines.ringOf.clear();
    outlines.rings.clear();
    lineY.clear();
    net.rings.clear();
    net.crossings.clear();
    net.nodes.clear();
    net.lineBegin.clear();
    net.lineOrder.clear();
    net.slot.clear();
    net.insideToNext.clear();
    used.clear();
    sortedY.clear();
    sortedLine.clear();
    perVertex.clear();
    nodeAt.clear();
    crossingAt.clear();
    lineFill.clear();
}

std::size_t FillScratch::CapacityBytes() const
{
    const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return bytes(outlines.vertices) + bytes(outlines.ringOf) + bytes(outlines.rings) + bytes(lineY) +
           bytes(net.rings) + bytes(net.crossings) + bytes(net.nodes) + bytes(net.lineBegin) +
           bytes(net.lineOrder) + bytes(net.slot) + bytes(net.insideToNext) + bytes(used) + bytes(sortedY) +
           bytes(sortedLine) + bytes(perVertex) + bytes(nodeAt) + bytes(crossingAt) + bytes(lineFill);
}

void BuildCrossings(FillScratch& scratch)
{
    LazyPool pool;
    const TurnedOutlines& outlines = scratch.outlines;
    const std::vector<double>& lineY = scratch.lineY;
    CrossingNet& net = scratch.net;
    const LinesByHeight lines = SortLines(scratch);
    const std::vector<Point>& verts = outlines.vertices;
    const std::size_t vertexCount = verts.size();
    const double searchCost = 2.0 * std::log2(static_cast<double>(lineY.size()) + 2.0);

    const std::vector<std::int32_t>& ringOf = outlines.ringOf;

    // Pass 1: what each vertex adds.
    std::vector<VertexCrossings>& perVertex = scratch.perVertex;
    perVertex.resize(vertexCount);
    pool.ForChunks(vertexCount, searchCost, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const OutlineRing& r = outlines.rings[static_cast<std::size_t>(ringOf[i])];
            perVertex[i] = Classify(verts[Prev(r, i)], verts[i], verts[Next(r, i)], lines);
        }
    });

    // Where each vertex's nodes and crossings go: vertices in order, each
    // followed by the crossings of its edge.
    std::vector<std::size_t>& nodeAt = scratch.nodeAt;
    std::vector<std::size_t>& crossingAt = scratch.crossingAt;
    nodeAt.resize(vertexCount);
    crossingAt.resize(vertexCount);
    std::size_t nodeCount = 0, crossingCount = 0;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const VertexCrossings& v = perVertex[i];
        nodeAt[i] = nodeCount;
        crossingAt[i] = crossingCount;
        nodeCount += 1 + v.edgeCount;
        crossingCount += (v.vertexLine >= 0 ? 1 : 0) + v.edgeCount;
    }
    net.rings = outlines.rings;
    for (OutlineRing& r : net.rings) {
        r.firstNode = nodeAt[r.firstVertex];
        const std::size_t after = r.firstVertex + r.vertexCount;
        r.nodeCount = (after < vertexCount ? nodeAt[after] : nodeCount) - r.firstNode;
    }

    // Pass 2: the nodes and crossings, each vertex writing its own range.
    net.nodes.assign(nodeCount, RingNode{});
    net.crossings.assign(crossingCount, Crossing{});
    const double cost = 1.0 + static_cast<double>(crossingCount) / static_cast<double>(vertexCount + 1);
    pool.ForChunks(vertexCount, cost, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::int32_t ring = ringOf[i];
            const VertexCrossings& v = perVertex[i];
            const Point& a = verts[i];
            const Point& b = verts[Next(outlines.rings[static_cast<std::size_t>(ring)], i)];
            std::size_t n = nodeAt[i], c = crossingAt[i];
            net.nodes[n].pos = a;
            if (v.vertexLine >= 0) {
                net.crossings[c] = Crossing{a, v.vertexLine, ring, n, v.windBelow, v.windAbove};
                net.nodes[n].crossing = static_cast<std::int64_t>(c);
                ++c;
            }
            const std::int8_t wind = EdgeWind(a.y, b.y);
            const bool up = b.y > a.y;
            for (std::size_t e = 0; e < v.edgeCount; ++e) {
                // In order along the edge from a to b.
                const std::size_t h = up ? v.edgeFirst + e : v.edgeFirst + v.edgeCount - 1 - e;
                const double t = (lines.y[h] - a.y) / (b.y - a.y);
                const Point x = a + (b - a) * t;
                ++n;
                net.nodes[n] = RingNode{x, static_cast<std::int64_t>(c)};
                net.crossings[c] = Crossing{x, lines.line[h], ring, n, wind, wind};
                ++c;
            }
        }
    });

    // The crossings of each line, first in the order made, then sorted.
    const std::size_t lineCount = lineY.size();
    net.lineBegin.assign(lineCount + 1, 0);
    for (const Crossing& c : net.crossings) ++net.lineBegin[static_cast<std::size_t>(c.line) + 1];
    std::partial_sum(net.lineBegin.begin(), net.lineBegin.end(), net.lineBegin.begin());
    net.lineOrder.assign(crossingCount, 0);
    std::vector<std::size_t>& fill = scratch.lineFill;
    fill.assign(net.lineBegin.begin(), net.lineBegin.end() - 1);
    for (std::size_t c = 0; c < crossingCount; ++c)
        net.lineOrder[fill[static_cast<std::size_t>(net.crossings[c].line)]++] = c;
    net.slot.assign(crossingCount, 0);
    net.insideToNext.assign(crossingCount, 0);
    const double lineCost = 4.0 + 2.0 * static_cast<double>(crossingCount) / static_cast<double>(lineCount + 1);
    pool.ForChunks(lineCount, lineCost, [&net](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) OrderLine(net, k);
    });
}

}  // namespace cam::zigzag
