// Gaps and repeats among the edges. With widenings > 0, ends still met by no
// other end are joined to the nearest such end within 2 tol, 4 tol, ...
// (2^widenings tol), and those joins wider than tol that close a face are
// told. Of edges between the same nodes that run within tol of
// each other all along, whatever their points, one is kept: a side drawn
// twice is one side. An edge that runs within tol of a path of two edges
// between its nodes goes as well (a piece laid along an arc, whose crossings
// with it fell within the tolerance).
#include "Polyline/arrangement.h"

namespace piece_arrangement {

// Each round counts the edge ends at every node afresh, collects those that stand alone, and joins
// them pairwise, nearest first. Only nodes are joined; the points of the edges stay where they
// were drawn. An edge's own two ends may pair up, which closes it into a loop.
void Arrangement::WidenEnds()
{
    struct Pair {
        double d2;
        Index a, b;
    };
    std::vector<int> degree;
    struct Open {
        Index node;
        Point at;
        std::size_t piece;
        Point before;  // the point before it on its edge
    };
    std::vector<Open> open;  // the open ends
    CellTable table;
    std::vector<Pair> pairs;
    std::vector<char> taken;
    double reach = tol_;
    for (int w = 0; w < widenings_; ++w) {
        // Doubled before use, so with tol 1 and three widenings the rounds reach 2, 4 and 8.
        reach *= 2;
        // Counted anew each round, by the node Find gives, because the joins of the round before
        // have changed which ends stand alone. An edge from a node back to itself counts two
        // there, so it is not open.
        degree.assign(nodes_.Size(), 0);
        for (const Edge& e : edges_) {
            if (e.dead) continue;
            ++degree[nodes_.Find(e.u)];
            ++degree[nodes_.Find(e.v)];
        }
        // (A centre mark's ends lie past its circle, where nothing was
        // drawn: they close no gap.)
        open.clear();
        for (const Edge& e : edges_) {
            if (e.dead) continue;
            const bool drawnPast = runsOn_[e.piece] != 0;
            const std::size_t n = e.points.size();
            if (degree[nodes_.Find(e.u)] == 1 && !(e.uEnd && drawnPast))
                open.push_back({nodes_.Find(e.u), e.points.front(), e.piece, e.points[n > 1 ? 1 : 0]});
            if (degree[nodes_.Find(e.v)] == 1 && !(e.vEnd && drawnPast))
                open.push_back({nodes_.Find(e.v), e.points.back(), e.piece, e.points[n > 1 ? n - 2 : 0]});
        }
        if (open.size() < 2) continue;
        table.Clear();
        // The cells are as wide as reach, so the nine cells around an end hold every other end
        // within reach of it. The table must be sorted after filling and before At is asked.
        for (Index k = 0; k < open.size(); ++k) table.Add(CellAt(open[k].at, reach), k);
        table.Sort();
        pairs.clear();
        for (Index k = 0; k < open.size(); ++k) {
            const Cell c = CellAt(open[k].at, reach);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (const auto& e : table.At({c.x + dx, c.y + dy})) {
                        // Taking only higher numbers lists each pair once.
                        if (e.id <= k || open[e.id].node == open[k].node) continue;
                        const double d2 = open[k].at.DistanceXYSquared(open[e.id].at);
                        // An end exactly at reach is left for the next round.
                        if (d2 < reach * reach) pairs.push_back({d2, k, e.id});
                    }
        }
        // Equal distances fall back on the numbers of the ends, so the joins do not depend on how
        // the sort treats ties.
        std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) {
            return p.d2 != q.d2 ? p.d2 < q.d2 : std::pair(p.a, p.b) < std::pair(q.a, q.b);
        });
        taken.assign(open.size(), 0);
        // An end joins once a round at most. With tol 1 and ends at x = 0, 3 and 5, the round of
        // reach 4 takes 3 with 5 (squared distance 4) before 0 with 3 (9); the end at 0 then finds
        // 3 taken, and in later rounds 3 and 5 are no longer open.
        for (const Pair& p : pairs) {
            if (taken[p.a] || taken[p.b]) continue;
            taken[p.a] = taken[p.b] = 1;
            nodes_.Join(open[p.a].node, open[p.b].node);
            if (p.d2 > tol_ * tol_)
                wideJoins_.push_back(
                    {open[p.a].piece, open[p.b].piece, open[p.a].at, open[p.b].at, open[p.a].before, open[p.b].before});
        }
    }
}

