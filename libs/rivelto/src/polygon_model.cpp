/*
 * Keeps a model as a list of triangle objects plus a list of support tabs, and moves, measures,
 * stores and exports the two together. Changes that can move the part's box drop its cached
 * corners, and GetBounds works them out again when next asked. Toolpath work takes the triangles
 * through BuildCLGeometry, CAM work through MakeCAMGeometry, and both take the tabs as well. Tabs
 * are built against this model, so its objects must be in place before AddSupport or
 * RebuildSupports runs.
 */
#include "rivelto/polygon_model.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "camlib/cl_geometry.h"
#include "camlib/polygon_geometry.h"
#include "camlib/toolpath_tuning.h"
#include "json_members.h"
#include "line_hits.h"
#include "rivelto/selection_carry.h"
#include "rivelto/polygon_object.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_geometry.h"
#include "rv/json_text.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

CPolygonModel2::CPolygonModel2() = default;

// Objects are held by shared pointer, so copying the list alone would leave two models moving the
// same triangles; each one is cloned instead. The cached box can be carried over because the
// clones have the same corners.
CPolygonModel2::CPolygonModel2(const CPolygonModel2& other)
    : CGeometry(other),
      is2d_(other.is2d_),
      min_(other.min_),
      max_(other.max_),
      boxValid_(other.boxValid_),
      supports_(other.supports_)
{
    objects_.reserve(other.objects_.size());
    for (const ObjectPtr& object : other.objects_) objects_.push_back(object->Clone());
}

void CPolygonModel2::ObjectsChanged()
{
    MarkChanged();
    boxValid_ = false;
}

// Each object checks itself before it moves, so this call can also repair triangles and build
// edges, and an object without triangles stays as it is.
void CPolygonModel2::Transform(const RigidTransform& t, bool forward)
{
    for (const ObjectPtr& object : objects_) object->Transform(t, forward);
    for (SupportTab& tab : supports_) tab.Transform(t, forward);
    ObjectsChanged();
}

std::shared_ptr<CGeometry> CPolygonModel2::Clone() const
{
    return std::make_shared<CPolygonModel2>(*this);
}

// With partOnly set, both kinds of support are left out: objects marked as support and the tabs.
// When nothing is united the box stays invalid, so a caller has to ask IsValid before using its
// corners.
BoundingBox CPolygonModel2::GetBoundsFiltered(bool partOnly) const
{
    BoundingBox box;
    for (const ObjectPtr& object : objects_) {
        if (partOnly && object->IsSupport()) continue;
        box.Union(object->GetBounds());
    }
    if (!partOnly) {
        for (const SupportTab& tab : supports_) box.Union(tab.GetBounds());
    }
    return box;
}

// Objects map their vertices into the frame one by one, which gives a tighter box than turning a
// finished one would.
BoundingBox CPolygonModel2::GetBoundsInFrame(const RigidTransform& frame, bool partOnly) const
{
    BoundingBox box;
    for (const ObjectPtr& object : objects_) {
        if (partOnly && object->IsSupport()) continue;
        box.Union(object->GetBoundsInFrame(frame));
    }
    if (!partOnly) {
        for (const SupportTab& tab : supports_) box.Union(tab.GetBoundsInFrame(frame));
    }
    return box;
}

// Passes one object's triangles on, one progress step each. The pointer comes by reference because
// a cancel resets it for the caller too; later calls for the remaining objects then return at
// once.
void CPolygonModel2::AddObjectToCLGeometry(const rvPolygonObject& object, std::shared_ptr<rv::cl_geometry>& cl,
                                           double smallTriangle, const std::shared_ptr<rv::progress>& progress)
{
    if (!cl || progress->IsCancelled()) return;
    const bool asPoints = GetPolygonModelOption();
    progress->Reset(object.TriangleCount());
    for (int i = 0; i < object.TriangleCount(); ++i) {
        const CFace& face = object.GetTriangle(i);
        const Point a(face.p1);
        const Point b(face.p2);
        const Point c(face.p3);
        // Only the extent in X and Y counts as size, so a tall upright triangle with a tiny
        // footprint is still small. With smallTriangle 0.05, spans of 0.02 and 0.03 give three
        // points; a span of exactly 0.05 keeps the whole triangle.
        const double spanX = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
        const double spanY = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
        Point up(face.normal);
        // Points are given a normal that does not look down, whichever way the triangle was wound:
        // (0, 0, -1) becomes (0, 0, 1).
        if (up.z < 0.0) up = up * -1.0;
        if (asPoints && smallTriangle > std::max(spanX, spanY)) {
            cl->AddPoint(a, up, false, false);
            cl->AddPoint(b, up, false, false);
            cl->AddPoint(c, up, false, false);
        } else {
            cl->Add(a, b, c, false);
        }
        if (!progress->Step()) {
            cl.reset();
            break;
        }
    }
    progress->Finish();
}

