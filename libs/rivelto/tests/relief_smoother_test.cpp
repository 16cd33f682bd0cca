#include "rivelto/relief_smoother.h"

#include "rivelto/polygon_model.h"
#include "rivelto/relief_model.h"
#include "support/relief_fixtures.h"
#include "rv/json_value.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace relief_smoother_test {

namespace {

using rivelto::test::MakeRelief;

// Loads the relief and relaxes it for the given steps at the level,
// resetting the velocities after every step when the command would.
ReliefSmoother Relaxed(const rvReliefModel& relief, int level, int steps, bool resetVelocities, int workers = 0)
{
    ReliefSmoother smoother(workers);
    smoother.SetStrength(level);
    EXPECT_TRUE(smoother.LoadRelief(relief));
    smoother.BuildCoarse(1);
    smoother.Iterate(steps, [&](int) {
        if (resetVelocities) smoother.ResetVelocities();
        return true;
    });
    smoother.ResampleToFine();
    return smoother;
}

TEST(ReliefSmoother, FlatStaysFlat)
{
    const auto relief = MakeRelief(9, 7, 0.5, 0.5, Point(0, 0, 2), [](int, int) { return 3.0; });
    for (const int level : {1, 50, 99}) {
        for (const bool reset : {false, true}) {
            SCOPED_TRACE(testing::Message() << "level " << level << (reset ? ", at rest" : ", with momentum"));
            const ReliefSmoother smoother = Relaxed(*relief, level, 200, reset);
            // 1.99 z − 0.99 z rounds to within an ulp of z; no more.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) ASSERT_NEAR(smoother.Fine().GetData(x, y).z, 5.0, 1e-13);
        }
    }
}

TEST(ReliefSmoother, ForceAndStepOfOneCell)
{
    // A 3 × 2 grid: the corner cell (0, 0) has two neighbours, (1, 0) three.
    const auto relief = MakeRelief(3, 2, 1, 1, Point(0, 0, 1), [](int ix, int iy) { return ix + 4.0 * iy; });
    ReliefSmoother smoother;
    smoother.SetStrength(30);
    ASSERT_TRUE(smoother.LoadRelief(*relief));
    smoother.BuildCoarse(1);
    // Heights with the base: row 0 is 1, 2, 3; row 1 is 5, 6, 7.
    EXPECT_EQ(smoother.ForceAt(0, 0), 10.0 * ((2 - 1) + (5 - 1)));
    EXPECT_EQ(smoother.ForceAt(1, 0), 10.0 * ((1 - 2) + (3 - 2) + (6 - 2)));
    // Once moved, the anchor pulls back with 10 × (1 − 0.3) per mm.
    EXPECT_DOUBLE_EQ(smoother.IntegrateAt(0, 0), 50.0 * 2);
    const double moved = 1 + 50.0 * 2 * 0.0004;
    EXPECT_DOUBLE_EQ(smoother.Coarse().GetData(0, 0).z, moved);
    EXPECT_DOUBLE_EQ(smoother.ForceAt(0, 0), 10.0 * ((2 - moved) + (5 - moved)) + (1 - moved) * 0.7 * 10);
    EXPECT_EQ(rv::test::ThrownMessage([&] { smoother.ForceAt(3, 0); }), "CZData::GetData- x > Width or < 0");
}

TEST(ReliefSmoother, StrengthIsTheLevelKeptWithinOneTo99)
{
    struct Case {
        int level, percent;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{50, 50}, Case{99, 99}, Case{100, 99}, Case{-7, 1}}) {
        ReliefSmoother smoother;
        smoother.SetStrength(c.level);
        EXPECT_EQ(smoother.GetStrengthPercent(), c.percent) << c.level;
    }
}

TEST(ReliefSmoother, ARaisedCellSpreadsAndSinksMoreAtHigherLevels)
{
    const auto relief = MakeRelief(11, 11, 1, 1, Point(), [](int ix, int iy) { return ix == 5 && iy == 5 ? 1.0 : 0.0; });
    double peak[2];
    for (const int i : {0, 1}) {
        const ReliefSmoother s = Relaxed(*relief, i == 0 ? 1 : 99, 60, true);
        peak[i] = s.Fine().GetData(5, 5).z;
        EXPECT_LT(peak[i], 1.0);
        EXPECT_GT(s.Fine().GetData(4, 5).z, 0.0);
        EXPECT_GT(s.Fine().GetData(5, 6).z, 0.0);
        // Symmetric, but for the order in which the neighbours are summed.
        EXPECT_NEAR(s.Fine().GetData(4, 5).z, s.Fine().GetData(6, 5).z, 1e-15);
    }
    EXPECT_GT(peak[0], peak[1]);
}

