#include "camlib/stock.h"

#include "rv/coordinate_frame.h"
#include "rv/exception.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace stock_test {

namespace {

const CRectStock& Block(const std::shared_ptr<CStock>& stock)
{
    const auto* block = dynamic_cast<const CRectStock*>(stock.get());
    EXPECT_NE(block, nullptr);
    return *block;
}

void ExpectCorners(const std::shared_ptr<CStock>& stock, const Point& min, const Point& max)
{
    const CRectStock& block = Block(stock);
    EXPECT_TRUE(block.GetMin().IsEqualExact(min)) << block.GetMin() << " != " << min;
    EXPECT_TRUE(block.GetMax().IsEqualExact(max)) << block.GetMax() << " != " << max;
}

RigidTransform Translation(const Point& origin)
{
    RigidTransform frame;
    frame.SetOrigin(origin);
    return frame;
}

// The volume enclosed by a closed triangle surface (divergence theorem);
// positive when every triangle winds counter-clockwise seen from outside.
double EnclosedVolume(const std::vector<CFace>& faces)
{
    double volume = 0.0;
    for (const CFace& f : faces) {
        const Point a(f.p1), b(f.p2), c(f.p3);
        volume += a.Dot(b.Cross(c)) / 6.0;
    }
    return volume;
}

TEST(Stock, CornersAreOrderedWhateverTheOrderGiven)
{
    ExpectCorners(MakeRectStock(Point(10, 10, 10), Point(0, 0, 0)), Point(0, 0, 0), Point(10, 10, 10));
    ExpectCorners(MakeRectStock(Point(5, -1, 3), Point(-5, 1, -3)), Point(-5, -1, -3), Point(5, 1, 3));
    ExpectCorners(MakeRectStockFromBox(BoundingBox()), Point(0, 0, 0), Point(0, 0, 0));
}

TEST(Stock, WorkedBlockAtTheOrigin)
{
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(100, 50, 20));
    const std::vector<CFace> faces = stock->GetTriangles(RigidTransform());
    ASSERT_EQ(faces.size(), 12u);
    const Pointf normals[12] = {{0, 0, 1},  {0, 0, 1},  {0, 0, -1}, {0, 0, -1}, {-1, 0, 0}, {-1, 0, 0},
                                {1, 0, 0},  {1, 0, 0},  {0, -1, 0}, {0, -1, 0}, {0, 1, 0},  {0, 1, 0}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(faces[i].normal.IsEqualExact(normals[i])) << faces[i].normal;
        EXPECT_TRUE(faces[i].CheckOrder());
    }
    EXPECT_DOUBLE_EQ(EnclosedVolume(faces), 100.0 * 50.0 * 20.0);
    EXPECT_EQ(stock->GetBounds(), BoundingBox(Point(0, 0, 0), Point(100, 50, 20)));
    EXPECT_EQ(stock->GetAptLine(RigidTransform(), 1, 1),
              "STOCK/BLOCK, 100.000, 50.000, 20.000, -0.000, -0.000, -0.000");
}

TEST(Stock, WorkedBlockUnderAFrameAtItsTopCorner)
{
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(100, 50, 20));
    const RigidTransform frame = Translation(Point(50, 25, 20));
    EXPECT_EQ(stock->GetAptLine(frame, 1, 1), "STOCK/BLOCK, 100.000, 50.000, 20.000, 50.000, 25.000, 20.000");
    // Millimetres to inches: 100 mm is 3.937 in.
    EXPECT_EQ(stock->GetAptLine(frame, 1, 0), "STOCK/BLOCK, 3.937, 1.969, 0.787, 1.969, 0.984, 0.787");
    const CoordinateFrame zero = CoordinateFrame::FromOrigin(Point(50, 25, 20));
    EXPECT_TRUE(stock->IsBelow(0.0001, zero));
    EXPECT_FALSE(stock->IsBelow(0.0, zero));
    EXPECT_EQ(stock->GetBoundsIn(frame), BoundingBox(Point(-50, -25, -20), Point(50, 25, 0)));
}

