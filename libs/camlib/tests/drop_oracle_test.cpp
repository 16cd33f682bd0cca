// Drops onto random vertices, edges, triangles and small meshes checked
// against an oracle that knows only the cutter's sizes.
//
// The oracle: the cutter's lowest surface h(r) above its tip, written from
// its sizes (flat bottom, corner arc, cone to the top of the flutes, shank
// underside), and the drop height max over the points p of the object of
// p.z − h(|p.xy − axis|) + offset, p within the cutter's reach. It is
// computed two ways:
//   - sampled: the corners, 600 points per side and a 60 x 60 barycentric
//     grid of the inside. Every sample is a point of the object, so this can
//     only lie below the true drop: a drop below it cuts into the part.
//   - exact: along each side the circles where h changes its formula cut the
//     side into pieces on which p.z − h(r) is concave (r is convex along a
//     line and h is convex and rising on each piece), so a golden section
//     finds each piece's maximum; inside, the plane of gradient m demands
//     m·ρ − h(ρ) at the distance ρ uphill of the axis, whose local maxima lie
//     at the axis, at piece ends or where the arc's slope equals m. Each of
//     those that lies in the triangle counts; a maximum outside it is held
//     by a side.
//
// Coordinates are stored as floats, as the cutting surface keeps them; the
// oracle reads the same float corners widened to doubles.
#include "camlib/cl_geometry.h"
#include "camlib/cl_object.h"
#include "camlib/drop_cutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace drop_oracle_test {

namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();
// The start height of a drop: far below every object here.
constexpr double kStart = -1e6;

// Tolerances (mm) of the comparisons, with their reasons.
// Below the sampled oracle: samples are points of the object, so a drop
// below them rests inside the part; only rounding of the drop's own
// arithmetic on coordinates up to 60 mm is allowed.
constexpr double kGouge = 1e-7;
// Above the exact oracle: the golden sections end within 1e-12 of the
// maxima, the drops round their arithmetic and solve the torus contact by a
// bisection that stops at a slope within 1e-8.
constexpr double kLift = 1e-6;
// Through the cutter-location geometry the point is a float: heights up to
// 64 mm are rounded by up to 4e-6.
constexpr double kFloatPoint = 4e-6;

// The sizes a cutter is made from, as the constructor takes them.
struct Shape {
    const char* name;
    double top, tip, corner, flute, shank, offset;
};

// Ball, flat and bull noses (corners from a hair to the whole radius),
// V-bits of several angles, tapered flat, ball and bull noses with slim and
// wide angles, shanks wider than the flutes, and offsets.
const Shape kShapes[] = {
    {"flat", 3, 3, 0, 12, 3, 0},
    {"flat, wider shank", 0.5, 0.5, 0, 4, 2, 0},
    {"ball", 2, 2, 2, 10, 2, 0},
    {"ball, offset 0.3", 2.3, 2.3, 2.3, 10, 2.3, 0.3},
    {"ball, wider shank", 1, 1, 1, 4, 3, 0},
    {"bull, corner 1", 3, 3, 1, 10, 3, 0},
    {"bull, corner 0.01", 3, 3, 0.01, 10, 3, 0},
    {"bull, corner 1e-4", 3, 3, 1e-4, 10, 3, 0},
    {"bull, corner 2.99", 3, 3, 2.99, 10, 3, 0},
    {"bull, corner = radius", 3, 3, 3, 10, 3, 0},
    {"bull, corner > radius", 3, 3, 5, 10, 3, -0.1},
    {"bull, offset 0.25", 2.25, 2.25, 0.75, 8, 2.25, 0.25},
    {"90 degree V-bit", 5, 0, 0, 5, 5, 0},
    {"60 degree V-bit, wider shank", 2.886751345948129, 0, 0, 5, 4, 0},
    {"20 degree V-bit", 1.763269807084649, 0, 0, 10, 1.763269807084649, 0},
    {"150 degree V-bit", 5, 0, 0, 1.339745962155614, 5, 0},
    {"tapered flat", 3, 1, 0, 10, 3, 0},
    {"tapered flat, wider shank, offset", 2, 1, 0, 5, 4, 0.2},
    {"tapered ball", 3, 1, 1, 10, 3, 0},
    {"tapered ball, wide angle", 4, 1, 1, 3, 4, 0},
    {"tapered bull", 3, 1.5, 0.5, 10, 3, 0},
    {"tapered bull, wide angle", 6, 2, 1, 3, 6, 0},
    {"tapered bull, tiny corner", 3, 1, 0.001, 6, 3.5, 0},
};

