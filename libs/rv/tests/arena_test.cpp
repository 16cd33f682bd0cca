/*
 * Checks ArenaAllocator on one thread through the pointers it returns, its block count and the
 * bytes left in the current block. Each test builds its own arena, so none depends on another's
 * state. Expected block counts are worked out from the alignment slot, since small requests use up
 * more room than they ask for. Checkpoints are numbered ids that resetTo rolls back to, giving up
 * whatever was allocated after them.
 */
#include "rv/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace arena_test {

namespace {

// Each allocation takes a whole number of these slots.
constexpr std::uint64_t kSlot = kArenaAlignment;

// The int lives in the arena's memory, so callers never delete it, and must not read it after a
// reset to a point before it was made.
int* NewInt(ArenaAllocator& arena, int value)
{
    auto* p = static_cast<int*>(arena.allocate(sizeof(int)));
    *p = value;
    return p;
}

bool Aligned(const void* p, std::uint64_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// The minimum is a floor and not a rounding step: 16 becomes 32, but 33 stays 33. A new arena
// already owns its first block.
TEST(Arena, BlockSizeIsAtLeast32)
{
    struct {
        std::uint64_t requested;
        std::uint64_t block;
    } const cases[] = {{0, 32}, {16, 32}, {32, 32}, {33, 33}, {1024, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        ArenaAllocator arena(c.requested);
        EXPECT_EQ(arena.numBlocks(), 1u);
        EXPECT_EQ(arena.remainingBytesInCurrentBlock(), c.block);
    }
}

TEST(Arena, AllocationsHoldTheirValues)
{
    ArenaAllocator arena(1024);
    int* a = NewInt(arena, 42);
    EXPECT_EQ(*a, 42);
    int* one = NewInt(arena, 1);
    int* two = NewInt(arena, 2);
    EXPECT_NE(one, two);
    EXPECT_EQ(*one, 1);
    EXPECT_EQ(*two, 2);
}

// Doubles (and the points made of them) must be aligned: every allocation is,
// whatever the size of the one before it.
TEST(Arena, EveryAllocationIsAlignedForAnyType)
{
    ArenaAllocator arena(1024);
    // Odd sizes leave the next free byte off alignment, so the following request has to be padded;
    // a size of 0 must give an aligned pointer too.
    for (std::uint64_t size : {1u, 4u, 3u, 8u, 24u, 0u, 5u, 16u, 7u}) {
        SCOPED_TRACE(size);
        void* p = arena.allocate(size);
        EXPECT_TRUE(Aligned(p, alignof(std::max_align_t)));
        EXPECT_TRUE(Aligned(p, alignof(double)));
    }
    // The two worked cases: 4 bytes after 1 byte, and a double after 4 bytes.
    arena.allocate(1);
    EXPECT_TRUE(Aligned(arena.allocate(4), 4));
    arena.allocate(4);
    auto* d = static_cast<double*>(arena.allocate(sizeof(double)));
    EXPECT_TRUE(Aligned(d, alignof(double)));
    *d = 0.1;
    EXPECT_EQ(*d, 0.1);
}

TEST(Arena, ValuesSurviveTheChangeOfBlock)
{
    ArenaAllocator arena(32);
    // An int fills a whole slot. With 16-byte slots, for example, a block holds 2 and ten ints
    // need (10 + 1) / 2 = 5 blocks.
    const int perBlock = static_cast<int>(32 / kSlot);
    std::vector<int*> values;
    for (int i = 0; i < 10; ++i) values.push_back(NewInt(arena, i));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(*values[static_cast<size_t>(i)], i);
    EXPECT_EQ(arena.numBlocks(), static_cast<std::uint64_t>((10 + perBlock - 1) / perBlock));
}

TEST(Arena, CheckpointsFormAStack)
{
    ArenaAllocator arena(1024);
    const std::uint64_t perBlock = 1024 / kSlot;
    int* first = NewInt(arena, 1);
    // Enough to spread over many blocks before the first checkpoint; the + 1 below counts the int
    // already made.
    constexpr int kFill = 2663;
    for (int i = 0; i < kFill; ++i) arena.allocate(4);
    EXPECT_EQ(arena.numBlocks(), (kFill + 1 + perBlock - 1) / perBlock);

    const std::uint64_t a = arena.createCheckpoint();
    // Read before the next allocation, so that it matches the state the checkpoint recorded.
    const std::uint64_t remainingA = arena.remainingBytesInCurrentBlock();
    int* second = NewInt(arena, 2);
    const std::uint64_t b = arena.createCheckpoint();
    const std::uint64_t remainingB = arena.remainingBytesInCurrentBlock();
    int* third = NewInt(arena, 3);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 2);
    EXPECT_EQ(*third, 3);

    // Fill past a block boundary so that returning frees blocks.
    const std::uint64_t blocksAtB = arena.numBlocks();
    // Each 4-byte request takes a slot, so this is three blocks' worth and must open new ones
    // however full the current block is.
    for (std::uint64_t i = 0; i < 3 * perBlock; ++i) arena.allocate(4);
    EXPECT_GT(arena.numBlocks(), blocksAtB);

    // The ints made before b must keep their values; third came after it, so its memory is given
    // back and it is not read again.
    arena.resetTo(b);
    EXPECT_EQ(arena.numBlocks(), blocksAtB);
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), remainingB);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 2);
    arena.resetTo(b);  // still valid
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), remainingB);

    arena.resetTo(a);
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), remainingA);
    EXPECT_EQ(*first, 1);
    EXPECT_THROW(arena.resetTo(b), std::invalid_argument);  // dropped with the return to a

    // A full reset also restarts the numbering, so the next checkpoint is 1 again.
    arena.reset();
    EXPECT_EQ(arena.numBlocks(), 1u);
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), 1024u);
    EXPECT_EQ(arena.createCheckpoint(), 1u);
}

TEST(Arena, RequestLargerThanABlock)
{
    ArenaAllocator arena(32);
    EXPECT_THROW(arena.allocate(33), std::bad_alloc);
    // The refused request has still opened a second block, which is now the current one with all
    // its 32 bytes free.
    EXPECT_EQ(arena.numBlocks(), 2u);
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), 32u);
    EXPECT_THROW(arena.allocate(UINT64_MAX), std::bad_alloc);  // no overflow to a small request
    // A request of exactly a block fits.
    EXPECT_NE(arena.allocate(32), nullptr);
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), 0u);
}

TEST(Arena, UnknownCheckpoint)
{
    ArenaAllocator arena(1024);
    arena.allocate(100);
    try {
        arena.resetTo(1);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid checkpoint ID");
    }
    // Exactly 100 bytes are gone: padding up to the next slot is not counted until another request
    // needs it.
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), 1024u - 100u);  // unchanged
    // Id 0 needs no createCheckpoint call and stands for the empty arena.
    EXPECT_NO_THROW(arena.resetTo(0));
    EXPECT_EQ(arena.remainingBytesInCurrentBlock(), 1024u);
}

// A point of three doubles, the shape the drop-cutter helpers allocate.
struct Point3 {
    Point3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    double x, y, z;
};

TEST(Arena, CreateConstructsInPlace)
{
    ArenaAllocator arena(320);
    // Moves the free position off alignment, so create has to pad before placing the doubles.
    arena.allocate(1);
    Point3* p = arena.create<Point3>(1, 2, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned(p, alignof(Point3)));
    EXPECT_EQ(p->x, 1.0);
    EXPECT_EQ(p->y, 2.0);
    EXPECT_EQ(p->z, 3.0);
}

}  // namespace

}  // namespace arena_test
