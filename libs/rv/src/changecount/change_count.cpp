#include "rv/change_count.h"

#include <atomic>

#include "rv/assert.h"

namespace {

// Stamps are made on the command worker, the view and the main thread alike.
std::atomic<int> nextId{0};

int NewId()
{
    // Only uniqueness matters, not ordering with other memory.
    return nextId.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ChangeCount::ChangeCount() : count_(0), id_(NewId()), locked_(false) {}

ChangeCount::ChangeCount(const ChangeCount& other, bool locked)
    : count_(other.count_), id_(locked ? other.id_ : NewId()), locked_(locked)
{
}

ChangeCount::ChangeCount(const ChangeCount& other) : ChangeCount(other, other.locked_) {}

ChangeCount& ChangeCount::operator=(const ChangeCount& other)
{
    if (this != &other) {
        count_ = other.count_;
        id_ = other.locked_ ? other.id_ : NewId();
        locked_ = other.locked_;
    }
    return *this;
}

int ChangeCount::Increment()
{
    RV_ASSERT(locked_==0);
    return ++count_;
}

void ChangeCount::Snapshot(const ChangeCount& other)
{
    count_ = other.count_;
    id_ = other.id_;
    locked_ = true;
}
