// The outlines an outline drawn open surrounds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "extrude/closed_outlines.h"

namespace rivelto_extrude {

namespace {

// Borders count as inside: a box holds itself, and one that shares an edge with it.
bool BoxHolds(const BoundingBox& outer, const BoundingBox& inner)
{
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

bool BoxHolds(const BoundingBox& box, const Point& p)
{
    return box.min.x <= p.x && box.min.y <= p.y && p.x <= box.max.x && p.y <= box.max.y;
}

// A run of pieces whose ends meet two by two, from one free end to the
// other: its points in order.
std::vector<std::vector<Point>> OpenRuns(const std::vector<CPolyline>& pieces, double tol)
{
    // End 2i is the first point of piece i, 2i + 1 its last.
    const std::size_t ends = 2 * pieces.size();
    const auto at = [&](std::size_t end) -> const Point& {
        const CPolyline& piece = pieces[end / 2];
        return end % 2 == 0 ? piece.points_.front() : piece.points_.back();
    };
    // The ends in cells of tol, to find those within tol of each other.
    const double cell = std::max(tol, 1e-9);
    // Two cells may hash to one key, so a hit here only suggests that ends are near; the distance
    // test below decides.
    const auto key = [&](std::int64_t cx, std::int64_t cy) { return (cx * 73856093) ^ (cy * 19349663); };
    std::unordered_multimap<std::int64_t, std::size_t> grid;
    for (std::size_t end = 0; end < ends; ++end) {
        // A piece with no points has no ends to read. Both its entries in meets stay kFree, so the
        // walk below has to skip it again.
        if (pieces[end / 2].points_.empty()) continue;
        const Point& p = at(end);
        grid.emplace(key(static_cast<std::int64_t>(std::floor(p.x / cell)),
                         static_cast<std::int64_t>(std::floor(p.y / cell))),
                     end);
    }
    constexpr std::size_t kFree = static_cast<std::size_t>(-1), kBranch = static_cast<std::size_t>(-2);
    std::vector<std::size_t> meets(ends, kFree);
    for (std::size_t end = 0; end < ends; ++end) {
        if (pieces[end / 2].points_.empty()) continue;
        const Point& p = at(end);
        const auto cx = static_cast<std::int64_t>(std::floor(p.x / cell));
        const auto cy = static_cast<std::int64_t>(std::floor(p.y / cell));
        // Ends closer than tol can fall in neighbouring cells: with tol 0.01, x = 0.009 is in cell
        // 0 and x = 0.011 in cell 1, though they are 0.002 apart.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto [from, to] = grid.equal_range(key(cx + dx, cy + dy));
                for (auto it = from; it != to; ++it) {
                    const std::size_t other = it->second;
                    // The piece's own other end never counts as a meeting, so a piece that closes
                    // on itself keeps two free ends unless others meet them.
                    if (other / 2 == end / 2 || at(other).DistanceXY(p) >= tol) continue;
                    // The same end can come up twice when two of the nine cells share a key; that
                    // is no branch. A second, different end makes kBranch, which no later hit
                    // undoes.
                    meets[end] = meets[end] == kFree || meets[end] == other ? other : kBranch;
                }
            }
    }
    std::vector<std::vector<Point>> runs;
    std::vector<char> walked(pieces.size(), 0);
    for (std::size_t start = 0; start < ends; ++start) {
        // A run starts only at a free end, so pieces joined in a ring are never walked. The walked
        // mark keeps a run from being found again from its far end.
        if (meets[start] != kFree || walked[start / 2] || pieces[start / 2].points_.empty()) continue;
        std::vector<Point> run;
        bool free = false;
        for (std::size_t in = start;;) {
            walked[in / 2] = 1;
            const std::vector<Point>& points = pieces[in / 2].points_;
            // Entered at its first point a piece is added forwards, otherwise backwards. Both
            // points of a joint are kept, so a run may hold near-equal neighbours.
            if (in % 2 == 0) run.insert(run.end(), points.begin(), points.end());
            else run.insert(run.end(), points.rbegin(), points.rend());
            // Flipping the lowest bit gives the piece's other end: in at 5, the last point of
            // piece 2, means out at 4, its first.
            const std::size_t out = in ^ 1;
            if (meets[out] == kFree) {
                free = true;
                break;
            }
            // kBranch is tested first because it is no index into meets. The meeting must also be
            // mutual: if A is near only B, but B is near A and C, B is a branch and the walk stops
            // at A.
            if (meets[out] == kBranch || meets[meets[out]] != out || walked[meets[out] / 2]) break;
            in = meets[out];
        }
        // A walk that stopped at a branch is dropped, and its pieces stay marked as walked.
        if (free && run.size() >= 3) runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace

// Joins the pieces into open runs, then counts in the report the loops that lie wholly within a
// run with no other loop between. With no runs or no loops the report is left as it came.
void FindOutlinesInOpenRuns(const std::vector<CPolyline>& pieces, const std::vector<CPolyline>& loops, double tol,
                            ChainReport& report)
{
    const std::vector<std::vector<Point>> runs = OpenRuns(pieces, tol);
    if (runs.empty() || loops.empty()) return;
    std::vector<BoundingBox> boxes;
    boxes.reserve(loops.size());
    for (const CPolyline& loop : loops) boxes.push_back(loop.GetBoundingBox());
    // Shared by all the runs, so a loop that lies within two of them is counted once.
    std::vector<char> counted(loops.size(), 0);
    for (const std::vector<Point>& run : runs) {
        BoundingBox runBox;
        for (const Point& p : run) runBox.Extend(p);
        int found = 0;
        for (std::size_t l = 0; l < loops.size(); ++l) {
            const std::vector<Point>& loop = loops[l].points_;
            // The box test spares most point tests. An empty loop must go here, since all_of would
            // accept it and front() below needs a point.
            if (counted[l] || loop.empty() || !BoxHolds(runBox, boxes[l])) continue;
            if (!std::all_of(loop.begin(), loop.end(), [&](const Point& p) { return Encloses(run, p); }))
                continue;
            // An outline between the run and this one (a plate drawn closed
            // inside the run, round its own holes) reads it as drawn.
            bool between = false;
            // A loop that also encloses the run's first point lies around the run, not between,
            // and does not stop the count.
            for (std::size_t m = 0; m < loops.size() && !between; ++m)
                between = m != l && BoxHolds(boxes[m], loop.front()) && Encloses(loops[m].points_, loop.front()) &&
                          !Encloses(loops[m].points_, run.front());
            // The loop is not marked as counted, so a later run may still claim it.
            if (between) continue;
            counted[l] = 1;
            ++found;
        }
        // The ends reported are those of the first run that surrounds a loop; later runs only add
        // to the count.
        if (found > 0 && report.outlinesInOpenRuns == 0) {
            // Named alike whichever way the run was drawn.
            const bool frontFirst = run.front().x != run.back().x ? run.front().x < run.back().x
                                                                  : run.front().y <= run.back().y;
            // The end with the smaller x comes first, on equal x the one with the smaller y: of
            // (5, 2) and (1, 7) it is (1, 7).
            report.openRunEnd = frontFirst ? run.front() : run.back();
            report.openRunOtherEnd = frontFirst ? run.back() : run.front();
        }
        report.outlinesInOpenRuns += found;
    }
}

}  // namespace rivelto_extrude
