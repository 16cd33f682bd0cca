#include "rv/area_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "rv/exception.h"
#include "rv/polyline.h"

namespace area_model_test {

namespace {

using Spans = std::vector<std::pair<double, double>>;

Spans Of(const area_model::span_list& list)
{
    Spans out;
    for (const area_span& sp : list) out.emplace_back(sp.s, sp.e);
    return out;
}

// Rows 0 … ny − 1 and columns 0 … nx − 1 each holding the given span.
void FillAll(area_model& m, double rowS, double rowE, double colS, double colE)
{
    for (int i = 0; i < m.RowCount(); ++i) m.AddRowSpan(i, rowS, rowE);
    for (int j = 0; j < m.ColumnCount(); ++j) m.AddColumnSpan(j, colS, colE);
}

TEST(AreaModel, GridAndExtent)
{
    area_model m;
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.RowCount(), 0);
    ASSERT_TRUE(m.InitGrid(0, 0, 11, 6, 1));
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.Xmax(), 10);
    EXPECT_EQ(m.Ymax(), 5);
    EXPECT_EQ(m.RowCount(), 6);
    EXPECT_EQ(m.ColumnCount(), 11);
    EXPECT_FALSE(m.InitGrid(0, 0, -1, 6, 1));
    EXPECT_EQ(m.RowCount(), 6);  // unchanged

    // InitRows keeps x0, the y extent and the columns.
    ASSERT_TRUE(m.InitRows(-2, 8, 4, 0.5, 1));
    EXPECT_EQ(m.RowCount(), 4);
    EXPECT_EQ(m.ColumnCount(), 11);
    EXPECT_EQ(m.Xmin(), -2);
    EXPECT_EQ(m.Ymax(), 5);
    EXPECT_EQ(m.Step(), 0.5);
    EXPECT_FALSE(m.InitRows(0, 1, -3, 1, 0));
}

