#pragma once
// The planar arrangement of a drawing's pieces (ArrangePieces): the class
// that builds it step by step, with the pieces, their cuts and the edges
// between the cuts. Each step is told beside its code:
// - arrangement_marks.cpp: centre marks that end on their circle, drawn
//   on past it;
// - polyline_arrangement.cpp: the pieces, where their ends meet (at the
//   nodes of arrangement_nodes.h), and the search grid of their segments
//   (arrangement_grid.h);
// - arrangement_drawn_loops.cpp: the loops as drawn, which keep their
//   outline, and the pieces that bring one into the arrangement;
// - arrangement_cuts.cpp: where pieces end on, cross and touch each other,
//   and the edges between those places;
// - arrangement_edges.cpp: the gaps bridged, and edges drawn twice made one;
// - arrangement_cycles.cpp: the face cycles of the edges;
// - arrangement_faces.cpp: which faces are solid, and their outlines;
// - arrangement_gaps.cpp: the pieces left out that come near closing a loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "Polyline/arrangement_grid.h"
#include "Polyline/arrangement_nodes.h"
#include "Polyline/polyline_shared.h"
#include "rv/assert.h"
#include "rv/polyline_arrangement.h"

namespace piece_arrangement {

// A piece without repeated points, with the nodes of its two ends.
struct Piece {
    std::size_t given;  // index in the caller's lists: the pieces, then the outlines
    std::vector<Point> points;
    Index first = 0, last = 0;
    bool outline = false;  // a closed outline: its first point repeated at its end
};

struct SegmentRef {
    Index piece;
    Index index;  // from points[index] to points[index + 1]
};

// Where a piece is cut: at segment index + t, through p, at a node.
struct Cut {
    double at;
    Point p;
    Index node;
    Index end = std::numeric_limits<Index>::max();  // the end (2 piece + last) that lies there, if one does
};

// The part of a piece between two of its cuts (or its ends).
struct Edge {
    std::size_t piece;  // in the pieces list
    double from;        // its place along the piece, for the order of parts left
    Index u, v;         // nodes at its first and last point
    std::vector<Point> points;
    bool dead = false;  // a repeated edge
    // The edge a dead one repeats (itself perhaps dead, repeating another).
    std::uint32_t twin = std::numeric_limits<std::uint32_t>::max();
    // Its first and last points are ends of an open piece (not where the
    // piece was cut, nor a closed outline's start).
    bool uEnd = false, vEnd = false;
};

// A piece's points without repeats, into `out`: a closed outline's first
// point repeated at its end. It makes edges with at least
// LeastPoints(outline) of them; ArrangePieces leaves out the others.
inline void DistinctPoints(const std::vector<Point>& points, bool outline, std::vector<Point>& out)
{
    out.clear();
    out.reserve(points.size() + 1);
    for (const Point& p : points)
        if (out.empty() || !p.IsEqualExact(out.back())) out.push_back(p);
    if (outline && out.size() > 2 && !out.back().IsEqualExact(out.front())) out.push_back(out.front());
}
inline std::size_t LeastPoints(bool outline)
{
    return outline ? 4 : 2;
}

// The closest point to p on the segment a-b, as its parameter in [0, 1].
inline double ClosestParameter(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return 0;
    return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
}

inline Point Along(const Point& a, const Point& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Where the segments a-b and c-d cross (XY): the places t along a-b and u
// along c-d of a + t (b − a) = c + u (d − c), each within [−edge, 1 + edge];
// none when they miss each other or run parallel.
inline std::optional<std::pair<double, double>> SegmentCrossing(const Point& a, const Point& b, const Point& c,
                                                                const Point& d, double edge)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
    const double den = ux * vy - uy * vx;
    if (den == 0) return std::nullopt;
    const double wx = c.x - a.x, wy = c.y - a.y;
    const double t = (wx * vy - wy * vx) / den;
    const double u = (wx * uy - wy * ux) / den;
    if (t < -edge || t > 1 + edge || u < -edge || u > 1 + edge) return std::nullopt;
    // Parallel: told last, as it costs most.
    if (std::fabs(den) <= 1e-12 * std::hypot(ux, uy) * std::hypot(vx, vy)) return std::nullopt;
    return std::pair(t, u);
}

class FaceSteps;
class StripRule;

class Arrangement {
public:
    // `around`: the closed outlines round all of them (ArrangePieces).
    Arrangement(const std::vector<CPolyline>& given, const std::vector<CPolyline>& outlines, double tol,
                int widenings, int around = 0);

