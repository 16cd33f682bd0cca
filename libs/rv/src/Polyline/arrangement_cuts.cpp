// Where a drawing's pieces cross, touch and run along each other: their cuts,
// the edges between cuts, and the repeats among those edges.

#include "Polyline/arrangement.h"

namespace piece_arrangement {

void Arrangement::FileSegments()
{
    double extent = 0;
    // The segments' ends, and their boxes: lowest and highest x and y.
    std::vector<Point> from, to;
    std::vector<double> x0, x1, y0, y1;
    for (std::vector<Point>* v : {&from, &to}) v->reserve(segments_.size());
    for (std::vector<double>* v : {&x0, &x1, &y0, &y1}) v->reserve(segments_.size());
    for (const SegmentRef& s : segments_) {
        const Point& a = pieces_[s.piece].points[s.index];
        const Point& b = pieces_[s.piece].points[s.index + 1];
        from.push_back(a);
        to.push_back(b);
        extent += std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        x0.push_back(std::min(a.x, b.x));
        x1.push_back(std::max(a.x, b.x));
        y0.push_back(std::min(a.y, b.y));
        y1.push_back(std::max(a.y, b.y));
    }
    const double count = static_cast<double>(segments_.size());
    const auto quantile = [](std::vector<double>& v, double q) {
        const auto k = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), k, v.end());
        return *k;
    };
    const double w = std::max(quantile(x1, 0.95) - quantile(x0, 0.05), 0.0);
    const double h = std::max(quantile(y1, 0.95) - quantile(y0, 0.05), 0.0);
    const double spread = w > 0 && h > 0 ? std::sqrt(w * h / count) * 2 : (w + h) / count * 4;
    cellSize_ = std::max(spread > 0 ? std::min(extent / count, spread) : extent / count, 4 * tol_);
    table_.Build(from, to, cellSize_, tol_);
}

void Arrangement::EndsOnPieces()
{
    const double tol2 = tol_ * tol_;
    for (Index k = 0; k < 2 * pieces_.size(); ++k) {
        const Index own = k / 2;
        if (!arranged_[own]) continue;
        const bool last = k % 2;
        const Point& p = End(own, last);
        for (const auto& e : table_.At(CellAt(p, cellSize_))) {
            const SegmentRef& s = segments_[e.id];
            if (!arranged_[s.piece]) continue;
            if (s.piece == own && s.index == (last ? pieces_[own].points.size() - 2 : 0)) continue;
            const Point& a = pieces_[s.piece].points[s.index];
            const Point& b = pieces_[s.piece].points[s.index + 1];
            const double t = ClosestParameter(p, a, b);
            const Point c = Along(a, b, t);
            if (c.DistanceXYSquared(p) >= tol2) continue;
            const Piece& other = pieces_[s.piece];
            // Of the two ends of a piece shorter than the tolerance, the
            // nearer one.
            const bool onFront = s.index == 0 && c.DistanceXYSquared(other.points.front()) < tol2;
            const bool onBack =
                s.index + 2 == other.points.size() && c.DistanceXYSquared(other.points.back()) < tol2;
            if (onFront && (!onBack || p.DistanceXYSquared(other.points.front()) <=
                                           p.DistanceXYSquared(other.points.back()))) {
                nodes_.Join(EndNode(own, last), other.first);
            } else if (onBack) {
                nodes_.Join(EndNode(own, last), other.last);
            } else {
                cuts_[s.piece].push_back({s.index + t, c, EndNode(own, last)});
            }
        }
    }
}

void Arrangement::CrossingsAndTouches()
{
    std::vector<Near> near;
    table_.ForEachPair([&](Index si, Index sj, const SegmentGrid::Place& place) {
        if (!arranged_[segments_[si].piece] || !arranged_[segments_[sj].piece]) return;
        Cross(si, sj, place);
        NoteTouch(si, sj, near);
    });
    CutTouches(near);
}