drop_cutter MakeCutter(const Shape& s)
{
    return drop_cutter(s.top, s.tip, s.corner, s.flute, s.shank, s.offset);
}

// The cutter's lowest surface, read from its sizes: for each distance r
// from the axis the height above the tip.
class Profile {
public:
    enum Piece { kFlat, kArc, kCone, kShank, kOutside };

    explicit Profile(const Shape& s)
    {
        const double B = s.tip;
        const double A = std::max(s.top, B);
        C_ = std::min(s.corner, B);
        f_ = B - C_;
        R_ = A;
        Rs_ = std::max(s.shank, A);
        L_ = s.flute;
        F_ = s.offset;
        tapered_ = A != B;
        if (!tapered_) {
            // The corner arc ends standing upright at the tip radius.
            rt_ = B;
            ht_ = C_;
        } else if (C_ == 0.0) {
            rt_ = B;
            ht_ = 0.0;
        } else if (C_ == B) {
            // The cone is the tangent from the top of the flutes (A, L) to
            // the ball centred (0, C): turn the direction from the centre to
            // that point down by the angle whose cosine is C / distance.
            const double vr = A, vh = L_ - C_;
            const double dist = std::hypot(vr, vh);
            const double beta = std::acos(C_ / dist);
            const double ur = vr / dist, uh = vh / dist;
            rt_ = C_ * (ur * std::cos(beta) + uh * std::sin(beta));
            ht_ = C_ + C_ * (-ur * std::sin(beta) + uh * std::cos(beta));
        } else {
            // The arc runs up to the angle of the line from the tip radius
            // to the top of the flutes; the cone joins that point to the top.
            const double ang = std::atan2(L_, A - B);
            rt_ = f_ + C_ * std::sin(ang);
            ht_ = C_ * (1.0 - std::cos(ang));
        }
    }

    double Reach() const { return std::max(R_, Rs_); }
    double Offset() const { return F_; }
    // Radii at which the formula changes.
    std::array<double, 4> Breaks() const { return {f_, rt_, R_, Rs_}; }

    Piece PieceAt(double r) const
    {
        if (r <= f_) return kFlat;
        if (r <= rt_) return kArc;
        if (r <= R_) return tapered_ ? kCone : kArc;  // straight: rt = R up to rounding
        if (r <= Rs_) return kShank;
        return kOutside;
    }

    // Height of the piece's formula at r (r held within the piece).
    double HeightOn(Piece piece, double r) const
    {
        switch (piece) {
            case kFlat:
                return 0.0;
            case kArc: {
                const double e = std::clamp(r - f_, 0.0, C_);
                return C_ - std::sqrt(std::max(0.0, C_ * C_ - e * e));
            }
            case kCone:
                return ht_ + (L_ - ht_) * (std::clamp(r, rt_, R_) - rt_) / (R_ - rt_);
            case kShank:
                return L_;
            case kOutside:
                break;
        }
        return std::numeric_limits<double>::infinity();
    }

    double Height(double r) const { return HeightOn(PieceAt(r), r); }

