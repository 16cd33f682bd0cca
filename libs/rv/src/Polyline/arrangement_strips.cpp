// The strip rule's sides and gaps (StripRule, arrangement_strips.h): the
// runs of lines that only divide, the holes between two of them that face
// each other, and which of those holes run from material to material.
#include "Polyline/arrangement_strips.h"

#include <map>
#include <numbers>
#include <numeric>
#include <span>

namespace piece_arrangement {

StripRule::StripRule(const FaceSteps& steps, std::vector<char>& solid) : f_(steps), a_(steps.a_), solid_(solid) {}

void StripRule::Run(PieceArrangement& open)
{
    FindSides();
    if (sides_.size() < 2) return;
    FindGaps();
    if (gaps_.empty()) return;
    for (Index g = 0; g < gaps_.size(); ++g) FromMaterialToMaterial(g);
    LinkLadders();
    flip_.assign(f_.cycles_.size(), 0);
    bounds_.assign(sides_.size(), 0);
    // Ladders whose sides pair with more than one side on a side of theirs
    // are left as they are, and told.
    for (Index g = 0; g < gaps_.size(); ++g)
        if (gaps_[g].valid && gaps_[g].within && forked_[LadderOf(gaps_[g].p)]) Tell(g);
    // The ladders' sides, ladder by ladder, each walked from an end (a side
    // with a gap on one side only), or round.
    std::vector<Index> byLadder(sides_.size());
    std::iota(byLadder.begin(), byLadder.end(), Index{0});
    std::stable_sort(byLadder.begin(), byLadder.end(), [&](Index a, Index b) { return LadderOf(a) < LadderOf(b); });
    for (std::size_t i = 0; i < byLadder.size();) {
        const Index ladder = LadderOf(byLadder[i]);
        std::size_t j = i;
        while (j < byLadder.size() && LadderOf(byLadder[j]) == ladder) ++j;
        const std::span<const Index> ofLadder(byLadder.data() + i, j - i);
        i = j;
        if (ofLadder.size() < 2 || forked_[ladder]) continue;
        const auto end = std::find_if(ofLadder.begin(), ofLadder.end(),
                                      [&](Index s) { return (at_[s][0] == kNone) != (at_[s][1] == kNone); });
        const auto [order, round] = Rungs(end != ofLadder.end() ? *end : ofLadder.front());
        ReadLadder(order, round);
    }
    for (Index c = 0; c < flip_.size(); ++c)
        if (flip_[c]) solid_[c] = !solid_[c];
    TellBeyondLimits();
    if (told_ > 0) {
        if (open.openFills == 0) open.firstOpenFill = firstTold_;
        open.openFills += told_;
    }
}

std::vector<Index> StripRule::LinkDividingEdges() const
{
    const std::vector<Edge>& edges = f_.edges_;
    const Index count = static_cast<Index>(edges.size());
    const auto dividing = [&](Index e) { return f_.alive_[e] && f_.sides_[e] == 0; };
    // By node: an outline's side runs through it (a wall), and how many
    // edges meet there.
    std::vector<char> wall(a_.nodeCount_, 0);
    std::vector<Index> degree(a_.nodeCount_, 0);
    std::vector<std::pair<Index, Index>> ends;  // (node, edge end) of the dividing edges
    for (Index e = 0; e < count; ++e) {
        if (!f_.alive_[e]) continue;
        ++degree[edges[e].u];
        ++degree[edges[e].v];
        if (!dividing(e)) wall[edges[e].u] = wall[edges[e].v] = 1;
        else {
            ends.emplace_back(edges[e].u, 2 * e);
            ends.emplace_back(edges[e].v, 2 * e + 1);
        }
    }
    std::vector<Index> link(2 * static_cast<std::size_t>(count), kNone);
    const auto join = [&](Index a, Index b) {
        link[a] = b;
        link[b] = a;
    };
    // A piece that runs on through a node: its edges follow each other in
    // the list, in its order.
    for (Index e = 0; e + 1 < count; ++e)
        if (dividing(e) && dividing(e + 1) && edges[e].piece == edges[e + 1].piece && edges[e].v == edges[e + 1].u &&
            edges[e].u != edges[e].v && !wall[edges[e].v] && Smooth(2 * e + 1, 2 * (e + 1)))
            join(2 * e + 1, 2 * (e + 1));
    // Two edges that alone meet at a node: a side drawn in two pieces.
    std::sort(ends.begin(), ends.end());
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const auto [node, a] = ends[i];
        const Index b = ends[i + 1].second;
        if (ends[i + 1].first != node || degree[node] != 2 || wall[node] || a / 2 == b / 2) continue;
        if (link[a] == kNone && link[b] == kNone && Smooth(a, b)) join(a, b);
    }
    return link;
}

