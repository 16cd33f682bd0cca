// The gaps: the pieces left out that come near closing a loop, and where the
// first gap is, for the import's warning that area may be missing.
#include "Polyline/arrangement.h"

namespace piece_arrangement {

std::vector<Index> Arrangement::LoopsRunPast() const
{
    std::vector<Index> past(openEnds_.size(), kNone);
    const auto keptAsDrawn = [&](Index piece) { return loopOf_[piece] != kNone && !drawn_[loopOf_[piece]].arranged; };
    if (std::none_of(drawn_.begin(), drawn_.end(), [](const DrawnLoop& loop) { return !loop.arranged; })) return past;
    // By piece: how many of its ends are free (a piece cut into edges
    // has at most two).
    std::vector<int> freeEnds(pieces_.size(), 0);
    for (const OpenEnd& end : openEnds_) ++freeEnds[end.piece];
    for (std::size_t i = 0; i < openEnds_.size(); ++i) {
        const OpenEnd& end = openEnds_[i];
        const Piece& piece = pieces_[end.piece];
        if (freeEnds[end.piece] < 2 || runsOn_[end.piece]) continue;
        const bool last = end.p.IsEqualExact(piece.points.back());
        if (!last && !end.p.IsEqualExact(piece.points.front())) continue;
        // A crossing through a corner of the loop lies at the end of two of
        // its segments, where rounding may put it just past either.
        const Index k = static_cast<Index>(2 * end.piece + last);
        const Index crossed = NearestCrossing(k, kFarGap * tol_, keptAsDrawn, kCornerShare).second;
        if (crossed != kNone) past[i] = loopOf_[crossed];
    }
    return past;
}

void Arrangement::FindNearGaps(PieceArrangement& result) const
{
    const double reach = kNearGap * tol_, reach2 = reach * reach;
    std::vector<char> near(givenCount_, 0);
    const std::vector<Index> past = LoopsRunPast();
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
    for (std::size_t i = 0; i < openEnds_.size(); ++i) {
        const OpenEnd& end = openEnds_[i];
        if (result.inLoop[end.piece] || near[end.piece] || runsOn_[end.piece]) continue;
        bool found = false;
        std::optional<Point> ownOther;  // its own other end, when that is what it stops short of
        // No further than a share of the piece's own length.
        const double ownReach = NearReach(PathLength(pieces_[end.piece]));
        const double ownReach2 = ownReach * ownReach;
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
                        if (other.DistanceXYSquared(end.p) < reach2 && PathLength(piece) > 4 * reach) {
                            found = true;
                            ownOther = other;
                        }
                        continue;
                    }
                    if (leadsTo(end, piece.given) || (past[i] != kNone && loopOf_[s.piece] == past[i])) continue;
                    const Point& a = piece.points[s.index];
                    const Point& b = piece.points[s.index + 1];
                    if (Along(a, b, ClosestParameter(end.p, a, b)).DistanceXYSquared(end.p) < ownReach2) {
                        found = true;
                        break;
                    }
                }
        if (!found) continue;
        if (result.nearPieces == 0) {
            // The other side of the first gap: the nearest of what the end
            // stops short of.
            Point across = NearestPoint(end.p, ownReach, [&](std::size_t k) {
                return pieces_[k].given == end.piece || leadsTo(end, pieces_[k].given) ||
                       (past[i] != kNone && loopOf_[k] == past[i]);
            });
            if (ownOther && (std::isnan(across.x) || ownOther->DistanceXYSquared(end.p) < across.DistanceXYSquared(end.p)))
                across = *ownOther;
            result.firstGap = std::isnan(across.x) ? end.p : GapEnd(i, across);
        }
        near[end.piece] = 1;
        ++result.nearPieces;
    }
    FindNearlyClosedChains(result, near, past);
}

