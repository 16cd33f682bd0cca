#include "commands/mesh_welding.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/point_hash.h"

#include <memory>

namespace {

// The corners first expected: the table grows with the model.
constexpr int kWeldExpected = 500;

}  // namespace

std::vector<Point> WeldModelCorners(const CPolygonModel2& model)
{
    PointHash hash(kWeldCellMM, kWeldExpected);
    // A copy of the list: the objects stay alive while they are visited.
    const std::vector<CPolygonModel2::ObjectPtr> objects = model.GetObjects();
    for (const CPolygonModel2::ObjectPtr& object : objects) {
        if (!object) continue;
        object->ForEachTriangle([&hash](const Pointf& a, const Pointf& b, const Pointf& c, const Pointf&) {
            hash.Add(Point(a));
            hash.Add(Point(b));
            hash.Add(Point(c));
        });
    }
    std::vector<Point> vertices;
    vertices.reserve(hash.points.size());
    for (const Point& p : hash.points) {
        const CellKey3 key = hash.Key(p);
        vertices.emplace_back(key.kx * kWeldCellMM, key.ky * kWeldCellMM, key.kz * kWeldCellMM);
    }
    return vertices;
}
