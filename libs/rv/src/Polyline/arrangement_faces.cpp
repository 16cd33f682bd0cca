// The faces the edges bound, which of them are solid, and their outlines.
// Edges with one face on both sides (a piece that dangles, or one that links
// two loops without closing one) bound nothing.
//
// A face is solid as a reader of the drawing takes it: when the fewest
// sides of closed outlines crossed to reach it from outside is odd. A closed
// outline is a loop of pieces (or of the stretches of them that bound faces)
// meeting end to end, or a closed entity; a piece that ends on another (a
// T), or runs on into pieces that close nothing, only divides: an axis, a
// hatch, a lead or a spoke between two outlines counts nothing where it lies
// inside the part, and one on the part's outer border counts one, unless it
// is a lone wire from one closed entity (a terminal) to another. So a hole
// drawn as a closed outline stays a hole whatever lines end on it from the
// material around it (a ring's bore between its spokes, a rectangle inside a
// circle with leads to it), neighbouring faces that lines divide are both
// solid, and outlines that cross make the same lens (a hole) whether leads
// touch them or not. Two outlines that share a stretch (a circle touching a
// line) are two sides there; a piece drawn twice is one. A hole that touches
// its face's outer boundary where a piece runs on through the node (a curl
// of a line that crosses itself) is solid with the face; one whose pieces
// only end there (a loop drawn inside, touching the outline) is a hole.
// A centre mark that runs across a round end through the points where the
// straight sides end on its circle only crosses it. A hole drawn as a strip
// between two lines drawn as a pair, from material to material (a spoke, a
// rib, a bridge), is material whatever its width (arrangement_strips.cpp).
//
// The outlines are the boundary of the solid faces, split where it passes a
// node again: outer boundaries counter-clockwise seen from +Z, holes
// clockwise, so that the odd rule over them and the other outlines fills
// exactly the solid faces.
#include <functional>
#include <queue>

#include "Polyline/arrangement_face_steps.h"

