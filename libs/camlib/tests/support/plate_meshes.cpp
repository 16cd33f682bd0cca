#include "support/plate_meshes.h"

#include "rv/point_hash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <utility>

namespace camlib::test {

namespace {

// The predicates in long double on differences of the doubles given: the
// corners of a finely meshed hole lie a micrometre apart, their turns far
// above the rounding of these sums.
using Real = long double;

// Twice the signed area of a, b, c: above 0 when counter-clockwise.
Real Orient(const Point2d& a, const Point2d& b, const Point2d& c)
{
    return (Real(b.x) - a.x) * (Real(c.y) - a.y) - (Real(b.y) - a.y) * (Real(c.x) - a.x);
}

// Above 0 when d lies inside the circle through the counter-clockwise a, b, c.
Real InCircle(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d)
{
    const Real adx = Real(a.x) - d.x, ady = Real(a.y) - d.y;
    const Real bdx = Real(b.x) - d.x, bdy = Real(b.y) - d.y;
    const Real cdx = Real(c.x) - d.x, cdy = Real(c.y) - d.y;
    const Real ad = adx * adx + ady * ady, bd = bdx * bdx + bdy * bdy, cd = cdx * cdx + cdy * cdy;
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

// Bowyer-Watson: each point added empties the triangles whose circles hold
// it and fans the hole left from the point. Starts from a triangle far
// round the box, whose corners are points 0, 1 and 2.
class Delaunay {
public:
    Delaunay(const Point2d& lo, const Point2d& hi)
    {
        const double d = std::max(hi.x - lo.x, hi.y - lo.y), cx = 0.5 * (lo.x + hi.x), cy = 0.5 * (lo.y + hi.y);
        points_ = {{cx - 100 * d, cy - 100 * d}, {cx + 100 * d, cy - 100 * d}, {cx, cy + 100 * d}};
        tris_.push_back({{0, 1, 2}, {-1, -1, -1}});
        mark_.push_back(0);
    }

    int Add(const Point2d& p)
    {
        const int ip = static_cast<int>(points_.size());
        points_.push_back(p);
        const int start = Locate(p);
        // The triangles whose circles hold p, from the one p lies in.
        ++stamp_;
        std::vector<int> bad = {start}, stack = {start};
        mark_[static_cast<std::size_t>(start)] = stamp_;
        while (!stack.empty()) {
            const Tri t = tris_[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            for (const int nb : t.n) {
                if (nb < 0 || mark_[static_cast<std::size_t>(nb)] == stamp_) continue;
                const Tri& u = tris_[static_cast<std::size_t>(nb)];
                if (InCircle(At(u.v[0]), At(u.v[1]), At(u.v[2]), p) > 0) {
                    mark_[static_cast<std::size_t>(nb)] = stamp_;
                    bad.push_back(nb);
                    stack.push_back(nb);
                }
            }
        }
        // The hole's border, each side with the triangle beyond it, fanned
        // from p; new triangles find their neighbours by their first corner.
        std::vector<std::pair<int, int>> byFirst;
        for (const int b : bad) {
            const Tri t = tris_[static_cast<std::size_t>(b)];
            tris_[static_cast<std::size_t>(b)].alive = false;
            for (int k = 0; k < 3; ++k) {
                const int nb = t.n[k];
                if (nb >= 0 && mark_[static_cast<std::size_t>(nb)] == stamp_) continue;
                const int a = t.v[(k + 1) % 3], c = t.v[(k + 2) % 3];
                if (!(Orient(At(a), At(c), p) > 0)) throw std::runtime_error("Delaunay: a hole not seen from its point");
                const int made = static_cast<int>(tris_.size());
                tris_.push_back({{a, c, ip}, {-1, -1, nb}});
                mark_.push_back(0);
                if (nb >= 0)
                    for (int& back : tris_[static_cast<std::size_t>(nb)].n)
                        if (back == b) back = made;
                byFirst.emplace_back(a, made);
            }
        }
        std::sort(byFirst.begin(), byFirst.end());
        for (const auto& [first, made] : byFirst) {
            // (a, c, p) meets (c, x, p) across c-p.
            const int c = tris_[static_cast<std::size_t>(made)].v[1];
            const auto next = std::lower_bound(byFirst.begin(), byFirst.end(), std::make_pair(c, -1));
            if (next == byFirst.end() || next->first != c) throw std::runtime_error("Delaunay: an open fan");
            tris_[static_cast<std::size_t>(made)].n[0] = next->second;
            tris_[static_cast<std::size_t>(next->second)].n[1] = made;
        }
        last_ = byFirst.back().second;
        return ip;
    }

    const Point2d& At(int i) const { return points_[static_cast<std::size_t>(i)]; }

    // The triangles left, counter-clockwise, that `keep` keeps (given their
    // corners' indices); never one with a corner of the first triangle.
    template <class Keep>
    std::vector<std::array<int, 3>> Triangles(Keep keep) const
    {
        std::vector<std::array<int, 3>> out;
        for (const Tri& t : tris_)
            if (t.alive && t.v[0] > 2 && t.v[1] > 2 && t.v[2] > 2 && keep(t.v)) out.push_back(t.v);
        return out;
    }

private:
    struct Tri {
        std::array<int, 3> v;
        // n[k]: the triangle across the side opposite v[k].
        std::array<int, 3> n;
        bool alive = true;
    };

    // A triangle that holds p (sides included): a walk from the last one
    // made, across any side p lies beyond.
    int Locate(const Point2d& p) const
    {
        int t = last_;
        for (std::size_t steps = 0; steps < tris_.size(); ++steps) {
            const Tri& u = tris_[static_cast<std::size_t>(t)];
            int across = -1;
            for (int j = 0; j < 3; ++j) {
                const int k = static_cast<int>((steps + static_cast<std::size_t>(j)) % 3);
                if (Orient(At(u.v[(k + 1) % 3]), At(u.v[(k + 2) % 3]), p) < 0) {
                    across = u.n[k];
                    break;
                }
            }
            if (across < 0) return t;
            t = across;
        }
        throw std::runtime_error("Delaunay: a point outside the triangulation");
    }

    std::vector<Point2d> points_;
    std::vector<Tri> tris_;
    std::vector<int> mark_;
    int stamp_ = 0;
    int last_ = 0;
};

Point2d OnHole(const PlateHole& h, int sides, int k)
{
    const double a = 2.0 * std::numbers::pi * k / sides;
    return {h.x + 0.5 * h.diameter * std::cos(a), h.y + 0.5 * h.diameter * std::sin(a)};
}

std::vector<Point2d> HolePolygon(const PlateHole& h, int sides)
{
    std::vector<Point2d> corners;
    for (int k = 0; k < sides; ++k) corners.push_back(OnHole(h, sides, k));
    return corners;
}

// The points from a to b, both included, about `spacing` apart; the same
// points for the same two ends.
std::vector<Point2d> Split(const Point2d& a, const Point2d& b, double spacing)
{
    const bool forward = a.x < b.x || (a.x == b.x && a.y < b.y);
    const Point2d& p = forward ? a : b;
    const Point2d& q = forward ? b : a;
    const int n = std::max(1, static_cast<int>(std::lround(std::hypot(q.x - p.x, q.y - p.y) / spacing)));
    std::vector<Point2d> points;
    for (int k = 0; k <= n; ++k) points.push_back({p.x + (q.x - p.x) * k / n, p.y + (q.y - p.y) * k / n});
    if (!forward) std::reverse(points.begin(), points.end());
    return points;
}

// The closed loop through the corners, each side split at about `spacing`.
std::vector<Point2d> SplitLoop(const std::vector<Point2d>& corners, double spacing)
{
    std::vector<Point2d> loop;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::vector<Point2d> side = Split(corners[i], corners[(i + 1) % corners.size()], spacing);
        loop.insert(loop.end(), side.begin(), side.end() - 1);
    }
    return loop;
}

// The walls of the closed loop from z0 to z1, facing to the right of its
// travel seen from above: out of the material that the loop keeps on its
// left.
void Walls(std::vector<Triangle>& out, const std::vector<Point2d>& loop, double z0, double z1)
{
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2d& p = loop[i];
        const Point2d& q = loop[(i + 1) % loop.size()];
        out.push_back({Point(p.x, p.y, z0), Point(q.x, q.y, z0), Point(q.x, q.y, z1)});
        out.push_back({Point(p.x, p.y, z0), Point(q.x, q.y, z1), Point(p.x, p.y, z1)});
    }
}

// A number in [0, 1) that follows from i and j alone.
double Scatter(int i, int j)
{
    const double s = std::sin(i * 12.9898 + j * 78.233) * 43758.5453;
    return s - std::floor(s);
}

// A grid of points about `spacing` apart strictly inside the rectangle
// from lo to hi, each moved by up to a sixth of the spacing, added to
// `points`.
void AddGrid(std::vector<Point2d>& points, const Point2d& lo, const Point2d& hi, double spacing)
{
    const int nx = std::max(1, static_cast<int>(std::lround((hi.x - lo.x) / spacing)));
    const int ny = std::max(1, static_cast<int>(std::lround((hi.y - lo.y) / spacing)));
    const double sx = (hi.x - lo.x) / nx, sy = (hi.y - lo.y) / ny;
    for (int i = 1; i < nx; ++i)
        for (int j = 1; j < ny; ++j)
            points.push_back({lo.x + (i + (Scatter(i, j) - 0.5) / 3.0) * sx, lo.y + (j + (Scatter(j, i) - 0.5) / 3.0) * sy});
}

// The Delaunay triangles, counter-clockwise, that `keep` keeps; throws
// when one is turned over or they do not add up to `area`.
template <class Keep>
std::vector<std::array<int, 3>> CheckedTriangles(const Delaunay& d, double area, Keep keep)
{
    std::vector<std::array<int, 3>> kept = d.Triangles(keep);
    double sum = 0.0;
    for (const std::array<int, 3>& t : kept) {
        const Real twice = Orient(d.At(t[0]), d.At(t[1]), d.At(t[2]));
        if (!(twice > 0)) throw std::runtime_error("Delaunay: a triangle turned over");
        sum += static_cast<double>(twice) / 2.0;
    }
    if (std::fabs(sum - area) > 1e-9 * area) throw std::runtime_error("Delaunay: the triangles do not cover the face");
    return kept;
}

// Rows of points up a hole's wall, bottom and top included.
constexpr int kWallRows = 4;

// The wall of the hole from z = 0 to `height`, facing into it: the
// Delaunay triangulation of the wall rolled out flat (along the polygon
// from its corner 0, counter-clockwise) and its height squeezed to
// kWallRows rows `spacing` apart, its corners at the top and bottom,
// points up its seam and a grid inside; laid back on the polygon's sides,
// so that a triangle reaching over several sides cuts across the corners
// between.
void DelaunayWall(std::vector<Triangle>& out, const PlateHole& h, int sides, double height, double spacing)
{
    const std::vector<Point2d> corners = HolePolygon(h, sides);
    const double side = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const double length = side * sides, flatHeight = spacing * (kWallRows - 1);
    const double up = height / flatHeight;  // a flat height to the wall's
    // The flat points, each with its place on the wall: the corners and the
    // seam exactly where the faces put them, the points inside on the
    // polygon's side below them.
    std::vector<std::pair<Point2d, Point>> points;
    const auto onCorner = [&](int k, double z) {
        const Point2d& c = corners[static_cast<std::size_t>(k % sides)];
        return Point(c.x, c.y, z);
    };
    for (int k = 0; k <= sides; ++k) {
        const double along = k == sides ? length : side * k;
        points.emplace_back(Point2d{along, 0.0}, onCorner(k, 0.0));
        points.emplace_back(Point2d{along, flatHeight}, onCorner(k, height));
    }
    for (int j = 1; j + 1 < kWallRows; ++j) {
        points.emplace_back(Point2d{0.0, spacing * j}, onCorner(0, spacing * j * up));
        points.emplace_back(Point2d{length, spacing * j}, onCorner(0, spacing * j * up));
    }
    std::vector<Point2d> inside;
    AddGrid(inside, {0, 0}, {length, flatHeight}, spacing);
    for (const Point2d& p : inside) {
        const double along = p.x / side;
        const std::size_t k = std::min(static_cast<std::size_t>(along), corners.size() - 1);
        const Point2d& a = corners[k];
        const Point2d& b = corners[(k + 1) % corners.size()];
        const double t = along - static_cast<double>(k);
        points.emplace_back(p, Point(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), p.y * up));
    }
    // Added along the wall, so that each point empties few triangles.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
        return a.first.x < b.first.x || (a.first.x == b.first.x && a.first.y < b.first.y);
    });
    Delaunay d({0, 0}, {length, flatHeight});
    std::vector<Point> placed(3);
    for (const auto& [flat, at] : points) {
        d.Add(flat);
        placed.push_back(at);
    }
    for (const std::array<int, 3>& t : CheckedTriangles(d, length * flatHeight, [](const std::array<int, 3>&) {
             return true;
         }))
        out.push_back({placed[static_cast<std::size_t>(t[0])], placed[static_cast<std::size_t>(t[2])],
                       placed[static_cast<std::size_t>(t[1])]});
}