// Returns null after a cancel. The first argument is not used. Progress has two stages, the
// objects and the final sort, and the first is split into one child per object so that index i
// serves both lists.
std::shared_ptr<rv::cl_geometry> CPolygonModel2::BuildCLGeometry(double, double smallTriangle,
                                                                 double gridValue,
                                                                 const std::shared_ptr<rv::progress>& given) const
{
    const std::shared_ptr<rv::progress> progress = given ? given : MakeProgress();
    progress->Reset();
    const std::shared_ptr<rv::progress> objectsNode = progress->AddChild();
    objectsNode->CreateChildren(static_cast<int>(objects_.size()));
    const std::shared_ptr<rv::progress> sortNode = progress->AddChild();

    const BoundingBox box = GetBoundsInFrame(RigidTransform(), false);
    const unsigned count = TriangleCount();
    std::shared_ptr<rv::cl_geometry> cl =
        MakeClGeometry(box, static_cast<int>(std::min<unsigned>(count, INT_MAX)), gridValue, true);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        AddObjectToCLGeometry(*objects_[i], cl, smallTriangle, objectsNode->GetChild(static_cast<int>(i)));
    }
    // A cancel inside an object has already emptied the pointer, so tabs and sort are skipped.
    if (cl) {
        for (const SupportTab& tab : supports_) tab.AddToCLGeometry(cl);
        cl->Finalize(sortNode);
    }
    // A cancel that came between two objects or during the sort ends the
    // work as surely as one inside an object.
    const bool cancelled = progress->IsCancelled();
    progress->Finish();
    return cancelled ? nullptr : cl;
}

std::shared_ptr<CAMGeometry> CPolygonModel2::MakeCAMGeometry() const
{
    auto geometry = std::make_shared<polygon_geometry>();
    for (const ObjectPtr& object : objects_) geometry->PushMesh(object->MakeIndexedMesh());
    for (const SupportTab& tab : supports_) geometry->AddMesh(tab.MakeMesh());
    return geometry;
}

// Triangles of support objects go to check_surfaces and the others to model, while edges stays an
// empty array. Tabs are not written here. The references to both arrays are held while members are
// added, so json_value must keep its members in place.
json_value CPolygonModel2::ToJSON(double scale) const
{
    json_value result = json_value::MakeObject();
    result["type"].SetString("polygon");
    json_value& model = result["model"];
    model.SetArray();
    result["edges"].SetArray();
    json_value& checkSurfaces = result["check_surfaces"];
    checkSurfaces.SetArray();
    for (const ObjectPtr& object : objects_) {
        json_value& target = object->IsSupport() ? checkSurfaces : model;
        object->VisitTriangles([&target, scale](const CFace& face) {
            target.Append(std::make_unique<json_value>(::ToJSON(face, scale)));
            // VisitTriangles stops at the first false, so true is needed to reach the rest.
            return true;
        });
    }
    return result;
}

// Gives the box of the part alone, without support objects or tabs, and answers true even for an
// empty model, whose corners are then default points. That answer is cached too, until boxValid_
// is cleared.
bool CPolygonModel2::GetBounds(Point& min, Point& max)
{
    if (!boxValid_) {
        BoundingBox box;
        // The copied list holds its own share of each object, so the loop does not depend on
        // objects_ staying unchanged while bounds are taken.
        const std::vector<ObjectPtr> objects = objects_;
        for (const ObjectPtr& object : objects) {
            if (!object->IsSupport()) box.Union(object->GetBoundsInFrame(RigidTransform()));
        }
        min_ = box.IsValid() ? box.min : Point();
        max_ = box.IsValid() ? box.max : Point();
        boxValid_ = true;
    }
    min = min_;
    max = max_;
    return true;
}

