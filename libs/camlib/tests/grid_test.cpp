#include "camlib/dimensioned_data_map.h"
#include "camlib/z_data.h"

#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace grid_test {

namespace {

using rv::test::ThrownMessage;

// What ThrownMessage gives for an access that throws nothing.
const char* const kInside = "(nothing thrown)";
const char* const kGetX = "CZData::GetData- x > Width or < 0";
const char* const kGetY = "CZData::GetData- y > Height or < 0";
const char* const kGetConstY = "CZData::GetData const- y > Height or < 0";
const char* const kSetX = "CZData::SetData- x > Width or < 0";

// Cell (x, y) of a 4 x 3 grid holds 100 * y + x, so a wrong index shows.
CZData<int> NumberedGrid()
{
    CZData<int> grid(4, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) grid.SetData(x, y, 100 * y + x);
    return grid;
}

TEST(CZData, BoundsChecksThrowTheirMessagesXFirst)
{
    CZData<int> grid = NumberedGrid();
    const CZData<int>& constGrid = grid;
    struct Case {
        int x, y;
        const char* mutableRead;  // kInside when inside
        const char* constRead;
        const char* write;
    } const cases[] = {
        {0, 0, kInside, kInside, kInside},
        {3, 2, kInside, kInside, kInside},      // the last cell
        {4, 0, kGetX, kGetX, kSetX},            // x = width fails too
        {-1, 0, kGetX, kGetX, kSetX},
        {0, -1, kGetY, kGetConstY, kGetY},      // the write names GetData
        {0, 3, kGetY, kGetConstY, kGetY},       // y = height
        {-1, -1, kGetX, kGetX, kSetX},          // x is tested first
        {4, 3, kGetX, kGetX, kSetX},
        {std::numeric_limits<int>::min(), 0, kGetX, kGetX, kSetX},
        {0, std::numeric_limits<int>::max(), kGetY, kGetConstY, kGetY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(ThrownMessage([&] { (void)grid.GetData(c.x, c.y); }), c.mutableRead);
        EXPECT_EQ(ThrownMessage([&] { (void)constGrid.GetData(c.x, c.y); }), c.constRead);
        EXPECT_EQ(ThrownMessage([&] { grid.SetData(c.x, c.y, -5); }), c.write);
    }
    // A refused write changed nothing; the accepted ones did.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool written = (x == 0 && y == 0) || (x == 3 && y == 2);
            EXPECT_EQ(grid.GetData(x, y), written ? -5 : 100 * y + x) << x << ", " << y;
        }
}

TEST(CZData, EveryAccessToAnEmptyGridThrowsTheXMessage)
{
    CZData<float> empty;
    const CZData<float>& constEmpty = empty;
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    for (const auto& xy : {std::pair{0, 0}, std::pair{0, -1}, std::pair{-1, 5}}) {
        const int x = xy.first;
        const int y = xy.second;
        EXPECT_EQ(ThrownMessage([&] { (void)empty.GetData(x, y); }), kGetX);
        EXPECT_EQ(ThrownMessage([&] { (void)constEmpty.GetData(x, y); }), kGetX);
        EXPECT_EQ(ThrownMessage([&] { empty.SetData(x, y, 1.0f); }), kSetX);
    }
    // A grid with columns but no rows fails on y.
    CZData<float> noRows(3, 0, 0.0f);
    EXPECT_EQ(ThrownMessage([&] { (void)noRows.GetData(0, 0); }), kGetY);
}

TEST(CZData, RowByRowLayoutThroughTheReference)
{
    CZData<int> grid = NumberedGrid();
    int* first = &grid.GetData(0, 0);
    // Cell (x, y) is element x + y * width; the last is width * height - 1.
    EXPECT_EQ(&grid.GetData(3, 2) - first, 11);
    EXPECT_EQ(&grid.GetData(1, 2) - first, 9);
    grid.GetData(2, 1) = 7;  // the mutable read is a reference
    EXPECT_EQ(grid.GetData(2, 1), 7);
}

TEST(CZData, InitCopyAndMove)
{
    CZData<int> grid = NumberedGrid();
    CZData<int> copy(grid);
    copy.SetData(1, 1, -1);
    EXPECT_EQ(grid.GetData(1, 1), 101);  // copies own their cells

    grid.Init(2, 5, 9);
    EXPECT_EQ(grid.Width(), 2);
    EXPECT_EQ(grid.Height(), 5);
    EXPECT_EQ(grid.GetData(1, 4), 9);
    EXPECT_EQ(ThrownMessage([&] { (void)grid.GetData(2, 0); }), kGetX);

    CZData<int> moved(std::move(copy));
    EXPECT_EQ(moved.GetData(1, 1), -1);
    // The moved-from grid is a consistent 0 x 0 grid, not a size without cells.
    EXPECT_EQ(copy.Width(), 0);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(copy.Height(), 0);
    EXPECT_EQ(ThrownMessage([&] { (void)copy.GetData(0, 0); }), kGetX);
}

TEST(CZData, NegativeSizeIsRefusedAndChangesNothing)
{
    CZData<int> grid = NumberedGrid();
    EXPECT_EQ(ThrownMessage([&] { grid.Init(-1, 3, 0); }), "CZData::Init- negative size");
    EXPECT_EQ(ThrownMessage([&] { grid.Init(3, -2, 0); }), "CZData::Init- negative size");
    EXPECT_EQ(ThrownMessage([] { CZData<char> g(-4, -4, 'a'); }), "CZData::Init- negative size");
    EXPECT_EQ(grid.Width(), 4);
    EXPECT_EQ(grid.Height(), 3);
    EXPECT_EQ(grid.GetData(3, 2), 203);
}

TEST(CZData, BoolCellsArePackedBits)
{
    CZData<bool> marks(70, 2, false);
    marks.SetData(69, 1, true);
    marks.GetData(0, 1) = true;
    const CZData<bool>& constMarks = marks;
    EXPECT_TRUE(constMarks.GetData(69, 1));
    EXPECT_TRUE(constMarks.GetData(0, 1));
    EXPECT_FALSE(constMarks.GetData(69, 0));
    EXPECT_FALSE(constMarks.GetData(1, 1));
    EXPECT_EQ(ThrownMessage([&] { (void)constMarks.GetData(0, 2); }), kGetConstY);
}

// World-to-cell mapping: the cell's centre is its world point; a point
// belongs to the nearest centre, the half-way point going to the upper cell.
TEST(DimensionedDataMap, WorldToCellAtTheEdges)
{
    dimensioned_data_map<float> map;
    ASSERT_TRUE(map.Init(0.0, 0.0, 3, 5, 1.0, 0.0f));
    struct Case {
        double x, y;
        int i, j;
        bool inside;
    } const cases[] = {
        {-0.5, 0.0, 0, 0, true},     // half-way below the first centre: still cell 0
        {-0.51, 0.0, -1, 0, false},  // just past it: outside, index still written
        {2.49, 3.5, 2, 4, true},
        {2.5, 0.0, 3, 0, false},     // x = width - 0.5: first column beyond the grid
        {0.0, 4.49, 0, 4, true},     // the last row
        {0.0, 4.5, 0, 5, false},
        {1.0, -0.5, 1, 0, true},
        {1.0, -0.500001, 1, -1, false},
        {-7.2, 13.6, -7, 14, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        int i = 99, j = 99;
        EXPECT_EQ(map.WorldToCell(c.x, c.y, i, j), c.inside);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.j);
    }
}

TEST(DimensionedDataMap, PlacedMapRoundTrips)
{
    dimensioned_data_map<double> map;
    ASSERT_TRUE(map.Init(10.0, 20.0, 8, 4, 0.5, 0.0));
    double x = 0.0, y = 0.0;
    EXPECT_TRUE(map.CellToWorld(3, 0, x, y));
    EXPECT_EQ(x, 11.5);
    EXPECT_EQ(y, 20.0);
    // Every cell's world point maps back to the cell, and so does a point a
    // little less than half a cell away from it.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) {
            map.CellToWorld(i, j, x, y);
            int ci = -1, cj = -1;
            EXPECT_TRUE(map.WorldToCell(x, y, ci, cj));
            EXPECT_EQ(ci, i);
            EXPECT_EQ(cj, j);
            EXPECT_TRUE(map.WorldToCell(x + 0.249, y - 0.249, ci, cj));
            EXPECT_EQ(ci, i);
            EXPECT_EQ(cj, j);
        }
}

