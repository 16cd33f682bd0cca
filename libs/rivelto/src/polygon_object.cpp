/*
 * Holds one mesh as triangles with its box, a separate placement and the edge lines drawn on it,
 * along with the settings for edge finding and the line test the model shares. Open chains and
 * closed loops are the raw material; RebuildEdges joins them into the edge list, whose entries
 * carry ids. A null list means edges are still to be built, which CheckModel does. Code that moves
 * vertices must move chains, loops and edges alike and then recompute the box, since the placement
 * matrix is worked out from it. Reading from JSON finds the edges afresh and gives them back their
 * stored ids.
 */
#include "rivelto/polygon_object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <numbers>
#include <utility>

#include <glm/glm.hpp>

#include "camlib/unique_id.h"
#include "json_members.h"
#include "line_hits.h"
#include "rivelto/edge_chains.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/triangle_repair.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_geometry.h"
#include "rv/json_text.h"
#include "rv/json_value.h"
#include "rv/line_intersection.h"
#include "rv/rigid_transform.h"

// ------------------------------------------------------------ settings

namespace {

// Atomics, so that one thread may change a setting while another reads it; each value stands alone
// and no lock ties them together.
std::atomic<double> g_edgeAngle{20.0};
std::atomic<bool> g_edgeFinding{true};
// Archive looks for edges only below this count: with the default, 1499999 triangles are searched
// and 1500000 are not.
std::atomic<int> g_edgeMaxTriangles{1500000};

}  // namespace

double GetEdgeAngle()
{
    return g_edgeAngle;
}

void SetEdgeAngle(double degrees)
{
    g_edgeAngle = degrees;
}

bool IsEdgeFindingEnabled()
{
    return g_edgeFinding;
}

void SetEdgeFindingEnabled(bool on)
{
    g_edgeFinding = on;
}

int GetEdgeFindingMaxTriangles()
{
    return g_edgeMaxTriangles;
}

void SetEdgeFindingMaxTriangles(int count)
{
    g_edgeMaxTriangles = count;
}

// ------------------------------------------------------------ PolygonEdge

PolygonEdge::PolygonEdge() : uuid(MakeUniqueId("PGEDGE")) {}

// Building from a polyline draws a new id, whereas copying an existing edge keeps the id it has.
PolygonEdge::PolygonEdge(CPolylinef points) : polyline(std::move(points)), uuid(MakeUniqueId("PGEDGE")) {}

bool PolygonEdge::Archive(json_value& node, json_archive_mode mode)
{
    using rivelto_json::Member;
    // When reading, the points are also tested for being finite, and a failure makes the whole
    // edge invalid.
    bool ok = ArchiveJson(Member(node, mode, "polyline"), mode, polyline);
    // A point beyond the float range would be written as null.
    if (mode == json_archive_read && !rivelto_json::IsFinite(polyline.points_)) ok = false;
    ok = Member(node, mode, "uuid").Archive(mode, uuid) && ok;
    return ok;
}

// ------------------------------------------------------------ LineHits

void LineHits::AddTriangle(const Point& a, const Point& b, const Point& c)
{
    // The hit becomes a signed position t along the line, 0 at p1 and 1 at p2, and only the
    // smallest and largest are kept.
    Point q;
    if (!IntersectLineTriangle(a, b, c, p1_, p2_, q)) return;
    const double d1 = q.Distance(p1_);
    const double d2 = q.Distance(p2_);
    double t = d1 / length_;
    // Distances have no sign, so a hit behind p1 is known by being farther from p2 than the line
    // is long and nearer to p1. With length 10, a hit 5 behind p1 has d1 = 5 and d2 = 15, giving t
    // = -0.5; one 15 beyond p2 has d1 = 25 and d2 = 15 and stays at 2.5.
    if (d2 > length_ && d2 > d1) t = -t;
    // The first hit fills both ends, so a line that meets a single triangle returns the same point
    // twice. Later hits replace an end only when strictly outside it, so a repeated hit on a
    // shared edge changes nothing.
    if (!found_) {
        found_ = true;
        first_ = last_ = q;
        tMin_ = tMax_ = t;
    } else if (t < tMin_) {
        first_ = q;
        tMin_ = t;
    } else if (t > tMax_) {
        last_ = q;
        tMax_ = t;
    }
}