void Arrangement::Cross(Index si, Index sj, const SegmentGrid::Place& place)
{
    // The crossing is found from the segment that starts further left (the
    // first of the two by id where they start alike), whichever the pair
    // came in, so that it is found in one cell only.
    const auto lowX = [&](Index i) {
        const std::vector<Point>& p = pieces_[segments_[i].piece].points;
        return std::min(p[segments_[i].index].x, p[segments_[i].index + 1].x);
    };
    if (std::pair(lowX(sj), sj) < std::pair(lowX(si), si)) std::swap(si, sj);
    const SegmentRef& s = segments_[si];
    const SegmentRef& r = segments_[sj];
    if (s.piece == r.piece && (s.index + 1 == r.index || r.index + 1 == s.index)) return;
    const Point& a = pieces_[s.piece].points[s.index];
    const Point& b = pieces_[s.piece].points[s.index + 1];
    const Point& c = pieces_[r.piece].points[r.index];
    const Point& d = pieces_[r.piece].points[r.index + 1];
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y) ||
        std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x))
        return;
    // a + t (b − a) = c + u (d − c).
    const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
    const double den = ux * vy - uy * vx;
    if (std::fabs(den) <= 1e-12 * std::hypot(ux, uy) * std::hypot(vx, vy)) return;  // parallel
    const double wx = c.x - a.x, wy = c.y - a.y;
    const double t = (wx * vy - wy * vx) / den;
    const double u = (wx * uy - wy * ux) / den;
    constexpr double kEdge = 1e-12;
    if (t < -kEdge || t > 1 + kEdge || u < -kEdge || u > 1 + kEdge) return;
    const Point x = Along(a, b, std::clamp(t, 0.0, 1.0));
    // Each pair once: in the cell of its crossing.
    if (!table_.Holds(place, x)) return;
    if (AtPieceEnd(s.piece, x) || AtPieceEnd(r.piece, x)) return;
    const Index node = nodes_.Add();
    cuts_[s.piece].push_back({s.index + std::clamp(t, 0.0, 1.0), x, node});
    cuts_[r.piece].push_back({r.index + std::clamp(u, 0.0, 1.0), Along(c, d, std::clamp(u, 0.0, 1.0)), node});
}

std::optional<Arrangement::Near> Arrangement::ClosestApproach(Index si, Index sj) const
{
    const SegmentRef& s = segments_[si];
    const SegmentRef& r = segments_[sj];
    const Point& a = pieces_[s.piece].points[s.index];
    const Point& b = pieces_[s.piece].points[s.index + 1];
    const Point& c = pieces_[r.piece].points[r.index];
    const Point& d = pieces_[r.piece].points[r.index + 1];
    if (std::max(a.y, b.y) + tol_ < std::min(c.y, d.y) || std::max(c.y, d.y) + tol_ < std::min(a.y, b.y) ||
        std::max(a.x, b.x) + tol_ < std::min(c.x, d.x) || std::max(c.x, d.x) + tol_ < std::min(a.x, b.x))
        return std::nullopt;
    // The closest points of two segments that do not cross: an end of one
    // and its nearest point on the other.
    Near n{s.piece, r.piece, std::numeric_limits<double>::max(), si, sj, 0, 0, a, c, false};
    const auto consider = [&](const Point& p, bool onI, double tp, const Point& q0, const Point& q1) {
        const double t = ClosestParameter(p, q0, q1);
        const Point q = Along(q0, q1, t);
        const double d2 = p.DistanceXYSquared(q);
        if (d2 >= n.d2) return;
        n.d2 = d2;
        n.ti = onI ? tp : t;
        n.tj = onI ? t : tp;
        n.qi = onI ? p : q;
        n.qj = onI ? q : p;
    };
    consider(a, true, 0, c, d);
    consider(b, true, 1, c, d);
    consider(c, false, 0, a, b);
    consider(d, false, 1, a, b);
    if (n.d2 >= tol_ * tol_) return std::nullopt;
    const auto orient = [](const Point& p, const Point& q, const Point& o) {
        return (q.x - p.x) * (o.y - p.y) - (q.y - p.y) * (o.x - p.x);
    };
    const bool cross = orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
    n.related = cross || AtPieceEnd(s.piece, n.qi) || AtPieceEnd(r.piece, n.qj);
    return n;
}

void Arrangement::NoteTouch(Index si, Index sj, std::vector<Near>& near) const
{
    if (segments_[si].piece == segments_[sj].piece) return;
    if (segments_[si].piece > segments_[sj].piece) std::swap(si, sj);
    if (const std::optional<Near> n = ClosestApproach(si, sj)) near.push_back(*n);
}

