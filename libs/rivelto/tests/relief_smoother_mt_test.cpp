// The smoothing's passes on one thread and on many give the same heights,
// bit for bit: each pass writes only its own rows and the forces read
// heights nobody changes during the force pass.
#include "rivelto/relief_smoother.h"

#include "rivelto/relief_model.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace relief_smoother_mt_test {

namespace {

using rivelto::test::BumpyHeight;
using rivelto::test::MakeBumpyRelief;
using rivelto::test::MakeRelief;
using rivelto::test::ManyThreads;

TEST(ReliefSmootherThreads, OneAndAllThreadsAgree)
{
    const int w = 97, h = 64;
    const auto relief = MakeBumpyRelief(w, h, 0.2, 0.3, Point(1, 2, 3), 5);
    const int many = ManyThreads();
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "at rest every step" : "with momentum");
        CZData<SMData> fine[2];
        int index = 0;
        for (const int workers : {1, many}) {
            ReliefSmoother smoother(workers);
            smoother.SetStrength(70);
            ASSERT_TRUE(smoother.LoadRelief(*relief));
            smoother.BuildCoarse(1);
            const int steps = smoother.Iterate(40, [&](int) {
                if (reset) smoother.ResetVelocities();
                return true;
            });
            ASSERT_EQ(steps, 40);
            smoother.ResampleToFine();
            fine[index++] = smoother.Fine();
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(fine[0].GetData(x, y).z, fine[1].GetData(x, y).z) << x << ", " << y;
                ASSERT_EQ(fine[0].GetData(x, y).force, fine[1].GetData(x, y).force) << x << ", " << y;
            }
        // The smoothing did move the heights.
        EXPECT_NE(fine[0].GetData(30, 38).z, relief->GetZ(30, 38));
    }
}

// Iterate runs a step by bands of rows; whatever the grid's height against
// the bands (a band and one row, a part of a band, whole bands), its steps
// give the bits of the two whole passes (TotalForce, then IntegrateAll).
TEST(ReliefSmootherThreads, StepsByBandsGiveTheWholePasses)
{
    const int many = ManyThreads();
    for (const int h : {2, 3, 15, 16, 17, 33, 70}) {
        SCOPED_TRACE(h);
        const int w = 23;
        const auto relief = MakeRelief(w, h, 0.5, 0.5, Point(0, 0, -2), [&](int ix, int iy) {
            return BumpyHeight(ix, iy, w, std::max(h, 2), 3) + ((ix * 7 + iy * 3) % 5) * 0.1;
        });
        ReliefSmoother reference(1);
        reference.SetStrength(30);
        ASSERT_TRUE(reference.LoadRelief(*relief));
        reference.BuildCoarse(1);
        for (int i = 0; i < 12; ++i) {
            reference.TotalForce();
            reference.IntegrateAll();
        }
        for (const int workers : {1, many}) {
            ReliefSmoother smoother(workers);
            smoother.SetStrength(30);
            ASSERT_TRUE(smoother.LoadRelief(*relief));
            smoother.BuildCoarse(1);
            ASSERT_EQ(smoother.Iterate(12, [](int) { return true; }), 12);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const SMData& a = reference.Coarse().GetData(x, y);
                    const SMData& b = smoother.Coarse().GetData(x, y);
                    ASSERT_EQ(a.z, b.z) << workers << " workers, " << x << ", " << y;
                    ASSERT_EQ(a.previousZ, b.previousZ) << workers << " workers, " << x << ", " << y;
                    ASSERT_EQ(a.force, b.force) << workers << " workers, " << x << ", " << y;
                }
        }
    }
}

TEST(ReliefSmootherThreads, IterateStopsWhenTheCallbackSaysSo)
{
    const auto relief = MakeRelief(20, 20, 1, 1, Point(), [](int ix, int) { return ix % 3; });
    ReliefSmoother smoother;
    ASSERT_TRUE(smoother.LoadRelief(*relief));
    smoother.BuildCoarse(1);
    int calls = 0;
    EXPECT_EQ(smoother.Iterate(500, [&](int i) {
        EXPECT_EQ(i, calls++);
        return i < 37;
    }),
              37);
    EXPECT_EQ(calls, 38);
}

}  // namespace

}  // namespace relief_smoother_mt_test