namespace piece_arrangement {

namespace {

constexpr Index kNoVertex = std::numeric_limits<Index>::max();

// Of the links between vertices (each a pair of vertices; a pair of
// kNoVertex is left out, a link from a vertex to itself is on a loop),
// those on no loop of links: the bridges of the graph (Tarjan's search,
// without recursion).
std::vector<char> Bridges(Index vertices, const std::vector<std::pair<Index, Index>>& links)
{
    std::vector<std::vector<std::pair<Index, Index>>> at(vertices);  // by vertex: (vertex across, link)
    for (Index s = 0; s < links.size(); ++s) {
        const auto [a, b] = links[s];
        if (a == kNoVertex || a == b) continue;
        at[a].emplace_back(b, s);
        at[b].emplace_back(a, s);
    }
    std::vector<char> bridge(links.size(), 0);
    std::vector<Index> found(vertices, kNoVertex), low(vertices, 0);
    struct Visit {
        Index vertex, via;  // the link it was reached by
        std::size_t next;
    };
    std::vector<Visit> path;
    Index time = 0;
    for (Index root = 0; root < vertices; ++root) {
        if (found[root] != kNoVertex) continue;
        found[root] = low[root] = time++;
        path.push_back({root, kNoVertex, 0});
        while (!path.empty()) {
            Visit& v = path.back();
            if (v.next < at[v.vertex].size()) {
                const auto [to, s] = at[v.vertex][v.next++];
                if (s == v.via) continue;
                if (found[to] == kNoVertex) {
                    found[to] = low[to] = time++;
                    path.push_back({to, s, 0});
                } else {
                    low[v.vertex] = std::min(low[v.vertex], found[to]);
                }
                continue;
            }
            const Visit done = v;
            path.pop_back();
            if (path.empty()) break;
            Index& up = low[path.back().vertex];
            up = std::min(up, low[done.vertex]);
            if (low[done.vertex] > found[path.back().vertex]) bridge[done.via] = 1;
        }
    }
    return bridge;
}

}  // namespace

PieceArrangement FaceSteps::Run()
{
    a_.onStack_.assign(a_.nodeCount_, -1);
    BoundingCycles();
    std::vector<char> throughSeveral;
    std::vector<char> solid = SolidFaces(throughSeveral);
    Curls(solid);
    LoopsOfDividingLines(solid);
    PieceArrangement result;
    Strips(solid, result);
    TellOvershoots(solid, result);
    WireFaces(solid, result);
    OpenFaces(solid, throughSeveral, result);
    MergeSpecks(solid);
    result.loops = SolidOutlines(solid);
    result.inLoop.assign(a_.givenCount_, 0);
    const std::vector<char> used = UsedEdges(result.inLoop);
    LeaveParts(result, used, solid);
    return result;
}

std::vector<char> FaceSteps::UsedEdges(std::vector<char>& inLoop) const
{
    std::vector<char> used(edges_.size(), 0);
    for (Index c = 0; c < cycles_.size(); ++c)
        for (std::size_t r = 0; r < runs_[c].size(); ++r) {
            const std::vector<Index>& run = runs_[c][r];
            if (runArea_[c][r] <= minArea_) continue;
            for (const Index h : run) {
                used[h / 2] = 1;
                inLoop[edges_[h / 2].piece] = 1;
            }
        }
    // A piece whose repeat bounds a face is used as much.
    for (Index e = 0; e < edges_.size(); ++e) {
        const Index twin = LiveRepeated(e);
        if (twin != kNone && used[twin]) inLoop[edges_[e].piece] = 1;
    }
    return used;
}

Index FaceSteps::LiveRepeated(Index e) const
{
    Index twin = edges_[e].twin;
    for (int hops = 0; edges_[e].dead && twin != kNone && hops < 64; ++hops) {
        if (!edges_[twin].dead) return twin;
        twin = edges_[twin].twin;
    }
    return kNone;
}

void FaceSteps::BoundingCycles()
{
    alive_.resize(edges_.size());
    // An edge from a node back to it within twice the tolerance of it is
    // a knot that bounds nothing: the stub between a piece's end and its
    // crossing just past it, where the end and the crossing met as one.
    const auto knot = [&](const Edge& e) {
        return e.u == e.v && std::all_of(e.points.begin(), e.points.end(), [&](const Point& p) {
                   return p.DistanceXY(a_.nodePoint_[e.u]) <= 2 * a_.tol_;
               });
    };
    for (std::size_t e = 0; e < edges_.size(); ++e) alive_[e] = !edges_[e].dead && !knot(edges_[e]);
    cycleOf_.assign(2 * edges_.size(), kNone);
    // Taking out an edge with one face on both sides merges no faces: one
    // pass finds them all, and the cycles are traced again without them.
    for (int pass = 0; pass < 2; ++pass) {
        cycles_ = a_.Cycles(alive_);
        std::fill(cycleOf_.begin(), cycleOf_.end(), kNone);
        for (Index c = 0; c < cycles_.size(); ++c)
            for (const Index h : cycles_[c]) cycleOf_[h] = c;
        bool taken = false;
        if (pass == 0)
            for (Index e = 0; e < edges_.size(); ++e)
                if (alive_[e] && cycleOf_[2 * e] == cycleOf_[2 * e + 1]) {
                    alive_[e] = 0;
                    taken = true;
                }
        if (!taken) break;
    }
    next_.assign(2 * edges_.size(), kNone);
    for (const std::vector<Index>& cycle : cycles_)
        for (std::size_t k = 0; k < cycle.size(); ++k) next_[cycle[k]] = cycle[(k + 1) % cycle.size()];
    // A cycle's area is that of its runs together.
    for (const std::vector<Index>& cycle : cycles_) {
        runs_.push_back(a_.SplitRuns(cycle));
        runArea_.emplace_back();
        double area = 0;
        for (const std::vector<Index>& run : runs_.back()) {
            runArea_.back().push_back(a_.OutlineArea(run));
            area += runArea_.back().back();
        }
        area_.push_back(area);
    }
}

std::vector<Index> FaceSteps::Outsides()
{
    const Index count = static_cast<Index>(cycles_.size());
    // The connected parts: cycles joined through the edges between them.
    std::vector<Index> part(count);
    std::iota(part.begin(), part.end(), Index{0});
    const auto find = [&part](Index c) {
        while (part[c] != c) c = part[c] = part[part[c]];
        return c;
    };
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive_[e]) part[find(cycleOf_[2 * e])] = find(cycleOf_[2 * e + 1]);
    // Each part's outside: its cycle of least area, which runs clockwise
    // around all its faces.
    std::vector<Index> outside(count, kNone);
    for (Index c = 0; c < count; ++c) {
        Index& o = outside[find(c)];
        if (o == kNone || area_[c] < area_[o]) o = c;
    }
    std::vector<Index> outsides;
    for (Index c = 0; c < count; ++c)
        if (outside[c] != kNone) outsides.push_back(outside[c]);
    outsideOf_.resize(count);
    for (Index c = 0; c < count; ++c) outsideOf_[c] = outside[find(c)];
    aroundPart_.assign(count, -1);
    return outsides;
}