void Arrangement::CutTouches(std::vector<Near>& near)
{
    const auto at = [&](const Near& n) { return segments_[n.si].index + n.ti; };  // along piece i
    std::sort(near.begin(), near.end(), [&](const Near& a, const Near& b) {
        return std::tie(a.pi, a.pj) != std::tie(b.pi, b.pj) ? std::tie(a.pi, a.pj) < std::tie(b.pi, b.pj)
                                                              : at(a) < at(b);
    });
    const double most2 = kTouchStretch * kTouchStretch * tol_ * tol_;
    for (std::size_t i = 0; i < near.size();) {
        std::size_t j = i;
        bool related = false;
        std::size_t closest = i;
        for (; j < near.size() && near[j].pi == near[i].pi && near[j].pj == near[i].pj; ++j) {
            related = related || near[j].related;
            const Near& a = near[j];
            const Near& b = near[closest];
            if (a.d2 < b.d2 || (a.d2 == b.d2 && std::tie(a.si, a.sj) < std::tie(b.si, b.sj))) closest = j;
        }
        // The stretch within tol, from its first to its last point along
        // piece i.
        const bool touch = !related && near[i].qi.DistanceXYSquared(near[j - 1].qi) <= most2;
        if (touch) {
            const Near& n = near[closest];
            const Index node = nodes_.Add();
            cuts_[n.pi].push_back({segments_[n.si].index + n.ti, n.qi, node});
            cuts_[n.pj].push_back({segments_[n.sj].index + n.tj, n.qj, node});
        }
        i = j;
    }
}

bool Arrangement::AtPieceEnd(Index piece, const Point& p) const
{
    const double tol2 = tol_ * tol_;
    return p.DistanceXYSquared(pieces_[piece].points.front()) < tol2 ||
           p.DistanceXYSquared(pieces_[piece].points.back()) < tol2;
}

void Arrangement::MakeEdges()
{
    const double tol2 = tol_ * tol_;
    for (Index i = 0; i < pieces_.size(); ++i) {
        if (!arranged_[i]) continue;
        const Piece& piece = pieces_[i];
        std::vector<Cut>& cuts = cuts_[i];
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
        const double lastAt = static_cast<double>(piece.points.size() - 1);
        std::vector<Cut> kept{{0.0, piece.points.front(), piece.first}};
        for (const Cut& cut : cuts) {
            // (A join refused for a short piece drops the cut.)
            if (cut.p.DistanceXYSquared(kept.back().p) < tol2) nodes_.Join(kept.back().node, cut.node);
            else if (cut.p.DistanceXYSquared(piece.points.back()) < tol2) nodes_.Join(piece.last, cut.node);
            else kept.push_back(cut);
        }
        kept.push_back({lastAt, piece.points.back(), piece.last});
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            const Cut& from = kept[k];
            const Cut& to = kept[k + 1];
            Edge edge{piece.given, from.at, from.node, to.node, {from.p}};
            edge.uEnd = k == 0 && !piece.outline;
            edge.vEnd = k + 2 == kept.size() && !piece.outline;
            for (std::size_t v = static_cast<std::size_t>(std::floor(from.at)) + 1;
                 static_cast<double>(v) < to.at; ++v)
                edge.points.push_back(piece.points[v]);
            edge.points.push_back(to.p);
            edge.points.erase(std::unique(edge.points.begin(), edge.points.end(),
                                          [](const Point& p, const Point& q) { return p.IsEqualExact(q); }),
                              edge.points.end());
            if (edge.points.size() < 2) continue;
            edges_.push_back(std::move(edge));
        }
    }
}

void Arrangement::WidenEnds()
{
    double reach = tol_;
    for (int w = 0; w < widenings_; ++w) {
        reach *= 2;
        std::vector<int> degree(nodes_.Size(), 0);
        for (const Edge& e : edges_) {
            if (e.dead) continue;
            ++degree[nodes_.Find(e.u)];
            ++degree[nodes_.Find(e.v)];
        }
        // The open ends: (node, its point).
        std::vector<std::pair<Index, Point>> open;
        for (const Edge& e : edges_) {
            if (e.dead) continue;
            if (degree[nodes_.Find(e.u)] == 1) open.emplace_back(nodes_.Find(e.u), e.points.front());
            if (degree[nodes_.Find(e.v)] == 1) open.emplace_back(nodes_.Find(e.v), e.points.back());
        }
        CellTable table;
        for (Index k = 0; k < open.size(); ++k) table.Add(CellAt(open[k].second, reach), k);
        table.Sort();
        struct Pair {
            double d2;
            Index a, b;
        };
        std::vector<Pair> pairs;
        for (Index k = 0; k < open.size(); ++k) {
            const Cell c = CellAt(open[k].second, reach);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (const auto& e : table.At({c.x + dx, c.y + dy})) {
                        if (e.id <= k || open[e.id].first == open[k].first) continue;
                        const double d2 = open[k].second.DistanceXYSquared(open[e.id].second);
                        if (d2 < reach * reach) pairs.push_back({d2, k, e.id});
                    }
        }
        std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) {
            return p.d2 != q.d2 ? p.d2 < q.d2 : std::pair(p.a, p.b) < std::pair(q.a, q.b);
        });
        std::vector<char> taken(open.size(), 0);
        for (const Pair& p : pairs) {
            if (taken[p.a] || taken[p.b]) continue;
            taken[p.a] = taken[p.b] = 1;
            nodes_.Join(open[p.a].first, open[p.b].first);
        }
    }
}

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
                nodePoint_.push_back(last ? e.points.back() : e.points.front());
            }
            n = k;
        }
}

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
    if (!((au == bu && av == bv) || (au == bv && av == bu))) return false;
    return RunsWithin(a, b) && RunsWithin(b, a);
}

