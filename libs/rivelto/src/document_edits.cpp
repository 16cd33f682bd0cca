// The document's edits of the part that keep the stock and the selections
// made on the part (regions, contours, holes) with it, and their undo
// entries.
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/job_record.h"
#include "rivelto/program_zero_place.h"
#include "rivelto/selection_carry.h"
#include "rivelto/undo.h"
#include "rv/dimension.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace {

using DocPtr = std::shared_ptr<CRiveltoDoc>;

// Block sizes this close are the same (mm): the boxes come from float
// corners.
constexpr double kSameLength = 1e-4;

// The part's box in its own coordinates, holding tabs and support objects
// left out; an empty box without a part.
BoundingBox PartBox(const CRiveltoDoc& doc)
{
    const std::shared_ptr<CGeometry> geometry = doc.GetGeometry();
    return geometry ? geometry->GetBoundsInFrame(RigidTransform(), true) : BoundingBox();
}

// An undo entry that runs undo on the document while it lives.
std::shared_ptr<undo::rvUndo> UndoOnDocument(const char* title, const DocPtr& doc,
                                             std::function<void(CRiveltoDoc&)> undo)
{
    std::weak_ptr<CRiveltoDoc> weak = doc;
    return MakeUndoFunction(TranslateText(title), [weak, undo = std::move(undo)] {
        const DocPtr live = weak.lock();
        if (!live) return false;
        undo(*live);
        return true;
    });
}

// An undo entry that gives the job back as the record holds it: the
// layout first, then the part (partBack, which may be empty), then the
// rest of the job.
std::shared_ptr<undo::rvUndo> UndoToRecord(const char* title, const DocPtr& doc, JobRecord record,
                                           std::function<void(CRiveltoDoc&)> partBack)
{
    return UndoOnDocument(title, doc, [record = std::move(record), partBack = std::move(partBack)](CRiveltoDoc& live) {
        const std::shared_ptr<CJob> job = live.GetJob();
        record.RestoreLayout(*job);
        if (partBack) partBack(live);
        record.RestoreRest(*job, live.GetGeometry().get());
    });
}

// Installs a copy of the part that edit changed (the watchers told once)
// and returns the part as it was, which the edit's undo gives back
// exactly: nothing is turned, moved or scaled back. Empty without a part.
std::shared_ptr<CGeometry> EditACopy(CRiveltoDoc& doc, const std::function<void(CGeometry&)>& edit)
{
    std::shared_ptr<CGeometry> before = doc.GetGeometry();
    if (!before) return nullptr;
    std::shared_ptr<CGeometry> copy = before->Clone();
    edit(*copy);
    doc.SetGeometry(std::move(copy));
    return before;
}

// What an undo gives back as the part: the one before (none: nothing).
std::function<void(CRiveltoDoc&)> PartBack(std::shared_ptr<CGeometry> before)
{
    if (!before) return nullptr;
    return [before = std::move(before)](CRiveltoDoc& live) { live.SetGeometry(before); };
}

// Scales the part, the stock and the selections; what that changed beyond
// the scale, and the selections that could not follow, go to changes. The
// part as it was.
std::shared_ptr<CGeometry> ScaleAll(CRiveltoDoc& doc, double x, double y, double z, EditChanges* changes)
{
    std::shared_ptr<CGeometry> before = EditACopy(doc, [=](CGeometry& part) { part.Scale(x, y, z); });
    const std::shared_ptr<CJob> job = doc.GetJob();
    job->SetStock(job->GetStock()->ScaledAboutCentre(x, y, z), changes);
    NoteDroppedSelections(CarrySelections(*job, doc.GetGeometry().get(), ScaleAboutOrigin(x, y, z)), changes);
    return before;
}

// After the part changed and the stock with it: program zero keeps each
// named place (a side or the middle of the stock, on each axis), which the
// job's codes placed again on the new stock. An axis at a point of the
// user's own goes, as for a new part, to the front left corner of the
// stock's top, and where zero is now goes to changes (when given).
void PlaceZeroOnNewStock(CJob& job, EditChanges* changes)
{
    int x = 0;
    int y = 0;
    int z = 1;
    job.GetProgramZeroCodes(x, y, z);
    constexpr int kOwn = static_cast<int>(ZeroAt::Elsewhere);
    if (x != kOwn && y != kOwn && z != kOwn) return;
    job.SetProgramZero(x == kOwn ? 0 : x, y == kOwn ? 0 : y, z == kOwn ? 1 : z);
    const std::shared_ptr<cam_setup> first = job.GetSetup(0);
    if (!first) return;
    const ZeroPlace place = FindZeroPlace(*first);
    std::wstring where = ZeroPlaceWords(place, &TranslateText);
    if (const std::wstring names = ZeroPlaceNames(place, &TranslateText); !names.empty()) where += L" (" + names + L")";
    if (!changes) return;
    EditChanges moved;
    moved.zeroMovedTo = where;
    changes->Add(moved);
}

