#pragma once
// rvPolygonObject: one triangle-mesh object of a polygon model (a part from
// a mesh or STEP file, an extruded drawing, a cap closing a hole, a
// temporary object made from a holding tab), in model coordinates
// (millimetres). Besides its triangles it keeps the feature edges the edge
// finder delivered (closed loops and open chains), the edge list that the
// view draws and the contour picker offers (PolygonEdge records whose ids
// contour selections refer to), a pending placement used while arranging,
// a kind that also carries highlight and selection, a change counter and
// its bounding box, kept current by every change of the triangles.
//
// Objects are held by std::shared_ptr. No lock: one thread changes an
// object at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/json_archive.h"
#include "rv/model_transform.h"
#include "rv/polylinef.h"

class RigidTransform;
class json_value;
class rvIndexedPolygonObject;

// An edge the view draws and the contour picker offers: a polyline with an
// id ("PGEDGE" unique id) that copies keep.
struct PolygonEdge {
    CPolylinef polyline;
    std::string uuid;

    // No points, a new id.
    PolygonEdge();
    // The points, a new id.
    explicit PolygonEdge(CPolylinef points);

    // Two-way archive (mode 1 reads, 0 writes) of {"polyline": [points],
    // "uuid": text}; true when both succeed and every point is finite.
    bool Archive(json_value& node, json_archive_mode mode);
};

using PolygonEdgeList = std::vector<PolygonEdge>;

// The same count of points, each within tolerance (millimetres) of its
// partner, in the same order or the reverse one.
bool SamePath(const CPolylinef& a, const CPolylinef& b, double tolerance);

namespace rv::json_text {
class Sink;
}

// The triangle and edge lists of polygon objects as a job file's reader
// took them from the text straight into memory, beside the json_value tree
// of the rest: in that tree each object's "triangles" and "edges" member
// holds the index of its list here (an int). Each list is what the tree
// reading of the member would have given: the elements read before the
// first that failed, whether all read, and the message of the
// json_archive_error the reading threw, to be thrown when the list is taken.
struct StreamedMeshLists {
    // nonNumber: where in the list (from its start: "[12][1].x") the
    // element that ended it held something other than a number in place of
    // one; nothing when no element did.
    struct Faces {
        std::vector<CFace> faces;
        bool ok = false;
        bool threw = false;
        std::wstring error;
        std::optional<std::string> nonNumber;
    };
    struct Edges {
        PolygonEdgeList edges;
        bool ok = false;
        bool threw = false;
        std::wstring error;
        std::optional<std::string> nonNumber;
    };
    std::vector<Faces> faces;
    std::vector<Edges> edges;
    // Room reserved for the first face list, from the size of the file (0:
    // none): the faces are not copied as the list grows.
    std::size_t faceRoom = 0;
};

// The settings of edge finding, process-wide.
// The crease angle (degrees) between neighbouring faces; 20 at start.
double GetEdgeAngle();
void SetEdgeAngle(double degrees);
// Edges are found at all (the preference that shows geometry edges); on at
// start.
bool IsEdgeFindingEnabled();
void SetEdgeFindingEnabled(bool on);
// The largest triangle count of a mesh whose edges are found; 1500000 at
// start.
int GetEdgeFindingMaxTriangles();
void SetEdgeFindingMaxTriangles(int count);

class rvPolygonObject {
public:
    // The kinds (JSON "type"). Highlighting and selection never change
    // kinds 4 and 5.
    static constexpr int kPlain = 0;
    static constexpr int kHighlighted = 1;
    static constexpr int kSelected = 2;
    static constexpr int kSelectedHighlighted = 3;
    static constexpr int kSupport = 4;  // made from a holding tab
    static constexpr int kCap = 5;      // closes a hole

    // No triangles, an empty edge list, an invalid box.
    explicit rvPolygonObject(int kind);
    // The triangles, no edges found yet, an empty edge list.
    rvPolygonObject(int kind, std::vector<CFace> triangles);
    // The triangles with the feature edges found in them: the edge list is
    // one new record per open chain, then one per closed loop.
    rvPolygonObject(int kind, std::vector<CFace> triangles, std::vector<CPolylinef> openChains,
                    std::vector<CPolylinef> closedLoops);
    // Every field, the change counter included; the copy has an edge list of
    // its own with the same ids.
    rvPolygonObject(const rvPolygonObject& other);
    rvPolygonObject& operator=(const rvPolygonObject&) = delete;
    virtual ~rvPolygonObject() = default;

