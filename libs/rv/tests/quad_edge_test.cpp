#include "rv/quad_edge.h"

#include "rv/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace quad_edge_test {

namespace {

using XY = std::pair<double, double>;

XY Key(const Point& p)
{
    return {p.x, p.y};
}

// The subdivision's jitter, drawn the same documented way: a fresh
// std::mt19937 seeded with 5489, two draws (x, then y) per walk.
class JitterReplica {
public:
    // The offsets of the next walk.
    XY Next()
    {
        const double rx = static_cast<double>(gen_()) / 4294967295.0;
        const double ry = static_cast<double>(gen_()) / 4294967295.0;
        return {rx * 1e-5 - 5e-6, ry * 1e-5 - 5e-6};
    }

private:
    std::mt19937 gen_{5489u};
};

size_t LiveRecords(const QuadEdgeSubdivision& s)
{
    const auto& r = s.Records();
    return static_cast<size_t>(std::count_if(r.begin(), r.end(), [](QuadEdgeRecord* q) { return !q->deleted; }));
}

// A triangulation of V vertices whose outer face is a triangle has 3V − 6
// edges.
size_t VertexCount(const QuadEdgeSubdivision& s)
{
    return (LiveRecords(s) + 6) / 3;
}

std::vector<TrianglePoints> AllTriangles(QuadEdgeSubdivision& s, bool innerOnly)
{
    std::vector<TrianglePoints> out;
    const std::int64_t size = s.Triangles(out, innerOnly);
    EXPECT_EQ(size, static_cast<std::int64_t>(out.size()));
    return out;
}

// The rings of every live primal edge close up as a triangulation's must.
void ExpectConsistentTopology(const QuadEdgeSubdivision& s)
{
    int bad = 0;
    for (QuadEdgeRecord* r : s.Records()) {
        if (r->deleted) continue;
        for (int k : {0, 2}) {
            QuadEdge* e = &r->e[k];
            bad += e->Sym()->Sym() != e || e->Rot()->Rot() != e->Sym() || e->Rot()->InvRot() != e;
            bad += e->Oprev()->Onext() != e || e->Onext()->Oprev() != e;
            bad += e->Lnext()->Lnext()->Lnext() != e;  // every face a triangle
            bad += !e->Lnext()->origin || e->Lnext()->Org() != e->Dest();
            bad += e->Lprev()->Dest() != e->Org();
            bad += e->Rnext()->Dest() != e->Org() || e->Rprev() != e->Sym()->Onext();
            bad += e->Dprev()->Dest() != e->Dest();
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(QuadEdge, NewRecordAndSplice)
{
    QuadEdgeRecord r;
    QuadEdge* e = &r.e[0];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.e[i].num, i);
    EXPECT_EQ(e->Rot(), &r.e[1]);
    EXPECT_EQ(e->Sym(), &r.e[2]);
    EXPECT_EQ(e->InvRot(), &r.e[3]);
    EXPECT_EQ(r.e[3].Rot(), e);
    EXPECT_EQ(r.e[0].Onext(), &r.e[0]);
    EXPECT_EQ(r.e[1].Onext(), &r.e[3]);
    EXPECT_EQ(r.e[2].Onext(), &r.e[2]);
    EXPECT_EQ(r.e[3].Onext(), &r.e[1]);
    EXPECT_EQ(r.deleted, 0);

    // Two edges spliced at their origins share one ring; a second splice
    // parts them again.
    QuadEdgeRecord s;
    QuadEdge* f = &s.e[0];
    e->Splice(f);
    EXPECT_EQ(e->Onext(), f);
    EXPECT_EQ(f->Onext(), e);
    e->Splice(f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.e[i].next, &r.e[i ^ (i & 1 ? 2 : 0)]) << i;
        EXPECT_EQ(s.e[i].next, &s.e[i ^ (i & 1 ? 2 : 0)]) << i;
    }
}

TEST(QuadEdge, Predicates)
{
    const Point a(0, 0, 5), b(4, 0, -5), c(0, 4, 1);
    EXPECT_EQ(TriArea(a, b, c), 16);
    EXPECT_EQ(TriArea(a, c, b), -16);
    EXPECT_TRUE(CCW(a, b, c));
    EXPECT_FALSE(CCW(a, c, b));
    EXPECT_FALSE(CCW(a, b, Point(8, 0, 0)));  // collinear
    EXPECT_EQ(NormXY(Point(3, 4, 100)), 5);

    struct CircleCase {
        const char* name;
        Point d;
        bool inside;
    };
    // Circle through a, b, c: centre (2, 2), radius √8.
    const CircleCase circles[] = {
        {"centre", {2, 2, 0}, true},
        {"just inside", {2 + std::sqrt(8.0) - 1e-6, 2, 0}, true},
        {"on the circle", {4, 4, 0}, false},
        {"outside", {5, 5, 0}, false},
    };
    for (const CircleCase& k : circles) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(InCircle(a, b, c, k.d), k.inside);
    }

    QuadEdgeRecord r;
    r.e[0].SetEndPoints(std::make_shared<Point>(0, 0, 0), std::make_shared<Point>(10, 0, 0));
    QuadEdge* e = &r.e[0];
    struct EdgeCase {
        const char* name;
        Point x;
        bool right, left, on;
    };
    const EdgeCase edges[] = {
        {"middle", {5, 0, 0}, false, false, true},
        {"5e-9 above the middle", {5, 5e-9, 0}, false, true, true},
        {"2e-8 below the middle", {5, -2e-8, 0}, true, false, false},
        {"near the origin", {-5e-9, 5e-9, 0}, false, true, true},
        {"beyond the end, on the line", {10.5, 0, 0}, false, false, false},
        {"before the start, on the line", {-0.5, 0, 0}, false, false, false},
        {"above", {3, 1, 0}, false, true, false},
    };
    for (const EdgeCase& k : edges) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(RightOf(k.x, e), k.right);
        EXPECT_EQ(LeftOf(k.x, e), k.left);
        EXPECT_EQ(OnEdge(k.x, e), k.on);
    }
}

