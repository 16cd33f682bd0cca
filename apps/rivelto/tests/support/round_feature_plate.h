#pragma once
// A 40 × 40 × 10 plate (x, y −20..20, z 0..10), or a plate of another
// rectangle and thickness, with round features made of 64-gons — through
// holes (with their wall or without it, leaving the part open), blind holes
// and round bosses — as triangles wound outward, every shared corner met
// exactly. For the tests of the hole commands and of the cut-out.
// Millimetres.
#include "rivelto/contour_tessellator.h"
#include "rv/face.h"
#include "rv/point.h"
#include "rv/polyline.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace rivelto::test {

inline constexpr double kPlateHalf = 20.0;       // the plate's half width
inline constexpr double kPlateThickness = 10.0;  // its top; the bottom is z 0
inline constexpr int kRoundSides = 64;

enum class RoundKind { Through, ThroughNoWall, Blind, Boss, Counterbore };

// A round feature at (x, y): depth is a blind hole's or a counterbore's
// depth below the top or a boss's height above it; inner is the diameter of
// the through hole below a counterbore.
struct Round {
    RoundKind kind;
    double x, y, diameter, depth = 0.0, inner = 0.0;
};

// The corners of a round feature, rounded to float so that every face that
// shares them meets them exactly.
inline std::vector<Point> Ring(const Round& r, double z)
{
    std::vector<Point> ring;
    for (int i = 0; i < kRoundSides; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kRoundSides;
        ring.emplace_back(Pointf(Point(r.x + r.diameter / 2 * std::cos(a), r.y + r.diameter / 2 * std::sin(a), z)));
    }
    return ring;
}

// A face wound to face `facing`.
inline void AddFace(std::vector<CFace>& faces, const Point& a, const Point& b, const Point& c, const Point& facing)
{
    CFace face(a, b, c, facing);
    face.FixOrder();
    face.RecomputeNormal();
    faces.push_back(face);
}

inline void AddQuad(std::vector<CFace>& faces, const Point& a, const Point& b, const Point& c, const Point& d,
             const Point& facing)
{
    AddFace(faces, a, b, c, facing);
    AddFace(faces, a, c, d, facing);
}

// A flat face at z: what the outlines enclose under the odd rule, facing up
// or down.
inline void AddFlatFace(std::vector<CFace>& faces, double z, const std::vector<std::vector<Point>>& outlines, bool up)
{
    ContourTessellator& t = GetContourTessellator();
    t.ClearTriangles();
    t.SetWindingRule(kTessWindingOdd);
    t.BeginPolygon();
    for (const std::vector<Point>& ring : outlines) {
        CPolyline outline;
        for (const Point& p : ring) outline.Add(Point(p.x, p.y, z));
        t.AddContourPoints(outline);
    }
    t.EndPolygon();
    for (const auto& tri : t.triangles) AddFace(faces, tri[0], tri[1], tri[2], Point(0, 0, up ? 1 : -1));
    t.ClearTriangles();
}

// A plate's rectangle seen from above and its top; its bottom is z 0.
struct PlateOutline {
    double x0 = -kPlateHalf, y0 = -kPlateHalf, x1 = kPlateHalf, y1 = kPlateHalf;
    double thickness = kPlateThickness;
};

// The plate's face at z with the outlines cut out, facing up or down.
inline void AddPlateFace(std::vector<CFace>& faces, const PlateOutline& plate, double z,
                         std::vector<std::vector<Point>> openings, bool up)
{
    std::vector<Point> square;
    for (const auto& [x, y] : {std::pair{plate.x0, plate.y0}, {plate.x1, plate.y0}, {plate.x1, plate.y1}, {plate.x0, plate.y1}})
        square.emplace_back(x, y, z);
    openings.insert(openings.begin(), square);
    AddFlatFace(faces, z, openings, up);
}