// Without a hit the two output points are left untouched.
bool LineHits::Result(Point& first, Point& last) const
{
    if (!found_) return false;
    first = first_;
    last = last_;
    return true;
}

// ------------------------------------------------------------ rvPolygonObject

namespace {

// The placement matrix applied to a point (as (x, y, z, 1)).
Pointf Placed(const glm::mat4& m, const Pointf& p)
{
    const glm::vec4 v = m * glm::vec4(p.x, p.y, p.z, 1.0f);
    return Pointf(v.x, v.y, v.z);
}

void PlacePolylines(const glm::mat4& m, std::vector<CPolylinef>& polylines)
{
    for (CPolylinef& polyline : polylines) {
        for (Pointf& p : polyline.points_) p = Placed(m, p);
    }
}

// The forward flag selects the move or its inverse, so mapping with true and then false returns
// the points, apart from rounding.
void MapPolylines(const RigidTransform& t, bool forward, std::vector<CPolylinef>& polylines)
{
    for (CPolylinef& polyline : polylines) {
        for (Pointf& p : polyline.points_) p = forward ? t.Apply(p) : t.ApplyInverse(p);
    }
}

void ScalePolylines(std::vector<CPolylinef>& polylines, double x, double y, double z)
{
    for (CPolylinef& polyline : polylines) polyline.ScaleXYZ(x, y, z);
}

// Copies the polylines, the first list before the second, and gives each resulting edge a new id.
std::shared_ptr<PolygonEdgeList> MakeEdgeList(const std::vector<CPolylinef>& first,
                                              const std::vector<CPolylinef>& second)
{
    auto list = std::make_shared<PolygonEdgeList>();
    list->reserve(first.size() + second.size());
    for (const CPolylinef& p : first) list->emplace_back(p);
    for (const CPolylinef& p : second) list->emplace_back(p);
    return list;
}

// SetRotation takes radians, so 90 degrees is passed as about 1.5708. No origin is set, which
// leaves the axis running through the coordinate origin.
RigidTransform RotationDegrees(const Point& axis, double degrees)
{
    RigidTransform t;
    t.SetRotation(axis, degrees * std::numbers::pi / 180.0);
    return t;
}

}  // namespace

// Two paths are the same if their points agree within the tolerance in order or in reverse, so A,
// B, C matches C, B, A. A closed loop that starts at another corner does not match. Two empty
// paths do.
bool SamePath(const CPolylinef& a, const CPolylinef& b, double tolerance)
{
    const int n = a.Size();
    if (n != b.Size()) return false;
    bool forward = true;
    for (int i = 0; i < n && forward; ++i) forward = a[i].Distance(b[i]) <= tolerance;
    if (forward) return true;
    for (int i = 0; i < n; ++i) {
        if (a[i].Distance(b[n - 1 - i]) > tolerance) return false;
    }
    return true;
}

rvPolygonObject::rvPolygonObject(int kind) : edges_(std::make_shared<PolygonEdgeList>()), kind_(kind) {}

// The edge list starts empty but not null, so it counts as built and RebuildEdges leaves it alone
// unless forced.
rvPolygonObject::rvPolygonObject(int kind, std::vector<CFace> triangles)
    : edges_(std::make_shared<PolygonEdgeList>()), triangles_(std::move(triangles)), kind_(kind)
{
    RecomputeBounds();
}

// The edge list copies the chains and loops before they are moved into their members. Members are
// initialised in the order the class declares them, so edges_ has to stay declared ahead of
// closedLoops_ and openChains_; otherwise it would be made from emptied vectors.
rvPolygonObject::rvPolygonObject(int kind, std::vector<CFace> triangles, std::vector<CPolylinef> openChains,
                                 std::vector<CPolylinef> closedLoops)
    : edges_(MakeEdgeList(openChains, closedLoops)),
      triangles_(std::move(triangles)),
      closedLoops_(std::move(closedLoops)),
      openChains_(std::move(openChains)),
      kind_(kind)
{
    RecomputeBounds();
}