    // The steps in their order, once.
    PieceArrangement Run();

private:
    friend class FaceSteps;
    friend class StripRule;

    // A straight open piece from one side of a circle, an arc or a
    // polyline's arc to the other through its centre (a diameter), or from
    // its centre to it (a radius), is a centre mark drawn to the circle:
    // it runs on kMarkRunsOn tol past its ends on the circle, as the marks
    // drawn past a circle do, so that it crosses the circle and the pieces
    // that end where it ends end on it. Two radii that meet at the centre
    // along one line are the diameter they make. The chord between an
    // arc's ends that no other piece goes on from is the side that closes
    // it (a half-disk), no mark. A diameter drawn on past its circle at one
    // end or both, into the material round it, is a mark too, and only its
    // ends on the circle run on. Two marks are no strip's sides
    // (arrangement_marks.cpp). Whether any piece was moved.
    bool ExtendMarks();
    // A mark found: its piece, and which of its ends lie on the circle.
    struct CentreMark {
        Index piece;
        bool first, last;
    };
    // Radii among the marks that meet at their centre end along one line
    // become the diameter they make, both of them (a mark drawn twice is
    // one).
    void JoinOppositeRadii(std::vector<CentreMark>& marks);
    // By end (2 piece + last) of an open piece: how many other open
    // pieces' ends lie within tol of it.
    std::vector<int> OtherEndsThere() const;
    // A segment that passes within tol of a point, and its point nearest
    // to it.
    struct NearSegment {
        Index segment;
        Point at;
    };
    // The segments of round pieces (of three points or more, or closed
    // outlines) other than `own` that pass within tol of q.
    void RoundSegmentsNear(const Point& q, Index own, std::vector<NearSegment>& near) const;
    // The piece of one of those segments that runs on from its point, one
    // way at least, along the circle about the centre of the given radius
    // for kRoundStretch of it (a circle, an arc, a polyline's arc); kNone
    // when there is none.
    Index RoundAlong(const std::vector<NearSegment>& near, const Point& centre, double radius) const;
    // Whether the straight piece `chord` runs from one end of the open
    // piece `arc` to its other, where no other piece ends (`others`: by
    // end, OtherEndsThere).
    bool ClosesArc(Index chord, Index arc, const std::vector<int>& others) const;
    // A straight piece that meets round pieces at two places only, ending
    // on them (nearA, nearB: the round segments within tol of its ends) or
    // crossing them, where each runs along the circle whose diameter lies
    // between the two, and that runs past each by no more than
    // kOvershootShare of its length, is a centre mark drawn to its circle
    // or a little past it at one end or both (a slot's marks through its
    // round ends, drawn on into the material round it): the mark, whose
    // ends on the circle run on as a mark drawn to it does; none otherwise. A centre line across several
    // circles (a wheel's) meets round pieces at more places. An end may
    // stop short of its place by less than NearReach (a mark drawn short,
    // whose ends stay where drawn); a piece that stops short at one end and
    // meets nothing at its other is a mark when its middle is the centre
    // (the mark along a slot through its round end's centre).
    std::optional<CentreMark> DiameterDrawnPast(Index i, const std::vector<NearSegment>& nearA,
                                                const std::vector<NearSegment>& nearB) const;

    // The pieces, their ends and the search grid (polyline_arrangement.cpp).

    const Point& End(Index piece, bool last) const;
    Index EndNode(Index piece, bool last) const { return last ? pieces_[piece].last : pieces_[piece].first; }
    // Whether ends a and b (2 piece + last) lie at one place in XY, exactly.
    bool SamePlace(Index a, Index b) const;

    // Ends closer than tol (XY) meet at one node: those that coincide
    // exactly first, then, once the chains of fine pieces they make are
    // mapped (Nodes::MapChains), the others. Ends that a chain of pieces
    // shorter than kShortPiece tol already links (within that reach along
    // it) never meet, so that fine pieces join end to end, in time linear in
    // their number, and their chain neither collapses into a point nor folds
    // onto itself.
    void JoinEnds();
    // The ends (2 piece + last) of the open pieces, sorted by place: x,
    // then y, then end.
    std::vector<Index> OpenEndsByPlace() const;
    // Ends that coincide exactly (`ends` sorted by place) meet, in the order
    // of their ends.
    void JoinCoincidentEnds(const std::vector<Index>& ends);
    // The other ends closer than tol, the nearest first, so that where a
    // short piece keeps two sets apart, each of its ends is met by the ends
    // nearest to it. Pairs that a chain of short pieces already links, or
    // that are one set, never meet.
    void JoinNearEnds(const std::vector<Index>& ends);