// The plate from its top face (counter-clockwise triangles), the same
// mirrored at its bottom and the outer walls along the face's border loop
// (counter-clockwise); `holeWall(out, hole)` adds each hole's wall.
template <class HoleWall>
std::vector<Triangle> Closed(const HolePlate& plate, const std::vector<std::array<Point2d, 3>>& top,
                             const std::vector<Point2d>& border, HoleWall holeWall)
{
    std::vector<Triangle> out;
    const double z = plate.thickness;
    for (const auto& t : top) {
        out.push_back({Point(t[0].x, t[0].y, z), Point(t[1].x, t[1].y, z), Point(t[2].x, t[2].y, z)});
        out.push_back({Point(t[0].x, t[0].y, 0.0), Point(t[2].x, t[2].y, 0.0), Point(t[1].x, t[1].y, 0.0)});
    }
    Walls(out, border, 0.0, z);
    for (const PlateHole& h : plate.holes) holeWall(out, h);
    return out;
}

// Quads between the polygon's corners at the bottom and the top, facing
// into the hole.
void QuadWall(std::vector<Triangle>& out, const PlateHole& h, int sides, double height)
{
    std::vector<Point2d> wall = HolePolygon(h, sides);
    std::reverse(wall.begin(), wall.end());
    Walls(out, wall, 0.0, height);
}