// The edge list is shared by pointer, so it is copied here to keep a change in one object out of
// the other. The ids are copied with it, and a null list stays null, still to be built.
rvPolygonObject::rvPolygonObject(const rvPolygonObject& other)
    : edges_(other.edges_ ? std::make_shared<PolygonEdgeList>(*other.edges_) : nullptr),
      triangles_(other.triangles_),
      closedLoops_(other.closedLoops_),
      openChains_(other.openChains_),
      changes_(other.changes_),
      kind_(other.kind_),
      name_(other.name_),
      box_(other.box_),
      placement_(other.placement_)
{
}

std::shared_ptr<rvPolygonObject> rvPolygonObject::Clone() const
{
    return std::make_shared<rvPolygonObject>(*this);
}

// Hands out the triangles as stored; ForEachPlacedTriangle is the one that applies the placement.
void rvPolygonObject::ForEachTriangle(const TriangleCallback& f) const
{
    for (const CFace& face : triangles_) f(face.p1, face.p2, face.p3, face.normal);
}

// The visitor returns true to go on and false to stop.
void rvPolygonObject::VisitTriangles(const std::function<bool(const CFace&)>& visit) const
{
    for (const CFace& face : triangles_) {
        if (!visit(face)) return;
    }
}

void rvPolygonObject::ForEachPlacedTriangle(const TriangleCallback& f) const
{
    const glm::mat4 m = placement_.GetMatrix(box_);
    // The 3 by 3 part leaves out the shift, which must not act on a normal because it is a
    // direction and not a place.
    const glm::mat3 turn(m);
    for (const CFace& face : triangles_) {
        const glm::vec3 n = turn * glm::vec3(face.normal.x, face.normal.y, face.normal.z);
        Pointf normal(n.x, n.y, n.z);
        normal.TryMakeUnit();
        f(Placed(m, face.p1), Placed(m, face.p2), Placed(m, face.p3), normal);
    }
}

void rvPolygonObject::ClearTriangles()
{
    triangles_.clear();
    box_.Reset();
    // Dropping the pointer, not emptying the list, marks the edges as unbuilt and leaves the old
    // list whole for anyone who got it from GetEdges.
    edges_.reset();
    Changed();
}

// Joins the other object's stored coordinates to this one without looking at either placement;
// name and kind stay those of this object. The edges are dropped, so that the next CheckModel can
// join chains across the two.
void rvPolygonObject::Append(const rvPolygonObject& other)
{
    triangles_.insert(triangles_.end(), other.triangles_.begin(), other.triangles_.end());
    openChains_.insert(openChains_.end(), other.openChains_.begin(), other.openChains_.end());
    closedLoops_.insert(closedLoops_.end(), other.closedLoops_.begin(), other.closedLoops_.end());
    edges_.reset();
    Changed();
    RecomputeBounds();
}

// An estimate: chains, loops and name are not counted. A thousand triangles without edges give 256
// + 48000 = 48256.
unsigned rvPolygonObject::MemoryUsage() const
{
    unsigned bytes = 256u + 48u * static_cast<unsigned>(triangles_.size());
    if (edges_) {
        for (const PolygonEdge& edge : *edges_) bytes += static_cast<unsigned>(edge.polyline.MemoryUsage());
    }
    return bytes;
}

std::shared_ptr<rvIndexedPolygonObject> rvPolygonObject::MakeIndexedMesh() const
{
    // What the object is, never how it is shown: a highlighted or selected
    // object is the part.
    const MeshKind kind = kind_ == kSupport ? MeshKind::Tab : (kind_ == kCap ? MeshKind::Cap : MeshKind::Part);
    return rvIndexedPolygonObject::Build(triangles_, kind);
}

// The result is not null. If edges exist it is the object's own list, so later moves show in it;
// if not, it is a new empty list that the object does not keep.
std::shared_ptr<PolygonEdgeList> rvPolygonObject::GetEdges() const
{
    return edges_ ? edges_ : std::make_shared<PolygonEdgeList>();
}

void rvPolygonObject::AppendEdgePolylines(std::vector<CPolylinef>& out) const
{
    if (!edges_) return;
    for (const PolygonEdge& edge : *edges_) out.push_back(edge.polyline);
}

