/*
 * Keeps the picks of a job (contours, drilling positions and machining regions) in step with its
 * part. When the part moves, CarrySelections asks a motion function how each pick moves, applies
 * the answer and takes out what cannot follow; when the part is replaced, KeepSelectionsOnPart
 * moves nothing and keeps the contours and holes it finds again on the new part. Both return what
 * they removed with its old list position, which feeds the user's message and lets
 * RestoreSelections put it back. TakeSelections and GiveSelectionsBack instead copy and overwrite
 * whole lists. The last functions build and combine the motions.
 */
#include "rivelto/selection_carry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "camlib/cam_setup.h"
#include "camlib/hole.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/translate.h"

namespace {

// Matrix elements this close to 0 count as 0: a turn by a multiple of 90
// degrees leaves rounding of about 1e-16 where an exact 0 belongs.
constexpr double kZeroElement = 1e-9;
// A carried contour matches an edge of a new part within this (mm).
constexpr double kSameEdge = 0.01;
// A hole of a new part is the one of a drilling position within this (mm),
// the tolerance of the hole search.
constexpr double kSameHoleCentre = 0.127;

// The limit is absolute, which suits matrix elements and their differences but not lengths. NaN
// compares false and so does not count as 0.
bool IsZero(double v)
{
    return std::fabs(v) <= kZeroElement;
}

// X and Y do not depend on Z, nor Z on X and Y: horizontal planes stay
// horizontal.
bool KeepsLevel(const Matrix3d& m)
{
    // The last test rules out a matrix that flattens Z. A half turn about X passes with m(2, 2) =
    // -1; a quarter turn about X fails, since it swaps Y and Z.
    return IsZero(m(0, 2)) && IsZero(m(1, 2)) && IsZero(m(2, 0)) && IsZero(m(2, 1)) && !IsZero(m(2, 2));
}

// Level, and the top stays on top.
bool KeepsTopUp(const Matrix3d& m)
{
    // A half turn about X or a mirror in Z is level but has m(2, 2) below 0, so it fails here.
    return KeepsLevel(m) && m(2, 2) > 0.0;
}

// Both parts have to agree: half turns about (0, 0) and about (10, 0) have the same matrix, and
// only their origins, (0, 0) and (20, 0), tell them apart.
bool SameMotion(const RigidTransform& a, const RigidTransform& b)
{
    const Matrix3d ma = a.GetMatrix();
    const Matrix3d mb = b.GetMatrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!IsZero(ma(i, j) - mb(i, j))) return false;
        }
    }
    return a.GetOrigin().Distance(b.GetOrigin()) <= 1e-6;
}

// The offset of a contour does not depend on the order of its points (it
// is taken counter-clockwise), so a mirrored path keeps its side as it is.
void CarryPath(CPolylinef& path, const RigidTransform& motion)
{
    for (Pointf& p : path.points_) p = motion.Apply(p);
}

// Every operation of every set-up, in order.
std::vector<std::shared_ptr<CMachineOp>> OperationsOf(const CJob& job)
{
    std::vector<std::shared_ptr<CMachineOp>> ops;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        for (std::shared_ptr<CMachineOp>& op : setup->GetOperations()) ops.push_back(std::move(op));
    }
    return ops;
}

// The regions of one list that follow; the others go to dropped.
void CarryRegions(std::vector<CPolyline>& regions, const SelectionMotion& motionOf,
                  std::vector<std::pair<std::size_t, CPolyline>>& dropped)
{
    // The index stored with a dropped region is its place in the list before anything was removed,
    // as PutBack expects.
    std::vector<CPolyline> kept;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        CPolyline& region = regions[i];
        std::optional<RigidTransform> motion;
        bool alike = true;
        for (const Point& p : region.points_) {
            // Regions carry no edge id, so the motion is looked up point by point. One point
            // without a motion, or with another motion than the point before it, drops the whole
            // region, because moving its corners differently would distort it.
            const std::optional<RigidTransform> here = motionOf(std::string(), p);
            if (!here || (motion && !SameMotion(*motion, *here))) {
                alike = false;
                break;
            }
            motion = here;
        }
        // Level is enough here, so a region follows a part that is turned upside down, unlike
        // contours and holes. A region without points has no motion and is kept as it is.
        if (!alike || (motion && !KeepsLevel(motion->GetMatrix()))) {
            dropped.emplace_back(i, std::move(region));
            continue;
        }
        if (motion) {
            for (Point& p : region.points_) p = motion->Apply(p);
        }
        kept.push_back(std::move(region));
    }
    regions = std::move(kept);
}

