// The document's edits of the part that keep the stock and the machining
// outlines with it, and their undo entries.
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/undo.h"
#include "rv/dimension.h"
#include "rv/rigid_transform.h"
#include "rv/translate.h"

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

// Applies f to every point of both outline lists of the job.
void ForEachOutlinePoint(CJob& job, const std::function<void(Point&)>& f)
{
    for (std::vector<CPolyline>* list : {&job.MachineBoundary(), &job.MachineExclusion()}) {
        for (CPolyline& outline : *list) {
            for (Point& p : outline.points_) f(p);
        }
    }
}

// Moves the part, the stock and the outlines by offset.
void MoveAll(CRiveltoDoc& doc, const Point& offset)
{
    if (const auto geometry = doc.GetGeometry()) geometry->TranslateAndNotify(offset);
    const std::shared_ptr<CJob> job = doc.GetJob();
    job->SetStock(job->GetStock()->Translated(offset));
    ForEachOutlinePoint(*job, [&](Point& p) { p = p + offset; });
}

// Turns the outlines about the Z axis through centre, in the part's sense.
void TurnOutlinesAboutZ(CJob& job, const Point& centre, double degrees)
{
    RigidTransform turn;
    turn.SetRotation(Point(0, 0, 1), degrees * std::numbers::pi / 180.0);
    turn.SetOrigin(centre - turn.Apply(centre));
    ForEachOutlinePoint(job, [&](Point& p) { p = turn.Apply(p); });
}

// Program zero as the job holds it: the point and the code of each axis.
struct KeptZero {
    explicit KeptZero(const CJob& job) : point(job.GetProgramZero()) { job.GetProgramZeroCodes(x, y, z); }

    // Gives the job this zero again and marks every operation, whether or
    // not the part's change moved the stock (a half turn about Z keeps it).
    // Call after the stock was given back, so that the codes place the zero
    // on the same stock as before.
    void Restore(CJob& job) const
    {
        job.SetZeroPoint(point);
        job.SetProgramZero(x, y, z);
        job.InvalidateAll();
    }

    Point point;
    int x = 0;
    int y = 0;
    int z = 1;
};

using RotateMember = bool (CGeometry::*)(const Point&, double);

std::shared_ptr<undo::rvUndo> Rotate(const DocPtr& doc, const char* title, RotateMember rotate, bool turnOutlines,
                                     const Point& centre, double degrees)
{
    const std::shared_ptr<CStock> kept = doc->GetJob()->GetStock();
    const KeptZero zero(*doc->GetJob());
    if (const auto geometry = doc->GetGeometry()) (geometry.get()->*rotate)(centre, degrees);
    if (turnOutlines) TurnOutlinesAboutZ(*doc->GetJob(), centre, degrees);
    CRiveltoDoc::SaveStockForUndo(doc);
    return UndoOnDocument(title, doc, [=](CRiveltoDoc& live) {
        if (const auto geometry = live.GetGeometry()) (geometry.get()->*rotate)(centre, -degrees);
        if (turnOutlines) TurnOutlinesAboutZ(*live.GetJob(), centre, -degrees);
        live.GetJob()->SetStock(kept);
        zero.Restore(*live.GetJob());
    });
}

}  // namespace

void CRiveltoDoc::ApplyScale(const std::shared_ptr<CRiveltoDoc>& doc, double x, double y, double z)
{
    if (const auto geometry = doc->GetGeometry()) geometry->ScaleAndNotify(x, y, z);
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->SetStock(job->GetStock()->ScaledAboutCentre(x, y, z));
    ForEachOutlinePoint(*job, [&](Point& p) { p = Point(p.x * x, p.y * y, p.z * z); });
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::ScaleGeometry(std::shared_ptr<CRiveltoDoc> doc, double x, double y,
                                                         double z)
{
    const std::shared_ptr<CStock> kept = doc->GetJob()->GetStock();
    const KeptZero zero(*doc->GetJob());
    ApplyScale(doc, x, y, z);
    SaveStockForUndo(doc);
    doc->GetJob()->SetProgramZero(0, 0, 1);
    std::weak_ptr<CRiveltoDoc> weak = doc;
    return MakeUndoFunction(TranslateText("Scale Geometry"), [weak, kept, zero, x, y, z] {
        const DocPtr live = weak.lock();
        if (!live) return false;
        ApplyScale(live, 1.0 / x, 1.0 / y, 1.0 / z);
        live->GetJob()->SetStock(kept);
        zero.Restore(*live->GetJob());
        return true;
    });
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::TranslateGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& offset)
{
    MoveAll(*doc, offset);
    doc->GetJob()->SetProgramZero(0, 0, 1);
    return UndoOnDocument("Translate Geometry", doc,
                          [offset](CRiveltoDoc& live) { MoveAll(live, Point(0, 0, 0) - offset); });
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateXGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees)
{
    return Rotate(doc, "Rotate X Geometry", &CGeometry::RotateXAndNotify, false, centre, degrees);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateYGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees)
{
    return Rotate(doc, "Rotate Y Geometry", &CGeometry::RotateYAndNotify, false, centre, degrees);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RotateZGeometry(std::shared_ptr<CRiveltoDoc> doc, const Point& centre,
                                                           double degrees)
{
    return Rotate(doc, "Rotate Z Geometry", &CGeometry::RotateZAndNotify, true, centre, degrees);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::MakeStockUndo(std::shared_ptr<CRiveltoDoc> doc,
                                                         std::shared_ptr<CStock> stock)
{
    const std::shared_ptr<CStock> kept = doc->GetJob()->GetStock();
    doc->GetJob()->SetStock(std::move(stock));
    return UndoOnDocument("SetStock", doc, [kept](CRiveltoDoc& live) { live.GetJob()->SetStock(kept); });
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::SaveStockForUndo(std::shared_ptr<CRiveltoDoc> doc)
{
    std::shared_ptr<CStock> stock = doc->GetJob()->GetStock();
    if (const auto geometry = doc->GetGeometry())
        stock = stock->FromBox(geometry->GetBoundsInFrame(RigidTransform(), true));
    return MakeStockUndo(doc, stock);
}

std::shared_ptr<undo::rvUndo> CRiveltoDoc::RefitStock(std::shared_ptr<CRiveltoDoc> doc)
{
    std::shared_ptr<undo::rvUndo> entry = SaveStockForUndo(doc);
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->SetProgramZero(0, 0, 1);
    job->SetMaxDepth(job->GetStock()->GetBounds().Size().z);
    return entry;
}

bool CRiveltoDoc::ResetJobForGeometry(std::shared_ptr<CRiveltoDoc> doc, Dimension retract)
{
    if (!doc) return false;
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->ClearOperations();
    job->MachineBoundary().clear();
    job->MachineExclusion().clear();
    std::shared_ptr<CStock> stock = job->GetStock();
    if (const auto geometry = doc->GetGeometry()) stock = stock->FromBox(geometry->GetBoundsFiltered(true));
    job->SetStock(stock);
    job->SetProgramZero(0, 0, 1);
    job->SetMaxDepth(stock->GetBounds().Size().z);
    job->SetRetractHeight(retract.GetMM());
    doc->ClearUndo();
    return true;
}

void CRiveltoDoc::ReplaceGeometry(std::shared_ptr<CRiveltoDoc> doc, std::shared_ptr<CGeometry> geometry)
{
    doc->SetGeometry(std::move(geometry));
}