// Without force an existing list is kept, ids included. With force the edges get new ids, which a
// caller can restore through KeepEdgeIds.
void rvPolygonObject::RebuildEdges(bool force)
{
    if (edges_ && !force) return;
    // Flat chains are joined first, so that an outline in one plane closes
    // before upright chains can take its pieces.
    std::vector<CPolylinef> chains;
    // A chain counts as flat up to a height of 0.01: one rising 0.005 joins in the first pass, one
    // rising 2 waits for the second.
    std::vector<CPolylinef> steep;
    for (const CPolylinef& chain : openChains_) {
        (chain.GetBoundingBox().Size().z <= 0.01 ? chains : steep).push_back(chain);
    }
    std::vector<CPolylinef> joined;
    JoinEdgeChains(chains, joined);
    // The same vector goes through both passes, so what the first leaves in it can still be joined
    // to the steep chains.
    chains.insert(chains.end(), steep.begin(), steep.end());
    JoinEdgeChains(chains, joined);

    auto list = std::make_shared<PolygonEdgeList>();
    list->reserve(closedLoops_.size() + joined.size() + chains.size());
    for (const CPolylinef& p : closedLoops_) list->emplace_back(p);
    for (CPolylinef& p : joined) list->emplace_back(std::move(p));
    for (CPolylinef& p : chains) list->emplace_back(std::move(p));
    // The new list replaces the old by pointer, so a holder of the earlier list does not see it
    // change. It runs closed loops first, then joined paths, then leftover chains; KeepEdgeIds
    // relies on that order being repeatable.
    edges_ = std::move(list);
}

// Highlighting and selection share the one kind value, so each setter changes its half and keeps
// the other: a selected object becomes selected and highlighted, and goes back to selected.
// Support and cap objects are not among the cases and keep their kind.
void rvPolygonObject::SetHighlighted(bool on)
{
    if (on) {
        if (kind_ == kPlain) kind_ = kHighlighted;
        else if (kind_ == kSelected) kind_ = kSelectedHighlighted;
    } else {
        if (kind_ == kHighlighted) kind_ = kPlain;
        else if (kind_ == kSelectedHighlighted) kind_ = kSelected;
    }
}

// Mirrors SetHighlighted with the two states exchanged. Setting a state that is already set
// changes nothing.
void rvPolygonObject::SetSelected(bool on)
{
    if (on) {
        if (kind_ == kPlain) kind_ = kSelected;
        else if (kind_ == kHighlighted) kind_ = kSelectedHighlighted;
    } else {
        if (kind_ == kSelected) kind_ = kPlain;
        else if (kind_ == kSelectedHighlighted) kind_ = kHighlighted;
    }
}

// The check comes first and may itself remove triangles and build missing edges, so the move acts
// on the repaired mesh. Chains, loops and edges hold separate copies of their points, and each has
// to be moved.
void rvPolygonObject::Transform(const RigidTransform& t, bool forward)
{
    // The consistency check answers false without triangles: such an object
    // stays as it is.
    if (!CheckModel()) return;
    for (CFace& face : triangles_) {
        CFace2 moved(face);
        moved.Transform(t, forward);
        face = moved;
    }
    MapPolylines(t, forward, openChains_);
    MapPolylines(t, forward, closedLoops_);
    // The edges move with the part and keep their ids, so that a pick made
    // before still names its edge: a rigid move leaves every edge the same.
    if (edges_) {
        for (PolygonEdge& edge : *edges_) {
            for (Pointf& p : edge.polyline.points_) p = forward ? t.Apply(p) : t.ApplyInverse(p);
        }
    }
    Changed();
    RecomputeBounds();
}

// Turns about an axis through the coordinate origin, not through the middle of the part; the same
// holds for RotateY and RotateZ.
void rvPolygonObject::RotateX(double degrees)
{
    if (IsEmpty()) return;
    Transform(RotationDegrees(Point(1, 0, 0), degrees), true);
    Changed();
}