TEST(Stock, CornersKeepDoublePrecision)
{
    // Coordinates that no float holds: the bounds come back exactly.
    const Point lo(0.1, -12.3456789012, 3.3), hi(250.7, 80.0000001, 45.05);
    const auto stock = MakeRectStock(lo, hi);
    const BoundingBox box = stock->GetBounds();
    EXPECT_TRUE(box.min.IsEqualExact(lo)) << box.min;
    EXPECT_TRUE(box.max.IsEqualExact(hi)) << box.max;
    const BoundingBox moved = stock->GetBoundsIn(Translation(Point(0.1, 0.2, 0.3)));
    EXPECT_TRUE(moved.min.IsEqualExact(lo - Point(0.1, 0.2, 0.3))) << moved.min;
    EXPECT_TRUE(moved.max.IsEqualExact(hi - Point(0.1, 0.2, 0.3))) << moved.max;

    // The job file keeps the bounds and rebuilds the block from them.
    const auto rebuilt = stock->FromBox(stock->GetBounds());
    ExpectCorners(rebuilt, lo, hi);
    EXPECT_TRUE(rebuilt->IsEqual(stock));
}

TEST(Stock, RotatedFrame)
{
    // Apply turns by -90° about +Z, so moving into the frame turns by +90°:
    // (x, y) becomes (-y, x).
    RigidTransform frame;
    frame.SetRotation(Point(0, 0, 1), std::numbers::pi / 2.0);
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(100, 50, 20));
    const BoundingBox box = stock->GetBoundsIn(frame);
    EXPECT_NEAR(box.min.x, -50.0, 1e-12);
    EXPECT_NEAR(box.max.x, 0.0, 1e-12);
    EXPECT_NEAR(box.min.y, 0.0, 1e-12);
    EXPECT_NEAR(box.max.y, 100.0, 1e-12);
    EXPECT_NEAR(box.min.z, 0.0, 1e-12);
    EXPECT_NEAR(box.max.z, 20.0, 1e-12);

    const std::vector<CFace> faces = stock->GetTriangles(frame);
    ASSERT_EQ(faces.size(), 12u);
    for (const CFace& f : faces) {
        EXPECT_TRUE(f.CheckOrder());
        EXPECT_NEAR(Point(f.normal).Length(), 1.0, 1e-6);
    }
    EXPECT_NEAR(EnclosedVolume(faces), 100000.0, 0.1);  // float corners
    EXPECT_EQ(GetBoundingBox(faces), box);
    EXPECT_EQ(faces[0].normal, Pointf(0, 0, 1));  // the top stays up
    EXPECT_EQ(faces[4].normal, Pointf(0, -1, 0));  // the -x side faces -y
}

TEST(Stock, FlatBlockKeepsItsBoxAndIsTestedByItsCorners)
{
    const auto flat = MakeRectStock(Point(0, 0, 10), Point(100, 50, 10));
    EXPECT_TRUE(flat->GetTriangles(RigidTransform()).empty());
    const BoundingBox box = flat->GetBounds();
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box, BoundingBox(Point(0, 0, 10), Point(100, 50, 10)));
    ExpectCorners(flat->FromBox(box), Point(0, 0, 10), Point(100, 50, 10));
    const CoordinateFrame world;
    EXPECT_TRUE(flat->IsBelow(10.5, world));
    EXPECT_FALSE(flat->IsBelow(10.0, world));
    EXPECT_FALSE(flat->IsBelow(0.0, world));
}