// The area of the plate's top face: the plate less its holes' polygons.
double FaceArea(const HolePlate& plate)
{
    double area = plate.sizeX * plate.sizeY;
    for (const PlateHole& h : plate.holes)
        area -= 0.125 * plate.sides * h.diameter * h.diameter * std::sin(2.0 * std::numbers::pi / plate.sides);
    return area;
}

// Throws std::invalid_argument unless every hole goes right through.
void RequireThroughHoles(const HolePlate& plate)
{
    for (const PlateHole& h : plate.holes)
        if (!plate.Through(h)) throw std::invalid_argument("plate meshes: a blind hole");
}

}  // namespace

std::vector<Triangle> DelaunayPlateTriangles(const HolePlate& plate, double spacing, double wallSpacing,
                                             bool inside)
{
    RequireThroughHoles(plate);
    const std::vector<Point2d> border =
        SplitLoop({{0, 0}, {plate.sizeX, 0}, {plate.sizeX, plate.sizeY}, {0, plate.sizeY}}, spacing);
    Delaunay d({0, 0}, {plate.sizeX, plate.sizeY});
    for (const Point2d& p : border) d.Add(p);
    std::vector<Point2d> grid;
    if (inside) AddGrid(grid, {0, 0}, {plate.sizeX, plate.sizeY}, spacing);
    for (const Point2d& p : grid) {
        const bool clear = std::all_of(plate.holes.begin(), plate.holes.end(), [&](const PlateHole& h) {
            return std::hypot(p.x - h.x, p.y - h.y) > 0.5 * h.diameter + 0.5 * spacing;
        });
        if (clear) d.Add(p);
    }
    // Each hole's centre, so that its inside is the fan from there, then
    // its corners.
    std::vector<int> centres;
    for (const PlateHole& h : plate.holes) {
        centres.push_back(d.Add({h.x, h.y}));
        for (const Point2d& p : HolePolygon(h, plate.sides)) d.Add(p);
    }
    std::vector<std::array<Point2d, 3>> top;
    for (const std::array<int, 3>& t : CheckedTriangles(d, FaceArea(plate), [&](const std::array<int, 3>& v) {
             return std::none_of(centres.begin(), centres.end(),
                                 [&](int c) { return v[0] == c || v[1] == c || v[2] == c; });
         }))
        top.push_back({d.At(t[0]), d.At(t[1]), d.At(t[2])});
    return Closed(plate, top, border, [&](std::vector<Triangle>& out, const PlateHole& h) {
        if (wallSpacing > 0.0) DelaunayWall(out, h, plate.sides, plate.thickness, wallSpacing);
        else QuadWall(out, h, plate.sides, plate.thickness);
    });
}

