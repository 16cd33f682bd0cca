#pragma once
// CRiveltoDoc: the one document of the running program: the loaded part (a
// geometry model), the job that machines it, the chosen material, the tool
// library, the undo stack and the modified state. The application creates
// it at start-up and keeps it for the whole run; loading a file installs a
// new geometry and job in it. It calls no window: undo changes and geometry
// and stock replacements go out as document events (rivelto/event_watcher.h).
//
// Lengths are millimetres, angles degrees.
//
// Threads: commands change it on the GUI thread, or on the command worker
// while a job file is read (the GUI thread then dispatches events, paints
// among them). The geometry, the job and the material are read and
// replaced under the document's lock, held only for the copy or the swap
// (never during a broadcast, so that watchers may read them); the accessors
// hand out copies of the shared pointers, so a geometry or job a reader
// (the drawing) holds stays alive and whole when the document installs
// another. The undo stack and the modified flag are used on the GUI thread
// only.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "camlib/material.h"
#include "camlib/tool_library.h"

class CGeometry;
class CJob;
class CStock;
class Dimension;
struct EditChanges;
struct Point;
namespace undo {
class rvUndo;
}

class CRiveltoDoc : public std::enable_shared_from_this<CRiveltoDoc> {
public:
    // The most entries the undo stack keeps; pushing more drops the oldest.
    static constexpr std::size_t kMaxUndoEntries = 15;

    // The default material, an empty tool library, an empty undo stack, not
    // modified, a new job and an empty polygon model.
    CRiveltoDoc();
    virtual ~CRiveltoDoc();
    CRiveltoDoc(const CRiveltoDoc&) = delete;
    CRiveltoDoc& operator=(const CRiveltoDoc&) = delete;

    std::shared_ptr<CGeometry> GetGeometry() const;
    // Installs the geometry and, when it is not empty, tells the watchers
    // (BroadcastGeometryChanged).
    void SetGeometry(std::shared_ptr<CGeometry> geometry);

    std::shared_ptr<CJob> GetJob() const;
    // Installs a job rebuilt from the current one: it first gets the current
    // job's retract clearance and stock (job may be the current job); a
    // stock flat on any axis is then refitted to the geometry's part box.
    // Tells the watchers the job's stock. job must not be empty.
    void SetJob(std::shared_ptr<CJob> job);
    // Installs a job exactly as it is, complete (a job read from a file,
    // its set-ups' maximum depths included), and tells the watchers its
    // stock as a job installed (BroadcastJobInstalled): nothing here writes
    // to the job once the drawing can see it, so it may run on the command
    // worker while the view paints. job must not be empty.
    void InstallJob(std::shared_ptr<CJob> job);

    CMaterial GetMaterial() const;
    // Another material (any field differing) marks the job modified.
    void SetMaterial(const CMaterial& material);
    CToolLibrary& GetToolLibrary() { return tools_; }
    const CToolLibrary& GetToolLibrary() const { return tools_; }

    // Appends the entry as the newest, dropping the oldest beyond
    // kMaxUndoEntries, sets modified and tells the watchers. An empty entry
    // is refused (false, nothing changes, nothing told).
    bool PushUndo(std::shared_ptr<undo::rvUndo> entry);
    // Takes the newest entry off the stack and undoes it; sets modified and
    // tells the watchers whatever it answered, and returns its answer. False
    // and nothing told for an empty stack.
    bool Undo();
    bool CanUndo() const { return !undo_.empty(); }
    // Empties the stack and tells the watchers; the modified flag stays.
    void ClearUndo();

    // The document's own flag or the job's.
    bool IsModified() const;
    // Clears both (after a save, or when a file was opened).
    void ClearModified();

    // ---- Edits that keep the part, the stock and the selections made on the
    // part (regions, picked contours, drilling positions: CarrySelections,
    // rivelto/selection_carry.h) together. Those that cannot follow are taken
    // out with a warning through the platform and put back by the undo. Each
    // makes its change at once and returns an undo entry for the caller to
    // push (alone or in an undo list). The entries hold the document weakly:
    // once it is gone they do nothing and answer false. Stocks are replaced,
    // never changed, so an entry that keeps a stock gives back that object.
    // Every stock change also places program zero again by the job's codes.
    // The edits that change the part keep a zero at a named place (a side
    // or the middle of the stock on each axis) at that place of the new
    // stock; an axis at a point of the user's own goes to the front left
    // corner of the top, and the user is told (a warning through the
    // platform).
    //
    // Every stock change also makes the maximum depth the stock's height,
    // unless the user chose a depth the stock is deep enough for
    // (CJob::SetStock, which puts a chosen depth it replaced in changes); a
    // flip or quick-flip block resized with the part goes to changes too
    // (when given), and so does the block of such a job that the part no
    // longer fits (EditChanges::usersBlock, then the block the job is laid
    // out on and its zero), for the command to tell: these edits show no
    // message of their own for them.
    //
    // The edits change a copy of the part, which takes its place.
    //
    // Every undo gives the job back as it was before the edit (JobRecord,
    // rivelto/job_record.h): the set-ups and their toolpaths first (a job
    // the edit made one-sided is two-sided again), then the part (the very
    // one the edit found, never turned or scaled back), the stock, program
    // zero, the depths (and whether the user chose them), the regions and
    // the picked contours and drilling positions of every set-up's
    // toolpaths. It tells no depth: it gives back the one before.