TEST(QuadEdge, TriangleFromEdges)
{
    auto p = std::make_shared<Point>(0, 0, 0);
    auto q = std::make_shared<Point>(4, 0, 0);
    auto r = std::make_shared<Point>(0, 3, 1);
    auto far = std::make_shared<Point>(9, 9, 0);
    QuadEdgeRecord pq, qr, rp, far1;
    pq.e[0].SetEndPoints(p, q);
    qr.e[0].SetEndPoints(q, r);
    rp.e[0].SetEndPoints(r, p);
    far1.e[0].SetEndPoints(far, std::make_shared<Point>(9, 8, 0));
    struct Case {
        const char* name;
        QuadEdge* f;
        bool ok;
    };
    const Case cases[] = {
        {"f starts at e's end", &qr.e[0], true},
        {"f ends at e's start", &rp.e[0], true},
        {"f reversed", &qr.e[2], true},
        {"no shared vertex", &far1.e[0], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrianglePoints out{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
        EXPECT_EQ(pq.e[0].TriangleFromEdges(c.f, out), c.ok);
        const Point third = c.ok ? *r : Point(7, 7, 7);
        const Point first = c.ok ? *p : Point(7, 7, 7);
        EXPECT_TRUE(out.p1.IsEqualExact(first));
        EXPECT_TRUE(out.p3.IsEqualExact(third));
    }
}

TEST(QuadEdgeSubdivision, StartingTriangleMustRunCounterClockwise)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Point a, b, c;
        bool throws;
    };
    const Case cases[] = {
        {"counter-clockwise", {-10, -10, 0}, {10, -10, 0}, {0, 10, 0}, false},
        {"clockwise", {-10, -10, 0}, {0, 10, 0}, {10, -10, 0}, true},
        {"collinear", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, true},
        {"NaN corner", {-10, -10, 0}, {10, -10, 0}, {nan, 10, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.throws)
            EXPECT_THROW(QuadEdgeSubdivision(c.a, c.b, c.c), rv::Exception);
        else
            EXPECT_NO_THROW(QuadEdgeSubdivision(c.a, c.b, c.c));
    }
}

TEST(QuadEdgeSubdivision, StartingTriangleAlone)
{
    QuadEdgeSubdivision s({-10, -10, 0}, {10, -10, 0}, {0, 10, 0});
    EXPECT_EQ(s.Records().size(), 3u);
    const std::vector<TrianglePoints> all = AllTriangles(s, false);
    ASSERT_EQ(all.size(), 2u);  // the inner face and the outer face
    EXPECT_NE(TriArea(all[0].p1, all[0].p2, all[0].p3) > 0, TriArea(all[1].p1, all[1].p2, all[1].p3) > 0);
    EXPECT_TRUE(AllTriangles(s, true).empty());
    int calls = 0;
    s.ForEachEdge([&](const Point&, const Point&) { ++calls; });
    EXPECT_EQ(calls, 0);
    ExpectConsistentTopology(s);
}

TEST(QuadEdgeSubdivision, InsertOnePointTwice)
{
    QuadEdgeSubdivision s({-10, -10, 0}, {10, -10, 0}, {0, 10, 0});
    JitterReplica jitter;
    Point x(0, 0, 3);
    std::vector<TrianglePoints> added;
    ASSERT_TRUE(s.InsertSite(x, &added));
    const XY j = jitter.Next();
    EXPECT_EQ(x.x, 0 + (j.first + 5e-6) - 5e-6);
    EXPECT_EQ(x.y, 0 + (j.second + 5e-6) - 5e-6);
    EXPECT_EQ(x.z, 3);
    ASSERT_EQ(added.size(), 3u);
    for (const TrianglePoints& t : added) {
        EXPECT_TRUE(t.p1.IsEqualExact(x));
        EXPECT_LT(TriArea(t.p1, t.p2, t.p3), 0);  // clockwise
    }
    EXPECT_EQ(AllTriangles(s, false).size(), 4u);
    EXPECT_EQ(AllTriangles(s, true).size(), 0u);  // every triangle has a corner

    // The second copy lands within the point tolerance of the first.
    const size_t records = s.Records().size();
    Point again(0, 0, 3);
    added.clear();
    EXPECT_FALSE(s.InsertSite(again, &added));
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(s.Records().size(), records);
    ExpectConsistentTopology(s);
}

TEST(QuadEdgeSubdivision, SquareWithCentre)
{
    QuadEdgeSubdivision s({-100, -100, 0}, {100, -100, 0}, {0, 100, 0});
    for (Point p : {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0), Point(0, 10, 0), Point(5, 5, 1)})
        ASSERT_TRUE(s.InsertSite(p, nullptr));
    ExpectConsistentTopology(s);

    const std::vector<TrianglePoints> inner = AllTriangles(s, true);
    ASSERT_EQ(inner.size(), 4u);
    for (const TrianglePoints& t : inner) {
        EXPECT_GT(TriArea(t.p1, t.p2, t.p3), 0);
        const int atCentre = (t.p1.z == 1) + (t.p2.z == 1) + (t.p3.z == 1);
        EXPECT_EQ(atCentre, 1);
    }
    EXPECT_EQ(AllTriangles(s, false).size(), 12u);  // 11 over 8 vertices, and the outer face

    // The four sides and four spokes, each once in each direction.
    std::multiset<std::pair<XY, XY>> edges;
    s.ForEachEdge([&](const Point& o, const Point& d) { edges.insert({Key(o), Key(d)}); });
    EXPECT_EQ(edges.size(), 16u);
    for (const auto& e : edges) EXPECT_EQ(edges.count({e.second, e.first}), 1u);
}

