// The strips of material drawn between two lines (FaceSteps::Strips), and
// the faces that wires bound (FaceSteps::WireFaces).
#include <array>
#include <map>
#include <numbers>

#include "Polyline/arrangement_face_steps.h"

namespace piece_arrangement {

namespace {

// A line that may bound a strip: a straight open piece that only divides.
struct StripLine {
    Point a, b;     // its ends
    double length;  // XY
};

// Two lines facing each other, and the faces between them.
struct Gap {
    Index p, q;  // the lines, p < q
    std::vector<Index> faces;
    bool valid = true;
    double taper = 0;  // the angle between the lines, degrees
    double width = 0;  // its area over the lines' mean length
};

// The angle between the lines (XY, degrees, 0 to 90).
double Taper(const StripLine& p, const StripLine& q)
{
    const double ux = p.b.x - p.a.x, uy = p.b.y - p.a.y, vx = q.b.x - q.a.x, vy = q.b.y - q.a.y;
    const double cross = std::fabs(ux * vy - uy * vx), dot = std::fabs(ux * vx + uy * vy);
    return std::atan2(cross, dot) * 180 / std::numbers::pi;
}

// The widths of the two ends of the strip between the lines: from each end
// of p to the nearer end of q, the narrower first.
std::pair<double, double> EndWidths(const StripLine& p, const StripLine& q)
{
    const double straight = p.a.DistanceXY(q.a) + p.b.DistanceXY(q.b);
    const double crossed = p.a.DistanceXY(q.b) + p.b.DistanceXY(q.a);
    const double w0 = straight <= crossed ? p.a.DistanceXY(q.a) : p.a.DistanceXY(q.b);
    const double w1 = straight <= crossed ? p.b.DistanceXY(q.b) : p.b.DistanceXY(q.a);
    return std::minmax(w0, w1);
}

// The side of line p on which the point lies: 0 left, 1 right (XY).
int SideOf(const StripLine& p, const Point& at)
{
    return (p.b - p.a).CrossZ(at - p.a) >= 0 ? 0 : 1;
}

// A reading's cost, compared in order: lines with a hole on both sides or
// material on both sides off a strip's middle, then the taper of the
// strips taken, then their width.
struct Cost {
    int lines = 0;
    double taper = 0, width = 0;
    Cost operator+(const Cost& c) const { return {lines + c.lines, taper + c.taper, width + c.width}; }
    bool operator<(const Cost& c) const
    {
        if (lines != c.lines) return lines < c.lines;
        // Tapers and widths summed in another order differ in the last bits.
        const double taperTie = 1e-6 * (1 + std::fabs(taper) + std::fabs(c.taper));
        if (std::fabs(taper - c.taper) > taperTie) return taper < c.taper;
        const double widthTie = 1e-9 * (std::fabs(width) + std::fabs(c.width));
        return width < c.width - widthTie;
    }
};

// Stands for the hole beyond a ladder's end lines, in place of a gap.
constexpr Index kBeyond = std::numeric_limits<Index>::max();

// The likeliest reading of a ladder: which of its gaps (`order`, in turn,
// round or from end to end) are strips, in `taken`. Each line costs
// lineCost(gap before, taken, gap after, taken) (kBeyond at an end) and
// each gap gapCost(gap, taken); the least sum wins, the first found among
// equals. By dynamic programming along the ladder: best[k][s] is the least
// cost of the gaps up to k, gap k taken (s = 1) or not, with the lines
// before it; round, once with the first gap taken and once without.
template <class LineCost, class GapCost>
void Read(const std::vector<Index>& order, bool round, const LineCost& lineCost, const GapCost& gapCost,
          std::vector<char>& taken)
{
    const std::size_t n = order.size();
    taken.assign(n, 0);
    std::optional<Cost> least;
    std::vector<std::array<std::optional<Cost>, 2>> best(n);
    std::vector<std::array<int, 2>> came(n, {0, 0});
    for (const int first : {1, 0}) {
        for (auto& b : best) b = {std::nullopt, std::nullopt};
        for (const int s : {0, 1})
            if (!round || s == first)
                best[0][s] = gapCost(order[0], s) + (round ? Cost{} : lineCost(kBeyond, false, order[0], s));
        for (std::size_t k = 1; k < n; ++k)
            for (const int s : {0, 1})
                for (const int r : {0, 1}) {
                    if (!best[k - 1][r]) continue;
                    const Cost c = *best[k - 1][r] + lineCost(order[k - 1], r, order[k], s) + gapCost(order[k], s);
                    if (!best[k][s] || c < *best[k][s]) {
                        best[k][s] = c;
                        came[k][s] = r;
                    }
                }
        for (const int s : {0, 1}) {
            if (!best[n - 1][s]) continue;
            const Cost end = *best[n - 1][s] + (round ? lineCost(order[n - 1], s, order[0], first)
                                                      : lineCost(order[n - 1], s, kBeyond, false));
            if (least && !(end < *least)) continue;
            least = end;
            for (std::size_t k = n, at = static_cast<std::size_t>(s); k-- > 0;) {
                taken[k] = static_cast<char>(at);
                at = static_cast<std::size_t>(came[k][at]);
            }
        }
        if (!round) break;
    }
}

}  // namespace

void FaceSteps::Strips(std::vector<char>& solid, PieceArrangement& open) const
{
    const double tol = a_.tol_;
    // The lines: straight open pieces that close no outline (by piece: its
    // index in lines, or kNone). A circle may run along a stretch of one
    // (a tangent).
    std::vector<Index> lineOf(a_.pieces_.size(), kNone);
    std::vector<char> side(a_.pieces_.size(), 0);
    for (Index e = 0; e < edges_.size(); ++e)
        if (ownSide_[e]) side[edges_[e].piece] = 1;
    std::vector<StripLine> lines;
    for (Index i = 0; i < a_.pieces_.size(); ++i) {
        const Piece& piece = a_.pieces_[i];
        if (side[i] || piece.outline || a_.loopOf_[i] != kNone) continue;
        const Point& a = piece.points.front();
        const Point& b = piece.points.back();
        const double length = a.DistanceXY(b);
        if (length <= 2 * tol) continue;
        const bool straight = std::all_of(piece.points.begin(), piece.points.end(), [&](const Point& q) {
            return Along(a, b, ClosestParameter(q, a, b)).DistanceXY(q) <= tol;
        });
        if (!straight) continue;
        lineOf[i] = static_cast<Index>(lines.size());
        lines.push_back({a, b, length});
    }
    if (lines.size() < 2) return;
    const auto lineOfEdge = [&](Index e) { return lineOf[edges_[e].piece]; };
    // By line: its edges, edgesOfLine from firstEdge[l] to firstEdge[l + 1].
    std::vector<Index> firstEdge(lines.size() + 1, 0);
    for (Index e = 0; e < edges_.size(); ++e)
        if (const Index l = lineOfEdge(e); l != kNone) ++firstEdge[l + 1];
    std::partial_sum(firstEdge.begin(), firstEdge.end(), firstEdge.begin());
    std::vector<Index> edgesOfLine(firstEdge.back());
    {
        std::vector<Index> next(firstEdge.begin(), firstEdge.end() - 1);
        for (Index e = 0; e < edges_.size(); ++e)
            if (const Index l = lineOfEdge(e); l != kNone) edgesOfLine[next[l]++] = e;
    }

    // The gaps: faces with two lines on their border that face each other
    // as a pair, and no third line that pairs with either.
    std::vector<Gap> gaps;
    std::map<std::pair<Index, Index>, Index> gapOf;
    std::vector<std::pair<Index, int>> on;  // (line, the side of it the face lies on)
    std::vector<std::pair<Index, Index>> pairs;
    for (Index c = 0; c < cycles_.size(); ++c) {
        // Holes only (a hatch across material pairs its lines too).
        if (area_[c] <= minArea_ || runs_[c].size() != 1 || (solid[c] + OutlinesAroundPart(c)) % 2 == 1) continue;
        on.clear();
        // A cycle keeps its face on its left: on the left of a line run
        // from its first point to its last (half-edge 2e), else its right.
        // (A stretch of a line that a closed outline runs along is that
        // outline's side.)
        for (const Index h : cycles_[c])
            if (const Index l = lineOfEdge(h / 2); l != kNone && sides_[h / 2] == 0)
                on.emplace_back(l, h % 2 == 0 ? 0 : 1);
        std::sort(on.begin(), on.end());
        on.erase(std::unique(on.begin(), on.end()), on.end());
        if (on.size() < 2) continue;
        pairs.clear();
        for (std::size_t i = 0; i < on.size(); ++i)
            for (std::size_t j = i + 1; j < on.size(); ++j) {
                const auto [pi, pSide] = on[i];
                const auto [qi, qSide] = on[j];
                if (pi == qi) continue;
                const StripLine& p = lines[pi];
                const StripLine& q = lines[qi];
                // The face lies between them: on the side of each that the
                // other lies on.
                if (SideOf(p, Along(q.a, q.b, 0.5)) != pSide || SideOf(q, Along(p.a, p.b, 0.5)) != qSide) continue;
                const auto [narrow, wide] = EndWidths(p, q);
                if (Taper(p, q) <= kMostTaper && narrow >= kLeastEndShare * wide && wide > tol &&
                    !SegmentCrossing(p.a, p.b, q.a, q.b, 0))
                    pairs.emplace_back(pi, qi);
            }
        for (const auto& [p, q] : pairs) {
            const auto alone = [&](Index l) {
                return std::count_if(pairs.begin(), pairs.end(),
                                     [&](const auto& o) { return o.first == l || o.second == l; }) == 1;
            };
            if (!alone(p) || !alone(q)) continue;
            const auto [it, added] = gapOf.try_emplace({p, q}, static_cast<Index>(gaps.size()));
            if (added) gaps.push_back({p, q, {}});
            gaps[it->second].faces.push_back(c);
        }
    }
    if (gaps.empty()) return;

    // A gap is a strip's place when it is a hole from material to
    // material: its faces of one fill, and across the rest of its border
    // (past its two lines) faces of its own (past lines that cross it) or
    // of the other fill; each edge of its two lines borders it with the
    // hole going on beyond, and their ends lie where the other fill
    // borders it.
    std::vector<Index> gapOfFace(cycles_.size(), kNone);
    std::vector<Index> wallNodes;
    std::optional<std::vector<KeptOutline>> kept;
    for (Index g = 0; g < gaps.size(); ++g) {
        Gap& gap = gaps[g];
        for (const Index f : gap.faces) gapOfFace[f] = g;
        const char fill = solid[gap.faces.front()];
        // With the faces of its fill beyond lines that cross it (a line
        // from a wall across one of the two, cutting a corner off), that
        // lie on the inner side of each of its lines they touch.
        const auto between = [&](Index c) {
            if (c == kNone || gapOfFace[c] == g || solid[c] != fill || area_[c] <= minArea_) return false;
            for (const Index h : cycles_[c]) {
                const Index l = lineOfEdge(h / 2);
                if ((l != gap.p && l != gap.q) || sides_[h / 2] > 0) continue;
                const StripLine& other = lines[l == gap.p ? gap.q : gap.p];
                if (SideOf(lines[l], Along(other.a, other.b, 0.5)) != (h % 2 == 0 ? 0 : 1)) return false;
            }
            return true;
        };
        for (std::size_t k = 0; k < gap.faces.size(); ++k)
            for (const Index h : cycles_[gap.faces[k]]) {
                const Index l = lineOfEdge(h / 2);
                const Index across = cycleOf_[h ^ 1u];
                if (l == gap.p || l == gap.q || sides_[h / 2] > 0 || !between(across)) continue;
                gapOfFace[across] = g;
                gap.faces.push_back(across);
            }
        double area = 0;
        wallNodes.clear();
        for (const Index f : gap.faces) {
            area += area_[f];
            gap.valid = gap.valid && solid[f] == fill;
            for (const Index h : cycles_[f]) {
                const Index e = h / 2;
                const Index l = lineOfEdge(e);
                if ((l == gap.p || l == gap.q) && sides_[e] == 0) continue;
                // Across: a face of the gap (past a line that crosses it), or
                // material.
                const Index across = cycleOf_[h ^ 1u];
                if (across == kNone || gapOfFace[across] != g) {
                    gap.valid = gap.valid && across != kNone && solid[across] != fill;
                    wallNodes.push_back(edges_[e].u);
                    wallNodes.push_back(edges_[e].v);
                }
            }
        }
        std::sort(wallNodes.begin(), wallNodes.end());
        // Beside the middle of the first segment of a line's edge, tol / 4
        // into the gap (a cycle keeps its face on its left).
        Point beside;
        for (const Index f : gap.faces)
            for (const Index h : cycles_[f]) {
                const Index l = lineOfEdge(h / 2);
                if (l != gap.p && l != gap.q) continue;
                const std::vector<Point>& p = edges_[h / 2].points;
                const Point& a = h % 2 ? p.back() : p.front();
                const Point& b = h % 2 ? p[p.size() - 2] : p[1];
                const double length = a.DistanceXY(b);
                if (length <= 0) continue;
                beside = Along(a, b, 0.5) + Point(a.y - b.y, b.x - a.x, 0) * (tol / 4 / length);
                break;
            }
        const auto onWall = [&](Index node) { return std::binary_search(wallNodes.begin(), wallNodes.end(), node); };
        const auto in = [&](Index c) { return c != kNone && gapOfFace[c] == g; };
        for (const Index l : {gap.p, gap.q})
            for (Index k = firstEdge[l]; k < firstEdge[l + 1] && gap.valid; ++k) {
                const Index e = edgesOfLine[k];
                if (!alive_[e]) continue;
                // A stretch of the line that a closed outline runs along (a
                // circle along its tangent) is that outline's side, and holds
                // the line's end.
                if (sides_[e] > 0) continue;
                // Beyond the line, the hole goes on: a line along the border
                // of a hole bounds no strip.
                const Index inside = in(cycleOf_[2 * e]) ? cycleOf_[2 * e] : cycleOf_[2 * e + 1];
                const Index beyond = cycleOf_[2 * e] == inside ? cycleOf_[2 * e + 1] : cycleOf_[2 * e];
                gap.valid = in(inside) && beyond != kNone && solid[beyond] == fill &&
                            (!edges_[e].uEnd || onWall(edges_[e].u)) && (!edges_[e].vEnd || onWall(edges_[e].v));
            }
        // A hole once the closed outlines kept as drawn around it turn it:
        // those around a point beside a line, within the gap (its middle
        // may lie in an island kept as drawn).
        if (gap.valid) {
            if (!kept) kept = KeptOutlines();
            gap.valid = (fill + OutlinesAround(*kept, beside)) % 2 == 0;
        }
        gap.taper = Taper(lines[gap.p], lines[gap.q]);
        gap.width = area / ((lines[gap.p].length + lines[gap.q].length) / 2);
        for (const Index f : gap.faces) gapOfFace[f] = kNone;
    }
    gaps.erase(std::remove_if(gaps.begin(), gaps.end(), [](const Gap& g) { return !g.valid; }), gaps.end());
    if (gaps.empty()) return;

    // The ladders: by line, its gap on each side; a line with two gaps on
    // one side leaves its ladder open.
    const Index count = static_cast<Index>(lines.size());
    std::vector<std::array<Index, 2>> at(count, {kNone, kNone});
    std::vector<char> forked(count, 0);
    std::vector<Index> root(count);
    std::iota(root.begin(), root.end(), Index{0});
    const auto find = [&root](Index l) {
        while (root[l] != l) l = root[l] = root[root[l]];
        return l;
    };
    for (Index g = 0; g < gaps.size(); ++g) {
        const Gap& gap = gaps[g];
        const StripLine& p = lines[gap.p];
        const StripLine& q = lines[gap.q];
        for (const auto& [l, other] : {std::pair(gap.p, &q), std::pair(gap.q, &p)}) {
            Index& slot = at[l][SideOf(lines[l], Along(other->a, other->b, 0.5))];
            if (slot != kNone) forked[l] = 1;
            slot = g;
        }
        root[find(gap.p)] = find(gap.q);
    }
    std::vector<char> ladderForked(count, 0);
    for (Index l = 0; l < count; ++l)
        if (forked[l]) ladderForked[find(l)] = 1;

    const auto alike = [](const Gap& a, const Gap& b) {
        return std::fabs(a.taper - b.taper) <= kAlikeTaper &&
               std::fabs(a.width - b.width) <= kAlikeWidth * std::max(a.width, b.width);
    };
    // What a line costs with the gaps on its two sides (kBeyond: the hole
    // beyond the ladder) taken as material or not.
    const auto lineCost = [&](Index left, bool leftSolid, Index right, bool rightSolid) {
        Cost cost;
        if (!leftSolid && !rightSolid) cost.lines = 2;
        else if (leftSolid && rightSolid) cost.lines = alike(gaps[left], gaps[right]) ? 1 : 3;
        return cost;
    };
    const auto gapCost = [&](Index g, bool taken) {
        return taken ? Cost{0, gaps[g].taper, gaps[g].width} : Cost{};
    };

    // The ladders' lines, ladder by ladder.
    std::vector<Index> byLadder(count);
    std::iota(byLadder.begin(), byLadder.end(), Index{0});
    std::stable_sort(byLadder.begin(), byLadder.end(), [&](Index a, Index b) { return find(a) < find(b); });
    std::vector<char> flip(cycles_.size(), 0);
    std::vector<Index> order;  // the ladder's gaps in turn
    std::vector<char> taken;
    Point firstOpen;
    int openCount = 0;
    const auto tellOpen = [&](Index g) {
        if (openCount == 0) firstOpen = InsideFace(gaps[g].faces.front());
        ++openCount;
    };
    // Ladders whose lines pair with more than one line on a side are left
    // as they are.
    for (Index g = 0; g < gaps.size(); ++g)
        if (ladderForked[find(gaps[g].p)]) tellOpen(g);
    for (std::size_t i = 0; i < byLadder.size();) {
        const Index ladder = find(byLadder[i]);
        std::size_t j = i;
        while (j < byLadder.size() && find(byLadder[j]) == ladder) ++j;
        const std::span<const Index> ofLadder(byLadder.data() + i, j - i);
        i = j;
        if (ofLadder.size() < 2) continue;
        if (ladderForked[ladder]) continue;
        // Walked from an end (a line with a gap on one side only), or round.
        Index from = ofLadder.front();
        for (const Index l : ofLadder)
            if (at[l][0] == kNone || at[l][1] == kNone) {
                from = l;
                break;
            }
        const bool round = at[from][0] != kNone && at[from][1] != kNone;
        order.clear();
        Index line = from;
        for (Index g = at[from][0] != kNone ? at[from][0] : at[from][1];
             g != kNone && (order.empty() || g != order.front());) {
            order.push_back(g);
            line = gaps[g].p == line ? gaps[g].q : gaps[g].p;
            g = at[line][0] == g ? at[line][1] : at[line][0];
        }
        Read(order, round, lineCost, gapCost, taken);
        // Open where a strip taken is like a window beside it.
        const std::size_t n = order.size();
        const auto besides = [&](std::size_t k) {
            std::vector<std::size_t> next;
            if (round || k > 0) next.push_back((k + n - 1) % n);
            if (round || k + 1 < n) next.push_back((k + 1) % n);
            return next;
        };
        bool settled = true;
        for (std::size_t k = 0; k < n; ++k)
            for (const std::size_t b : besides(k))
                if (taken[k] && !taken[b] && alike(gaps[order[k]], gaps[order[b]])) settled = false;
        // Lines equally spaced all along, crossed by other lines, are a
        // ruled table's: they only divide, and nothing is open.
        bool ruled = !settled;
        for (std::size_t k = 0; k < n && ruled; ++k)
            ruled = gaps[order[k]].faces.size() > 1 && (k == 0 || alike(gaps[order[k]], gaps[order[k - 1]]));
        if (ruled) continue;
        for (std::size_t k = 0; k < n; ++k) {
            if (!taken[k]) continue;
            if (!settled) tellOpen(order[k]);
            else
                for (const Index f : gaps[order[k]].faces) flip[f] = 1;
        }
    }
    for (Index c = 0; c < cycles_.size(); ++c)
        if (flip[c]) solid[c] = !solid[c];
    if (openCount > 0) {
        if (open.openFills == 0) open.firstOpenFill = firstOpen;
        open.openFills += openCount;
    }
}

void FaceSteps::WireFaces(const std::vector<char>& solid, PieceArrangement& open) const
{
    for (Index c = 0; c < cycles_.size(); ++c) {
        if (!wireFill_[c] || solid[c] || area_[c] <= minArea_) continue;
        if (open.openFaces == 0) open.firstOpenFace = InsideFace(c);
        ++open.openFaces;
    }
}

}  // namespace piece_arrangement