std::vector<Triangle> TileFanPlateTriangles(const HolePlate& plate, double tile, double spacing)
{
    RequireThroughHoles(plate);
    if (plate.holes.empty()) throw std::invalid_argument("TileFanPlateTriangles: no hole to place the tiles by");
    // The tiles' lines: through the first hole's centre, `tile` apart, and
    // the plate's edges.
    const auto lines = [&](double size, double anchor) {
        std::vector<double> at = {0.0};
        for (double v = anchor - std::floor(anchor / tile) * tile; v < size - 1e-9; v += tile)
            if (v > 1e-9) at.push_back(v);
        at.push_back(size);
        return at;
    };
    const std::vector<double> xs = lines(plate.sizeX, plate.holes[0].x), ys = lines(plate.sizeY, plate.holes[0].y);
    const auto onLine = [](const std::vector<double>& at, double v) {
        return std::any_of(at.begin(), at.end(), [&](double w) { return std::fabs(w - v) < 1e-9; });
    };
    for (const PlateHole& h : plate.holes)
        if (!onLine(xs, h.x) || !onLine(xs, h.x - tile) || !onLine(xs, h.x + tile) || !onLine(ys, h.y) ||
            !onLine(ys, h.y - tile) || !onLine(ys, h.y + tile) || !(0.5 * h.diameter < tile))
            throw std::invalid_argument("TileFanPlateTriangles: a hole off the tiles' corners");
    // The loop round the cell from (x0, y0) to (x1, y1), counter-clockwise
    // from (x0, y0), through every line's point on its sides.
    const auto cellLoop = [&](double x0, double y0, double x1, double y1) {
        std::vector<Point2d> corners;
        for (double x : xs)
            if (x >= x0 && x < x1) corners.push_back({x, y0});
        for (double y : ys)
            if (y >= y0 && y < y1) corners.push_back({x1, y});
        for (auto x = xs.rbegin(); x != xs.rend(); ++x)
            if (*x <= x1 && *x > x0) corners.push_back({*x, y1});
        for (auto y = ys.rbegin(); y != ys.rend(); ++y)
            if (*y <= y1 && *y > y0) corners.push_back({x0, *y});
        return SplitLoop(corners, spacing);
    };
    std::vector<std::array<Point2d, 3>> top;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const Point2d c{0.5 * (xs[i] + xs[i + 1]), 0.5 * (ys[j] + ys[j + 1])};
            const bool nearHole = std::any_of(plate.holes.begin(), plate.holes.end(), [&](const PlateHole& h) {
                return std::fabs(c.x - h.x) < tile && std::fabs(c.y - h.y) < tile;
            });
            if (nearHole) continue;
            // From the corner (x0, y0): the triangles along the two sides
            // that meet there have no area.
            const std::vector<Point2d> loop = cellLoop(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            for (std::size_t k = 1; k + 1 < loop.size(); ++k) top.push_back({loop[0], loop[k], loop[k + 1]});
        }
    for (const PlateHole& h : plate.holes) {
        std::vector<Point2d> block = cellLoop(h.x - tile, h.y - tile, h.x + tile, h.y + tile);
        // From the point at angle 0, as the hole's polygon starts.
        const auto zero = std::min_element(block.begin(), block.end(), [&](const Point2d& a, const Point2d& b) {
            return std::hypot(a.x - h.x - tile, a.y - h.y) < std::hypot(b.x - h.x - tile, b.y - h.y);
        });
        std::rotate(block.begin(), zero, block.end());
        const auto angle = [&](std::size_t j) {
            if (j >= block.size()) return 2.0 * std::numbers::pi;
            const double a = std::atan2(block[j].y - h.y, block[j].x - h.x);
            return a < 0.0 ? a + 2.0 * std::numbers::pi : a;
        };
        const std::size_t n = static_cast<std::size_t>(plate.sides), m = block.size();
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            const Point2d inner = OnHole(h, plate.sides, static_cast<int>(i % n));
            const Point2d& outer = block[j % m];
            if (j == m || (i < n && 2.0 * std::numbers::pi * static_cast<double>(i + 1) / plate.sides <= angle(j + 1))) {
                top.push_back({inner, outer, OnHole(h, plate.sides, static_cast<int>((i + 1) % n))});
                ++i;
            } else {
                top.push_back({inner, outer, block[(j + 1) % m]});
                ++j;
            }
        }
    }
    // Every triangle counter-clockwise or flat, together covering the face.
    double area = 0.0;
    for (const std::array<Point2d, 3>& t : top) {
        const Real twice = Orient(t[0], t[1], t[2]);
        if (twice < 0) throw std::runtime_error("TileFanPlateTriangles: a triangle turned over");
        area += static_cast<double>(twice) / 2.0;
    }
    if (std::fabs(area - FaceArea(plate)) > 1e-9 * FaceArea(plate))
        throw std::runtime_error("TileFanPlateTriangles: the triangles do not cover the face");
    return Closed(plate, top, cellLoop(0.0, 0.0, plate.sizeX, plate.sizeY),
                  [&](std::vector<Triangle>& out, const PlateHole& h) { QuadWall(out, h, plate.sides, plate.thickness); });
}