void Arrangement::FindNearlyClosedChains(PieceArrangement& result, std::vector<char>& near,
                                         const std::vector<Index>& past) const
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
    // The edges of each chain, by chain, and whether a point of a chain
    // lies further than `distance` from every piece not `passed`.
    std::vector<std::pair<Index, Index>> chainEdges;  // (chain, edge)
    for (const Index e : leftEdges_)
        if (inChain(edges_[e])) chainEdges.emplace_back(find(edges_[e].u), e);
    std::sort(chainEdges.begin(), chainEdges.end());
    const auto runsFurther = [&](Index chain, double distance, const std::function<bool(std::size_t)>& passed) {
        const auto first = std::lower_bound(chainEdges.begin(), chainEdges.end(), std::pair(chain, Index{0}));
        const auto last = std::lower_bound(first, chainEdges.end(), std::pair(chain + 1, Index{0}));
        return std::any_of(first, last, [&](const auto& chainEdge) {
            const std::vector<Point>& points = edges_[chainEdge.second].points;
            return std::any_of(points.begin(), points.end(),
                               [&](const Point& p) { return std::isnan(NearestPoint(p, distance, passed).x); });
        });
    };
    // The connected parts of the pieces as arranged: a chain held at one
    // end closes a face only by reaching its own part.
    std::vector<Index> part(nodeCount_);
    std::iota(part.begin(), part.end(), Index{0});
    const auto findPart = [&part](Index n) {
        while (part[n] != n) n = part[n] = part[part[n]];
        return n;
    };
    for (const Edge& e : edges_)
        if (!e.dead) part[findPart(e.u)] = findPart(e.v);
    std::vector<Index> partOfPiece(pieces_.size(), kNone);
    for (const Edge& e : edges_)
        if (!e.dead) partOfPiece[e.piece] = findPart(e.u);
    // The parts that hold an outline of the part (a piece that bounds a
    // face): a chain held by one of them at one end is a feature drawn on
    // the part (a tab, a lug), whose gap is told whatever its size.
    // Lettering holds on to no outline: its strokes are chains of their
    // own, free at both ends, or cross the outline and run on past it.
    std::vector<char> holdsOutline(nodeCount_, 0);
    for (const Edge& e : edges_)
        if (!e.dead && result.inLoop[e.piece]) holdsOutline[findPart(e.u)] = 1;
    // The free ends of each chain, in the order of openEnds_.
    std::vector<std::pair<Index, std::size_t>> ends;  // (chain, index in openEnds_)
    for (std::size_t i = 0; i < openEnds_.size(); ++i)
        if (!result.inLoop[openEnds_[i].piece] && !runsOn_[openEnds_[i].piece])
            ends.emplace_back(find(openEnds_[i].node), i);
    std::stable_sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // By chain or run: its first end's index, and the end and the other
    // side of its narrowest gap.
    struct Nearly {
        std::size_t first, end;
        Point across;
    };
    std::vector<Nearly> nearly;
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t j = i;
        while (j < ends.size() && ends[j].first == ends[i].first) ++j;
        const Index chain = ends[i].first;
        const std::span<const std::pair<Index, std::size_t>> freeEnds(ends.data() + i, j - i);
        i = j;
        // A chain with one free end is held by the rest at its other (a
        // belt's line drawn from one pulley towards the next).
        const bool held = freeEnds.size() == 1;
        const Index reached = held ? findPart(openEnds_[freeEnds.front().second].node) : kNone;
        const bool feature = held && holdsOutline[reached];
        if ((freeEnds.size() < 2 && !held) || (!feature && length[chain] < 4 * kNearGap * tol_)) continue;
        if (std::any_of(freeEnds.begin(), freeEnds.end(),
                        [&](const auto& f) { return near[openEnds_[f.second].piece]; }))
            continue;
        // A lone straight piece (a centre line, a hatch line) reaches
        // no further than an end does, and no chain further than a share
        // of its length.
        const double widest = straight[chain] && !held
                                  ? kNearGap * tol_
                                  : std::clamp(kChainShare * length[chain], kNearGap * tol_, kFarGap * tol_);
        const double reach = std::min(kNearShare * length[chain], widest);
        std::vector<Point> gaps;
        for (const auto& f : freeEnds) {
            const auto passed = [&](std::size_t piece) {
                return chainOf[pieces_[piece].given] == chain || (reached != kNone && partOfPiece[piece] != reached) ||
                       (past[f.second] != kNone && loopOf_[piece] == past[f.second]);
            };
            Point gap = NearestGap(f.second, freeEnds, reach, passed);
            // A feature's free end stops short of the outline it is drawn
            // on, by any share of the feature, when the feature runs out
            // from that outline further than that: it comes back towards
            // the outline (a leader drawn out from it ends furthest).
            if (std::isnan(gap.x) && feature) {
                const auto offOutline = [&](std::size_t piece) {
                    return passed(piece) || !result.inLoop[pieces_[piece].given];
                };
                gap = NearestGap(f.second, freeEnds, kFarGap * tol_, offOutline);
                if (!std::isnan(gap.x) && !runsFurther(chain, gap.DistanceXY(openEnds_[f.second].p) + tol_, offOutline))
                    gap.x = std::nan("");
            }
            if (std::isnan(gap.x)) break;
            gaps.push_back(gap);
        }
        if (gaps.size() != freeEnds.size()) continue;
        // Its narrowest gap; of gaps as wide, that of the end with the
        // least x, then y (not the first drawn).
        std::size_t narrowest = 0;
        const auto width2 = [&](std::size_t k) { return gaps[k].DistanceXYSquared(openEnds_[freeEnds[k].second].p); };
        const auto narrower = [&](std::size_t k, std::size_t than) {
            const double a = width2(k), b = width2(than);
            if (std::abs(a - b) > 1e-9 * std::max(a, b)) return a < b;
            const Point &p = openEnds_[freeEnds[k].second].p, &q = openEnds_[freeEnds[than].second].p;
            return p.x < q.x || (p.x == q.x && p.y < q.y);
        };
        for (std::size_t k = 1; k < gaps.size(); ++k)
            if (narrower(k, narrowest)) narrowest = k;
        nearly.push_back({freeEnds.front().second, freeEnds[narrowest].second, gaps[narrowest]});
        for (const auto& f : freeEnds) {
            const std::size_t piece = openEnds_[f.second].piece;
            if (near[piece]) continue;
            near[piece] = 1;
            ++result.nearPieces;
        }
    }
    // A piece that bounds a face elsewhere and runs on from it to a free
    // end (a belt's line from one pulley that stops short of the next)
    // almost closes another face when that end stops as short of its own
    // connected part, by the share of the run that leads to the end.
    std::vector<Index> run(nodeCount_);
    std::iota(run.begin(), run.end(), Index{0});
    const auto findRun = [&run](Index n) {
        while (run[n] != n) n = run[n] = run[run[n]];
        return n;
    };
    for (const Index e : leftEdges_)
        if (!inChain(edges_[e])) run[findRun(edges_[e].u)] = findRun(edges_[e].v);
    std::vector<double> runLength(nodeCount_, 0);
    std::vector<int> runEnds(nodeCount_, 0);
    for (const Index e : leftEdges_) {
        const Edge& edge = edges_[e];
        if (inChain(edge)) continue;
        for (std::size_t k = 1; k < edge.points.size(); ++k)
            runLength[findRun(edge.u)] += edge.points[k - 1].DistanceXY(edge.points[k]);
    }
    for (const OpenEnd& end : openEnds_)
        if (result.inLoop[end.piece]) ++runEnds[findRun(end.node)];
    // The pieces that meet each run at its nodes lead to it, and are no
    // gap.
    std::vector<char> onRun(nodeCount_, 0);
    for (const Index e : leftEdges_)
        if (!inChain(edges_[e])) onRun[edges_[e].u] = onRun[edges_[e].v] = 1;
    std::vector<std::pair<Index, std::size_t>> meetsRun;  // (run, piece)
    for (const Edge& e : edges_)
        if (!e.dead)
            for (const Index n : {e.u, e.v})
                if (onRun[n]) meetsRun.emplace_back(findRun(n), e.piece);
    std::sort(meetsRun.begin(), meetsRun.end());
    for (std::size_t i = 0; i < openEnds_.size(); ++i) {
        const OpenEnd& end = openEnds_[i];
        if (!result.inLoop[end.piece] || near[end.piece]) continue;
        const Index r = findRun(end.node);
        if (runEnds[r] != 1 || runLength[r] < 4 * kNearGap * tol_) continue;
        const double reach = std::min(kNearShare * runLength[r],
                                      std::clamp(kChainShare * runLength[r], kNearGap * tol_, kFarGap * tol_));
        const Index reached = findPart(end.node);
        const Point gap = NearestGap(i, {}, reach, [&](std::size_t piece) {
            return partOfPiece[piece] != reached || std::binary_search(meetsRun.begin(), meetsRun.end(), std::pair(r, piece));
        });
        if (std::isnan(gap.x)) continue;
        nearly.push_back({i, i, gap});
        near[end.piece] = 1;
        ++result.nearPieces;
    }
    // The first gap of the drawing, unless an end near another piece
    // named it already.
    if (!gapFound && !nearly.empty()) {
        const Nearly& first = *std::min_element(nearly.begin(), nearly.end(),
                                                [](const Nearly& a, const Nearly& b) { return a.first < b.first; });
        result.firstGap = GapEnd(first.end, first.across);
    }
}