Point StripRule::Heading(Index end) const
{
    // From the end to the edge's first point beyond twice the tolerance
    // (ends that met within it lie a little apart), or its other end.
    const std::vector<Point>& p = f_.edges_[end / 2].points;
    const std::size_t n = p.size();
    const auto at = [&](std::size_t k) -> const Point& { return p[end % 2 ? n - 1 - k : k]; };
    std::size_t k = 1;
    while (k + 1 < n && at(k).DistanceXY(at(0)) <= 2 * a_.tol_) ++k;
    return at(k) - at(0);
}

bool StripRule::Smooth(Index a, Index b) const
{
    const Point in = Heading(a), out = Heading(b);
    // Leaving the node, the two run apart: the turn is the angle between
    // one's heading and the other's reversed.
    const double turn = std::atan2(std::fabs(in.CrossZ(out)), -(in.x * out.x + in.y * out.y));
    return turn * 180 / std::numbers::pi <= kMostTurn;
}

bool StripRule::Bent(Index e) const
{
    const std::vector<Point>& p = f_.edges_[e].points;
    for (std::size_t k = 1; k + 1 < p.size(); ++k) {
        const Point in = p[k] - p[k - 1], out = p[k + 1] - p[k];
        const double turn = std::atan2(std::fabs(in.CrossZ(out)), in.x * out.x + in.y * out.y);
        if (turn * 180 / std::numbers::pi > kMostTurn) return true;
    }
    return false;
}

void StripRule::FindSides()
{
    const std::vector<Edge>& edges = f_.edges_;
    const std::vector<Index> link = LinkDividingEdges();
    sideOf_.assign(edges.size(), kNone);
    along_.assign(edges.size(), 0);
    for (Index e0 = 0; e0 < edges.size(); ++e0) {
        if (!f_.alive_[e0] || f_.sides_[e0] > 0 || sideOf_[e0] != kNone) continue;
        // Back to the edge end the side is entered by: an end that goes on
        // into none, or e0's own when the side closes on itself.
        Side side;
        Index entry = 2 * e0;
        for (std::size_t steps = 0; link[entry] != kNone; ++steps) {
            if (link[entry] / 2 == e0 || steps > edges.size()) {
                side.round = true;
                entry = 2 * e0;
                break;
            }
            entry = link[entry] ^ 1u;
        }
        const Index id = static_cast<Index>(sides_.size());
        for (Index at = entry;;) {
            const Index e = at / 2;
            sideOf_[e] = id;
            along_[e] = at % 2 == 0;
            side.halves.push_back(at % 2 == 0 ? 2 * e : 2 * e + 1);
            side.bent = side.bent || Bent(e);
            side.mark = side.mark && a_.runsOn_[edges[e].piece];
            const std::vector<Point>& p = edges[e].points;
            for (std::size_t k = 1; k < p.size(); ++k) side.length += p[k - 1].DistanceXY(p[k]);
            const Index next = link[at ^ 1u];
            if (next == kNone || sideOf_[next / 2] == id) break;
            at = next;
        }
        const Index h0 = side.halves.front(), h1 = side.halves.back();
        const Edge& first = edges[h0 / 2];
        const Edge& last = edges[h1 / 2];
        side.first = h0 % 2 ? first.v : first.u;
        side.last = h1 % 2 ? last.u : last.v;
        side.from = h0 % 2 ? first.points.back() : first.points.front();
        side.to = h1 % 2 ? last.points.front() : last.points.back();
        sides_.push_back(std::move(side));
    }
}

void StripRule::FindGaps()
{
    std::map<std::pair<Index, Index>, Index> gapOf;
    std::vector<Seen> on;
    std::vector<Gap> pairs;
    for (Index c = 0; c < f_.cycles_.size(); ++c) {
        // Holes of the part's own reading only (a hatch across material
        // pairs its lines too).
        if (f_.area_[c] <= f_.minArea_ || f_.runs_[c].size() != 1 || !OwnHole(c)) continue;
        // A cycle keeps its face on its left: on the left of a side whose
        // way it runs, else on its right.
        on.clear();
        for (const Index h : f_.cycles_[c])
            if (const Index s = sideOf_[h / 2]; s != kNone && !sides_[s].round && !sides_[s].bent)
                on.push_back({s, (h % 2 == 0) == (along_[h / 2] != 0) ? 0 : 1});
        std::sort(on.begin(), on.end());
        on.erase(std::unique(on.begin(), on.end()), on.end());
        if (on.size() < 2) continue;
        pairs.clear();
        for (std::size_t i = 0; i < on.size(); ++i)
            for (std::size_t j = i + 1; j < on.size(); ++j)
                if (on[i].side != on[j].side)
                    if (std::optional<Gap> gap = Facing(on[i], on[j])) pairs.push_back(std::move(*gap));
        // A side that faces two others across one hole leaves it open to
        // both readings: neither pair is a gap.
        const auto alone = [&](Index s) {
            return std::count_if(pairs.begin(), pairs.end(), [&](const Gap& o) { return o.p == s || o.q == s; }) == 1;
        };
        for (Gap& pair : pairs) {
            if (!alone(pair.p) || !alone(pair.q)) continue;
            const auto [it, added] = gapOf.try_emplace({pair.p, pair.q}, static_cast<Index>(gaps_.size()));
            if (added) gaps_.push_back(pair);
            gaps_[it->second].faces.push_back(c);
        }
    }
}

