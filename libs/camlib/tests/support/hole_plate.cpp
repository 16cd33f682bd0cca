#include "support/hole_plate.h"

#include "support/box_surfaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace camlib::test {

namespace {

// Half the width of the square tile round a hole, mm.
constexpr double kTileHalf = 10.0;

Point2d OnCircle(const PlateHole& h, double radius, double angle)
{
    return {h.x + radius * std::cos(angle), h.y + radius * std::sin(angle)};
}

// Where the ray from the hole's centre at this angle leaves its tile.
Point2d OnTile(const PlateHole& h, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double reach = kTileHalf / std::max(std::fabs(c), std::fabs(s));
    return {h.x + reach * c, h.y + reach * s};
}

// The tile round the hole at height z, facing up or down, with the hole's
// polygon cut out of it (open) or not.
void Tile(FaceList& f, const HolePlate& plate, const PlateHole& h, double z, bool up, bool open)
{
    if (!open) {
        f.Level(h.x - kTileHalf, h.y - kTileHalf, h.x + kTileHalf, h.y + kTileHalf, z, up);
        return;
    }
    const double r = 0.5 * h.diameter;
    for (int k = 0; k < plate.sides; ++k) {
        const double a0 = 2.0 * std::numbers::pi * k / plate.sides;
        const double a1 = 2.0 * std::numbers::pi * (k + 1) / plate.sides;
        const Point2d c0 = OnCircle(h, r, a0), c1 = OnCircle(h, r, a1);
        const Point2d s0 = OnTile(h, a0), s1 = OnTile(h, a1);
        const Point p[4] = {Point(c0.x, c0.y, z), Point(s0.x, s0.y, z), Point(s1.x, s1.y, z), Point(c1.x, c1.y, z)};
        if (up) f.Quad(p[0], p[1], p[2], p[3]);
        else f.Quad(p[3], p[2], p[1], p[0]);
    }
}

}  // namespace

double HolePlate::Cusp(const PlateHole& hole) const
{
    return 0.5 * hole.diameter * (1.0 - std::cos(std::numbers::pi / sides));
}

std::vector<Triangle> HolePlateTriangles(const HolePlate& plate)
{
    FaceList f;
    const double top = plate.thickness;
    f.Walls({{0, plate.sizeY}, {plate.sizeX, plate.sizeY}, {plate.sizeX, 0}, {0, 0}}, 0.0, top);
    std::vector<double> xs = {0.0, plate.sizeX}, ys = {0.0, plate.sizeY};
    for (const PlateHole& h : plate.holes) {
        const double r = 0.5 * h.diameter;
        std::vector<Point2d> wall;
        for (int k = 0; k < plate.sides; ++k) wall.push_back(OnCircle(h, r, 2.0 * std::numbers::pi * k / plate.sides));
        const double floor = plate.Through(h) ? 0.0 : top - h.depth;
        f.Walls(wall, floor, top);
        Tile(f, plate, h, top, true, true);
        Tile(f, plate, h, 0.0, false, plate.Through(h));
        if (!plate.Through(h)) {
            for (int k = 0; k < plate.sides; ++k) {
                const Point2d a = wall[k], b = wall[(k + 1) % plate.sides];
                f.triangles.push_back({Point(h.x, h.y, floor), Point(a.x, a.y, floor), Point(b.x, b.y, floor)});
            }
        }
        xs.insert(xs.end(), {h.x - kTileHalf, h.x + kTileHalf});
        ys.insert(ys.end(), {h.y - kTileHalf, h.y + kTileHalf});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // The faces between the tiles, cell by cell of the tiles' lines.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const double cx = 0.5 * (xs[i] + xs[i + 1]), cy = 0.5 * (ys[j] + ys[j + 1]);
            const bool inTile = std::any_of(plate.holes.begin(), plate.holes.end(), [&](const PlateHole& h) {
                return std::fabs(cx - h.x) < kTileHalf && std::fabs(cy - h.y) < kTileHalf;
            });
            if (inTile) continue;
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], top, true);
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], 0.0, false);
        }
    return f.triangles;
}

HolePlate FineHolePlate(int sides)
{
    HolePlate plate;
    plate.sizeX = 40.0;
    plate.sizeY = 30.0;
    plate.thickness = 5.0;
    plate.sides = sides;
    plate.holes = {kFineHole};
    return plate;
}

}  // namespace camlib::test