// Inputs without a cell index never make an undefined int: NaN gives -1,
// indices beyond the int range are clamped; none of them is inside.
TEST(DimensionedDataMap, WorldToCellWithoutAFiniteIndex)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();

    dimensioned_data_map<float> map;
    ASSERT_TRUE(map.Init(0.0, 0.0, 4, 4, 1.0, 0.0f));
    struct Case {
        const char* name;
        double x, y;
        int i, j;
    } const cases[] = {
        {"NaN x", nan, 1.0, -1, 1},
        {"NaN y", 1.0, nan, 1, -1},
        {"+inf", inf, 2.0, hi, 2},
        {"-inf", -inf, 2.0, lo, 2},
        {"far beyond the int range", 1e300, -1e300, hi, lo},
        {"just beyond INT_MAX", 3e9, 0.0, hi, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int i = 0, j = 0;
        EXPECT_FALSE(map.WorldToCell(c.x, c.y, i, j));
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.j);
    }

    // A map that was never placed (resolution -1, empty grid) and one of
    // resolution 0: outside, and no undefined conversion.
    dimensioned_data_map<float> unplaced;
    EXPECT_EQ(unplaced.Resolution(), -1.0);
    int i = 0, j = 0;
    EXPECT_FALSE(unplaced.WorldToCell(3.0, 3.0, i, j));
    dimensioned_data_map<float> flat;
    ASSERT_TRUE(flat.Init(0.0, 0.0, 4, 4, 0.0, 0.0f));
    EXPECT_FALSE(flat.WorldToCell(0.0, 2.0, i, j));  // 0 / 0 is NaN
    EXPECT_EQ(i, -1);
    EXPECT_EQ(j, hi);
}

