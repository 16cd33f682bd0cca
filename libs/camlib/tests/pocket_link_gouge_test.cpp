// Pockets, their links and their entries checked against the part they are
// cut from, on random parts: star-shaped and notched pocket outlines (some
// with narrow necks), up to three islands each (some close to each other
// and to the wall), several pockets side by side behind thin walls.
//
// The part is material of height kTop everywhere except inside the pockets
// and outside the islands, where its floor lies at 0. The passes are made
// by every pocketing the program has (the zig-zag fills along X, along Y and
// at an angle, the facing job and the offset rings), for a flat end mill of
// radius R that keeps kLeave off the walls; the passes are linked by the
// path linker with its link methods over a cutting surface of that part,
// written as moves, and entered by ramps and helices.
//
// The oracle is this file's own geometry (exact segment-to-segment
// distances to every wall and island edge, and even-odd ray crossings),
// independent of the clipping and offsetting used to make the passes: every
// stretch of every move that runs below kTop must keep the tool centre inside
// a pocket and outside every island, at least the radius (less a stated
// tolerance) from every edge. Besides: every pass comes out whole and in
// order, every link runs along the straight line from the end of one pass
// to the start of the next, and rapids run only above the part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "camlib/cl_geometry.h"
#include "camlib/drop_cutter.h"
#include "camlib/entry_ramp.h"
#include "camlib/island_pockets.h"
#include "camlib/link_methods.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/parallel_pocket.h"
#include "camlib/parallel_pocket2.h"
#include "camlib/parallel_pocket_job.h"
#include "camlib/path_linker.h"
#include "camlib/pocket_region.h"
#include "rv/bounding_box.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "support/recording_output.h"