    // An undo entry that gives the job back as it is now (JobRecord): for a
    // command that lays the job out anew (a quick flip's blocks, depths and
    // zero), taken before the change and pushed after it. Undo title.
    static std::shared_ptr<undo::rvUndo> JobAsItIs(std::shared_ptr<CRiveltoDoc> doc, const char* title);

    // Scales the part about the origin by non-zero factors, the stock about
    // its centre and the selections about the origin; then fits the stock to
    // the part and places program zero on it. A job still laid out on a
    // block of another size afterwards has its new size in changes. Undo
    // "Scale Geometry".
    static std::shared_ptr<undo::rvUndo> ScaleGeometry(std::shared_ptr<CRiveltoDoc> doc, double x, double y,
                                                        double z, EditChanges* changes = nullptr);
    // Turn the part about the axis through centre by degrees (clockwise seen
    // from the axis' tip for a positive angle), then fit the stock to it.
    // The selections turn with the part. Undo "Rotate X Geometry" and so
    // on.
    static std::shared_ptr<undo::rvUndo> RotateXGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                          double degrees, EditChanges* changes = nullptr);
    static std::shared_ptr<undo::rvUndo> RotateYGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                          double degrees, EditChanges* changes = nullptr);
    static std::shared_ptr<undo::rvUndo> RotateZGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                          double degrees, EditChanges* changes = nullptr);
    // Gives the job the stock (CJob::SetStock). Undo "SetStock".
    static std::shared_ptr<undo::rvUndo> MakeStockUndo(std::shared_ptr<CRiveltoDoc> doc,
                                                        std::shared_ptr<CStock> stock,
                                                        EditChanges* changes = nullptr);
    // Gives the job a stock of the current kind spanning exactly the part's
    // box (tabs and support objects left out); a document without a part
    // keeps its stock. A quick-flip job gets its block of the same size
    // around the part instead (CJob::QuickFlipBlockFor), or becomes
    // one-sided (CJob::MakeOneSided) on the part's box when the cut block
    // would not hold the part. Undo "SetStock".
    static std::shared_ptr<undo::rvUndo> SaveStockForUndo(std::shared_ptr<CRiveltoDoc> doc,
                                                           EditChanges* changes = nullptr);
    // SaveStockForUndo, then (but for a quick-flip job, laid out with its
    // block) program zero placed on the stock.
    static std::shared_ptr<undo::rvUndo> RefitStock(std::shared_ptr<CRiveltoDoc> doc,
                                                     EditChanges* changes = nullptr);
    // RefitStock for a part being oriented: a quick-flip job's block is laid
    // around the part whether or not its cut block holds it, the job kept
    // two-sided, and a depth the user chose stays whatever the stock's
    // height. The orientation judges both (RefitStock) once the part's face
    // is chosen.
    static std::shared_ptr<undo::rvUndo> RefitStockWhileOrienting(std::shared_ptr<CRiveltoDoc> doc,
                                                                   EditChanges* changes = nullptr);
    // For a newly loaded part: no operations and no outlines, the stock
    // spanning the part, every set-up laid out for that stock (a flip job
    // on a solid part stays one, its bottom set-up turned about the new
    // stock; every other job becomes one-sided), program zero at codes
    // (0, 0, 1), the maximum depth the stock's height, the retract
    // clearance given, an empty undo stack, not modified.
    // False, doing nothing, for an empty document pointer.
    static bool ResetJobForGeometry(std::shared_ptr<CRiveltoDoc> doc, Dimension retract);
    // SetGeometry.
    static void ReplaceGeometry(std::shared_ptr<CRiveltoDoc> doc, std::shared_ptr<CGeometry> geometry);
    // Replace Geometry: the part in place of the loaded one, the job kept
    // around it (KeepJobForNewPart, orientedNext as there) and marked
    // changed, since the part is saved with it. Undo "Replace Geometry"
    // gives back the part and the job as they were.
    static std::shared_ptr<undo::rvUndo> ReplacePartKeepingJob(std::shared_ptr<CRiveltoDoc> doc,
                                                                std::shared_ptr<CGeometry> part, bool orientedNext,
                                                                EditChanges* changes = nullptr);

private:
    mutable std::mutex lock_;  // guards geometry_, job_ and material_
    std::shared_ptr<CGeometry> geometry_;
    std::shared_ptr<CJob> job_;
    CMaterial material_;
    CToolLibrary tools_;
    std::vector<std::shared_ptr<undo::rvUndo>> undo_;  // oldest first
    bool modified_ = false;
};