    // The distances ρ uphill of the axis where m·ρ − h(ρ) may have a local
    // maximum on a plane of slope m: the axis, the ends of each piece and
    // where the arc rises as steeply as the plane. Returns their count.
    int PlaneCandidates(double m, std::array<double, 6>& rho) const
    {
        int n = 0;
        rho[n++] = 0.0;
        for (double r : Breaks()) {
            if (r > 0.0) rho[n++] = r;
        }
        if (C_ > 0.0) {
            const double r = f_ + C_ * m / std::sqrt(1.0 + m * m);
            if (r <= rt_) rho[n++] = r;
        }
        return n;
    }

private:
    double f_ = 0, C_ = 0, rt_ = 0, ht_ = 0, R_ = 0, L_ = 0, Rs_ = 0, F_ = 0;
    bool tapered_ = false;
};

// p.z − h(r) at a point of the object, or kNone beyond the cutter.
double Demand(const Profile& pr, const Point& p, double x, double y)
{
    const double r = std::hypot(p.x - x, p.y - y);
    if (r > pr.Reach()) return kNone;
    return p.z - pr.Height(r);
}

// The golden-section maximum of a concave function on [a, b].
template <class Fn>
double MaxConcave(double a, double b, Fn fn)
{
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = fn(c), fd = fn(d);
    for (int i = 0; i < 90 && b - a > 1e-15; ++i) {
        if (fc < fd) {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = fn(d);
        } else {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = fn(c);
        }
    }
    return std::max({fn(a), fn(b), fc, fd});
}

// Exact drop onto the segment a-b, ends included, offset not added.
double EdgeExact(const Profile& pr, const Point& a, const Point& b, double x, double y)
{
    const double wx = b.x - a.x, wy = b.y - a.y, wz = b.z - a.z;
    const double ax = a.x - x, ay = a.y - y;
    const double ww = wx * wx + wy * wy;
    std::array<double, 10> ts{};
    int n = 0;
    ts[n++] = 0.0;
    ts[n++] = 1.0;
    if (ww > 0.0) {
        const double half = ax * wx + ay * wy;
        for (double rho : pr.Breaks()) {
            if (!(rho > 0.0)) continue;
            const double disc = half * half - ww * (ax * ax + ay * ay - rho * rho);
            if (disc < 0.0) continue;
            const double root = std::sqrt(disc);
            for (double t : {(-half - root) / ww, (-half + root) / ww}) {
                if (t > 0.0 && t < 1.0) ts[n++] = t;
            }
        }
    }
    std::sort(ts.begin(), ts.begin() + n);
    const auto radius = [&](double t) { return std::hypot(ax + t * wx, ay + t * wy); };
    double best = kNone;
    for (int i = 0; i + 1 < n; ++i) {
        const double t0 = ts[i], t1 = ts[i + 1];
        if (!(t1 > t0)) continue;
        const Profile::Piece piece = pr.PieceAt(radius((t0 + t1) / 2.0));
        if (piece == Profile::kOutside) continue;
        const auto f = [&](double t) { return a.z + t * wz - pr.HeightOn(piece, radius(t)); };
        best = std::max(best, MaxConcave(t0, t1, f));
    }
    return best;
}