// Carries the contours of one operation; true when any was there.
bool CarryContours(std::vector<ContourSelection>& contours, const SelectionMotion& motionOf,
                   DroppedSelections::OfOperation& dropped)
{
    // True means that the operation had contours, not that any was kept: losing all of them
    // changes the toolpath too, and the caller marks it dirty on this result.
    if (contours.empty()) return false;
    std::vector<ContourSelection> kept;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        ContourSelection& contour = contours[i];
        // The first point speaks for the whole contour, and the motion function may go by the edge
        // id before it looks at the point. An empty path is looked up at the default point.
        const Point at = contour.path.Size() > 0 ? Point(contour.path[0]) : Point();
        const std::optional<RigidTransform> motion = motionOf(contour.uuid, at);
        // Cleared before the test, so a dropped contour that is put back later also comes without
        // offsets that belonged to the earlier state.
        contour.offsets.clear();
        if (!motion || !KeepsTopUp(motion->GetMatrix())) {
            dropped.contours.emplace_back(i, std::move(contour));
            continue;
        }
        CarryPath(contour.path, *motion);
        kept.push_back(std::move(contour));
    }
    contours = std::move(kept);
    return true;
}

// Carries the holes of a drilling operation; true when any was there. A
// through hole's bottom moves with the part and its drill passes it by the
// break-through as before, which a scale of the part does not stretch.
bool CarryHoles(rvOpDrilling& drilling, const SelectionMotion& motionOf, DroppedSelections::OfOperation& dropped)
{
    const std::vector<DrillLocation>& holes = drilling.GetLocations();
    if (holes.empty()) return false;
    std::vector<DrillLocation> kept;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        // The stored z of a through hole lies below the part by the break-through, so that is
        // taken off before the motion and added after it. With a bottom at -10 and a break-through
        // of 1, z is -11; a scale of 2 moves the bottom to -20 and z to -21, not to -22.
        const double below = holes[i].hole == DrilledHole::Through ? drilling.GetBreakThrough() : 0.0;
        const Point at(holes[i].p.x, holes[i].p.y, holes[i].z + below);
        const std::optional<RigidTransform> motion = motionOf(std::string(), at);
        if (!motion || !KeepsTopUp(motion->GetMatrix())) {
            dropped.holes.emplace_back(i, holes[i]);
            continue;
        }
        const Point moved = motion->Apply(at);
        // The hole keeps its kind. The new list is handed over only after the loop, since holes
        // may refer to the list being replaced.
        kept.push_back(DrillLocation{Point2d(moved.x, moved.y), moved.z - below, holes[i].hole});
    }
    drilling.SetLocations(std::move(kept));
    return true;
}

// From A B C D with B (1) and D (3) taken out, A C remains; B goes in at 1, then D at 3, and the
// old order is back. In descending order D would have no place 3 yet. If the list has become
// shorter meanwhile, the position is capped and the item goes to the end.
template <class T>
void PutBack(std::vector<T>& list, const std::vector<std::pair<std::size_t, T>>& taken)
{
    // Ascending indices: each goes where it stood among those before it.
    for (const auto& [index, item] : taken) list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), item);
}

