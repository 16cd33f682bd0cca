#include "rv/compress.h"
#include "rv/progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace compress_progress_mt_test {

namespace {

std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const std::uint32_t word = random();
        std::memcpy(bytes.data() + i, &word, 4);
    }
    return bytes;
}

TEST(CompressWithProgress, CompletesTheNodeAndRoundTrips)
{
    const std::string input = RandomBytes(200000) + std::string(300000, 'z');
    auto node = MakeProgress();
    node->AddChild(L"left over from earlier work");
    std::string packed = "stale";
    ASSERT_TRUE(CompressWithProgress(input, packed, node));
    EXPECT_EQ(node->ChildCount(), 0);  // the node was reset first
    EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
    EXPECT_FALSE(node->IsCancelled());
    std::string unpacked;
    ASSERT_TRUE(Decompress(packed, unpacked));
    EXPECT_EQ(unpacked, input);

    std::string viaNull;
    EXPECT_TRUE(CompressWithProgress(input, viaNull, nullptr));
    EXPECT_EQ(viaNull, packed);
}

// A Cancel pressed before the call must not be undone by the call.
TEST(CompressWithProgress, AlreadyCancelledNodeStaysCancelled)
{
    auto root = MakeProgress();
    auto node = root->AddChild(L"Saving job");
    root->Cancel();
    std::string packed = "stale";
    EXPECT_FALSE(CompressWithProgress("job text", packed, node));
    EXPECT_TRUE(packed.empty());
    EXPECT_TRUE(node->IsCancelled());
    EXPECT_TRUE(root->IsCancelled());
}

// The canceller waits for the first step, then cancels from another thread,
// as the progress dialog's Cancel button does; 16 MiB of random data keeps
// the compressor busy for hundreds of steps after that.
TEST(CompressWithProgress, CancellationWhileRunningGivesFalseAndNoOutput)
{
    const std::string input = RandomBytes(16 << 20);
    auto root = MakeProgress();
    std::atomic<bool> finished{false};
    std::thread canceller([&] {
        while (!finished.load() && root->GetProgress() <= 0.0) std::this_thread::yield();
        root->Cancel();
    });
    std::string packed = "stale";
    const bool ok = CompressWithProgress(input, packed, root);
    finished.store(true);
    canceller.join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(packed.empty());
    EXPECT_TRUE(root->IsCancelled());
}

}  // namespace

}  // namespace compress_progress_mt_test