// Works on the joins WidenEnds recorded, once the loops and inLoop of the result are filled: a
// join counts when both its pieces bound a loop and an outline of enough size has a point at one
// of its ends.
void Arrangement::TellWideJoins(PieceArrangement& result) const
{
    // Outlines smaller than this are lettering or a symbol's detail, whose
    // strokes are drawn apart on purpose.
    constexpr double kLeastOutline = 128;
    // A corner of an outline of the solid region lies at one of the ends.
    const double near2 = tol_ * tol_ * 1e-4;
    // The first loop with a point at p, or null when none has one. The pointer is into
    // result.loops, which must not change while it is in use.
    const auto outlineAt = [&](const Point& p) -> const CPolyline* {
        for (const CPolyline& loop : result.loops)
            for (const Point& q : loop.points_)
                if (q.DistanceXYSquared(p) <= near2) return &loop;
        return nullptr;
    };
    const auto large = [&](const CPolyline* loop) {
        if (!loop) return false;
        // The loop has a first point, since outlineAt found one of its points.
        double x0 = loop->points_.front().x, x1 = x0, y0 = loop->points_.front().y, y1 = y0;
        for (const Point& q : loop->points_) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        // The longer side of the box decides: with tol 0.01 an outline counts from 1.28 in width
        // or height.
        return std::max(x1 - x0, y1 - y0) >= kLeastOutline * tol_;
    };
    for (const WideJoin& join : wideJoins_) {
        if (!result.inLoop[join.a] || !result.inLoop[join.b]) continue;
        if (!large(outlineAt(join.atA)) && !large(outlineAt(join.atB))) continue;
        // Every join that passes is counted, but only the first gives the move to show.
        if (result.wideJoins++ == 0) result.firstWideJoin = EndToMove(join.atA, join.beforeA, join.atB, join.beforeB);
    }
}

// Works in two passes over the free ends: the first measures each one's distance to settle the
// order, the second looks again and joins. Without widenings it does nothing.
void Arrangement::JoinEndsToEdges()
{
    if (widenings_ <= 0 || edges_.empty()) return;
    std::vector<int> degree(nodes_.Size(), 0);
    for (const Edge& e : edges_) {
        if (e.dead) continue;
        ++degree[nodes_.Find(e.u)];
        ++degree[nodes_.Find(e.v)];
    }
    // The ends that meet nothing: (edge, its last end).
    std::vector<std::pair<Index, bool>> free;
    for (Index e = 0; e < edges_.size(); ++e) {
        const Edge& edge = edges_[e];
        if (edge.dead || runsOn_[edge.piece]) continue;
        for (const bool last : {false, true})
            if ((last ? edge.vEnd : edge.uEnd) && degree[nodes_.Find(last ? edge.v : edge.u)] == 1)
                free.emplace_back(e, last);
    }
    if (free.empty()) return;
    // Live edges by given piece, so that PlaceMet can go from a piece nearby to its edges. MeetAt
    // adds the new part to it after each cut.
    std::vector<std::vector<Index>> edgesOfPiece(givenCount_);
    for (Index e = 0; e < edges_.size(); ++e)
        if (!edges_[e].dead) edgesOfPiece[edges_[e].piece].push_back(e);
    // Those that meet a piece, nearest first.
    struct End {
        double d2;
        Index edge;
        bool last;
    };
    std::vector<End> ends;
    for (const auto& [e, last] : free)
        if (const std::optional<EdgePlace> place = PlaceMet(e, last, edgesOfPiece)) ends.push_back({place->d2, e, last});
    std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) {
        return std::tie(a.d2, a.edge, a.last) < std::tie(b.d2, b.edge, b.last);
    });
    // Each joined where the edges now run: an edge cut for one end is met
    // by the next in its parts, and an end another has met meets nothing
    // more (by node met, as the nodes are joined).
    std::vector<Index> met;
    for (const End& end : ends) {
        const Edge& own = edges_[end.edge];
        const Index node = nodes_.Find(end.last ? own.v : own.u);
        if (std::any_of(met.begin(), met.end(), [&](Index m) { return nodes_.Find(m) == node; })) continue;
        // The place of the first pass cannot be reused: a cut since then may have moved that
        // stretch to another edge and given its segments other numbers.
        const std::optional<EdgePlace> place = PlaceMet(end.edge, end.last, edgesOfPiece);
        if (!place) continue;
        // This may grow edges_ and move its elements, so the reference own must not be used after
        // it.
        MeetAt(end.edge, end.last, *place, edgesOfPiece);
        met.push_back(node);
    }
}