std::vector<char> FaceSteps::SolidFaces(std::vector<char>& throughSeveral)
{
    const Index count = static_cast<Index>(cycles_.size());
    std::vector<char> wires;
    sides_ = OutlineSides(throughSeveral, wires, ownSide_);
    const bool anyWire = std::find(wires.begin(), wires.end(), 1) != wires.end();
    // By cycle: it is a part's outside, or reached from it across wires,
    // and empty: no closed outline kept as drawn lies around it (a slot of
    // two circles and tangent lines, drawn inside a plate, is no wiring, nor
    // inside a plate inside a sheet's frame).
    std::vector<char> empty(count, 0);
    const std::vector<Index> outsides = Outsides();
    if (anyWire)
        for (const Index outside : outsides) empty[outside] = OutlinesAroundPart(outside) == 0;
    // The fewest sides crossed from a part's outside (Dijkstra's search):
    // each side of a closed outline counts one, and the outside's border at
    // least one, a wire there none unless wiresOnBorder; a line that only
    // divides counts none.
    std::vector<Index> depth(count);
    std::vector<char> reachedEmpty(count);
    using Reached = std::pair<Index, Index>;  // (depth, cycle)
    std::priority_queue<Reached, std::vector<Reached>, std::greater<>> queue;
    const auto solidFaces = [&](bool wiresOnBorder) {
        std::fill(depth.begin(), depth.end(), kNone);
        reachedEmpty = empty;
        for (const Index outside : outsides) {
            depth[outside] = 0;
            queue.emplace(0, outside);
        }
        while (!queue.empty()) {
            const auto [d, c] = queue.top();
            queue.pop();
            if (d != depth[c]) continue;
            for (const Index h : cycles_[c]) {
                const Index across = cycleOf_[h ^ 1u];
                const Index side = sides_[h / 2];
                const bool wire = wires[h / 2] && side == 0 && reachedEmpty[c] && !wiresOnBorder;
                const Index cost = d > 0 || wire ? side : std::max<Index>(side, 1);
                if (depth[across] != kNone && depth[across] <= d + cost) continue;
                depth[across] = d + cost;
                reachedEmpty[across] = wire;
                queue.emplace(depth[across], across);
            }
        }
        std::vector<char> solid(count, 0);
        for (Index c = 0; c < count; ++c) solid[c] = depth[c] != kNone && depth[c] % 2 == 1;
        return solid;
    };
    std::vector<char> solid = solidFaces(false);
    wireFill_.assign(count, 0);
    if (anyWire) {
        const std::vector<char> bordered = solidFaces(true);
        for (Index c = 0; c < count; ++c) wireFill_[c] = bordered[c] && !solid[c];
    }
    return solid;
}

FaceSteps::Strokes FaceSteps::DrawnStrokes() const
{
    Strokes strokes;
    // The edges drawn: those that bound a face, and the repeats of those
    // (a stretch of a circle that runs along a line is still the circle's).
    std::vector<char> drawn = alive_;
    strokes.along.assign(edges_.size(), kNone);
    for (Index e = 0; e < edges_.size(); ++e) {
        const Index twin = LiveRepeated(e);
        if (twin == kNone) continue;
        drawn[e] = alive_[twin];
        strokes.along[e] = twin;
    }
    strokes.of.assign(edges_.size(), kNone);
    for (std::size_t first = 0; first < edges_.size();) {
        std::size_t end = first;
        while (end < edges_.size() && edges_[end].piece == edges_[first].piece) ++end;
        const std::size_t n = end - first;
        const bool closed = a_.pieces_[edges_[first].piece].outline;
        // Whether the k-th edge of the piece goes on from the one before.
        const auto follows = [&](std::size_t k) {
            if (k == 0 && !closed) return false;
            const std::size_t at = first + k, before = k == 0 ? end - 1 : at - 1;
            return drawn[at] && drawn[before] && edges_[before].v == edges_[at].u;
        };
        // Whether the piece runs on, undrawn, before the k-th edge or after
        // it.
        const auto runsOnBefore = [&](std::size_t k) {
            if (k == 0 && !closed) return false;
            return !drawn[first + (k + n - 1) % n];
        };
        const auto runsOnAfter = [&](std::size_t k) {
            if (k + 1 == n && !closed) return false;
            return !drawn[first + (k + 1) % n];
        };
        // A closed outline's strokes start where one breaks off.
        std::size_t from = 0;
        while (closed && from < n && follows(from)) ++from;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = (from + i) % n;
            const Edge& e = edges_[first + k];
            Index& stroke = strokes.of[first + k];
            if (!drawn[first + k]) continue;
            if (i > 0 && follows(k)) {
                stroke = strokes.of[first + (k + n - 1) % n];
                strokes.ends[stroke].second = e.v;
            } else {
                stroke = static_cast<Index>(strokes.ends.size());
                strokes.ends.emplace_back(e.u, e.v);
                strokes.bounds.push_back(0);
                strokes.crosses.push_back(!closed && runsOnBefore(k) ? 1 : 0);
            }
            if (alive_[first + k]) strokes.bounds[stroke] = 1;
            // Known at the stroke's last edge: whether the piece runs on
            // past it too.
            if (strokes.crosses[stroke] == 1 && !(i + 1 < n && follows((k + 1) % n)))
                strokes.crosses[stroke] = runsOnAfter(k) ? 2 : 0;
        }
        first = end;
    }
    return strokes;
}

std::vector<char> FaceSteps::OnClosedOutlines() const
{
    std::vector<char> on(a_.nodeCount_, 0);
    for (const Edge& e : edges_) {
        const Piece& piece = a_.pieces_[e.piece];
        if (e.dead || !(piece.outline || a_.loopOf_[e.piece] != kNone)) continue;
        on[e.u] = on[e.v] = 1;
    }
    return on;
}