namespace {

// The corner fan of CornerFanPlateTriangles' faces, counter-clockwise.
std::vector<std::array<Point2d, 3>> CornerFanFace(const HolePlate& plate)
{
    RequireThroughHoles(plate);
    if (plate.holes.size() != 1 || plate.sides % 4 != 0)
        throw std::invalid_argument("CornerFanPlateTriangles: one hole of a multiple of 4 sides");
    const PlateHole& h = plate.holes[0];
    if (std::fabs(h.x - 0.5 * plate.sizeX) > 1e-9 || std::fabs(h.y - 0.5 * plate.sizeY) > 1e-9)
        throw std::invalid_argument("CornerFanPlateTriangles: the hole off the plate's middle");
    // The corner each quarter of the polygon faces, from angle 0 on.
    const Point2d corners[4] = {{plate.sizeX, plate.sizeY}, {0, plate.sizeY}, {0, 0}, {plate.sizeX, 0}};
    const int quarter = plate.sides / 4;
    std::vector<std::array<Point2d, 3>> top;
    for (int q = 0; q < 4; ++q) {
        for (int i = q * quarter; i < (q + 1) * quarter; ++i)
            top.push_back({corners[q], OnHole(h, plate.sides, i + 1), OnHole(h, plate.sides, i)});
        top.push_back({corners[q], corners[(q + 1) % 4], OnHole(h, plate.sides, (q + 1) * quarter)});
    }
    // Each counter-clockwise: from a corner, the hole's polygon turns the
    // other way.
    for (std::array<Point2d, 3>& t : top)
        if (Orient(t[0], t[1], t[2]) < 0) std::swap(t[1], t[2]);
    return top;
}

// The plate closed round its faces `top`, the walls in quads.
std::vector<Triangle> ClosedWithQuadWalls(const HolePlate& plate, const std::vector<std::array<Point2d, 3>>& top)
{
    return Closed(plate, top, {{0, 0}, {plate.sizeX, 0}, {plate.sizeX, plate.sizeY}, {0, plate.sizeY}},
                  [&](std::vector<Triangle>& out, const PlateHole& hole) {
                      QuadWall(out, hole, plate.sides, plate.thickness);
                  });
}

}  // namespace

