#include "camlib/polygon_geometry.h"

#include "camlib/top_outline.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_value.h"
#include "rv/polyline2d.h"
#include "rv/rigid_transform.h"

namespace {

// The outline map: at most this many cells along the box's longer side.
constexpr int kOutlineCells = 8000;
// Margin around the visible box, mm, so that the border cells are empty.
constexpr double kOutlineMargin = 0.2;

}  // namespace

polygon_geometry::polygon_geometry(const polygon_geometry& other) : CAMGeometry(other)
{
    meshes_.reserve(other.meshes_.size());
    for (const MeshPtr& mesh : other.meshes_) meshes_.push_back(mesh->Clone());
}

polygon_geometry& polygon_geometry::operator=(const polygon_geometry& other)
{
    if (this != &other) {
        polygon_geometry copy(other);
        meshes_.swap(copy.meshes_);
    }
    return *this;
}

std::shared_ptr<CAMGeometry> polygon_geometry::Clone() const
{
    return std::make_shared<polygon_geometry>(*this);
}

void polygon_geometry::Transform(const RigidTransform& t, bool forward)
{
    for (const MeshPtr& mesh : meshes_) mesh->Transform(t, forward);
}

int polygon_geometry::Dispatch(CAMGeometryHandler& handler)
{
    return handler.Handle();
}

int polygon_geometry::Dispatch(const CAMGeometryConstHandler& handler) const
{
    return handler.Handle();
}

BoundingBox polygon_geometry::GetBounds(bool skipHidden) const
{
    BoundingBox box;
    const RigidTransform identity;
    for (const MeshPtr& mesh : meshes_) {
        if (skipHidden && mesh->IsMarked()) continue;
        box.Union(mesh->GetBoundingBox(identity));
    }
    return box;
}

std::vector<CPolyline2d> polygon_geometry::GetOutline(double) const
{
    BoundingBox box = GetBounds(true);
    if (!box.IsValid()) return {};
    box.ExpandXY(kOutlineMargin);
    return TraceTopOutline(box, kOutlineCells, TotalTriangleCount(), [this](const TriangleSink& sink) {
        for (const MeshPtr& mesh : meshes_) {
            if (mesh->IsMarked()) continue;
            const int count = static_cast<int>(mesh->TriangleCount());
            for (int i = 0; i < count; ++i) {
                const CFace face = mesh->GetTriangle(i);
                sink(face.p1, face.p2, face.p3);
            }
        }
    });
}

std::shared_ptr<CAMGeometry> polygon_geometry::SupportTabs() const
{
    std::shared_ptr<polygon_geometry> tabs;
    for (const MeshPtr& mesh : meshes_) {
        if (mesh->GetKind() != MeshKind::Tab) continue;
        if (!tabs) tabs = std::make_shared<polygon_geometry>();
        tabs->AddMesh(mesh);
    }
    return tabs;
}

json_value polygon_geometry::Describe() const
{
    return DescribeAs("polygon");
}

void polygon_geometry::AddMesh(const MeshPtr& mesh)
{
    if (mesh) meshes_.push_back(mesh->Clone());
}

void polygon_geometry::PushMesh(const MeshPtr& mesh)
{
    if (mesh) meshes_.push_back(mesh);
}

unsigned polygon_geometry::TotalTriangleCount() const
{
    unsigned total = 0;
    for (const MeshPtr& mesh : meshes_) total += mesh->TriangleCount();
    return total;
}
