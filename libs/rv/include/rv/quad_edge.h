#pragma once
// An incremental Delaunay triangulation in the XY plane on the quad-edge
// structure of Guibas and Stolfi (model units, mm). Vertices keep their z,
// so the triangulation carries a height per vertex; every test looks at x
// and y only, while vertex equality is Point equality (3-D distance at most
// 1e-5).
//
// A QuadEdgeRecord holds one undirected edge as four directed edges: e0 and
// e2 are the primal edge in its two directions, e1 and e3 the dual edge
// (between the two faces, no origin). Every operator finds its neighbours by
// the index num inside the record, so records never move once made.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rv/point.h"

// A triangle given by its corners.
struct TrianglePoints {
    Point p1;
    Point p2;
    Point p3;
};

struct QuadEdge {
    std::int32_t num = 0;            // place 0 to 3 in its record
    std::uint8_t leftSeen = 0;       // scratch mark of QuadEdgeSubdivision::Triangles
    QuadEdge* next = nullptr;        // the next edge counter-clockwise around the same origin (Onext)
    std::shared_ptr<Point> origin;   // shared with the other edges at the vertex; empty for e1 and e3

    QuadEdge* Rot() { return this - num + ((num + 1) & 3); }
    QuadEdge* InvRot() { return this - num + ((num + 3) & 3); }
    QuadEdge* Sym() { return this - num + ((num + 2) & 3); }
    QuadEdge* Onext() { return next; }
    QuadEdge* Oprev() { return Rot()->Onext()->Rot(); }
    QuadEdge* Dprev() { return InvRot()->Onext()->InvRot(); }
    QuadEdge* Lnext() { return InvRot()->Onext()->Rot(); }
    QuadEdge* Lprev() { return Onext()->Sym(); }
    QuadEdge* Rnext() { return Rot()->Onext()->InvRot(); }
    QuadEdge* Rprev() { return Sym()->Onext(); }
    // The end points; primal edges only (e0, e2).
    const Point& Org() const { return *origin; }
    const Point& Dest() { return *Sym()->origin; }

    // org becomes this edge's origin and dest the origin of Sym.
    void SetEndPoints(std::shared_ptr<Point> org, std::shared_ptr<Point> dest);
    // Guibas and Stolfi's splice of this edge and b: exchanges the Onext rings
    // of their origins and the rings of their left faces. Its own inverse.
    void Splice(QuadEdge* b);
    // Turns this edge within the quadrilateral of its two triangles to join
    // the two other corners.
    void Swap();
    // When f shares a vertex with this edge (Point equality): out = (Org,
    // Dest, f's end that is neither of them, else f.Dest) and true. False,
    // with out untouched, otherwise. Both edges primal.
    bool TriangleFromEdges(QuadEdge* f, TrianglePoints& out);
};

struct QuadEdgeRecord {
    QuadEdge e[4];
    std::int32_t deleted = 0;  // set by DeleteEdge; the record stays in the subdivision's list

    // One edge attached to nothing: e0 and e2 each their own ring, e1 and e3
    // each other's.
    QuadEdgeRecord();
    QuadEdgeRecord(const QuadEdgeRecord&) = delete;
    QuadEdgeRecord& operator=(const QuadEdgeRecord&) = delete;
};

// Predicates on x and y (z ignored).
// Twice the signed area of (a, b, c), positive counter-clockwise.
double TriArea(const Point& a, const Point& b, const Point& c);
// TriArea > 0 (strict).
bool CCW(const Point& a, const Point& b, const Point& c);
// x strictly right of, or left of, the directed edge e.
bool RightOf(const Point& x, QuadEdge* e);
bool LeftOf(const Point& x, QuadEdge* e);
// d strictly inside the circle through a, b, c when these run
// counter-clockwise (the lifted determinant in absolute coordinates).
bool InCircle(const Point& a, const Point& b, const Point& c, const Point& d);
// √(x² + y²).
double NormXY(const Point& p);
// x within 1e-8 of an end of e or of the segment between them (in XY).
bool OnEdge(const Point& x, QuadEdge* e);