// The operations that lost selections, each toolpath once: the copy a
// further set-up holds of it (the same id) lost the same ones.
std::vector<const DroppedSelections::OfOperation*> ToolpathsOf(const DroppedSelections& dropped)
{
    // The pointers lead into dropped.operations, so the result must not outlive dropped or a
    // change to that list.
    std::vector<const DroppedSelections::OfOperation*> toolpaths;
    std::set<std::string> ids;
    // insert reports true only for an id not yet in the set, so the first entry of each toolpath
    // stands for its copies.
    for (const DroppedSelections::OfOperation& of : dropped.operations)
        if (ids.insert(of.op->GetId()).second) toolpaths.push_back(&of);
    return toolpaths;
}

// The names of the toolpaths that lost selections, for the message.
std::wstring OperationNames(const DroppedSelections& dropped)
{
    std::wstring names;
    for (const DroppedSelections::OfOperation* of : ToolpathsOf(dropped)) {
        if (!names.empty()) names += L", ";
        names += L"\"" + of->op->GetName() + L"\"";
    }
    return names;
}

// The edge records of every object of the model; none without a model.
std::vector<const PolygonEdge*> EdgesOf(const CPolygonModel2* model)
{
    // The pointers lead to records the model's objects hold, so they are good only while the model
    // keeps its edges unchanged.
    std::vector<const PolygonEdge*> edges;
    if (!model) return edges;
    for (const CPolygonModel2::ObjectPtr& object : model->GetObjectList()) {
        for (const PolygonEdge& edge : *object->GetEdges()) edges.push_back(&edge);
    }
    return edges;
}

// The same points within tolerance in the same cyclic order, forward or
// backward, from any start: an edge loop found again after a turn may
// start at another corner.
bool SameLoop(const CPolylinef& a, const CPolylinef& b, double tolerance)
{
    // Two empty paths do not count as the same loop, and this also keeps n = 0 away from the
    // remainders below.
    const int n = a.Size();
    if (n != b.Size() || n == 0) return false;
    for (int shift = 0; shift < n; ++shift) {
        // Each point of b that lies on a[0] is tried as the start, in both directions. A failed
        // try does not end the search, because several points may lie within tolerance of a[0].
        if (Point(a[0]).Distance(Point(b[shift])) > tolerance) continue;
        for (const int step : {1, -1}) {
            bool same = true;
            for (int i = 1; i < n && same; ++i) {
                // The second remainder brings negative values back into range when stepping
                // backward: with n = 4, shift = 1 and i = 3, 1 - 3 = -2 gives -2, then +4 and the
                // remainder give 2.
                const int j = ((shift + step * i) % n + n) % n;
                same = Point(a[i]).Distance(Point(b[j])) <= tolerance;
            }
            if (same) return true;
        }
    }
    return false;
}

// The edge the path lies on; null when none.
const PolygonEdge* EdgeUnder(const std::vector<const PolygonEdge*>& edges, const CPolylinef& path)
{
    // SamePath is asked first, SameLoop covers loops that start elsewhere. The first edge that
    // passes wins, in the order of the model's objects.
    const auto edge = std::find_if(edges.begin(), edges.end(), [&](const PolygonEdge* e) {
        return SamePath(e->polyline, path, kSameEdge) || SameLoop(e->polyline, path, kSameEdge);
    });
    return edge == edges.end() ? nullptr : *edge;
}

// The round holes of every part object of the model.
std::vector<hole> HolesOf(const CPolygonModel2& part)
{
    // Supports are passed over, so a drilling position is not kept because of a hole that belongs
    // to a support.
    std::vector<hole> holes;
    for (const CPolygonModel2::ObjectPtr& object : part.GetObjectList()) {
        if (!object->IsSupport()) FindHoles(object, holes, 0.0, kSameHoleCentre);
    }
    return holes;
}

}  // namespace

// notOnNewPart only selects the wording of the message and does not count as something dropped.
bool DroppedSelections::Empty() const
{
    return operations.empty() && machineRegions.empty() && exclusionRegions.empty();
}

