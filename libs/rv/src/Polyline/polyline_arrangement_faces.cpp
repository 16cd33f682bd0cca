// The faces a drawing's edges bound, and the gaps where pieces come near
// closing one.

#include "Polyline/polyline_arrangement_parts.h"

namespace piece_arrangement {

std::vector<std::vector<Index>> Arrangement::SplitRuns(const std::vector<Index>& cycle)
{
    std::vector<std::vector<Index>> runs;
    std::vector<Index> stack;
    const auto close = [&](std::size_t from) {
        runs.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
        for (std::size_t k = from; k < stack.size(); ++k) onStack_[Origin(stack[k])] = -1;
        stack.resize(from);
    };
    for (const Index h : cycle) {
        const Index o = Origin(h);
        if (onStack_[o] >= 0) close(static_cast<std::size_t>(onStack_[o]));
        onStack_[o] = static_cast<long long>(stack.size());
        stack.push_back(h);
    }
    if (!stack.empty()) close(0);
    return runs;
}

PieceArrangement Arrangement::Faces()
{
    onStack_.assign(nodeCount_, -1);
    std::vector<char> alive(edges_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e) alive[e] = !edges_[e].dead;
    std::vector<int> degree(nodeCount_, 0);
    for (std::size_t e = 0; e < edges_.size(); ++e)
        if (alive[e]) {
            ++degree[edges_[e].u];
            ++degree[edges_[e].v];
        }
    // Edges with the same face on both sides bound nothing.
    {
        std::vector<Index> cycleOf(2 * edges_.size(), 0);
        const auto cycles = Cycles(alive);
        for (Index c = 0; c < cycles.size(); ++c)
            for (const Index h : cycles[c]) cycleOf[h] = c;
        for (Index e = 0; e < edges_.size(); ++e)
            if (alive[e] && cycleOf[2 * e] == cycleOf[2 * e + 1]) alive[e] = 0;
    }
    PieceArrangement result;
    result.inLoop.assign(givenCount_, 0);
    std::vector<char> used(edges_.size(), 0);
    const double minArea = 1e-3 * tol_ * tol_;
    const std::vector<std::vector<Index>> cycles = Cycles(alive);
    std::vector<Index> cycleOf(2 * edges_.size(), kNone);
    for (Index c = 0; c < cycles.size(); ++c)
        for (const Index h : cycles[c]) cycleOf[h] = c;
    // Each cycle split where it passes a node again: each closed run is
    // a loop of its own. Of a bounded face (its cycle counter-clockwise),
    // a run that goes clockwise is a hole whose sides touch the face's
    // outer boundary. Where a piece runs on through that node from the
    // hole's sides, the hole is made by pieces that cross (two
    // overlapping loops): the faces inside it are the face's neighbours,
    // which its outer boundary already covers, so they give no loops of
    // their own and the odd rule leaves them solid with it. Where the
    // hole's pieces only end there (a loop drawn inside, touching the
    // outline), it is a hole as drawn.
    std::vector<std::vector<std::vector<Index>>> runs(cycles.size());
    std::vector<char> covered(cycles.size(), 0);
    std::vector<char> holeSide(2 * edges_.size(), 0);  // half-edges of such holes
    std::vector<Index> front;
    for (Index c = 0; c < cycles.size(); ++c) {
        runs[c] = SplitRuns(cycles[c]);
        if (runs[c].size() < 2 || rv::polyline_detail::SignedArea(Outline(cycles[c]).points_) <= 0) continue;
        for (const std::vector<Index>& run : runs[c]) {
            if (rv::polyline_detail::SignedArea(Outline(run).points_) >= -minArea) continue;
            // The hole's sides at the node where it touches: the run
            // leaves it first and comes back to it last.
            const Edge& first = edges_[run.front() / 2];
            const Edge& last = edges_[run.back() / 2];
            const bool firstEnds = run.front() % 2 ? first.vEnd : first.uEnd;
            const bool lastEnds = run.back() % 2 ? last.uEnd : last.vEnd;
            if (firstEnds && lastEnds) continue;
            for (const Index h : run) holeSide[h] = 1;
            for (const Index h : run)
                if (!covered[cycleOf[h ^ 1u]]) {
                    covered[cycleOf[h ^ 1u]] = 1;
                    front.push_back(cycleOf[h ^ 1u]);
                }
        }
    }
    // Through the faces inside such a hole, to its sides.
    while (!front.empty()) {
        const Index c = front.back();
        front.pop_back();
        for (const Index h : cycles[c]) {
            const Index next = cycleOf[h ^ 1u];
            if (holeSide[h ^ 1u] || covered[next]) continue;
            covered[next] = 1;
            front.push_back(next);
        }
    }
    for (Index c = 0; c < cycles.size(); ++c)
        for (const std::vector<Index>& run : runs[c]) {
            CPolyline loop = Outline(run);
            if (loop.Size() <= 2 || rv::polyline_detail::SignedArea(loop.points_) <= minArea) continue;
            for (const Index h : run) {
                used[h / 2] = 1;
                result.inLoop[edges_[h / 2].piece] = 1;
            }
            if (covered[c]) continue;
            loop.Add(loop.First());
            result.loops.push_back(std::move(loop));
        }
    // A piece whose repeat bounds a face is used as much.
    for (const Edge& e : edges_) {
        if (!e.dead) continue;
        Index twin = e.twin;
        for (int hops = 0; twin != kNone && edges_[twin].dead && hops < 64; ++hops) twin = edges_[twin].twin;
        if (twin != kNone && used[twin]) result.inLoop[e.piece] = 1;
    }
    // What bounds no face, in the order of the pieces.
    std::vector<Index> left;
    for (Index e = 0; e < edges_.size(); ++e)
        if (!edges_[e].dead && !used[e]) left.push_back(e);
    std::stable_sort(left.begin(), left.end(), [&](Index a, Index b) {
        return edges_[a].piece != edges_[b].piece ? edges_[a].piece < edges_[b].piece
                                                  : edges_[a].from < edges_[b].from;
    });
    for (const Index e : left) {
        const std::vector<Point>& points = edges_[e].points;
        // A part that goes on where the last one of its piece ended
        // continues it.
        if (!result.left.empty() && result.leftPiece.back() == edges_[e].piece &&
            result.left.back().Last().IsEqualExact(points.front())) {
            result.left.back().points_.insert(result.left.back().points_.end(), points.begin() + 1, points.end());
            continue;
        }
        CPolyline part;
        part.points_ = points;
        result.left.push_back(std::move(part));
        result.leftPiece.push_back(edges_[e].piece);
    }
    for (const Index e : left) {
        if (result.inLoop[edges_[e].piece]) continue;
        result.firstOpenEnd = degree[edges_[e].u] == 1 || degree[edges_[e].v] != 1 ? edges_[e].points.front()
                                                                                   : edges_[e].points.back();
        break;
    }
    for (const Index e : left)
        for (const bool last : {false, true})
            if (degree[last ? edges_[e].v : edges_[e].u] == 1)
                openEnds_.push_back({edges_[e].piece, last ? edges_[e].points.back() : edges_[e].points.front(),
                                     last ? edges_[e].u : edges_[e].v, last ? edges_[e].v : edges_[e].u});
    leftEdges_ = std::move(left);
    return result;
}

void Arrangement::FindNearGaps(PieceArrangement& result) const
{
    const double reach = kNearGap * tol_, reach2 = reach * reach;
    std::vector<char> near(givenCount_, 0);
    // The pieces that meet at each node: those that meet the other end
    // of an open end's edge lead to it, and are no gap.
    std::vector<std::pair<Index, std::size_t>> meeting;
    for (const Edge& e : edges_)
        if (!e.dead) {
            meeting.emplace_back(e.u, e.piece);
            meeting.emplace_back(e.v, e.piece);
        }
    std::sort(meeting.begin(), meeting.end());
    const auto leadsTo = [&](const OpenEnd& end, std::size_t piece) {
        return std::binary_search(meeting.begin(), meeting.end(), std::pair(end.across, piece));
    };
    for (const OpenEnd& end : openEnds_) {
        if (result.inLoop[end.piece] || near[end.piece]) continue;
        bool found = false;
        const Cell c0 = CellAt(end.p - Point(reach, reach, 0), cellSize_);
        const Cell c1 = CellAt(end.p + Point(reach, reach, 0), cellSize_);
        for (std::int64_t x = c0.x; x <= c1.x && !found; ++x)
            for (std::int64_t y = c0.y; y <= c1.y && !found; ++y)
                for (const auto& e : table_.At({x, y})) {
                    const SegmentRef& s = segments_[e.id];
                    const Piece& piece = pieces_[s.piece];
                    if (piece.given == end.piece) {
                        // Its own other end, on a piece that is not short.
                        const Point& other = end.p.IsEqualExact(piece.points.front()) ? piece.points.back()
                                                                                       : piece.points.front();
                        if (other.DistanceXYSquared(end.p) < reach2 && PathLength(piece) > 4 * reach) found = true;
                        continue;
                    }
                    if (leadsTo(end, piece.given)) continue;
                    const Point& a = piece.points[s.index];
                    const Point& b = piece.points[s.index + 1];
                    if (Along(a, b, ClosestParameter(end.p, a, b)).DistanceXYSquared(end.p) < reach2) {
                        found = true;
                        break;
                    }
                }
        if (!found) continue;
        if (result.nearPieces == 0) result.firstGap = end.p;
        near[end.piece] = 1;
        ++result.nearPieces;
    }
    FindNearlyClosedChains(result, near);
}

void Arrangement::FindNearlyClosedChains(PieceArrangement& result, std::vector<char>& near) const
{
    const bool gapFound = result.nearPieces > 0;
    std::vector<Index> root(nodeCount_);
    std::iota(root.begin(), root.end(), Index{0});
    const auto find = [&root](Index n) {
        while (root[n] != n) n = root[n] = root[root[n]];
        return n;
    };
    const auto inChain = [&](const Edge& e) { return !result.inLoop[e.piece]; };
    for (const Index e : leftEdges_)
        if (inChain(edges_[e])) root[find(edges_[e].u)] = find(edges_[e].v);
    std::vector<double> length(nodeCount_, 0);
    std::vector<int> edgeCount(nodeCount_, 0);
    std::vector<char> straight(nodeCount_, 0);
    // By given piece: the chain it is of (the root of its first edge's node).
    std::vector<Index> chainOf(givenCount_, kNone);
    for (const Index e : leftEdges_) {
        const Edge& edge = edges_[e];
        if (!inChain(edge)) continue;
        for (std::size_t k = 1; k < edge.points.size(); ++k)
            length[find(edge.u)] += edge.points[k - 1].DistanceXY(edge.points[k]);
        chainOf[edge.piece] = find(edge.u);
        straight[find(edge.u)] = ++edgeCount[find(edge.u)] == 1 && edge.points.size() == 2;
    }
    // The free ends of each chain, in the order of openEnds_.
    std::vector<std::pair<Index, std::size_t>> ends;  // (chain, index in openEnds_)
    for (std::size_t i = 0; i < openEnds_.size(); ++i)
        if (!result.inLoop[openEnds_[i].piece]) ends.emplace_back(find(openEnds_[i].node), i);
    std::stable_sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::size_t, Point>> nearly;  // (first end's index, the gap's middle) by chain
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t j = i;
        while (j < ends.size() && ends[j].first == ends[i].first) ++j;
        const Index chain = ends[i].first;
        const std::span<const std::pair<Index, std::size_t>> freeEnds(ends.data() + i, j - i);
        i = j;
        if (freeEnds.size() < 2 || length[chain] < 4 * kNearGap * tol_) continue;
        if (std::any_of(freeEnds.begin(), freeEnds.end(),
                        [&](const auto& f) { return near[openEnds_[f.second].piece]; }))
            continue;
        // A lone straight piece (a centre line, a hatch line) reaches
        // no further than an end does.
        const double reach = straight[chain]
                                 ? kNearGap * tol_
                                 : std::clamp(kChainShare * length[chain], kNearGap * tol_, kFarGap * tol_);
        std::vector<Point> gaps;
        for (const auto& f : freeEnds) {
            const Point gap = NearestGap(f.second, freeEnds, chain, chainOf, reach);
            if (std::isnan(gap.x)) break;
            gaps.push_back(gap);
        }
        if (gaps.size() != freeEnds.size()) continue;
        nearly.emplace_back(freeEnds.front().second, gaps.front());
        for (const auto& f : freeEnds) {
            const std::size_t piece = openEnds_[f.second].piece;
            if (near[piece]) continue;
            near[piece] = 1;
            ++result.nearPieces;
        }
    }
    // The first gap of the drawing, unless an end near another piece
    // named it already.
    if (!gapFound && !nearly.empty())
        result.firstGap = std::min_element(nearly.begin(), nearly.end(), [](const auto& a, const auto& b) {
                              return a.first < b.first;
                          })->second;
}