    // Lists the pieces' segments and files them in the search grid. The
    // cells follow the segments, not the drawing's box: at most as wide as
    // a segment is long on average, so that each segment lies in a few
    // cells, and no wider than a few segments a cell where the middle 90 %
    // of the segments lie spread evenly (long parallel lines, a hatch). A
    // piece far away from the rest changes neither, and a segment much
    // longer than the cells is filed in coarser ones (SegmentGrid), so that
    // time and memory grow with the number of segments however long a
    // piece is.
    void FileSegments();

    // The loops as drawn (arrangement_drawn_loops.cpp).

    // Which pieces close loops as drawn, and which of those loops the
    // arrangement resolves (arranged_).
    void FindDrawnLoops();
    // The pieces whose ends meet two by two (degree by node) and close a
    // loop, without meeting any other piece at their ends: loopOf_ and
    // drawn_, each loop's pieces in drawing order. One that encloses
    // (almost) nothing is a piece drawn back over itself and is left to the
    // arrangement.
    void CloseDrawnLoops(const std::vector<int>& degree);
    // The closed outline of the loop of the given pieces (those whose ends
    // meet two by two), its pieces in the order they meet, counter-clockwise,
    // its first point repeated at its end.
    CPolyline Walk(const std::vector<Index>& loopPieces);
    // The end of the next piece of its loop at each end of a loop's piece
    // (endAcross_).
    void LinkLoopEnds();
    // A piece that ends on a piece of a loop as drawn (a T, or a side laid
    // along another) brings that loop into the arrangement, and its own
    // loop too when it is of one. A closed outline has no ends, and only a
    // piece of no loop (a T) brings it in: outlines laid along each other
    // are repeats, which the caller removes.
    void EndsOnLoops();
    // Whether the loop of end k (2 piece + last) leaves that end, through
    // its piece and on through the pieces after it, along the line through
    // a and b: its first point beyond 2 tol from the end lies within tol of
    // the line. A piece shorter than that (a circle of fine lines) is
    // followed into the next, so that a loop of fine pieces that a line
    // crosses at one of its corners is crossed, not laid along the line.
    bool GoesAlong(Index k, const Point& a, const Point& b) const;
    // Whether end k (2 piece + last) lies within tol of another piece for
    // which `accept` holds.
    template <class Accept>
    bool EndsOnPiece(Index k, Accept accept) const;
    // The nearest crossing of another piece for which `accept` holds, within
    // `reach` along the piece from its end k: the stretch from the end to
    // it, and the piece crossed (kNone when there is none). A crossing
    // counts within `edge` (a share of the segments) past their ends.
    template <class Accept>
    std::pair<double, Index> NearestCrossing(Index k, double reach, Accept accept, double edge = 0) const;
    // An open piece whose free end runs a short stretch past a loop as
    // drawn, after crossing it, is a corner drawn past: the draughtsman
    // meant it to end there (a T), and the loop is resolved with it; the
    // end is marked in overshoot_, and the faces it closes are told. What
    // tells such a corner from a centre line or an axis drawn past an
    // outline, or from a wire drawn into a terminal (which change nothing):
    // - the stretch past the loop is short beside the piece and the loop
    //   (kOvershootShare and kOvershootLoopShare of them), and it is drawn:
    //   an end that runs past by less than kNearGap tolerances is a near
    //   gap, which the warning tells (one within tol ends on the loop);
    // - the piece crosses that loop once: a centre line across a bore or a
    //   plate crosses it twice, on its way in and out;
    // - its other end is held by what is not a loop as drawn: it meets
    //   other pieces' ends, or ends on or runs a short stretch past an open
    //   piece, so that the piece bounds a face with the loop. A leader or a
    //   half axis ends free; a line from one closed outline into another
    //   links them, as a wire links two terminals, and bounds nothing;
    // - or it is one of a pair (PairedOvershoots).
    void OvershootsOnLoops(const std::vector<int>& degree);
    // Lines free at both ends (LinesOfPieces) whose ends each run a short
    // stretch (more than tol) past a loop as drawn (`past`, by end: the
    // loop, or kNone) across a hole are a strip's sides drawn past the
    // outline (a rib across an opening) when another such line runs past
    // the same loops alongside it, within a strip's taper and without
    // crossing it, nearer to it than either runs across the hole between
    // the loops (`stretchPast`, by end: how far it runs past): the loops
    // are resolved with them, their ends are marked in overshoot_, and the
    // strip rule reads the faces. A centre line or an axis across an
    // outline has no such partner, two centre marks across a slot's round
    // ends lie farther apart than the slot is high, and lines from one
    // bore into another run across material.
    // Two such lines farther apart than they run across the hole leave it
    // whole, as marks across it do; unless each crosses a round end of the
    // one loop near its centre (CrossesRoundEnd: a slot's centre marks),
    // they may as well be a bridge's sides wider than the hole is high,
    // and the hole between them is told (twoWays_).
    void PairedOvershoots(const std::vector<Index>& past, const std::vector<double>& stretchPast,
                          const std::vector<int>& degree);
    // Whether the line from a to b across the hole of a loop as drawn
    // (between its crossings) cuts off, on the side away from `partner`, a
    // round end of the loop near its centre: the loop there lies within
    // kRoundEndReach of the line's half-length from its middle, reaches
    // kRoundEndDepth of it away from the line, and turns by no corner
    // sharper than kRoundEndTurn. A box's end has corners, a circle's cap
    // cut off far from its centre reaches little beyond the line.
    bool CrossesRoundEnd(Index loop, const Point& a, const Point& b, const Point& partner) const;
    // By end (2 piece + last) of an open piece of no loop: the end of the
    // piece its line goes on into there, or kNone. Two pieces whose ends
    // alone meet at a node and run on along one line there are one line
    // drawn in two pieces.
    std::vector<Index> LinesOfPieces(const std::vector<int>& degree);
    // How many times the piece crosses the loop as drawn: crossings closer
    // than tol to each other along the piece (at a corner of the loop) are
    // one.
    int CrossingsWithLoop(Index piece, Index loop) const;
    // The loops as drawn (the closed entities among them), each with its
    // box (lowest and highest x and y): all of them, or those kept as drawn
    // (not among the faces); how many of them have p inside; and how many
    // outlines lie round p, those of the caller round all the pieces
    // (around_) with them.
    struct LoopBox {
        const std::vector<Point>* points;
        double x0, y0, x1, y1;
    };
    std::vector<LoopBox> LoopBoxes(bool keptOnly) const;
    static int LoopsAround(const std::vector<LoopBox>& boxes, const Point& p);
    int OutlinesAround(const std::vector<LoopBox>& boxes, const Point& p) const
    {
        return around_ + LoopsAround(boxes, p);
    }
    // How many outlines lie round every open piece (a frame round the
    // drawing, an outer plate's outline): of the loops, and the caller's.
    int RoundEveryPiece(const std::vector<LoopBox>& boxes) const;
    // The loops as drawn that no other piece ends on, as they are; the
    // closed outlines among them stay with the caller, and those brought in
    // are told.
    void AddDrawnLoops(PieceArrangement& result);

