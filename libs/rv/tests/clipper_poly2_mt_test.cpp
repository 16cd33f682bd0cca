// Clipping operations on shared sets from several threads at once: each
// works on its own copies, so every thread gets the single-thread answer.
#include "rv/clipper_poly2.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "rv/polyline.h"

namespace clipper_poly2_mt_test {

namespace {

CPolyline Square(double x, double y, double s, double z)
{
    CPolyline p;
    p.Add(x, y, z);
    p.Add(x + s, y, z);
    p.Add(x + s, y + s, z);
    p.Add(x, y + s, z);
    return p;
}

TEST(ClipperPoly2Threads, SharedSetsGiveTheSameAnswers)
{
    const clipper_poly2 a(Square(0, 0, 10, 1)), b(Square(5, 3, 10, 2));
    const double unionArea = a.Union(b).Area();
    const double offsetArea = a.Offset(1).Area();
    const int code = clipper_poly2::GetOrientation(Square(0, 0, 10, 0), Square(5, 3, 10, 0), false);
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (a.Union(b).Area() != unionArea) ++wrong[t];
                if (a.Offset(1).Area() != offsetArea) ++wrong[t];
                if (clipper_poly2::GetOrientation(Square(0, 0, 10, 0), Square(5, 3, 10, 0), false) != code) ++wrong[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace

}  // namespace clipper_poly2_mt_test