TEST(ReliefSmoother, ASingleCellNeverMoves)
{
    rvReliefModel relief;
    json_value node;
    ASSERT_TRUE(node.Parse(R"({"image": {"w": 1, "h": 1, "data": "AAAA"},
        "relief": {"w": 1, "h": 1, "data": [2.5]}, "startPoint": {"x": 0, "y": 0, "z": 1}, "dx": 1, "dy": 1})"));
    ASSERT_TRUE(relief.SerializeData(node, json_archive_read));
    const ReliefSmoother smoother = Relaxed(relief, 50, 100, false);
    EXPECT_EQ(smoother.Fine().GetData(0, 0).z, 3.5);
}

// The heights where every force vanishes: for each cell
//   (neighbours + (1 − s)) z − Σ neighbour z = (1 − s) target,
// solved by Gaussian elimination with partial pivoting.
std::vector<double> FixedPoint(const rvReliefModel& relief, double strength)
{
    const int w = relief.GetCellsX();
    const int h = relief.GetCellsY();
    const int n = w * h;
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            const int neighbours[4][2] = {{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}};
            for (const auto& q : neighbours) {
                if (q[0] < 0 || q[0] >= w || q[1] < 0 || q[1] >= h) continue;
                a[i][i] += 1;
                a[i][q[0] + q[1] * w] -= 1;
            }
            a[i][i] += 1 - strength;
            a[i][n] = (1 - strength) * relief.GetZ(x, y);
        }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<double> z(n);
    for (int r = n - 1; r >= 0; --r) {
        double sum = a[r][n];
        for (int k = r + 1; k < n; ++k) sum -= a[r][k] * z[k];
        z[r] = sum / a[r][r];
    }
    return z;
}

TEST(ReliefSmoother, RelaxingLongerApproachesTheFixedPoint)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> height(0.0, 5.0);
    const auto relief = MakeRelief(6, 5, 0.5, 0.5, Point(0, 0, -1), [&](int, int) { return height(random); });
    for (const int level : {20, 80}) {
        for (const bool reset : {true, false}) {
            SCOPED_TRACE(testing::Message() << "level " << level << (reset ? ", at rest" : ", with momentum"));
            const std::vector<double> exact = FixedPoint(*relief, level / 100.0);
            double last = 1e300;
            for (const int steps : {25, 100, 400, 1600, 6400}) {
                const ReliefSmoother s = Relaxed(*relief, level, steps, reset);
                double error = 0.0;
                for (int i = 0; i < 30; ++i) error = std::max(error, std::fabs(s.Fine().GetData(i % 6, i / 6).z - exact[i]));
                EXPECT_LT(error, last) << steps;
                last = error;
            }
            // The damped steps shrink the error by a factor per step; after
            // 6400 of them nothing is left but rounding.
            EXPECT_LT(last, 1e-9);
        }
    }
}

TEST(ReliefSmoother, CoarseGridAndBackToTheFineOne)
{
    const auto relief = MakeRelief(5, 5, 1, 1, Point(), [](int ix, int iy) { return ix * 10.0 + iy; });
    ReliefSmoother smoother;
    ASSERT_TRUE(smoother.LoadRelief(*relief));
    smoother.ResampleToFine();  // no coarse grid yet: nothing
    EXPECT_EQ(smoother.Fine().GetData(3, 3).z, 33.0);
    smoother.BuildCoarse(2);
    ASSERT_EQ(smoother.Coarse().Width(), 2);
    ASSERT_EQ(smoother.Coarse().Height(), 2);
    EXPECT_EQ(smoother.Coarse().GetData(1, 1).z, 22.0);
    smoother.ResampleToFine();
    // Bilinear between the coarse cells (0, 0) = 0, (2, 0) = 20, (0, 2) = 2,
    // (2, 2) = 22; beyond the last coarse cell the heights stay level.
    EXPECT_EQ(smoother.Fine().GetData(1, 1).z, 11.0);
    EXPECT_EQ(smoother.Fine().GetData(1, 0).z, 10.0);
    EXPECT_EQ(smoother.Fine().GetData(4, 4).z, 22.0);
    EXPECT_EQ(smoother.Fine().GetData(3, 2).z, 22.0);
}

