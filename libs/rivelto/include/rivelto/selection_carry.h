#pragma once
// The selections made on the part carried along when the part moves: the
// job's machining regions (CJob::MachineBoundary, CJob::MachineExclusion),
// the picked contours of the contour operations (CMachineOp2D::GetContours)
// and the hole positions of the drilling operations. Every geometry edit
// (scale, set size, rotate, translate, orient, arrange) hands its motion to
// CarrySelections, so that the next calculation cuts where the part now is
// and never where it was.
//
// A motion maps a point p of the part (model coordinates, millimetres) to
// p·M + origin, RigidTransform's sense. A contour or a hole follows only a
// motion that keeps the part's top up (X and Y independent of Z, Z
// depending only on Z and growing with it): a contour or a hole turned on
// its side or upside down is no longer cut from above. A region, an area
// seen from above, also follows a motion that turns the part upside down.
// What cannot follow is taken out of its operation (or the job), the
// operation is marked for calculating again, and the taken selections are
// returned, so that the user can be told and an undo can put them back.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "camlib/contour_selection.h"
#include "camlib/op_drilling.h"
#include "rv/polyline.h"
#include "rv/rigid_transform.h"

class CGeometry;
class CJob;
class CMachineOp;
class CPolygonModel2;
class CRiveltoDoc;
struct EditChanges;

// The selections a carry took out, each with its index in its list before
// the carry.
struct DroppedSelections {
    struct OfOperation {
        std::shared_ptr<CMachineOp> op;
        std::vector<std::pair<std::size_t, ContourSelection>> contours;
        std::vector<std::pair<std::size_t, DrillLocation>> holes;
    };
    std::vector<OfOperation> operations;
    std::vector<std::pair<std::size_t, CPolyline>> machineRegions;
    std::vector<std::pair<std::size_t, CPolyline>> exclusionRegions;
    // Taken out because they are not on a new part that replaced the one
    // they were made on, rather than because the part moved.
    bool notOnNewPart = false;

    bool Empty() const;
    // The translated text that tells the user what was taken out and why;
    // empty when nothing was.
    std::wstring Message() const;
};

// The motion of one selection where the part did not move as a whole:
// given the id of the edge a contour was picked from (empty for a hole or a
// region) and a point of the selection, the motion of the part under it;
// none when that cannot be told (the selection is then taken out).
using SelectionMotion = std::function<std::optional<RigidTransform>(const std::string& edgeId, const Point& at)>;

// Carries every selection of the job by the motion of the whole part. part
// is the part after the motion (may be null): a carried contour that lies
// on one of its edges takes that edge's id, since a turned part gets new
// edge ids and the contour picker knows a picked contour by its id.
DroppedSelections CarrySelections(CJob& job, const CGeometry* part, const RigidTransform& motion);
// Carries each selection by its own motion.
DroppedSelections CarrySelections(CJob& job, const CGeometry* part, const SelectionMotion& motionOf);

// The motions of the objects' pending placements (arrange), taken before
// they are baked: a contour follows the object whose edge it was picked
// from; anything else follows the objects whose boxes hold its point in X
// and Y when they all move alike, or, under no object, every object when
// all move alike; otherwise its motion cannot be told.
SelectionMotion PlacementMotions(const CPolygonModel2& model);

// Puts taken selections back at their indices (an undo, after the inverse
// carry); an operation no longer in the job is skipped. Marks the
// operations that get selections back.
void RestoreSelections(CJob& job, const DroppedSelections& dropped);

// Every selection the job holds, as it is: its regions and each
// operation's picked contours and drilling positions. An undo gives them
// back whole (GiveSelectionsBack), whatever was carried, taken out or
// matched to other edges since.
struct JobSelections {
    struct OfOperation {
        std::shared_ptr<CMachineOp> op;
        std::vector<ContourSelection> contours;
        std::vector<DrillLocation> holes;
    };
    std::vector<OfOperation> operations;  // the operations that hold contours or holes
    std::vector<CPolyline> machineRegions;
    std::vector<CPolyline> exclusionRegions;
};
JobSelections TakeSelections(const CJob& job);
// The regions and the operations' selections as taken; an operation no
// longer in the job is skipped. Marks the operations given selections.
void GiveSelectionsBack(CJob& job, const JobSelections& kept);

// After the part was replaced by another: keeps the contours that are edges
// of the new part (taking those edges' ids) and the holes that are round
// holes of it (centre within 0.127 mm, the depth between one diameter below
// its lowest loop and its highest loop); takes out every other contour and
// hole. Regions stay: they are areas of the stock.
DroppedSelections KeepSelectionsOnPart(CJob& job, const CPolygonModel2& part);

// The job kept around a part that replaced the one it was made on: the
// stock refitted (CRiveltoDoc::RefitStock, its undo entry dropped), the
// selections that are not on the new part taken out
// (KeepSelectionsOnPart; every one when the part is no polygon model),
// every toolpath marked for calculating again. orientedNext: the
// part is oriented next, and a quick-flip job's block is laid around it
// unjudged (CRiveltoDoc::RefitStockWhileOrienting); the orientation judges
// its fit once the part's face is chosen. What the refit changed and the
// selections taken out, which the user must hear of, go to changes
// (rivelto/edit_changes.h).
void KeepJobForNewPart(const std::shared_ptr<CRiveltoDoc>& doc, bool orientedNext = false,
                       EditChanges* changes = nullptr);

// Adds DroppedSelections::Message to changes (when given) when anything
// was taken out, for the command that ran the edit to tell.
void NoteDroppedSelections(const DroppedSelections& dropped, EditChanges* changes);

// The motions of the geometry edits, as the polygon model applies them.
// The turn about the axis (X, Y or Z: (1, 0, 0) ...) through centre by
// degrees, RigidTransform's sense.
RigidTransform TurnAbout(const Point& axis, const Point& centre, double degrees);
// Factors per axis about the origin.
RigidTransform ScaleAboutOrigin(double x, double y, double z);
RigidTransform MoveBy(const Point& offset);
// first, then second.
RigidTransform Then(const RigidTransform& first, const RigidTransform& second);
// The motion that undoes motion (a singular matrix gives the identity).
RigidTransform Undoing(const RigidTransform& motion);
