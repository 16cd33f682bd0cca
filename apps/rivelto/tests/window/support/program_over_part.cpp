#include "support/program_over_part.h"

#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace rivelto::test {

std::vector<camlib::test::Triangle> PartTriangles(const CRiveltoDoc& doc)
{
    std::vector<camlib::test::Triangle> triangles;
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc.GetGeometry());
    if (!model) return triangles;
    for (const CPolygonModel2::ObjectPtr& object : model->GetObjectList()) {
        object->ForEachTriangle([&](const Pointf& a, const Pointf& b, const Pointf& c, const Pointf&) {
            triangles.push_back({Point(a), Point(b), Point(c)});
        });
    }
    return triangles;
}

std::vector<Point> MovePoints(const Rs274Call& move, double spacing)
{
    if (move.kind != Rs274Call::Kind::Arc) return {move.start, move.end};
    EXPECT_EQ(move.plane, 'Z') << "an arc out of the XY plane: " << move.args;
    const double r = std::hypot(move.start.x - move.centre.x, move.start.y - move.centre.y);
    const double a0 = std::atan2(move.start.y - move.centre.y, move.start.x - move.centre.x);
    const double a1 = std::atan2(move.end.y - move.centre.y, move.end.x - move.centre.x);
    constexpr double kTurn = 2.0 * std::numbers::pi;
    double sweep = move.turns > 0 ? a1 - a0 : a0 - a1;  // counted in the arc's own direction
    while (sweep <= 1e-12) sweep += kTurn;
    sweep += kTurn * (std::abs(move.turns) - 1);
    if (move.turns < 0) sweep = -sweep;
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) * r / spacing)));
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double a = a0 + sweep * t;
        points.emplace_back(move.centre.x + r * std::cos(a), move.centre.y + r * std::sin(a),
                            move.start.z + (move.end.z - move.start.z) * t);
    }
    return points;
}

}  // namespace rivelto::test