namespace pocket_link_gouge_test {

namespace {

using camlib::test::OutputCall;
using camlib::test::RecordingOutput;

// Height of the part's top (mm); the pocket floors lie at 0.
constexpr double kTop = 5.0;
// A move at or above this height is over the part, whatever its XY.
constexpr double kClearOfTop = kTop - 1e-4;
// The passes are made for a tool this much (mm) larger in radius than the
// cutter the links are dropped with: like stock to leave, it keeps a pass
// end from resting exactly on a wall's top edge.
constexpr double kLeave = 0.02;
// How far (mm) a pass may come closer to an edge than its planned radius:
// outlines and offsets live on a 0.001 mm grid (truncation, up to 0.0014 mm
// in XY), round joins sink by their arc tolerance (0.00025 mm for the
// region, tolerance / 6 for the rings), the rings are reduced by 0.001 mm
// and the facing job reduces its outlines by its tolerance (0.001 mm) and
// cleans them by 1.415 units.
constexpr double kPassTolerance = 0.005;
// Points and heights are narrowed to floats (coordinates below 200 mm).
constexpr double kFloatSlack = 1e-4;

// ------------------------------------------------------------------ geometry

struct P2 {
    double x = 0.0, y = 0.0;
};

P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
double Cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
double Dist(P2 a, P2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

double PointSegment(P2 p, P2 a, P2 b)
{
    const P2 ab = b - a;
    const double l2 = Dot(ab, ab);
    double t = l2 > 0.0 ? Dot(p - a, ab) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Dist(p, {a.x + t * ab.x, a.y + t * ab.y});
}

// Exact distance between the closed segments a-b and c-d: 0 when they meet.
double SegmentSegment(P2 a, P2 b, P2 c, P2 d)
{
    const double d1 = Cross(d - c, a - c), d2 = Cross(d - c, b - c);
    const double d3 = Cross(b - a, c - a), d4 = Cross(b - a, d - a);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0.0;
    return std::min({PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

// The largest distance by which a chord of length `chord` between two
// points outside a disc of radius r can enter the disc.
double Sagitta(double chord, double r)
{
    const double h = std::min(chord / 2.0, r);
    return r - std::sqrt(r * r - h * h);
}

using Loop = std::vector<P2>;  // a closed outline, first point not repeated

// The walls of a part: every edge of every pocket outline and island, with
// a bucket grid for distance queries and a row index for ray crossings.
class Walls {
public:
    explicit Walls(const std::vector<Loop>& loops, double cell) : cell_(cell)
    {
        for (const Loop& l : loops)
            for (std::size_t i = 0; i < l.size(); ++i) edges_.push_back({l[i], l[(i + 1) % l.size()]});
        x0_ = y0_ = INFINITY;
        double x1 = -INFINITY, y1 = -INFINITY;
        for (const Edge& e : edges_) {
            x0_ = std::min({x0_, e.a.x, e.b.x});
            y0_ = std::min({y0_, e.a.y, e.b.y});
            x1 = std::max({x1, e.a.x, e.b.x});
            y1 = std::max({y1, e.a.y, e.b.y});
        }
        nx_ = static_cast<int>((x1 - x0_) / cell_) + 1;
        ny_ = static_cast<int>((y1 - y0_) / cell_) + 1;
        cells_.resize(static_cast<std::size_t>(nx_ * ny_));
        rows_.resize(static_cast<std::size_t>(ny_));
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            const Edge& e = edges_[i];
            const int c0 = Col(std::min(e.a.x, e.b.x)), c1 = Col(std::max(e.a.x, e.b.x));
            const int r0 = Row(std::min(e.a.y, e.b.y)), r1 = Row(std::max(e.a.y, e.b.y));
            for (int r = r0; r <= r1; ++r) {
                rows_[static_cast<std::size_t>(r)].push_back(i);
                for (int c = c0; c <= c1; ++c) cells_[static_cast<std::size_t>(r * nx_ + c)].push_back(i);
            }
        }
        stamp_.assign(edges_.size(), 0);
    }

    // The distance from the segment a-b to the nearest edge, when that is
    // below reach; reach otherwise.
    double Clearance(P2 a, P2 b, double reach) const
    {
        ++visit_;
        double best = reach;
        const int c0 = Col(std::min(a.x, b.x) - reach), c1 = Col(std::max(a.x, b.x) + reach);
        const int r0 = Row(std::min(a.y, b.y) - reach), r1 = Row(std::max(a.y, b.y) + reach);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (const std::size_t i : cells_[static_cast<std::size_t>(r * nx_ + c)]) {
                    if (stamp_[i] == visit_) continue;
                    stamp_[i] = visit_;
                    best = std::min(best, SegmentSegment(a, b, edges_[i].a, edges_[i].b));
                }
        return best;
    }

    // p lies inside a pocket and outside its islands: an odd number of
    // edges cross the ray from p towards +x.
    bool Inside(P2 p) const
    {
        if (p.y < y0_ || p.y > y0_ + ny_ * cell_) return false;
        bool in = false;
        for (const std::size_t i : rows_[static_cast<std::size_t>(Row(p.y))]) {
            const P2 a = edges_[i].a, b = edges_[i].b;
            if ((a.y > p.y) == (b.y > p.y)) continue;
            const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (x > p.x) in = !in;
        }
        return in;
    }

private:
    struct Edge {
        P2 a, b;
    };
    int Col(double x) const { return std::clamp(static_cast<int>((x - x0_) / cell_), 0, nx_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - y0_) / cell_), 0, ny_ - 1); }

    std::vector<Edge> edges_;
    double cell_;
    double x0_ = 0.0, y0_ = 0.0;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
    std::vector<std::vector<std::size_t>> rows_;
    mutable std::vector<std::uint32_t> stamp_;
    mutable std::uint32_t visit_ = 0;
};

// The worst place found by the gouge check.
struct Gouge {
    double depth = -INFINITY;  // how far (mm) the cutter enters the part
    P2 at, to;                 // the stretch where it happens
    std::string what;
};

std::string Describe(const Gouge& g)
{
    return g.what + " enters the part by " + std::to_string(g.depth) + " mm on the stretch (" + std::to_string(g.at.x) +
           ", " + std::to_string(g.at.y) + ") - (" + std::to_string(g.to.x) + ", " + std::to_string(g.to.y) + ")";
}

// How the depth of an entry into the part is measured.
enum class Measure {
    Plan,     // sideways only: any stretch below the top must keep the radius
    Cutter,   // a flat cutter: the lesser of how far it reaches sideways past
              // an edge and how far its tip stands below the top
};

// A climbing or falling stretch is measured in pieces whose height changes
// by at most this much (mm): each piece is taken at its lowest height, so
// the depth is overstated by at most this.
constexpr double kClimbPiece = 0.002;

// Checks the moves of the tool centre against the walls. Keeps the deepest
// entry.
class GougeCheck {
public:
    GougeCheck(const Walls& walls, double radius, Measure measure) : walls_(walls), radius_(radius), measure_(measure)
    {
    }

    void Segment(const Point& a, const Point& b, const std::string& what)
    {
        // The stretch below the top, by z linear along the segment.
        double t0 = 0.0, t1 = 1.0;
        if (a.z >= kClearOfTop && b.z >= kClearOfTop) return;
        if (a.z >= kClearOfTop) t0 = (a.z - kClearOfTop) / (a.z - b.z);
        if (b.z >= kClearOfTop) t1 = (kClearOfTop - a.z) / (b.z - a.z);
        ++segments_;
        Piece(a, b, t0, t1, what);
    }

    void Polyline(const CPolyline& line, const std::string& what)
    {
        for (int i = 1; i < line.Size(); ++i) Segment(line[i - 1], line[i], what);
        if (line.Size() == 1) Segment(line[0], line[0], what);
    }

    const Gouge& Worst() const { return worst_; }
    int Segments() const { return segments_; }

private:
    // The stretch of a-b from t0 to t1. Under Measure::Cutter a stretch that
    // could hold a deeper entry than the deepest so far is halved until its
    // height changes by at most kClimbPiece.
    void Piece(const Point& a, const Point& b, double t0, double t1, const std::string& what)
    {
        const P2 p{a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)};
        const P2 q{a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)};
        const double clear = walls_.Clearance(p, q, radius_ + 1.0);
        // Clear of every edge: the whole stretch lies on one side of each.
        double depth = clear > 0.0 && walls_.Inside(p) ? radius_ - clear : radius_ + clear;
        if (measure_ == Measure::Cutter) {
            const double za = a.z + t0 * (b.z - a.z), zb = a.z + t1 * (b.z - a.z);
            depth = std::min(depth, kTop - std::min(za, zb));
            if (depth <= worst_.depth) return;
            if (std::fabs(zb - za) > kClimbPiece) {
                Piece(a, b, t0, (t0 + t1) / 2, what);
                Piece(a, b, (t0 + t1) / 2, t1, what);
                return;
            }
        }
        if (depth > worst_.depth) worst_ = {depth, p, q, what};
    }

