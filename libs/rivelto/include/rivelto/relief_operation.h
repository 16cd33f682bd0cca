#pragma once
// Relief operations: edit steps on a relief's grid with parameters the user
// sets in a dialog, applied once and undone through the document's undo
// stack. Smoothing (rvRopSmoothRelief) is the one kind. The relief keeps no
// list of operations and none is stored in the job file: a command makes an
// operation, lets the user edit it, applies it and drops it; the grid from
// before lives on in an rvReliefReplaceRelief entry.
//
// The library has no window: the smoothing dialog and the view's redraw are
// reached through hooks that the application installs at start-up
// (SetReliefHooks). Without them an edit is refused and no redraw is asked.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rivelto/relief_model.h"
#include "rivelto/undo.h"

class CGeometry;
class ProgressReporter;
class ReliefPicture;
namespace rv {
class progress;
}

// The calls a relief operation makes into the application.
struct ReliefHooks {
    // Shows the smoothing dialog with the level given (0 to 100) and returns
    // the level chosen, or nothing when the user cancelled. On the GUI
    // thread.
    std::function<std::optional<int>(int level)> editSmoothing;
    // Asks the view to draw again soon; called from any thread.
    std::function<void()> refreshView;
};

// Installs the hooks for the whole process (empty members: none); before
// worker threads start.
void SetReliefHooks(ReliefHooks hooks);

// How an apply ended.
enum class ReliefApplyResult {
    Done,       // every iteration ran; the grid replaced, an undo entry given
    Cancelled,  // stopped by the user: the grid partly smoothed and kept, an undo entry given
    Failed,     // not a relief, or the grid could not be stored: the relief as it was, no undo entry
};

class rvReliefOperation : public std::enable_shared_from_this<rvReliefOperation> {
public:
    // Undoes an edit of an operation's parameters: puts the parameters back
    // that the operation had before. The grid is not touched.
    class UndoEditParameters : public undo::rvUndo {
    public:
        // Keeps the operation and a clone of its present parameters.
        explicit UndoEditParameters(std::shared_ptr<rvReliefOperation> operation);
        double QueryNumber() const override { return 0.004; }
        std::wstring GetName() const override { return title_; }
        void SetName(std::wstring name) override { title_ = std::move(name); }
        bool QueryFlag() const override { return true; }
        bool QueryOtherFlag() const override { return false; }
        // False, changing nothing, when nobody but this entry holds the
        // operation any more; otherwise SetParameters with the old ones.
        bool Undo() override;

    private:
        std::shared_ptr<rvReliefOperation> operation_;
        std::shared_ptr<rvReliefOperation> old_;
        std::wstring title_;
    };

    rvReliefOperation() = default;
    virtual ~rvReliefOperation() = default;
    rvReliefOperation(const rvReliefOperation&) = delete;
    rvReliefOperation& operator=(const rvReliefOperation&) = delete;

