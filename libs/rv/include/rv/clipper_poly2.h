#pragma once
// clipper_poly2: a planar polygon set, a list of closed integer paths
// (rv/clipper_path.h: 1000 units per mm, truncated) on which boolean
// operations, cleaning, simplification, offsets and containment tests run.
// A plain value: copies copy every path. No orientation or simplicity
// invariant is kept; each operation says what it produces.
//
// Every operation uses even-odd fill for both operands. Paths returned by
// an operation run counter-clockwise for outer boundaries and clockwise for
// holes; vertices that survive an operation keep their Z, points made at
// crossings get Z 0. The order of the paths in a result is the clipping
// library's.
//
// Failures: an operation that the clipping library reports as failed throws
// rv::Exception "clipper_poly2::<operation>(), clipping failed", so a failed
// operation never passes as an empty result. A coordinate outside the
// library's range throws rv::Exception (rv/clipper_path.h). Reading members
// with an index outside the set return false (0 for AreaOf) and leave their
// outputs untouched.
//
// Threads: every operation works on its own copies; different sets may be
// used on different threads at once. A set is not locked.
#include <cstdint>
#include <vector>

#include "rv/clipper_path.h"

class CPolyline;
class CPolyline2d;

class clipper_poly2 {
public:
    // Walks the paths, each read as a closed CPolyline2d (GetPolyline2d).
    class iterator {
    public:
        iterator(const clipper_poly2* set, std::uint64_t index) : set_(set), index_(index) {}
        CPolyline2d operator*() const;
        iterator& operator++()
        {
            ++index_;
            return *this;
        }
        // Compares the indexes only.
        bool operator!=(const iterator& other) const { return index_ != other.index_; }

    private:
        const clipper_poly2* set_;
        std::uint64_t index_;
    };

    clipper_poly2() = default;
    // AddPolyline(polyline, false) into an empty set.
    explicit clipper_poly2(const CPolyline& polyline);
    // AddPolyline2d(polyline, false) into an empty set.
    explicit clipper_poly2(const CPolyline2d& polyline);
    // The one path, copied unchanged (its orientation too).
    explicit clipper_poly2(const ClipperZ::Path& path);