    const Walls& walls_;
    double radius_;
    Measure measure_;
    Gouge worst_;
    int segments_ = 0;
};

// ------------------------------------------------------------------ random parts

struct Part {
    std::vector<Loop> pockets;
    std::vector<Loop> islands;
    std::string name;
};

// A star-shaped outline about c: radius r0 rippled by two waves, with
// notches cut toward the centre (two opposite deep ones leave a neck).
Loop Star(P2 c, double r0, double ripple, const std::vector<std::tuple<double, double, double>>& notches, int n,
          std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int k1 = 2 + static_cast<int>(u(rng) * 5), k2 = 5 + static_cast<int>(u(rng) * 7);
    const double a1 = ripple * u(rng), a2 = ripple * 0.5 * u(rng);
    const double f1 = 6.3 * u(rng), f2 = 6.3 * u(rng), turn = 6.3 * u(rng);
    Loop l;
    for (int i = 0; i < n; ++i) {
        const double a = turn + 2.0 * std::numbers::pi * i / n;
        double r = r0 * (1.0 + a1 * std::sin(k1 * a + f1) + a2 * std::sin(k2 * a + f2));
        for (const auto& [at, width, depth] : notches) {
            const double d = std::remainder(a - at, 2.0 * std::numbers::pi);
            r = std::min(r, r0 * (1.0 - depth * std::max(0.0, 1.0 - std::fabs(d) / width)));
        }
        l.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return l;
}

double LoopDistance(const Loop& a, const Loop& b)
{
    double best = INFINITY;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            best = std::min(best, SegmentSegment(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]));
    return best;
}

bool InsideLoop(const Loop& l, P2 p)
{
    bool in = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
        const P2 a = l[i], b = l[(i + 1) % l.size()];
        if ((a.y > p.y) == (b.y > p.y)) continue;
        if (a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x) > p.x) in = !in;
    }
    return in;
}

Part RandomPart(std::mt19937& rng, double radius)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Part part;
    const int pockets = 1 + static_cast<int>(u(rng) * 3);
    double x = 0.0;
    for (int k = 0; k < pockets; ++k) {
        const double r0 = 7.0 + 8.0 * u(rng);
        const double ripple = 0.25 * u(rng);
        std::vector<std::tuple<double, double, double>> notches;
        const double pick = u(rng);
        if (pick < 0.35) {
            // Two opposite notches leave a neck a little wider or narrower
            // than the tool.
            const double at = 6.3 * u(rng), width = 0.3 + 0.6 * u(rng);
            const double neck = radius * (0.7 + 2.0 * u(rng));
            const double depth = std::clamp(1.0 - neck / r0, 0.3, 0.92);
            notches = {{at, width, depth}, {at + std::numbers::pi, width, depth}};
        } else if (pick < 0.7) {
            const int n = 1 + static_cast<int>(u(rng) * 3);
            for (int i = 0; i < n; ++i) notches.emplace_back(6.3 * u(rng), 0.1 + 0.4 * u(rng), 0.2 + 0.5 * u(rng));
        }
        const double rMax = r0 * (1.0 + 1.5 * ripple);
        const double wall = k == 0 ? 0.0 : 0.3 + 3.0 * u(rng);
        x += (k == 0 ? 0.0 : wall) + rMax;
        const P2 c{x, 4.0 * (u(rng) - 0.5)};
        x += rMax;
        part.pockets.push_back(Star(c, r0, ripple, notches, 40 + static_cast<int>(u(rng) * 40), rng));

        const int islands = static_cast<int>(u(rng) * 4);
        std::vector<Loop> mine;
        for (int i = 0, tries = 0; i < islands && tries < 60; ++tries) {
            const double ri = 0.8 + 3.0 * u(rng);
            const P2 ci{c.x + r0 * 1.6 * (u(rng) - 0.5), c.y + r0 * 1.6 * (u(rng) - 0.5)};
            std::vector<std::tuple<double, double, double>> cut;
            if (u(rng) < 0.4) cut.emplace_back(6.3 * u(rng), 0.3 + 0.5 * u(rng), 0.3 + 0.4 * u(rng));
            Loop island = Star(ci, ri, 0.3 * u(rng), cut, 12 + static_cast<int>(u(rng) * 20), rng);
            // Some islands hug the wall or each other, some stand free.
            const double gap = u(rng) < 0.5 ? 0.1 + radius * 2.0 * u(rng) : 0.1 + 4.0 * u(rng);
            bool ok = InsideLoop(part.pockets.back(), island[0]) && LoopDistance(island, part.pockets.back()) >= gap;
            for (const Loop& o : mine) ok = ok && !InsideLoop(o, island[0]) && !InsideLoop(island, o[0]) && LoopDistance(island, o) >= gap;
            if (!ok) continue;
            mine.push_back(island);
            ++i;
        }
        for (Loop& l : mine) part.islands.push_back(std::move(l));
    }
    return part;
}

