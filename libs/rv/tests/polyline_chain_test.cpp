/*
 * Runs ChainPolylines on small drawings built by hand and checks how the pieces are divided
 * between the two lists it edits in place: `open`, which holds the input pieces, and `closed`,
 * which receives the loops. Because the result must not depend on how a drawing is listed, the
 * larger tests repeat each one with its pieces reordered and turned round, comparing only what
 * stays the same: loop count, length, signed area and the report. The last tests leave chaining
 * aside and check the circle fit and the distance averages of a single polyline.
 */
#include "rv/polyline_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

#include "rv/polyline.h"
#include "support/polyline_make.h"

namespace polyline_chain_test {

namespace {

using rv::test::Make;

// True when the closed polyline visits every corner (within `tol`).
bool VisitsAll(const CPolyline& p, const std::vector<Point>& corners, double tol)
{
    // Only vertices are compared, so a corner that lies in the middle of an edge without a vertex
    // of its own counts as missed. The comparison is strict, and an empty corner list gives true.
    return std::all_of(corners.begin(), corners.end(), [&](const Point& c) {
        return std::any_of(p.points_.begin(), p.points_.end(), [&](const Point& q) { return q.DistanceXY(c) < tol; });
    });
}

TEST(ChainPolylines, SquareFromSegmentsInAnyOrderAndDirection)
{
    // Every order (24) and every choice of directions (16) of the four sides
    // of a square whose corners miss each other by 0.03, with t = 0.1.
    const double t = 0.1;
    const std::vector<Point> corners = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // The factor `k % 2` shifts only the start of sides 1 and 3: side 1 starts at (10.02, -0.02)
    // and side 3 at (0.02, 9.98). Each shift is about 0.028 long, well below t, so these ends
    // still have to be taken as meeting.
    const Point miss(0.02, -0.02, 0);
    std::vector<CPolyline> sides;
    for (int k = 0; k < 4; ++k) sides.push_back(Make({corners[k] + miss * (k % 2), corners[(k + 1) % 4]}));
    // Must begin in ascending order: next_permutation returns false on wrapping round to it, so a
    // different start would leave orders out.
    std::vector<int> order = {0, 1, 2, 3};
    int combinations = 0;
    do {
        // The four bits of `flips` belong to positions in the list, not to sides: with flips = 5
        // (binary 0101) the pieces at positions 0 and 2 are reversed, whichever sides they are.
        // `side` is a copy, so `sides` stays as built for the next round.
        for (int flips = 0; flips < 16; ++flips) {
            SCOPED_TRACE(::testing::Message() << "order " << order[0] << order[1] << order[2] << order[3]
                                              << " flips " << flips);
            std::vector<CPolyline> open, closed;
            for (int k = 0; k < 4; ++k) {
                CPolyline side = sides[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
                if (flips & (1 << k)) side.Reverse();
                open.push_back(side);
            }
            ChainPolylines(open, closed, t);
            EXPECT_TRUE(open.empty());
            // An assertion that ends the test, because closed[0] is read next.
            ASSERT_EQ(closed.size(), 1u);
            const CPolyline& loop = closed[0];
            // The ends must coincide exactly and not just within t, whichever side the chain began
            // with.
            EXPECT_TRUE(loop.Last().IsEqualExact(loop.First()));
            EXPECT_TRUE(VisitsAll(loop, corners, t));
            EXPECT_NEAR(loop.LengthXY(), 40, 4 * t);  // the four small gaps bridged
            ++combinations;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    // 24 orders times 16 flips. The count shows that the loops really ran through every
    // combination.
    EXPECT_EQ(combinations, 384);
}

TEST(ChainPolylines, SinglePieces)
{
    struct Case {
        const char* name;
        CPolyline piece;
        bool movesToClosed;
    };
    // Closeness alone does not decide: the two-point piece has ends 0.05 apart, below t = 0.1, and
    // still stays open, while the three-cornered one with the same gap moves. The last row has
    // ends 1 apart in z but equal in x and y, so the ends are compared in plan.
    const Case cases[] = {
        {"three points, ends closer than t", Make({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0.05, 0, 0}}), true},
        {"two points, ends closer than t", Make({{0, 0, 0}, {0.05, 0, 0}}), false},
        {"one point counts as closed", Make({{3, 3, 0}}), true},
        {"ends farther than t", Make({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), false},
        {"ends equal, z apart", Make({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 1}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline> open = {c.piece}, closed;
        ChainPolylines(open, closed, 0.1);
        EXPECT_EQ(closed.size(), c.movesToClosed ? 1u : 0u);
        EXPECT_EQ(open.size(), c.movesToClosed ? 0u : 1u);
        // The gap of 0.05 and the z step of the last row must be gone after the move. The single
        // point is left out, since its first and last point are the same one.
        if (c.movesToClosed && c.piece.Size() > 2) {
            EXPECT_TRUE(closed[0].Last().IsEqualExact(closed[0].First()));
        }
    }
}

TEST(ChainPolylines, PiecesThatDoNotMeetStayOpen)
{
    const CPolyline a = Make({{0, 0, 0}, {5, 0, 0}});
    // Starts 0.5 from the end of `a`, five times the tolerance used below.
    const CPolyline b = Make({{5.5, 0, 0}, {9, 3, 0}});
    std::vector<CPolyline> open = {a, b}, closed;
    ChainPolylines(open, closed, 0.1);
    EXPECT_TRUE(closed.empty());
    ASSERT_EQ(open.size(), 2u);
    // Two points each shows that neither piece took over points of the other.
    EXPECT_EQ(open[0].Size(), 2);
    EXPECT_EQ(open[1].Size(), 2);
}

TEST(ChainPolylines, AReversedDuplicateEndsUpOnce)
{
    const CPolyline a = Make({{0, 0, 0}, {5, 1, 0}, {9, 0, 0}});
    CPolyline b = a;
    // Both ends of `b` now lie on ends of `a`, so the two could also be chained there and back
    // into a loop without area.
    b.Reverse();
    std::vector<CPolyline> open = {a, b}, closed;
    ChainPolylines(open, closed, 0.1);
    // The sum leaves it open which list holds the survivor; only the number of polylines matters
    // here.
    EXPECT_EQ(open.size() + closed.size(), 1u);
}

TEST(ChainPolylines, AClosedLoopTakesNoFurtherPieces)
{
    // Two halves close a square; a stray line starts next to the square's
    // first corner and comes later in the list (its box starts at x = 0.05).
    // The square goes to the closed list whole and the line stays open,
    // instead of the line being hung on the closed loop, which would leave
    // one open polyline and lose the outline.
    std::vector<CPolyline> open = {
        Make({{0.05, 0, 0}, {20, -5, 0}}),
        Make({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}),
        Make({{10, 10, 0}, {0, 10, 0}, {0, 0, 0}}),
    };
    std::vector<CPolyline> closed;
    ChainPolylines(open, closed, 0.1);
    ASSERT_EQ(closed.size(), 1u);
    // The halves meet exactly, so the length is 4 * 10 without any gap. Had the stray line been
    // attached, it would have added about 20.6.
    EXPECT_DOUBLE_EQ(closed[0].LengthXY(), 40);
    ASSERT_EQ(open.size(), 1u);
    // The start x tells which piece was left: 0.05 occurs only in the stray line, which also keeps
    // its direction.
    EXPECT_EQ(open[0].First().x, 0.05);
}

TEST(ChainPolylines, ReducesTheResults)
{
    // Collinear points within a piece go at t / 5.
    std::vector<CPolyline> open = {Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})}, closed;
    // With t = 0.1 the reduction works at 0.02. The two inner points lie exactly on the line
    // between the ends, so both go.
    ChainPolylines(open, closed, 0.1);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].Size(), 2);
}

// The area a closed polyline encloses, positive counter-clockwise.
double SignedArea(const CPolyline& p)
{
    // Shoelace sum over consecutive vertices. It needs the last point to repeat the first,
    // otherwise the closing edge is left out. For a square (0, 0), (2, 0), (2, 2), (0, 2), (0, 0)
    // the cross products are 0, 4, 4 and 0, giving 8 / 2 = 4; the same square clockwise gives -4.
    // Fewer than two points give 0.
    double sum = 0;
    for (int k = 0; k + 1 < p.Size(); ++k) sum += p[k].CrossZ(p[k + 1]);
    return sum / 2;
}

// The pieces of each case in many orders: as given, reversed, and shuffled
// with some pieces turned round.
std::vector<std::vector<CPolyline>> Orders(const std::vector<CPolyline>& pieces)
{
    // The second entry reverses the order of the list only; each piece keeps its own direction.
    // With the 300 shuffles below this makes 302 orders per case.
    std::vector<std::vector<CPolyline>> orders = {pieces, {pieces.rbegin(), pieces.rend()}};
    // A fixed seed, so that a failing order number reported by the trace can be reproduced with
    // the same standard library.
    std::mt19937 rng(58);
    for (int k = 0; k < 300; ++k) {
        std::vector<CPolyline> order = pieces;
        std::shuffle(order.begin(), order.end(), rng);
        // Turns about half of the pieces. This must follow the shuffle only in the sense that both
        // draw from the same generator: swapping them would give other orders.
        for (CPolyline& piece : order)
            if (rng() % 2) piece.Reverse();
        orders.push_back(std::move(order));
    }
    return orders;
}

std::vector<CPolyline> Lines(std::initializer_list<std::pair<Point2d, Point2d>> lines)
{
    std::vector<CPolyline> pieces;
    for (const auto& [a, b] : lines) pieces.push_back(Make({Point(a), Point(b)}));
    return pieces;
}

TEST(ChainPolylines, EveryLoopThePiecesCloseWhateverTheirOrder)
{
    // Drawings whose pieces meet three or more at a point, share sides,
    // cross, or end on other pieces: the region they close comes out as its
    // boundary, each outer boundary a loop counter-clockwise and each hole
    // one clockwise; what closes nothing stays open.
    std::vector<CPolyline> sixEnds = {
        Make({{0, 0, 0}, {4, 1, 0}, {3, 4, 0}}), Make({{3, 4, 0}, {0, 0, 0}}),
        Make({{0, 0, 0}, {-3, 4, 0}, {-4, 1, 0}}), Make({{-4, 1, 0}, {0, 0, 0}}),
        Make({{0, 0, 0}, {-1, -4, 0}, {1, -4, 0}}), Make({{1, -4, 0}, {0, 0, 0}}),
    };
    struct Case {
        const char* why;
        std::vector<CPolyline> pieces;
        std::vector<double> areas;  // of the loops, signed, ascending
        // Compared with the count in the report, not with the size of the open list.
        int openPieces;
        // Passed on to ChainPolylines. At 1 a gap of up to 2 t may be bridged, as the last two
        // cases show with the same drawing: 0.15 is over t = 0.1 but under 0.2.
        int widenings = 0;
    };
    // The areas show what happens to shared and inner lines. The rectangle and triangle come out
    // as one region, 5 * 3 + 5 * 5 / 2 = 27.5, so their common side is not part of the boundary. A
    // square inside a square gives 16 and 100, both positive, so the inner one is a loop of its
    // own and not a hole. A line across the square leaves 100 undivided: it counts as open when it
    // runs beyond the sides, but not when it ends on them.
    const Case cases[] = {
        {"a rectangle of four lines, a triangle of three on its top side drawn again",
         Lines({{{2.5, 8}, {5, 3}}, {{0, 3}, {2.5, 8}}, {{0, 3}, {5, 3}}, {{0, 3}, {5, 3}}, {{5, 3}, {5, 0}},
                {{5, 0}, {0, 0}}, {{0, 0}, {0, 3}}}),
         {27.5}, 0},
        {"the same with the shared side drawn once",
         Lines({{{2.5, 8}, {5, 3}}, {{0, 3}, {2.5, 8}}, {{0, 3}, {5, 3}}, {{5, 3}, {5, 0}}, {{5, 0}, {0, 0}},
                {{0, 0}, {0, 3}}}),
         {27.5}, 0},
        {"three ends at a triangle's apex, a line ending on its base",
         Lines({{{0, 25}, {-5, 15}}, {{-5, 15}, {5, 15}}, {{5, 15}, {0, 25}}, {{0, 25}, {-5, 25}},
                {{0, 25}, {5, 25}}, {{0, 15}, {0, 0}}}),
         {50}, 3},
        {"six ends at one point: three triangles around it", sixEnds, {4, 6.5, 6.5}, 0},
        {"two triangles touching at a corner",
         Lines({{{0, 0}, {2, 1}}, {{2, 1}, {2, -1}}, {{2, -1}, {0, 0}}, {{0, 0}, {-2, 1}}, {{-2, 1}, {-2, -1}},
                {{-2, -1}, {0, 0}}}),
         {2, 2}, 0},
        {"a square inside a square",
         Lines({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}, {{3, 3}, {7, 3}},
                {{7, 3}, {7, 7}}, {{7, 7}, {3, 7}}, {{3, 7}, {3, 3}}}),
         {16, 100}, 0},
        {"a line across a square, beyond it both sides: the square as drawn",
         Lines({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}, {{-2, 5}, {12, 5}}}),
         {100}, 1},
        {"a line across a square, ending on it",
         Lines({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}, {{0, 5}, {10, 5}}}),
         {100}, 0},
        {"a line linking two squares",
         Lines({{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{2, 2}, {0, 2}}, {{0, 2}, {0, 0}}, {{5, 0}, {7, 0}},
                {{7, 0}, {7, 2}}, {{7, 2}, {5, 2}}, {{5, 2}, {5, 0}}, {{2, 1}, {5, 1}}}),
         {4, 4}, 1},
        {"a gap of 0.15 bridged at 2 t", Lines({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}},
                                                {{0, 10}, {0, 0.15}}}),
         {100}, 0, 1},
        {"the same gap without bridging", Lines({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}},
                                                 {{0, 10}, {0, 0.15}}}),
         {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int order = 0;
        for (const std::vector<CPolyline>& pieces : Orders(c.pieces)) {
            SCOPED_TRACE(::testing::Message() << "order " << order++);
            std::vector<CPolyline> open = pieces, closed;
            ChainReport report;
            ChainPolylines(open, closed, 0.1, c.widenings, &report);
            std::vector<double> areas;
            for (const CPolyline& loop : closed) {
                EXPECT_TRUE(loop.Last().IsEqualExact(loop.First()));
                areas.push_back(SignedArea(loop));
            }
            // The loops may come out in a different sequence for each order of the pieces, so the
            // areas are sorted to match the ascending lists in the table.
            std::sort(areas.begin(), areas.end());
            // Equal sizes must be certain before the loop below indexes both lists.
            ASSERT_EQ(areas.size(), c.areas.size());
            for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.areas[k], 1e-9);
            EXPECT_EQ(report.openPieces, c.openPieces);
            // Only emptiness is tied to the report here; the number of polylines left open is not
            // compared with the number of pieces.
            EXPECT_EQ(open.empty(), c.openPieces == 0);
            // Stops at the first failing order, as the remaining ones would mostly repeat the same
            // message. The expectations above do not end the test by themselves.
            if (HasFailure()) return;
        }
    }
}