// Points that cannot be placed change nothing.
TEST(QuadEdgeSubdivision, PointsThatCannotBePlaced)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Point x;
    };
    const Case cases[] = {
        {"outside", {20, 20, 0}},
        {"far below", {0, -1e6, 0}},
        {"on a corner", {10, -10, 0}},
        {"an inserted vertex", {1, 2, 0}},
        {"NaN", {nan, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadEdgeSubdivision s({-10, -10, 0}, {10, -10, 0}, {0, 10, 0});
        Point v(1, 2, 0);
        ASSERT_TRUE(s.InsertSite(v, nullptr));
        const size_t records = s.Records().size();
        const size_t triangles = AllTriangles(s, false).size();
        Point x = c.x;
        std::vector<TrianglePoints> added;
        EXPECT_FALSE(s.InsertSite(x, &added));
        EXPECT_TRUE(added.empty());
        EXPECT_EQ(s.Records().size(), records);
        EXPECT_EQ(LiveRecords(s), records);
        EXPECT_EQ(AllTriangles(s, false).size(), triangles);
        ExpectConsistentTopology(s);
    }
}

// A point that the jitter puts on an edge removes the edge and is joined to
// the quadrilateral's four corners. The replica of the jitter lets the test
// aim at the edge.
TEST(QuadEdgeSubdivision, PointOnAnEdge)
{
    QuadEdgeSubdivision s({-10, -10, 0}, {10, -10, 0}, {0, 10, 0});
    JitterReplica jitter;
    Point v(0, 0, 0);
    ASSERT_TRUE(s.InsertSite(v, nullptr));
    jitter.Next();

    // Halfway along the edge from v to the top corner.
    const Point target((v.x + 0) / 2, (v.y + 10) / 2, 2);
    const XY j = jitter.Next();
    Point x(target.x - j.first, target.y - j.second, target.z);
    std::vector<TrianglePoints> added;
    ASSERT_TRUE(s.InsertSite(x, &added));
    EXPECT_LT(NormXY(x - target), 1e-12);
    EXPECT_EQ(added.size(), 4u);
    const size_t deleted = s.Records().size() - LiveRecords(s);
    EXPECT_EQ(deleted, 1u);
    EXPECT_EQ(AllTriangles(s, false).size(), 6u);  // 5 over 5 vertices, and the outer face
    ExpectConsistentTopology(s);
}

// A point the jitter puts just outside a side of the starting triangle has no
// triangle to go in; it must not be joined to the corners through the outer
// face.
TEST(QuadEdgeSubdivision, PointJustOutsideTheStartingTriangle)
{
    struct Case {
        const char* name;
        Point target;  // where the jitter takes the point
    };
    const Case cases[] = {
        {"1e-7 below the bottom side", {3, -10 - 1e-7, 0}},
        {"1e-7 beyond the right side", {5 + 2e-7 / std::sqrt(5.0), 0 + 1e-7 / std::sqrt(5.0), 0}},
        {"on the bottom side", {3, -10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadEdgeSubdivision s({-10, -10, 0}, {10, -10, 0}, {0, 10, 0});
        JitterReplica jitter;
        const XY j = jitter.Next();
        Point x(c.target.x - j.first, c.target.y - j.second, 0);
        EXPECT_FALSE(s.InsertSite(x, nullptr));
        EXPECT_EQ(s.Records().size(), 3u);
        EXPECT_EQ(AllTriangles(s, false).size(), 2u);
        ExpectConsistentTopology(s);
    }
}

// A point within 1e-8 of a side of the starting triangle, inside it, must not
// remove that side (the outer face lies beyond it).
TEST(QuadEdgeSubdivision, PointOnASideOfTheStartingTriangle)
{
    QuadEdgeSubdivision s({-10, -10, 0}, {10, -10, 0}, {0, 10, 0});
    JitterReplica jitter;
    const Point target(3, -10 + 5e-9, 0);
    const XY j = jitter.Next();
    Point x(target.x - j.first, target.y - j.second, 0);
    const bool inserted = s.InsertSite(x, nullptr);
    ExpectConsistentTopology(s);
    const std::vector<TrianglePoints> all = AllTriangles(s, false);
    EXPECT_EQ(all.size(), inserted ? 4u : 2u);
    // The three sides of the starting triangle are still edges.
    std::set<std::pair<XY, XY>> edges;
    for (QuadEdgeRecord* r : s.Records())
        if (!r->deleted) edges.insert({Key(r->e[0].Org()), Key(r->e[0].Dest())});
    EXPECT_TRUE(edges.count({{-10, -10}, {10, -10}}));
    EXPECT_TRUE(edges.count({{10, -10}, {0, 10}}));
    EXPECT_TRUE(edges.count({{0, 10}, {-10, -10}}));
}

enum class Layout {
    Square,        // uniform in a square, random order
    SortedSquare,  // the same, inserted in order of x
    Grid,          // a 10 × 10 grid: co-circular cells, ties broken by the jitter
    SmallGrid,     // a 4 × 4 grid
    Cluster,       // normal around one centre
};

std::vector<Point> MakePoints(Layout layout, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::normal_distribution<double> g(50.0, 3.0);
    std::vector<Point> p;
    switch (layout) {
    case Layout::Square:
    case Layout::SortedSquare:
        for (int i = 0; i < n; ++i) p.emplace_back(u(gen), u(gen), u(gen) / 10);
        if (layout == Layout::SortedSquare)
            std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        break;
    case Layout::Grid:
    case Layout::SmallGrid: {
        const int k = layout == Layout::Grid ? 10 : 4;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) p.emplace_back(10.0 * i, 10.0 * j, i + j);
        std::shuffle(p.begin(), p.end(), gen);
        break;
    }
    case Layout::Cluster:
        for (int i = 0; i < n; ++i) p.emplace_back(g(gen), g(gen), 0);
        break;
    }
    return p;
}

// Checked against brute force after many insertions: consistent rings,
// 2V − 4 faces (no zero-area records), the inner faces counter-clockwise and
// tiling the starting triangle, no vertex strictly inside any face's
// circumcircle, each vertex within the jitter of its request, and each
// insertion's new triangles being exactly the faces around its vertex.
TEST(QuadEdgeSubdivision, RandomInsertionsAreDelaunay)
{
    struct Case {
        const char* name;
        Layout layout;
        int n;
        unsigned seed;
        // A vertex counts as inside when its distance from the centre is below
        // r·(1 − circleTolerance): the in-circle test rounds at about 1e-16
        // of the squared coordinates (up to 1e6 here), relative to the radii.
        double circleTolerance;
        // Relative difference allowed between the faces' total area and the
        // starting triangle's: summation rounding.
        double areaTolerance;
    };
    const Case cases[] = {
        {"square, 400 points", Layout::Square, 400, 1, 1e-9, 1e-12},
        {"square in order of x", Layout::SortedSquare, 400, 2, 1e-9, 1e-12},
        {"10 x 10 grid", Layout::Grid, 100, 3, 1e-9, 1e-12},
        {"4 x 4 grid", Layout::SmallGrid, 16, 4, 1e-9, 1e-12},
        {"cluster", Layout::Cluster, 300, 5, 1e-9, 1e-12},
    };
    const Point ca(-1000, -1000, 0), cb(1000, -1000, 0), cc(50, 1000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadEdgeSubdivision s(ca, cb, cc);
        std::vector<Point> vertices = {ca, cb, cc};
        for (const Point& request : MakePoints(c.layout, c.n, c.seed)) {
            Point x = request;
            std::vector<TrianglePoints> added = {{}};  // appended to, not cleared
            ASSERT_TRUE(s.InsertSite(x, &added));
            EXPECT_LE(std::fabs(x.x - request.x), 5e-6);
            EXPECT_LE(std::fabs(x.y - request.y), 5e-6);
            EXPECT_EQ(x.z, request.z);
            vertices.push_back(x);

            // The faces around the new vertex, clockwise around it.
            std::set<std::pair<XY, XY>> around;
            for (size_t i = 1; i < added.size(); ++i) {
                const TrianglePoints& t = added[i];
                EXPECT_TRUE(t.p1.IsEqualExact(x));
                EXPECT_LT(TriArea(t.p1, t.p2, t.p3), 0);
                around.insert({Key(t.p2), Key(t.p3)});
            }
            std::set<std::pair<XY, XY>> expected;
            for (const TrianglePoints& t : AllTriangles(s, false)) {
                // Counter-clockwise faces listing x, turned to start at x and
                // reversed to clockwise.
                if (t.p1.IsEqualExact(x)) expected.insert({Key(t.p3), Key(t.p2)});
                if (t.p2.IsEqualExact(x)) expected.insert({Key(t.p1), Key(t.p3)});
                if (t.p3.IsEqualExact(x)) expected.insert({Key(t.p2), Key(t.p1)});
            }
            EXPECT_EQ(around, expected);
        }
        ExpectConsistentTopology(s);
        EXPECT_EQ(VertexCount(s), vertices.size());

        const std::vector<TrianglePoints> all = AllTriangles(s, false);
        EXPECT_EQ(all.size(), 2 * vertices.size() - 4);
        double area = 0;
        int clockwise = 0, inside = 0;
        for (const TrianglePoints& t : all) {
            const double twice = TriArea(t.p1, t.p2, t.p3);
            if (twice < 0) {
                ++clockwise;  // the outer face
                continue;
            }
            EXPECT_GT(twice, 0);
            area += twice / 2;
            const double bx = t.p2.x - t.p1.x, by = t.p2.y - t.p1.y;
            const double cx = t.p3.x - t.p1.x, cy = t.p3.y - t.p1.y;
            const double den = 2 * (bx * cy - by * cx);
            const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / den;
            const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / den;
            const double r = std::hypot(ux, uy);
            for (const Point& v : vertices)
                if (std::hypot(v.x - t.p1.x - ux, v.y - t.p1.y - uy) < r * (1 - c.circleTolerance)) ++inside;
        }
        EXPECT_EQ(clockwise, 1);
        EXPECT_EQ(inside, 0);
        const double startArea = TriArea(ca, cb, cc) / 2;
        EXPECT_NEAR(area, startArea, startArea * c.areaTolerance);

        // Inner faces: those without a corner.
        size_t withoutCorner = 0;
        for (const TrianglePoints& t : all) {
            bool corner = false;
            for (const Point& p : {t.p1, t.p2, t.p3}) corner = corner || p == ca || p == cb || p == cc;
            withoutCorner += !corner;
        }
        EXPECT_EQ(AllTriangles(s, true).size(), withoutCorner);

        // The edge walk reports each side between two inserted vertices, in
        // both directions.
        std::set<std::pair<XY, XY>> sides;
        for (const TrianglePoints& t : all) {
            const Point* q[3] = {&t.p1, &t.p2, &t.p3};
            for (int k = 0; k < 3; ++k) {
                const Point& o = *q[k];
                const Point& d = *q[(k + 1) % 3];
                if (o == ca || o == cb || o == cc || d == ca || d == cb || d == cc) continue;
                sides.insert({Key(o), Key(d)});
                sides.insert({Key(d), Key(o)});
            }
        }
        std::multiset<std::pair<XY, XY>> walked;
        s.ForEachEdge([&](const Point& o, const Point& d) { walked.insert({Key(o), Key(d)}); });
        const std::set<std::pair<XY, XY>> walkedOnce(walked.begin(), walked.end());
        EXPECT_EQ(walkedOnce, sides);
        EXPECT_EQ(walked.size(), sides.size());
    }
}

// Two subdivisions fed the same points come out the same.
TEST(QuadEdgeSubdivision, ResultsRepeat)
{
    auto build = [] {
        QuadEdgeSubdivision s({-1000, -1000, 0}, {1000, -1000, 0}, {50, 1000, 0});
        for (Point p : MakePoints(Layout::Grid, 100, 8)) s.InsertSite(p, nullptr);
        return AllTriangles(s, true);
    };
    const std::vector<TrianglePoints> a = build();
    const std::vector<TrianglePoints> b = build();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].p1.IsEqualExact(b[i].p1) && a[i].p2.IsEqualExact(b[i].p2) && a[i].p3.IsEqualExact(b[i].p3));
}