std::vector<Index> FaceSteps::OutlineSides(std::vector<char>& throughSeveral, std::vector<char>& wires,
                                           std::vector<char>& own) const
{
    const Strokes strokes = DrawnStrokes();
    const std::vector<char> onOutline = OnClosedOutlines();
    // A stroke of repeats only (a piece drawn twice), and one that only
    // crosses closed outlines, are left out.
    std::vector<std::pair<Index, Index>> links(strokes.ends.size(), {kNoVertex, kNoVertex});
    std::vector<char> crossing(strokes.ends.size(), 0);
    for (Index s = 0; s < strokes.ends.size(); ++s) {
        const auto [u, v] = strokes.ends[s];
        crossing[s] = strokes.crosses[s] == 2 && onOutline[u] && onOutline[v];
        if (strokes.bounds[s] && !crossing[s]) links[s] = strokes.ends[s];
    }
    const std::vector<char> bridge = Bridges(a_.nodeCount_, links);
    // A chain of straight lines meeting end to end at a corner, both of
    // whose ends lie on closed entities (a keyhole's slot on its bore),
    // closes an outline with the stretch between them: there the closed
    // entities link the nodes round them too. A lone line from one point of
    // a closed entity to another (a hatch line, a spoke) has no corner and
    // still only divides.
    const auto straight = [&](std::size_t piece) { return a_.pieces_[piece].points.size() == 2; };
    const std::vector<int> endsAt = CornersOfLines();
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive_[e] && a_.pieces_[edges_[e].piece].outline) links.emplace_back(edges_[e].u, edges_[e].v);
    const std::vector<char> bridgeRound = Bridges(a_.nodeCount_, links);
    std::vector<std::size_t> strokePiece(strokes.ends.size(), 0);
    for (Index e = 0; e < edges_.size(); ++e)
        if (strokes.of[e] != kNone) strokePiece[strokes.of[e]] = edges_[e].piece;
    const auto closes = [&](Index s) {
        if (!bridge[s]) return true;
        const auto [u, v] = strokes.ends[s];
        return !bridgeRound[s] && straight(strokePiece[s]) && (endsAt[u] >= 2 || endsAt[v] >= 2);
    };
    // The chains of strokes that close only with the closed outlines their
    // ends lie on (through lines that close nothing, arcs among them), and
    // those outlines at their ends: by closed entity (its piece) or loop as
    // drawn (after the pieces).
    std::vector<Index> chain(a_.nodeCount_);
    std::iota(chain.begin(), chain.end(), Index{0});
    const auto findChain = [&chain](Index n) {
        while (chain[n] != n) n = chain[n] = chain[chain[n]];
        return n;
    };
    std::vector<char> throughOutlines(strokes.ends.size(), 0), chainEnd(a_.nodeCount_, 0);
    for (Index s = 0; s < strokes.ends.size(); ++s) {
        if (!strokes.bounds[s] || crossing[s] || !bridge[s]) continue;
        throughOutlines[s] = closes(s);
        const auto [u, v] = strokes.ends[s];
        chain[findChain(u)] = findChain(v);
        chainEnd[u] = chainEnd[v] = 1;
    }
    std::vector<std::pair<Index, std::size_t>> endsOn;  // (chain, closed outline)
    for (const Edge& e : edges_) {
        const Piece& piece = a_.pieces_[e.piece];
        if (e.dead || !(piece.outline || a_.loopOf_[e.piece] != kNone)) continue;
        const std::size_t outline = piece.outline ? e.piece : a_.pieces_.size() + a_.loopOf_[e.piece];
        for (const Index n : {e.u, e.v})
            if (chainEnd[n]) endsOn.emplace_back(findChain(n), outline);
    }
    std::sort(endsOn.begin(), endsOn.end());
    endsOn.erase(std::unique(endsOn.begin(), endsOn.end()), endsOn.end());
    std::vector<char> several(a_.nodeCount_, 0);
    for (std::size_t k = 1; k < endsOn.size(); ++k)
        if (endsOn[k].first == endsOn[k - 1].first) several[endsOn[k].first] = 1;
    throughSeveral.assign(edges_.size(), 0);
    for (Index e = 0; e < edges_.size(); ++e) {
        const Index s = strokes.of[e];
        if (s != kNone && throughOutlines[s] && several[findChain(strokes.ends[s].first)]) throughSeveral[e] = 1;
    }
    // The wires: strokes of a whole straight open piece (of no loop as
    // drawn) that close nothing, from one closed entity (a terminal's
    // circle) to another, and that nothing ends on or crosses (the sides
    // of a hatched link are no wires).
    std::vector<Index> pieceEdges(a_.pieces_.size(), 0), strokeEdges(strokes.ends.size(), 0);
    std::vector<std::size_t> entityAt(a_.nodeCount_, a_.pieces_.size());  // by node: a closed entity through it
    for (Index e = 0; e < edges_.size(); ++e) {
        if (edges_[e].dead) continue;
        ++pieceEdges[edges_[e].piece];
        if (strokes.of[e] != kNone) ++strokeEdges[strokes.of[e]];
        if (a_.pieces_[edges_[e].piece].outline) entityAt[edges_[e].u] = entityAt[edges_[e].v] = edges_[e].piece;
    }
    wires.assign(edges_.size(), 0);
    for (Index e = 0; e < edges_.size(); ++e) {
        const Index s = strokes.of[e];
        if (s == kNone || !strokes.bounds[s] || crossing[s] || !bridge[s] || closes(s) || !OfOpenPiece(e) ||
            !straight(strokePiece[s]) || strokeEdges[s] != 1 || pieceEdges[strokePiece[s]] != 1)
            continue;
        const auto [u, v] = strokes.ends[s];
        wires[e] = entityAt[u] < a_.pieces_.size() && entityAt[v] < a_.pieces_.size() && entityAt[u] != entityAt[v];
    }
    // By edge: the closed outlines that run along it, its own and those of
    // its repeats (a circle that touches a line along a stretch), each once.
    const auto isOutline = [&](Index e) {
        const Index s = strokes.of[e];
        return s != kNone && strokes.bounds[s] && !crossing[s] && closes(s);
    };
    std::vector<Index> sides(edges_.size(), 0);
    std::vector<std::pair<Index, Index>> repeats;  // (edge, stroke of a repeat along it)
    own.assign(edges_.size(), 0);
    for (Index e = 0; e < edges_.size(); ++e) {
        const Index along = strokes.along[e];
        if (alive_[e] && isOutline(e)) sides[e] = own[e] = 1;
        if (along != kNone && isOutline(e) && strokes.of[e] != strokes.of[along])
            repeats.emplace_back(along, strokes.of[e]);
    }
    std::sort(repeats.begin(), repeats.end());
    repeats.erase(std::unique(repeats.begin(), repeats.end()), repeats.end());
    for (const auto& [e, stroke] : repeats) ++sides[e];
    return sides;
}