Point Arrangement::NearestGap(std::size_t endIndex, std::span<const std::pair<Index, std::size_t>> freeEnds,
                              double reach, const std::function<bool(std::size_t)>& passed) const
{
    const auto& end = openEnds_[endIndex];
    double best2 = reach * reach;
    Point across(std::nan(""), 0, 0);
    for (const auto& f : freeEnds) {
        const OpenEnd& other = openEnds_[f.second];
        if (other.node == end.node) continue;
        const double d2 = other.p.DistanceXYSquared(end.p);
        if (d2 < best2) {
            best2 = d2;
            across = other.p;
        }
    }
    const Point q = NearestPoint(end.p, std::sqrt(best2), passed);
    return std::isnan(q.x) ? across : q;
}

Point Arrangement::GapEnd(std::size_t endIndex, const Point& across) const
{
    const OpenEnd& end = openEnds_[endIndex];
    // The other open end at `across`, if the gap ends at one.
    const OpenEnd* other = nullptr;
    double best2 = tol_ * tol_;
    for (const OpenEnd& o : openEnds_) {
        if (o.node == end.node) continue;
        const double d2 = o.p.DistanceXYSquared(across);
        if (d2 < best2 || (d2 == best2 && other && (o.p.x < other->p.x || (o.p.x == other->p.x && o.p.y < other->p.y)))) {
            best2 = d2;
            other = &o;
        }
    }
    if (!other) return end.p;
    return EndToMove(end.p, end.before, other->p, other->before);
}