CPolyline ToPolyline(const Loop& l, bool close)
{
    CPolyline p;
    for (const P2& q : l) p.Add(q.x, q.y, 0.0);
    if (close) p.Add(l[0].x, l[0].y, 0.0);
    return p;
}

CPolyline2d ToPolyline2d(const Loop& l)
{
    CPolyline2d p;
    for (const P2& q : l) p.Add(q.x, q.y);
    p.Close();
    return p;
}

CPolylinef ToPolylinef(const CPolyline& l)
{
    CPolylinef p;
    for (int i = 0; i < l.Size(); ++i) p.points_.emplace_back(l[i]);
    return p;
}

// ------------------------------------------------------------------ the cutting surface

// The part as a cutting surface: the floor at 0 over the whole stock, every
// wall's top edge at kTop, and the material's top filled with rectangles at
// kTop (runs of grid cells that lie wholly in material; cells narrower than
// the radius / sqrt 2, so that a cutter standing wholly over material always
// covers one).
std::shared_ptr<rv::cl_geometry> Surface(const Part& part, const Walls& walls, double radius, BoundingBox& stock)
{
    stock = BoundingBox();
    for (const std::vector<Loop>* list : {&part.pockets, &part.islands})
        for (const Loop& l : *list)
            for (const P2& p : l) stock.Extend(Point(p.x, p.y, 0.0));
    const double margin = 2.0 * radius + 3.0;
    const Point lo = stock.Min() - Point(margin, margin, 0.0), hi = stock.Max() + Point(margin, margin, kTop);
    stock = BoundingBox();
    stock.Extend(lo);
    stock.Extend(hi);
    auto geometry = MakeClGeometry(stock, 4000, 1e-6, true);
    const Point up(0, 0, 1);
    geometry->Add(Point(lo.x, lo.y, 0), Point(hi.x, lo.y, 0), Point(hi.x, hi.y, 0), false);
    geometry->Add(Point(lo.x, lo.y, 0), Point(hi.x, hi.y, 0), Point(lo.x, hi.y, 0), false);
    for (const std::vector<Loop>* list : {&part.pockets, &part.islands})
        for (const Loop& l : *list)
            for (std::size_t i = 0; i < l.size(); ++i) {
                const P2 a = l[i], b = l[(i + 1) % l.size()];
                geometry->AddLine(Point(a.x, a.y, kTop), Point(b.x, b.y, kTop), up, false, false);
                geometry->AddPoint(Point(a.x, a.y, kTop), up, false, false);
            }
    const double g = radius * 0.6;
    const double half = g * std::sqrt(0.5);
    for (double y = lo.y; y < hi.y; y += g) {
        double runStart = NAN;
        for (double x = lo.x;; x += g) {
            const P2 c{x + g / 2, y + g / 2};
            const bool solid = x < hi.x && !walls.Inside(c) && walls.Clearance(c, c, half + 1e-6) > half;
            if (solid && std::isnan(runStart)) runStart = x;
            if (!solid && !std::isnan(runStart)) {
                const Point a(runStart, y, kTop), b(x, y, kTop), cc(x, y + g, kTop), d(runStart, y + g, kTop);
                geometry->AddTriangle(a, b, cc, false);
                geometry->AddTriangle(a, cc, d, false);
                runStart = NAN;
            }
            if (x >= hi.x) break;
        }
    }
    geometry->Finalize(nullptr);
    return geometry;
}

// ------------------------------------------------------------------ toolpath replay

// Replays the sink calls of a toolpath as moves of the tool centre, starting
// above the part: rapids in XY at the current height, plunges and retracts
// straight up and down, feeds in straight lines.
struct Replay {
    std::vector<Point> feeds;  // every feed target, in order
    int rapidsLow = 0;         // rapids that ran below the top
};

