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
    // platform). Their undo gives back the zero and the maximum depth.

    // Scales the part about the origin by non-zero factors, the stock about
    // its centre and the selections about the origin; then fits the stock to
    // the part and places program zero on it. Undo "Scale
    // Geometry": the reverse scaling, then the set-ups (a quick-flip job the
    // edit made one-sided is two-sided again) and the stock kept before the
    // edit.
    static std::shared_ptr<undo::rvUndo> ScaleGeometry(std::shared_ptr<CRiveltoDoc> doc, double x, double y,
                                                        double z);
    // The scaling of the part, the stock and the selections alone.
    static void ApplyScale(const std::shared_ptr<CRiveltoDoc>& doc, double x, double y, double z);
    // Moves the part, the stock and the selections by offset and places
    // program zero on the moved stock. Undo "Translate Geometry" moves all
    // three back.
    static std::shared_ptr<undo::rvUndo> TranslateGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& offset);
    // Turn the part about the axis through centre by degrees (clockwise seen
    // from the axis' tip for a positive angle), then fit the stock to it.
    // The selections turn with the part. Undo ("Rotate X Geometry" and so
    // on): the part and the selections turned back, what could not follow put
    // back, then the set-ups and the stock kept before the edit.
    static std::shared_ptr<undo::rvUndo> RotateXGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                          double degrees);
    static std::shared_ptr<undo::rvUndo> RotateYGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                          double degrees);
    static std::shared_ptr<undo::rvUndo> RotateZGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                          double degrees);
    // Gives the job the stock. Undo "SetStock" gives back the one before
    // (and the set-ups before, CJob::RestoreTwoSidedLayout, and the maximum
    // depth before).
    static std::shared_ptr<undo::rvUndo> MakeStockUndo(std::shared_ptr<CRiveltoDoc> doc,
                                                        std::shared_ptr<CStock> stock);
    // Gives the job a stock of the current kind spanning exactly the part's
    // box (tabs and support objects left out); a document without a part
    // keeps its stock. A quick-flip job gets its block of the same size
    // around the part instead (CJob::QuickFlipBlockFor), or becomes
    // one-sided when the cut block would not hold the part. Undo "SetStock".
    static std::shared_ptr<undo::rvUndo> SaveStockForUndo(std::shared_ptr<CRiveltoDoc> doc);
    // SaveStockForUndo, then (but for a quick-flip job, laid out with its
    // block) program zero placed on the stock and the maximum depth the
    // stock's height, or the depth the user chose while the stock is that
    // deep (CJob::FollowStockDepth).
    static std::shared_ptr<undo::rvUndo> RefitStock(std::shared_ptr<CRiveltoDoc> doc);
    // RefitStock for a part being oriented: a quick-flip job's block is laid
    // around the part whether or not its cut block holds it, the job kept
    // two-sided. The orientation judges the fit (RefitStock) once the part's
    // face is chosen.
    static std::shared_ptr<undo::rvUndo> RefitStockWhileOrienting(std::shared_ptr<CRiveltoDoc> doc);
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
    // gives back the part and the job as they were: its set-ups (a job made
    // one-sided since is two-sided again, the toolpaths it lost with it), the
    // stock, program zero, the maximum depths, the regions and the
    // operations' picked contours and drilling positions.
    static std::shared_ptr<undo::rvUndo> ReplacePartKeepingJob(std::shared_ptr<CRiveltoDoc> doc,
                                                                std::shared_ptr<CGeometry> part, bool orientedNext);

private:
    mutable std::mutex lock_;  // guards geometry_, job_ and material_
    std::shared_ptr<CGeometry> geometry_;
    std::shared_ptr<CJob> job_;
    CMaterial material_;
    CToolLibrary tools_;
    std::vector<std::shared_ptr<undo::rvUndo>> undo_;  // oldest first
    bool modified_ = false;
};
