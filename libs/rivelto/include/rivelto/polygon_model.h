#pragma once
// CPolygonModel2: the geometry of every part made of triangles (mesh, STEP,
// line-based mesh and job files, extruded drawings): a list of polygon
// objects and a list of holding tabs, the cached extent of the part, and
// the two cutting representations the toolpath calculation needs. The
// "model" member of the job file. Lengths are millimetres, angles degrees.
//
// The cached extent covers the objects that are not support objects
// (kind 4); holding tabs never enter it. Every change of the objects or the
// tabs counts on the change stamp (MarkChanged) except a successful
// AddSupport's box, which stays valid.
#include <memory>
#include <vector>

#include "rivelto/geometry.h"
#include "rivelto/support_tab.h"
#include "rv/json_archive.h"

class rvPolygonObject;
struct StreamedMeshLists;
namespace rv::json_text {
class Sink;
}

class CPolygonModel2 : public CGeometry {
public:
    using ObjectPtr = std::shared_ptr<rvPolygonObject>;

    // No objects, no tabs, not 2-D, zero extent, box not valid.
    CPolygonModel2();
    // As Clone: objects cloned (edge ids kept), tabs copied, a new "GEOM"
    // id and stamp id.
    CPolygonModel2(const CPolygonModel2& other);

    // ------------------------------------------------------------ CGeometry
    bool Is2D() const override { return is2d_; }
    void Set2D(bool is2d) { is2d_ = is2d; }
    // Every object (rvPolygonObject::Transform) and every tab.
    void Transform(const RigidTransform& t, bool forward) override;
    std::shared_ptr<CGeometry> Clone() const override;
    bool IsTriangleModel() const override { return true; }
    // The union of the objects' boxes (support objects left out with
    // partOnly) and, without partOnly, the tabs' boxes.
    BoundingBox GetBoundsFiltered(bool partOnly) const override;
    BoundingBox GetBoundsInFrame(const RigidTransform& frame, bool partOnly) const override;
    // Every object's triangles (small ones, by their larger XY extent below
    // smallTriangle, as their three corners when the polygon-model tuning
    // switch is on) and the tabs' triangles as holding-tab triangles, over
    // the box of everything, then sorted. The progress gets two children:
    // one child per object, and the sorting. Null when the progress was
    // cancelled before the work ended.
    std::shared_ptr<rv::cl_geometry> BuildCLGeometry(double resolution, double smallTriangle, double gridValue,
                                                     const std::shared_ptr<rv::progress>& progress) const override;
    // Every object as an indexed mesh (hidden for kinds other than 0), shared
    // in the result; then every tab's mesh, hidden.
    std::shared_ptr<CAMGeometry> MakeCAMGeometry() const override;
    // No objects (tabs do not count).
    bool IsEmpty() const override { return objects_.empty(); }
    // {"type": "polygon", "model": [faces of the objects], "edges": [],
    // "check_surfaces": [faces of the support objects]}, corners times
    // scale. Tabs are not described.
    json_value ToJSON(double scale) const override;
    // The extent of the objects that are not support objects, read afresh
    // from their corners when the box is not valid; (0, 0, 0) twice when
    // there are none. Always true.
    bool GetBounds(Point& min, Point& max) override;
    // The edits move the objects and the holding tabs alike and return true.
    bool Translate(const Point& offset) override;
    // About the axis through centre, clockwise seen from the axis' tip for a
    // positive angle.
    bool RotateX(const Point& centre, double degrees) override;
    bool RotateY(const Point& centre, double degrees) override;
    bool RotateZ(const Point& centre, double degrees) override;
    // About the origin.
    bool Scale(double x, double y, double z) override;

    // ------------------------------------------------------------ objects
    void AddObject(ObjectPtr object);
    int GetObjectCount() const { return static_cast<int>(objects_.size()); }
    // Index in 0 .. GetObjectCount() − 1 (not tested).
    ObjectPtr GetObject(int i) const { return objects_[static_cast<std::size_t>(i)]; }
    std::vector<ObjectPtr> GetObjects() const { return objects_; }
    // The list itself, for iterating in place.
    const std::vector<ObjectPtr>& GetObjectList() const { return objects_; }
    void RemoveObject(int i);
    void ClearObjects();
    // Removes every support object (kind 4).
    void RemoveSupportObjects();
    // Bakes every object's pending placement into its triangles
    // (rvPolygonObject::ApplyTransform: the placements become the identity)
    // and counts it as one change of the objects: the stamp moves and the
    // box is made afresh on the next GetBounds. Holding tabs stay where they
    // are.
    void ApplyPlacements();
    // rvPolygonObject::CheckModel on every object; false for an empty model.
    bool CheckObjects();
    unsigned TriangleCount() const;

    // ------------------------------------------------------------ tabs
    // Builds a copy of the tab against this model and the box (made afresh
    // from its corners) and keeps it when that succeeds.
    bool AddSupport(SupportTab tab, const BoundingBox& box);
    int GetSupportCount() const { return static_cast<int>(supports_.size()); }
    // Index in 0 .. GetSupportCount() − 1 (not tested).
    SupportTab& GetSupport(int i) { return supports_[static_cast<std::size_t>(i)]; }
    const SupportTab& GetSupport(int i) const { return supports_[static_cast<std::size_t>(i)]; }
    void RemoveSupport(int i);
    void ClearSupports();
    // Builds every tab again against the box; true when all were built (a
    // tab that fails stays, without triangles).
    bool RebuildSupports(const BoundingBox& box);

    // The first and last hits of the unbounded line through p1 and p2 with
    // every object's triangles, ordered by their signed distance from p1
    // toward p2. False, with first and last untouched, when nothing is hit.
    bool IntersectLine(const Point& p1, const Point& p2, Point& first, Point& last) const;

    // Two-way archive (mode 1 reads, 0 writes) of {"is2d", "min", "max",
    // "supports", "objects"}, the "model" member of the job file. Every
    // member is attempted and the result is true only when all succeed;
    // reading an array clears the list first and stops at the first element
    // that fails, which is not kept. Writing brings the extent up to date
    // first; reading leaves the box to be made afresh and counts a change.
    // A bad coordinate inside a face throws json_archive_error.
    // With lists, reading takes the objects' triangles and edges from them
    // (StreamedMeshLists, rivelto/polygon_object.h).
    bool Serialize(json_value& node, json_archive_mode mode, StreamedMeshLists* lists = nullptr);
    // The text that Serialize in the write direction gives, at the nesting
    // level, written to sink piece by piece; false as Serialize would be.
    bool WriteJson(rv::json_text::Sink& sink, int level);

    // Feeds one object's triangles into cl, stepping progress per triangle;
    // when the progress is cancelled cl is released (set to null). Nothing
    // when cl is null or the progress already cancelled.
    static void AddObjectToCLGeometry(const rvPolygonObject& object, std::shared_ptr<rv::cl_geometry>& cl,
                                      double smallTriangle, const std::shared_ptr<rv::progress>& progress);

private:
    // The objects changed: a change counted, the box no longer valid.
    void ObjectsChanged();
    void RotateAbout(const Point& axis, const Point& centre, double degrees);

    bool is2d_ = false;
    Point min_;
    Point max_;
    bool boxValid_ = false;
    std::vector<SupportTab> supports_;
    std::vector<ObjectPtr> objects_;
};