Point Arrangement::EndToMove(const Point& p, const Point& pBefore, const Point& q, const Point& qBefore)
{
    // How nearly an end's last segment points at the other end (a cosine).
    const auto pointsAt = [](const Point& from, const Point& before, const Point& to) {
        const Point run = from - before, gap = to - from;
        const double lengths = std::sqrt(run.x * run.x + run.y * run.y) * std::sqrt(gap.x * gap.x + gap.y * gap.y);
        return lengths > 0 ? (run.x * gap.x + run.y * gap.y) / lengths : 0.0;
    };
    const double mine = pointsAt(p, pBefore, q), its = pointsAt(q, qBefore, p);
    if (std::abs(mine - its) > 1e-6) return mine > its ? p : q;
    // Both alike: the end of the shorter last segment, the stub drawn up
    // to the gap.
    const double myRun = p.DistanceXY(pBefore), itsRun = q.DistanceXY(qBefore);
    if (std::abs(myRun - itsRun) > 1e-9 * std::max(myRun, itsRun)) return myRun < itsRun ? p : q;
    const bool pFirst = p.x < q.x || (p.x == q.x && p.y < q.y);
    return pFirst ? p : q;
}

Point Arrangement::NearestPoint(const Point& p, double reach, const std::function<bool(std::size_t)>& passed) const
{
    double best2 = reach * reach;
    Point nearest(std::nan(""), 0, 0);
    const Cell c = CellAt(p, cellSize_);
    const Cell c0 = CellAt(p - Point(reach, reach, 0), cellSize_);
    const Cell c1 = CellAt(p + Point(reach, reach, 0), cellSize_);
    const auto look = [&](std::int64_t x, std::int64_t y) {
        if (x < c0.x || x > c1.x || y < c0.y || y > c1.y) return;
        for (const auto& e : table_.At({x, y})) {
            const SegmentRef& s = segments_[e.id];
            if (passed(s.piece)) continue;
            const Point& a = pieces_[s.piece].points[s.index];
            const Point& b = pieces_[s.piece].points[s.index + 1];
            const Point q = Along(a, b, ClosestParameter(p, a, b));
            const double d2 = q.DistanceXYSquared(p);
            if (d2 < best2) {
                best2 = d2;
                nearest = q;
            }
        }
    };
    // The ring k cells out from p's own (by the larger of the column and
    // row steps): each point of its cells lies more than k - 1 cells from
    // p, and a segment is filed under the cell of its nearest point to p.
    const std::int64_t rings = std::max({c.x - c0.x, c1.x - c.x, c.y - c0.y, c1.y - c.y});
    for (std::int64_t k = 0; k <= rings; ++k) {
        const double inner = static_cast<double>(k - 1) * cellSize_;
        if (k > 1 && best2 < inner * inner) break;
        if (k == 0) {
            look(c.x, c.y);
            continue;
        }
        for (std::int64_t y = c.y - k; y <= c.y + k; ++y) {
            look(c.x - k, y);
            look(c.x + k, y);
        }
        for (std::int64_t x = c.x - k + 1; x <= c.x + k - 1; ++x) {
            look(x, c.y - k);
            look(x, c.y + k);
        }
    }
    return nearest;
}

double Arrangement::PathLength(const std::vector<Point>& points)
{
    double length = 0;
    for (std::size_t k = 1; k < points.size(); ++k) length += points[k - 1].DistanceXY(points[k]);
    return length;
}

double Arrangement::PathLength(const Piece& piece)
{
    return PathLength(piece.points);
}

}  // namespace piece_arrangement