TEST(Stock, NewBlocksFromOperations)
{
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(100, 50, 20));
    const BoundingBox part(Point(-10, -10, 5), Point(30, 10, 15));
    struct Case {
        const char* name;
        std::shared_ptr<CStock> made;
        Point min, max;
    } const cases[] = {
        {"translated", stock->Translated(Point(1, -2, 3)), Point(1, -2, 3), Point(101, 48, 23)},
        {"scaled about centre", stock->ScaledAboutCentre(2, 0.5, 1), Point(-50, 12.5, 0), Point(150, 37.5, 20)},
        {"mirrored about centre", stock->ScaledAboutCentre(-1, 1, 1), Point(0, 0, 0), Point(100, 50, 20)},
        {"scaled about origin", stock->Scaled(0.5, 2, -1), Point(0, 0, -20), Point(50, 100, 0)},
        {"from box", stock->FromBox(part), Point(-10, -10, 5), Point(30, 10, 15)},
        {"centred on box", stock->CentredOn(part), Point(-40, -25, 0), Point(60, 25, 20)},
        // Bottom at the box's minimum z (5) less the offset (2); x and y kept.
        {"bottom at", stock->BottomAt(part, 2.0), Point(0, 0, 3), Point(100, 50, 23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCorners(c.made, c.min, c.max);
    }
    ExpectCorners(stock, Point(0, 0, 0), Point(100, 50, 20));  // unchanged
}

TEST(Stock, EqualityWithinThePointTolerance)
{
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(100, 50, 20));
    EXPECT_TRUE(stock->IsEqual(MakeRectStock(Point(1e-6, 0, 0), Point(100, 50, 20 + 1e-6))));
    EXPECT_FALSE(stock->IsEqual(MakeRectStock(Point(0, 1e-4, 0), Point(100, 50, 20))));
    EXPECT_FALSE(stock->IsEqual(MakeRectStock(Point(0, 0, 0), Point(100, 50, 20.0001))));
    EXPECT_FALSE(stock->IsEqual(nullptr));
}

TEST(Stock, Json)
{
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(100, 50, 20));
    std::string text;
    ASSERT_TRUE(stock->ToJSON(1).ToCompactString(text));
    EXPECT_EQ(text,
              R"({"MAX":{"x":100.0,"y":50.0,"z":20.0},)"
              R"("MIN":{"x":0.0,"y":0.0,"z":0.0},"UNITS_MM":true})");
    const json_value inches = MakeRectStock(Point(-25.4, 0, 0), Point(254, 50.8, 12.7))->ToJSON(0);
    bool mm = true;
    ASSERT_TRUE(inches.Get("UNITS_MM").GetBool(mm, false));
    EXPECT_FALSE(mm);
    double v = 0.0;
    ASSERT_TRUE(inches.Get("MAX").Get("x").GetDouble(v, false));
    EXPECT_DOUBLE_EQ(v, 10.0);
    ASSERT_TRUE(inches.Get("MIN").Get("x").GetDouble(v, false));
    EXPECT_DOUBLE_EQ(v, -1.0);
}

TEST(Stock, BlockHelpers)
{
    CRectStock block(BoundingBox(Point(0, 0, -5), Point(10, 20, 0)));
    EXPECT_EQ(block.SizeX(), 10.0);
    EXPECT_EQ(block.SizeY(), 20.0);
    EXPECT_EQ(block.SizeZ(), 5.0);
    struct Case {
        double x, y, z;
    } const heights[] = {
        {5, 5, 0},    // inside: the top
        {0, 20, 0},   // corner: borders count as inside
        {10, 7, 0},   // edge
        {10.001, 7, -5},  // outside: the bottom
        {-1, -1, -5},
    };
    for (const auto& h : heights) EXPECT_EQ(block.HeightAt(h.x, h.y), h.z) << h.x << "," << h.y;

    block.SetCentre(Point(100, 100, 100));
    EXPECT_TRUE(block.GetMin().IsEqualExact(Point(95, 90, 97.5)));
    EXPECT_TRUE(block.GetMax().IsEqualExact(Point(105, 110, 102.5)));
    EXPECT_THROW(block.Description(), rv::Exception);
    try {
        block.Description();
    } catch (const rv::Exception& e) {
        EXPECT_EQ(e.Message(), "CStock::Description Not Implemented");
    }
}

}  // namespace

}  // namespace stock_test