std::vector<int> FaceSteps::CornersOfLines() const
{
    std::vector<int> endsAt(a_.nodeCount_, 0);
    std::vector<std::pair<Index, Index>> far;  // (node, edge end) of the straight open pieces' ends
    for (Index e = 0; e < edges_.size(); ++e) {
        const Edge& edge = edges_[e];
        if (edge.dead || a_.pieces_[edge.piece].points.size() != 2) continue;
        if (edge.uEnd) far.emplace_back(edge.u, 2 * e);
        if (edge.vEnd) far.emplace_back(edge.v, 2 * e + 1);
    }
    std::sort(far.begin(), far.end());
    for (std::size_t i = 0; i < far.size();) {
        std::size_t j = i;
        while (j < far.size() && far[j].first == far[i].first) ++j;
        endsAt[far[i].first] = static_cast<int>(j - i);
        // Two pieces' ends that meet where they run on along one line
        // within the tolerance (the joint within tol of the line through
        // their other ends, between them) are a line drawn in two pieces.
        if (j - i == 2) {
            // The piece's point at the end (its last at an edge's v), and
            // its other point.
            const auto ends = [&](Index end) {
                const std::vector<Point>& p = a_.pieces_[edges_[end / 2].piece].points;
                return end % 2 ? std::pair(p.back(), p.front()) : std::pair(p.front(), p.back());
            };
            const auto [joint, a] = ends(far[i].second);
            const Point b = ends(far[i + 1].second).second;
            const double t = ClosestParameter(joint, a, b);
            if (t > 0 && t < 1 && Along(a, b, t).DistanceXY(joint) <= a_.tol_) endsAt[far[i].first] = 0;
        }
        i = j;
    }
    return endsAt;
}

void FaceSteps::Curls(std::vector<char>& solid) const
{
    const Index count = static_cast<Index>(cycles_.size());
    std::vector<char> inside(count, 0);
    std::vector<char> holeSide(2 * edges_.size(), 0);  // half-edges of curls
    std::vector<Index> front;
    for (Index c = 0; c < count; ++c) {
        if (runs_[c].size() < 2 || area_[c] <= 0) continue;
        for (std::size_t r = 0; r < runs_[c].size(); ++r) {
            const std::vector<Index>& run = runs_[c][r];
            if (runArea_[c][r] >= -minArea_) continue;
            // The hole's sides at the node where it touches: the run
            // leaves it first and comes back to it last.
            const Edge& first = edges_[run.front() / 2];
            const Edge& last = edges_[run.back() / 2];
            const bool firstEnds = run.front() % 2 ? first.vEnd : first.uEnd;
            const bool lastEnds = run.back() % 2 ? last.uEnd : last.vEnd;
            if (firstEnds && lastEnds) continue;
            for (const Index h : run) holeSide[h] = 1;
            for (const Index h : run) {
                const Index in = cycleOf_[h ^ 1u];
                if (inside[in]) continue;
                inside[in] = 1;
                solid[in] = solid[c];
                front.push_back(in);
            }
            // Through the faces inside the curl, to its sides.
            while (!front.empty()) {
                const Index f = front.back();
                front.pop_back();
                for (const Index h : cycles_[f]) {
                    const Index next = cycleOf_[h ^ 1u];
                    if (holeSide[h ^ 1u] || inside[next]) continue;
                    inside[next] = 1;
                    solid[next] = solid[c];
                    front.push_back(next);
                }
            }
        }
    }
}