// The upright wall on a convex outline (its corners' XY) from zLow to
// zHigh, facing into the outline (an opening) or out of it (a boss).
inline void AddRingWall(std::vector<CFace>& faces, const std::vector<Point>& ring, double zLow, double zHigh,
                        bool inward)
{
    Point centre;
    for (const Point& p : ring) centre = centre + Point(p.x, p.y, 0) * (1.0 / ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point a(ring[i].x, ring[i].y, 0);
        const Point b(ring[(i + 1) % ring.size()].x, ring[(i + 1) % ring.size()].y, 0);
        const Point outward = (a + b) * 0.5 - centre;
        const Point low(0, 0, zLow), high(0, 0, zHigh);
        AddQuad(faces, a + low, b + low, b + high, a + high, inward ? outward * -1.0 : outward);
    }
}

// The wall of a round feature from zLow to zHigh, facing its axis (a hole)
// or away from it (a boss).
inline void AddWall(std::vector<CFace>& faces, const Round& r, double zLow, double zHigh, bool inward)
{
    AddRingWall(faces, Ring(r, zLow), zLow, zHigh, inward);
}

// The four sides of the plate, facing out.
inline void AddPlateSides(std::vector<CFace>& faces, const PlateOutline& plate)
{
    const Point c[4] = {{plate.x0, plate.y0, 0}, {plate.x1, plate.y0, 0}, {plate.x1, plate.y1, 0}, {plate.x0, plate.y1, 0}};
    const Point middle((plate.x0 + plate.x1) / 2, (plate.y0 + plate.y1) / 2, 0);
    for (int i = 0; i < 4; ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % 4];
        const Point up(0, 0, plate.thickness);
        AddQuad(faces, a, b, b + up, a + up, (a + b) * 0.5 - middle);
    }
}

// A flat disc on the ring at z, facing up.
inline void AddDisc(std::vector<CFace>& faces, const Round& r, double z)
{
    const std::vector<Point> ring = Ring(r, z);
    const Point centre(r.x, r.y, z);
    for (int i = 0; i < kRoundSides; ++i) AddFace(faces, centre, ring[i], ring[(i + 1) % kRoundSides], Point(0, 0, 1));
}

// The plate with its round features; depths are measured from its top.
inline std::vector<CFace> PlateFaces(const PlateOutline& plate, const std::vector<Round>& rounds)
{
    const double top = plate.thickness;
    std::vector<CFace> faces;
    std::vector<std::vector<Point>> upper, lower;
    for (const Round& r : rounds) {
        upper.push_back(Ring(r, top));
        if (r.kind == RoundKind::Through || r.kind == RoundKind::ThroughNoWall) lower.push_back(Ring(r, 0.0));
        if (r.kind == RoundKind::Counterbore) lower.push_back(Ring({r.kind, r.x, r.y, r.inner}, 0.0));
    }
    AddPlateFace(faces, plate, top, upper, true);
    AddPlateFace(faces, plate, 0.0, lower, false);
    AddPlateSides(faces, plate);
    for (const Round& r : rounds) {
        switch (r.kind) {
        case RoundKind::Through: AddWall(faces, r, 0.0, top, true); break;
        case RoundKind::ThroughNoWall: break;
        case RoundKind::Blind:
            AddWall(faces, r, top - r.depth, top, true);
            AddDisc(faces, r, top - r.depth);
            break;
        case RoundKind::Boss:
            AddWall(faces, r, top, top + r.depth, false);
            AddDisc(faces, r, top + r.depth);
            break;
        case RoundKind::Counterbore: {
            const Round below{r.kind, r.x, r.y, r.inner};
            const double step = top - r.depth;
            AddWall(faces, r, step, top, true);
            AddFlatFace(faces, step, {Ring(r, step), Ring(below, step)}, true);
            AddWall(faces, below, 0.0, step, true);
            break;
        }
        }
    }
    return faces;
}

// The 40 × 40 × 10 plate about the origin.
inline std::vector<CFace> PlateFaces(const std::vector<Round>& rounds)
{
    return PlateFaces(PlateOutline(), rounds);
}

}  // namespace rivelto::test