// Inside the triangle in XY, sides included.
bool InsideXY(const std::array<Point, 3>& v, double x, double y)
{
    const auto side = [&](const Point& p, const Point& q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const double s0 = side(v[0], v[1]), s1 = side(v[1], v[2]), s2 = side(v[2], v[0]);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Exact drop onto the inside of the triangle where the plane's own maximum
// lies in it (kNone elsewhere and for an upright triangle), offset not added.
double FacetExact(const Profile& pr, const std::array<Point, 3>& v, double x, double y)
{
    const Point n = (v[1] - v[0]).Cross(v[2] - v[0]);
    const double len = n.Length();
    if (!(std::fabs(n.z) > 1e-9 * len)) return kNone;
    const double gx = -n.x / n.z, gy = -n.y / n.z;
    const double m = std::hypot(gx, gy);
    const double zAxis = v[0].z + gx * (x - v[0].x) + gy * (y - v[0].y);
    // Every local maximum of the plane's demand lies on the uphill ray from
    // the axis at one of the candidate distances; the best of those inside
    // the triangle, or a side, holds the maximum.
    std::array<double, 6> rho{};
    const int count = pr.PlaneCandidates(m, rho);
    double best = kNone;
    for (int i = 0; i < count; ++i) {
        const double r = rho[static_cast<std::size_t>(i)];
        if (r > 0.0 && !(m > 0.0)) continue;
        const double px = r > 0.0 ? x + r * gx / m : x, py = r > 0.0 ? y + r * gy / m : y;
        if (InsideXY(v, px, py)) best = std::max(best, zAxis + m * r - pr.Height(r));
    }
    return best;
}

double TriangleExact(const Profile& pr, const std::array<Point, 3>& v, double x, double y)
{
    double best = FacetExact(pr, v, x, y);
    for (int i = 0; i < 3; ++i) best = std::max(best, EdgeExact(pr, v[i], v[(i + 1) % 3], x, y));
    return best == kNone ? kNone : best + pr.Offset();
}

// Dense samples of the triangle: never above the true drop.
double TriangleSampled(const Profile& pr, const std::array<Point, 3>& v, double x, double y)
{
    double best = kNone;
    constexpr int kSide = 600, kGrid = 60;
    for (int i = 0; i < 3; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % 3];
        for (int k = 0; k <= kSide; ++k) {
            const double t = static_cast<double>(k) / kSide;
            best = std::max(best, Demand(pr, a + (b - a) * t, x, y));
        }
    }
    for (int i = 1; i < kGrid; ++i) {
        for (int j = 1; i + j < kGrid; ++j) {
            const double u = static_cast<double>(i) / kGrid, w = static_cast<double>(j) / kGrid;
            best = std::max(best, Demand(pr, v[0] + (v[1] - v[0]) * u + (v[2] - v[0]) * w, x, y));
        }
    }
    return best == kNone ? kNone : best + pr.Offset();
}

// The drop of the cutter onto the triangle's objects as the geometry keeps
// them: its inside (unless upright), its three sides and three corners.
double CodeDrop(const drop_cutter& cutter, const std::array<Point, 3>& v, double x, double y,
                double directionTolerance)
{
    Point p(x, y, kStart);
    Pointf acc(0.0f, 0.0f, 0.0f);
    const rv::cl_triangle triangle(v[0], v[1], v[2]);
    const Point normal(triangle.GetNormal());
    if (!triangle.IsVertical()) cutter.DropOnObject(p, triangle, &acc);
    for (int i = 0; i < 3; ++i) {
        try {
            const rv::cl_line edge(v[i], v[(i + 1) % 3], normal, directionTolerance);
            cutter.DropOnObject(p, edge, &acc);
        } catch (const char*) {
            // Corners that coincide: no side.
        }
        cutter.DropOnObject(p, rv::cl_obj_point(v[i], normal), &acc);
    }
    return p.z == kStart ? kNone : p.z;
}

// Rounded to floats, as the cutting surface stores corners.
Point F(double x, double y, double z)
{
    return Point(Pointf(Point(x, y, z)));
}

// Random triangles of every kind around random cutter positions.
class Cases {
public:
    Cases(unsigned seed, double reach) : rng_(seed), reach_(reach) {}

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // A triangle near the axis at (x, y), which the caller then sets.
    std::array<Point, 3> Triangle(double& x, double& y)
    {
        // Size from a hundredth of the cutter to twenty times it.
        const double size = reach_ * std::exp(Uniform(std::log(0.01), std::log(20.0)));
        const double base = Uniform(-20.0, 20.0);
        std::array<Point, 3> v;
        const int kind = Pick(6);
        if (kind <= 2) {
            // A plane from level to near upright.
            double tilt = 0.0;
            const int steep = Pick(5);
            if (steep == 4) tilt = Uniform(0.0, 0.02);  // level to a float normal
            if (steep == 1) tilt = Uniform(0.0, 60.0);
            if (steep == 2) tilt = Uniform(60.0, 85.0);
            if (steep == 3) tilt = Uniform(85.0, 89.9);
            // Heights kept within 40 mm: uphill the triangle is no longer
            // than that allows.
            const double g = std::tan(tilt * std::numbers::pi / 180.0), dir = Uniform(0.0, 2.0 * std::numbers::pi);
            const double along = std::min(size, 40.0 / std::max(g, 1e-9));
            const double ux = std::cos(dir), uy = std::sin(dir);
            for (Point& p : v) {
                const double a = Uniform(-along, along), b = Uniform(-size, size);
                p = F(a * ux - b * uy, a * uy + b * ux, base + g * a);
            }
        } else if (kind == 3) {
            // A sliver: the third corner almost on the line of the others.
            const double h = std::min(size, 40.0);
            const Point a(Uniform(-size, size), Uniform(-size, size), base + Uniform(-h, h));
            const Point b(Uniform(-size, size), Uniform(-size, size), base + Uniform(-h, h));
            const double t = Uniform(-0.2, 1.2), off = size * std::exp(Uniform(std::log(1e-5), std::log(1e-2)));
            const Point d = b - a;
            const double l = std::max(std::hypot(d.x, d.y), 1e-12);
            v = {F(a.x, a.y, a.z), F(b.x, b.y, b.z),
                 F(a.x + t * d.x - off * d.y / l, a.y + t * d.y + off * d.x / l, base + Uniform(-h, h))};
        } else if (kind == 4) {
            // Corners at random heights.
            for (Point& p : v) p = F(Uniform(-size, size), Uniform(-size, size), base + Uniform(-2, 2) * std::min(size, 20.0));
        } else {
            // Level.
            for (Point& p : v) p = F(Uniform(-size, size), Uniform(-size, size), base);
        }
        // The axis: somewhere over or around the triangle, sometimes exactly
        // over a corner or a side.
        const int where = Pick(8);
        const Point centre = (v[0] + v[1] + v[2]) * (1.0 / 3.0);
        if (where == 0) {
            const Point& c = v[static_cast<std::size_t>(Pick(3))];
            x = c.x;
            y = c.y;
        } else if (where == 1) {
            const int i = Pick(3);
            const Point p = v[i] + (v[(i + 1) % 3] - v[i]) * Uniform(0.0, 1.0);
            x = p.x;
            y = p.y;
        } else {
            const double spread = where == 2 ? size : size + 1.2 * reach_;
            x = centre.x + Uniform(-spread, spread);
            y = centre.y + Uniform(-spread, spread);
        }
        const Point axis = F(x, y, 0.0);
        x = axis.x;
        y = axis.y;
        return v;
    }

private:
    std::mt19937 rng_;
    double reach_;
};

std::string Describe(const std::array<Point, 3>& v, double x, double y)
{
    char text[400];
    std::snprintf(text, sizeof(text), "axis (%.9g, %.9g), triangle (%.9g, %.9g, %.9g) (%.9g, %.9g, %.9g) (%.9g, %.9g, %.9g)",
                  x, y, v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z, v[2].x, v[2].y, v[2].z);
    return text;
}

TEST(DropOracle, VertexFollowsTheProfile)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const drop_cutter cutter = MakeCutter(shape);
        const Profile pr(shape);
        EXPECT_DOUBLE_EQ(cutter.MaxRadius(), pr.Reach());
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0.0, 1.1);
        for (int k = 0; k < 400; ++k) {
            const double r = pr.Reach() * u(rng);
            Point p(r, 0.0, kStart);
            const bool hit = cutter.DropOnPoint(p, Point(0.0, 0.0, 0.0));
            if (r > pr.Reach()) {
                EXPECT_FALSE(hit) << "r " << r;
            } else {
                ASSERT_TRUE(hit) << "r " << r;
                EXPECT_NEAR(p.z, pr.Offset() - pr.Height(r), 1e-12) << "r " << r;
            }
        }
    }
}


