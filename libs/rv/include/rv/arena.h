#pragma once
// A bump allocator for many small plain records (points) of one calculation.
// Memory comes from large blocks and goes back only in bulk: to a checkpoint,
// by reset, or with the arena. No destructor is ever run on what it holds.
//
// Every allocation starts at a multiple of kArenaAlignment, so any type
// (double included) may live in it. Several threads may allocate from one
// arena at once.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

inline constexpr std::uint64_t kArenaAlignment = alignof(std::max_align_t);

class ArenaAllocator {
public:
    // Blocks of `blockSize` bytes of data (at least 32). Opens the first block;
    // throws std::bad_alloc when the heap cannot supply it.
    explicit ArenaAllocator(std::uint64_t blockSize);
    // Frees every block.
    ~ArenaAllocator();
    ArenaAllocator(const ArenaAllocator&) = delete;
    ArenaAllocator& operator=(const ArenaAllocator&) = delete;

    // n bytes, aligned to kArenaAlignment, not initialised. Opens a new block
    // when the request does not fit into the rest of the current one (that
    // rest is not used again). Throws std::bad_alloc when n exceeds the block
    // size; the fresh block opened for the attempt then stays current.
    void* allocate(std::uint64_t n);

    // A T constructed in place from args (create<Point>(1, 2, 3) makes the
    // point (1.0, 2.0, 3.0)). Its destructor never runs, hence the restriction
    // to trivially destructible types.
    template <class T, class... Args>
    T* create(Args&&... args)
    {
        static_assert(std::is_trivially_destructible_v<T>, "an arena never runs destructors");
        static_assert(alignof(T) <= kArenaAlignment, "over-aligned type");
        return ::new (allocate(sizeof(T))) T(std::forward<Args>(args)...);
    }

    // Saves the current position; returns its index. Index 0 is the empty
    // arena and always exists.
    std::uint64_t createCheckpoint();
    // Returns to checkpoint `id`: frees the blocks opened after it and drops
    // the checkpoints above it (`id` itself stays). Memory handed out after
    // the checkpoint is invalid afterwards. Throws std::invalid_argument
    // "Invalid checkpoint ID" for an index that does not exist, changing nothing.
    void resetTo(std::uint64_t id);
    // resetTo(0): one empty block remains.
    void reset();

    std::uint64_t numBlocks() const;
    std::uint64_t remainingBytesInCurrentBlock() const;

private:
    struct Block;

    void addBlock();  // under lock_
    static std::uint64_t alignUp(std::uint64_t n);

    std::uint64_t blockSize_;
    Block* current_ = nullptr;  // newest block; each links to the one before it
    std::uint64_t used_ = 0;    // bytes used in current_
    std::vector<std::pair<Block*, std::uint64_t>> checkpoints_;
    mutable std::mutex lock_;
};