void rvPolygonObject::RotateY(double degrees)
{
    if (IsEmpty()) return;
    Transform(RotationDegrees(Point(0, 1, 0), degrees), true);
    Changed();
}

void rvPolygonObject::RotateZ(double degrees)
{
    if (IsEmpty()) return;
    Transform(RotationDegrees(Point(0, 0, 1), degrees), true);
    Changed();
}

// Goes through Transform, so the object is checked first and its edges keep their ids.
void rvPolygonObject::Translate(double x, double y, double z)
{
    if (IsEmpty()) return;
    RigidTransform t;
    t.SetOrigin(Point(x, y, z));
    Transform(t, true);
    Changed();
}

// Multiplies coordinates about the origin and, unlike Transform, runs no check first. Edges are
// scaled in place and so keep their ids; chains and loops follow, so that a later RebuildEdges
// gives lines of the same size.
void rvPolygonObject::Scale(double x, double y, double z)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fz = static_cast<float>(z);
    for (CFace& face : triangles_) {
        for (int i = 0; i < 3; ++i) {
            Pointf& p = face.Vertex(i);
            p.Set(p.x * fx, p.y * fy, p.z * fz);
        }
    }
    if (edges_) {
        for (PolygonEdge& edge : *edges_) edge.polyline.ScaleXYZ(x, y, z);
    }
    ScalePolylines(closedLoops_, x, y, z);
    ScalePolylines(openChains_, x, y, z);
    Changed();
    RecomputeBounds();
}

// This copy and the rotated and translated ones below leave the object itself alone. Their edges
// carry the same ids as the original's.
std::shared_ptr<rvPolygonObject> rvPolygonObject::CopyScaled(double x, double y, double z) const
{
    auto copy = Clone();
    copy->Scale(x, y, z);
    return copy;
}

std::shared_ptr<rvPolygonObject> rvPolygonObject::CopyRotatedX(double degrees) const
{
    auto copy = Clone();
    copy->RotateX(degrees);
    return copy;
}

std::shared_ptr<rvPolygonObject> rvPolygonObject::CopyRotatedY(double degrees) const
{
    auto copy = Clone();
    copy->RotateY(degrees);
    return copy;
}

std::shared_ptr<rvPolygonObject> rvPolygonObject::CopyRotatedZ(double degrees) const
{
    auto copy = Clone();
    copy->RotateZ(degrees);
    return copy;
}

std::shared_ptr<rvPolygonObject> rvPolygonObject::CopyTranslated(double x, double y, double z) const
{
    auto copy = Clone();
    copy->Translate(x, y, z);
    return copy;
}

void rvPolygonObject::ApplyTransform()
{
    // The matrix must be taken before the placement is reset and while box_ still describes the
    // unplaced triangles, as it is worked out from both.
    const glm::mat4 m = placement_.GetMatrix(box_);
    placement_ = ModelTransform();
    Changed();
    for (CFace& face : triangles_) {
        const Pointf a = Placed(m, face.p1);
        const Pointf b = Placed(m, face.p2);
        const Pointf c = Placed(m, face.p3);
        face.p1 = a;
        face.p2 = b;
        face.p3 = c;
        // The normal is taken from the placed corners, so it follows the winding. For a = (0,0,0),
        // b = (1,0,0), c = (0,1,0) it is (-1,1,0) x (-1,0,0) = (0,0,1). A triangle without area
        // has no direction and gets a default normal.
        Point n = (Point(c) - Point(b)).Cross(Point(a) - Point(b));
        face.normal = n.TryMakeUnit() ? Pointf(n) : Pointf();
    }
    PlacePolylines(m, closedLoops_);
    PlacePolylines(m, openChains_);
    if (edges_) {
        for (PolygonEdge& edge : *edges_) {
            for (Pointf& p : edge.polyline.points_) p = Placed(m, p);
        }
    }
    RecomputeBounds();
}

// Not only a test: it removes bad triangles and builds edges when there are none yet. If triangles
// were removed, the box is renewed and the edges are rebuilt by force, with new ids. False means
// there were no triangles to begin with.
bool rvPolygonObject::CheckModel()
{
    if (triangles_.empty()) return false;
    const bool removed = RepairTriangles(triangles_) > 0;
    if (removed) {
        Changed();
        RecomputeBounds();
    }
    RebuildEdges(removed);
    return true;
}