// The text is put together from the counts that are above 0. If two toolpaths lose the same loop
// and a spot drill and a drill lose the same hole, it reports 1 contour and 1 position but names
// all four toolpaths.
std::wstring DroppedSelections::Message() const
{
    if (Empty()) return {};
    // What the user picked, each once: a loop that two toolpaths follow,
    // or a hole that a spot drill and a drill both reach, is one.
    std::vector<const ContourSelection*> contours;
    std::vector<const DrillLocation*> holes;
    for (const OfOperation* of : ToolpathsOf(*this)) {
        for (const auto& taken : of->contours) {
            const ContourSelection& contour = taken.second;
            const bool counted = std::any_of(contours.begin(), contours.end(), [&](const ContourSelection* other) {
                // Contours with an id are the same when the ids are; without one, only the path
                // can tell.
                return contour.uuid.empty() ? SamePath(other->path, contour.path, kSameEdge)
                                            : other->uuid == contour.uuid;
            });
            if (!counted) contours.push_back(&contour);
        }
        for (const auto& taken : of->holes) {
            const DrillLocation& at = taken.second;
            const bool counted = std::any_of(holes.begin(), holes.end(), [&](const DrillLocation* other) {
                // Depth is left out on purpose of the comparison: a spot drill and a drill in one
                // hole end at different z.
                return std::hypot(other->p.x - at.p.x, other->p.y - at.p.y) <= kSameHoleCentre;
            });
            if (!counted) holes.push_back(&at);
        }
    }
    // Regions belong to the job and not to a toolpath, so they are counted as they are, without a
    // search for duplicates.
    const std::size_t regions = machineRegions.size() + exclusionRegions.size();
    std::wstring text =
        notOnNewPart
            ? TranslateText("Some selections made on the part you replaced are not on the new part and were removed:")
            : TranslateText("Some selections made on the part cannot follow it to its new place and were removed:");
    if (!contours.empty()) text += fmt::format(L"\n{} {}", contours.size(), TranslateText("picked contour(s)"));
    if (!holes.empty()) text += fmt::format(L"\n{} {}", holes.size(), TranslateText("drilling position(s)"));
    if (regions > 0) text += fmt::format(L"\n{} {}", regions, TranslateText("machining region(s)"));
    if (!operations.empty())
        text += L"\n" + TranslateText("Toolpaths to set up again:") + L" " + OperationNames(*this);
    return text;
}

// One motion for the whole part: the edge id and the point are ignored, so a selection is dropped
// here only when the motion tilts it or, for contours and holes, turns the top down.
DroppedSelections CarrySelections(CJob& job, const CGeometry* part, const RigidTransform& motion)
{
    return CarrySelections(job, part,
                           [motion](const std::string&, const Point&) { return std::optional(motion); });
}

// The contours are moved first and then compared with the edges of part, so part has to stand in
// its new place already. With a null part, or one that is no polygon model, there are no edges to
// compare and the ids stay as they were.
DroppedSelections CarrySelections(CJob& job, const CGeometry* part, const SelectionMotion& motionOf)
{
    const std::vector<const PolygonEdge*> edges = EdgesOf(dynamic_cast<const CPolygonModel2*>(part));
    DroppedSelections dropped;
    CarryRegions(job.MachineBoundary(), motionOf, dropped.machineRegions);
    CarryRegions(job.MachineExclusion(), motionOf, dropped.exclusionRegions);
    for (const std::shared_ptr<CMachineOp>& op : OperationsOf(job)) {
        DroppedSelections::OfOperation of{op, {}, {}};
        bool carried = false;
        if (const std::shared_ptr<CMachineOp2D> contourOp = AsMachineOp2D(op)) {
            carried = CarryContours(*contourOp->GetContours(), motionOf, of);
            for (ContourSelection& contour : *contourOp->GetContours()) {
                // The contour takes the id of the edge now under it, so that later lookups by id
                // find it. Without a match the old id stays.
                if (const PolygonEdge* edge = EdgeUnder(edges, contour.path)) contour.uuid = edge->uuid;
            }
        }
        else if (const auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(op))
            carried = CarryHoles(*drilling, motionOf, of);
        // An operation that lost all its selections is marked as well, since its toolpath no
        // longer fits them.
        if (carried) op->MarkDirty();
        if (!of.contours.empty() || !of.holes.empty()) dropped.operations.push_back(std::move(of));
    }
    return dropped;
}

