// Areas of boolean operations against those of an independent polygon
// library (data/clipping_areas.txt, made once with shapely; see its first
// line).
#include "rv/clipper_poly2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace clipper_poly2_oracle_test {

namespace {

struct Shape {
    std::string name;
    clipper_poly2 a, b;
    double perimeter = 0;  // of all rings of both operands, units
    std::map<std::string, double> areas;
};

std::vector<Shape> ReadShapes()
{
    std::ifstream in(std::string(RIVELTO_TEST_DATA) + "/clipping_areas.txt");
    std::vector<Shape> shapes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "shape") {
            shapes.emplace_back();
            std::getline(words >> std::ws, shapes.back().name);
        } else if (key == "a" || key == "b") {
            ClipperZ::Path ring;
            long long x = 0, y = 0;
            while (words >> x >> y) ring.emplace_back(x, y);
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const ClipperZ::IntPoint& p = ring[i];
                const ClipperZ::IntPoint& q = ring[(i + 1) % ring.size()];
                shapes.back().perimeter += std::hypot(double(q.X - p.X), double(q.Y - p.Y));
            }
            // An operand is the even-odd fill of its rings, which is the
            // xor of the rings' interiors (the rings of one operand do not
            // cross, so nothing is rounded here).
            clipper_poly2& set = key == "a" ? shapes.back().a : shapes.back().b;
            set = set.Xor(clipper_poly2(ring));
        } else {
            words >> shapes.back().areas[key];
        }
    }
    return shapes;
}

TEST(ClipperPoly2Oracle, AreasAgreeWithAnIndependentLibrary)
{
    const std::vector<Shape> shapes = ReadShapes();
    ASSERT_EQ(shapes.size(), 7u);
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.areas.size(), 4u);
        // Crossing points are rounded to whole units, which moves each end
        // of a result edge by at most √0.5 unit; an edge then sweeps at most
        // √0.5 × its length, and the result's edges lie on the operands'.
        // Real faults (a wrong operation or fill) differ by millions.
        const double tolerance = std::sqrt(0.5) * s.perimeter;
        EXPECT_NEAR(s.a.Union(s.b).Area(), s.areas.at("union"), tolerance);
        EXPECT_NEAR(s.a.Intersection(s.b).Area(), s.areas.at("intersection"), tolerance);
        EXPECT_NEAR(s.a.Difference(s.b).Area(), s.areas.at("difference"), tolerance);
        EXPECT_NEAR(s.a.Xor(s.b).Area(), s.areas.at("xor"), tolerance);
    }
}

}  // namespace

}  // namespace clipper_poly2_oracle_test
