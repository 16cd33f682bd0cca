#pragma once
// CMachineOp: the base of every toolpath operation. It fixes what the rest of
// the program may do with an operation without knowing its kind: name and
// identify it, give it a tool, rates and a tolerance, switch it on and off,
// keep its parameters as JSON, clone it, ask whether it must be recalculated
// and replay its calculated moves into a move sink. The calculation itself is
// declared by the two family bases (camlib/machine_op_3d.h,
// camlib/machine_op_2d.h).
//
// The base keeps the id, the user's name and the needs-recalculation
// (dirty) flag; each operation class keeps its tool, rates, tolerance,
// spindle speed, enabled and shown flags, its own parameters and its move
// list, and implements the virtual operations that read and write them.
//
// Dirty protocol: set at construction, by every setter that changes the
// toolpath (tool, tolerance, geometric parameters, region, contours), at the
// start of every calculation and by the set-up when its frame or stock
// changes; cleared only at the successful end of a calculation. The rate,
// spindle-speed, enabled and shown setters leave it alone.
//
// JSON: one object per operation, lengths in millimetres and rates in
// millimetres per minute; the common keys are "type", "uuid",
// "description", "enabled", "tolerance", "feedrate", "plungerate", "rpm",
// "tool" and, while set, "toolBeforeEdit" (WriteCommonJSON,
// ReadCommonJSON).
//
// Threads: an operation is not locked; it is calculated on the command
// worker while the user interface may read names and flags.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rv/dimension.h"

class COutput;
class CMove;
class CTool;
class json_value;
namespace rv {
class progress;
}

// The smallest tolerance an operation accepts: 0.001 millimetre.
double GetMinimumTolerance();
// The tolerance raised to GetMinimumTolerance() millimetres when it is
// smaller, unset or not a number; otherwise unchanged, in its own unit.
Dimension RaiseToMinimumTolerance(const Dimension& tolerance);

class CMachineOp {
public:
    // An operation's toolpath, in emission order.
    using MoveList = std::vector<std::shared_ptr<CMove>>;

    // How "enabled" is written: the pocket, stock-edge preparation, contour
    // and drilling operations write the number 1 or 0, the others a bool.
    enum class EnabledForm {
        Bool,    // true or false
        Number,  // 1 or 0
    };
    // What a reader of "enabled" accepts.
    enum class EnabledRead {
        BoolOnly,      // a bool; anything else leaves the flag
        BoolOrNumber,  // a bool or any number (non-zero is true)
    };

    // A new "MOP" id, no user name, dirty.
    CMachineOp();
    virtual ~CMachineOp() = default;

    // Replays the move list into out (see ReplayMoves); false only when the
    // progress tree was cancelled. progress may be empty.
    virtual bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const = 0;
    // Sends the calculated moves into out in order, whatever the enabled and
    // shown flags: no comment, no progress. It only reads the operation, so
    // it is safe beside the user interface reading its flags (the questions
    // a set-up asks of the moves use it).
    virtual void EmitMoves(COutput& out) const = 0;
    // The translated display name of the kind, shown when the name is empty.
    virtual std::wstring GetDefaultName() const = 0;
    // Empties the move list (some kinds also set dirty).
    virtual void ClearToolpath() = 0;
    // Base: CopyTool().
    virtual std::shared_ptr<CTool> GetTool() const;
    // The operation's tool pointer (the same object, not a deep copy); empty
    // when it has none.
    virtual std::shared_ptr<CTool> CopyTool() const = 0;
    // Stores a non-null tool and copies its spindle speed through SetRPM;
    // sets dirty even for a null tool.
    virtual void SetTool(std::shared_ptr<CTool> tool) = 0;
    // Spindle speed, revolutions per minute; the setter leaves dirty alone.
    virtual int GetRPM() const = 0;
    virtual void SetRPM(int rpm) = 0;
    // A new operation of the same class with the same parameters (the tool
    // shared) and an empty move list; most kinds keep the id (CloneByCopy).
    virtual std::shared_ptr<CMachineOp> Clone() const = 0;
    // Rates, per minute.
    virtual Dimension GetFeedrate() const = 0;
    virtual void SetFeedrate(Dimension rate) = 0;
    // Base: SetFeedrate of a millimetre length.
    virtual void SetFeedrateMM(double mmPerMinute);
    virtual Dimension GetPlungerate() const = 0;
    virtual void SetPlungerate(Dimension rate) = 0;
    // Base: SetPlungerate of a millimetre length.
    virtual void SetPlungerateMM(double mmPerMinute);
    // Calculation tolerance. The setter stores RaiseToMinimumTolerance of
    // the value and sets dirty.
    virtual Dimension GetTolerance() const = 0;
    virtual void SetTolerance(Dimension tolerance) = 0;
    // Enabled (saved) and shown (ticked in the toolpath list, not saved).
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // False only for the roughing operation.
    virtual bool IsNotRoughing() const = 0;
    // The preferences key of this kind's default parameters ("faceDefaults").
    virtual const char* GetDefaultsKey() const = 0;
    // The parameters as a JSON object, and back; FromJSON is true when the
    // object was taken.
    virtual json_value ToJSON() const = 0;
    virtual bool FromJSON(const json_value& object) = 0;
    // The registry's type key of the kind ("face", "parallelrough", ...).
    virtual const char* GetTypeName() const = 0;
    // Whether the set-up must derive its machining boundary from the part
    // when it calculates this operation.
    virtual bool NeedsSurfaceModel() const = 0;
    // How far (mm) the operation's drilling plunges may pass the bottom of
    // its set-up's block: none; a drilling's break-through.
    virtual double BelowTheBlock() const { return 0.0; }
    // How far (millimetres) round the part's outline, and beyond the
    // stock's sides, a surface operation's cutter must be free to stand to
    // do its work: the set-up grows the machining region and the
    // calculation box it hands to the operation by at least this much,
    // whatever its distance around geometry. 0 (the default): the set-up's
    // distance serves.
    virtual double ReachAroundPart() const { return 0.0; }
    // True: a contour operation's calculation box is the stock's own box in
    // X and Y; false (the default): the stock's box grown by the set-up's
    // distance around the geometry.
    virtual bool WorksInsideStock() const { return false; }
    // Why a copy of the operation laid out on the part as seen from above
    // has nothing to cut in a set-up that sees it from below, as its own
    // calculation told it (translated, one sentence without the
    // operation's name): empty, for the set-up's own words; a drilling's
    // notice naming the holes the top drills.
    virtual std::wstring NothingFromBelow() const { return {}; }

