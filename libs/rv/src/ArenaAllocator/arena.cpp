#include "rv/arena.h"

#include <stdexcept>

// A block is one heap allocation: this header, then blockSize_ bytes of data.
// The header is padded to kArenaAlignment so that the data area starts aligned.
struct alignas(kArenaAlignment) ArenaAllocator::Block {
    std::byte* data;  // right behind the header
    Block* next;      // the older block; null for the first
};

namespace {

constexpr std::align_val_t kBlockAlignment{kArenaAlignment};

}  // namespace

ArenaAllocator::ArenaAllocator(std::uint64_t blockSize) : blockSize_(blockSize <= 32 ? 32 : blockSize)
{
    addBlock();
}

ArenaAllocator::~ArenaAllocator()
{
    while (current_) {
        Block* next = current_->next;
        ::operator delete(current_, kBlockAlignment);
        current_ = next;
    }
}

std::uint64_t ArenaAllocator::alignUp(std::uint64_t n)
{
    return (n + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
}

void ArenaAllocator::addBlock()
{
    if (blockSize_ > SIZE_MAX - sizeof(Block)) throw std::bad_alloc();
    void* memory = ::operator new(sizeof(Block) + blockSize_, kBlockAlignment);
    auto* block = ::new (memory) Block{static_cast<std::byte*>(memory) + sizeof(Block), current_};
    if (checkpoints_.empty()) {
        try {
            checkpoints_.emplace_back(block, 0);
        } catch (...) {
            ::operator delete(memory, kBlockAlignment);
            throw;
        }
    }
    current_ = block;
    used_ = 0;
}

void* ArenaAllocator::allocate(std::uint64_t n)
{
    std::lock_guard<std::mutex> lock(lock_);
    // used_ <= blockSize_, so neither the rounding nor the comparisons overflow.
    std::uint64_t start = alignUp(used_);
    if (start > blockSize_ || n > blockSize_ - start) {
        addBlock();
        start = 0;
        if (n > blockSize_) throw std::bad_alloc();
    }
    used_ = start + n;
    return current_->data + start;
}

std::uint64_t ArenaAllocator::createCheckpoint()
{
    std::lock_guard<std::mutex> lock(lock_);
    checkpoints_.emplace_back(current_, used_);
    return checkpoints_.size() - 1;
}

void ArenaAllocator::resetTo(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(lock_);
    if (id >= checkpoints_.size()) throw std::invalid_argument("Invalid checkpoint ID");
    const auto [block, used] = checkpoints_[id];
    while (current_ != block) {
        Block* next = current_->next;
        ::operator delete(current_, kBlockAlignment);
        current_ = next;
    }
    used_ = used;
    checkpoints_.resize(id + 1);
}

void ArenaAllocator::reset()
{
    resetTo(0);
}

std::uint64_t ArenaAllocator::numBlocks() const
{
    std::lock_guard<std::mutex> lock(lock_);
    std::uint64_t count = 0;
    for (const Block* b = current_; b; b = b->next) ++count;
    return count;
}

std::uint64_t ArenaAllocator::remainingBytesInCurrentBlock() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return blockSize_ - used_;
}