TEST(DimensionedDataMap, CellAccessNeverThrows)
{
    dimensioned_data_map<float> map;
    ASSERT_TRUE(map.Init(-1.0, -1.0, 3, 2, 0.25, -100.0f));
    EXPECT_EQ(map.Width(), 3);
    EXPECT_EQ(map.Height(), 2);

    struct Case {
        int i, j;
        bool inside;
    } const cases[] = {{0, 0, true}, {2, 1, true}, {3, 0, false}, {0, 2, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.i << ", " << c.j << ")");
        EXPECT_EQ(map.IsInside(c.i, c.j), c.inside);
        EXPECT_EQ(map.GetCell(c.i, c.j) != nullptr, c.inside);
        EXPECT_EQ(map.SetCell(c.i, c.j, 1.0f), c.inside);
        map.SetIfHigher(c.i, c.j, 2.0f);
        if (c.inside) {
            EXPECT_EQ(*map.GetCell(c.i, c.j), 2.0f);
        }
    }
    EXPECT_EQ(*map.GetCell(1, 1), -100.0f);  // untouched cell keeps its fill
}

TEST(DimensionedDataMap, SetIfHigherKeepsTheHighest)
{
    dimensioned_data_map<float> map;
    ASSERT_TRUE(map.Init(0.0, 0.0, 2, 2, 1.0, 5.0f));
    struct Case {
        float z;
        float after;
    } const cases[] = {{5.0f, 5.0f}, {4.0f, 5.0f}, {5.5f, 5.5f}, {-1.0f, 5.5f}, {std::nextafter(5.5f, 6.0f), std::nextafter(5.5f, 6.0f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        map.SetIfHigher(1, 0, c.z);
        EXPECT_EQ(*map.GetCell(1, 0), c.after);
    }
    EXPECT_EQ(*map.GetCell(0, 0), 5.0f);

    dimensioned_data_map<bool> marks;
    ASSERT_TRUE(marks.Init(0.0, 0.0, 2, 1, 1.0, false));
    marks.SetIfHigher(1, 0, true);
    marks.SetIfHigher(5, 0, true);  // outside: nothing
    EXPECT_TRUE(marks.Data().GetData(1, 0));
    EXPECT_FALSE(marks.Data().GetData(0, 0));
}

}  // namespace

}  // namespace grid_test
