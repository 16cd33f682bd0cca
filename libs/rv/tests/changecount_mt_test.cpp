#include "rv/change_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace changecount_mt_test {

namespace {

// Stamps made on several threads at once never share an identity: a cache on
// one thread can otherwise take another owner's data for its own.
TEST(ChangeCountThreads, IdsStayUniqueAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20000;
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            ids[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) {
                // Alternate the two ways a new identity is made.
                if (i % 2 == 0) {
                    ids[t].push_back(ChangeCount().GetId());
                } else {
                    const ChangeCount source;
                    ids[t].push_back(ChangeCount(source, false).GetId());
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();

    std::vector<int> all;
    for (const auto& v : ids) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an identity was handed out twice";
}

}  // namespace

}  // namespace changecount_mt_test
