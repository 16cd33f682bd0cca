#include "camlib/dimensioned_data_map.h"
#include "camlib/map_contour_tracer.h"

#include "rv/point2d.h"
#include "rv/polyline2d.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace map_contour_tracer_test {

namespace {

// A map drawn as text, top line = highest row (y up): '#' cells hold 1,
// the others 0; origin (0, 0), resolution 1, so world = cell units.
dimensioned_data_map<float> MapOf(const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
    dimensioned_data_map<float> map;
    map.Init(0, 0, w, h, 1.0, 0.0f);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#') map.SetCell(x, h - 1 - r, 1.0f);
    return map;
}

std::vector<CPolyline2d> Trace(const dimensioned_data_map<float>& map, double level)
{
    MapContourTracer tracer(map, level);
    tracer.Trace();
    return tracer.Result();
}

std::vector<Point2d> Points(const CPolyline2d& p)
{
    return p.points_;
}

TEST(MapContourTracer, SmallShapes)
{
    // Cell (i, j) covers the unit square centred on (i, j), so its outline
    // runs through (i - 0.5, j + 0.5), (i - 0.5, j - 0.5), (i + 0.5, j - 0.5)
    // and (i + 0.5, j + 0.5), counter-clockwise from its top-left corner.
    // Every row fails on a placement shifted from the squares.
    using P = std::vector<Point2d>;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<P> outlines;  // as traced and reduced
    } const cases[] = {
        {"nothing above the level", {"...", "..."}, {}},
        {"one cell", {"...", ".#.", "..."}, {P{{0.5, 1.5}, {0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}}}},
        // The whole 4 x 3 map, the squares of cells (0, 0) .. (3, 2): down
        // the left side, along the bottom, up the right side and back along
        // the top; the straight runs reduce to their corners, and the walk
        // ends one position short of its start.
        {"everything",
         {"####", "####", "####"},
         {P{{-0.5, 2.5}, {-0.5, -0.5}, {3.5, -0.5}, {3.5, 2.5}, {0.5, 2.5}}}},
        // Two cells touching at a corner are two outlines.
        {"diagonal pair",
         {".#", "#."},
         {P{{0.5, 1.5}, {0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}}, P{{-0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}}},
        // A cell whose corner the first outline passes (cell (2, 0) at its
        // corner (1.5, 0.5)) still gets its own outline.
        {"corner touched by a traced outline",
         {".#.", "..#"},
         {P{{0.5, 1.5}, {0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}}, P{{1.5, 0.5}, {1.5, -0.5}, {2.5, -0.5}, {2.5, 0.5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outlines = Trace(MapOf(c.rows), 0.5);
        ASSERT_EQ(outlines.size(), c.outlines.size());
        for (std::size_t k = 0; k < outlines.size(); ++k) {
            EXPECT_EQ(Points(outlines[k]), c.outlines[k]) << "outline " << k;
            EXPECT_EQ(outlines[k].Orientation(), 1) << "outline " << k;
        }
    }
}

TEST(MapContourTracer, ARingGivesAnOuterCounterClockwiseAndAnInnerClockwiseOutline)
{
    const auto outlines = Trace(MapOf({".....", ".###.", ".#.#.", ".###.", "....."}), 0.5);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].Orientation(), 1);
    EXPECT_EQ(outlines[1].Orientation(), -1);
    EXPECT_DOUBLE_EQ(outlines[0].Area(), 9.0);
    EXPECT_DOUBLE_EQ(outlines[1].Area(), 1.0);
}

TEST(MapContourTracer, LevelIsStrictAndTheOutlineFollowsTheMapPlacement)
{
    // Cells of exactly the level are outside; a placed map gives world
    // points: origin (10, 20), cells of 0.5, so cell (1, 1) is the square
    // of side 0.5 round (10.5, 20.5).
    dimensioned_data_map<float> map;
    map.Init(10, 20, 3, 3, 0.5, 0.0f);
    map.SetCell(1, 1, 2.0f);
    map.SetCell(0, 0, 1.5f);
    const auto outlines = Trace(map, 1.5);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(Points(outlines[0]),
              (std::vector<Point2d>{{10.25, 20.75}, {10.25, 20.25}, {10.75, 20.25}, {10.75, 20.75}}));
}

// Brute force over random blobs: summing the winding numbers of all
// outlines, the centre of cell (i, j) and four points near the corners of
// its square lie inside exactly when the cell is above the level, holes and
// diagonal touches included.
TEST(MapContourTracer, OutlinesEncloseExactlyTheInsideCellsOnRandomMaps)
{
    // The centre and points 0.45 cells from it towards each corner: all of
    // them within the cell's own square.
    const Point2d kProbes[] = {{0, 0}, {-0.45, -0.45}, {0.45, -0.45}, {0.45, 0.45}, {-0.45, 0.45}};
    struct Case {
        int w, h;
        double fillFraction;
        unsigned seed;
    } const cases[] = {
        {12, 9, 0.3, 1}, {12, 9, 0.5, 2}, {12, 9, 0.7, 3}, {30, 20, 0.45, 4}, {30, 20, 0.55, 5}, {1, 1, 1.0, 6},
        {7, 1, 0.6, 7},  {1, 9, 0.5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " seed " << c.seed);
        std::mt19937 rng(c.seed);
        std::bernoulli_distribution on(c.fillFraction);
        dimensioned_data_map<float> map;
        map.Init(0, 0, c.w, c.h, 1.0, 0.0f);
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
                if (on(rng)) map.SetCell(i, j, 1.0f);
        const auto outlines = Trace(map, 0.5);
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i) {
                for (const Point2d& offset : kProbes) {
                    int winding = 0;
                    for (const auto& o : outlines) winding += o.WindingNumber(Point2d(i + offset.x, j + offset.y));
                    EXPECT_EQ(winding, *map.GetCell(i, j) > 0.5f ? 1 : 0)
                        << i << ", " << j << " + (" << offset.x << ", " << offset.y << ")";
                }
            }
    }
}

}  // namespace

}  // namespace map_contour_tracer_test
