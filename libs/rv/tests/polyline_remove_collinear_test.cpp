// CPolyline::RemoveCollinear against a direct reference: the same rule
// measured point by point, shortening a run one point at a time and
// measuring every dropped point against each chord tried. The pass decides
// groups of crowded points at once; it must keep exactly the points the
// reference keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/segment_distance.h"

namespace polyline_remove_collinear_test {

namespace {

// The reference: returns the number removed and leaves the kept points in
// `points`.
int ReferenceRemoveCollinear(std::vector<Point>& points, double tol)
{
    const int n = static_cast<int>(points.size());
    if (n <= 2 || !(tol > 0.0)) return 0;
    const double tol2 = tol * tol;
    const auto at = [&](int k) -> const Point& { return points[static_cast<std::size_t>(k)]; };
    std::vector<char> removed(points.size(), 0);
    int count = 0;
    auto chordHolds = [&](int i, int e) {
        for (int j = i + 1; j < e; ++j)
            if (!(DistancePointSegmentSquared(at(i), at(e), at(j)) < tol2)) return false;
        return true;
    };
    int i = 0;
    while (i < n - 3) {
        int e = i + 1;
        for (int k = i + 2; k < n && DistancePointSegmentSquared(at(i), at(i + 1), at(k)) < tol2; ++k) e = k;
        while (e - i > 1 && !chordHolds(i, e)) --e;
        if (e - i > 1) {
            for (int j = i + 1; j < e; ++j) removed[static_cast<std::size_t>(j)] = 1;
            count += e - i - 1;
            i = e + 1;
        } else {
            i = i + 1;
        }
    }
    std::vector<Point> kept;
    for (std::size_t k = 0; k < points.size(); ++k)
        if (!removed[k]) kept.push_back(points[k]);
    points.swap(kept);
    return count;
}

using Rng = std::mt19937;

double Uniform(Rng& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Input shapes, each at the tolerance tol; n is about the number of points.
struct Shape {
    const char* name;
    std::function<std::vector<Point>(Rng&, int n, double tol)> make;
};

const Shape kShapes[] = {
    {"wandering line with noise",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         double x = 0, y = 0, heading = 0;
         for (int k = 0; k < n; ++k) {
             p.emplace_back(x + Uniform(rng, -0.4, 0.4) * tol, y + Uniform(rng, -0.4, 0.4) * tol, 0.0);
             heading += Uniform(rng, -0.3, 0.3);
             x += 0.2 * tol * std::cos(heading);
             y += 0.2 * tol * std::sin(heading);
         }
         return p;
     }},
    {"cluster within the tolerance",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         for (int k = 0; k < n; ++k)
             p.emplace_back(Uniform(rng, -0.7, 0.7) * tol, Uniform(rng, -0.7, 0.7) * tol,
                            Uniform(rng, -0.7, 0.7) * tol);
         return p;
     }},
    {"cluster twice the tolerance",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         for (int k = 0; k < n; ++k)
             p.emplace_back(Uniform(rng, -2, 2) * tol, Uniform(rng, -2, 2) * tol, Uniform(rng, -2, 2) * tol);
         return p;
     }},
    // A long first segment, a dense run back along it that ends in a hook
    // to the other side: the chords to the hook miss the run.
    {"crowded run ending in a hook",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p{{0, 0, 0}, {1, 0, 0}};
         for (int k = 0; k < n / 2; ++k) p.emplace_back(Uniform(rng, 0, 1), -0.5 * tol, 0.0);
         for (int k = 0; k < n / 2; ++k) p.emplace_back(1 - Uniform(rng, 0, 0.2) * tol, 0.9 * tol, 0.0);
         p.emplace_back(2, 0, 0);
         return p;
     }},
    // The same with the hook winding about the run in 3-D.
    {"crowded run ending in a helix",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p{{0, 0, 0}, {1, 0, 0}};
         for (int k = 0; k < n / 2; ++k) p.emplace_back(k * 2.0 / n, Uniform(rng, -0.4, 0.4) * tol, 0.0);
         for (int k = 0; k < n / 2; ++k) {
             const double a = k * 0.37;
             p.emplace_back(1 - 1e-4 * tol * k, 0.9 * tol * std::cos(a), 0.9 * tol * std::sin(a));
         }
         return p;
     }},
    {"spikes with dense returns",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         double x = 0;
         while (static_cast<int>(p.size()) < n) {
             p.emplace_back(x, 0, 0);
             p.emplace_back(x + Uniform(rng, 1, 5) * tol, Uniform(rng, -0.3, 0.3) * tol, 0);
             const int back = static_cast<int>(Uniform(rng, 5, 60));
             for (int k = 0; k < back; ++k) p.emplace_back(x + Uniform(rng, -0.5, 1) * tol, Uniform(rng, -0.4, 0.4) * tol, 0);
             x += 3 * tol;
         }
         return p;
     }},
    // A narrow slot passed back and forth with long segments.
    {"zig-zag in a slot",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         for (int k = 0; k < n; ++k) p.emplace_back(k % 2, Uniform(rng, -0.45, 0.45) * tol, Uniform(rng, -0.45, 0.45) * tol);
         return p;
     }},
    // Whole multiples of the tolerance: many points lie exactly at the
    // tolerance, where the test is strict.
    {"grid points at the tolerance",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         for (int k = 0; k < n; ++k)
             p.emplace_back(std::floor(Uniform(rng, 0, 4)) * tol, std::floor(Uniform(rng, 0, 3)) * tol, 0.0);
         return p;
     }},
    // Far from the origin: the rounding of the measures is largest.
    {"far from the origin",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p{{5000, -3000, 800}, {5000 + 300 * tol, -3000, 800}};
         for (int k = 0; k < n; ++k)
             p.emplace_back(5000 + Uniform(rng, 0, 300) * tol, -3000 + Uniform(rng, -1, 1) * tol, 800);
         return p;
     }},
    {"a point that is not a number",
     [](Rng& rng, int n, double tol) {
         std::vector<Point> p;
         for (int k = 0; k < n; ++k) p.emplace_back(k * 0.05 * tol, Uniform(rng, -0.3, 0.3) * tol, 0.0);
         p[p.size() / 2].y = std::numeric_limits<double>::quiet_NaN();
         return p;
     }},
};