std::vector<Triangle> CornerFanPlateTriangles(const HolePlate& plate)
{
    return ClosedWithQuadWalls(plate, CornerFanFace(plate));
}

std::vector<Triangle> SplitCornerFanPlateTriangles(const HolePlate& plate, std::size_t triangles, unsigned seed)
{
    std::vector<std::array<Point2d, 3>> top = CornerFanFace(plate);
    // The walls: the hole's quads and the plate's four sides.
    const std::size_t walls = 2 * static_cast<std::size_t>(plate.sides) + 8;
    const std::size_t faces = triangles > walls ? (triangles - walls) / 2 : 0;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // A split that leaves a triangle without area once its point is
    // rounded to a float is tried again elsewhere; a few tries a triangle
    // wanted is far more than the splits of this plate ever need.
    for (std::size_t tries = 0; top.size() + 2 <= faces && tries < 8 * faces; ++tries) {
        std::uniform_int_distribution<std::size_t> pick(0, top.size() - 1);
        const std::size_t k = pick(random);
        double u = unit(random), v = unit(random);
        if (u + v > 1.0) {
            u = 1.0 - u;
            v = 1.0 - v;
        }
        const auto [a, b, c] = top[k];
        const Point2d p{static_cast<float>(a.x + u * (b.x - a.x) + v * (c.x - a.x)),
                        static_cast<float>(a.y + u * (b.y - a.y) + v * (c.y - a.y))};
        if (!(Orient(a, b, p) > 0 && Orient(b, c, p) > 0 && Orient(c, a, p) > 0)) continue;
        top[k] = {a, b, p};
        top.push_back({b, c, p});
        top.push_back({c, a, p});
    }
    return ClosedWithQuadWalls(plate, top);
}

