// A perforated plate extruded on one thread and on many gives the same
// plate, face for face: 500 round holes of 128 points and a square island
// in one of them, 502 outlines and 64,008 points, enough that the outlines
// are resolved in groups side by side and the caps filled in bands side by
// side (three bands), while small enough for the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rv/face.h"
#include "rv/platform/processors.h"
#include "rv/polyline.h"
#include "rv/thread_pool.h"

namespace perforated_plate_mt_test {

namespace {

constexpr int kColumns = 25, kRows = 20;  // 500 holes
constexpr int kHolePoints = 128;
constexpr double kPitch = 20, kRadius = 8, kMargin = 12, kIsland = 6;
constexpr double kWidth = (kColumns - 1) * kPitch + 2 * kMargin;   // 504
constexpr double kHeight = (kRows - 1) * kPitch + 2 * kMargin;     // 404

// The plate counter-clockwise, the holes as regular polygons of
// kHolePoints corners on circles of kRadius, and a square island of side
// kIsland in the middle of the first hole.
std::vector<CPolyline> Panel()
{
    std::vector<CPolyline> outlines;
    CPolyline plate;
    for (const Point& p : {Point(0, 0, 0), Point(kWidth, 0, 0), Point(kWidth, kHeight, 0), Point(0, kHeight, 0)})
        plate.Add(p);
    outlines.push_back(plate);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            CPolyline hole;
            const double cx = kMargin + column * kPitch, cy = kMargin + row * kPitch;
            for (int k = 0; k < kHolePoints; ++k) {
                const double a = 2 * std::numbers::pi * k / kHolePoints;
                hole.Add(Point(cx + kRadius * std::cos(a), cy + kRadius * std::sin(a), 0));
            }
            outlines.push_back(hole);
        }
    CPolyline island;
    const double h = kIsland / 2;
    for (const Point& p : {Point(kMargin - h, kMargin - h, 0), Point(kMargin + h, kMargin - h, 0),
                           Point(kMargin + h, kMargin + h, 0), Point(kMargin - h, kMargin + h, 0)})
        island.Add(p);
    outlines.push_back(island);
    return outlines;
}

struct Plate {
    std::vector<CFace> faces;
    std::vector<CPolyline> region;
    bool closed = false;
};

Plate ExtrudedOn(int workers, const std::vector<CPolyline>& outlines)
{
    rv::ThreadPool pool(workers);
    const rv::ThreadPoolScope scope(pool);
    Plate plate;
    ExtrudeContours(outlines, plate.faces, 2.0, &plate.region, &plate.closed);
    return plate;
}

double SignedArea(const CPolyline& outline)
{
    double twice = 0;
    const std::vector<Point>& p = outline.points_;
    for (std::size_t i = 0; i < p.size(); ++i) twice += p[i].CrossZ(p[(i + 1) % p.size()]);
    return twice / 2;
}

bool Same(const Pointf& a, const Pointf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(PerforatedPlateThreads, OneAndManyThreadsMakeTheSamePlate)
{
    const std::vector<CPolyline> panel = Panel();
    const Plate one = ExtrudedOn(1, panel);
    const Plate many = ExtrudedOn(std::max(4, rv::platform::UsableProcessorCount()), panel);

    // By hand: the plate less 500 polygons of area n/2 · r² · sin(2π/n),
    // with the island back; the corners are kept in single precision
    // (steps of 3e-5 mm out here), a few hundredths of a mm² over all.
    const double polygon = kHolePoints / 2.0 * kRadius * kRadius * std::sin(2 * std::numbers::pi / kHolePoints);
    const double byHand = kWidth * kHeight - kColumns * kRows * polygon + kIsland * kIsland;  // 104,175.6
    for (const Plate* plate : {&one, &many}) {
        SCOPED_TRACE(plate == &one ? "one thread" : "many threads");
        int outer = 0, holes = 0;
        for (const CPolyline& outline : plate->region) ++(SignedArea(outline) > 0 ? outer : holes);
        EXPECT_EQ(outer, 2);  // the plate and the island
        EXPECT_EQ(holes, kColumns * kRows);
        double area = 0;
        for (const CFace& f : plate->faces)
            if (f.normal.z > 0.5) area += (Point(f.p2) - Point(f.p1)).CrossZ(Point(f.p3) - Point(f.p1)) / 2;
        EXPECT_NEAR(area, byHand, 0.1);
        EXPECT_TRUE(plate->closed);
    }

    // The same outlines in the same order, point for point, and the same
    // triangles in the same order, corner for corner.
    ASSERT_EQ(one.region.size(), many.region.size());
    for (std::size_t i = 0; i < one.region.size(); ++i) {
        const std::vector<Point>& a = one.region[i].points_;
        const std::vector<Point>& b = many.region[i].points_;
        ASSERT_EQ(a.size(), b.size()) << "outline " << i;
        for (std::size_t k = 0; k < a.size(); ++k)
            ASSERT_TRUE(a[k].x == b[k].x && a[k].y == b[k].y && a[k].z == b[k].z) << "outline " << i << ", point " << k;
    }
    ASSERT_EQ(one.faces.size(), many.faces.size());
    for (std::size_t i = 0; i < one.faces.size(); ++i) {
        const CFace& a = one.faces[i];
        const CFace& b = many.faces[i];
        ASSERT_TRUE(Same(a.p1, b.p1) && Same(a.p2, b.p2) && Same(a.p3, b.p3) && Same(a.normal, b.normal))
            << "face " << i;
    }
}

}  // namespace

}  // namespace perforated_plate_mt_test