    // The cuts and the edges between them (arrangement_cuts.cpp).

    // An end closer than tol to the inside of a piece (or of its own) cuts
    // it there; one close to the end of a piece meets that end.
    void EndsOnPieces();
    // Whether end k (2 piece + last), lying on the piece beside end
    // `other`, is of a line drawn to that piece: back from the end by twice
    // the ends' reach it lies clear of every other piece, where a line
    // drawn along the piece, along another (over an arc) or beside the
    // other end's piece (a hatch) does not. (A piece no longer is no line
    // drawn to another: a stroke of a hatch in a narrow corner.)
    bool DrawnTo(Index k, Index piece, Index other) const;
    // The point of piece k / 2 that lies `length` along it from its end k % 2
    // (x NaN when the piece is shorter).
    Point BackFromEnd(Index k, double length) const;
    // Whether a segment of a piece other than own lies within reach of p.
    bool NearOtherPiece(const Point& p, Index own, double reach) const;
    // Segments that come within tol of each other: two that cross are both
    // cut at the crossing (Cross), unless it lies at the end of either piece
    // (which EndsOnPieces has dealt with); pieces that touch are cut where
    // they touch (NoteTouch, CutTouches).
    void CrossingsAndTouches();
    void Cross(Index si, Index sj, const SegmentGrid::Place& place);
    // Where two pieces come within tol of each other at a pair of their
    // segments, without crossing or ending on each other there.
    struct Near {
        Index pi, pj;    // the pieces, pi < pj
        double d2;       // the closest approach of the segments
        Index si, sj;    // the segments, of piece pi and piece pj
        double ti, tj;   // the places of the closest points on them
        Point qi, qj;    // the closest points
        bool related;    // the pieces cross, or one ends on the other, there
    };
    // The closest approach of segments si and sj (of pieces in that order)
    // when it is within tol.
    std::optional<Near> ClosestApproach(Index si, Index sj) const;
    // Notes where the pieces of si and sj come within tol of each other.
    void NoteTouch(Index si, Index sj, std::vector<Near>& near) const;
    // Two pieces that come within tol of each other without crossing or
    // ending on each other, over a short stretch (arcs drawn tangent, a line
    // tangent to a circle), touch there: both are cut at their closest
    // points, at one node, so that the faces their touch closes are found
    // (the turns of a coil that touch between the turns they cross). Pieces
    // that run along each other for longer are left to the runs' merging.
    // The stretch runs from the first to the last place noted along the
    // first piece, whatever order they were noted in.
    void CutTouches(std::vector<Near>& near);
    bool AtPieceEnd(Index piece, const Point& p) const;
    // Each piece cut into edges at its cuts; cuts closer than tol to each
    // other (or to an end of the piece) are one, and with widenings > 0 so
    // are two where lines drawn to the piece (DrawnTo) end within kSlip tol
    // of each other (two lines drawn to one corner of a third).
    void MakeEdges();