std::optional<StripRule::Gap> StripRule::Facing(const Seen& p, const Seen& q) const
{
    // Two centre marks (Arrangement::ExtendMarks), each drawn through the
    // centre of its own round end inside the hole they mark (a slot's),
    // are no pair drawn from material to material.
    if (Meet(p.side, q.side) || (sides_[p.side].mark && sides_[q.side].mark)) return std::nullopt;
    // The sides as the face's cycle runs them: p from P0 to P1, q from Q0
    // to Q1, so that from one end of the gap to the other p runs from P1 to
    // P0 and q from Q0 to Q1.
    const Side& sp = sides_[p.side];
    const Side& sq = sides_[q.side];
    const Point& p0 = p.which == 0 ? sp.from : sp.to;
    const Point& p1 = p.which == 0 ? sp.to : sp.from;
    const Point& q0 = q.which == 0 ? sq.from : sq.to;
    const Point& q1 = q.which == 0 ? sq.to : sq.from;
    const Point u = p0 - p1, v = q1 - q0;
    const double taper = std::atan2(std::fabs(u.CrossZ(v)), u.x * v.x + u.y * v.y) * 180 / std::numbers::pi;
    // Sides that run opposite ways along the hole are a window's or a
    // corner's, and each must lie on the hole's side of the other.
    if (taper >= 90 || SideOf(p.side, Middle(q.side)) != p.which || SideOf(q.side, Middle(p.side)) != q.which)
        return std::nullopt;
    Gap gap;
    gap.p = std::min(p.side, q.side);
    gap.q = std::max(p.side, q.side);
    gap.pSide = p.side < q.side ? p.which : q.which;
    gap.qSide = p.side < q.side ? q.which : p.which;
    gap.taper = taper;
    gap.within = taper <= kMostTaper;
    return gap;
}

int StripRule::SideOf(Index s, const Point& at) const
{
    double best = std::numeric_limits<double>::max();
    int side = 0;
    for (const Index h : sides_[s].halves) {
        const std::vector<Point>& p = f_.edges_[h / 2].points;
        for (std::size_t k = 0; k + 1 < p.size(); ++k) {
            const Point& a = h % 2 ? p[p.size() - 1 - k] : p[k];
            const Point& b = h % 2 ? p[p.size() - 2 - k] : p[k + 1];
            const double d = Along(a, b, ClosestParameter(at, a, b)).DistanceXYSquared(at);
            if (d >= best) continue;
            best = d;
            side = (b - a).CrossZ(at - a) >= 0 ? 0 : 1;
        }
    }
    return side;
}

Point StripRule::Middle(Index s) const
{
    double left = sides_[s].length / 2;
    for (const Index h : sides_[s].halves) {
        const std::vector<Point>& p = f_.edges_[h / 2].points;
        for (std::size_t k = 0; k + 1 < p.size(); ++k) {
            const Point& a = h % 2 ? p[p.size() - 1 - k] : p[k];
            const Point& b = h % 2 ? p[p.size() - 2 - k] : p[k + 1];
            const double length = a.DistanceXY(b);
            if (length >= left && length > 0) return Along(a, b, left / length);
            left -= length;
        }
    }
    return sides_[s].to;
}

bool StripRule::Meet(Index p, Index q) const
{
    std::vector<std::vector<Index>>& nodes = sideNodes_;
    if (nodes.size() != sides_.size()) nodes.resize(sides_.size());
    for (const Index s : {p, q}) {
        if (!nodes[s].empty()) continue;
        for (const Index h : sides_[s].halves) nodes[s].push_back(a_.Origin(h));
        nodes[s].push_back(sides_[s].last);
        std::sort(nodes[s].begin(), nodes[s].end());
    }
    std::vector<Index> shared;
    std::set_intersection(nodes[p].begin(), nodes[p].end(), nodes[q].begin(), nodes[q].end(),
                          std::back_inserter(shared));
    return !shared.empty();
}

