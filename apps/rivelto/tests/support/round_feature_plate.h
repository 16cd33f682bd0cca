#pragma once
// A 40 × 40 × 10 plate (x, y −20..20, z 0..10) with round features made of
// 64-gons — through holes (with their wall or without it, leaving the part
// open), blind holes and round bosses — as triangles wound outward, every
// shared corner met exactly. For the tests of the hole commands.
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

// The plate's face at z with the outlines cut out, facing up or down.
inline void AddPlateFace(std::vector<CFace>& faces, double z, std::vector<std::vector<Point>> openings, bool up)
{
    std::vector<Point> square;
    for (const auto& [x, y] : {std::pair{-kPlateHalf, -kPlateHalf}, {kPlateHalf, -kPlateHalf}, {kPlateHalf, kPlateHalf}, {-kPlateHalf, kPlateHalf}})
        square.emplace_back(x, y, z);
    openings.insert(openings.begin(), square);
    AddFlatFace(faces, z, openings, up);
}

// The wall of a round feature from zLow to zHigh, facing its axis (a hole)
// or away from it (a boss).
inline void AddWall(std::vector<CFace>& faces, const Round& r, double zLow, double zHigh, bool inward)
{
    const std::vector<Point> low = Ring(r, zLow), high = Ring(r, zHigh);
    for (int i = 0; i < kRoundSides; ++i) {
        const int j = (i + 1) % kRoundSides;
        const Point mid = (low[i] + low[j]) * 0.5;
        const Point radial(mid.x - r.x, mid.y - r.y, 0);
        AddQuad(faces, low[i], low[j], high[j], high[i], inward ? radial * -1.0 : radial);
    }
}

// A flat disc on the ring at z, facing up.
inline void AddDisc(std::vector<CFace>& faces, const Round& r, double z)
{
    const std::vector<Point> ring = Ring(r, z);
    const Point centre(r.x, r.y, z);
    for (int i = 0; i < kRoundSides; ++i) AddFace(faces, centre, ring[i], ring[(i + 1) % kRoundSides], Point(0, 0, 1));
}

inline std::vector<CFace> PlateFaces(const std::vector<Round>& rounds)
{
    std::vector<CFace> faces;
    std::vector<std::vector<Point>> top, bottom;
    for (const Round& r : rounds) {
        top.push_back(Ring(r, kPlateThickness));
        if (r.kind == RoundKind::Through || r.kind == RoundKind::ThroughNoWall) bottom.push_back(Ring(r, 0.0));
        if (r.kind == RoundKind::Counterbore) bottom.push_back(Ring({r.kind, r.x, r.y, r.inner}, 0.0));
    }
    AddPlateFace(faces, kPlateThickness, top, true);
    AddPlateFace(faces, 0.0, bottom, false);
    const Point c[4] = {{-kPlateHalf, -kPlateHalf, 0}, {kPlateHalf, -kPlateHalf, 0}, {kPlateHalf, kPlateHalf, 0}, {-kPlateHalf, kPlateHalf, 0}};
    for (int i = 0; i < 4; ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % 4];
        const Point up(0, 0, kPlateThickness);
        AddQuad(faces, a, b, b + up, a + up, Point((a.x + b.x) / 2, (a.y + b.y) / 2, 0));
    }
    for (const Round& r : rounds) {
        switch (r.kind) {
        case RoundKind::Through: AddWall(faces, r, 0.0, kPlateThickness, true); break;
        case RoundKind::ThroughNoWall: break;
        case RoundKind::Blind:
            AddWall(faces, r, kPlateThickness - r.depth, kPlateThickness, true);
            AddDisc(faces, r, kPlateThickness - r.depth);
            break;
        case RoundKind::Boss:
            AddWall(faces, r, kPlateThickness, kPlateThickness + r.depth, false);
            AddDisc(faces, r, kPlateThickness + r.depth);
            break;
        case RoundKind::Counterbore: {
            const Round below{r.kind, r.x, r.y, r.inner};
            const double step = kPlateThickness - r.depth;
            AddWall(faces, r, step, kPlateThickness, true);
            AddFlatFace(faces, step, {Ring(r, step), Ring(below, step)}, true);
            AddWall(faces, below, 0.0, step, true);
            break;
        }
        }
    }
    return faces;
}

}  // namespace rivelto::test
