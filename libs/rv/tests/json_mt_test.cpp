#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "rv/json_value.h"

namespace json_mt_test {

namespace {

// Reading, writing and looking up absent members share no state between
// threads (the shared undefined value is only read).
TEST(JsonThreads, SeparateValuesOnSeparateThreads)
{
    const std::string text = "{\"a\":[1,2.5,\"\\u00e9\",{\"b\":null}],\"c\":\"" + std::string(70000, 'x') + "\"}";
    json_value reference;
    ASSERT_TRUE(reference.Parse(text));
    std::string expected;
    reference.ToCompactString(expected);

    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&text, &results, t] {
            for (int i = 0; i < 20; ++i) {
                json_value v;
                if (!v.Parse(text) || v.Get("missing").Get("deeper").IsDefined()) return;
                results[t].clear();
                v.ToCompactString(results[t]);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

}  // namespace

}  // namespace json_mt_test