using RotateMember = bool (CGeometry::*)(const Point&, double);

// Turns the part about the axis through centre, and the selections with it;
// the undo gives the job and the part back as they were.
std::shared_ptr<undo::rvUndo> Rotate(const DocPtr& doc, const char* title, RotateMember rotate, const Point& axis,
                                     const Point& centre, double degrees, EditChanges* changes)
{
    JobRecord record(*doc->GetJob());
    NoteUsersBlock(*doc->GetJob(), PartBox(*doc), changes);
    std::shared_ptr<CGeometry> before =
        EditACopy(*doc, [&](CGeometry& part) { (part.*rotate)(centre, degrees); });
    NoteDroppedSelections(
        CarrySelections(*doc->GetJob(), doc->GetGeometry().get(), TurnAbout(axis, centre, degrees)), changes);
    CRiveltoDoc::SaveStockForUndo(doc, changes);
    NoteBlockNow(*doc->GetJob(), PartBox(*doc), changes);
    return UndoToRecord(title, doc, std::move(record), PartBack(std::move(before)));
}

// Gives the job the stock (and with it the maximum depth, CJob::SetStock;
// a chosen depth replaced goes to changes). The undo "SetStock" gives the
// job back as record holds it (taken before the edit began: a job made
// one-sided since is two-sided again).
std::shared_ptr<undo::rvUndo> StockUndo(const DocPtr& doc, std::shared_ptr<CStock> stock, JobRecord record,
                                        EditChanges* changes)
{
    doc->GetJob()->SetStock(std::move(stock), changes);
    return UndoToRecord("SetStock", doc, std::move(record), nullptr);
}

// The set-ups a new part is machined in. A flip job stays one for a solid
// part: setting the stock turns its bottom set-up about the new stock. A
// quick flip was laid out around the previous part's stock block with
// facing and edge cuts that the reset removes, and a relief or a flat
// drawing is machined from the top only: those jobs become one-sided.
void KeepSetupsForPart(CJob& job, const CGeometry* part)
{
    const bool solid = part && part->IsTriangleModel() && !part->Is2D();
    if (job.IsThreeAxis() || (job.IsTwoSided() && solid)) return;
    job.CreateTopSetup();
}

}  // namespace

