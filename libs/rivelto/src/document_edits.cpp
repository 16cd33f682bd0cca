// The document's edits of the part that keep the stock and the selections
// made on the part (regions, contours, holes) with it, and their undo
// entries.
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/gui_platform.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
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

// Moves the part, the stock and the selections made on the part by offset.
void MoveAll(CRiveltoDoc& doc, const Point& offset)
{
    if (const auto geometry = doc.GetGeometry()) geometry->TranslateAndNotify(offset);
    const std::shared_ptr<CJob> job = doc.GetJob();
    job->SetStock(job->GetStock()->Translated(offset));
    TellDroppedSelections(CarrySelections(*job, doc.GetGeometry().get(), MoveBy(offset)));
}

// Scales the part, the stock and the selections; what could not follow.
DroppedSelections ScaleAll(CRiveltoDoc& doc, double x, double y, double z)
{
    if (const auto geometry = doc.GetGeometry()) geometry->ScaleAndNotify(x, y, z);
    const std::shared_ptr<CJob> job = doc.GetJob();
    job->SetStock(job->GetStock()->ScaledAboutCentre(x, y, z));
    return CarrySelections(*job, doc.GetGeometry().get(), ScaleAboutOrigin(x, y, z));
}

// What the job places on its stock: program zero (the point and the code of
// each axis) and the maximum depth (and whether the user chose it).
struct KeptZero {
    explicit KeptZero(const CJob& job)
        : point(job.GetProgramZero()), depth(job.GetMaxDepth()), depthChosen(job.IsMaxDepthChosen())
    {
        job.GetProgramZeroCodes(x, y, z);
    }

    // Gives the job this zero and depth again and marks every operation,
    // whether or not the part's change moved the stock (a half turn about Z
    // keeps it). Call after the stock was given back, so that the codes
    // place the zero on the same stock as before.
    void Restore(CJob& job) const
    {
        job.SetZeroPoint(point);
        job.SetProgramZero(x, y, z);
        job.RestoreMaxDepth(depth, depthChosen);
        job.InvalidateAll();
    }

    Point point;
    int x = 0;
    int y = 0;
    int z = 1;
    double depth = 0.0;
    bool depthChosen = false;
};

// After the part changed and the stock with it: program zero keeps each
// named place (a side or the middle of the stock, on each axis), which the
// job's codes placed again on the new stock. An axis at a point of the
// user's own goes, as for a new part, to the front left corner of the
// stock's top, and the user is told where zero is now.
void PlaceZeroOnNewStock(CJob& job)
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
    GetPlatform().ShowWarning(TranslateFormat("Program zero lay at a point of your own, which does not follow the "
                                              "part's new size or place: it is now at {}.",
                                              ToNarrow(where)));
}

using RotateMember = bool (CGeometry::*)(const Point&, double);

// Turns the part about the axis through centre, and the selections with it;
// the undo turns them back and puts back what could not follow.
std::shared_ptr<undo::rvUndo> Rotate(const DocPtr& doc, const char* title, RotateMember rotate, const Point& axis,
                                     const Point& centre, double degrees)
{
    const std::shared_ptr<CStock> kept = doc->GetJob()->GetStock();
    const KeptZero zero(*doc->GetJob());
    const CJob::TwoSidedLayout layout = doc->GetJob()->KeepTwoSidedLayout();
    if (const auto geometry = doc->GetGeometry()) (geometry.get()->*rotate)(centre, degrees);
    const DroppedSelections dropped =
        CarrySelections(*doc->GetJob(), doc->GetGeometry().get(), TurnAbout(axis, centre, degrees));
    TellDroppedSelections(dropped);
    CRiveltoDoc::SaveStockForUndo(doc);
    return UndoOnDocument(title, doc, [=](CRiveltoDoc& live) {
        if (const auto geometry = live.GetGeometry()) (geometry.get()->*rotate)(centre, -degrees);
        TellDroppedSelections(
            CarrySelections(*live.GetJob(), live.GetGeometry().get(), TurnAbout(axis, centre, -degrees)));
        RestoreSelections(*live.GetJob(), dropped);
        live.GetJob()->RestoreTwoSidedLayout(layout);
        live.GetJob()->SetStock(kept);
        zero.Restore(*live.GetJob());
    });
}

// Gives the job the stock. The undo "SetStock" gives back the set-ups kept in
// layout (a job made one-sided since is two-sided again) and its stock.
std::shared_ptr<undo::rvUndo> StockUndo(const DocPtr& doc, std::shared_ptr<CStock> stock,
                                        const CJob::TwoSidedLayout& layout)
{
    const double depth = doc->GetJob()->GetMaxDepth();
    const bool chosen = doc->GetJob()->IsMaxDepthChosen();
    doc->GetJob()->SetStock(std::move(stock));
    return UndoOnDocument("SetStock", doc, [layout, depth, chosen](CRiveltoDoc& live) {
        live.GetJob()->RestoreTwoSidedLayout(layout);
        live.GetJob()->SetStock(layout.firstStock);
        live.GetJob()->RestoreMaxDepth(depth, chosen);
    });
}

// What a part's replacement changes of the job, as it was: the stock, the
// set-ups' layout and depths, program zero and the selections.
struct KeptJob {
    explicit KeptJob(const CJob& job)
        : stock(job.GetStock()), zero(job), layout(job.KeepTwoSidedLayout()), selections(TakeSelections(job))
    {
        for (const auto& setup : job.GetSetups()) depths.push_back(setup->GetMaxDepth());
    }

