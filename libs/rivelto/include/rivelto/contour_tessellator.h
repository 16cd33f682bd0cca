#pragma once
// Filling closed 2-D outlines with triangles under a winding rule, through
// GLU's polygon tessellator (which needs no GL context).
//
// ContourTessellator is one object for the whole process
// (GetContourTessellator), created on first use and never destroyed. It is
// not guarded: one thread uses it, one tessellation at a time. One
// tessellation goes
//
//   ContourTessellator& t = GetContourTessellator();
//   t.ClearTriangles();
//   t.SetWindingRule(kTessWindingOdd);
//   t.BeginPolygon();
//   t.AddContour(outline);      // for each closed outline
//   t.EndPolygon();
//   ... t.triangles ...
//
// No normal is given to the tessellator: it finds the plane of the outlines
// itself, so the triangles' winding may run either way. Where outlines
// cross, the tessellator makes a vertex at the crossing. Outlines it cannot
// handle yield fewer triangles or none, without a message: callers look at
// the result. Coordinates are taken as given (model units).
#include <array>
#include <deque>
#include <vector>

#include "rv/point.h"

class CPolyline;
class CPolylinef;
class GLUtesselator;

// GLU's winding-rule property and its odd rule: a point is inside when a
// ray from it crosses the outlines an odd number of times.
constexpr int kTessWindingRuleProperty = 100140;  // GLU_TESS_WINDING_RULE
constexpr int kTessWindingOdd = 100130;           // GLU_TESS_WINDING_ODD

class ContourTessellator {
public:
    using Triangle = std::array<Point, 3>;

    // The output, in the order the tessellator delivers it; beginning a
    // polygon does not clear it.
    std::vector<Triangle> triangles;

    ContourTessellator(const ContourTessellator&) = delete;
    ContourTessellator& operator=(const ContourTessellator&) = delete;

    // Sets the tessellator's winding rule (kTessWindingOdd, or another of
    // GLU's GLU_TESS_WINDING_* values).
    void SetWindingRule(int rule);
    void ClearTriangles() { triangles.clear(); }
    void BeginPolygon();
    // One closed outline: reduced by Douglas–Peucker at kContourReduction,
    // its closing point (first and last within 1e-5) dropped, the tip of
    // every spike (where it runs out and back along one line, within
    // kContourReduction: no material) dropped; an outline of two points or
    // fewer after that adds nothing (PrepareContour).
    void AddContour(CPolyline contour);
    // The same in single precision, except that every outline is added
    // whatever its number of points (fewer than three enclose nothing); an
    // empty one adds nothing.
    void AddContour(CPolylinef contour);
    // One closed outline of exactly these points, in order, without a
    // repeated closing point; nothing is reduced or dropped. For callers
    // that build more on the same points (the walls of an extrusion).
    void AddContourPoints(const CPolyline& points);
    // Ends the polygon: the tessellator delivers its triangles, appended to
    // the list. Returns true.
    bool EndPolygon();

    int TriangleCount() const { return static_cast<int>(triangles.size()); }
    // Index in 0 .. TriangleCount() − 1 (not tested).
    const Triangle& GetTriangle(int i) const { return triangles[static_cast<std::size_t>(i)]; }

    // The Douglas–Peucker tolerance of AddContour (model units).
    static constexpr double kContourReduction = 1e-4;
    // The points that AddContour(CPolyline) passes to the tessellator: the
    // outline reduced, without its closing point; empty when two points or
    // fewer remain after the reduction.
    static CPolyline PrepareContour(CPolyline contour);

private:
    friend ContourTessellator& GetContourTessellator();
    ContourTessellator();

    // A vertex as the tessellator holds it; contour counts the outlines
    // added (−1 for a vertex made at a crossing). Nothing reads it.
    struct VertexRecord {
        double xyz[3];
        int contour;
    };

    static void Begin(unsigned kind);
    static void Vertex(void* record);
    static void Combine(double coords[3], void* neighbours[4], float weights[4], void** out);
    static void EdgeFlag(unsigned char flag);
    void Emit(const Point& a, const Point& b, const Point& c);

    GLUtesselator* tess_ = nullptr;
    // Every record handed to the tessellator during the current polygon;
    // addresses stay while the deque grows at its end.
    std::deque<VertexRecord> records_;
    int edgeFlag_ = 0;        // the last edge flag reported
    int primitiveKind_ = -1;  // 4 triangles, 5 strip, 6 fan; −1 outside a primitive
    std::vector<Point> current_;  // vertices of the current primitive not yet used
    int doubleContours_ = 0;
    int floatContours_ = 0;
};

// The one tessellator of the process.
ContourTessellator& GetContourTessellator();

// The outlines of the region that the closed outlines enclose under the odd
// rule, without the tessellator's triangles: where outlines cross they are
// cut at the crossing, and every outline returned bounds the region on its
// left seen from +Z (outer outlines counter-clockwise, holes clockwise),
// whichever way the given ones ran. Each is given without a repeated
// closing point. The outlines are taken as given (nothing reduced); a
// crossing gets the z the tessellator interpolates. Uses a tessellator of
// its own, so it may run beside a ContourTessellator polygon.
std::vector<CPolyline> OddRuleBoundaries(const std::vector<CPolyline>& outlines);