Replay ReplayCalls(const std::vector<OutputCall>& calls, double safeZ, GougeCheck& check)
{
    Replay r;
    Point at(NAN, NAN, safeZ);
    for (const OutputCall& c : calls) {
        switch (c.kind) {
        case OutputCall::Kind::RapidXY:
            if (at.z < kClearOfTop) ++r.rapidsLow;
            at = Point(c.a.x, c.a.y, at.z);
            break;
        case OutputCall::Kind::Plunge: {
            const Point to(at.x, at.y, c.value);
            check.Segment(at, to, "plunge");
            at = to;
            break;
        }
        case OutputCall::Kind::Retract:
            at.z = safeZ;
            break;
        case OutputCall::Kind::Feed:
            check.Segment(at, c.a, "feed");
            at = c.a;
            r.feeds.push_back(c.a);
            break;
        default:
            ADD_FAILURE() << "unexpected move kind " << static_cast<int>(c.kind);
        }
    }
    return r;
}

bool SameFloat(const Point& a, const Point& b)
{
    return static_cast<float>(a.x) == static_cast<float>(b.x) && static_cast<float>(a.y) == static_cast<float>(b.y) &&
           static_cast<float>(a.z) == static_cast<float>(b.z);
}

// Every pass appears whole and in order among the feeds, each at its own
// place; the feeds between the end of one pass and the start of the next
// (a link) lie on the straight line between them in XY. Returns the number
// of passes found; reports the first link point off its line.
int CheckPassesAndLinks(const std::vector<CPolyline>& passes, const std::vector<Point>& feeds, double lineTol,
                        std::string& trouble)
{
    std::multimap<std::tuple<float, float>, std::size_t> starts;
    for (std::size_t k = 0; k < passes.size(); ++k)
        starts.emplace(std::make_tuple(static_cast<float>(passes[k][0].x), static_cast<float>(passes[k][0].y)), k);
    std::vector<char> used(passes.size(), 0);
    int found = 0;
    bool haveEnd = false;
    Point lastEnd;
    std::vector<Point> between;
    for (std::size_t i = 0; i < feeds.size();) {
        std::size_t match = passes.size();
        const auto range = starts.equal_range(std::make_tuple(static_cast<float>(feeds[i].x), static_cast<float>(feeds[i].y)));
        for (auto it = range.first; it != range.second && match == passes.size(); ++it) {
            const CPolyline& p = passes[it->second];
            if (used[it->second] || i + static_cast<std::size_t>(p.Size()) > feeds.size()) continue;
            bool all = true;
            for (int j = 0; j < p.Size() && all; ++j) all = SameFloat(p[j], feeds[i + static_cast<std::size_t>(j)]);
            if (all) match = it->second;
        }
        if (match == passes.size()) {
            between.push_back(feeds[i]);
            ++i;
            continue;
        }
        if (haveEnd && trouble.empty()) {
            const P2 a{lastEnd.x, lastEnd.y}, b{passes[match][0].x, passes[match][0].y};
            for (const Point& q : between) {
                if (PointSegment({q.x, q.y}, a, b) > lineTol) {
                    trouble = "a link point at (" + std::to_string(q.x) + ", " + std::to_string(q.y) +
                              ") lies off the line between the passes it joins";
                    break;
                }
            }
        }
        if (!haveEnd && !between.empty() && trouble.empty()) trouble = "feeds before the first pass";
        between.clear();
        used[match] = 1;
        ++found;
        i += static_cast<std::size_t>(passes[match].Size());
        lastEnd = passes[match].Last();
        haveEnd = true;
    }
    if (!between.empty() && trouble.empty()) trouble = "feeds after the last pass";
    return found;
}

// ------------------------------------------------------------------ pocketing runs

// The passes of one pocketing, at the floor (z 0).
struct PassSet {
    std::string name;
    std::vector<CPolyline> passes;
    bool alongY = false;  // zig-zag passes run along Y
};

clipper_poly2 Material(const Part& part)
{
    clipper_poly2 set;
    for (const Loop& l : part.pockets) set.AddPolyline(ToPolyline(l, true), false);
    for (const Loop& l : part.islands) set.AddPolyline(ToPolyline(l, true), true);
    set.Simplify();
    return set;
}