std::shared_ptr<undo::rvUndo> CRiveltoDoc::JobAsItIs(std::shared_ptr<CRiveltoDoc> doc, const char* title)
{
    return UndoToRecord(title, doc, JobRecord(*doc->GetJob()), nullptr);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::ScaleGeometry(std::shared_ptr<CRiveltoDoc> doc, double x, double y,
                                                         double z, EditChanges* changes)
{
    JobRecord record(*doc->GetJob());
    const bool twoSided = doc->GetJob()->GetSetupCount() >= 2;
    const Point blockBefore = doc->GetJob()->GetStock()->GetBounds().Size();
    EditChanges made;
    EditChanges& told = changes ? *changes : made;
    EditChanges block;
    NoteUsersBlock(*doc->GetJob(), PartBox(*doc), &block);
    std::shared_ptr<CGeometry> before = ScaleAll(*doc, x, y, z, &told);
    SaveStockForUndo(doc, &told);
    PlaceZeroOnNewStock(*doc->GetJob(), &told);
    // The block of a job still laid out on one is material clamped on the
    // machine: a new size of it is named; so is the block of a job made
    // one-sided.
    const std::shared_ptr<CJob> job = doc->GetJob();
    const Point blockAfter = job->GetStock()->GetBounds().Size();
    if (twoSided && job->GetSetupCount() >= 2 && blockAfter.Distance(blockBefore) > kSameLength)
        told.blockResized = blockAfter;
    if (twoSided && job->GetSetupCount() < 2) {
        NoteBlockNow(*job, PartBox(*doc), &block);
        told.Add(block);
    }
    return UndoToRecord("Scale Geometry", doc, std::move(record), PartBack(std::move(before)));
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateXGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees, EditChanges* changes)
{
    return Rotate(doc, "Rotate X Geometry", &CGeometry::RotateX, Point(1, 0, 0), centre, degrees, changes);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateYGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees, EditChanges* changes)
{
    return Rotate(doc, "Rotate Y Geometry", &CGeometry::RotateY, Point(0, 1, 0), centre, degrees, changes);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateZGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees, EditChanges* changes)
{
    return Rotate(doc, "Rotate Z Geometry", &CGeometry::RotateZ, Point(0, 0, 1), centre, degrees, changes);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::MakeStockUndo(std::shared_ptr<CRiveltoDoc> doc,
                                                         std::shared_ptr<CStock> stock, EditChanges* changes)
{
    return StockUndo(doc, std::move(stock), JobRecord(*doc->GetJob()), changes);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::SaveStockForUndo(std::shared_ptr<CRiveltoDoc> doc, EditChanges* changes)
{
    const std::shared_ptr<CJob> job = doc->GetJob();
    std::shared_ptr<CStock> stock = job->GetStock();
    if (const auto geometry = doc->GetGeometry()) {
        const BoundingBox part = geometry->GetBoundsInFrame(RigidTransform(), true);
        // A quick-flip job's block keeps its size and cuts around the part;
        // a part the cut block no longer holds is machined from the top.
        if (job->IsQuickFlip()) {
            if (const std::optional<BoundingBox> block = job->QuickFlipBlockFor(part))
                return MakeStockUndo(doc, stock->FromBox(*block), changes);
            JobRecord record(*job);
            job->MakeOneSided(changes);
            return StockUndo(doc, stock->FromBox(part), std::move(record), changes);
        }
        stock = stock->FromBox(part);
    }
    return MakeStockUndo(doc, stock, changes);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RefitStock(std::shared_ptr<CRiveltoDoc> doc, EditChanges* changes)
{
    std::shared_ptr<undo::rvUndo> entry = SaveStockForUndo(doc, changes);
    // A quick-flip job's zero comes with its block.
    if (!doc->GetJob()->IsQuickFlip()) PlaceZeroOnNewStock(*doc->GetJob(), changes);
    NoteBlockNow(*doc->GetJob(), PartBox(*doc), changes);
    return entry;
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RefitStockWhileOrienting(std::shared_ptr<CRiveltoDoc> doc,
                                                                    EditChanges* changes)
{
    const std::shared_ptr<CJob> job = doc->GetJob();
    const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
    // A depth the user chose is judged on the face chosen (RefitStock), not
    // on a face tried on the way: it stays, untold.
    const CJob::Depths depths = job->KeepDepths();
    EditChanges fitted;
    std::shared_ptr<undo::rvUndo> entry;
    if (job->IsQuickFlip() && geometry) {
        const BoundingBox part = geometry->GetBoundsInFrame(RigidTransform(), true);
        if (const std::optional<BoundingBox> block = job->QuickFlipBlockAround(part))
            entry = MakeStockUndo(doc, job->GetStock()->FromBox(*block), &fitted);
    }
    if (!entry) entry = RefitStock(doc, &fitted);
    if (fitted.depthReplaced) {
        job->RestoreDepths(depths);
        fitted.depthReplaced.reset();
    }
    NoteBlockNow(*job, PartBox(*doc), &fitted);
    if (changes) changes->Add(fitted);
    return entry;
}

bool CRiveltoDoc::ResetJobForGeometry(std::shared_ptr<CRiveltoDoc> doc, Dimension retract)
{
    if (!doc) return false;
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->ClearOperations();
    job->MachineBoundary().clear();
    job->MachineExclusion().clear();
    const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
    std::shared_ptr<CStock> stock = job->GetStock();
    if (geometry) stock = stock->FromBox(geometry->GetBoundsFiltered(true));
    KeepSetupsForPart(*job, geometry.get());
    job->SetStock(stock);
    job->SetProgramZero(0, 0, 1);
    job->SetMaxDepth(stock->GetBounds().Size().z);
    job->SetRetractHeight(retract.GetMM());
    doc->ClearUndo();
    // A job laid out afresh holds no change of the user's.
    doc->ClearModified();
    return true;
}

void CRiveltoDoc::ReplaceGeometry(std::shared_ptr<CRiveltoDoc> doc, std::shared_ptr<CGeometry> geometry)
{
    doc->SetGeometry(std::move(geometry));
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::ReplacePartKeepingJob(std::shared_ptr<CRiveltoDoc> doc,
                                                                 std::shared_ptr<CGeometry> part, bool orientedNext,
                                                                 EditChanges* changes)
{
    const std::shared_ptr<CGeometry> before = doc->GetGeometry();
    JobRecord record(*doc->GetJob());
    NoteUsersBlock(*doc->GetJob(), PartBox(*doc), changes);
    ReplaceGeometry(doc, std::move(part));
    KeepJobForNewPart(doc, orientedNext, changes);
    // The part is saved with the job.
    doc->GetJob()->MarkModified();
    return UndoToRecord("Replace Geometry", doc, std::move(record), PartBack(before));
}
