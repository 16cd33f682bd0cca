#pragma once
// polygon_geometry: the part as a list of indexed triangle meshes. A mesh
// that is not the part's own material (rvIndexedPolygonObject::IsMarked: a
// support tab, a cap over a hole) stays out of the outline but is fed to the
// cutting surface with its hidden flag, so that a drop told to skip hidden
// geometry passes through it.
//
// Meshes are shared: PushMesh keeps the caller's mesh, so transforming the
// geometry moves that mesh for the caller too; AddMesh, the copy constructor
// and Clone copy the meshes.
//
// Archive form: the mesh count (int32), each mesh's own record
// (rvIndexedPolygonObject::WriteArchive), then the archive's CRC record.
#include <cstdint>

#include "camlib/cam_geometry.h"

class rvIndexedPolygonObject;

class polygon_geometry : public CAMGeometry {
public:
    using MeshPtr = std::shared_ptr<rvIndexedPolygonObject>;

    // No meshes.
    polygon_geometry() = default;
    // Copies every mesh.
    polygon_geometry(const polygon_geometry& other);
    polygon_geometry& operator=(const polygon_geometry& other);

    bool Write(rv::archive_out& ar) const override;
    // Appends the stored meshes to those held, once the whole record has
    // been read and its CRC matched; otherwise nothing is added.
    bool Read(rv::archive_in& ar) override;
    std::shared_ptr<CAMGeometry> Clone() const override;
    void Transform(const RigidTransform& t, bool forward) override;
    int Dispatch(CAMGeometryHandler& handler) override;
    int Dispatch(const CAMGeometryConstHandler& handler) const override;
    // The union of the meshes' boxes; invalid when no mesh counts.
    BoundingBox GetBounds(bool skipHidden) const override;
    // The silhouette of the visible meshes seen from above (level is not
    // used): their triangles drawn into a height map of at most 8000 cells
    // along the longer side over the visible box grown by 0.2 mm, then
    // traced. Empty without visible triangles.
    std::vector<CPolyline2d> GetOutline(double level) const override;
    // Feeds every mesh whole (FeedMesh); minFeatureSize is not used.
    std::shared_ptr<rv::cl_geometry> FeedTarget(double cutterSpan, double minFeatureSize, double tolerance,
                                                std::shared_ptr<rv::progress> progress) const override;
    // A copy of every tab mesh; null when there is none.
    std::shared_ptr<CAMGeometry> SupportTabs() const override;
    json_value Describe() const override;

    // Appends a copy of the mesh; a null mesh is ignored.
    void AddMesh(const MeshPtr& mesh);
    // Appends the mesh itself, shared with the caller; a null mesh is ignored.
    void PushMesh(const MeshPtr& mesh);
    int MeshCount() const { return static_cast<int>(meshes_.size()); }
    // Mesh i (0 <= i < MeshCount).
    MeshPtr GetMesh(int i) const { return meshes_[static_cast<std::size_t>(i)]; }
    unsigned TotalTriangleCount() const;

    // Feeds one mesh into cl: every vertex, every edge and every triangle,
    // however small, all with the mesh's hidden flag. Steps node per vertex
    // and per triangle; when the node is cancelled cl is released (set to
    // null). Nothing when cl is null or the node already cancelled.
    static void FeedMesh(const rvIndexedPolygonObject& mesh, std::shared_ptr<rv::cl_geometry>& cl,
                         const std::shared_ptr<rv::progress>& node);

private:
    std::vector<MeshPtr> meshes_;
};