std::vector<PassSet> Pocketings(const Part& part, double plannedRadius, double stepover, double angle,
                                const clipper_poly2& centres)
{
    std::vector<PassSet> out;
    std::vector<std::pair<CPolyline, bool>> outlines;  // tool-centre outlines, hole flag
    for (int i = 0; i < centres.Size(); ++i) {
        CPolyline p;
        bool hole = false;
        centres.GetPolyline(i, p, hole);
        outlines.emplace_back(p, hole);
    }
    for (const bool alongX : {true, false}) {
        PocketRegion region;
        for (const auto& [p, hole] : outlines) region.AddOriented(p, hole);
        ParallelPocket(region, stepover, alongX);
        out.push_back({alongX ? "zig-zag along X" : "zig-zag along Y", region.paths, !alongX});
    }
    {
        cam::PocketRegion region;
        for (const auto& [p, hole] : outlines) region.AddOriented(p, hole);
        cam::ParallelPocket2(region, stepover, angle, false, nullptr);
        out.push_back({"zig-zag at " + std::to_string(angle) + " degrees", region.paths, false});
    }
    {
        std::vector<CPolyline> loops;
        for (const auto& [p, hole] : outlines) loops.push_back(p);
        ParallelPocketJob job(loops);
        job.stepover = stepover;
        job.angle = -angle;
        job.tolerance = 0.001;
        EXPECT_TRUE(job.Calculate());
        out.push_back({"facing job at " + std::to_string(-angle) + " degrees", job.paths, false});
    }
    {
        std::vector<CPolyline2d> loops;
        for (const Loop& l : part.pockets) loops.push_back(ToPolyline2d(l));
        for (const Loop& l : part.islands) loops.push_back(ToPolyline2d(l));
        IslandPockets job(loops);
        job.firstOffset = plannedRadius;
        job.stepover = stepover;
        job.tolerance = 0.002;
        EXPECT_TRUE(job.Calculate());
        PassSet rings{"offset rings", {}, false};
        for (const std::vector<CPolyline2d>& pocket : job.pockets)
            for (const CPolyline2d& path : pocket) rings.passes.emplace_back(path);
        out.push_back(std::move(rings));
    }
    for (PassSet& s : out)
        for (CPolyline& p : s.passes)
            for (Point& q : p.points_) q.z = 0.0;
    return out;
}

// ------------------------------------------------------------------ one case

struct Settings {
    double radius;     // the cutter's radius (mm); passes keep kLeave more
    double stepover;   // mm
    double angle;      // degrees, the angled zig-zag
    double step;       // sampling step of the dropping link methods (mm)
    double reach;      // the direct link's reach (mm)
    double clearance;  // the clearance link's lift above the higher end (mm)
    int methods;       // 0 direct + clearance, 1 parallel-path + clearance, 2 clearance only
    int regionKind;    // 0 tool-centre region, 1 pocket outlines, 2 the stock's box
};

// The link methods' tolerances of the context.
constexpr double kResolution = 0.01;
constexpr double kReduction = 0.002;

struct CaseResult {
    int segments = 0;
    int links = 0;
};

// The machining region handed to the dropping link methods.
MachineRegion::Polylines LinkRegion(int kind, const Part& part, const clipper_poly2& centres, const BoundingBox& stock)
{
    std::vector<CPolylinef> outers, holes;
    if (kind == 0) {
        for (int i = 0; i < centres.Size(); ++i) {
            CPolyline p;
            bool hole = false;
            centres.GetPolyline(i, p, hole);
            (hole ? holes : outers).push_back(ToPolylinef(p));
        }
    } else if (kind == 1) {
        for (const Loop& l : part.pockets) outers.push_back(ToPolylinef(ToPolyline(l, true)));
        for (const Loop& l : part.islands) holes.push_back(ToPolylinef(ToPolyline(l, true)));
    } else {
        const Point lo = stock.Min(), hi = stock.Max();
        outers.push_back(ToPolylinef(ToPolyline({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}, true)));
    }
    return MachineRegion::Polylines(outers, holes);
}

// Links the passes with the settings' link methods over the part's
// surface, writes the moves and checks them. Adds what it checked to result.
void LinkAndCheck(const Part& part, const Walls& walls, const std::shared_ptr<rv::cl_geometry>& surface,
                  const MachineRegion::Polylines& region, const PassSet& set, const Settings& s, CaseResult& result)
{
    LinkContext context;
    context.dropTarget = surface;
    context.region = &region;
    context.floor = -1.0;
    context.top = kTop;
    context.reductionTolerance = kReduction;
    context.cutter = drop_cutter(s.radius, s.radius, 0.0, 20.0, s.radius, 0.0);
    context.tolerance = kResolution;
    context.step = s.step;

    // Every stretch below the top keeps the cutter's radius. A straight
    // link between two sampled points clear of the part can cut into a
    // corner by the sagitta of its length; a climb onto the part may be as
    // wide as the resolution; the reduction moves the link by its
    // tolerance. A direct link is not sampled: its whole length counts.
    PathLinker linker;
    double linkTolerance = kPassTolerance + Sagitta(s.step, s.radius) + kResolution + kReduction + kFloatSlack;
    if (s.methods == 0) {
        linker.AddLinker(MakeDirectLinker(s.reach, -1.0));
        linkTolerance = std::max(linkTolerance, kPassTolerance + Sagitta(s.reach, s.radius) + kFloatSlack);
    } else if (s.methods == 1) {
        const double across = s.stepover + 2e-8, along = 5.0 * s.stepover + 2e-8;
        linker.AddLinker(set.alongY ? MakeParallelPathLinker(&context, across, along)
                                    : MakeParallelPathLinker(&context, along, across));
    }
    linker.AddLinker(MakeClearanceLinker(&context, s.clearance));
    for (const CPolyline& p : set.passes) linker.AddPolyline(p);
    std::vector<std::shared_ptr<CMove>> moves;
    linker.Output(moves);

    RecordingOutput sink;
    sink.safeZ = kTop + 5.0;
    for (const std::shared_ptr<CMove>& m : moves) m->Emit(&sink);
    GougeCheck linkCheck(walls, s.radius, Measure::Cutter);
    const Replay replay = ReplayCalls(sink.calls, sink.safeZ, linkCheck);
    EXPECT_EQ(replay.rapidsLow, 0) << "rapids below the top of the part";
    EXPECT_LE(linkCheck.Worst().depth, linkTolerance) << Describe(linkCheck.Worst());
    std::string trouble;
    const int found = CheckPassesAndLinks(set.passes, replay.feeds, kReduction + kFloatSlack, trouble);
    EXPECT_EQ(found, static_cast<int>(set.passes.size())) << "passes lost or changed by the linking";
    EXPECT_TRUE(trouble.empty()) << trouble;
    result.segments += linkCheck.Segments();
    result.links += static_cast<int>(set.passes.size()) - static_cast<int>(linker.Placed().size());
    (void)part;
}