std::vector<Triangle> RadialTilePlateTriangles(const HolePlate& plate, double tile)
{
    RequireThroughHoles(plate);
    const int n = plate.sides;
    const double columns = plate.sizeX / tile, rows = plate.sizeY / tile;
    if (n % 8 != 0 || std::fabs(columns - std::round(columns)) > 1e-9 || std::fabs(rows - std::round(rows)) > 1e-9)
        throw std::invalid_argument("RadialTilePlateTriangles: tiles off the plate, or sides not a multiple of 8");
    // Point k of n on the square of half side `half` about c.
    const auto onSquare = [n](const Point2d& c, double half, int k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        const double dx = std::cos(a), dy = std::sin(a), s = half / std::max(std::fabs(dx), std::fabs(dy));
        return Point2d{c.x + dx * s, c.y + dy * s};
    };
    std::vector<std::array<Point2d, 3>> top;
    for (int i = 0; i < static_cast<int>(std::round(columns)); ++i)
        for (int j = 0; j < static_cast<int>(std::round(rows)); ++j) {
            const Point2d c{tile * (i + 0.5), tile * (j + 0.5)};
            const auto hole = std::find_if(plate.holes.begin(), plate.holes.end(), [&](const PlateHole& h) {
                return std::fabs(h.x - c.x) < 1e-9 && std::fabs(h.y - c.y) < 1e-9;
            });
            for (int k = 0; k < n; ++k) {
                const Point2d p = onSquare(c, 0.5 * tile, k), q = onSquare(c, 0.5 * tile, k + 1);
                if (hole == plate.holes.end()) {
                    top.push_back({c, p, q});
                    continue;
                }
                const Point2d a = OnHole(*hole, n, k), b = OnHole(*hole, n, k + 1);
                top.push_back({a, p, q});
                top.push_back({a, q, b});
            }
        }
    double area = 0.0;
    for (const std::array<Point2d, 3>& t : top) area += static_cast<double>(Orient(t[0], t[1], t[2])) / 2.0;
    if (std::fabs(area - FaceArea(plate)) > 1e-9 * FaceArea(plate))
        throw std::invalid_argument("RadialTilePlateTriangles: a hole off its tile's middle or wider than it");
    // The border, counter-clockwise from (0, 0), through the points of the
    // tiles along each side: those of the bottom side from 5/8 of a turn
    // to 7/8, the right's from 7/8 to 9/8 and so on, each tile's last point
    // the next one's first.
    const int cols = static_cast<int>(std::round(columns)), rowCount = static_cast<int>(std::round(rows));
    std::vector<Point2d> border;
    const auto side = [&](int first, int count, int step, bool alongX, int fixed, int k0) {
        for (int t = 0, at = first; t < count; ++t, at += step) {
            const Point2d c = alongX ? Point2d{tile * (at + 0.5), tile * (fixed + 0.5)}
                                     : Point2d{tile * (fixed + 0.5), tile * (at + 0.5)};
            for (int k = k0; k < k0 + n / 4; ++k) border.push_back(onSquare(c, 0.5 * tile, k));
        }
    };
    side(0, cols, 1, true, 0, 5 * n / 8);
    side(0, rowCount, 1, false, cols - 1, 7 * n / 8);
    side(cols - 1, cols, -1, true, rowCount - 1, n / 8);
    side(rowCount - 1, rowCount, -1, false, 0, 3 * n / 8);
    return Closed(plate, top, border, [&](std::vector<Triangle>& out, const PlateHole& h) {
        QuadWall(out, h, plate.sides, plate.thickness);
    });
}