// Finds the nearest point within reach of the end on an edge that does not already meet its node.
// It gives none when the end's own edge is too short, or when the piece is still close to another
// a little way back.
std::optional<Arrangement::EdgePlace> Arrangement::PlaceMet(Index e, bool last,
                                                            const std::vector<std::vector<Index>>& edgesOfPiece)
{
    const Edge& own = edges_[e];
    const double reach = kSlip * tol_;
    // The check at the end of this method steps back 2 reach from the end, so an edge no longer
    // than that is not tried.
    if (PathLength(own.points) <= 2 * reach) return std::nullopt;
    const Index node = nodes_.Find(last ? own.v : own.u);
    const Point& p = last ? own.points.back() : own.points.front();
    std::vector<Index> near;  // the pieces near p
    // The cells touched by the square that extends reach to each side of p.
    const Cell c0 = CellAt(p - Point(reach, reach, 0), cellSize_);
    const Cell c1 = CellAt(p + Point(reach, reach, 0), cellSize_);
    for (std::int64_t x = c0.x; x <= c1.x; ++x)
        for (std::int64_t y = c0.y; y <= c1.y; ++y)
            for (const auto& entry : table_.At({x, y})) near.push_back(pieces_[segments_[entry.id].piece].given);
    // A piece comes up once for each of its segments in these cells; its edges need measuring only
    // once.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    std::optional<EdgePlace> best;
    for (const Index piece : near)
        for (const Index f : edgesOfPiece[piece]) {
            const Edge& other = edges_[f];
            // This also leaves out the edge itself, which would otherwise win at distance zero.
            if (nodes_.Find(other.u) == node || nodes_.Find(other.v) == node) continue;
            for (std::size_t k = 0; k + 1 < other.points.size(); ++k) {
                const Point& a = other.points[k];
                const Point& b = other.points[k + 1];
                const Point q = Along(a, b, ClosestParameter(p, a, b));
                const double d2 = q.DistanceXYSquared(p);
                // The comparison is strict, so of equally near places the first found stays, the
                // pieces being taken in rising order.
                if (d2 < reach * reach && (!best || d2 < best->d2)) best = EdgePlace{d2, f, k, q};
            }
        }
    if (!best) return best;
    // An end that stops at a piece stands clear of it further back. One that still has another
    // piece within reach there runs alongside it and is not joined. A NaN means there is no such
    // point to test.
    const Point back = BackFromEnd(2 * own.piece + (last ? 1 : 0), 2 * reach);
    if (std::isnan(back.x) || NearOtherPiece(back, own.piece, reach)) return std::nullopt;
    return best;
}

