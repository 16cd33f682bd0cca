#include "rv/indexed_polygon_object.h"

#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/face.h"
#include "rv/line_intersection.h"
#include "rv/matrix3d.h"
#include "rv/parallel_for.h"
#include "rv/point_hash.h"
#include "rv/rigid_transform.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The weld grid: 0.0001 mm rounded to float, then widened.
const double kWeldTolerance = static_cast<double>(0.0001f);
// Triangle corners or vertices one task of the bounding box or of a
// transform takes.
constexpr std::size_t kCornersAtOnce = std::size_t{1} << 14;
// Array elements one task of a copy takes.
constexpr std::size_t kCopiedAtOnce = std::size_t{1} << 13;

}  // namespace

std::unique_ptr<rvIndexedPolygonObject> rvIndexedPolygonObject::Build(const std::vector<CFace>& faces, MeshKind kind)
{
    auto mesh = std::make_unique<rvIndexedPolygonObject>();
    mesh->kind_ = kind;
    mesh->indexed_ = true;
    mesh->indices_.reserve(3 * faces.size());
    mesh->normals_.reserve(faces.size());

    // A closed mesh has about half as many corners as triangles.
    PointHash hash(kWeldTolerance, static_cast<int>(std::min<std::size_t>(faces.size() / 2 + 16, INT_MAX)));
    for (const CFace& face : faces) {
        const TriangleIndices t{hash.Add(Point(face.p1)), hash.Add(Point(face.p2)), hash.Add(Point(face.p3))};
        if (RepeatsAnIndex(t)) continue;  // collapsed: dropped, corners stay
        mesh->indices_.push_back(static_cast<std::uint32_t>(t.i0));
        mesh->indices_.push_back(static_cast<std::uint32_t>(t.i1));
        mesh->indices_.push_back(static_cast<std::uint32_t>(t.i2));
        mesh->normals_.push_back(Point(face.normal));
    }
    mesh->triangleCount_ = static_cast<std::uint32_t>(mesh->normals_.size());

    // A hash point is the first corner of its cell: widened from float, so
    // narrowing gives back that corner exactly.
    mesh->vertexCount_ = static_cast<std::uint32_t>(hash.points.size());
    mesh->vertices_.resize(3 * hash.points.size());
    for (std::size_t v = 0; v < hash.points.size(); ++v) {
        mesh->vertices_[3 * v] = static_cast<float>(hash.points[v].x);
        mesh->vertices_[3 * v + 1] = static_cast<float>(hash.points[v].y);
        mesh->vertices_[3 * v + 2] = static_cast<float>(hash.points[v].z);
    }
    return mesh;
}

void rvIndexedPolygonObject::Clear()
{
    vertices_ = {};
    indices_ = {};
    normals_ = {};
    vertexCount_ = 0;
    triangleCount_ = 0;
    indexed_ = false;
}

std::shared_ptr<rvIndexedPolygonObject> rvIndexedPolygonObject::Clone() const
{
    auto copy = std::make_shared<rvIndexedPolygonObject>();
    copy->kind_ = kind_;
    copy->indexed_ = indexed_;
    copy->vertexCount_ = vertexCount_;
    copy->triangleCount_ = triangleCount_;
    // The arrays copied in pieces on the calculation's pool, in one loop.
    rv::platform::AppendForConstruction(copy->vertices_, vertices_.size());
    rv::platform::AppendForConstruction(copy->indices_, indices_.size());
    rv::platform::AppendForConstruction(copy->normals_, normals_.size());
    const auto piecesOf = [](std::size_t n) { return (n + kCopiedAtOnce - 1) / kCopiedAtOnce; };
    const std::size_t vertexPieces = piecesOf(vertices_.size()), indexPieces = piecesOf(indices_.size());
    const auto copyPiece = [](const auto& from, auto& to, std::size_t c) {
        const std::size_t first = c * kCopiedAtOnce, last = std::min(from.size(), first + kCopiedAtOnce);
        std::uninitialized_copy(from.data() + first, from.data() + last, to.data() + first);
    };
    ParallelForEveryPiece(vertexPieces + indexPieces + piecesOf(normals_.size()), 1,
                          [&](std::size_t c, std::size_t, std::size_t) {
                              if (c < vertexPieces) {
                                  copyPiece(vertices_, copy->vertices_, c);
                              } else if (c < vertexPieces + indexPieces) {
                                  copyPiece(indices_, copy->indices_, c - vertexPieces);
                              } else {
                                  copyPiece(normals_, copy->normals_, c - vertexPieces - indexPieces);
                              }
                          });
    return copy;
}

bool rvIndexedPolygonObject::GetVertex(int i, Pointf& out) const
{
    if (i < 0 || static_cast<std::uint32_t>(i) >= vertexCount_) return false;
    out = Pointf(&vertices_[3 * static_cast<std::size_t>(i)]);
    return true;
}

CFace rvIndexedPolygonObject::GetTriangle(int i) const
{
    if (i < 0 || static_cast<std::uint32_t>(i) >= triangleCount_)
        throw rv::Exception("rvIndexedPolygonObject::GetTriangle() - index out of range");
    const std::uint32_t* t = &indices_[3 * static_cast<std::size_t>(i)];
    return CFace(Point(Pointf(&vertices_[3 * std::size_t{t[0]}])), Point(Pointf(&vertices_[3 * std::size_t{t[1]}])),
                 Point(Pointf(&vertices_[3 * std::size_t{t[2]}])), normals_[static_cast<std::size_t>(i)]);
}

std::uint32_t rvIndexedPolygonObject::MemoryUsage() const
{
    return 12 * vertexCount_ + 36 * triangleCount_ + 48;
}