// Worst disagreement of one sweep, for the failure message.
struct Worst {
    double gouge = 0.0, lift = 0.0, sampledAbove = 0.0;
    std::string gougeCase, liftCase, sampledCase;
    int mismatched = 0;
    std::string mismatchCase;
};

void Compare(double code, double exact, double sampled, const std::string& what, Worst& w)
{
    if ((code == kNone) != (exact == kNone)) {
        ++w.mismatched;
        w.mismatchCase = what + " code " + std::to_string(code) + " exact " + std::to_string(exact);
        return;
    }
    if (exact == kNone) return;
    if (sampled - code > w.gouge) {
        w.gouge = sampled - code;
        w.gougeCase = what;
    }
    if (exact - code > w.gouge) {
        w.gouge = exact - code;
        w.gougeCase = what + " (exact)";
    }
    if (code - exact > w.lift) {
        w.lift = code - exact;
        w.liftCase = what;
    }
    if (sampled - exact > w.sampledAbove) {
        w.sampledAbove = sampled - exact;
        w.sampledCase = what;
    }
}

TEST(DropOracle, RandomTriangles)
{
    const auto start = std::chrono::steady_clock::now();
    int cases = 0;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const drop_cutter cutter = MakeCutter(shape);
        const Profile pr(shape);
        Cases gen(12345, pr.Reach());
        Worst w;
        for (int k = 0; k < 300; ++k) {
            double x = 0.0, y = 0.0;
            const std::array<Point, 3> v = gen.Triangle(x, y);
            const double code = CodeDrop(cutter, v, x, y, 1e-9);
            const double exact = TriangleExact(pr, v, x, y);
            const double sampled = TriangleSampled(pr, v, x, y);
            Compare(code, exact, sampled, Describe(v, x, y), w);
            ++cases;
        }
        EXPECT_LE(w.sampledAbove, 1e-9) << w.sampledCase;
        EXPECT_LE(w.gouge, kGouge) << w.gougeCase;
        EXPECT_LE(w.lift, kLift) << w.liftCase;
        EXPECT_EQ(w.mismatched, 0) << w.mismatchCase;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d triangle drops in %.2f s\n", cases, seconds);
}


