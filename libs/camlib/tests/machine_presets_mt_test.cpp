#include "camlib/machine.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace machine_presets_mt_test {

namespace {

// Dialogs and calculations may ask for the presets at the same time; the
// first call builds the list, and no call writes to it afterwards.
TEST(MachinePresetsThreads, FirstCallsFromManyThreads)
{
    std::vector<std::thread> threads;
    std::vector<const std::vector<CMachine>*> seen(8, nullptr);
    std::vector<int> builtIn(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const auto& presets = GetMachinePresets();
                seen[t] = &presets;
                for (const CMachine& m : presets) builtIn[t] += m.builtIn ? 1 : 0;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(builtIn[t], 50 * 17);
    }
}

}  // namespace

}  // namespace machine_presets_mt_test