TEST(AreaModel, SpansAreClippedSortedAndMerged)
{
    struct Case {
        const char* name;
        Spans in;
        Spans normalised;
    };
    const Case cases[] = {
        {"clipped to the extent", {{-5, 3}}, {{0, 3}}},
        {"touching spans merge", {{0, 1}, {1, 2}}, {{0, 2}}},
        {"apart spans stay", {{0, 1}, {1.5, 2}}, {{0, 1}, {1.5, 2}}},
        {"sorted", {{6, 7}, {1, 2}, {3, 4}}, {{1, 2}, {3, 4}, {6, 7}}},
        {"overlapping and contained", {{1, 5}, {2, 3}, {4, 8}}, {{1, 8}}},
        {"wholly outside dropped", {{12, 15}, {-4, -1}, {2, 3}}, {{2, 3}}},
        {"zero width kept", {{4, 4}}, {{4, 4}}},
        {"NaN dropped", {{NAN, 3}, {5, 6}, {7, NAN}}, {{5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        area_model m;
        m.InitGrid(0, 0, 11, 6, 1);
        for (const auto& [s, e] : c.in) m.AddRowSpan(2, s, e);
        m.NormalizeSpans();
        EXPECT_EQ(Of(m.Row(2)), c.normalised);
        for (const area_span& sp : m.Row(2)) {
            EXPECT_EQ(sp.line, 2u);
            EXPECT_EQ(sp.coord, 2.0f);
        }
    }
    area_model m;
    m.InitGrid(0, 10, 3, 3, 0.5);
    m.AddColumnSpan(1, 0, 100);
    m.NormalizeSpans();
    EXPECT_EQ(Of(m.Column(1)), (Spans{{10, 11}}));
    EXPECT_EQ(m.Column(1)[0].coord, 0.5f);

    EXPECT_THROW(m.AddRowSpan(3, 0, 1), rv::Exception);
    EXPECT_THROW(m.AddRowSpan(-1, 0, 1), rv::Exception);
    EXPECT_THROW(m.AddColumnSpan(3, 0, 1), rv::Exception);
}

TEST(AreaModel, InvertComplementsWithinTheExtent)
{
    struct Case {
        const char* name;
        Spans in;
        Spans inverted;
    };
    const Case cases[] = {
        {"empty row", {}, {{0, 10}}},
        {"full row", {{0, 10}}, {}},
        {"one span", {{2, 3}}, {{0, 2}, {3, 10}}},
        {"touching the ends", {{0, 2}, {8, 10}}, {{2, 8}}},
        // The gaps either side of a zero-width span touch and merge again.
        {"zero width spans vanish", {{0, 0}, {5, 5}}, {{0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        area_model m;
        m.InitGrid(0, 0, 11, 3, 1);
        for (const auto& [s, e] : c.in) m.AddRowSpan(1, s, e);
        m.Invert();
        EXPECT_EQ(Of(m.Row(1)), c.inverted);
        // Empty columns became full ones.
        EXPECT_EQ(Of(m.Column(4)), (Spans{{0, 2}}));
    }
}

TEST(AreaModel, FrameAndDiscs)
{
    area_model m;
    m.InitGrid(0, 0, 5, 4, 1);
    m.AddFrame();
    EXPECT_EQ(Of(m.Row(0)), (Spans{{0, 4}}));
    EXPECT_EQ(Of(m.Row(1)), (Spans{{0, 0}, {4, 4}}));
    EXPECT_EQ(Of(m.Row(3)), (Spans{{0, 4}}));
    EXPECT_TRUE(m.Column(2).empty());

    // A disc smaller than half a step on a row and a column: one span each.
    area_model d;
    d.InitGrid(0, 0, 5, 5, 1);
    d.AddDisc(2, 3, 0.4);
    d.NormalizeSpans();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Of(d.Row(i)), i == 3 ? (Spans{{1.6, 2.4}}) : Spans{});
        EXPECT_EQ(Of(d.Column(i)), i == 2 ? (Spans{{2.6, 3.4}}) : Spans{});
    }
    // Discs are not clipped until normalised, and a bad step adds nothing.
    area_model flat;
    flat.InitGrid(0, 0, 3, 3, 0);
    flat.AddDisc(1, 1, 5);
    EXPECT_TRUE(flat.Row(0).empty());
}

// Brute force: is x on row y within r of a row span or of any span's end?
// (Rows grow by their own spans and by discs at every end; the interior of
// a column span reaches the rows only through the rows' own spans.)
bool InGrown(const area_model& before, double x, double y, double r)
{
    for (int i = 0; i < before.RowCount(); ++i) {
        const double yi = before.Y0() + i * before.Step();
        for (const area_span& sp : before.Row(i)) {
            const double cx = std::clamp(x, sp.s, sp.e);
            if (std::hypot(x - cx, y - yi) <= r) return true;
        }
    }
    for (int j = 0; j < before.ColumnCount(); ++j) {
        const double xj = before.X0() + j * before.Step();
        for (const area_span& sp : before.Column(j))
            if (std::hypot(x - xj, y - sp.s) <= r || std::hypot(x - xj, y - sp.e) <= r) return true;
    }
    return false;
}

bool InSpans(const area_model::span_list& spans, double v)
{
    for (const area_span& sp : spans)
        if (sp.Contains(v, 0)) return true;
    return false;
}

TEST(AreaModel, OffsetGrowsByTheRadius)
{
    // A short radius widens spans on their own line only; the discs at the
    // former ends add the columns' chords.
    area_model m;
    m.InitGrid(0, 0, 11, 6, 1);
    m.AddRowSpan(2, 3, 5);
    m.Offset(0.5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Of(m.Row(i)), i == 2 ? (Spans{{2.5, 5.5}}) : Spans{}) << i;
    EXPECT_EQ(Of(m.Column(3)), (Spans{{1.5, 2.5}}));
    EXPECT_EQ(Of(m.Column(5)), (Spans{{1.5, 2.5}}));
    EXPECT_TRUE(m.Column(4).empty());

    // Random spans grown by radii of one to three steps agree with the
    // brute-force dilation at sample points off the span ends (a margin of
    // 1e-6 keeps clear of rounding at the exact boundary).
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 20);
    for (double r : {0.7, 1.0, 2.3, 3.0}) {
        SCOPED_TRACE(r);
        area_model a;
        a.InitGrid(0, 0, 41, 41, 0.5);
        for (int k = 0; k < 12; ++k) {
            double s = pos(rng), e = pos(rng);
            if (s > e) std::swap(s, e);
            a.AddRowSpan(static_cast<int>(rng() % 41), s, std::min(e, s + 4));
            a.AddColumnSpan(static_cast<int>(rng() % 41), s, std::min(e, s + 4));
        }
        a.NormalizeSpans();
        const area_model before = a;
        a.Offset(r);
        for (int i = 0; i < a.RowCount(); ++i) {
            const double y = i * 0.5;
            for (double x = 0; x <= 20; x += 0.0625) {
                const bool in = InSpans(a.Row(i), x);
                // Only points on the exact boundary may differ.
                if (in != InGrown(before, x, y, r)) {
                    EXPECT_NE(InGrown(before, x, y, r - 1e-6), InGrown(before, x, y, r + 1e-6)) << x << " " << y;
                }
            }
        }
    }
}

TEST(AreaModel, OffsetByNothingKeepsTheRegion)
{
    for (double r : {0.0, -1.0, double(NAN)}) {
        SCOPED_TRACE(r);
        area_model m;
        m.InitGrid(0, 0, 11, 6, 1);
        m.AddRowSpan(2, 3, 5);
        m.AddColumnSpan(4, 1, 3);
        m.Offset(r);
        EXPECT_EQ(Of(m.Row(2)), (Spans{{3, 5}}));
        EXPECT_EQ(Of(m.Column(4)), (Spans{{1, 3}}));
    }
}

std::vector<Point> PointsOf(const CPolyline& p)
{
    return p.points_;
}

TEST(AreaModel, TracedLoopOfASmallSquare)
{
    area_model m;
    m.InitGrid(0, 0, 3, 3, 1);
    FillAll(m, 0, 2, 0, 2);
    std::vector<CPolyline> first, second;
    ASSERT_TRUE(m.GetContours(first, second));
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    // The column fill-in repeats the previous point where it lies on a
    // column.
    const std::vector<Point> expected = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0},
                                         {2, 1, 0}, {2, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    const std::vector<Point> got = PointsOf(second[0]);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].IsEqualExact(expected[i])) << i;
    EXPECT_EQ(second[0].Orientation(), -1);
}

// Signed area of a closed loop (shoelace).
double SignedArea(const CPolyline& p)
{
    double a = 0;
    for (int i = 0, j = p.Size() - 1; i < p.Size(); j = i++) a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
    return a / 2;
}

TEST(AreaModel, OuterBoundariesRunClockwiseAndHolesCounterClockwise)
{
    // Extent 0 … 20 in steps of 1: everything full, then a hole 6 … 14.
    area_model full;
    full.InitGrid(0, 0, 21, 21, 1);
    FillAll(full, 0, 20, 0, 20);
    std::vector<CPolyline> first, second;
    ASSERT_TRUE(full.GetContours(first, second));
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_DOUBLE_EQ(SignedArea(second[0]), -400);

    area_model holed;
    holed.InitGrid(0, 0, 21, 21, 1);
    for (int i = 0; i <= 20; ++i) {
        if (i >= 6 && i <= 14) {
            holed.AddRowSpan(i, 0, 6);
            holed.AddRowSpan(i, 14, 20);
            holed.AddColumnSpan(i, 0, 6);
            holed.AddColumnSpan(i, 14, 20);
        } else {
            holed.AddRowSpan(i, 0, 20);
            holed.AddColumnSpan(i, 0, 20);
        }
    }
    first.clear();
    second.clear();
    ASSERT_TRUE(holed.GetContours(first, second));
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(SignedArea(second[0]), -400);
    EXPECT_DOUBLE_EQ(SignedArea(first[0]), 64);
    for (const Point& p : first[0].points_) {
        EXPECT_GE(p.x, 6);
        EXPECT_LE(p.x, 14);
    }

    // The same hole made by inverting an island.
    area_model island;
    island.InitGrid(0, 0, 21, 21, 1);
    for (int i = 7; i <= 13; ++i) {
        island.AddRowSpan(i, 7, 13);
        island.AddColumnSpan(i, 7, 13);
    }
    island.Invert();
    first.clear();
    second.clear();
    ASSERT_TRUE(island.GetContours(first, second));
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(SignedArea(second[0]), -400);
    EXPECT_GT(SignedArea(first[0]), 0);

    // Two blobs apart: two outer loops.
    area_model two;
    two.InitGrid(0, 0, 21, 3, 1);
    for (int i = 0; i < 3; ++i) {
        two.AddRowSpan(i, 1, 5);
        two.AddRowSpan(i, 10, 18);
    }
    first.clear();
    second.clear();
    ASSERT_TRUE(two.GetContours(first, second));
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_DOUBLE_EQ(SignedArea(second[0]), -8);
    EXPECT_DOUBLE_EQ(SignedArea(second[1]), -16);

    // Nothing to trace.
    area_model none;
    none.InitGrid(0, 0, 3, 3, 1);
    first.clear();
    second.clear();
    EXPECT_TRUE(none.GetContours(first, second));
    EXPECT_TRUE(first.empty() && second.empty());
}

TEST(AreaModel, SpansAboveAndBelow)
{
    area_model m;
    m.InitGrid(0, 0, 11, 3, 1);
    m.AddRowSpan(0, 2, 4);
    m.AddRowSpan(1, 0, 1);
    m.AddRowSpan(1, 3, 5);
    m.AddRowSpan(1, 6, 8);
    m.AddRowSpan(2, 4, 9);
    m.NormalizeSpans();
    const area_span* above = m.SpanAbove(m.Row(0)[0]);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->s, 3);
    EXPECT_EQ(m.SpanBelow(m.Row(0)[0]), nullptr);
    EXPECT_EQ(m.SpanAbove(m.Row(2)[0]), nullptr);
    const area_span* below = m.SpanBelow(m.Row(2)[0]);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->s, 6);  // the last that overlaps
    EXPECT_EQ(m.SpanAbove(m.Row(1)[0]), nullptr);

    EXPECT_TRUE(Between(3, 1, 2));
    EXPECT_TRUE(Between(1, 3, 3));
    EXPECT_FALSE(Between(1, 3, 3.5));
    EXPECT_TRUE(area_span(1, 2).Overlaps(area_span(2, 3), 0));
    EXPECT_FALSE(area_span(1, 2).Overlaps(area_span(2.5, 3), 0));
    EXPECT_TRUE(area_span(1, 5).Overlaps(area_span(2, 3), 0));
    EXPECT_TRUE(area_span(2, 3).Overlaps(area_span(1, 5), 0));
}

}  // namespace

}  // namespace area_model_test