    // The user's name, or GetDefaultName() when it is empty.
    std::wstring GetName() const;
    // Leaves dirty alone.
    void SetName(std::wstring name);
    std::string GetId() const { return id_; }
    // An id shorter than 6 characters is replaced by a new "MOP" id.
    void SetId(std::string id);
    // A new "MOP" id.
    void NewId();
    // The tool the operation's cutting values (stepover, step down, rates,
    // spindle speed) were chosen for, kept when the tool it holds was edited
    // in the tool library since: a copy of the tool as it was then. Empty
    // when the values were chosen for the tool it holds. Kept by Clone and
    // in the JSON ("toolBeforeEdit", only when set), left alone by every
    // other setter.
    std::shared_ptr<const CTool> GetToolBeforeEdit() const { return toolBeforeEdit_; }
    void SetToolBeforeEdit(std::shared_ptr<const CTool> tool) { toolBeforeEdit_ = std::move(tool); }
    void MarkDirty() { dirty_ = true; }
    void MarkClean() { dirty_ = false; }
    bool IsDirty() const { return dirty_; }
    // What the last calculation left undone and why, for the user
    // (translated, one sentence without the operation's name); empty when it
    // did all it was asked. The calculation command shows it once the job
    // is calculated.
    const std::wstring& GetNotice() const { return notice_; }

protected:
    CMachineOp(const CMachineOp&) = default;
    CMachineOp& operator=(const CMachineOp&) = default;

    // Set by a calculation: cleared when it starts, filled when it leaves
    // something out.
    void SetNotice(std::wstring notice) { notice_ = std::move(notice); }

    // The output of an operation: when it is not enabled or not shown,
    // finishes the progress node and sends nothing. Otherwise resets the
    // node to one step per move with passTitle (translated) as message,
    // sends commentTitle (untranslated) through COutput::CommentText, then
    // emits each move in order and steps the node after it, returning false
    // at once when the step reports a cancellation; finally finishes the
    // node and returns true. out must not be null; progress may be empty.
    bool ReplayMoves(const MoveList& moves, COutput* out, const std::shared_ptr<rv::progress>& progress,
                     const std::wstring& passTitle, const char* commentTitle) const;
    // Emits each move into out, in order (EmitMoves of a kind with one list).
    static void EmitEach(const MoveList& moves, COutput& out);

    // Writes the common keys into object (made an object when it is not):
    // "type", "uuid", "description" (GetName), "enabled" in the given form,
    // "tolerance", "feedrate", "plungerate" in millimetres, "rpm",
    // "tool" when the operation has one and "toolBeforeEdit" when it is set.
    void WriteCommonJSON(json_value& object, EnabledForm form) const;
    // Reads the common keys back through the setters. "tool" first: a new
    // default tool filled from the object becomes the tool (the default
    // tool when the key is missing); then "rpm", so the operation's own
    // spindle speed wins over the tool's. "uuid" goes through SetId (a new
    // id when it is missing); "description" is set when not empty;
    // "tolerance" through SetTolerance. Any other key that is missing or not
    // of its kind (a number for lengths, rates and "rpm") leaves its field.
    // "rpm" takes any number from 0 to 2147483647 (a fraction is dropped).
    void ReadCommonJSON(const json_value& object, EnabledRead enabled);

    // "toolBeforeEdit" into object when it is set, and back (a missing key,
    // or a tool that cannot cut, clears it); for the kinds that write and
    // read their keys without the common functions.
    void WriteToolBeforeEdit(json_value& object) const;
    void ReadToolBeforeEdit(const json_value& object);

    // Clone for the kinds that keep their id: a copy of op with its move
    // list emptied through ClearToolpath.
    template <class Op>
    static std::shared_ptr<CMachineOp> CloneByCopy(const Op& op)
    {
        auto copy = std::make_shared<Op>(op);
        copy->ClearToolpath();
        copy->SetNotice({});
        return copy;
    }

private:
    std::string id_;
    std::wstring name_;
    bool dirty_ = true;
    std::shared_ptr<const CTool> toolBeforeEdit_;
    std::wstring notice_;
};