// Bounds, motions and edge ids are copied into the returned function, so it may outlive the model
// and does not see later changes. The bounds are compared with points as the selections hold them,
// that is, before they are carried.
SelectionMotion PlacementMotions(const CPolygonModel2& model)
{
    struct Placed {
        BoundingBox box;
        RigidTransform motion;
        std::set<std::string> edgeIds;
    };
    std::vector<Placed> objects;
    for (const CPolygonModel2::ObjectPtr& object : model.GetObjectList()) {
        Placed placed{object->GetBounds(), object->GetPlacementMotion(), {}};
        for (const PolygonEdge& edge : *object->GetEdges()) placed.edgeIds.insert(edge.uuid);
        objects.push_back(std::move(placed));
    }
    // The one motion of the objects that pass, when they all move alike.
    const auto alike = [objects](const auto& passes) -> std::optional<RigidTransform> {
        // No motion comes back in two cases: no object passes, or two that pass move differently.
        std::optional<RigidTransform> motion;
        bool any = false;
        for (const Placed& placed : objects) {
            if (!passes(placed)) continue;
            if (any && !SameMotion(*motion, placed.motion)) return std::nullopt;
            motion = placed.motion;
            any = true;
        }
        return motion;
    };
    // The lookup goes from the surest sign to the weakest: the object that owns the edge, then the
    // objects under the point, then all of them. Say one object moves by 5 in X and another stays:
    // a point over one of them takes that one's motion, while a point over both, or over neither,
    // has no motion and its selection is dropped.
    return [objects, alike](const std::string& edgeId, const Point& at) -> std::optional<RigidTransform> {
        if (!edgeId.empty()) {
            for (const Placed& placed : objects) {
                if (placed.edgeIds.count(edgeId) > 0) return placed.motion;
            }
        }
        // Only X and Y count, so a pick above or below the part still belongs to it. The margin
        // takes in points on the border that rounding has put just outside.
        const auto under = [&at](const Placed& placed) {
            return placed.box.IsValid() && at.x >= placed.box.min.x - kSameEdge &&
                   at.x <= placed.box.max.x + kSameEdge && at.y >= placed.box.min.y - kSameEdge &&
                   at.y <= placed.box.max.y + kSameEdge;
        };
        // Asked separately because alike gives the same empty answer for no object and for objects
        // that disagree; only the first may fall back to all objects.
        const bool underSome = std::any_of(objects.begin(), objects.end(), under);
        if (underSome) return alike(under);
        return alike([](const Placed&) { return true; });
    };
}

// Puts the dropped items back at their old coordinates and leaves the kept ones where they are
// now; moving those back takes a carry with the opposite motion. It should run before the lists
// are edited otherwise, as the stored indices refer to their old order.
void RestoreSelections(CJob& job, const DroppedSelections& dropped)
{
    PutBack(job.MachineBoundary(), dropped.machineRegions);
    PutBack(job.MachineExclusion(), dropped.exclusionRegions);
    const std::vector<std::shared_ptr<CMachineOp>> ops = OperationsOf(job);
    for (const DroppedSelections::OfOperation& of : dropped.operations) {
        // Operations are matched by pointer, so one removed from the job since is skipped, and a
        // copy with the same id does not stand in for it.
        if (std::find(ops.begin(), ops.end(), of.op) == ops.end()) continue;
        if (const std::shared_ptr<CMachineOp2D> contourOp = AsMachineOp2D(of.op))
            PutBack(*contourOp->GetContours(), of.contours);
        if (const auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(of.op)) {
            // The holes are changed in a copy and set as a whole, unlike the contours, which are
            // edited in place.
            std::vector<DrillLocation> holes = drilling->GetLocations();
            PutBack(holes, of.holes);
            drilling->SetLocations(std::move(holes));
        }
        of.op->MarkDirty();
    }
}