void FaceSteps::LoopsOfDividingLines(std::vector<char>& solid) const
{
    std::vector<Index> degree(a_.nodeCount_, 0);
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive_[e]) {
            ++degree[edges_[e].u];
            ++degree[edges_[e].v];
        }
    std::vector<std::pair<Index, Index>> loops;  // (the node where it meets the other edges, its face)
    for (Index c = 0; c < cycles_.size(); ++c) {
        if (area_[c] <= minArea_ || runs_[c].size() != 1) continue;
        const Index around = cycleOf_[cycles_[c].front() ^ 1u];
        Index meeting = 0, node = kNone;
        bool loop = around != c;
        for (const Index h : cycles_[c]) {
            loop = loop && cycleOf_[h ^ 1u] == around;
            if (degree[a_.Origin(h)] == 2) continue;
            ++meeting;
            node = a_.Origin(h);
        }
        if (loop && meeting == 1) loops.emplace_back(node, c);
    }
    if (loops.empty()) return;
    std::vector<std::pair<Index, Index>> at;  // (node, alive edge)
    for (Index e = 0; e < edges_.size(); ++e)
        if (alive_[e]) {
            at.emplace_back(edges_[e].u, e);
            at.emplace_back(edges_[e].v, e);
        }
    std::sort(at.begin(), at.end());
    std::vector<char> before = solid;
    for (const auto& [node, c] : loops) {
        // The lines that go on from that node only divide: the faces on
        // their two sides are alike. Where they bound the part (a heater
        // whose wires close a face with the outline they cross), the loop
        // is a curl of that boundary (Curls).
        bool divide = true;
        for (auto it = std::lower_bound(at.begin(), at.end(), std::pair(node, Index{0}));
             it != at.end() && it->first == node && divide; ++it) {
            const Index e = it->second;
            if (cycleOf_[2 * e] != c && cycleOf_[2 * e + 1] != c)
                divide = before[cycleOf_[2 * e]] == before[cycleOf_[2 * e + 1]];
        }
        if (divide) solid[c] = !before[cycleOf_[cycles_[c].front() ^ 1u]];
    }
}

void FaceSteps::MergeSpecks(std::vector<char>& solid) const
{
    const double least = a_.tol_ * a_.tol_;
    const auto speck = [&](Index c) { return area_[c] > 0 && area_[c] < least; };
    for (Index c = 0; c < cycles_.size(); ++c) {
        if (!speck(c)) continue;
        // The face across the longest stretch of its boundary that is no
        // speck itself.
        Index across = kNone;
        double longest = -1;
        for (const Index h : cycles_[c]) {
            const Index other = cycleOf_[h ^ 1u];
            if (other == c || other == kNone || speck(other)) continue;
            const std::vector<Point>& p = edges_[h / 2].points;
            double length = 0;
            for (std::size_t k = 1; k < p.size(); ++k) length += p[k].DistanceXY(p[k - 1]);
            if (length > longest) {
                longest = length;
                across = other;
            }
        }
        if (across != kNone) solid[c] = solid[across];
    }
}

void FaceSteps::TellOvershoots(const std::vector<char>& solid, PieceArrangement& open) const
{
    if (std::find(a_.overshoot_.begin(), a_.overshoot_.end(), 1) == a_.overshoot_.end()) return;
    // By end of a piece that runs past a loop: its alive edge nearest that
    // end.
    std::vector<Index> nearest(a_.overshoot_.size(), kNone);
    for (Index e = 0; e < edges_.size(); ++e) {
        const std::size_t piece = edges_[e].piece;
        if (!alive_[e]) continue;
        Index& first = nearest[2 * piece];
        Index& last = nearest[2 * piece + 1];
        if (a_.overshoot_[2 * piece] && (first == kNone || edges_[e].from < edges_[first].from)) first = e;
        if (a_.overshoot_[2 * piece + 1] && (last == kNone || edges_[e].from > edges_[last].from)) last = e;
    }
    const auto material = [&](Index c) { return c != kNone && (solid[c] + OutlinesAroundPart(c)) % 2 == 1; };
    for (std::size_t piece = 0; 2 * piece < nearest.size(); ++piece)
        for (const Index e : {nearest[2 * piece], nearest[2 * piece + 1]}) {
            if (e == kNone) continue;
            // The end closes a face when material lies on one side of its
            // edge only: the face on that side is told.
            const Index left = cycleOf_[2 * e], right = cycleOf_[2 * e + 1];
            if (material(left) == material(right)) continue;
            if (open.overshoots == 0) open.firstOvershoot = InsideFace(material(left) ? left : right);
            ++open.overshoots;
            break;
        }
}

bool FaceSteps::OfOpenPiece(Index e) const
{
    const std::size_t piece = edges_[e].piece;
    return !a_.pieces_[piece].outline && a_.loopOf_[piece] == kNone;
}

int FaceSteps::OutlinesAroundPart(Index c) const
{
    int& count = aroundPart_[outsideOf_[c]];
    if (count < 0) {
        if (!kept_) kept_ = a_.LoopBoxes(true);
        count = a_.OutlinesAround(*kept_, edges_[cycles_[outsideOf_[c]].front() / 2].points.front());
    }
    return count;
}