// Moves objects and tabs by the same offset; the tabs take it as a rigid transform with only an
// origin set.
bool CPolygonModel2::Translate(const Point& offset)
{
    for (const ObjectPtr& object : objects_) object->Translate(offset.x, offset.y, offset.z);
    RigidTransform move;
    move.SetOrigin(offset);
    for (SupportTab& tab : supports_) tab.Transform(move, true);
    ObjectsChanged();
    return true;
}

void CPolygonModel2::RotateAbout(const Point& axis, const Point& centre, double degrees)
{
    // Objects and tabs in one move each; an object's edges move with it.
    const RigidTransform turn = TurnAbout(axis, centre, degrees);
    for (const ObjectPtr& object : objects_) object->Transform(turn, true);
    for (SupportTab& tab : supports_) tab.Transform(turn, true);
    // Cleared before RefreshBounds, so that a GetBounds from here on walks the turned triangles
    // instead of returning the old corners.
    boxValid_ = false;
    RefreshBounds();
}

bool CPolygonModel2::RotateX(const Point& centre, double degrees)
{
    RotateAbout(Point(1, 0, 0), centre, degrees);
    return true;
}

bool CPolygonModel2::RotateY(const Point& centre, double degrees)
{
    RotateAbout(Point(0, 1, 0), centre, degrees);
    return true;
}

bool CPolygonModel2::RotateZ(const Point& centre, double degrees)
{
    RotateAbout(Point(0, 0, 1), centre, degrees);
    return true;
}

// Factors multiply the coordinates themselves, so the model grows away from the origin: a part
// from x = 10 to 20 scaled by 2 ends up from 20 to 40.
bool CPolygonModel2::Scale(double x, double y, double z)
{
    for (const ObjectPtr& object : objects_) object->Scale(x, y, z);
    for (SupportTab& tab : supports_) tab.Scale(x, y, z);
    ObjectsChanged();
    return true;
}

// The object must not be null, as the loops over the list dereference their entries.
void CPolygonModel2::AddObject(ObjectPtr object)
{
    objects_.push_back(std::move(object));
    ObjectsChanged();
}

// The index is not checked and must lie between 0 and the object count less one.
void CPolygonModel2::RemoveObject(int i)
{
    objects_.erase(objects_.begin() + i);
    ObjectsChanged();
}

void CPolygonModel2::ClearObjects()
{
    objects_.clear();
    ObjectsChanged();
}

// Removes objects of the support kind only; the tabs in supports_ stay until ClearSupports or
// RemoveSupport.
void CPolygonModel2::RemoveSupportObjects()
{
    std::erase_if(objects_, [](const ObjectPtr& object) { return object->IsSupport(); });
    ObjectsChanged();
}

// Bakes each object's placement into its vertices and clears the placement, so a second call has
// nothing further to move.
void CPolygonModel2::ApplyPlacements()
{
    for (const ObjectPtr& object : objects_) object->ApplyTransform();
    ObjectsChanged();
}

// False means only that the list is empty. The answers of the single objects are not passed on.
bool CPolygonModel2::CheckObjects()
{
    if (objects_.empty()) return false;
    for (const ObjectPtr& object : objects_) object->CheckModel();
    ObjectsChanged();
    return true;
}

unsigned CPolygonModel2::TriangleCount() const
{
    unsigned count = 0;
    for (const ObjectPtr& object : objects_) count += static_cast<unsigned>(object->TriangleCount());
    return count;
}

// Takes the tab into the model only if its triangles could be built; otherwise the model is
// unchanged.
bool CPolygonModel2::AddSupport(SupportTab tab, const BoundingBox& box)
{
    const BoundingBox stock(box.min, box.max);
    if (!tab.BuildTriangles(*this, stock)) return false;
    supports_.push_back(std::move(tab));
    // The cached box leaves tabs out, so it stays valid and marking the change is enough.
    MarkChanged();
    return true;
}

void CPolygonModel2::RemoveSupport(int i)
{
    supports_.erase(supports_.begin() + i);
    ObjectsChanged();
}

void CPolygonModel2::ClearSupports()
{
    supports_.clear();
    ObjectsChanged();
}

bool CPolygonModel2::RebuildSupports(const BoundingBox& box)
{
    bool all = true;
    // BuildTriangles stands before the && so that the remaining tabs are still rebuilt after one
    // has failed.
    for (SupportTab& tab : supports_) all = tab.BuildTriangles(*this, box) && all;
    if (!supports_.empty()) ObjectsChanged();
    return all;
}