// Joins the end to an end node of the edge met when the place is within tol of it, and otherwise
// cuts that edge in two at the place. The end's own point moves too, so that points and nodes
// agree.
void Arrangement::MeetAt(Index e, bool last, const EdgePlace& place, std::vector<std::vector<Index>>& edgesOfPiece)
{
    const double tol2 = tol_ * tol_;
    const Index node = nodes_.Find(last ? edges_[e].v : edges_[e].u);
    // The faces the end closes are told, as those of a line drawn a little
    // past a piece are.
    overshoot_[2 * edges_[e].piece + (last ? 1 : 0)] = 1;
    // This reference and the next stay good only until edges_ grows, which is why the new part is
    // added last. They are two different edges, as PlaceMet passes over those at the end's own
    // node.
    Point& end = last ? edges_[e].points.back() : edges_[e].points.front();
    Edge& edge = edges_[place.edge];
    // Joining here avoids cutting off a part shorter than tol.
    if (place.at.DistanceXYSquared(edge.points.front()) < tol2) {
        nodes_.Join(node, edge.u);
        end = edge.points.front();
        return;
    }
    if (place.at.DistanceXYSquared(edge.points.back()) < tol2) {
        nodes_.Join(node, edge.v);
        end = edge.points.back();
        return;
    }
    end = place.at;
    const Index cut = nodes_.Add();
    nodes_.Join(node, cut);
    // The part past the cut, placed along the piece just after the first
    // part and short of the next.
    Edge rest{edge.piece, std::nextafter(edge.from, std::numeric_limits<double>::infinity()), cut, edge.v, {}};
    rest.vEnd = edge.vEnd;
    rest.points.push_back(place.at);
    // With points P0 to P3 and k = 1, the first part becomes P0, P1, cut and the rest becomes cut,
    // P2, P3.
    rest.points.insert(rest.points.end(), edge.points.begin() + static_cast<std::ptrdiff_t>(place.k) + 1,
                       edge.points.end());
    edge.points.resize(place.k + 1);
    edge.points.push_back(place.at);
    edge.v = cut;
    edge.vEnd = false;
    // A cut that falls exactly on a point of the edge would stand twice in a part.
    for (std::vector<Point>* points : {&edge.points, &rest.points})
        points->erase(std::unique(points->begin(), points->end(),
                                  [](const Point& p, const Point& q) { return p.IsEqualExact(q); }),
                      points->end());
    // The size before the push is the number the new part will have.
    edgesOfPiece[edge.piece].push_back(static_cast<Index>(edges_.size()));
    edges_.push_back(std::move(rest));
}

// Replaces the joined nodes by numbers from 0 without gaps, in the order the edges first show
// them: nodes 7, 2, 7 become 0, 1, 0. Afterwards u and v are no longer numbers in nodes_, so steps
// that call Find on them must come before.
void Arrangement::NumberNodes()
{
    std::vector<Index> number(nodes_.Size(), std::numeric_limits<Index>::max());
    nodeCount_ = 0;
    for (Edge& e : edges_)
        for (const bool last : {false, true}) {
            Index& n = last ? e.v : e.u;
            Index& k = number[nodes_.Find(n)];
            if (k == std::numeric_limits<Index>::max()) {
                k = nodeCount_++;
                // The point of the first end seen stands for the node, though ends joined to it
                // may lie a little apart.
                nodePoint_.push_back(last ? e.points.back() : e.points.front());
            }
            n = k;
        }
}

// One-sided: only the points of a are tested, against the segments of b. The chord of an arc
// passes against the arc, as both its points lie on it, but the arc fails against the chord.
bool Arrangement::RunsWithin(const Edge& a, const Edge& b) const
{
    const double tol2 = tol_ * tol_;
    for (const Point& p : a.points) {
        bool near = false;
        for (std::size_t k = 0; k + 1 < b.points.size() && !near; ++k)
            near = Along(b.points[k], b.points[k + 1], ClosestParameter(p, b.points[k], b.points[k + 1]))
                       .DistanceXYSquared(p) < tol2;
        if (!near) return false;
    }
    return true;
}

bool Arrangement::SameRun(const Edge& a, const Edge& b)
{
    const Index au = nodes_.Find(a.u), av = nodes_.Find(a.v), bu = nodes_.Find(b.u), bv = nodes_.Find(b.v);
    // The two may be drawn in opposite directions.
    if (!((au == bu && av == bv) || (au == bv && av == bu))) return false;
    return RunsWithin(a, b) && RunsWithin(b, a);
}