    std::shared_ptr<rvPolygonObject> Clone() const;

    // ------------------------------------------------------------ triangles
    // Index i must lie in 0 .. TriangleCount() − 1 (not tested).
    int TriangleCount() const { return static_cast<int>(triangles_.size()); }
    const CFace& GetTriangle(int i) const { return triangles_[static_cast<std::size_t>(i)]; }
    void GetTriangleCorners(int i, Pointf& a, Pointf& b, Pointf& c) const { GetTriangle(i).GetVertices(a, b, c); }
    Pointf GetTriangleNormal(int i) const { return GetTriangle(i).normal; }
    std::vector<CFace> GetTriangles() const { return triangles_; }
    bool IsEmpty() const { return triangles_.empty(); }

    using TriangleCallback = std::function<void(const Pointf& a, const Pointf& b, const Pointf& c, const Pointf& n)>;
    void ForEachTriangle(const TriangleCallback& f) const;
    // Calls visit on each triangle in order until it answers false.
    void VisitTriangles(const std::function<bool(const CFace&)>& visit) const;
    // The corners mapped by the placement (GetTransformedBounds' matrix) and
    // the normal turned with them.
    void ForEachPlacedTriangle(const TriangleCallback& f) const;

    // Empties the triangles and the box, drops the edge list; a change.
    void ClearTriangles();
    // Appends other's triangles, open chains and closed loops; drops the
    // edge list; a change.
    void Append(const rvPolygonObject& other);
    // 256 + 48 per triangle + the estimate of every edge polyline (bytes).
    unsigned MemoryUsage() const;
    // The triangles as an indexed mesh of what the object is to the
    // calculation: a support object a tab, a cap a cap, any other (plain,
    // highlighted, selected) the part.
    std::shared_ptr<rvIndexedPolygonObject> MakeIndexedMesh() const;

    // ------------------------------------------------------------ edges
    // The edge list itself (later changes show through it); without one, a
    // new empty list that the object does not keep.
    std::shared_ptr<PolygonEdgeList> GetEdges() const;
    // Appends every edge record's polyline; nothing without an edge list.
    void AppendEdgePolylines(std::vector<CPolylinef>& out) const;
    void SetEdges(std::shared_ptr<PolygonEdgeList> edges) { edges_ = std::move(edges); }
    std::vector<CPolylinef> GetClosedLoops() const { return closedLoops_; }
    std::vector<CPolylinef> GetOpenChains() const { return openChains_; }
    // Remakes the edge list from the feature edges, with new ids: the closed
    // loops, then the loops that the open chains close when joined
    // (JoinEdgeChains, the flat chains, no more than 0.01 mm high, first),
    // then the chains that stay open. Without force an existing list stays.
    void RebuildEdges(bool force);

