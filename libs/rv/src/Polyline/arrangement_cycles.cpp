// The face cycles of the edges: the edges about each node in the order they
// leave it, each half-edge followed by the next one clockwise from its twin,
// so that each cycle keeps its face on its left; and a cycle split into
// closed runs where it passes a node again.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

// Measures the direction where the edge crosses a circle of the given radius about its node, so
// that edges crowded together near the node are compared at one distance. Half-edge h belongs to
// edge h / 2; an odd h reads the points backwards. The angle is in radians, as atan2 gives it.
double Arrangement::Leaving(Index h, double radius) const
{
    const std::vector<Point>& p = edges_[h / 2].points;
    const Point& from = nodePoint_[Origin(h)];
    const std::size_t n = p.size();
    const auto at = [&](std::size_t k) -> const Point& { return p[h % 2 ? n - 1 - k : k]; };
    // Stands when no point reaches the radius, as on an edge shorter than the circle.
    Point to = at(n - 1);
    for (std::size_t k = 1; k < n; ++k) {
        if (at(k).DistanceXY(from) < radius) continue;
        // Where the segment from at(k - 1) to at(k) crosses the circle:
        // |a + t (b − a) − from| = radius, the larger root in [0, 1].
        const Point& a = at(k - 1);
        const Point& b = at(k);
        const double dx = b.x - a.x, dy = b.y - a.y, ox = a.x - from.x, oy = a.y - from.y;
        const double qa = dx * dx + dy * dy, qb = 2 * (dx * ox + dy * oy), qc = ox * ox + oy * oy - radius * radius;
        // Rounding can push the discriminant just below zero, and sqrt would then give NaN. With
        // the node and a at (0, 0), b at (4, 0) and radius 2: qa = 16, qb = 0, qc = -4, disc =
        // 256, t = 16 / 32 = 0.5, hence the point (2, 0).
        const double disc = std::max(qb * qb - 4 * qa * qc, 0.0);
        const double t = qa > 0 ? std::clamp((-qb + std::sqrt(disc)) / (2 * qa), 0.0, 1.0) : 1.0;
        to = Along(a, b, t);
        break;
    }
    return std::atan2(to.y - from.y, to.x - from.x);
}

// For each node, the least distance at which one of its live edges has its first point beyond 2
// tol, so that the circle lies no further out than that point on any of them. A node without live
// edges keeps infinity.
std::vector<double> Arrangement::Radii(const std::vector<char>& alive) const
{
    std::vector<double> radius(nodeCount_, std::numeric_limits<double>::infinity());
    const double reach2 = 4 * tol_ * tol_;
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive[e])
            for (Index h : {2 * e, 2 * e + 1}) {
                const std::vector<Point>& p = edges_[e].points;
                const Point& from = nodePoint_[Origin(h)];
                const std::size_t n = p.size();
                std::size_t k = 1;
                while (k + 1 < n && p[h % 2 ? n - 1 - k : k].DistanceXYSquared(from) <= reach2) ++k;
                // The last point may itself lie within 2 tol, even on the node when the edge
                // closes on itself; the floor keeps the radius from shrinking to nothing.
                const double d = std::max(p[h % 2 ? n - 1 - k : k].DistanceXY(from), 2 * tol_);
                radius[Origin(h)] = std::min(radius[Origin(h)], d);
            }
    return radius;
}