void StripRule::FromMaterialToMaterial(Index g)
{
    Gap& gap = gaps_[g];
    if (gapOfFace_.empty()) gapOfFace_.assign(f_.cycles_.size(), kNone);
    for (const Index f : gap.faces) gapOfFace_[f] = g;
    GrowAcrossCrossings(g);
    const char fill = solid_[gap.faces.front()];
    const auto ofGap = [&](Index s) { return s == gap.p || s == gap.q; };
    // Across the rest of its border, past its two sides: faces of its own,
    // or material, whose nodes are its walls.
    double area = 0;
    std::vector<Index> walls;
    for (const Index f : gap.faces) {
        area += f_.area_[f];
        gap.valid = gap.valid && solid_[f] == fill;
        for (const Index h : f_.cycles_[f]) {
            if (ofGap(sideOf_[h / 2])) continue;
            const Index across = f_.cycleOf_[h ^ 1u];
            if (across != kNone && gapOfFace_[across] == g) continue;
            gap.valid = gap.valid && across != kNone && solid_[across] != fill;
            walls.push_back(f_.edges_[h / 2].u);
            walls.push_back(f_.edges_[h / 2].v);
        }
    }
    std::sort(walls.begin(), walls.end());
    const auto onWall = [&](Index node) { return std::binary_search(walls.begin(), walls.end(), node); };
    // Each side borders the gap all along with the hole going on beyond
    // it, from a wall to a wall.
    for (const auto& [s, which] : {std::pair(gap.p, gap.pSide), std::pair(gap.q, gap.qSide)}) {
        gap.valid = gap.valid && onWall(sides_[s].first) && onWall(sides_[s].last);
        for (const Index h : sides_[s].halves) {
            const Index inside = f_.cycleOf_[which == 0 ? h : h ^ 1u];
            const Index beyond = f_.cycleOf_[which == 0 ? h ^ 1u : h];
            gap.valid = gap.valid && inside != kNone && gapOfFace_[inside] == g && beyond != kNone &&
                        solid_[beyond] == fill;
        }
    }
    gap.valid = gap.valid && OutsideIslands(gap);
    gap.width = area / ((sides_[gap.p].length + sides_[gap.q].length) / 2);
    for (const Index f : gap.faces) gapOfFace_[f] = kNone;
}

void StripRule::GrowAcrossCrossings(Index g)
{
    Gap& gap = gaps_[g];
    const char fill = solid_[gap.faces.front()];
    const auto ofGap = [&](Index s) { return s == gap.p || s == gap.q; };
    // A face of the gap's fill beyond a side that crosses it, that lies on
    // the inner side of each of the gap's two sides it touches.
    const auto between = [&](Index c) {
        if (c == kNone || gapOfFace_[c] == g || solid_[c] != fill || f_.area_[c] <= f_.minArea_) return false;
        for (const Index h : f_.cycles_[c]) {
            const Index s = sideOf_[h / 2];
            const int own = (h % 2 == 0) == (along_[h / 2] != 0) ? 0 : 1;
            if (ofGap(s) && own != (s == gap.p ? gap.pSide : gap.qSide)) return false;
        }
        return true;
    };
    for (std::size_t k = 0; k < gap.faces.size(); ++k)
        for (const Index h : f_.cycles_[gap.faces[k]]) {
            const Index s = sideOf_[h / 2];
            const Index across = f_.cycleOf_[h ^ 1u];
            if (s == kNone || ofGap(s) || !between(across)) continue;
            gapOfFace_[across] = g;
            gap.faces.push_back(across);
        }
}

bool StripRule::OwnHole(Index c) const
{
    return (solid_[c] + std::min(f_.OutlinesAroundPart(c), 1)) % 2 == 0;
}

bool StripRule::OutsideIslands(const Gap& gap)
{
    // Beside the middle of p's first segment, tol / 4 into the gap (its
    // middle may lie in an island kept as drawn).
    const Index h = sides_[gap.p].halves.front();
    const std::vector<Point>& p = f_.edges_[h / 2].points;
    const Point& a = h % 2 ? p.back() : p.front();
    const Point& b = h % 2 ? p[p.size() - 2] : p[1];
    const double length = a.DistanceXY(b);
    if (length <= 0) return false;
    const Point left(a.y - b.y, b.x - a.x, 0);
    const Point beside = Along(a, b, 0.5) + left * ((gap.pSide == 0 ? 1 : -1) * a_.tol_ / 4 / length);
    if (!kept_) kept_ = a_.LoopBoxes(true);
    return (a_.OutlinesAround(*kept_, beside) - f_.OutlinesAroundPart(gap.faces.front())) % 2 == 0;
}

}  // namespace piece_arrangement