// Has to follow a change of vertices, because the placement matrix depends on box_ and a stale box
// would misplace the object.
void rvPolygonObject::RecomputeBounds()
{
    box_ = GetBoundingBox(triangles_);
}

// ApplyInverse takes points from the common coordinates into the frame: with its origin at x = 10
// and no turn, a vertex at 12 counts as 2.
BoundingBox rvPolygonObject::GetBoundsInFrame(const RigidTransform& frame) const
{
    BoundingBox box;
    for (const CFace& face : triangles_) {
        for (int i = 0; i < 3; ++i) box.Extend(Point(frame.ApplyInverse(face.Vertex(i))));
    }
    return box;
}

RigidTransform rvPolygonObject::GetPlacementMotion() const
{
    // glm's column-vector m·p is the row-vector p·M with M(i, j) = m[i][j].
    const glm::mat4 m = placement_.GetMatrix(box_);
    RigidTransform motion;
    motion.SetMatrix(Matrix3d(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]));
    // glm stores the shift in the fourth column, which is m[3].
    motion.SetOrigin(Point(m[3][0], m[3][1], m[3][2]));
    return motion;
}

// Places the vertices and not the corners of box_, which would give too large a box after a turn:
// for a round disc 10 across turned by 45 degrees, the box corners would span about 14.1, the
// vertices about 10.
BoundingBox rvPolygonObject::GetTransformedBounds() const
{
    const glm::mat4 m = placement_.GetMatrix(box_);
    BoundingBox box;
    for (const CFace& face : triangles_) {
        for (int i = 0; i < 3; ++i) box.Extend(Point(Placed(m, face.Vertex(i))));
    }
    return box;
}

// Tests the stored triangles without the placement, so the line has to be given in those same
// coordinates.
bool rvPolygonObject::IntersectLine(const Point& p1, const Point& p2, Point& first, Point& last) const
{
    LineHits hits(p1, p2);
    if (!hits.HasDirection()) return false;
    for (const CFace& face : triangles_) hits.AddTriangle(Point(face.p1), Point(face.p2), Point(face.p3));
    return hits.Result(first, last);
}

void rvPolygonObject::KeepEdgeIds(const PolygonEdgeList& stored)
{
    // Edges found from the same triangles come in the same order: each is
    // first compared with the stored record at its own place, then with the
    // records not yet matched. Points read back from a file lie within a
    // millionth of a millimetre of those written.
    constexpr double kTolerance = 1e-4;
    if (!edges_ || stored.empty()) return;
    std::vector<bool> used(stored.size(), false);
    for (std::size_t i = 0; i < edges_->size(); ++i) {
        PolygonEdge& edge = (*edges_)[i];
        std::size_t match = stored.size();
        // The record at the same place may already have been claimed by an earlier edge, hence the
        // test of used. With stored A, B and edges B, A, the first edge finds B by the search, and
        // the second then finds A.
        if (i < stored.size() && !used[i] && SamePath(edge.polyline, stored[i].polyline, kTolerance)) {
            match = i;
        } else {
            for (std::size_t j = 0; j < stored.size(); ++j) {
                if (!used[j] && SamePath(edge.polyline, stored[j].polyline, kTolerance)) {
                    match = j;
                    break;
                }
            }
        }
        // An edge without a partner keeps the new id it was built with.
        if (match == stored.size()) continue;
        // Each stored id is handed out once at most, so two equal paths cannot end up with the
        // same record.
        used[match] = true;
        edge.uuid = stored[match].uuid;
    }
}

namespace {

// The list whose index the member holds, or null when it holds none.
template <class List>
List* StreamedList(const json_value& member, std::vector<List>& lists)
{
    // An integer in place of the array refers to a list already read as a stream. Null tells the
    // caller to read the member as an ordinary array, which then rejects or accepts it.
    int index = -1;
    if (!member.IsInt() || !member.GetInt(index, false)) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= lists.size()) return nullptr;
    List& list = lists[static_cast<std::size_t>(index)];
    // An error met while streaming was kept in the list and is thrown only here, when an object
    // asks for that list.
    if (list.threw) throw json_archive_error(list.error);
    return &list;
}