    void Swap(clipper_poly2& other) { paths_.swap(other.paths_); }
    void Clear() { paths_.clear(); }
    int Size() const { return static_cast<int>(paths_.size()); }
    int Count() const { return Size(); }
    bool IsEmpty() const { return paths_.empty(); }
    bool Empty() const { return paths_.empty(); }
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, paths_.size()); }
    // The paths in order.
    const ClipperZ::Paths& Paths() const { return paths_; }

    // ------------------------------------------------------ polylines in and out
    // Appends the polyline as one path (X, Y, Z scaled), outer orientation
    // unless hole; true.
    bool AddPolyline(const CPolyline& polyline, bool hole);
    // The same with Z 0.
    bool AddPolyline2d(const CPolyline2d& polyline, bool hole);
    // Path i as a closed polyline (first point appended again when there are
    // more than 2); hole is set when the path runs clockwise. A path that
    // came from a closed polyline and never went through an operation reads
    // back with its end point twice. False for an index outside the set.
    bool GetPolyline(int i, CPolyline& out, bool& hole) const;
    // As GetPolyline with every z 0.
    bool GetPolylineXY(int i, CPolyline& out) const;
    bool GetPolyline2d(int i, CPolyline2d& out, bool& hole) const;
    bool GetPolyline2d(int i, CPolyline2d& out) const;
    // A new set of the outer paths only, each read back through millimetres
    // (a coordinate may move by one unit).
    clipper_poly2 GetOuterPolylines() const;

    // ------------------------------------------------------ measures and tests
    // Sum of the signed areas in square units (1e6 per mm²); holes count
    // negative.
    double Area() const;
    // Signed area of path i; 0 for an index outside the set.
    double AreaOf(int i) const;
    // other minus this is empty.
    bool Contains(const clipper_poly2& other) const;
    // this and other have a common area.
    bool Intersects(const clipper_poly2& other) const;
    // this xor other is empty.
    bool IsSameShape(const clipper_poly2& other) const;
    // No path has a vertex that repeats a neighbour, a zero-width spike or a
    // vertex on the straight line between its neighbours; true when empty.
    bool IsClean() const;

    // ------------------------------------------------------ set operations
    // New sets; the operands are unchanged. This set is the subject.
    clipper_poly2 Union(const clipper_poly2& other) const;
    clipper_poly2 Intersection(const clipper_poly2& other) const;
    // This minus other.
    clipper_poly2 Difference(const clipper_poly2& other) const;
    clipper_poly2 Xor(const clipper_poly2& other) const;
    // Of two one-path sets made from the polylines (outer orientation).
    static clipper_poly2 Union(const CPolyline& a, const CPolyline& b);
    static clipper_poly2 Intersection(const CPolyline& a, const CPolyline& b);
    static clipper_poly2 Xor(const CPolyline& a, const CPolyline& b);
    static clipper_poly2 Union(const CPolyline2d& a, const CPolyline2d& b);
    static clipper_poly2 Intersection(const CPolyline2d& a, const CPolyline2d& b);
    static clipper_poly2 Xor(const CPolyline2d& a, const CPolyline2d& b);

    // A copy without vertices closer than 1.415 units to a neighbour or to
    // the line through their neighbours.
    clipper_poly2 Clean() const;
    // In place: the paths become their strictly simple union (even-odd).
    void Simplify();
    static clipper_poly2 Simplified(const CPolyline& polyline);
    static clipper_poly2 Simplified(const CPolyline2d& polyline);
    // The outline cleaned and simplified; when that gives several paths,
    // the union of those (each taken as a filled piece, holes included) whose
    // area is at least minArea (mm²), with Z 0. One path or none is returned
    // as it is, whatever its area.
    static clipper_poly2 RemoveSmallPieces(const CPolyline& outline, double minArea);
    // The polyline cleaned and simplified; of several paths the one of
    // largest absolute area (the first of equals), copied unchanged.
    static clipper_poly2 KeepLargestPiece(const CPolyline& polyline);
    static clipper_poly2 KeepLargestPiece(const CPolyline2d& polyline);
    // Round-joined offset by distance (mm, rounded half up to whole units):
    // a positive distance grows outer boundaries and shrinks holes. Points
    // get Z 0 unless the rounded distance is 0.
    clipper_poly2 Offset(double distance) const;
    // The pieces of an open polyline that lie inside the set, unscaled and
    // not closed, in the library's order. The polyline is first oriented as
    // an outer boundary (reversed when its point ring runs clockwise), so the
    // pieces may run against the input's direction.
    std::vector<CPolyline2d> ClipOpen(const CPolyline2d& polyline) const;

    // ------------------------------------------------------ relation of two polygons
    // 0 the polygons overlap (their union is one polygon with vertices of
    // both, or made at crossings); 1 they are apart (two pieces), also for
    // an empty input and when the union has no piece or more than two;
    // 2 b contains a; 3 a contains b; 4 they cover the same area.
    // Overwrites the Z of every point of a with 1 and of b with 2. A vertex
    // that a and b share counts as a vertex of both. Logs the piece areas of
    // a self-intersecting input at info level.
    static int GetOrientation(ClipperZ::Path& a, ClipperZ::Path& b);
    // 1 when either polyline is empty, or when checkBoxes is set and their
    // path boxes do not overlap (PathBoxesOverlap); otherwise the path form.
    static int GetOrientation(const CPolyline2d& a, const CPolyline2d& b, bool checkBoxes);
    static int GetOrientation(const CPolyline& a, const CPolyline& b, bool checkBoxes);

private:
    ClipperZ::Paths paths_;
};