    // ------------------------------------------------------------ kind
    int GetKind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    // Kind 4 when set, 0 when cleared.
    void SetSupport(bool support) { kind_ = support ? kSupport : kPlain; }
    bool IsSupport() const { return kind_ == kSupport; }
    // 0 ↔ 1 and 2 ↔ 3.
    void SetHighlighted(bool on);
    // 0 ↔ 2 and 1 ↔ 3.
    void SetSelected(bool on);
    bool IsHighlighted() const { return kind_ == kHighlighted || kind_ == kSelectedHighlighted; }
    bool IsSelected() const { return kind_ == kSelected || kind_ == kSelectedHighlighted; }
    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }
    // Counts the geometric changes since construction (copies keep it).
    int GetChangeCounter() const { return changes_; }

    // ------------------------------------------------------------ changes
    // Moves the object by t (forward) or its inverse: CheckModel first, then
    // the triangles (normals from the moved corners), the feature edges and
    // the edge list, whose edges keep their ids (nothing is remade). An
    // object without triangles is left as it is.
    void Transform(const RigidTransform& t, bool forward);
    // About the axis through the origin, clockwise seen from the axis' tip
    // for a positive angle (RigidTransform's sense): RotateZ(90) takes
    // (1, 0, 0) to (0, −1, 0). Transform, then one more change.
    void RotateX(double degrees);
    void RotateY(double degrees);
    void RotateZ(double degrees);
    void Translate(double x, double y, double z);
    // Multiplies every corner and edge point by the factors (about the
    // origin); the normals are kept and the edge ids stay.
    void Scale(double x, double y, double z);
    // Copies with the change made; this object is untouched.
    std::shared_ptr<rvPolygonObject> CopyScaled(double x, double y, double z) const;
    std::shared_ptr<rvPolygonObject> CopyRotatedX(double degrees) const;
    std::shared_ptr<rvPolygonObject> CopyRotatedY(double degrees) const;
    std::shared_ptr<rvPolygonObject> CopyRotatedZ(double degrees) const;
    std::shared_ptr<rvPolygonObject> CopyTranslated(double x, double y, double z) const;

    // The pending placement; setting it changes nothing else.
    ModelTransform GetTransform() const { return placement_; }
    void SetTransform(const ModelTransform& placement) { placement_ = placement; }
    // Bakes the placement, centred on the object's box, into the corners
    // and every edge point (ids stay); the placement becomes the identity.
    void ApplyTransform();
    // Where ApplyTransform would take each point of the object now: p·M +
    // origin (RigidTransform's sense), from the placement's matrix.
    RigidTransform GetPlacementMotion() const;

    // Repairs the triangles (RepairTriangles). When one was removed: a
    // change, the box recomputed and the edge list remade; otherwise an
    // edge list is made only when there is none. False, doing nothing, for
    // an object without triangles.
    bool CheckModel();

    // ------------------------------------------------------------ bounds
    // The box of the corners.
    BoundingBox GetBounds() const { return box_; }
    void RecomputeBounds();
    // The box of the corners expressed in the frame (mapped by its inverse).
    BoundingBox GetBoundsInFrame(const RigidTransform& frame) const;
    // The box of the corners mapped by the placement.
    BoundingBox GetTransformedBounds() const;
    // The first and last hits of the unbounded line through p1 and p2 with
    // the triangles, ordered by their signed distance from p1 toward p2.
    // False, with first and last untouched, when nothing is hit or p1 = p2.
    bool IntersectLine(const Point& p1, const Point& p2, Point& first, Point& last) const;

    // ------------------------------------------------------------ JSON
    // Two-way archive (mode 1 reads, 0 writes) of {"name", "bounds", "type",
    // "triangles", "edges"}; every member is attempted and the result is
    // true only when all succeed. The kind read is kept only when "name",
    // "bounds" and "type" all read. After reading, an object below the
    // triangle limit finds its edges again from its triangles; a new edge
    // record whose polyline matches a record read from the file takes that
    // record's id. The box is made from the triangles read. A face or edge
    // point with a number beyond the float range fails; a coordinate inside a
    // face that is missing or not a number throws json_archive_error.
    // With lists, reading takes the triangles and edges that a member's
    // index names from them (see StreamedMeshLists).
    bool Archive(json_value& node, json_archive_mode mode, StreamedMeshLists* lists = nullptr);
    // The text that Archive in the write direction gives, at the nesting
    // level, written to sink piece by piece (the triangles in pieces that may
    // be made on several threads at once).
    void WriteJson(rv::json_text::Sink& sink, int level) const;

private:
    // A change of the triangles or edges.
    void Changed() { ++changes_; }
    // The stored ids of edges that were found again.
    void KeepEdgeIds(const PolygonEdgeList& stored);

    std::shared_ptr<PolygonEdgeList> edges_;
    std::vector<CFace> triangles_;
    std::vector<CPolylinef> closedLoops_;
    std::vector<CPolylinef> openChains_;
    int changes_ = 0;
    int kind_ = kPlain;
    std::wstring name_;
    BoundingBox box_;
    ModelTransform placement_;
};

// An object of the kind with the triangles and the feature edges found in
// them.
std::shared_ptr<rvPolygonObject> MakePolygonObjectPtr(int kind, std::vector<CFace> triangles,
                                                      std::vector<CPolylinef> openChains,
                                                      std::vector<CPolylinef> closedLoops);

// The archive of a shared object: writing a null object returns false;
// reading into a null pointer first makes a new kind-0 object.
bool ArchiveJson(json_value& node, json_archive_mode mode, std::shared_ptr<rvPolygonObject>& object,
                 StreamedMeshLists* lists = nullptr);
