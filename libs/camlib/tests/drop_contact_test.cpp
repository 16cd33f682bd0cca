#include "camlib/cl_object.h"
#include "camlib/drop_cutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "support/drop_fixtures.h"

namespace drop_contact_test {

namespace {

using rv::cl_line;
using rv::cl_obj_point;
using rv::cl_triangle;

const Point kUp(0, 0, 1);
// Every value in these tables is a closed form of the cutter's sizes; the
// objects store floats, so heights agree to float rounding of values below 100.
constexpr double kFloat = 2e-5;

const drop_cutter kFlat(2, 2, 0, 10, 2, 0);
const drop_cutter kBall(2, 2, 2, 10, 2, 0);
const drop_cutter kBull(3, 3, 1, 10, 3, 0);
const drop_cutter kWideShank(2, 2, 0, 10, 4, 0);
const drop_cutter kVBit(5, 0, 0, 5, 5, 0);  // 90 degrees, cone slope 1

constexpr double kStart = -1e9;  // below everything

TEST(DropOnPoint, TipHeightOverAVertex)
{
    struct Case {
        const char* what;
        const drop_cutter& cutter;
        double vertexZ, distance;
        std::optional<double> tip;  // none: no contact
    };
    const Case cases[] = {
        {"flat inside", kFlat, 5, 1.5, 5.0},
        {"flat at the rim", kFlat, 5, 2.0, 5.0},
        {"flat beyond", kFlat, 5, 2.5, std::nullopt},
        {"ball", kBall, 0, 1.0, -(2 - std::sqrt(3.0))},
        {"ball at the rim", kBall, 0, 2.0, -2.0},
        {"ball beyond", kBall, 0, 2.01, std::nullopt},
        {"bull on its corner", kBull, 0, 2.5, -(1 - std::sqrt(0.75))},
        {"bull on its flat", kBull, 0, 1.9, 0.0},
        {"wide shank", kWideShank, 0, 3.0, -10.0},
        {"wide shank at its rim", kWideShank, 0, 4.0, -10.0},
        {"wide shank beyond", kWideShank, 0, 4.01, std::nullopt},
        {"V-bit tip", kVBit, 1, 0.0, 1.0},
        {"V-bit flank", kVBit, 1, 2.0, -1.0},
        {"V-bit at its rim", kVBit, 1, 5.0, -4.0},
        {"V-bit beyond", kVBit, 1, 5.01, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Point p(c.distance, 0, kStart);
        const bool raised = c.cutter.DropOnPoint(p, Point(0, 0, c.vertexZ));
        EXPECT_EQ(raised, c.tip.has_value());
        if (c.tip) {
            EXPECT_NEAR(p.z, *c.tip, 1e-12);
            // The same height again is not a hit.
            EXPECT_FALSE(c.cutter.DropOnPoint(p, Point(0, 0, c.vertexZ)));
        }
    }
}

TEST(DropOnObject, EveryKindOfContactWithItsKindAndNormal)
{
    const Pointf tilted(0.6f, 0.0f, 0.8f);
    const cl_obj_point vertex(Point(0, 0, 3), Point(tilted));
    const cl_line edge(Point(-5, 1, 1), Point(5, 1, 1), Point(0, 0.6, 0.8), 0.001);
    const cl_triangle facet(Point(-5, -5, 0), Point(5, -5, 0), Point(0, 5, 0));
    const cl_line far(Point(50, 50, 9), Point(60, 50, 9), kUp, 0.001);
    struct Case {
        const char* what;
        const rv::cl_object& object;
        const drop_cutter& cutter;
        ContactKind kind;
        double tip;
        Pointf normal;
    };
    const Case cases[] = {
        {"vertex under a flat", vertex, kFlat, ContactKind::Vertex, 3.0, tilted},
        {"level edge under a ball (1 off the axis)", edge, kBall, ContactKind::Edge, 1 - (2 - std::sqrt(3.0)),
         Pointf(0.0f, 0.6f, 0.8f)},
        {"facet under a bull", facet, kBull, ContactKind::Triangle, 0.0, Pointf(0, 0, 1)},
        {"facet under a V-bit tip", facet, kVBit, ContactKind::Triangle, 0.0, Pointf(0, 0, 1)},
        {"edge out of reach", far, kBall, ContactKind::None, kStart, Pointf()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Point p(0, 0, kStart);
        Pointf acc;
        EXPECT_EQ(c.cutter.DropOnObject(p, c.object, &acc), c.kind);
        EXPECT_NEAR(p.z, c.tip, kFloat);
        EXPECT_NEAR(acc.x, c.normal.x, 1e-7);
        EXPECT_NEAR(acc.y, c.normal.y, 1e-7);
        EXPECT_NEAR(acc.z, c.normal.z, 1e-7);
        if (c.kind == ContactKind::None) continue;
        // Dropping again from the resting height raises nothing more.
        Point again = p;
        c.cutter.DropOnObject(again, c.object, nullptr);
        EXPECT_EQ(again.z, p.z);
        // What the point record keeps of the contact: its kind and the slope.
        CLPoint point(p);
        point.SetContactKind(c.kind);
        point.SetNormalZ(acc.z);
        EXPECT_EQ(point.GetContactKind(), c.kind);
        EXPECT_NEAR(point.GetNormalZ(), c.normal.z, 1e-5);  // kept in steps of 1e-5
        EXPECT_FALSE(point.HasNoNormal());
        EXPECT_TRUE(point.IsUnsupported()) << "the drop alone does not decide support";
        EXPECT_FALSE(point.IsExcluded());
    }
}

// A cutter whose rim only grazes an edge touches it, as it touches a vertex
// at exactly its radius.
TEST(DropOnLine, GrazingRimTouchesLikeAVertex)
{
    struct Case {
        const char* what;
        const drop_cutter& cutter;
        Point a, b;
        double tip;
    };
    const Case cases[] = {
        {"ball beside a level edge", kBall, {-5, 2, 0}, {5, 2, 0}, -2.0},
        {"flat beside a sloping edge", kFlat, {-5, 2, -5}, {5, 2, 5}, 0.0},
        {"bull beside a sloping edge", kBull, {-5, 3, -5}, {5, 3, 5}, -1.0},
        {"V-bit beside a sloping edge", kVBit, {-5, 5, -5}, {5, 5, 5}, -5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Point onEdge(0, 0, kStart);
        EXPECT_TRUE(c.cutter.DropOnLine(onEdge, c.a, c.b, 1e-9));
        EXPECT_NEAR(onEdge.z, c.tip, 1e-6);
        Point onVertex(0, 0, kStart);
        EXPECT_TRUE(c.cutter.DropOnPoint(onVertex, (c.a + c.b) / 2.0));
        EXPECT_NEAR(onVertex.z, c.tip, 1e-12);
    }
}

// Which drops count a height equal to the point's as a hit.
TEST(DropContacts, EqualHeights)
{
    const cl_obj_point vertex(Point(0, 0, 1), kUp);
    const cl_line sloped(Point(-5, 0.5, -5), Point(5, 0.5, 5), kUp, 0.001);
    const cl_triangle level(Point(-5, -5, 1), Point(5, -5, 1), Point(0, 5, 1));
    const cl_triangle slope(Point(-5, -5, -5), Point(5, -5, 5), Point(0, 5, 0));
    struct Case {
        const char* what;
        const drop_cutter& cutter;
        const rv::cl_object& object;
        bool hitAgain;
    };
    const Case cases[] = {
        {"vertex", kFlat, vertex, false},
        {"flat on an edge", kFlat, sloped, false},
        {"ball on an edge", kBall, sloped, true},
        {"disc on a level facet", kFlat, level, true},
        {"ball on a facet", kBall, slope, true},
        {"flat on a sloping facet", kFlat, slope, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Point p(0, 0, kStart);
        ASSERT_NE(c.cutter.DropOnObject(p, c.object, nullptr), ContactKind::None);
        const double rest = p.z;
        EXPECT_EQ(c.cutter.DropOnObject(p, c.object, nullptr) != ContactKind::None, c.hitAgain);
        EXPECT_EQ(p.z, rest);
    }
}

TEST(DropContacts, ObjectsThatGiveNoContact)
{
    struct Case {
        const char* what;
        bool raised;
    };
    Point p(0, 0, kStart);
    const Case cases[] = {
        {"level edge whose nearest point lies beyond its end",
         kBall.DropOnLine(p, Point(1, 0.5, 0), Point(5, 0.5, 0), 0.001)},
        {"vertical edge", kBall.DropOnLine(p, Point(0.5, 0, 0), Point(0.5, 0, 5), 0.001)},
        {"vertical facet", kFlat.DropOnTriangle(p, Point(-1, 0.5, 0), Point(1, 0.5, 0), Point(0, 0.5, 3))},
        {"edge with equal ends", kFlat.DropOnLine(p, Point(0.5, 0, 0), Point(0.5, 0, 0), 0.001)},
        {"ball beside a facet", kBall.DropOnTriangle(p, Point(3, -1, 0), Point(5, -1, 0), Point(4, 1, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.raised);
    }
    EXPECT_EQ(p.z, kStart);
}

// The test a drop over many cells makes before trying a triangle: "a level
// facet misses the axis" must hold only where no cutter of any shape rests
// on the facet from any height, and must hold off a level facet, or the
// skip saves nothing. Axes on a fine lattice over and round each facet,
// its corners and sides among them.
TEST(DropContacts, LevelFacetMissesTheAxisOnlyWhereNoCutterRests)
{
    const struct {
        const char* name;
        cl_triangle facet;
        bool level;
    } facets[] = {
        {"level", cl_triangle(Point(-1, -1, 2), Point(1, -1, 2), Point(0, 1, 2)), true},
        // 15 mm long and 0.4 µm wide at its end, as a fine hole fanned from
        // a plate's corner makes.
        {"level sliver", cl_triangle(Point(-1, -1, 2), Point(1, 0.5, 2), Point(1, 0.5004, 2)), true},
        {"sloping", cl_triangle(Point(-1, -1, 0), Point(1, -1, 1), Point(0, 1, 2)), false},
        // One corner a float step higher: it takes the sloping way.
        {"all but level", cl_triangle(Point(-1, -1, 2), Point(1, -1, 2), Point(0, 1, std::nextafter(2.0f, 3.0f))),
         false},
    };
    const std::vector<camlib::test::NamedCutter> cutters = camlib::test::AllCutterShapes();
    for (const auto& f : facets) {
        SCOPED_TRACE(f.name);
        int misses = 0, holds = 0;
        for (int i = -12; i <= 12; ++i) {
            for (int j = -12; j <= 12; ++j) {
                const Point axis(0.125 * i, 0.125 * j + (i % 2 == 0 ? 0.0 : 0.5001), 0.0);
                const bool missed = drop_cutter::LevelFacetMissesAxis(f.facet, axis);
                misses += missed ? 1 : 0;
                for (const auto& named : cutters) {
                    Point p(axis.x, axis.y, kStart);
                    Pointf acc;
                    const bool rests = named.cutter.DropOnTriangle(p, f.facet, &acc);
                    holds += rests ? 1 : 0;
                    if (missed) EXPECT_FALSE(rests) << named.name << " at " << axis.x << ", " << axis.y;
                }
            }
        }
        EXPECT_EQ(misses > 0, f.level);
        EXPECT_GT(holds, 0);
    }
}

// What a drop over many cells passes over without trying: an exactly level
// edge whose nearest point lies beyond its ends, and a level edge or a
// vertex once the point stands at its height plus the offset. Each must
// hold for every cutter shape and every axis, or the drop would lose a
// contact; and the level-edge test must hold somewhere, or it saves
// nothing. Axes on a fine lattice over and round each edge, its ends among
// them.
TEST(DropContacts, LevelEdgesAndVerticesPassedOverHoldNoCutter)
{
    const double tolerance = 0.001;
    const struct {
        const char* name;
        cl_line edge;
        bool level;
    } edges[] = {
        {"level", cl_line(Point(-1, -0.5, 2), Point(1, 0.25, 2), Point(0, 0, 1), tolerance), true},
        {"long level, along X", cl_line(Point(-15, 0.5, 2), Point(1, 0.5, 2), Point(0, 0, 1), tolerance), true},
        // Level within the tolerance, but rising: it takes the sloping way.
        {"all but level",
         cl_line(Point(-1, -0.5, 2), Point(1, 0.25, std::nextafter(2.0f, 3.0f)), Point(0, 0, 1), tolerance), false},
        {"sloping", cl_line(Point(-1, -0.5, 0), Point(1, 0.25, 2), Point(0, -0.7, 0.7), tolerance), false},
    };
    const std::vector<camlib::test::NamedCutter> cutters = camlib::test::AllCutterShapes();
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(drop_cutter::IsExactlyLevel(e.edge), e.level);
        int misses = 0, holds = 0;
        for (int i = -24; i <= 24; ++i) {
            for (int j = -12; j <= 12; ++j) {
                const Point axis(0.125 * i, 0.125 * j + (i % 2 == 0 ? 0.0 : 0.0001), 0.0);
                const bool missed = drop_cutter::LevelEdgeMissesAxis(e.edge, axis);
                misses += missed ? 1 : 0;
                for (const auto& named : cutters) {
                    SCOPED_TRACE(named.name);
                    Point p(axis.x, axis.y, kStart);
                    Pointf acc;
                    const bool rests = named.cutter.DropOnLine(p, e.edge, &acc);
                    holds += rests ? 1 : 0;
                    if (missed) EXPECT_FALSE(rests) << axis.x << ", " << axis.y;
                    const double reach = static_cast<double>(e.edge.P2().z) + named.cutter.GetOffset();
                    Point atReach(axis.x, axis.y, reach);
                    Point vertexAtReach = atReach;
                    EXPECT_FALSE(named.cutter.DropOnPoint(vertexAtReach, Point(e.edge.P2())));
                    if (!e.level) continue;
                    EXPECT_LE(p.z, reach);
                    EXPECT_FALSE(named.cutter.DropOnLine(atReach, e.edge, &acc)) << axis.x << ", " << axis.y;
                }
            }
        }
        EXPECT_EQ(misses > 0, e.level);
        EXPECT_GT(holds, 0);
    }
}

// A V-bit over an edge steeper than its cone rests on the circle at the top
// of its flutes; over an edge right under its axis it rests on its tip.
TEST(DropOnLine, PointedConeOnSteepEdgesAndUnderItsTip)
{
    // Slope 2 (the cone rises 1): at distance 1 the top circle (radius 5)
    // meets the edge sqrt(24) uphill, at height 2·sqrt(24).
    Point p(0, -1, kStart);
    EXPECT_TRUE(kVBit.DropOnLine(p, Point(-10, 0, -20), Point(10, 0, 20), 0.001));
    EXPECT_NEAR(p.z, 2 * std::sqrt(24.0) - 5, 1e-5);
    // The axis exactly over the edge: the tip touches it.
    Point q(0, 0, kStart);
    EXPECT_TRUE(kVBit.DropOnLine(q, Point(-10, 0, -2), Point(10, 0, 2), 0.001));
    EXPECT_NEAR(q.z, 0.0, 1e-6);
}

TEST(DropHelpers, KeepUpwardNormalAndSameSide)
{
    Pointf acc;
    KeepUpwardNormal(acc, Pointf(1, 0, 0));
    EXPECT_TRUE(acc.IsEqualExact(Pointf(1, 0, 0))) << "an empty accumulator takes any normal";
    KeepUpwardNormal(acc, Pointf(0.6f, 0, 0.8f));
    EXPECT_TRUE(acc.IsEqualExact(Pointf(0.6f, 0, 0.8f)));
    KeepUpwardNormal(acc, Pointf(0.8f, 0, 0.6f));
    EXPECT_TRUE(acc.IsEqualExact(Pointf(0.6f, 0, 0.8f))) << "a less upward normal is not kept";

    const Point a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    struct Case {
        Point q;
        bool inside;
    };
    const Case cases[] = {{{1, 1, 0}, true}, {{2, 0, 0}, true}, {{0, 0, 9}, true}, {{3, 3, 0}, false}, {{-0.1, 1, 0}, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.q);
        const bool inside = SameSideXY(k.q, a, b, c) && SameSideXY(k.q, b, a, c) && SameSideXY(k.q, c, a, b);
        EXPECT_EQ(inside, k.inside);
    }
}

}  // namespace

}  // namespace drop_contact_test
