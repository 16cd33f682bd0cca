#include "rv/progress.h"

#include "rv/assert.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace rv {
namespace {

// How far above 1 a fraction given to SetProgress may be (rounding of the
// caller's own division).
constexpr double EPSILON = 1e-8;

}  // namespace

progress::progress() : cancelled_(false) {}

progress::progress(bool cancelled, std::shared_ptr<std::wstring> message)
    : cancelled_(cancelled), message_(std::move(message))
{
}

// ---------------------------------------------------------------- shape

std::shared_ptr<std::wstring> progress::MessagePointer() const
{
    std::lock_guard<std::mutex> lock(valueLock_);
    return message_;
}

// Caller holds childLock_, so a concurrent Cancel either already marked this
// node (and the child inherits the mark) or will reach the child.
std::shared_ptr<progress> progress::NewChild(std::shared_ptr<std::wstring> message)
{
    return std::make_shared<progress>(cancelled_.load(), std::move(message));
}

void progress::CreateChildren(int n)
{
    std::vector<std::shared_ptr<progress>> old;
    {
        std::lock_guard<std::mutex> lock(childLock_);
        value_.store(0.0);
        old.swap(children_);
        auto message = MessagePointer();
        children_.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) children_.push_back(NewChild(message));
    }
    // `old` is released here, outside the lock.
}

std::shared_ptr<progress> progress::AddChild()
{
    std::lock_guard<std::mutex> lock(childLock_);
    value_.store(0.0);
    children_.push_back(NewChild(MessagePointer()));
    return children_.back();
}

std::shared_ptr<progress> progress::AddChild(const std::wstring& message)
{
    auto text = std::make_shared<std::wstring>(message);
    std::lock_guard<std::mutex> lock(childLock_);
    value_.store(0.0);
    children_.push_back(NewChild(std::move(text)));
    return children_.back();
}

std::shared_ptr<progress> progress::GetChild(int i)
{
    std::lock_guard<std::mutex> lock(childLock_);
    RV_ASSERT(!children_.empty());
    RV_ASSERT(i >= 0);
    const auto last = static_cast<int>(children_.size()) - 1;
    return children_[static_cast<std::size_t>(std::min(i, last))];
}

std::shared_ptr<progress> progress::GetChild(int i, const std::wstring& message)
{
    std::lock_guard<std::mutex> lock(childLock_);
    RV_ASSERT(i >= 0 && i < static_cast<int>(children_.size()));
    auto& child = children_[static_cast<std::size_t>(i)];
    child->SetMessage(message);
    return child;
}

void progress::SetChildMessage(int i, const std::wstring& message)
{
    GetChild(i)->SetMessage(message);
}

int progress::ChildCount() const
{
    std::lock_guard<std::mutex> lock(childLock_);
    return static_cast<int>(children_.size());
}

bool progress::HasChildren() const
{
    std::lock_guard<std::mutex> lock(childLock_);
    return !children_.empty();
}

void progress::Reset(int total)
{
    std::vector<std::shared_ptr<progress>> oldChildren;
    std::vector<std::shared_ptr<kill_flag_t>> oldFlags;
    {
        std::lock_guard<std::mutex> childLock(childLock_);
        std::lock_guard<std::mutex> valueLock(valueLock_);
        totalSteps_ = total;
        stepsDone_ = 0;
        value_.store(0.0);
        cancelled_.store(false);
        lastReported_.store(-1.0);
        oldChildren.swap(children_);
        oldFlags.swap(killFlags_);
    }
}

void progress::Reset(int total, const std::wstring& message)
{
    Reset(total);
    SetMessage(message);
}

void progress::Reset()
{
    Reset(1);
}

// ---------------------------------------------------------------- advancing

void progress::MarkActivity()
{
    // Polled per item by many workers: write only when the mark is clear, so
    // the cache line is not bounced between cores on every poll.
    if (!activity_.load(std::memory_order_relaxed)) activity_.store(true, std::memory_order_relaxed);
}

// A node sized by a count of 0 has nothing to do: it is complete, not 0/0.
void progress::SetValueFromSteps()
{
    value_.store(totalSteps_ > 0 ? static_cast<double>(stepsDone_) / totalSteps_ : 1.0);
}

