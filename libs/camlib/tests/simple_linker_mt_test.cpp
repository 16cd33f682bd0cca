#include "camlib/simple_linker.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <random>
#include <vector>

namespace simple_linker_mt_test {

namespace {

// The candidate orders are made on a thread pool: the result must not
// depend on which thread finishes first.
TEST(SimpleLinkerThreads, OrderIsTheSameOnEveryRun)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(0.0, 50.0);
    std::uniform_int_distribution<int> lattice(0, 9);
    std::vector<cam::LinkSegment> given;
    for (int i = 0; i < 400; ++i) {
        // Half on a lattice, so that many candidate orders cost the same.
        const bool onLattice = i % 2 == 0;
        const Point2d s = onLattice ? Point2d(lattice(rng), lattice(rng)) : Point2d(u(rng), u(rng));
        const Point2d e = onLattice ? Point2d(lattice(rng), lattice(rng)) : Point2d(u(rng), u(rng));
        given.push_back({s, e, i});
    }
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::warn);
    std::vector<int> first;
    for (int run = 0; run < 6; ++run) {
        cam::SimpleLinker linker;
        linker.segments = given;
        const double before = linker.TravelCost();
        linker.calculate();
        EXPECT_LE(linker.TravelCost(), before);
        std::vector<int> order;
        for (const cam::LinkSegment& s : linker.segments) order.push_back(s.index);
        if (run == 0)
            first = order;
        else
            EXPECT_EQ(order, first) << "run " << run;
    }
    spdlog::set_level(level);
}

}  // namespace

}  // namespace simple_linker_mt_test