// Finds the outermost hits along the direction from p1 to p2 over all objects, support objects
// included but tabs not. Triangles are taken as stored, without an object's placement. Two equal
// points give no direction, hence false.
bool CPolygonModel2::IntersectLine(const Point& p1, const Point& p2, Point& first, Point& last) const
{
    LineHits hits(p1, p2);
    if (!hits.HasDirection()) return false;
    for (const ObjectPtr& object : objects_) {
        object->VisitTriangles([&hits](const CFace& face) {
            hits.AddTriangle(Point(face.p1), Point(face.p2), Point(face.p3));
            return true;
        });
    }
    return hits.Result(first, last);
}

bool CPolygonModel2::Serialize(json_value& node, json_archive_mode mode, StreamedMeshLists* lists)
{
    using rivelto_json::Member;
    const bool reading = mode == json_archive_read;
    // Writing sends min_ and max_ out directly, so the cache is brought up to date first.
    if (!reading) {
        Point min;
        Point max;
        GetBounds(min, max);
    }
    bool ok = Member(node, mode, "is2d").Archive(mode, is2d_);
    // The archive call comes before && ok, so a failed member does not keep the later ones from
    // being handled.
    ok = Member(node, mode, "min").Archive(mode, min_) && ok;
    ok = Member(node, mode, "max").Archive(mode, max_) && ok;

    json_value& supports = Member(node, mode, "supports");
    json_value& objects = Member(node, mode, "objects");
    if (!reading) {
        supports.SetArray();
        for (SupportTab& tab : supports_) {
            auto element = std::make_unique<json_value>();
            tab.Archive(*element, mode);
            supports.Append(std::move(element));
        }
        objects.SetArray();
        for (ObjectPtr& object : objects_) {
            auto element = std::make_unique<json_value>();
            ok = ArchiveJson(*element, mode, object) && ok;
            objects.Append(std::move(element));
        }
        return ok;
    }

    // Reading replaces both lists. A bad element ends its own list but keeps those read before it,
    // and the result is false.
    supports_.clear();
    if (supports.IsArray()) {
        for (int i = 0; i < supports.Size(); ++i) {
            SupportTab tab;
            if (!tab.Archive(supports.At(i), mode)) {
                ok = false;
                break;
            }
            supports_.push_back(std::move(tab));
        }
    } else {
        ok = false;
    }
    objects_.clear();
    if (objects.IsArray()) {
        for (int i = 0; i < objects.Size(); ++i) {
            ObjectPtr object;
            if (!ArchiveJson(objects.At(i), mode, object, lists)) {
                ok = false;
                break;
            }
            objects_.push_back(std::move(object));
        }
    } else {
        ok = false;
    }
    // Also discards the stored corners just read: the next GetBounds takes them from the
    // triangles.
    ObjectsChanged();
    return ok;
}

// Only the small members pass through a json_value tree; the objects write their text straight to
// the sink, which avoids a tree for whole meshes. The result is false if a null object was met.
bool CPolygonModel2::WriteJson(rv::json_text::Sink& sink, int level)
{
    // The members of Serialize's writing, the objects streamed.
    const json_archive_mode w = json_archive_write;
    Point min;
    Point max;
    GetBounds(min, max);
    json_value members;
    members["is2d"].Archive(w, is2d_);
    members["min"].Archive(w, min_);
    members["max"].Archive(w, max_);
    json_value& supports = members["supports"];
    supports.SetArray();
    for (SupportTab& tab : supports_) {
        auto element = std::make_unique<json_value>();
        tab.Archive(*element, w);
        supports.Append(std::move(element));
    }
    bool ok = true;
    rv::json_text::WriteObject(sink, members, level,
                               {{"objects", [&](rv::json_text::Sink& s, int l) {
                                     s.Write("[");
                                     bool first = true;
                                     for (const ObjectPtr& object : objects_) {
                                         // A null object has no text (the tree writer skips it).
                                         if (!object) {
                                             ok = false;
                                             continue;
                                         }
                                         // The comma hangs on a flag and not on the index because
                                         // null entries are skipped: null, A, B is written as
                                         // [A,B].
                                         if (!first) s.Write(",");
                                         first = false;
                                         object->WriteJson(s, l + 1);
                                     }
                                     s.Write("]");
                                 }}});
    return ok;
}