std::vector<std::vector<Index>> Arrangement::Cycles(const std::vector<char>& alive) const
{
    struct Out {
        Index node;
        double angle;
        Index half;
    };
    const std::vector<double> radius = Radii(alive);
    std::vector<Out> outs;
    outs.reserve(2 * edges_.size());
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive[e])
            for (Index h : {2 * e, 2 * e + 1}) outs.push_back({Origin(h), Leaving(h, radius[Origin(h)]), h});
    // Equal angles fall back on the half-edge index, which keeps the order the same from run to
    // run.
    std::sort(outs.begin(), outs.end(), [](const Out& a, const Out& b) {
        return a.node != b.node ? a.node < b.node : a.angle != b.angle ? a.angle < b.angle : a.half < b.half;
    });
    std::vector<Index> position(2 * edges_.size(), 0), first(2 * edges_.size(), 0), count(2 * edges_.size(), 0);
    for (std::size_t i = 0; i < outs.size();) {
        std::size_t j = i;
        while (j < outs.size() && outs[j].node == outs[i].node) ++j;
        for (std::size_t k = i; k < j; ++k) {
            position[outs[k].half] = static_cast<Index>(k);
            first[outs[k].half] = static_cast<Index>(i);
            count[outs[k].half] = static_cast<Index>(j - i);
        }
        i = j;
    }
    // The twin leaves the node where h arrives, and the entry before it in the node's group is the
    // next clockwise, wrapping at the start. In a group at 4 to 6, a twin at 5 gives 4 and a twin
    // at 4 gives 6. At a dead end the group holds the twin alone, so the cycle turns back along
    // the same edge.
    const auto next = [&](Index h) {
        const Index twin = h ^ 1u;
        const Index k = position[twin] == first[twin] ? first[twin] + count[twin] - 1 : position[twin] - 1;
        return outs[k].half;
    };
    std::vector<std::vector<Index>> cycles;
    std::vector<char> seen(2 * edges_.size(), 0);
    std::vector<Index> cycle;
    for (const Out& o : outs) {
        if (seen[o.half]) continue;
        cycle.clear();
        // Each live half-edge follows exactly one other, so the walk can only meet a seen one on
        // returning to its start.
        for (Index h = o.half; !seen[h]; h = next(h)) {
            seen[h] = 1;
            cycle.push_back(h);
        }
        cycles.emplace_back(cycle.begin(), cycle.end());
    }
    return cycles;
}

CPolyline Arrangement::Outline(std::span<const Index> halves) const
{
    CPolyline loop;
    OutlinePoints(halves, [&](const Point& q) { loop.Add(q); });
    return loop;
}

// Gets the area without building the polyline; counter-clockwise is positive. For (0, 0), (2, 0),
// (2, 1), (0, 1) the terms are 2 and 2, and the area is 2.
double Arrangement::OutlineArea(std::span<const Index> halves) const
{
    // As SignedArea sums it: about the first point, over the pairs of
    // points after it.
    std::size_t n = 0;
    Point first, previous;
    double sum = 0;
    OutlinePoints(halves, [&](const Point& q) {
        if (n == 0) first = q;
        else if (n >= 2)
            sum += (previous.x - first.x) * (q.y - first.y) - (previous.y - first.y) * (q.x - first.x);
        previous = q;
        ++n;
    });
    return n < 3 ? 0.0 : sum / 2;
}

// Origins A B C B D give the run B C when B comes again, then A B D at the end: inner runs come
// out first. Needs runStack_ empty and onStack_ at -1 for the cycle's nodes on entry, and leaves
// them so; both are members, so calls must not overlap.
std::vector<std::vector<Index>> Arrangement::SplitRuns(const std::vector<Index>& cycle)
{
    std::vector<std::vector<Index>> runs;
    std::vector<Index>& stack = runStack_;
    const auto close = [&](std::size_t from) {
        runs.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
        for (std::size_t k = from; k < stack.size(); ++k) onStack_[Origin(stack[k])] = -1;
        stack.resize(from);
    };
    for (const Index h : cycle) {
        const Index o = Origin(h);
        // Closing also clears the mark of o itself, so it has to come before o is marked at its
        // new place.
        if (onStack_[o] >= 0) close(static_cast<std::size_t>(onStack_[o]));
        onStack_[o] = static_cast<long long>(stack.size());
        stack.push_back(h);
    }
    if (!stack.empty()) close(0);
    return runs;
}

}  // namespace piece_arrangement