BoundingBox rvIndexedPolygonObject::GetBoundingBox(const RigidTransform& t) const
{
    // RigidTransform::ApplyInverse (float form) with its inverse taken once.
    const Matrix3d inverse = t.GetMatrix().Inverse(0.0);
    const Pointf origin(t.GetOrigin());
    // The corners in pieces on the calculation's pool, then the union of the
    // pieces' boxes: the same box whatever the threads.
    const std::size_t corners = 3 * std::size_t{triangleCount_};
    std::vector<BoundingBox> boxes((corners + kCornersAtOnce - 1) / kCornersAtOnce);
    ParallelForPieces(corners, kCornersAtOnce, [&](std::size_t c, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const Pointf shifted = Pointf(&vertices_[3 * std::size_t{indices_[k]}]) - origin;
            boxes[c].Extend(Point(Pointf(MultiplyMatrixVector(Point(shifted), inverse))));
        }
    });
    BoundingBox box;
    for (const BoundingBox& piece : boxes) box.Union(piece);
    return box;
}

bool rvIndexedPolygonObject::GetExtents(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                                        double& maxZ) const
{
    const BoundingBox box = GetBoundingBox(RigidTransform());
    if (!box.IsValid()) return false;
    minX = box.min.x;
    minY = box.min.y;
    minZ = box.min.z;
    maxX = box.max.x;
    maxY = box.max.y;
    maxZ = box.max.z;
    return true;
}

void rvIndexedPolygonObject::Transform(const RigidTransform& t, bool forward)
{
    // Apply, or ApplyInverse with its inverse taken once.
    const Matrix3d matrix = forward ? t.GetMatrix() : t.GetMatrix().Inverse(0.0);
    const Point origin = t.GetOrigin();
    // The vertices and the normals in pieces on the calculation's pool, in
    // one loop: a piece takes the vertices and the normals of its range.
    // A normal turns with its triangle and does not move: under a matrix
    // that turns nothing it stays as it is.
    const std::size_t vertices = vertexCount_, triangles = t.IsIdentity() ? 0 : triangleCount_;
    ParallelForPieces(std::max(vertices, triangles), kCornersAtOnce,
                      [&](std::size_t, std::size_t first, std::size_t last) {
                          for (std::size_t v = first; v < std::min(last, vertices); ++v) {
                              float* xyz = &vertices_[3 * v];
                              const Point p(Pointf{xyz});
                              const Point q = forward ? MultiplyMatrixVector(p, matrix) + origin
                                                      : MultiplyMatrixVector(p - origin, matrix);
                              xyz[0] = static_cast<float>(q.x);
                              xyz[1] = static_cast<float>(q.y);
                              xyz[2] = static_cast<float>(q.z);
                          }
                          for (std::size_t i = first; i < std::min(last, triangles); ++i)
                              normals_[i] = MultiplyMatrixVector(normals_[i], matrix);
                      });
}

void rvIndexedPolygonObject::ScaleXYZ(float sx, float sy, float sz)
{
    for (std::size_t v = 0; v < vertexCount_; ++v) {
        vertices_[3 * v] *= sx;
        vertices_[3 * v + 1] *= sy;
        vertices_[3 * v + 2] *= sz;
    }
}

void rvIndexedPolygonObject::Rotate(const Point& axis, double degrees)
{
    RigidTransform t;
    t.SetRotation(axis, std::numbers::pi * degrees / 180.0);
    Transform(t, true);
}

void rvIndexedPolygonObject::RotateXDeg(double degrees)
{
    Rotate(Point(1, 0, 0), degrees);
}

void rvIndexedPolygonObject::RotateYDeg(double degrees)
{
    Rotate(Point(0, 1, 0), degrees);
}

void rvIndexedPolygonObject::RotateZDeg(double degrees)
{
    Rotate(Point(0, 0, 1), degrees);
}

void rvIndexedPolygonObject::Translate(double dx, double dy, double dz)
{
    RigidTransform t;
    t.SetOrigin(Point(dx, dy, dz));
    Transform(t, true);
}

bool rvIndexedPolygonObject::IntersectLine(const Point& p0, const Point& p1, Point& entry, Point& exit) const
{
    // Hits are ordered by their parameter s along the line, 0 at p0 and 1 at
    // p1 (negative behind p0), so entry is the hit met first from p0.
    const Point direction = p1 - p0;
    const double lengthSquared = direction.LengthSquared();
    if (!(lengthSquared > 0.0)) return false;

    bool found = false;
    double sMin = 0.0, sMax = 0.0;
    for (std::size_t i = 0; i < triangleCount_; ++i) {
        const std::uint32_t* t = &indices_[3 * i];
        Point hit;
        if (!IntersectLineTriangle(Point(Pointf(&vertices_[3 * std::size_t{t[0]}])),
                                   Point(Pointf(&vertices_[3 * std::size_t{t[1]}])),
                                   Point(Pointf(&vertices_[3 * std::size_t{t[2]}])), p0, p1, hit))
            continue;
        const double s = (hit - p0).Dot(direction) / lengthSquared;
        if (!found) {
            entry = exit = hit;
            sMin = sMax = s;
            found = true;
        } else if (s < sMin) {
            entry = hit;
            sMin = s;
        } else if (s > sMax) {
            exit = hit;
            sMax = s;
        }
    }
    return found;
}

void rvIndexedPolygonObject::ForEachTriangle(TriangleVisitor& visitor) const
{
    for (std::uint32_t i = 0; i < triangleCount_; ++i) {
        const CFace face = GetTriangle(static_cast<int>(i));
        visitor.Visit(Point(face.p1), Point(face.p2), Point(face.p3), Point(face.normal));
    }
}