std::vector<Triangle> AsTheStlCommandOpensThem(const std::vector<Triangle>& triangles)
{
    PointHash weld(0.0025, static_cast<int>(triangles.size() / 2 + 16));
    std::vector<Triangle> kept;
    for (Triangle t : WrittenAsFloats(triangles, 0.0)) {
        const int a = weld.Add(t[0]), b = weld.Add(t[1]), c = weld.Add(t[2]);
        if (a != b && b != c && a != c) kept.push_back(t);
    }
    return kept;
}

std::vector<Triangle> WrittenAsFloats(std::vector<Triangle> triangles, double offset)
{
    const auto written = [offset](double v) { return static_cast<double>(static_cast<float>(v + offset)) - offset; };
    for (Triangle& t : triangles)
        for (Point& p : t) p = Point(written(p.x), written(p.y), static_cast<float>(p.z));
    return triangles;
}

std::vector<PlateMesher> SameCornerMeshers()
{
    return {
        {"Delaunay faces with points inside", [](const HolePlate& p) { return DelaunayPlateTriangles(p, 2.5); }},
        {"Delaunay faces of their borders alone",
         [](const HolePlate& p) { return DelaunayPlateTriangles(p, p.sizeX / 8.0, 0.0, false); }},
        {"10 mm tiles fanned, the hole in a strip",
         [](const HolePlate& p) { return TileFanPlateTriangles(p, 10.0, 1.0); }},
        {"faces fanned from the plate's corners, split at random points, 8k",
         [](const HolePlate& p) { return SplitCornerFanPlateTriangles(p, 8000); }},
        {"faces fanned from the plate's corners, split at random points, 30k, another seed",
         [](const HolePlate& p) { return SplitCornerFanPlateTriangles(p, 30000, 3); }},
        {"faces fanned from the plate's corners, opened from an STL file (slivers dropped, cracks left)",
         [](const HolePlate& p) { return AsTheStlCommandOpensThem(CornerFanPlateTriangles(p)); }},
    };
}

}  // namespace camlib::test