class QuadEdgeSubdivision {
public:
    // The starting triangle a, b, c, which must enclose every point to be
    // inserted. Throws rv::Exception when a, b, c do not run
    // counter-clockwise (a clockwise, collinear or non-finite triangle).
    QuadEdgeSubdivision(const Point& a, const Point& b, const Point& c);
    ~QuadEdgeSubdivision();
    QuadEdgeSubdivision(const QuadEdgeSubdivision&) = delete;
    QuadEdgeSubdivision& operator=(const QuadEdgeSubdivision&) = delete;

    // Inserts x as a vertex and restores the empty-circle property by edge
    // flips. x is first moved by the jitter of Locate (it keeps the jittered
    // position, which is the vertex's). False, with nothing changed but the
    // jitter, when x cannot be placed (not strictly inside the starting
    // triangle, on one of its sides, or not found in 11 walks) or coincides
    // with a vertex. When newTriangles is given, the triangles around the new
    // vertex are appended, each listing the new vertex first, clockwise
    // around it.
    bool InsertSite(Point& x, std::vector<TrianglePoints>* newTriangles);

    // Moves x by a jitter of at most 5e-6 in x and in y (z unchanged) and
    // walks from the last inserted vertex to the triangle that holds it.
    // Returns an edge with that triangle on its left (x inside it or on its
    // border), or an edge with x at one end. A walk longer than 4 steps per
    // record plus 10 restarts with a new jitter from x's original position;
    // null after 11 walks, or at once when the jittered x is not strictly
    // inside the starting triangle.
    //
    // The jitter is reproducible: each subdivision draws from its own
    // std::mt19937 seeded with 5489, two draws per walk (for x, then y),
    // each divided by 2^32 − 1 to give r in [0, 1]; x0 + r·1e-5 − 5e-6.
    QuadEdge* Locate(Point& x);

    // Appends every triangle (faces left of the primal edges, each once) to
    // out and returns out's new size. innerOnly leaves out the triangles
    // with a corner of the starting triangle; otherwise the outer face,
    // bounded by the three corners, is listed too (clockwise).
    std::int64_t Triangles(std::vector<TrianglePoints>& out, bool innerOnly);

    // Calls f(origin, destination) for every directed primal edge that
    // touches no corner of the starting triangle: each such edge twice, once
    // in each direction.
    void ForEachEdge(std::function<void(const Point& org, const Point& dest)> f) const;

    // Inserts a vertex wherever the segment a–b (taken at z 0) crosses an
    // edge strictly inside both, at least 1e-4 from the ends of either; the
    // vertex gets z interpolated along the crossed edge. An edge with an end
    // within 1e-5 of the line a–b (in XY) only touches it and is passed over.
    // Edges added on the way are visited too. The segment itself is not
    // forced into the triangulation. Returns the number of vertices made
    // (crossings that find no place are not counted).
    int InsertEdge(const Point& a, const Point& b, std::vector<TrianglePoints>* newTriangles);

    // The edge primitives: a new unattached record (its e0 returned); a new
    // edge from a.Dest to b.Org spliced into place; e unlinked and its record
    // marked deleted.
    QuadEdge* MakeEdge();
    QuadEdge* Connect(QuadEdge* a, QuadEdge* b);
    void DeleteEdge(QuadEdge* e);

    // Every record made, in order of creation, deleted ones included.
    const std::vector<QuadEdgeRecord*>& Records() const { return records_; }

private:
    struct Jitter;

    bool IsCorner(const Point& p) const;
    bool InsideCorners(const Point& p) const;

    QuadEdge* startingEdge_ = nullptr;
    std::vector<QuadEdgeRecord*> records_;
    std::shared_ptr<Point> corners_[3];
    std::vector<std::unique_ptr<QuadEdgeRecord[]>> blocks_;  // storage of the records
    std::size_t blockUsed_ = 0;
    std::unique_ptr<Jitter> jitter_;
};