const char* const kMethodNames[] = {"direct + clearance", "parallel-path + clearance", "clearance"};
const char* const kRegionNames[] = {"tool-centre region", "pocket outlines", "stock box"};

// Every pocketing of the part, each linked with the next link methods and
// region in turn.
CaseResult RunCase(const Part& part, const Settings& settings, const std::string& label)
{
    CaseResult result;
    std::vector<Loop> loops = part.pockets;
    loops.insert(loops.end(), part.islands.begin(), part.islands.end());
    const Walls walls(loops, std::max(1.0, settings.radius));
    const double planned = settings.radius + kLeave;

    const clipper_poly2 centres = Material(part).Offset(-planned);
    if (centres.IsEmpty()) return result;
    const std::vector<PassSet> sets = Pocketings(part, planned, settings.stepover, settings.angle, centres);

    BoundingBox stock;
    const std::shared_ptr<rv::cl_geometry> surface = Surface(part, walls, settings.radius, stock);
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const PassSet& set = sets[k];
        Settings s = settings;
        s.methods = (settings.methods + static_cast<int>(k)) % 3;
        s.regionKind = (settings.regionKind + static_cast<int>(k / 3)) % 3;
        SCOPED_TRACE(label + ", " + set.name + ", " + kMethodNames[s.methods] + " in the " + kRegionNames[s.regionKind]);

        // The passes themselves keep the planned radius.
        GougeCheck passCheck(walls, planned, Measure::Plan);
        for (const CPolyline& p : set.passes) passCheck.Polyline(p, "pass");
        EXPECT_LE(passCheck.Worst().depth, kPassTolerance) << Describe(passCheck.Worst());
        result.segments += passCheck.Segments();

        const MachineRegion::Polylines region = LinkRegion(s.regionKind, part, centres, stock);
        LinkAndCheck(part, walls, surface, region, set, s, result);
    }
    return result;
}

// ------------------------------------------------------------------ entries

// Ramps along the passes and helices about their starts: a ramp runs along
// its pass (so keeps the planned radius) and ends where the pass at depth
// begins; a helix about a start with room for it keeps the radius.
void CheckEntries(const Part& part, double radius, double stepover, std::mt19937& rng, const std::string& label)
{
    std::vector<Loop> loops = part.pockets;
    loops.insert(loops.end(), part.islands.begin(), part.islands.end());
    const Walls walls(loops, std::max(1.0, radius));
    const double planned = radius + kLeave;
    const clipper_poly2 centres = Material(part).Offset(-planned);
    if (centres.IsEmpty()) return;
    const std::vector<PassSet> sets = Pocketings(part, planned, stepover, 0.0, centres);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (const PassSet& set : sets) {
        SCOPED_TRACE(label + ", " + set.name);
        GougeCheck rampCheck(walls, planned, Measure::Plan);
        GougeCheck helixCheck(walls, radius, Measure::Plan);
        for (const CPolyline& pass : set.passes) {
            EntryRamp ramp(pass);
            ramp.angle = 1.0 + 20.0 * u(rng);
            ramp.returnToStart = u(rng) < 0.5;
            ramp.maxLeg = 2.0 + 25.0 * u(rng);
            ASSERT_TRUE(ramp.Calculate(kTop + 1.0, 0.0));
            if (ramp.ramp.Size() == 0) continue;
            rampCheck.Polyline(ramp.ramp, "ramp");
            rampCheck.Polyline(ramp.pathAtDepth, "pass after a ramp");
            ASSERT_GT(ramp.pathAtDepth.Size(), 0);
            EXPECT_LE(ramp.ramp.Last().DistanceXY(ramp.pathAtDepth.First()), 1e-6)
                << "the ramp does not end where the pass begins";
            EXPECT_NEAR(ramp.ramp.Last().z, 0.0, 1e-6) << "the ramp does not end at the level";

            // A helix of 0.9 tool diameters where its circle keeps the
            // radius off every edge.
            const P2 p{pass[0].x, pass[0].y};
            const double helixRadius = 0.9 * radius;
            if (walls.Clearance(p, p, radius + helixRadius + 1.0) >= radius + helixRadius) {
                CPolyline helix;
                MakeHelix(helix, pass[0], kTop + 1.0, 2.0 * helixRadius, ramp.angle, u(rng) < 0.5);
                ASSERT_GT(helix.Size(), 2);
                EXPECT_LE(helix.Last().DistanceXY(pass[0]), 1e-9);
                helixCheck.Polyline(helix, "helix");
            }
        }
        EXPECT_LE(rampCheck.Worst().depth, kPassTolerance)
            << Describe(rampCheck.Worst());
        // Helix chords lie inside its circle.
        EXPECT_LE(helixCheck.Worst().depth, kFloatSlack)
            << Describe(helixCheck.Worst());
    }
}