// Small cases that the random sweeps found, each with the fault it showed.
TEST(DropOracle, FoundCases)
{
    struct Case {
        const char* what;
        int shape;  // index into kShapes
        std::array<Point, 3> triangle;
        double x, y;
    };
    const Case cases[] = {
        // The ball's centre height on an edge came from the float direction:
        // 1 − dz² kept few digits on an edge rising 89.4 degrees.
        {"ball beside an upright wall, its diagonal rising 89.4 degrees", 2,
         {Point(1.99, -0.5, -50.0), Point(1.99, 0.5, 50.0), Point(1.99, 0.5, -50.0)}, 0.0, 0.0},
        // The flat rim's crossing with an edge rising 86.6 degrees used the
        // float slope: 3 micrometres high.
        {"flat on the steep side of a triangle", 0,
         {Point(2.11644244, 1.76478076, -37.3513603), Point(-2.43191671, 1.70946705, -22.7730198),
          Point(-0.33497712, -1.96882522, 37.2604523)},
         2.11644244, 1.76478076},
        // The float normal tilted a large steep plane by its rounding.
        {"flat on a large triangle rising 80 degrees", 0,
         {Point(-30.0, 0.0, 0.0), Point(30.0, 0.0, 0.0), Point(0.0, 6.0, 34.0277)}, 0.3, 2.0},
        // Tilted 0.0115 degrees, the float normal rounds to straight up: taken
        // as level, the flat bottom's uphill rim sank 0.6 micrometres in.
        {"flat on a triangle tilted 2e-4", 0,
         {Point(-10.0, -10.0, 0.0), Point(10.0, -10.0, 0.0), Point(0.0, 10.0, 0.004)}, 0.0, 0.0},
        // A level triangle took the axis as over it up to 1e-4 of its size
        // beyond its sides: the V-bit's tip stood 5 micrometres high.
        {"V-bit just beside a large level triangle", 12,
         {Point(0.0, 0.0, 5.0), Point(100.0, 0.0, 5.0), Point(0.0, 100.0, 5.0)}, -0.005, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shape& shape = kShapes[c.shape];
        std::array<Point, 3> v = c.triangle;
        for (Point& p : v) p = F(p.x, p.y, p.z);
        const Profile pr(shape);
        const double exact = TriangleExact(pr, v, c.x, c.y);
        const double sampled = TriangleSampled(pr, v, c.x, c.y);
        const double code = CodeDrop(MakeCutter(shape), v, c.x, c.y, 1e-9);
        ASSERT_NE(exact, kNone);
        EXPECT_LE(sampled, exact + 1e-9);
        EXPECT_GE(code, sampled - kGouge);
        EXPECT_GE(code, exact - kGouge);
        EXPECT_LE(code, exact + kLift);
    }
}

// Small meshes of random triangles through the cutter-location geometry: its
// cells, blocks and early stops must find every object the oracle finds.
TEST(DropOracle, RandomMeshesThroughTheGeometry)
{
    struct Grid {
        int nx, ny;
        const char* why;
    };
    // Cells much smaller than the cutter, about its size, and one cell.
    const Grid grids[] = {{40, 40, "fine"}, {7, 7, "as sized for 50 triangles"}, {1, 1, "one cell"}};
    const auto start = std::chrono::steady_clock::now();
    int drops = 0;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const drop_cutter cutter = MakeCutter(shape);
        const Profile pr(shape);
        for (const Grid& grid : grids) {
            SCOPED_TRACE(grid.why);
            Cases gen(777, pr.Reach());
            std::vector<std::array<Point, 3>> mesh;
            BoundingBox box;
            for (int k = 0; k < 50; ++k) {
                double x, y;
                std::array<Point, 3> v = gen.Triangle(x, y);
                // Spread over a 30 mm square, heights kept.
                const double dx = gen.Uniform(-15.0, 15.0) - x, dy = gen.Uniform(-15.0, 15.0) - y;
                for (Point& p : v) {
                    p = F(p.x + dx, p.y + dy, p.z);
                    box.Extend(p);
                }
                mesh.push_back(v);
            }
            rv::cl_geometry geometry(box, grid.nx, grid.ny, 1e-9, true);
            for (const auto& v : mesh) geometry.Add(v[0], v[1], v[2], false);
            geometry.Finalize(nullptr);
            Worst w;
            for (int k = 0; k < 60; ++k) {
                const Point axis = F(gen.Uniform(box.min.x - pr.Reach(), box.max.x + pr.Reach()),
                                     gen.Uniform(box.min.y - pr.Reach(), box.max.y + pr.Reach()), 0.0);
                double exact = kNone;
                for (const auto& v : mesh) exact = std::max(exact, TriangleExact(pr, v, axis.x, axis.y));
                CLPoint point(Point(axis.x, axis.y, -1000.0));
                const bool raised = geometry.Drop(point, cutter, false);
                const double code = raised ? static_cast<double>(point.z) : kNone;
                ++drops;
                if (raised != (exact != kNone)) {
                    ++w.mismatched;
                    w.mismatchCase = "axis " + std::to_string(axis.x) + ", " + std::to_string(axis.y);
                    continue;
                }
                if (!raised) continue;
                if (exact - code > w.gouge) {
                    w.gouge = exact - code;
                    w.gougeCase = "axis " + std::to_string(axis.x) + ", " + std::to_string(axis.y);
                }
                if (code - exact > w.lift) {
                    w.lift = code - exact;
                    w.liftCase = "axis " + std::to_string(axis.x) + ", " + std::to_string(axis.y);
                }
            }
            EXPECT_LE(w.gouge, kFloatPoint) << w.gougeCase;
            EXPECT_LE(w.lift, kFloatPoint) << w.liftCase;
            EXPECT_EQ(w.mismatched, 0) << w.mismatchCase;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d drops onto meshes in %.2f s\n", drops, seconds);
}

}  // namespace

}  // namespace drop_oracle_test
