#include "support/real_like_parts.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

namespace camlib::test {

namespace {

// RawUniform: uniform in [lo, hi) from the engine's raw output: the same on every
// standard library.
double RawUniform(std::mt19937& rng, double lo, double hi)
{
    return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
}

struct Wave {
    double kx, ky, phase, amplitude;
};
// A straight crest or trough: its height falls linearly to 0 at `width`
// from the line through (x, y) along (ux, uy), between its two ends.
struct Fold {
    double x, y, ux, uy, half, width, height;
};
struct Hole {
    double x, y, r;
};

// The height field of a terrain and what is cut out of it; the bumps are
// raised mesh corners, placed by the mesh.
struct WaveTerrain {
    std::vector<Wave> waves;
    std::vector<Fold> folds;
    std::vector<Hole> holes;
    std::uint64_t bumpSeed = 0;

    explicit WaveTerrain(unsigned seed)
    {
        std::mt19937 rng(seed);
        for (int i = 0; i < 5; ++i) {
            const double k = RawUniform(rng, 0.05, 0.25), a = RawUniform(rng, 0, 2 * std::numbers::pi);
            waves.push_back({k * std::cos(a), k * std::sin(a), RawUniform(rng, 0, 2 * std::numbers::pi),
                             RawUniform(rng, 0.3, 0.8)});
        }
        // Sharp ridges: crests up to 4 high, flanks 1.5 to 4 wide.
        for (int i = 0; i < 6; ++i) {
            const double a = RawUniform(rng, 0, std::numbers::pi);
            folds.push_back({RawUniform(rng, 5, 55), RawUniform(rng, 5, 55), std::cos(a), std::sin(a), RawUniform(rng, 10, 25),
                             RawUniform(rng, 1.5, 4), RawUniform(rng, 1.5, 4)});
        }
        // Narrow valleys: V troughs 1 to 3 deep, 0.6 to 1.5 wide each side.
        for (int i = 0; i < 6; ++i) {
            const double a = RawUniform(rng, 0, std::numbers::pi);
            folds.push_back({RawUniform(rng, 5, 55), RawUniform(rng, 5, 55), std::cos(a), std::sin(a), RawUniform(rng, 8, 20),
                             RawUniform(rng, 0.6, 1.5), -RawUniform(rng, 1, 3)});
        }
        for (int i = 0; i < 3; ++i) holes.push_back({RawUniform(rng, 8, 52), RawUniform(rng, 8, 52), RawUniform(rng, 0.6, 1.2)});
        bumpSeed = static_cast<std::uint64_t>(seed) * 7919u + 17u;
    }

    double Height(double x, double y) const
    {
        double z = 7.0;
        for (const Wave& w : waves) z += w.amplitude * std::sin(w.kx * x + w.ky * y + w.phase);
        for (const Fold& f : folds) {
            const double along = (x - f.x) * f.ux + (y - f.y) * f.uy;
            const double across = std::fabs(-(x - f.x) * f.uy + (y - f.y) * f.ux);
            // The crest fades over the last 2 mm of each end.
            const double fade = std::clamp((f.half - std::fabs(along)) / 2.0, 0.0, 1.0);
            z += f.height * fade * std::max(0.0, 1.0 - across / f.width);
        }
        return z;
    }

    bool InHole(double x, double y) const
    {
        for (const Hole& h : holes) {
            if (std::hypot(x - h.x, y - h.y) < h.r) return true;
        }
        return false;
    }

    // The bump on the mesh corner at global grid index (i, j) of a mesh of
    // this cell size: about one corner in 60 is raised 0.15 to 0.6.
    double Bump(long i, long j, double cell) const
    {
        const std::uint64_t h = Mix(Mix(Mix(bumpSeed ^ static_cast<std::uint64_t>(i)) ^ static_cast<std::uint64_t>(j)) ^
                                    static_cast<std::uint64_t>(std::llround(cell * 1e4)));
        const double u = static_cast<double>(h >> 11) / 9007199254740992.0;  // [0, 1)
        if (u * 60 >= 1) return 0.0;
        return 0.15 + 0.45 * (u * 60);
    }