Settings RandomSettings(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Settings s{};
    s.radius = 0.8 + 2.2 * u(rng);
    s.stepover = s.radius * (0.4 + 1.2 * u(rng));
    s.angle = -90.0 + 180.0 * u(rng);
    s.step = s.radius * (0.1 + 0.5 * u(rng));
    s.reach = s.radius * (0.05 + 0.45 * u(rng)) * std::sqrt(2.0);
    const double lifts[] = {0.5, 2.54, kTop, kTop + 1.0};
    s.clearance = lifts[static_cast<int>(u(rng) * 4)];
    s.methods = static_cast<int>(u(rng) * 3);
    s.regionKind = static_cast<int>(u(rng) * 3);
    return s;
}

Loop Box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

CPolyline Pass(std::initializer_list<P2> points)
{
    CPolyline p;
    for (const P2& q : points) p.Add(q.x, q.y, 0.0);
    return p;
}

// Shrunk from the random sweep.
TEST(PocketLinkGouge, FoundCases)
{
    struct Row {
        const char* name;
        Part part;
        std::vector<CPolyline> passes;
        Settings settings;
    };
    const double r = 2.0, off = r + kLeave;
    const Row rows[] = {
        // A parallel-path link over an island: the refinement halves the
        // last gap of the dropped link only three times, so the link came
        // down from the island's top to the next pass in one straight move
        // 0.2 mm wide and cut the island's edge by 0.17 mm.
        {"parallel-path link down from an island onto the next pass",
         {{Box(0, 0, 40, 20)}, {Box(15, 5, 25, 15)}, "block"},
         {Pass({{3, 10}, {15 - off, 10}}), Pass({{25 + off, 10}, {37, 10}})},
         {r, 4.0, 0.0, 1.1, 0.0, kTop + 1.0, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Part& part = row.part;
        std::vector<Loop> loops = part.pockets;
        loops.insert(loops.end(), part.islands.begin(), part.islands.end());
        const Walls walls(loops, std::max(1.0, row.settings.radius));
        BoundingBox stock;
        const std::shared_ptr<rv::cl_geometry> surface = Surface(part, walls, row.settings.radius, stock);
        const clipper_poly2 centres = Material(part).Offset(-(row.settings.radius + kLeave));
        const MachineRegion::Polylines region = LinkRegion(row.settings.regionKind, part, centres, stock);
        CaseResult result;
        LinkAndCheck(part, walls, surface, region, {row.name, row.passes, false}, row.settings, result);
        EXPECT_EQ(result.links, 1) << "the passes were not linked";
    }
}

TEST(PocketLinkGouge, RandomPocketsLinksStayOffTheWalls)
{
    int segments = 0, links = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const Settings s = RandomSettings(rng);
        const Part part = RandomPart(rng, s.radius + kLeave);
        const std::string label = "seed " + std::to_string(seed) + ", R " + std::to_string(s.radius) + ", stepover " +
                                  std::to_string(s.stepover) + ", step " + std::to_string(s.step) + ", lift " +
                                  std::to_string(s.clearance);
        SCOPED_TRACE(label);
        const CaseResult r = RunCase(part, s, label);
        segments += r.segments;
        links += r.links;
        if (::testing::Test::HasFailure()) break;
    }
    // The sweep did reach its subject: many moves checked, many links made.
    EXPECT_GT(segments, 5000);
    EXPECT_GT(links, 50);
}

TEST(PocketLinkGouge, RandomEntriesStayOffTheWalls)
{
    for (unsigned seed = 1001; seed <= 1010; ++seed) {
        std::mt19937 rng(seed);
        const Settings s = RandomSettings(rng);
        const Part part = RandomPart(rng, s.radius + kLeave);
        const std::string label = "seed " + std::to_string(seed);
        SCOPED_TRACE(label);
        CheckEntries(part, s.radius, s.stepover, rng, label);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace

}  // namespace pocket_link_gouge_test