Point Arrangement::NearestGap(std::size_t endIndex, std::span<const std::pair<Index, std::size_t>> freeEnds,
                              Index chain, const std::vector<Index>& chainOf, double reach) const
{
    const auto& end = openEnds_[endIndex];
    double best2 = reach * reach;
    Point gap(std::nan(""), 0, 0);
    for (const auto& f : freeEnds) {
        const OpenEnd& other = openEnds_[f.second];
        if (other.node == end.node) continue;
        const double d2 = other.p.DistanceXYSquared(end.p);
        if (d2 < best2) {
            best2 = d2;
            gap = (end.p + other.p) / 2;
        }
    }
    const Cell c0 = CellAt(end.p - Point(reach, reach, 0), cellSize_);
    const Cell c1 = CellAt(end.p + Point(reach, reach, 0), cellSize_);
    for (std::int64_t x = c0.x; x <= c1.x; ++x)
        for (std::int64_t y = c0.y; y <= c1.y; ++y)
            for (const auto& e : table_.At({x, y})) {
                const SegmentRef& s = segments_[e.id];
                if (chainOf[pieces_[s.piece].given] == chain) continue;
                const Point& a = pieces_[s.piece].points[s.index];
                const Point& b = pieces_[s.piece].points[s.index + 1];
                const Point q = Along(a, b, ClosestParameter(end.p, a, b));
                const double d2 = q.DistanceXYSquared(end.p);
                if (d2 < best2) {
                    best2 = d2;
                    gap = (end.p + q) / 2;
                }
            }
    return gap;
}

double Arrangement::PathLength(const Piece& piece)
{
    double length = 0;
    for (std::size_t k = 1; k < piece.points.size(); ++k) length += piece.points[k - 1].DistanceXY(piece.points[k]);
    return length;
}

}  // namespace piece_arrangement