// The relief's heights lie on z = 1 + 0.1x + 0.2y here, so a vertex made on
// a crossed edge, with its z interpolated along that edge, lies on it too.
double Height(double x, double y)
{
    return 1 + 0.1 * x + 0.2 * y;
}

TEST(QuadEdgeSubdivision, InsertEdge)
{
    struct Case {
        const char* name;
        Point a, b;
        int inserted;
    };
    const Case cases[] = {
        {"inside one triangle", {4, 1, 0}, {6, 1, 0}, 0},
        {"crossing the bottom side 5e-5 from its start", {5, -5e-5, 0}, {5, 1, 0}, 0},
        {"crossing the bottom side 2e-4 from its start", {5, -2e-4, 0}, {5, 1, 0}, 1},
        {"crossing two spokes 3e-5 from the centre", {4, 5 - 3e-5, 0}, {6, 5 - 3e-5, 0}, 0},
        {"crossing two spokes 3e-4 from the centre", {4, 5 - 3e-4, 0}, {6, 5 - 3e-4, 0}, 2},
        // The left side, then a spoke, then the right side; the other spoke
        // is flipped away by the first insertions and the new edges along
        // the segment only touch it.
        {"across the square", {-2, 3, 0}, {12, 4, 0}, 3},
        // The starting triangle's side, then the square's top side.
        {"leaving the starting triangle", {5, 5.5, 0}, {5, 150, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadEdgeSubdivision s({-100, -100, Height(-100, -100)}, {100, -100, Height(100, -100)},
                              {0, 100, Height(0, 100)});
        for (double x : {0.0, 10.0})
            for (double y : {0.0, 10.0}) {
                Point p(x, y, Height(x, y));
                ASSERT_TRUE(s.InsertSite(p, nullptr));
            }
        Point centre(5, 5, Height(5, 5));
        ASSERT_TRUE(s.InsertSite(centre, nullptr));
        const size_t before = VertexCount(s);
        std::vector<TrianglePoints> added;
        const int count = s.InsertEdge(c.a, c.b, &added);
        ExpectConsistentTopology(s);
        EXPECT_EQ(static_cast<size_t>(count), VertexCount(s) - before);
        EXPECT_EQ(count, c.inserted);
        // Each new vertex lies on the segment's line, within the jitter
        // (≤ 7.1e-6 in XY), and on the height plane (slope ≤ 0.23).
        std::set<XY> made;
        for (const TrianglePoints& t : added) made.insert(Key(t.p1));
        EXPECT_EQ(made.size(), static_cast<size_t>(count));
        for (const TrianglePoints& t : added) {
            const Point& v = t.p1;
            const Point d = c.b - c.a;
            const double off = std::fabs(d.x * (v.y - c.a.y) - d.y * (v.x - c.a.x)) / NormXY(d);
            EXPECT_LT(off, 7.1e-6);
            EXPECT_NEAR(v.z, Height(v.x, v.y), 2e-6);
        }
    }
}

// A crossing of a side of the starting triangle that the jitter puts outside
// has no place: the attempt is not counted. The replica of the jitter picks
// the side the first attempt's jitter points out of; the side's record is
// then visited in its other direction too, which tries again.
TEST(QuadEdgeSubdivision, InsertEdgeCountsOnlyVerticesMade)
{
    const Point ca(-100, -100, 0), cb(100, -100, 0), cc(0, 100, 0);
    QuadEdgeSubdivision s(ca, cb, cc);
    JitterReplica jitter;
    for (Point p : {Point(0, 0, 0), Point(10, 0, 0), Point(10, 10, 0), Point(0, 10, 0), Point(5, 5, 0)}) {
        ASSERT_TRUE(s.InsertSite(p, nullptr));
        jitter.Next();  // one walk each
    }
    const XY first = jitter.Next();
    const XY second = jitter.Next();

    struct Side {
        Point crossing;  // on the side, far from the square
        double nx, ny;   // outward normal, unit
        Point from, to;  // on the side's two corners, for the outside test
    };
    const double k = 1 / std::sqrt(5.0);
    const Side sides[] = {
        {{50, -100, 0}, 0, -1, ca, cb},
        {{50, 0, 0}, 2 * k, k, cb, cc},
        {{-50, 0, 0}, -2 * k, k, cc, ca},
    };
    auto outside = [](const Side& side, const XY& j) {
        const Point x(side.crossing.x + j.first, side.crossing.y + j.second, 0);
        return !CCW(side.from, side.to, x);
    };
    const Side* side = nullptr;
    for (const Side& candidate : sides)
        if (outside(candidate, first)) side = &candidate;
    ASSERT_NE(side, nullptr);

    const Point a(side->crossing.x - 2 * side->nx, side->crossing.y - 2 * side->ny, 0);
    const Point b(side->crossing.x + 2 * side->nx, side->crossing.y + 2 * side->ny, 0);
    const size_t before = VertexCount(s);
    const int count = s.InsertEdge(a, b, nullptr);
    EXPECT_EQ(count, outside(*side, second) ? 0 : 1);
    EXPECT_EQ(static_cast<size_t>(count), VertexCount(s) - before);
    ExpectConsistentTopology(s);
}

}  // namespace

}  // namespace quad_edge_test