    // SplitMix64's finaliser: a well-stirred hash of a corner's indices.
    static std::uint64_t Mix(std::uint64_t x)
    {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
};

}  // namespace

FinishPart TerrainSheet(unsigned seed, const TerrainWindow& w)
{
    const WaveTerrain terrain(seed);
    // Grid corners on multiples of the cell from the origin, so a crop of a
    // mesh keeps its corners (and bumps).
    const long i0 = std::lround(std::floor(w.x0 / w.cell)), i1 = std::lround(std::ceil(w.x1 / w.cell));
    const long j0 = std::lround(std::floor(w.y0 / w.cell)), j1 = std::lround(std::ceil(w.y1 / w.cell));
    const auto corner = [&](long i, long j) {
        const double x = static_cast<double>(i) * w.cell, y = static_cast<double>(j) * w.cell;
        return Point(x, y, terrain.Height(x, y) + terrain.Bump(i, j, w.cell));
    };
    PartBuilder part;
    for (long j = j0; j < j1; ++j) {
        for (long i = i0; i < i1; ++i) {
            const double cx = (static_cast<double>(i) + 0.5) * w.cell, cy = (static_cast<double>(j) + 0.5) * w.cell;
            if (terrain.InHole(cx, cy)) continue;
            const Point a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
            // Alternate diagonals: no grain in one direction.
            if ((i + j) % 2 == 0) {
                part.Add(a, b, c);
                part.Add(a, c, d);
            } else {
                part.Add(a, b, d);
                part.Add(b, c, d);
            }
        }
    }
    // The stock reaches 1 below and above the sheet's lowest and highest
    // corner of the whole height field's range.
    return part.Finish("terrain sheet",
                       BoundingBox(Point(static_cast<double>(i0) * w.cell, static_cast<double>(j0) * w.cell, -2),
                                   Point(static_cast<double>(i1) * w.cell, static_cast<double>(j1) * w.cell, 18)));
}

FinishPart OverhangPart(unsigned seed)
{
    std::mt19937 rng(seed);
    const double turn = RawUniform(rng, 0, std::numbers::pi / 2);
    // The T profile in (s, z), counter-clockwise, every corner of the end
    // caps' rectangles on it so that the caps share the sides' edges.
    const std::vector<std::pair<double, double>> profile = {
        {-20, 0}, {-5, 0}, {5, 0}, {20, 0}, {20, 2}, {5, 2}, {5, 8}, {12, 8}, {12, 11},
        {5, 11}, {-5, 11}, {-12, 11}, {-12, 8}, {-5, 8}, {-5, 2}, {-20, 2}};
    // The end caps as rectangles (s0, z0, s1, z1) over profile corners.
    const double rects[][4] = {{-20, 0, -5, 2}, {-5, 0, 5, 2}, {5, 0, 20, 2}, {-5, 2, 5, 8},
                               {-12, 8, -5, 11}, {-5, 8, 5, 11}, {5, 8, 12, 11}};
    const double halfLength = 14;
    const Point u(std::cos(turn), std::sin(turn), 0), v(-u.y, u.x, 0);
    const auto at = [&](double s, double z, double t) {
        const Point p = u * s + v * t;
        return Point(p.x, p.y, z);
    };
    PartBuilder part;
    const std::size_t n = profile.size();
    for (std::size_t k = 0; k < n; ++k) {
        const auto [s0, z0] = profile[k];
        const auto [s1, z1] = profile[(k + 1) % n];
        // Outward: the profile runs counter-clockwise seen from -t.
        part.Quad(at(s0, z0, -halfLength), at(s0, z0, halfLength), at(s1, z1, halfLength), at(s1, z1, -halfLength));
    }
    for (const auto& r : rects) {
        // Each rectangle's corners and the profile corners on its sides.
        for (const double t : {-halfLength, halfLength}) {
            std::vector<Point> ring;
            const auto edge = [&](double sa, double za, double sb, double zb) {
                ring.push_back(at(sa, za, t));
                // Profile corners strictly inside this side.
                std::vector<std::pair<double, double>> inner;
                for (const auto& [s, z] : profile) {
                    const bool onS = za == zb && z == za && s > std::min(sa, sb) && s < std::max(sa, sb);
                    const bool onZ = sa == sb && s == sa && z > std::min(za, zb) && z < std::max(za, zb);
                    if (onS || onZ) inner.emplace_back(s, z);
                }
                std::sort(inner.begin(), inner.end(), [&](const auto& p, const auto& q) {
                    return std::hypot(p.first - sa, p.second - za) < std::hypot(q.first - sa, q.second - za);
                });
                for (const auto& [s, z] : inner) ring.push_back(at(s, z, t));
            };
            edge(r[0], r[1], r[2], r[1]);
            edge(r[2], r[1], r[2], r[3]);
            edge(r[2], r[3], r[0], r[3]);
            edge(r[0], r[3], r[0], r[1]);
            // A fan from the rectangle's centre: every ring edge used once.
            const Point centre = at(0.5 * (r[0] + r[2]), 0.5 * (r[1] + r[3]), t);
            for (std::size_t k = 0; k < ring.size(); ++k) {
                if (t < 0)
                    part.Add(centre, ring[(k + 1) % ring.size()], ring[k]);
                else
                    part.Add(centre, ring[k], ring[(k + 1) % ring.size()]);
            }
        }
    }
    return part.Finish("overhang part", BoundingBox(Point(-30, -30, 0), Point(30, 30, 14)));
}

FinishPart PocketBlock(unsigned seed)
{
    constexpr double kCell = 0.5, kTop = 10;
    constexpr int kNx = 80, kNy = 60;
    std::mt19937 rng(seed);
    // The height of every grid cell of the top.
    std::vector<double> h(static_cast<std::size_t>(kNx * kNy), kTop);
    const auto cellAt = [&](int i, int j) -> double& { return h[static_cast<std::size_t>(j * kNx + i)]; };
    for (int k = 0; k < 5; ++k) {
        const bool round = k % 2 == 1;
        const double cx = RawUniform(rng, 8, 32), cy = RawUniform(rng, 7, 23), depth = RawUniform(rng, 2, 6);
        const double a = RawUniform(rng, 3, 7), b = RawUniform(rng, 2.5, 6);
        for (int j = 0; j < kNy; ++j) {
            for (int i = 0; i < kNx; ++i) {
                const double x = (i + 0.5) * kCell - cx, y = (j + 0.5) * kCell - cy;
                const bool in = round ? std::hypot(x, y) < a : (std::fabs(x) < a && std::fabs(y) < b);
                if (in) cellAt(i, j) = std::min(cellAt(i, j), kTop - depth);
            }
        }
    }
    // Heights are whole multiples of a hundredth: walls meet exactly.
    for (double& z : h) z = std::round(z * 100) / 100;
    PartBuilder part;
    const auto P = [](double x, double y, double z) { return Point(x, y, z); };
    for (int j = 0; j < kNy; ++j) {
        for (int i = 0; i < kNx; ++i) {
            const double x0 = i * kCell, y0 = j * kCell, x1 = x0 + kCell, y1 = y0 + kCell, z = cellAt(i, j);
            part.Quad(P(x0, y0, z), P(x1, y0, z), P(x1, y1, z), P(x0, y1, z));
            part.Quad(P(x0, y0, 0), P(x0, y1, 0), P(x1, y1, 0), P(x1, y0, 0));
            // Upright walls to the east and north neighbours (the block's
            // own sides down to 0 at the border).
            const double east = i + 1 < kNx ? cellAt(i + 1, j) : 0.0;
            const double west = i == 0 ? 0.0 : -1.0;
            const double north = j + 1 < kNy ? cellAt(i, j + 1) : 0.0;
            const double south = j == 0 ? 0.0 : -1.0;
            // A wall from z to zb along the edge a-b, the cell on its left
            // seen from above when z > zb.
            const auto wall = [&](const Point& a, const Point& b, double zb) {
                if (zb < 0 || zb == z) return;
                part.Quad(P(a.x, a.y, zb), P(b.x, b.y, zb), P(b.x, b.y, z), P(a.x, a.y, z));
            };
            wall(P(x1, y0, 0), P(x1, y1, 0), east);
            wall(P(x1, y1, 0), P(x0, y1, 0), north);
            if (west >= 0) wall(P(x0, y1, 0), P(x0, y0, 0), west);
            if (south >= 0) wall(P(x0, y0, 0), P(x1, y0, 0), south);
        }
    }
    return part.Finish("pocket block", BoundingBox(Point(0, 0, 0), Point(40, 30, 12)));
}

FinishPart ThinWalledPart(unsigned seed)
{
    constexpr double kSlab = 2.0;
    std::mt19937 rng(seed);
    PartBuilder part;
    part.Block(Point(20, 15, 0), 20, 15, kSlab, 0);
    // The tray: four walls overlapping at the corners.
    {
        const double turn = RawUniform(rng, -0.15, 0.15), wall = RawUniform(rng, 0.6, 1.0);
        const double halfX = RawUniform(rng, 5, 6.5), halfY = RawUniform(rng, 7, 9), height = RawUniform(rng, 5, 9);
        const Point centre(11, 15, kSlab), u(std::cos(turn), std::sin(turn), 0), v(-u.y, u.x, 0);
        part.Block(centre + v * (halfY - wall / 2), halfX, wall / 2, height, turn);
        part.Block(centre - v * (halfY - wall / 2), halfX, wall / 2, height, turn);
        part.Block(centre + u * (halfX - wall / 2), wall / 2, halfY, height, turn);
        part.Block(centre - u * (halfX - wall / 2), wall / 2, halfY, height, turn);
    }
    // The tube: outer and inner facets and the ring on top.
    {
        constexpr int kSides = 24;
        const double wall = RawUniform(rng, 0.6, 1.0), outer = RawUniform(rng, 4, 5), height = RawUniform(rng, 5, 9);
        const double inner = outer - wall;
        const Point centre(29, 9, kSlab), up(0, 0, height);
        for (int i = 0; i < kSides; ++i) {
            const double a0 = 2 * std::numbers::pi * i / kSides, a1 = 2 * std::numbers::pi * (i + 1) / kSides;
            const Point d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
            const Point o0 = centre + d0 * outer, o1 = centre + d1 * outer;
            const Point i0 = centre + d0 * inner, i1 = centre + d1 * inner;
            part.Quad(o0, o1, o1 + up, o0 + up);
            part.Quad(i1, i0, i0 + up, i1 + up);
            part.Quad(o0 + up, o1 + up, i1 + up, i0 + up);
        }
    }
    // The fins: one roughly along X, one roughly along Y.
    for (const auto& [x, y, a0, a1] : {std::tuple{26.0, 23.5, -0.4, 0.4}, std::tuple{36.5, 19.0, 1.2, 1.9}}) {
        const double turn = RawUniform(rng, a0, a1), wall = RawUniform(rng, 0.6, 1.0);
        const double length = RawUniform(rng, 8, 10), height = RawUniform(rng, 5, 9);
        part.Block(Point(x, y, kSlab), length / 2, wall / 2, height, turn);
    }
    return part.Finish("thin-walled part", BoundingBox(Point(0, 0, 0), Point(40, 30, 12)));
}

std::size_t OpenEdgeCount(const std::vector<Triangle>& triangles)
{
    std::map<std::tuple<double, double, double, double, double, double>, int> uses;
    for (const Triangle& t : triangles) {
        for (int k = 0; k < 3; ++k) {
            Point a = t[static_cast<std::size_t>(k)], b = t[static_cast<std::size_t>((k + 1) % 3)];
            if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z)) std::swap(a, b);
            ++uses[{a.x, a.y, a.z, b.x, b.y, b.z}];
        }
    }
    std::size_t open = 0;
    for (const auto& [edge, count] : uses) open += count == 1 ? 1 : 0;
    return open;
}

}  // namespace camlib::test