void Arrangement::DropRepeatedEdges()
{
    std::vector<Index> order(edges_.size());
    std::iota(order.begin(), order.end(), Index{0});
    const auto key = [&](Index e) {
        const Index u = nodes_.Find(edges_[e].u), v = nodes_.Find(edges_[e].v);
        return std::pair(std::min(u, v), std::max(u, v));
    };
    std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && key(order[j]) == key(order[i])) ++j;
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

void Arrangement::DropEdgesAlongPaths()
{
    std::vector<std::pair<Index, Index>> at;  // (node, edge)
    for (Index e = 0; e < edges_.size(); ++e)
        if (!edges_[e].dead) {
            at.emplace_back(nodes_.Find(edges_[e].u), e);
            at.emplace_back(nodes_.Find(edges_[e].v), e);
        }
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
            if (w == u || w == v) continue;
            for (const auto& [nw, g] : edgesAt(w)) {
                if (g == e || g == f || edges_[g].dead || across(g, w) != v) continue;
                if (RunsWithin(edges_[e], {&edges_[f], &edges_[g]}) && RunsWithin(edges_[f], {&edges_[e]}) &&
                    RunsWithin(edges_[g], {&edges_[e]})) {
                    along = f;
                    break;
                }
            }
        }
        if (along != kNone) {
            edges_[e].dead = true;
            edges_[e].twin = along;
        }
    }
}

double Arrangement::Leaving(Index h, double radius) const
{
    const std::vector<Point>& p = edges_[h / 2].points;
    const Point& from = nodePoint_[Origin(h)];
    const std::size_t n = p.size();
    const auto at = [&](std::size_t k) -> const Point& { return p[h % 2 ? n - 1 - k : k]; };
    Point to = at(n - 1);
    for (std::size_t k = 1; k < n; ++k) {
        if (at(k).DistanceXY(from) < radius) continue;
        // Where the segment from at(k - 1) to at(k) crosses the circle:
        // |a + t (b − a) − from| = radius, the larger root in [0, 1].
        const Point& a = at(k - 1);
        const Point& b = at(k);
        const double dx = b.x - a.x, dy = b.y - a.y, ox = a.x - from.x, oy = a.y - from.y;
        const double qa = dx * dx + dy * dy, qb = 2 * (dx * ox + dy * oy), qc = ox * ox + oy * oy - radius * radius;
        const double disc = std::max(qb * qb - 4 * qa * qc, 0.0);
        const double t = qa > 0 ? std::clamp((-qb + std::sqrt(disc)) / (2 * qa), 0.0, 1.0) : 1.0;
        to = Along(a, b, t);
        break;
    }
    return std::atan2(to.y - from.y, to.x - from.x);
}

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
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive[e])
            for (Index h : {2 * e, 2 * e + 1}) outs.push_back({Origin(h), Leaving(h, radius[Origin(h)]), h});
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
    const auto next = [&](Index h) {
        const Index twin = h ^ 1u;
        const Index k = position[twin] == first[twin] ? first[twin] + count[twin] - 1 : position[twin] - 1;
        return outs[k].half;
    };
    std::vector<std::vector<Index>> cycles;
    std::vector<char> seen(2 * edges_.size(), 0);
    for (const Out& o : outs) {
        if (seen[o.half]) continue;
        std::vector<Index> cycle;
        for (Index h = o.half; !seen[h]; h = next(h)) {
            seen[h] = 1;
            cycle.push_back(h);
        }
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

CPolyline Arrangement::Outline(std::span<const Index> halves) const
{
    CPolyline loop;
    for (const Index h : halves) {
        const std::vector<Point>& p = edges_[h / 2].points;
        const auto add = [&](const Point& q) {
            if (loop.Size() == 0 || !q.IsEqualExact(loop.Last())) loop.Add(q);
        };
        if (h % 2) std::for_each(p.rbegin(), p.rend(), add);
        else std::for_each(p.begin(), p.end(), add);
    }
    return loop;
}

}  // namespace piece_arrangement