    // Gaps and repeats among the edges (arrangement_edges.cpp).

    // With widenings > 0, ends that meet no other piece are joined pairwise
    // to the nearest such end within 2 tol, then 4 tol, ... (2^widenings
    // tol), as a draughtsman's gaps between the pieces of one outline are
    // bridged.
    void WidenEnds();
    // Counts in result.wideJoins the joins WidenEnds made wider than tol
    // that close an outline of the solid region 128 tol across or more
    // (both pieces bound a face, and a corner of such an outline of
    // result.loops lies at an end: not lettering), and names the first at
    // the free end the user must move, as GapEnd names a gap.
    void TellWideJoins(PieceArrangement& result) const;
    // With widenings > 0, an end that still meets nothing is joined to the
    // nearest edge within kSlip tol, cut there, and moved onto it, unless
    // that edge meets its own edge's other node (the end runs just past a
    // piece it crosses) or its own edge runs along another piece (a line
    // drawn over an arc, which would only close a sliver): nobody draws a
    // gap that narrow on purpose.
    void JoinEndsToEdges();
    // A place on an edge: the squared distance to it, the edge, the
    // segment from its points[k], the point.
    struct EdgePlace {
        double d2;
        Index edge;
        std::size_t k;
        Point at;
    };
    // Where the end (last or first) of edge e meets a piece: the nearest
    // place within kSlip tol on an edge that does not meet the end's node,
    // when the edge is longer than twice that (not the stub past a
    // crossing) and, back from the end by that, lies farther than kSlip tol
    // from every other piece: a line drawn to a piece meets it across,
    // where one that runs along a piece (a line drawn over an arc) would
    // only close a sliver. edgesOfPiece: the edges by piece.
    // (Not const: finding a node's root shortens the nodes' paths.)
    std::optional<EdgePlace> PlaceMet(Index e, bool last, const std::vector<std::vector<Index>>& edgesOfPiece);
    // Joins that end to the place, moves it there and cuts the place's edge
    // there (a new edge, filed in edgesOfPiece), unless the place is within
    // tol of an end of the edge; the faces it closes are told.
    void MeetAt(Index e, bool last, const EdgePlace& place, std::vector<std::vector<Index>>& edgesOfPiece);
    // Numbers the nodes the edges meet at from 0, each placed at the first
    // edge end found there.
    void NumberNodes();
    // Whether every point of a lies within tol (XY) of the run b.
    bool RunsWithin(const Edge& a, const Edge& b) const;
    // Whether every point of a lies within tol (XY) of one of the runs bs.
    bool RunsWithin(const Edge& a, std::initializer_list<const Edge*> bs) const;
    // Two edges between the same nodes that run within tol of each other all
    // along, whatever their points, are one side.
    bool SameRun(const Edge& a, const Edge& b);
    // Of edges that run within tol of each other between the same nodes,
    // the first is kept: a side drawn twice is one side.
    void DropRepeatedEdges();
    // An edge that runs within tol of a path of two edges between its own
    // nodes, all along and both ways, is the same stretch drawn twice: a
    // piece laid along another (along an arc), whose crossings fell within
    // the tolerance and so were not cut. It goes, so that the faces are
    // traced along one run and never through two that cross without a node.
    void DropEdgesAlongPaths();

    // The face cycles (arrangement_cycles.cpp).