// Faces and edges a few thousand to a piece: about a megabyte of text.
constexpr int kFacesPerPiece = 3000;

void WriteFaces(rv::json_text::Sink& sink, const std::vector<CFace>& faces, int level)
{
    using namespace rv::json_text;
    // No faces would mean no pieces, and the brackets are written by the pieces, so the empty
    // array needs its own case.
    if (faces.empty()) {
        sink.Write("[]");
        return;
    }
    const int n = static_cast<int>(faces.size());
    // Rounds up: 6001 faces give (6001 + 2999) / 3000 = 3 pieces, the last with a single face.
    const int pieces = (n + kFacesPerPiece - 1) / kFacesPerPiece;
    sink.WritePieces(pieces, [&](int piece, std::string& out) {
        const int begin = piece * kFacesPerPiece;
        const int end = std::min(n, begin + kFacesPerPiece);
        out.reserve(static_cast<std::size_t>(end - begin) * 360);
        for (int i = begin; i < end; ++i) {
            // Face 0 opens the outer array and later faces bring their own comma. A piece
            // therefore depends on its number alone and needs nothing from the piece before it.
            out += i == 0 ? "[[" : ",[";
            const CFace& face = faces[static_cast<std::size_t>(i)];
            // The normal is stored as a fourth point after the three corners.
            const Pointf* corners[4] = {&face.p1, &face.p2, &face.p3, &face.normal};
            for (int k = 0; k < 4; ++k) {
                if (k > 0) out.push_back(',');
                AppendPoint(out, *corners[k], level + 2);
            }
            out.push_back(']');
        }
        // Only the piece that reaches the last face closes the outer array.
        if (end == n) out.push_back(']');
    });
}

// Writes an empty array when there is no list, so the member is present either way.
void WriteEdges(rv::json_text::Sink& sink, const PolygonEdgeList* edges, int level)
{
    using namespace rv::json_text;
    std::string out = "[";
    const std::size_t indent = static_cast<std::size_t>(level + 1);
    if (edges) {
        for (std::size_t i = 0; i < edges->size(); ++i) {
            const PolygonEdge& edge = (*edges)[i];
            if (i > 0) out.push_back(',');
            out += "{\n";
            out.append(indent, '\t');
            out += "\"polyline\":[";
            for (std::size_t k = 0; k < edge.polyline.points_.size(); ++k) {
                if (k > 0) out.push_back(',');
                AppendPoint(out, edge.polyline.points_[k], level + 3);
            }
            out += "],\n";
            out.append(indent, '\t');
            out += "\"uuid\":";
            AppendQuoted(out, edge.uuid);
            out.push_back('\n');
            out.append(indent, '\t');
            out += "}\n";
            // The text is handed on after a whole edge once it passes 1048576 bytes, which keeps
            // the buffer small for meshes with many edges. The closing bracket goes out with the
            // last rest.
            if (out.size() > (std::size_t{1} << 20)) {
                sink.Write(out);
                out.clear();
            }
        }
    }
    out.push_back(']');
    sink.Write(out);
}

}  // namespace