void FaceSteps::OpenFaces(const std::vector<char>& solid, const std::vector<char>& throughSeveral,
                          PieceArrangement& open) const
{
    // Whether a half-edge's piece ends where it runs to, or where it runs
    // from.
    const auto endsAtHead = [&](Index h) { return h % 2 ? edges_[h / 2].uEnd : edges_[h / 2].vEnd; };
    const auto endsAtTail = [&](Index h) { return h % 2 ? edges_[h / 2].vEnd : edges_[h / 2].uEnd; };
    std::optional<std::vector<Arrangement::LoopBox>> kept;  // made at the first face looked at
    std::vector<std::size_t> standing;
    for (Index c = 0; c < cycles_.size(); ++c) {
        if (area_[c] <= minArea_) continue;
        bool through = false;
        // Its feet: corners, turning about the face, where one open piece
        // ends on another that runs on through it; by the piece that ends
        // there, so that a bridge whose ends stand on the two sides of a
        // slot stands on no feet.
        standing.clear();
        for (const Index h : cycles_[c]) {
            through = through || throughSeveral[h / 2];
            const Index g = next_[h];
            if (g == kNone || edges_[h / 2].piece == edges_[g / 2].piece || !OfOpenPiece(h / 2) ||
                !OfOpenPiece(g / 2) || endsAtHead(h) == endsAtTail(g))
                continue;
            const std::vector<Point>& in = edges_[h / 2].points;
            const std::vector<Point>& out = edges_[g / 2].points;
            const Point& at = h % 2 ? in.front() : in.back();
            const Point& before = h % 2 ? in[1] : in[in.size() - 2];
            const Point& after = g % 2 ? out[out.size() - 2] : out[1];
            if ((at - before).CrossZ(after - at) > 0) standing.push_back(edges_[(endsAtHead(h) ? h : g) / 2].piece);
        }
        std::sort(standing.begin(), standing.end());
        const auto feet = std::unique(standing.begin(), standing.end()) - standing.begin();
        if (!(solid[c] && through) && feet < 2) continue;
        // The fill the part gets: the face's, turned by each closed outline
        // kept as drawn around it.
        const Point inside = InsideFace(c);
        if (!kept) kept = a_.LoopBoxes(true);
        const bool material = (solid[c] + a_.OutlinesAround(*kept, inside)) % 2 == 1;
        if (!(solid[c] && through && material) && !(feet >= 2 && !material)) continue;
        if (open.openFaces == 0) open.firstOpenFace = inside;
        ++open.openFaces;
    }
}

