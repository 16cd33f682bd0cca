/*
 * Runs the same drops first on one thread and then on six at once, and requires identical heights.
 * The cutters, the mesh and the axes are built before any thread starts and are only read
 * afterwards.
 */
#include "support/drop_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace drop_mt_test {

namespace {

using camlib::test::AllCutterShapes;
using camlib::test::ObjectMesh;
using camlib::test::Triangle;

// Many threads drop the same cutters on the same objects at once and get what
// one thread gets: the drops keep no state and write only their own point.
TEST(DropThreads, SharedCuttersAndObjects)
{
    std::vector<Triangle> bumps;
    for (int i = -4; i < 4; ++i) {
        for (int j = -4; j < 4; ++j) {
            const auto z = [](double x, double y) { return std::sin(x * 0.7) * std::cos(y * 0.5) * 2.0; };
            const Point a(i, j, z(i, j)), b(i + 1, j, z(i + 1, j)), c(i + 1, j + 1, z(i + 1, j + 1)),
                d(i, j + 1, z(i, j + 1));
            bumps.push_back({a, b, c});
            bumps.push_back({a, c, d});
        }
    }
    const ObjectMesh mesh(bumps, 1e-6);
    const auto cutters = AllCutterShapes();
    std::vector<Point> axes;
    for (int i = 0; i < 40; ++i) axes.emplace_back(-3.0 + 0.15 * i, -2.5 + 0.13 * i, 0.0);

    std::vector<double> serial;
    for (const auto& c : cutters) {
        for (const Point& a : axes) serial.push_back(mesh.Drop(c.cutter, a.x, a.y));
    }
    constexpr int kThreads = 6;
    // Sized up front, so the outer vector never reallocates while threads hold references into it;
    // each thread appends to its own inner vector.
    std::vector<std::vector<double>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto& mine = results[static_cast<std::size_t>(t)];
            for (const auto& c : cutters) {
                for (const Point& a : axes) mine.push_back(mesh.Drop(c.cutter, a.x, a.y));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Compared without a tolerance, position by position, so the threads must loop over cutters
    // and axes in the same order as the serial run.
    for (const auto& r : results) EXPECT_EQ(r, serial);
}

}  // namespace

}  // namespace drop_mt_test