    // The direction in which half-edge h leaves its node: half-edge 2e runs
    // along edge e, 2e + 1 against it. Ends that met within the tolerance
    // lie a little apart, and so may the first points of pieces that leave
    // a node side by side, or an arc that touches a line there: the
    // directions are taken from one point of the node to where each edge
    // first reaches the same distance from it (`radius`, see Radii), so
    // that the order of the edges around the node is the order in which
    // they cross one circle about it.
    double Leaving(Index h, double radius) const;
    // The radius about each node at which the edges leaving it are ordered:
    // the nearest distance, among those edges, of the first point beyond
    // twice the tolerance, so that every edge still runs straight to it.
    std::vector<double> Radii(const std::vector<char>& alive) const;
    Index Origin(Index h) const { return h % 2 ? edges_[h / 2].v : edges_[h / 2].u; }
    // The face cycles of the edges that are alive: each half-edge is
    // followed by the one that leaves its end next clockwise from its twin,
    // so that each cycle keeps its face on its left.
    std::vector<std::vector<Index>> Cycles(const std::vector<char>& alive) const;
    // Calls f(point) for the points of a run of half-edges, without
    // repeating the point where one half-edge meets the next exactly.
    template <class F>
    void OutlinePoints(std::span<const Index> halves, F f) const
    {
        const Point* last = nullptr;
        const auto add = [&](const Point& q) {
            if (last && q.IsEqualExact(*last)) return;
            f(q);
            last = &q;
        };
        for (const Index h : halves) {
            const std::vector<Point>& p = edges_[h / 2].points;
            if (h % 2) std::for_each(p.rbegin(), p.rend(), add);
            else std::for_each(p.begin(), p.end(), add);
        }
    }
    // Those points as a polyline.
    CPolyline Outline(std::span<const Index> halves) const;
    // The signed area (counter-clockwise positive) of that polyline,
    // rv::polyline_detail::SignedArea of it to the last bit.
    double OutlineArea(std::span<const Index> halves) const;
    // A face cycle split where it passes a node again, each closed run in
    // the order it closes.
    std::vector<std::vector<Index>> SplitRuns(const std::vector<Index>& cycle);

    // The faces (arrangement_faces.cpp).

    // The faces that the edges bound, which of them are solid, and their
    // outlines, with the parts of pieces that bound no face: the steps of
    // FaceSteps.
    PieceArrangement Faces();

    // The gaps (arrangement_gaps.cpp).

    // The pieces left out of which an end stops short of another piece by
    // less than kNearGap tolerances and kNearShare of its own length (or of
    // its own other end, along a piece that almost closes): the gaps where
    // area may be missing. The ends
    // that ExtendMarks moved lie past a circle, and stop short of nothing.
    // An end that runs past a loop kept as drawn stops short of none of its
    // pieces (LoopsRunPast). The first gap is named where GapEnd names it.
    void FindNearGaps(PieceArrangement& result) const;
    // By open end: the loop kept as drawn that its piece crosses within
    // kFarGap tol of the end, when the piece is free at both ends (a centre
    // mark, a centre line), or kNone. Such a loop is not cut where it is
    // crossed, so that none of its pieces meets a node of the end's edge:
    // the end runs past the loop, as a mark drawn a little past a round end
    // or a bore does, rather than stopping short of it. A piece held at
    // its other end (a corner drawn just past a loop, a wire into a
    // terminal) runs past nothing: closing it would close a face.
    std::vector<Index> LoopsRunPast() const;
    // The chains of pieces left out (their edges joined at nodes) that
    // almost close: every free end of the chain stops short of another
    // free end of it, or of a piece of another chain or loop, by less than
    // a share of the chain's length (kChainShare), and no less than kNearGap
    // tol, no more than kFarGap tol (a lone straight piece: kNearGap tol),
    // nor kNearShare of the chain's length. A
    // plate whose corner is left open by half a millimetre is such a chain;
    // a leader, a lone line or a centre line has a free end that nothing is
    // near. A chain with one free end, held by the rest at its other, and
    // the run of a piece that bounds a face elsewhere to its free end (a
    // belt's line from one pulley that stops short of the next), almost
    // close when that end stops as short of a piece of its own connected
    // part, straight or not: closing the gap would close a face. A free
    // end stops short of no piece of the loop it runs past (`past`, by open
    // end, LoopsRunPast). A chain held at one end by the part's outline (a
    // tab, a lug: a feature drawn on the part) almost closes, however small
    // it is, when its free end stops short of that outline by less than
    // kFarGap tol and less than the chain runs out from the outline (by a
    // tolerance): it comes back towards the outline, where a leader drawn
    // out from it ends furthest. The pieces of the free ends are counted,
    // and a chain's narrowest gap is named (GapEnd).
    void FindNearlyClosedChains(PieceArrangement& result, std::vector<char>& near,
                                const std::vector<Index>& past) const;
    // The other side of the gap from a free end of a chain: the nearest
    // other free end of the chain, or the nearest point of a piece (by
    // index in pieces_) that is not `passed` (those of the chain are),
    // closer than reach; x is NaN when there is none.
    Point NearestGap(std::size_t endIndex, std::span<const std::pair<Index, std::size_t>> freeEnds, double reach,
                     const std::function<bool(std::size_t)>& passed) const;
    // Where the gap from open end `endIndex` to `across` (the other side
    // of the gap) is named: at the free end the user must move to close
    // it. A gap to a piece is named at the end. A gap between two free ends
    // (another open end within a tolerance of `across`) is named at the
    // end that stops short: the one whose last segment points
    // more nearly at the other end (a square's last side drawn towards its
    // first corner stops short of it; the first side leaves the corner
    // across the gap). Where both point at each other alike (within 1e-6
    // of the cosine: a side broken in its middle), the end of the shorter
    // last segment is named (the stub drawn up to the gap), and where those
    // are as long, the end with the least x, then y. None of these reads
    // the order of the entities, the direction they were drawn in or the
    // file's form; only the last, for ends alike in every way, the turn.
    Point GapEnd(std::size_t endIndex, const Point& across) const;
    // Of two free ends across a gap, each given with the point before it on
    // its edge, the one GapEnd names (the rule above).
    static Point EndToMove(const Point& p, const Point& pBefore, const Point& q, const Point& qBefore);
    // The nearest point to p, closer than reach, of a piece (by index in
    // pieces_) that is not `passed`; x is NaN when there is none. The cells
    // are searched in rings out from p's, up to the nearest found: a point
    // near a piece costs a few cells, whatever the reach.
    Point NearestPoint(const Point& p, double reach, const std::function<bool(std::size_t)>& passed) const;
    static double PathLength(const std::vector<Point>& points);
    static double PathLength(const Piece& piece);
    // How far short of another piece an end drawn up to it may stop, along
    // a piece of the given length, to leave a near gap: kNearGap tol, and
    // no more than kNearShare of the length.
    double NearReach(double length) const { return std::min(kNearGap * tol_, kNearShare * length); }