TEST(ChainPolylines, OpenEndsAreToldInTheOrderOfThePieces)
{
    // The first piece that closes nothing, and its end that meets nothing.
    std::vector<CPolyline> open = Lines({{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 0}}, {{9, 9}, {4, 3}},
                                         {{20, 0}, {21, 0}}}),
                           closed;
    ChainReport report;
    ChainPolylines(open, closed, 0.1, 0, &report);
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_EQ(report.openPieces, 2);
    // The first three pieces close the triangle. The fourth ends on its corner (4, 3), so its free
    // end is (9, 9), and it comes before the separate line at x = 20, which is open at both ends.
    EXPECT_TRUE(report.firstOpenEnd.IsEqualExact({9, 9, 0}));
    ASSERT_EQ(open.size(), 2u);
    // The leftovers keep their input order and direction too.
    EXPECT_TRUE(open[0].First().IsEqualExact({9, 9, 0}));
}

TEST(ChainPolylines, OnlyRepeatedOutlinesAreOne)
{
    // Closed outlines whose corners lie on each other are different
    // outlines; the same outline from another corner, either way round, is
    // one.
    const CPolyline rectangle = Make({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}, {0, 0, 0}});
    // All its corners are corners of the rectangle, so measuring from the triangle to the
    // rectangle finds no distance at all. Only the other way round does (0, 5) stand out, about
    // 4.5 from the diagonal.
    const CPolyline triangle = Make({{10, 0, 0}, {10, 5, 0}, {0, 0, 0}, {10, 0, 0}});
    // Runs clockwise from (10, 5), while `rectangle` runs counter-clockwise from (0, 0).
    const CPolyline again = Make({{10, 5, 0}, {10, 0, 0}, {0, 0, 0}, {0, 5, 0}, {10, 5, 0}});
    struct Case {
        const char* why;
        std::vector<CPolyline> closed;
        std::size_t kept;
    };
    const Case cases[] = {
        {"rectangle, then a triangle on its corners", {rectangle, triangle}, 2},
        {"triangle, then the rectangle", {triangle, rectangle}, 2},
        {"the rectangle again, from another corner the other way", {rectangle, triangle, again}, 2},
        {"three times the same", {again, rectangle, again}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Nothing is left to chain, so this checks that loops already in the closed list on entry
        // are compared with each other as well.
        std::vector<CPolyline> open, closed = c.closed;
        ChainPolylines(open, closed, 0.1);
        EXPECT_EQ(closed.size(), c.kept);
    }
}

