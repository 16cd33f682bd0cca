#pragma once
// The compact, shareable form of a triangle mesh, in model units
// (millimetres): every distinct corner once as a float vertex, every
// triangle as three 32-bit vertex indices with one double normal.
//
// Built from a triangle soup by welding corners that fall into one cell of a
// 0.0001 mm grid (PointHash); a triangle whose corners weld together is
// dropped, its corners stay in the vertex array. Invariant after Build,
// Clone, Read and the transforms: every index is below VertexCount and the
// three indices of a triangle differ. Normals are those of the input faces
// and are never recomputed; the transforms move vertices only.
//
// Meshes are shared as std::shared_ptr and copied only by Clone. No lock:
// once built a mesh is read from any thread; only its owner transforms it,
// never while another thread reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "rv/platform/large_pages.h"
#include "rv/point.h"

struct BoundingBox;
struct CFace;
class RigidTransform;
namespace rv {
class archive_in;
class archive_out;
}  // namespace rv

// A vertex handed to the cutting surface: the vertex and the normal of an
// adjacent triangle with the largest |z|.
struct MeshVertex {
    Pointf position;
    Pointf normal;
};

// A unique edge, from its lower-indexed vertex to its higher-indexed one,
// with the normal of an adjacent triangle with the largest |z|.
struct MeshEdge {
    Pointf start;
    Pointf end;
    Pointf normal;
};

// The records of a whole mesh, on large pages (rv/platform/large_pages.h).
using MeshVertexList = rv::platform::LargePageVector<MeshVertex>;
using MeshEdgeList = rv::platform::LargePageVector<MeshEdge>;

// What a mesh is to the calculation, whatever the view shows of it: the
// part's own material, a support tab that holds the part (material too, told
// apart so that a cut into it is named as one), or a cap that closes a hole
// for the surface toolpaths to ride over (no material: a cutter may pass
// through it).
enum class MeshKind : std::int32_t {
    Part = 0,
    Tab = 1,
    Cap = 2,
};

// Receives the triangles of ForEachTriangle.
class TriangleVisitor {
public:
    virtual ~TriangleVisitor() = default;
    virtual void Visit(const Point& corner0, const Point& corner1, const Point& corner2, const Point& normal) = 0;
};

class rvIndexedPolygonObject {
public:
    // An empty mesh: no vertices, no triangles, no index array, of the part.
    rvIndexedPolygonObject() = default;
    virtual ~rvIndexedPolygonObject() = default;
    rvIndexedPolygonObject(const rvIndexedPolygonObject&) = delete;
    rvIndexedPolygonObject& operator=(const rvIndexedPolygonObject&) = delete;

    // Welds and indexes the soup, a mesh of the kind. The result has an
    // index array (is not IsEmpty) even for an empty soup.
    static std::unique_ptr<rvIndexedPolygonObject> Build(const std::vector<CFace>& faces, MeshKind kind);

    // Drops vertices, triangles and normals and the index array; the kind
    // stays.
    void Clear();
    std::shared_ptr<rvIndexedPolygonObject> Clone() const;

    // Archive record, little-endian: int32 kind (MeshKind: 0 part, 1 tab, 2
    // cap; a reader takes any other value but 0 as a tab, as records that
    // knew only a marker set it for tabs), uint32 V, 3 V
    // float32 (x, y, z per vertex), uint32 T, T records of three uint32
    // indices and three float64 normal components, then the archive's CRC.
    // Nothing after the vertices is written when the archive is no longer
    // good there. Returns whether the archive is good at the end.
    bool WriteArchive(rv::archive_out& ar) const;
    // Reads a record into this freshly constructed mesh. False, with the
    // mesh cleared, when the data ends early, an index is not a vertex, a
    // triangle repeats an index, or the CRC does not match. Damaged counts
    // never cause allocations beyond the data actually present.
    bool Read(rv::archive_in& ar);
    // A new mesh read from ar; null when Read fails or the archive is not
    // good afterwards.
    static std::unique_ptr<rvIndexedPolygonObject> ReadArchive(rv::archive_in& ar);