    void Restore(CJob& job) const
    {
        GiveSelectionsBack(job, selections);
        job.RestoreTwoSidedLayout(layout);
        job.SetStock(stock);
        zero.Restore(job);
        const auto setups = job.GetSetups();
        for (std::size_t i = 0; i < setups.size() && i < depths.size(); ++i) setups[i]->SetMaxDepth(depths[i]);
        job.MarkModified();
    }

    std::shared_ptr<CStock> stock;
    KeptZero zero;
    CJob::TwoSidedLayout layout;
    JobSelections selections;
    std::vector<double> depths;
};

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

void CRiveltoDoc::ApplyScale(const std::shared_ptr<CRiveltoDoc>& doc, double x, double y, double z)
{
    TellDroppedSelections(ScaleAll(*doc, x, y, z));
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::ScaleGeometry(std::shared_ptr<CRiveltoDoc> doc, double x, double y,
                                                         double z)
{
    const std::shared_ptr<CStock> kept = doc->GetJob()->GetStock();
    const KeptZero zero(*doc->GetJob());
    const CJob::TwoSidedLayout layout = doc->GetJob()->KeepTwoSidedLayout();
    const DroppedSelections dropped = ScaleAll(*doc, x, y, z);
    TellDroppedSelections(dropped);
    SaveStockForUndo(doc);
    PlaceZeroOnNewStock(*doc->GetJob());
    std::weak_ptr<CRiveltoDoc> weak = doc;
    return MakeUndoFunction(TranslateText("Scale Geometry"), [weak, kept, zero, layout, dropped, x, y, z] {
        const DocPtr live = weak.lock();
        if (!live) return false;
        ApplyScale(live, 1.0 / x, 1.0 / y, 1.0 / z);
        RestoreSelections(*live->GetJob(), dropped);
        live->GetJob()->RestoreTwoSidedLayout(layout);
        live->GetJob()->SetStock(kept);
        zero.Restore(*live->GetJob());
        return true;
    });
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::TranslateGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& offset)
{
    MoveAll(*doc, offset);
    PlaceZeroOnNewStock(*doc->GetJob());
    return UndoOnDocument("Translate Geometry", doc,
                          [offset](CRiveltoDoc& live) { MoveAll(live, Point(0, 0, 0) - offset); });
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateXGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees)
{
    return Rotate(doc, "Rotate X Geometry", &CGeometry::RotateXAndNotify, Point(1, 0, 0), centre, degrees);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateYGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees)
{
    return Rotate(doc, "Rotate Y Geometry", &CGeometry::RotateYAndNotify, Point(0, 1, 0), centre, degrees);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateZGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees)
{
    return Rotate(doc, "Rotate Z Geometry", &CGeometry::RotateZAndNotify, Point(0, 0, 1), centre, degrees);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::MakeStockUndo(std::shared_ptr<CRiveltoDoc> doc,
                                                         std::shared_ptr<CStock> stock)
{
    return StockUndo(doc, std::move(stock), doc->GetJob()->KeepTwoSidedLayout());
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::SaveStockForUndo(std::shared_ptr<CRiveltoDoc> doc)
{
    const std::shared_ptr<CJob> job = doc->GetJob();
    std::shared_ptr<CStock> stock = job->GetStock();
    if (const auto geometry = doc->GetGeometry()) {
        const BoundingBox part = geometry->GetBoundsInFrame(RigidTransform(), true);
        // A quick-flip job's block keeps its size and cuts around the part;
        // a part the cut block no longer holds is machined from the top.
        if (job->IsQuickFlip()) {
            if (const std::optional<BoundingBox> block = job->QuickFlipBlockFor(part))
                return MakeStockUndo(doc, stock->FromBox(*block));
            const CJob::TwoSidedLayout layout = job->KeepTwoSidedLayout();
            job->MakeOneSided();
            return StockUndo(doc, stock->FromBox(part), layout);
        }
        stock = stock->FromBox(part);
    }
    return MakeStockUndo(doc, stock);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RefitStock(std::shared_ptr<CRiveltoDoc> doc)
{
    std::shared_ptr<undo::rvUndo> entry = SaveStockForUndo(doc);
    const std::shared_ptr<CJob> job = doc->GetJob();
    // A quick-flip job's zero and depths come with its block.
    if (job->IsQuickFlip()) return entry;
    PlaceZeroOnNewStock(*job);
    job->FollowStockDepth(job->GetStock()->GetBounds().Size().z);
    return entry;
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RefitStockWhileOrienting(std::shared_ptr<CRiveltoDoc> doc)
{
    const std::shared_ptr<CJob> job = doc->GetJob();
    const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
    if (job->IsQuickFlip() && geometry) {
        const BoundingBox part = geometry->GetBoundsInFrame(RigidTransform(), true);
        if (const std::optional<BoundingBox> block = job->QuickFlipBlockAround(part))
            return MakeStockUndo(doc, job->GetStock()->FromBox(*block));
    }
    return RefitStock(doc);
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
                                                                 std::shared_ptr<CGeometry> part, bool orientedNext)
{
    const std::shared_ptr<CGeometry> before = doc->GetGeometry();
    const KeptJob kept(*doc->GetJob());
    ReplaceGeometry(doc, std::move(part));
    KeepJobForNewPart(doc, orientedNext);
    // The part is saved with the job.
    doc->GetJob()->MarkModified();
    return UndoOnDocument("Replace Geometry", doc, [before, kept](CRiveltoDoc& live) {
        live.SetGeometry(before);
        kept.Restore(*live.GetJob());
    });
}