    // How far a centre mark drawn to its circle runs on past it, in
    // tolerances: past the join tolerance, and short of the near gaps.
    static constexpr double kMarkRunsOn = 4;
    // runsOn_'s flags of the ends that run on.
    static constexpr char kFirstRunsOn = 2, kLastRunsOn = 4;
    // A mark's end lies on a round stretch when the piece there runs along
    // the circle for this share of its radius (a sixth of a half-circle):
    // far enough that a straight side through the same point is told from
    // it, and within the shortest round end drawn (a quarter-circle corner).
    static constexpr double kRoundStretch = 0.5;
    // A piece shorter than this many tolerances along its path never has its
    // two ends meet.
    static constexpr double kShortPiece = 4;
    // The longest stretch, in tolerances, along which two pieces within tol
    // of each other touch rather than run along each other: tangent circles
    // of radius 25 come within the tolerance of each other over 50 of them.
    static constexpr double kTouchStretch = 100;
    // A free end drawn past a loop by no more than these shares of its
    // piece's length and of the loop's was drawn past to be sure it meets
    // the loop (a corner, a rib's side): about a seventh of the line, a
    // twentieth of the loop. A line that runs on further was meant to go
    // on (a leader, a line to another part); an axis runs past a plate by
    // as little, but crosses it twice.
    static constexpr double kOvershootShare = 0.15;
    static constexpr double kOvershootLoopShare = 0.05;
    // A round end cut off by a line near its centre (CrossesRoundEnd): a
    // slot's end 10 high, a mark up to 1.25 into its straight part or 3
    // towards its tip.
    static constexpr double kRoundEndReach = 1.25;
    static constexpr double kRoundEndDepth = 0.5;
    static constexpr double kRoundEndTurn = 30;  // degrees
    // An end within this many tolerances of another piece comes near closing.
    static constexpr double kNearGap = 16;
    // And within this share of the length drawn up to the gap (the piece's,
    // the chain's or the run's): a line that misses another by a slip of
    // the pen misses by a small share of itself, where the strokes of
    // lettering stop short of each other by a good share of their own
    // length, on purpose, at any size of the sheet they are drawn on.
    static constexpr double kNearShare = 0.1;
    // An end that meets nothing is joined to a piece within this many
    // tolerances, as far as the second widening of the ends' joins
    // (JoinEndsToEdges): a drawing whose points were rounded to its last
    // decimal misses by up to that where lines were drawn to each other.
    static constexpr double kSlip = 4;
    // A chain almost closes when its free ends stop short by less than this
    // share of its length, within kNearGap and kFarGap tolerances.
    static constexpr double kChainShare = 0.01;
    static constexpr double kFarGap = 128;
    // A crossing through a corner of a loop, where two of its segments
    // meet, counts within this share of the segments past their ends.
    static constexpr double kCornerShare = 1e-9;
    static constexpr Index kNone = std::numeric_limits<Index>::max();