    // A copy with the same parameters, modified, one generation on.
    virtual std::shared_ptr<rvReliefOperation> Clone() const = 0;
    virtual bool AppliesTo(const CGeometry& geometry) const = 0;
    // A small picture for a list of operations.
    virtual ReliefPicture GetIcon() const = 0;
    // Translated, with the parameters.
    virtual std::wstring GetDescription() const = 0;
    // The script line that makes the operation (not translated).
    virtual std::string GetScript(const std::string& unused) const = 0;
    // Not translated.
    virtual const char* GetName() const = 0;
    bool CanApply(const CGeometry& geometry) const { return AppliesTo(geometry); }
    // Applies the operation to the relief on a thread of its own, reporting
    // to the reporter from the calling thread; undo receives the entry that
    // puts the grid back.
    virtual ReliefApplyResult Apply(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo,
                                    ProgressReporter& reporter) = 0;
    // Lets the user edit the parameters (the dialog hook); true on OK, with
    // undo receiving the entry that puts the old parameters back; false, undo
    // emptied, when cancelled or when there is no dialog.
    virtual bool Edit(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsModified() const = 0;
    // Counts copies, edits, parameter changes and applies.
    virtual int GetGeneration() const = 0;
    // Takes the parameters of an operation of the same kind: true; false,
    // changing nothing, for another kind.
    virtual bool SetParameters(std::shared_ptr<rvReliefOperation> other) = 0;
    // Bytes of the operation object.
    virtual int GetSize() const = 0;
};

// Puts a saved grid back into its relief. The entry holds the relief weakly:
// once the relief is gone it does nothing and answers false.
class rvReliefReplaceRelief : public undo::rvUndo {
public:
    rvReliefReplaceRelief(std::weak_ptr<rvReliefModel> relief, std::shared_ptr<ReliefGrid> saved, std::wstring title);
    double QueryNumber() const override { return 0.0; }
    std::wstring GetName() const override { return title_; }
    void SetName(std::wstring name) override { title_ = std::move(name); }
    bool QueryFlag() const override { return true; }
    bool QueryOtherFlag() const override { return false; }
    // rvReliefModel::ReplaceGrid with the saved grid object itself: false
    // when the relief is gone or its grid has another size by now.
    bool Undo() override;

private:
    std::weak_ptr<rvReliefModel> relief_;
    std::shared_ptr<ReliefGrid> saved_;
    std::wstring title_;
};

// Smoothing: the relief relaxed for a number of iterations at a level
// (ReliefSmoother), the grid replaced as it goes.
class rvRopSmoothRelief : public rvReliefOperation {
public:
    // level kept within 0 to 100; iterations 500 when the value given is not
    // within 1 to 500. Enabled, not modified, generation 0.
    rvRopSmoothRelief(int level, int iterations);

    std::shared_ptr<rvReliefOperation> Clone() const override;
    // A relief.
    bool AppliesTo(const CGeometry& geometry) const override;
    // 20 × 20 black.
    ReliefPicture GetIcon() const override;
    // "Smooth (Level=50, 500 Iterations)".
    std::wstring GetDescription() const override;
    // "rv.AddSmoothOperation(50,500)".
    std::string GetScript(const std::string& unused) const override;
    const char* GetName() const override { return "Smooth Relief"; }
    // ApplyWithProgress under RunWithProgressReporter ("Smoothing Relief"),
    // the grid stored and the view asked to draw every tenth iteration, the
    // motion carried between them.
    ReliefApplyResult Apply(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo,
                            ProgressReporter& reporter) override;
    // The smoothing itself, on the calling thread (the steps' passes on a
    // pool): the progress gets one step per iteration; after every
    // iteration the grid is stored and the view asked to draw, and the motion
    // starts again at rest. undo receives the entry that puts back the grid
    // from before (also when cancelled). A cancel stops at the next
    // iteration: the iterations run become the operation's count. A grid
    // that cannot be stored (the relief's size changed meanwhile) ends the
    // run as Failed with the relief put back as it was, when its size
    // allows. An exception from the work puts the relief back likewise and
    // passes through.
    ReliefApplyResult ApplyWithProgress(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo,
                                        std::shared_ptr<rv::progress> progress);
    // The level chosen in the dialog, kept within 0 to 99; 500 iterations.
    bool Edit(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo) override;
    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool IsModified() const override { return modified_; }
    int GetGeneration() const override { return generation_; }
    // Enabled flag, level and iterations of another smoothing; modified, and
    // one generation past the other's.
    bool SetParameters(std::shared_ptr<rvReliefOperation> other) override;
    int GetSize() const override { return static_cast<int>(sizeof(*this)); }

    int GetLevel() const { return level_; }
    int GetIterations() const { return iterations_; }

private:
    // The run of both applies: the callback's stores every `every`
    // iterations, with the motion reset after each store when atRest.
    ReliefApplyResult Run(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo, rv::progress& progress, int every,
                          bool atRest);

    bool enabled_ = true;
    bool modified_ = false;
    int generation_ = 0;
    int level_;
    int iterations_;
};

// Smoothing at level 50 with 500 iterations.
std::shared_ptr<rvReliefOperation> MakeDefaultSmoothRelief();
