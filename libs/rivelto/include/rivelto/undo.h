#pragma once
// Undo entries: each undoes one step of the user's editing. The document
// keeps a stack of them (CRiveltoDoc::PushUndo); there is no redo. Entries
// are held by std::shared_ptr and do not change once made.
//
// Two general kinds are made here: a title with a function that undoes the
// step (MakeUndoFunction), and a title with a list of entries undone together
// as one step, the last given first (MakeUndoVec). Other subsystems derive
// their own kinds from undo::rvUndo.
//
// undo::UndoStack is a list of entries with a lock of its own for callers
// on several threads; the document keeps its own capped list instead.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace undo {

class rvUndo {
public:
    rvUndo() = default;
    virtual ~rvUndo() = default;
    rvUndo(const rvUndo&) = delete;
    rvUndo& operator=(const rvUndo&) = delete;

    // The operations in this order. The three queries carry no state:
    // every kind answers each with a constant (the general kinds 0.0, true
    // and false).
    virtual double QueryNumber() const = 0;
    // The title shown in the Undo menu item.
    virtual std::wstring GetName() const = 0;
    // The general kinds keep the title they were made with and ignore this.
    virtual void SetName(std::wstring name) = 0;
    virtual bool QueryFlag() const = 0;
    // Undoes the step, restoring the saved state; false when it could not.
    virtual bool Undo() = 0;
    virtual bool QueryOtherFlag() const = 0;
};

// Entries newest last under a mutex of its own, held for the whole of each
// call, an entry's undo included: that undo must not call back into the
// same stack.
class UndoStack {
public:
    bool CanUndo() const;
    void Clear();
    void Push(std::shared_ptr<rvUndo> entry);
    // Takes the newest entry off the list and answers what its Undo
    // answers; the entry is gone even when that is false. Needs a non-empty
    // stack (CanUndo): an assertion otherwise.
    bool Undo();

private:
    std::vector<std::shared_ptr<rvUndo>> entries_;  // oldest first
    mutable std::mutex mutex_;
};

}  // namespace undo

// An entry whose undo calls function once per request and answers what it
// returns.
std::shared_ptr<undo::rvUndo> MakeUndoFunction(std::wstring title, std::function<bool()> function);

// An entry whose undo runs the entries from the last given to the first,
// skipping empty pointers, and stops at the first that answers false
// (answering false: the earlier ones stay undone, the later given are not
// run). True after the last; true for an empty list.
std::shared_ptr<undo::rvUndo> MakeUndoVec(std::wstring title, std::vector<std::shared_ptr<undo::rvUndo>> entries);
