// The gaps: the pieces left out that come near closing a loop, and where the
// first gap is, for the import's warning that area may be missing.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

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