bool progress::Step()
{
    return Step(1);
}

bool progress::Step(int n)
{
    {
        std::lock_guard<std::mutex> lock(valueLock_);
        MarkActivity();
        const std::int64_t done = static_cast<std::int64_t>(stepsDone_) + n;
        stepsDone_ = static_cast<int>(std::min<std::int64_t>(done, totalSteps_));
        SetValueFromSteps();
    }
    return !cancelled_.load();
}

bool progress::SetStep(int n)
{
    {
        std::lock_guard<std::mutex> lock(valueLock_);
        MarkActivity();
        stepsDone_ = std::min(n, totalSteps_);
        SetValueFromSteps();
    }
    return !cancelled_.load();
}

bool progress::SetProgress(double v)
{
    RV_ASSERT(v <= 1+EPSILON);
    v = std::min(v, 1.0);
    {
        std::lock_guard<std::mutex> lock(valueLock_);
        value_.store(v);
        stepsDone_ = static_cast<int>(totalSteps_ * v);
    }
    return !cancelled_.load();
}

void progress::Finish()
{
    std::lock_guard<std::mutex> lock(valueLock_);
    MarkActivity();
    value_.store(1.0);
    stepsDone_ = totalSteps_;
}

void progress::SetDone()
{
    value_.store(1.0);
}

// ---------------------------------------------------------------- reading

double progress::Walk(std::shared_ptr<std::wstring>* message)
{
    std::lock_guard<std::mutex> lock(childLock_);
    const double own = value_.load();
    if (!children_.empty()) {
        if (own >= 1.0) return 1.0;
        double sum = 0.0;
        for (const auto& child : children_) sum += child->Walk(message);
        const auto count = children_.size();
        return count >= 2 ? sum / static_cast<double>(count) : sum;
    }
    // A leaf hands out its message only when its value moved (NaN != NaN
    // counts as moved), so a reader redraws a text only when it changes.
    if (own != lastReported_.load() && message) *message = MessagePointer();
    lastReported_.store(own);
    return own;
}

double progress::GetProgress(std::shared_ptr<std::wstring>& message)
{
    return Walk(&message);
}

double progress::GetProgress()
{
    return Walk(nullptr);
}

bool progress::IsDone()
{
    return cancelled_.load() || GetProgress() >= 1.0;
}

void progress::Cancel()
{
    std::lock_guard<std::mutex> lock(childLock_);
    cancelled_.store(true);
    for (const auto& child : children_) child->Cancel();
    for (const auto& flag : killFlags_) flag->Kill();
}

bool progress::IsCancelled()
{
    MarkActivity();
    return cancelled_.load();
}

void progress::CheckCancel()
{
    if (cancelled_.load()) throw progress_exception();
    MarkActivity();
}

void progress::SetMessage(const std::wstring& message)
{
    auto text = std::make_shared<std::wstring>(message);
    std::lock_guard<std::mutex> lock(valueLock_);
    message_.swap(text);
    // The old string is released after the lock, below.
}

std::wstring progress::GetMessage() const
{
    // Message strings are never changed once shared, so the copy of the text
    // needs no lock; only the pointer does.
    const auto text = MessagePointer();
    return text ? *text : std::wstring();
}

bool progress::TakeActivity()
{
    bool any = activity_.exchange(false);
    std::lock_guard<std::mutex> lock(childLock_);
    for (const auto& child : children_) any = child->TakeActivity() || any;
    for (const auto& flag : killFlags_) any = flag->TakeChecked() || any;
    return any;
}

std::shared_ptr<kill_flag_t> progress::GetKillFlag()
{
    auto flag = std::make_shared<kill_flag_t>();
    std::lock_guard<std::mutex> lock(childLock_);
    // Cancel sets the flag under childLock_, so a cancellation is never lost
    // between this test and the append.
    if (cancelled_.load()) flag->Kill();
    killFlags_.push_back(flag);
    return flag;
}

}  // namespace rv

std::shared_ptr<rv::progress> MakeProgress()
{
    return std::make_shared<rv::progress>();
}