// Reads or writes the object in one routine so that both use the same members. While reading,
// faces and edges may come from lists streamed earlier, with the member holding only an index. A
// failure in one part makes the result false, but the following parts are still read.
bool rvPolygonObject::Archive(json_value& node, json_archive_mode mode, StreamedMeshLists* lists)
{
    using rivelto_json::Member;
    const bool reading = mode == json_archive_read;
    // Streamed lists matter for reading only; clearing the pointer sends writing down the ordinary
    // path.
    if (!reading) lists = nullptr;
    const bool nameOk = Member(node, mode, "name").Archive(mode, name_);
    // Archived through a copy, so that box_ is not overwritten by what the node holds.
    BoundingBox bounds = box_;
    const bool boundsOk = Member(node, mode, "bounds").Archive(mode, bounds);
    int kind = kind_;
    const bool typeOk = Member(node, mode, "type").Archive(mode, kind);
    // The kind is taken over only when name, bounds and type were all read; otherwise the object
    // keeps the one it had.
    if (reading && nameOk && boundsOk && typeOk) kind_ = kind;
    bool ok = nameOk && boundsOk && typeOk;
    json_value& trianglesNode = Member(node, mode, "triangles");
    if (StreamedMeshLists::Faces* faces = lists ? StreamedList(trianglesNode, lists->faces) : nullptr) {
        // Moved and not copied, which spares a second copy of the mesh but empties the streamed
        // list, so an index is meant for one object.
        triangles_ = std::move(faces->faces);
        ok = faces->ok && ok;
    } else {
        ok = rivelto_json::ArchiveFaces(trianglesNode, mode, triangles_) && ok;
    }

    json_value& edgesNode = Member(node, mode, "edges");
    if (!reading) {
        edgesNode.SetArray();
        if (edges_) {
            for (PolygonEdge& edge : *edges_) {
                auto element = std::make_unique<json_value>();
                edge.Archive(*element, mode);
                edgesNode.Append(std::move(element));
            }
        }
        return ok;
    }

    if (!edges_) edges_ = std::make_shared<PolygonEdgeList>();
    edges_->clear();
    if (StreamedMeshLists::Edges* edges = lists ? StreamedList(edgesNode, lists->edges) : nullptr) {
        *edges_ = std::move(edges->edges);
        ok = edges->ok && ok;
    } else if (edgesNode.IsArray()) {
        const int n = edgesNode.Size();
        for (int i = 0; i < n; ++i) {
            PolygonEdge edge;
            if (!edge.Archive(edgesNode.At(i), mode)) {
                ok = false;
                break;
            }
            edges_->push_back(std::move(edge));
        }
    } else {
        ok = false;
    }

    // The stored box is only what the writer saw; the triangles decide.
    RecomputeBounds();
    // At or above the limit the search is skipped and the edges just read stay as they are.
    if (TriangleCount() < GetEdgeFindingMaxTriangles()) {
        // The stored edges must be copied before the rebuild replaces the list. The order is
        // fixed: the search fills chains and loops, the rebuild makes edges with new ids from
        // them, and KeepEdgeIds puts the stored ids back on matching paths.
        const PolygonEdgeList stored = *edges_;
        FindEdgesOfTriangles(triangles_, openChains_, closedLoops_);
        RebuildEdges(true);
        KeepEdgeIds(stored);
    }
    return ok;
}

// Writes the members that Archive reads. Name, box and kind go through local copies because
// Archive takes them by changeable reference and this method is const; triangles and edges are
// streamed by the two callbacks.
void rvPolygonObject::WriteJson(rv::json_text::Sink& sink, int level) const
{
    const json_archive_mode w = json_archive_write;
    json_value members;
    std::wstring name = name_;
    members["name"].Archive(w, name);
    BoundingBox bounds = box_;
    members["bounds"].Archive(w, bounds);
    int kind = kind_;
    members["type"].Archive(w, kind);
    rv::json_text::WriteObject(
        sink, members, level,
        {{"edges", [this](rv::json_text::Sink& s, int l) { WriteEdges(s, edges_.get(), l); }},
         {"triangles", [this](rv::json_text::Sink& s, int l) { WriteFaces(s, triangles_, l); }}});
}

std::shared_ptr<rvPolygonObject> MakePolygonObjectPtr(int kind, std::vector<CFace> triangles,
                                                      std::vector<CPolylinef> openChains,
                                                      std::vector<CPolylinef> closedLoops)
{
    return std::make_shared<rvPolygonObject>(kind, std::move(triangles), std::move(openChains),
                                             std::move(closedLoops));
}

// Writing needs an object and fails on null. Reading creates a plain one if none is given, or
// fills the one passed in; after a failed read the caller still holds that object, partly filled.
bool ArchiveJson(json_value& node, json_archive_mode mode, std::shared_ptr<rvPolygonObject>& object,
                 StreamedMeshLists* lists)
{
    if (mode != json_archive_read && !object) return false;
    if (!object) object = std::make_shared<rvPolygonObject>(rvPolygonObject::kPlain);
    return object->Archive(node, mode, lists);
}