TEST(FitCircle, Cases)
{
    // Gives n separate points on the circle without repeating the first at the end. `start` turns
    // the polygon, so that its vertices need not lie on the axes.
    auto polygon = [](int n, double r, Point2d c, double start) {
        CPolyline p;
        for (int k = 0; k < n; ++k) {
            const double a = start + 2 * std::numbers::pi * k / n;
            p.Add(c.x + r * std::cos(a), c.y + r * std::sin(a), 0);
        }
        return p;
    };
    struct Case {
        const char* name;
        CPolyline line;
        double tol;
        bool fits;
        Point2d centre;
        double radius;
        double within;  // of the centre and the radius: half a grid step, or exact
    };
    // The five points lie exactly on a circle and are refused for their number alone. The box and
    // the square outline have more points and fail on shape: in the square, corners are about 7.07
    // from the centre and side midpoints 5, far more than 0.1 apart.
    const Case cases[] = {
        {"regular 12-gon about the origin", polygon(12, 5, {0, 0}, 0), 0.1, true, {0, 0}, 5, 1e-12},
        {"offset 36-gon", polygon(36, 20, {3.3, -7.1}, 0.2), 0.1, true, {3.3, -7.1}, 20, 0.0125},
        {"five points are too few", polygon(5, 5, {0, 0}, 0), 0.1, false, {}, 0, 0},
        {"a 10 by 1 box is no circle",
         Make({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {6, 1, 0}, {8, 0, 0}, {10, 1, 0}}), 0.1, false, {}, 0, 0},
        {"a square outline is no circle",
         Make({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}, {0, 5, 0}}), 0.1,
         false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values that no case expects, so that a refused fit which still wrote to `centre` would
        // show below.
        Point2d centre(99, 99);
        double radius = -1;
        EXPECT_EQ(c.line.FitCircle(c.tol, centre, radius), c.fits);
        if (c.fits) {
            EXPECT_NEAR(centre.x, c.centre.x, c.within);
            EXPECT_NEAR(centre.y, c.centre.y, c.within);
            EXPECT_NEAR(radius, c.radius, c.within);
        } else {
            EXPECT_TRUE(centre.IsEqualExact(Point2d(99, 99)));
        }
    }
}

TEST(FitCircle, MeanDistanceAndDeviation)
{
    const CPolyline p = Make({{3, 4, 7}, {0, 2, 0}, {-1, 0, 0}});
    // The distances in plan are 5, 2 and 1, mean 8 / 3. The heights 7 and 100 would change the
    // result if z were counted.
    EXPECT_DOUBLE_EQ(p.MeanDistanceXY(Point(0, 0, 100)), (5.0 + 2.0 + 1.0) / 3);
    // Mean of the absolute differences from 8 / 3: 5 is off by 7 / 3, 2 by 2 / 3 and 1 by 5 / 3.
    EXPECT_DOUBLE_EQ(p.MeanDeviationXY(Point(0, 0, 0)), (7.0 / 3 + 2.0 / 3 + 5.0 / 3) / 3);
}

}  // namespace

}  // namespace polyline_chain_test