void Arrangement::DropRepeatedEdges()
{
    std::vector<Index> order(edges_.size());
    std::iota(order.begin(), order.end(), Index{0});
    // The lower node comes first, so an edge from 5 to 2 and one from 2 to 5 both give (2, 5) and
    // fall in the same group.
    const auto key = [&](Index e) {
        const Index u = nodes_.Find(edges_[e].u), v = nodes_.Find(edges_[e].v);
        return std::pair(std::min(u, v), std::max(u, v));
    };
    // Being stable, the sort keeps the edges of a group in rising order, so the one kept is the
    // lowest numbered.
    std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && key(order[j]) == key(order[i])) ++j;
        // A dropped edge drops no others: if B repeats A and C runs within tol of B but not of A,
        // C stays. The twin is therefore a live edge at the end of this step.
        for (std::size_t a = i; a < j; ++a)
            for (std::size_t b = a + 1; b < j; ++b)
                if (!edges_[order[a]].dead && !edges_[order[b]].dead &&
                    SameRun(edges_[order[a]], edges_[order[b]])) {
                    edges_[order[b]].dead = true;
                    edges_[order[b]].twin = order[a];
                }
        i = j;
    }
}

// Each point of a may be near any one of the edges, so a can pass from one to the next along its
// way.
bool Arrangement::RunsWithin(const Edge& a, std::initializer_list<const Edge*> bs) const
{
    const double tol2 = tol_ * tol_;
    for (const Point& p : a.points) {
        bool near = false;
        for (const Edge* b : bs)
            for (std::size_t k = 0; k + 1 < b->points.size() && !near; ++k)
                near = Along(b->points[k], b->points[k + 1], ClosestParameter(p, b->points[k], b->points[k + 1]))
                           .DistanceXYSquared(p) < tol2;
        if (!near) return false;
    }
    return true;
}

// Looks, for each live edge from u to v, for a node w with a live edge f from u to w and another,
// g, from w to v, that together run where it does.
void Arrangement::DropEdgesAlongPaths()
{
    std::vector<std::pair<Index, Index>> at;  // (node, edge)
    for (Index e = 0; e < edges_.size(); ++e)
        if (!edges_[e].dead) {
            at.emplace_back(nodes_.Find(edges_[e].u), e);
            at.emplace_back(nodes_.Find(edges_[e].v), e);
        }
    // Sorted by node so that edgesAt can find a node's edges by binary search. The list is not
    // updated as edges are dropped, so each use checks for dead ones.
    std::sort(at.begin(), at.end());
    const auto edgesAt = [&](Index node) {
        const auto first = std::lower_bound(at.begin(), at.end(), std::pair(node, Index{0}));
        auto last = first;
        while (last != at.end() && last->first == node) ++last;
        return std::span<const std::pair<Index, Index>>(at.data() + (first - at.begin()),
                                                        static_cast<std::size_t>(last - first));
    };
    const auto across = [&](Index e, Index node) {
        const Index u = nodes_.Find(edges_[e].u);
        return u == node ? nodes_.Find(edges_[e].v) : u;
    };
    for (Index e = 0; e < edges_.size(); ++e) {
        if (edges_[e].dead) continue;
        const Index u = nodes_.Find(edges_[e].u), v = nodes_.Find(edges_[e].v);
        if (u == v) continue;
        Index along = kNone;
        for (const auto& [nu, f] : edgesAt(u)) {
            if (f == e || edges_[f].dead || along != kNone) continue;
            const Index w = across(f, u);
            // A path needs a third node: this passes over loops at u and edges that run straight
            // to v.
            if (w == u || w == v) continue;
            for (const auto& [nw, g] : edgesAt(w)) {
                if (g == e || g == f || edges_[g].dead || across(g, w) != v) continue;
                // The edge must lie along the path, and both parts of the path along the edge; the
                // last two tests turn down a path that bulges away between points the edge does
                // pass.
                if (RunsWithin(edges_[e], {&edges_[f], &edges_[g]}) && RunsWithin(edges_[f], {&edges_[e]}) &&
                    RunsWithin(edges_[g], {&edges_[e]})) {
                    along = f;
                    break;
                }
            }
        }
        if (along != kNone) {
            // Dropped at once, so it cannot serve in the path of a later edge. Only the first edge
            // of the path is noted as its twin, and that one may itself be dropped later.
            edges_[e].dead = true;
            edges_[e].twin = along;
        }
    }
}

}  // namespace piece_arrangement