// The counterpart of CarrySelections for another part: coordinates stay and only the edge ids are
// renewed. Machining regions are not examined, so they stay in the job.
DroppedSelections KeepSelectionsOnPart(CJob& job, const CPolygonModel2& part)
{
    const std::vector<const PolygonEdge*> edges = EdgesOf(&part);
    std::vector<hole> holes;
    // The hole search runs at most once, and only when a drilling operation has positions to
    // check. A flag is needed because a part without holes leaves the list empty after the search
    // too.
    bool holesFound = false;

    DroppedSelections dropped;
    dropped.notOnNewPart = true;
    for (const std::shared_ptr<CMachineOp>& op : OperationsOf(job)) {
        DroppedSelections::OfOperation of{op, {}, {}};
        bool looked = false;
        if (const std::shared_ptr<CMachineOp2D> contourOp = AsMachineOp2D(op)) {
            std::vector<ContourSelection>& contours = *contourOp->GetContours();
            looked = !contours.empty();
            std::vector<ContourSelection> kept;
            for (std::size_t i = 0; i < contours.size(); ++i) {
                ContourSelection& contour = contours[i];
                contour.offsets.clear();
                const PolygonEdge* edge = EdgeUnder(edges, contour.path);
                if (!edge) {
                    of.contours.emplace_back(i, std::move(contour));
                    continue;
                }
                // The new part's edges have their own ids, so the contour is tied to the edge that
                // its path was found on.
                contour.uuid = edge->uuid;
                kept.push_back(std::move(contour));
            }
            contours = std::move(kept);
        } else if (const auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(op)) {
            looked = !drilling->GetLocations().empty();
            if (looked && !holesFound) {
                holes = HolesOf(part);
                holesFound = true;
            }
            std::vector<DrillLocation> kept;
            const std::vector<DrillLocation>& locations = drilling->GetLocations();
            for (std::size_t i = 0; i < locations.size(); ++i) {
                const DrillLocation& at = locations[i];
                const bool onHole = std::any_of(holes.begin(), holes.end(), [&](const hole& h) {
                    // The drill may end up to one diameter below the hole, which leaves room for a
                    // break-through. For a hole of 6 mm from -10 to 0, z = -11 is kept and z = -17
                    // is dropped, as it lies below -16.
                    return std::hypot(h.p.x - at.p.x, h.p.y - at.p.y) <= kSameHoleCentre &&
                           at.z >= h.zmin - h.diameter && at.z <= h.zmax;
                });
                if (onHole) kept.push_back(at);
                else of.holes.emplace_back(i, at);
            }
            if (looked) drilling->SetLocations(std::move(kept));
        }
        // Marked even when all its selections were found again, because they now refer to another
        // part.
        if (looked) op->MarkDirty();
        if (!of.contours.empty() || !of.holes.empty()) dropped.operations.push_back(std::move(of));
    }
    return dropped;
}

// Copies the lists, so later edits in the job do not reach the result. Operations with empty lists
// are recorded too, which lets GiveSelectionsBack empty a list that was filled in the meantime.
JobSelections TakeSelections(const CJob& job)
{
    JobSelections kept;
    kept.machineRegions = job.MachineBoundary();
    kept.exclusionRegions = job.MachineExclusion();
    for (const std::shared_ptr<CMachineOp>& op : OperationsOf(job)) {
        if (const std::shared_ptr<CMachineOp2D> contourOp = AsMachineOp2D(op))
            kept.operations.push_back({op, *contourOp->GetContours(), {}});
        else if (const auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(op))
            kept.operations.push_back({op, {}, drilling->GetLocations()});
    }
    return kept;
}