    struct DrawnLoop {
        std::vector<Index> pieces;  // in drawing order
        CPolyline outline;
        bool arranged;  // another piece ends on it
    };
    struct WideJoin {
        std::size_t a, b;          // the pieces joined
        Point atA, atB;            // their ends
        Point beforeA, beforeB;    // the point before each end on its edge
    };
    struct OpenEnd {
        std::size_t piece;  // given index
        Point p;
        Point before;  // the point before p on its edge: the end runs from it to p
        Index across;  // the node at the other end of its edge
        Index node;    // its own node
    };

    const double tol_;
    const int widenings_;
    const int around_;  // the caller's closed outlines round all the pieces
    std::size_t givenCount_ = 0;
    std::size_t firstOutline_ = 0;  // the given index of the first outline
    SegmentGrid table_;    // the segments by cell
    double cellSize_ = 1;  // of table_'s finest cells
    std::vector<char> runsOn_;      // by piece: a centre mark (ExtendMarks): 1, with kFirstRunsOn,
                                    // kLastRunsOn for the ends moved on past its circle
    std::vector<Point> drawnEnd_;   // by end (2 piece + last) of a mark: where it was drawn (ExtendMarks)
    std::vector<char> overshoot_;   // by end (2 piece + last): it runs past a loop it is read as ending on
    std::vector<Index> loopOf_;     // by piece: its loop as drawn in drawn_, or kNone
    std::vector<DrawnLoop> drawn_;
    std::vector<Index> endAcross_;  // by end (2 piece + last) of a loop's piece: the next piece's end there
    std::vector<char> arranged_;    // by piece: its edges are traced as faces
    std::vector<OpenEnd> openEnds_;
    std::vector<Index> leftEdges_;  // the edges that bound no face
    std::vector<WideJoin> wideJoins_;  // WidenEnds' joins wider than tol
    // The pairs of lines run past a hole that may be marks or a bridge's
    // sides (PairedOvershoots), and a point inside the hole between the
    // first pair.
    int twoWays_ = 0;
    Point firstTwoWays_;
    std::vector<long long> onStack_;  // by node: its place on SplitRuns' stack, or -1
    std::vector<Index> runStack_;     // SplitRuns' stack, empty between its calls
    Nodes nodes_;
    std::vector<Piece> pieces_;
    std::vector<SegmentRef> segments_;
    std::vector<std::vector<Cut>> cuts_;
    std::vector<Edge> edges_;
    Index nodeCount_ = 0;
    std::vector<Point> nodePoint_;  // by node number
};

template <class Accept>
std::pair<double, Index> Arrangement::NearestCrossing(Index k, double reach, Accept accept, double edge) const
{
    const Index own = k / 2;
    const std::vector<Point>& p = pieces_[own].points;
    const std::size_t n = p.size();
    double along = 0;
    for (std::size_t step = 0; step + 1 < n && along < reach; ++step) {
        // The segment from the end inward: from p[i] towards p[j].
        const std::size_t i = k % 2 ? n - 1 - step : step;
        const std::size_t j = k % 2 ? i - 1 : i + 1;
        const double length = p[i].DistanceXY(p[j]);
        if (length == 0) continue;
        const Point a = p[i];
        const Point b = Along(a, p[j], std::min(1.0, (reach - along) / length));
        double best = 2;
        Index crossed = kNone;
        table_.Along(a, b, [&](Index id) {
            const SegmentRef& s = segments_[id];
            if (s.piece == own || !accept(s.piece)) return;
            const auto crossing =
                SegmentCrossing(a, b, pieces_[s.piece].points[s.index], pieces_[s.piece].points[s.index + 1], edge);
            if (crossing && (crossing->first < best || (crossing->first == best && s.piece < crossed))) {
                best = crossing->first;
                crossed = s.piece;
            }
        });
        if (crossed != kNone) return {along + best * a.DistanceXY(b), crossed};
        along += length;
    }
    return {0.0, kNone};
}

}  // namespace piece_arrangement
