#pragma once
// Progress and cancellation of long work, as a tree of nodes shared between
// the thread that does the work (it shapes the tree and steps the nodes), the
// workers of a parallel loop (they step and poll the same nodes) and the
// thread that shows a progress dialog (it reads the root's fraction and
// message and cancels the root).
//
// Locks: each node has a child lock (shape of the tree, kill flags, cancel and
// the reading walks) and a value lock (steps, total and the message pointer).
// A walk holds a parent's child lock while it visits each child; Reset(int)
// and the shaping calls take a node's child lock and then its own value lock.
// Nothing is locked while a value lock is held.
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rv {

// Thrown by progress::CheckCancel and kill_flag_t::Check when the work was
// cancelled. It carries no text of its own.
class progress_exception : public std::exception {};

// A cancel token handed to a worker by a progress node: the node kills it
// when the node is cancelled; the worker tests it.
class kill_flag_t {
public:
    kill_flag_t() = default;
    kill_flag_t(const kill_flag_t&) = delete;
    kill_flag_t& operator=(const kill_flag_t&) = delete;

    void Kill();
    // Marks the flag as checked; true once killed.
    bool IsKilled();
    // Throws progress_exception when killed, else marks the flag as checked.
    void Check();
    // The checked mark since the last call; clears it.
    bool TakeChecked();

private:
    std::atomic<bool> killed_{false};
    std::atomic<bool> checked_{false};
};

// One node of the tree. Always held by std::shared_ptr (see MakeProgress);
// neither copied nor moved. A node's fraction is 0 to 1.
class progress {
public:
    // A root: not cancelled, no message, one step to completion.
    progress();
    // A child with the given cancelled flag and (shared) message pointer.
    progress(bool cancelled, std::shared_ptr<std::wstring> message);
    progress(const progress&) = delete;
    progress& operator=(const progress&) = delete;

    // --- Shape of the tree. New children inherit this node's cancelled flag
    // and message pointer; shaping sets this node's own value to 0.
    // Drops all children, then makes n new ones.
    void CreateChildren(int n);
    std::shared_ptr<progress> AddChild();
    // The child gets a message of its own.
    std::shared_ptr<progress> AddChild(const std::wstring& message);
    // Child i; an index at or past the end gives the last child. Asserts that
    // there are children and that i is not negative.
    std::shared_ptr<progress> GetChild(int i);
    // Sets child i's message and returns the child; asserts that i is a valid
    // index (no clamping).
    std::shared_ptr<progress> GetChild(int i, const std::wstring& message);
    // GetChild(i) (with its clamping), then SetMessage on that child.
    void SetChildMessage(int i, const std::wstring& message);
    int ChildCount() const;
    bool HasChildren() const;

    // Back to in progress: `total` steps, value 0, not cancelled, children and
    // kill flags dropped, never read. The message stays. Children still held
    // elsewhere keep their own state.
    void Reset(int total);
    void Reset(int total, const std::wstring& message);
    void Reset();

    // --- Advancing, from any thread. The four bool operations return false
    // once the node is cancelled (the step is still counted). Steps done stay
    // at most `total`. A node whose total is 0 or less is complete (value 1)
    // as soon as it is stepped.
    bool Step();
    // Adds n steps (n may be negative; only the upper end is clamped).
    bool Step(int n);
    bool SetStep(int n);
    // Sets the fraction v directly; v may exceed 1 by at most 1e-8 (asserted)
    // and is then stored as 1. Steps done become int(total * v).
    bool SetProgress(double v);
    void Finish();
    // Value 1, steps untouched.
    void SetDone();

    // --- Reading and control, from any thread.
    // The fraction done of this subtree: 1 when this node itself was completed,
    // else the plain mean of its children's fractions, else its own value.
    // When a leaf's value moved since its previous reading, `message` is set
    // to that leaf's message pointer (the last such leaf, depth first, wins);
    // otherwise `message` is left as it is. Pass an empty pointer per poll.
    double GetProgress(std::shared_ptr<std::wstring>& message);
    double GetProgress();
    // Cancelled, or GetProgress() at least 1.
    bool IsDone();
    // Marks this node and its whole subtree cancelled and kills every kill
    // flag handed out in it.
    void Cancel();
    // Takes no lock; counts as activity.
    bool IsCancelled();
    // Throws progress_exception when cancelled.
    void CheckCancel();
    // Gives this node a new message string; children sharing the old one keep it.
    void SetMessage(const std::wstring& message);
    // A copy of the message, empty when there is none.
    std::wstring GetMessage() const;
    // Whether anything in the subtree stepped, polled for cancellation or
    // tested a kill flag since the previous call; clears the marks.
    bool TakeActivity();
    // A new kill flag that this node kills when it is cancelled. Taken from a
    // node that is already cancelled, the flag starts killed.
    std::shared_ptr<kill_flag_t> GetKillFlag();

private:
    double Walk(std::shared_ptr<std::wstring>* message);
    std::shared_ptr<std::wstring> MessagePointer() const;
    std::shared_ptr<progress> NewChild(std::shared_ptr<std::wstring> message);
    void SetValueFromSteps();  // under valueLock_
    void MarkActivity();

    std::vector<std::shared_ptr<progress>> children_;
    std::vector<std::shared_ptr<kill_flag_t>> killFlags_;
    std::atomic<bool> cancelled_;
    std::shared_ptr<std::wstring> message_;  // guarded by valueLock_
    mutable std::mutex childLock_;
    std::atomic<double> value_{0.0};
    std::atomic<double> lastReported_{-1.0};
    std::atomic<bool> activity_{false};
    mutable std::mutex valueLock_;
    int totalSteps_ = 1;  // guarded by valueLock_
    int stepsDone_ = 0;   // guarded by valueLock_
};

}  // namespace rv

// A new root node, owned by a new shared pointer: what commands and
// calculations hand to their workers.
std::shared_ptr<rv::progress> MakeProgress();