// Overwrites the lists instead of inserting, so it also undoes motions and new picks. Operations
// added since TakeSelections keep what they have, and those removed since are skipped.
void GiveSelectionsBack(CJob& job, const JobSelections& kept)
{
    job.MachineBoundary() = kept.machineRegions;
    job.MachineExclusion() = kept.exclusionRegions;
    const std::vector<std::shared_ptr<CMachineOp>> ops = OperationsOf(job);
    for (const JobSelections::OfOperation& of : kept.operations) {
        if (std::find(ops.begin(), ops.end(), of.op) == ops.end()) continue;
        if (const std::shared_ptr<CMachineOp2D> contourOp = AsMachineOp2D(of.op)) *contourOp->GetContours() = of.contours;
        else if (const auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(of.op)) drilling->SetLocations(of.holes);
        of.op->MarkDirty();
    }
}

// Geometry that is no polygon model is treated as a part without edges or holes, so all contours
// and drilling positions are dropped and reported.
void KeepJobForNewPart(const std::shared_ptr<CRiveltoDoc>& doc, bool orientedNext, EditChanges* changes)
{
    if (orientedNext) CRiveltoDoc::RefitStockWhileOrienting(doc, changes);
    else CRiveltoDoc::RefitStock(doc, changes);
    const std::shared_ptr<CJob> job = doc->GetJob();
    const auto part = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
    NoteDroppedSelections(KeepSelectionsOnPart(*job, part ? *part : CPolygonModel2()), changes);
    job->InvalidateAll();
}

// The message is built at once and stored as text, so changes does not depend on dropped
// afterwards. With null changes nothing is recorded.
void NoteDroppedSelections(const DroppedSelections& dropped, EditChanges* changes)
{
    if (changes && !dropped.Empty()) changes->selectionsDropped.push_back(dropped.Message());
}


// The rotation is set first, because the origin is found by applying it to the centre: what the
// turn moves the centre by is added back. For a half turn about Z at (10, 0, 0) the centre goes to
// (-10, 0, 0), so the origin is (20, 0, 0), and (12, 0, 0) ends at -12 + 20 = 8.
RigidTransform TurnAbout(const Point& axis, const Point& centre, double degrees)
{
    RigidTransform turn;
    turn.SetRotation(axis, degrees * std::numbers::pi / 180.0);
    turn.SetOrigin(centre - turn.Apply(centre));
    return turn;
}

// A negative factor mirrors. With z = -1 the motion is level but turns the top down, so regions
// follow it while contours and holes are dropped.
RigidTransform ScaleAboutOrigin(double x, double y, double z)
{
    RigidTransform scale;
    scale.SetMatrix(Matrix3d(x, 0, 0, 0, y, 0, 0, 0, z));
    return scale;
}

RigidTransform MoveBy(const Point& offset)
{
    RigidTransform move;
    move.SetOrigin(offset);
    return move;
}

// Applies first and then second, and the order matters. A scale of 2 followed by a move of 5 in X
// takes 1 to 7; the move followed by the scale gives the origin 10 and takes 1 to 12.
RigidTransform Then(const RigidTransform& first, const RigidTransform& second)
{
    // (p·A + a)·B + b = p·(A·B) + (a·B + b).
    const Matrix3d a = first.GetMatrix();
    const Matrix3d b = second.GetMatrix();
    double m[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
    }
    RigidTransform both;
    both.SetMatrix(Matrix3d(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]));
    both.SetOrigin(second.Apply(first.GetOrigin()));
    return both;
}

RigidTransform Undoing(const RigidTransform& motion)
{
    RigidTransform inverse;
    inverse.SetMatrix(motion.GetMatrix().Inverse(0.0));
    inverse.SetOrigin(Point() - MultiplyMatrixVector(motion.GetOrigin(), inverse.GetMatrix()));
    return inverse;
}