TEST(ReliefSmoother, StoreReliefWritesHeightsAboveTheBase)
{
    const auto relief = MakeRelief(4, 3, 1, 1, Point(0, 0, 10), [](int ix, int) { return ix; });
    ReliefSmoother smoother;
    ASSERT_TRUE(smoother.LoadRelief(*relief));
    smoother.BuildCoarse(1);
    smoother.Iterate(5, [](int) { return true; });
    smoother.ResampleToFine();
    const auto before = relief->GetGrid();
    const int count = relief->GetChangeCount().GetCount();
    ASSERT_TRUE(smoother.StoreRelief(*relief));
    EXPECT_NE(relief->GetGrid(), before);
    EXPECT_GT(relief->GetChangeCount().GetCount(), count);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(relief->GetGrid()->GetData(x, y).z, static_cast<float>(smoother.Fine().GetData(x, y).z - 10));
    EXPECT_EQ(relief->GetBasePoint(), Point(0, 0, 10));

    // Another size, or not a relief: nothing changes.
    const auto other = MakeRelief(3, 4, 1, 1, Point(), [](int, int) { return 0.0; });
    const auto otherGrid = other->GetGrid();
    EXPECT_FALSE(smoother.StoreRelief(*other));
    EXPECT_EQ(other->GetGrid(), otherGrid);
    CPolygonModel2 mesh;
    EXPECT_FALSE(smoother.StoreRelief(mesh));
    EXPECT_FALSE(smoother.LoadRelief(mesh));
}

TEST(ReliefSmoother, LightSmoothingKeepsTheBoxOfARaisedRelief)
{
    // After a height scale the base z is not 0: the smoothing works on world
    // heights and stores them back relative to the same base.
    const auto relief = MakeRelief(30, 20, 0.5, 0.5, Point(), [](int ix, int iy) { return rivelto::test::BumpyHeight(ix, iy, 30, 20, 4); });
    ASSERT_TRUE(relief->Scale(1, 1, 1.5));
    const Point base = relief->GetBasePoint();
    ASSERT_NE(base.z, 0.0);
    Point min, max;
    ASSERT_TRUE(relief->GetBounds(min, max));
    ReliefSmoother smoother = Relaxed(*relief, 10, 3, true);
    ASSERT_TRUE(smoother.StoreRelief(*relief));
    Point newMin, newMax;
    ASSERT_TRUE(relief->GetBounds(newMin, newMax));
    EXPECT_EQ(relief->GetBasePoint(), base);
    // The steps of the bumps (0.6 mm) move their cells by a few hundredths.
    EXPECT_NEAR(newMin.z, min.z, 0.1);
    EXPECT_NEAR(newMax.z, max.z, 0.1);
}

TEST(ReliefSmoother, GreyPictureOfTheHeights)
{
    const auto relief = MakeRelief(3, 2, 1, 1, Point(0, 0, 5), [](int ix, int iy) { return ix + 3.0 * iy; });
    ReliefSmoother smoother;
    ASSERT_TRUE(smoother.LoadRelief(*relief));
    ReliefPicture picture;
    smoother.ToImage(picture);
    ASSERT_EQ(picture.Width(), 3);
    ASSERT_EQ(picture.Height(), 2);
    // The grid's last row is the picture's top row; 0 to 5 mm over 0 to 255.
    EXPECT_EQ(picture.Pixel(0, 1)[0], 0);
    EXPECT_EQ(picture.Pixel(2, 0)[1], 255);
    EXPECT_EQ(picture.Pixel(1, 0)[2], 204);  // 4 mm of 5
    const auto flat = MakeRelief(3, 2, 1, 1, Point(), [](int, int) { return 2.0; });
    ASSERT_TRUE(smoother.LoadRelief(*flat));
    smoother.ToImage(picture);
    EXPECT_EQ(picture, ReliefPicture(3, 2));
}

}  // namespace

}  // namespace relief_smoother_test