    std::uint32_t VertexCount() const { return vertexCount_; }
    std::uint32_t TriangleCount() const { return triangleCount_; }
    // Vertex i; false, with out untouched, when i is not in 0..V−1.
    bool GetVertex(int i, Pointf& out) const;
    // Triangle i (0..T−1) as a face with its stored normal rounded to float.
    // Throws rv::Exception for any other index.
    CFace GetTriangle(int i) const;

    // True without an index array: default-constructed, cleared, or after a
    // failed Read.
    bool IsEmpty() const { return !indexed_; }
    MeshKind GetKind() const { return kind_; }
    // Not the part's own material: a tab or a cap. Such a mesh stays out of
    // the outline and is fed to the cutting surface as hidden geometry.
    bool IsMarked() const { return kind_ != MeshKind::Part; }
    // 12 V + 36 T + 48 bytes.
    std::uint32_t MemoryUsage() const;

    // The box of every triangle corner mapped by t.ApplyInverse (float
    // form); unused vertices do not count. Invalid without triangles.
    // Measured in pieces on the calculation's pool (rv::CurrentThreadPool):
    // the same box whatever the threads.
    BoundingBox GetBoundingBox(const RigidTransform& t) const;
    // The box under the identity; false, writing nothing, when invalid.
    bool GetExtents(double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ) const;

    // Every vertex mapped by t.Apply (forward) or t.ApplyInverse in double
    // and stored back as float; every normal turned by the same matrix (or
    // its inverse), so that a part turned over for its bottom side hands the
    // cutting surface the normals of its turned triangles.
    void Transform(const RigidTransform& t, bool forward);
    // Multiplies x, y, z of every vertex in float arithmetic.
    void ScaleXYZ(float sx, float sy, float sz);
    // Rotations in degrees about the X, Y or Z axis through the origin,
    // clockwise seen from the axis tip (RigidTransform's sense): RotateZDeg(90)
    // takes (1, 0, 0) to (0, −1, 0).
    void RotateXDeg(double degrees);
    void RotateYDeg(double degrees);
    void RotateZDeg(double degrees);
    void Translate(double dx, double dy, double dz);

    // One record per vertex in index order (see MeshVertex); a vertex that no
    // triangle uses, or whose triangles all have normal z = 0, carries
    // (1, 0, 0). Ties keep the earliest triangle's normal.
    void GetVertexList(MeshVertexList& out) const;
    // One record per distinct edge in ascending (lower index, higher index)
    // order (see MeshEdge); ties keep the earliest triangle's normal.
    void GetEdges(MeshEdgeList& out) const;

    // The first and last hits of the unbounded line through p0 and p1 with
    // the triangles, ordered by signed distance from p0 along p0→p1. False,
    // with entry and exit untouched, when no triangle is hit.
    bool IntersectLine(const Point& p0, const Point& p1, Point& entry, Point& exit) const;

    // Calls visitor.Visit(corner 0, corner 1, corner 2, normal) for each
    // triangle in index order, as GetTriangle gives them.
    void ForEachTriangle(TriangleVisitor& visitor) const;

private:
    void Rotate(const Point& axis, double degrees);

    MeshKind kind_ = MeshKind::Part;
    bool indexed_ = false;  // the index array exists (see IsEmpty)
    std::uint32_t vertexCount_ = 0;
    // On large pages: a calculation copies and reads them whole.
    rv::platform::LargePageVector<float> vertices_;  // 3 V: x, y, z per vertex
    std::uint32_t triangleCount_ = 0;
    rv::platform::LargePageVector<std::uint32_t> indices_;  // 3 T: corners 0, 1, 2 per triangle
    rv::platform::LargePageVector<Point> normals_;          // T
};