TEST(RemoveCollinear, KeepsExactlyThePointsOfTheDirectMeasure)
{
    // Tolerances: tiny against the coordinates (0.0005), the usual, and
    // large; the pre-pass of ReduceDP runs at half the reduction's.
    const double tolerances[] = {0.0005, 0.005, 0.5};
    const int sizes[] = {40, 700, 3000};
    Rng rng(11);
    for (const Shape& shape : kShapes) {
        for (const double tol : tolerances) {
            for (const int n : sizes) {
                SCOPED_TRACE(testing::Message() << shape.name << ", tol " << tol << ", " << n << " points");
                std::vector<Point> expected = shape.make(rng, n, tol);
                CPolyline p;
                p.points_ = expected;
                const int expectedCount = ReferenceRemoveCollinear(expected, tol);
                EXPECT_EQ(p.RemoveCollinear(tol, nullptr), expectedCount);
                ASSERT_EQ(p.Size(), static_cast<int>(expected.size()));
                for (std::size_t k = 0; k < expected.size(); ++k) {
                    const Point& got = p.points_[k];
                    const Point& want = expected[k];
                    const bool same = got.IsEqualExact(want) ||
                                      (std::isnan(got.y) && std::isnan(want.y) && got.x == want.x && got.z == want.z);
                    ASSERT_TRUE(same) << "point " << k << ": " << got << " instead of " << want;
                }
            }
        }
    }
}

}  // namespace

}  // namespace polyline_remove_collinear_test
