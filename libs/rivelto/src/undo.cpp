#include "rivelto/undo.h"

#include "rv/assert.h"

#include <algorithm>
#include <utility>

namespace {

class rvUndoFunction final : public undo::rvUndo {
public:
    rvUndoFunction(std::wstring title, std::function<bool()> function)
        : function_(std::move(function)), title_(std::move(title))
    {
    }
    double QueryNumber() const override { return 0.0; }
    std::wstring GetName() const override { return title_; }
    void SetName(std::wstring) override {}
    bool QueryFlag() const override { return true; }
    bool Undo() override { return function_ ? function_() : false; }
    bool QueryOtherFlag() const override { return false; }

private:
    std::function<bool()> function_;
    std::wstring title_;
};

class rvUndoVec final : public undo::rvUndo {
public:
    rvUndoVec(std::wstring title, std::vector<std::shared_ptr<undo::rvUndo>> entries)
        : entries_(std::move(entries)), title_(std::move(title))
    {
        std::reverse(entries_.begin(), entries_.end());
    }
    double QueryNumber() const override { return 0.0; }
    std::wstring GetName() const override { return title_; }
    void SetName(std::wstring) override {}
    bool QueryFlag() const override { return true; }
    bool QueryOtherFlag() const override { return false; }
    bool Undo() override
    {
        for (const auto& entry : entries_) {
            if (entry && !entry->Undo()) return false;
        }
        return true;
    }

private:
    std::vector<std::shared_ptr<undo::rvUndo>> entries_;  // the last given first
    std::wstring title_;
};

}  // namespace

std::shared_ptr<undo::rvUndo> MakeUndoFunction(std::wstring title, std::function<bool()> function)
{
    return std::make_shared<rvUndoFunction>(std::move(title), std::move(function));
}

std::shared_ptr<undo::rvUndo> MakeUndoVec(std::wstring title, std::vector<std::shared_ptr<undo::rvUndo>> entries)
{
    return std::make_shared<rvUndoVec>(std::move(title), std::move(entries));
}

namespace undo {

bool UndoStack::CanUndo() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !entries_.empty();
}

void UndoStack::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

void UndoStack::Push(std::shared_ptr<rvUndo> entry)
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(entry));
}

bool UndoStack::Undo()
{
    std::lock_guard<std::mutex> lock(mutex_);
    RV_ASSERT(!entries_.empty());
    std::shared_ptr<rvUndo> entry = std::move(entries_.back());
    entries_.pop_back();
    return entry && entry->Undo();
}

}  // namespace undo
