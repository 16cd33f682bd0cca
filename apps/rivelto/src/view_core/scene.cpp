#include "view_core/scene.h"

#include <glm/vec4.hpp>

#include <utility>

namespace rv {

real_object::real_object(std::vector<CFace> faces, std::vector<CPolylinef> polylines, scene_color c)
    : triangles(std::move(faces)), lines(std::move(polylines)), color(c)
{
}

void real_object::SetColor(scene_color c)
{
    pendingColor = c;
    pendingColorSet = true;
}

void real_object::SetTransform(const glm::mat4& m)
{
    pendingMatrix = m;
    pendingMatrixSet = true;
}

void real_object::ApplyPending()
{
    if (pendingMatrixSet) {
        matrix = pendingMatrix;
        pendingMatrixSet = false;
        hasTransform = true;
    }
    if (pendingColorSet) {
        color = pendingColor;
        pendingColorSet = false;
    }
}

BoundingBox real_object::GetBounds() const
{
    BoundingBox box;
    for (const CFace& face : triangles) {
        for (int i = 0; i < 3; ++i) {
            const Pointf& v = face.Vertex(i);
            const glm::vec4 p = matrix * glm::vec4(v.x, v.y, v.z, 1.0f);
            box.Extend(Point(p.x, p.y, p.z));
        }
    }
    return box;
}

ScenePass GetScenePass(int pass)
{
    switch (pass) {
    case 1: return {true, true, false};
    case 2: return {false, true, false};
    case 3: return {true, true, true};
    case 4: return {true, false, false};
    default: return {false, false, false};
    }
}

bool DrawnInPass(const real_object& o, int pass)
{
    if (!o.visible) return false;
    const bool faces = !o.triangles.empty();
    const bool lines = !o.lines.empty();
    switch (pass) {
    case 1: return faces && o.depthTested && !o.IsTransparent();
    case 2: return lines && o.depthTested;
    case 3: return faces && o.IsTransparent();
    case 4: return faces && !o.depthTested;
    case 5: return lines && !o.depthTested;
    default: return false;
    }
}

bool LitInPass(const real_object& o, int pass)
{
    return o.shaded && GetScenePass(pass).lighting;
}

scene* scene::Get()
{
    static scene instance;
    return &instance;
}

std::shared_ptr<scene_object> scene::Add(std::vector<CFace> faces, std::vector<CPolylinef> polylines,
                                         scene_color color)
{
    auto object = std::make_shared<real_object>(std::move(faces), std::move(polylines), color);
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.push_back(object);
    return object;
}

std::shared_ptr<scene_object> scene::AddPolyline(const CPolylinef& polyline, scene_color color)
{
    return Add({}, {polyline}, color);
}

std::shared_ptr<scene_object> scene::AddPolylines(const std::vector<CPolylinef>& polylines, scene_color color)
{
    return Add({}, polylines, color);
}

std::shared_ptr<scene_object> scene::AddTriangles(const std::vector<CFace>& faces, scene_color color)
{
    return Add(faces, {}, color);
}

std::shared_ptr<scene_object> scene::AddCubes(const std::vector<Pointf>& centres, double halfEdge,
                                              scene_color color)
{
    std::vector<CFace> faces;
    faces.reserve(centres.size() * 12);
    for (const Pointf& c : centres) AppendSceneCube(c, halfEdge, faces);
    return AddTriangles(faces, color);
}

BoundingBox scene::GetBounds()
{
    std::lock_guard<std::mutex> lock(mutex_);
    BoundingBox box;
    for (const auto& weak : objects_) {
        if (const auto object = weak.lock()) {
            const BoundingBox b = object->GetBounds();
            if (b.IsValid()) box.Union(b);
        }
    }
    return box;
}

std::vector<std::shared_ptr<real_object>> scene::TakeSnapshot()
{
    std::vector<std::shared_ptr<real_object>> live;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(objects_, [](const std::weak_ptr<real_object>& w) { return w.expired(); });
        live.reserve(objects_.size());
        for (const auto& weak : objects_)
            if (auto object = weak.lock()) live.push_back(std::move(object));
    }
    for (const auto& object : live) object->ApplyPending();
    return live;
}

std::size_t scene::ReferenceCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
}

void AppendSceneCube(const Pointf& c, double s, std::vector<CFace>& faces)
{
    const float h = static_cast<float>(s);
    const Pointf lo(c.x - h, c.y - h, c.z - h);
    const Pointf hi(c.x + h, c.y + h, c.z + h);
    const Point A(Pointf(lo.x, lo.y, hi.z));
    const Point B(Pointf(lo.x, hi.y, hi.z));
    const Point C(Pointf(hi.x, hi.y, hi.z));
    const Point D(Pointf(hi.x, lo.y, hi.z));
    const Point E(Pointf(lo.x, lo.y, lo.z));
    const Point F(Pointf(lo.x, hi.y, lo.z));
    const Point G(Pointf(hi.x, hi.y, lo.z));
    const Point K(Pointf(hi.x, lo.y, lo.z));
    const Point down(0, 0, -1), left(-1, 0, 0), right(1, 0, 0), north(0, 1, 0), south(0, -1, 0);
    faces.emplace_back(A, B, C, down);
    faces.emplace_back(A, C, D, down);
    faces.emplace_back(E, F, G, down);
    faces.emplace_back(E, G, K, down);
    faces.emplace_back(K, D, C, left);
    faces.emplace_back(K, C, G, left);
    faces.emplace_back(F, B, A, right);
    faces.emplace_back(F, A, E, right);
    faces.emplace_back(E, A, D, north);
    faces.emplace_back(E, D, K, north);
    faces.emplace_back(G, C, B, south);
    faces.emplace_back(G, B, F, south);
}

}  // namespace rv
