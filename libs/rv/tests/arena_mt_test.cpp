// Several threads allocating from one arena, as the workers of a parallel
// loop do. Also built with ThreadSanitizer.
#include "rv/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace arena_mt_test {

namespace {

struct Record {
    std::int64_t thread;
    std::int64_t index;
};

TEST(ArenaThreads, ConcurrentAllocationsNeverOverlap)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 4000;
    // At 16 bytes a record, a block holds at most 256, so the 32000 records need at least 125
    // blocks and threads meet at block changes too.
    ArenaAllocator arena(4096);
    // Sized before any thread starts, so the outer vector never moves; each thread appends only to
    // its own inner vector, which leaves the arena as the one object they all change.
    std::vector<std::vector<Record*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&arena, &made, t] {
            for (int i = 0; i < kEach; ++i) made[static_cast<size_t>(t)].push_back(arena.create<Record>(Record{t, i}));
        });
    }
    for (auto& th : threads) th.join();
    // Two threads given the same address would leave fewer than 32000 entries here.
    std::set<const Record*> distinct;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const Record* r = made[static_cast<size_t>(t)][static_cast<size_t>(i)];
            ASSERT_EQ(r->thread, t);
            ASSERT_EQ(r->index, i);
            distinct.insert(r);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kEach));
    arena.reset();
    EXPECT_EQ(arena.numBlocks(), 1u);
}

}  // namespace

}  // namespace arena_mt_test