Point FaceSteps::InsideFace(Index c) const
{
    std::vector<Point> ring;
    for (const Index h : cycles_[c]) {
        const std::vector<Point>& p = edges_[h / 2].points;
        if (h % 2) ring.insert(ring.end(), p.rbegin(), p.rend() - 1);
        else ring.insert(ring.end(), p.begin(), p.end() - 1);
    }
    double y0 = std::numeric_limits<double>::max(), y1 = std::numeric_limits<double>::lowest();
    for (const Point& q : ring) {
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Across the face at mid height (off its corners): the middle of the
    // widest stretch inside it by the odd rule, of those across a few
    // heights.
    Point best = ring.front();
    double widest = -1;
    for (const double share : {0.5013, 0.2507, 0.7511}) {
        const double y = y0 + (y1 - y0) * share;
        std::vector<double> xs;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point& a = ring[k];
            const Point& b = ring[(k + 1) % ring.size()];
            if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            if (xs[k + 1] - xs[k] > widest) {
                widest = xs[k + 1] - xs[k];
                best = Point((xs[k] + xs[k + 1]) / 2, y, 0);
            }
    }
    return best;
}

std::vector<CPolyline> FaceSteps::SolidOutlines(const std::vector<char>& solid)
{
    const auto bounds = [&](Index h) {
        return alive_[h / 2] && solid[cycleOf_[h]] && !solid[cycleOf_[h ^ 1u]];
    };
    // After a half-edge of the boundary, the next one round its end: the
    // next of its face's cycle, or, past edges inside the solid, the next
    // clockwise about the node.
    const auto following = [&](Index h) {
        Index g = next_[h];
        for (std::size_t turns = 0; !bounds(g) && turns < next_.size(); ++turns) g = next_[g ^ 1u];
        return g;
    };
    std::vector<CPolyline> loops;
    std::vector<char> seen(2 * edges_.size(), 0);
    for (Index h = 0; h < 2 * edges_.size(); ++h) {
        if (seen[h] || !bounds(h)) continue;
        std::vector<Index> boundary;
        for (Index g = h; !seen[g] && bounds(g); g = following(g)) {
            seen[g] = 1;
            boundary.push_back(g);
        }
        for (const std::vector<Index>& run : a_.SplitRuns(boundary)) {
            CPolyline loop = a_.Outline(run);
            if (loop.Size() <= 2 || std::fabs(rv::polyline_detail::SignedArea(loop.points_)) < a_.tol_ * a_.tol_)
                continue;
            loop.Add(loop.First());
            loops.push_back(std::move(loop));
        }
    }
    return loops;
}

void FaceSteps::Parts(std::vector<Index>& edges, std::vector<CPolyline>& parts,
                      std::vector<std::size_t>& partPiece) const
{
    std::stable_sort(edges.begin(), edges.end(), [&](Index a, Index b) {
        return edges_[a].piece != edges_[b].piece ? edges_[a].piece < edges_[b].piece : edges_[a].from < edges_[b].from;
    });
    for (const Index e : edges) {
        const std::vector<Point>& points = edges_[e].points;
        // A part that goes on where the last one of its piece ended
        // continues it.
        if (!parts.empty() && partPiece.back() == edges_[e].piece && parts.back().Last().IsEqualExact(points.front())) {
            parts.back().points_.insert(parts.back().points_.end(), points.begin() + 1, points.end());
            continue;
        }
        CPolyline part;
        part.points_ = points;
        parts.push_back(std::move(part));
        partPiece.push_back(edges_[e].piece);
    }
}

std::optional<Point> FaceSteps::OtherOpenEnd(Index e, Index node, const std::vector<Index>& left,
                                             const std::vector<int>& degree) const
{
    std::vector<std::pair<Index, Index>> at;  // (node, edge) of the parts left
    at.reserve(2 * left.size());
    for (const Index l : left) {
        at.emplace_back(edges_[l].u, l);
        at.emplace_back(edges_[l].v, l);
    }
    std::sort(at.begin(), at.end());
    for (std::size_t steps = 0; steps < left.size(); ++steps) {
        if (degree[node] == 1) return node == edges_[e].v ? edges_[e].points.back() : edges_[e].points.front();
        if (degree[node] != 2) return std::nullopt;
        auto it = std::lower_bound(at.begin(), at.end(), std::pair(node, Index{0}));
        while (it != at.end() && it->first == node && it->second == e) ++it;
        if (it == at.end() || it->first != node) return std::nullopt;
        e = it->second;
        node = edges_[e].u == node ? edges_[e].v : edges_[e].u;
    }
    return std::nullopt;
}

void FaceSteps::DrawnEnds(std::vector<Index>& left, std::vector<Index>& marks, std::vector<int>& degree,
                          const std::vector<char>& inLoop)
{
    const double runOn = Arrangement::kMarkRunsOn * a_.tol_;
    std::vector<Index> kept;
    kept.reserve(left.size());
    for (const Index e : left) {
        Edge& edge = a_.edges_[e];
        const char runsOn = a_.runsOn_[edge.piece];
        bool met = true;  // each end meets another edge or the circle
        bool dropped = false;
        for (const bool last : {false, true}) {
            if (!runsOn || degree[last ? edge.v : edge.u] != 1) continue;
            if (!(last ? edge.vEnd : edge.uEnd) ||
                !(runsOn & (last ? Arrangement::kLastRunsOn : Arrangement::kFirstRunsOn))) {
                met = false;
                continue;
            }
            Point& end = last ? edge.points.back() : edge.points.front();
            const Point& other = last ? edge.points.front() : edge.points.back();
            if (end.DistanceXY(other) <= runOn + a_.tol_) {
                --degree[edge.u];
                --degree[edge.v];
                dropped = true;
                break;
            }
            end = a_.drawnEnd_[2 * edge.piece + (last ? 1 : 0)];
        }
        if (dropped) continue;
        if (runsOn && met && !inLoop[edge.piece]) marks.push_back(e);
        else kept.push_back(e);
    }
    left = std::move(kept);
}

void FaceSteps::LeaveParts(PieceArrangement& result, const std::vector<char>& used, const std::vector<char>& solid)
{
    std::vector<int> degree(a_.nodeCount_, 0);
    for (const Edge& e : edges_)
        if (!e.dead) {
            ++degree[e.u];
            ++degree[e.v];
        }
    std::vector<Index> left, marks;
    for (Index e = 0; e < edges_.size(); ++e) {
        if (edges_[e].dead) continue;
        if (!used[e]) left.push_back(e);
        else if (alive_[e] && solid[cycleOf_[2 * e]] == solid[cycleOf_[2 * e + 1]]) marks.push_back(e);
    }
    DrawnEnds(left, marks, degree, result.inLoop);
    Parts(left, result.left, result.leftPiece);
    Parts(marks, result.marks, result.markPiece);
    // The first part of a piece that bounds no loop, and ends free if one
    // does.
    const auto endsFree = [&](Index e) { return degree[edges_[e].u] == 1 || degree[edges_[e].v] == 1; };
    const auto firstLeft = std::find_if(left.begin(), left.end(),
                                        [&](Index e) { return !result.inLoop[edges_[e].piece] && endsFree(e); });
    for (const Index e : firstLeft != left.end() ? std::span(firstLeft, left.end()) : std::span(left)) {
        if (result.inLoop[edges_[e].piece]) continue;
        const bool fromFirst = degree[edges_[e].u] == 1 || degree[edges_[e].v] != 1;
        result.firstOpenEnd = fromFirst ? edges_[e].points.front() : edges_[e].points.back();
        if (degree[fromFirst ? edges_[e].u : edges_[e].v] == 1)
            result.otherOpenEnd = OtherOpenEnd(e, fromFirst ? edges_[e].v : edges_[e].u, left, degree);
        break;
    }
    for (const Index e : left)
        for (const bool last : {false, true})
            if (degree[last ? edges_[e].v : edges_[e].u] == 1) {
                const std::vector<Point>& points = edges_[e].points;
                const std::size_t before = points.size() < 2 ? 0 : last ? points.size() - 2 : 1;
                a_.openEnds_.push_back({edges_[e].piece, last ? points.back() : points.front(), points[before],
                                        last ? edges_[e].u : edges_[e].v, last ? edges_[e].v : edges_[e].u});
            }
    a_.leftEdges_ = std::move(left);
}

PieceArrangement Arrangement::Faces()
{
    return FaceSteps(*this).Run();
}

}  // namespace piece_arrangement
