/*
 * Checks the relief model through its public calls: a grid of heights, a base point and two cell
 * spacings that together give world positions. Many tests build a small relief from a height
 * function, so that the expected bounds, points and normals can be worked out by hand. Where an
 * edit must be refused, a ReliefState taken beforehand is compared with one taken afterwards,
 * which shows up even a partial change. Expected exceptions are turned into text and compared by
 * message.
 */
#include "rivelto/relief_model.h"

#include "rv/bounding_box.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"
#include "support/relief_fixtures.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace relief_model_test {

namespace {

using rivelto::test::MakeRelief;
using rv::test::ThrownMessage;

// Checks the three axes separately and goes on after a mismatch, so one run reports each wrong
// coordinate. A tolerance of 0.0 demands exact equality, which the tests use where the numbers
// have exact binary forms.
void ExpectPoint(const Point& actual, const Point& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Everything a relief reports of itself, to show that a refused edit
// changed nothing.
struct ReliefState {
    std::vector<float> heights;
    Point base;
    double dx;
    double dy;
    // The change count belongs to the state: a refused edit that still moved it would make two
    // states differ even with equal heights.
    int count;

    // Copies the heights out instead of keeping the grid pointer, so a later edit of the relief
    // cannot change the snapshot too.
    explicit ReliefState(const rvReliefModel& relief)
        : base(relief.GetBasePoint()), dx(relief.GetDX()), dy(relief.GetDY()), count(relief.GetChangeCount().GetCount())
    {
        const auto grid = relief.GetGrid();
        for (int iy = 0; iy < grid->Height(); ++iy)
            for (int ix = 0; ix < grid->Width(); ++ix) heights.push_back(grid->GetData(ix, iy).z);
    }
    bool operator==(const ReliefState& o) const
    {
        return heights == o.heights && base == o.base && dx == o.dx && dy == o.dy && count == o.count;
    }
};

TEST(ReliefModel, DefaultReliefIsABlackHundredSquare)
{
    rvReliefModel relief;
    EXPECT_EQ(relief.GetCellsX(), 100);
    EXPECT_EQ(relief.GetCellsY(), 100);
    EXPECT_EQ(relief.GetDX(), 0.01);
    EXPECT_EQ(relief.GetDY(), 0.01);
    EXPECT_FALSE(relief.IsEmpty());
    EXPECT_FALSE(relief.Is2D());
    EXPECT_FALSE(relief.IsTriangleModel());
    EXPECT_EQ(relief.GetImage(), ReliefPicture(100, 100));
    // The figure grows with the cells: nine for each of 100 × 100 cells, 90000 in all.
    EXPECT_EQ(relief.MemoryUse(), 4 * 10000 + 5 * 10000);
    Point min, max;
    ASSERT_TRUE(relief.GetBounds(min, max));
    ExpectPoint(min, Point(0, 0, 0), 0.0);
    // The box ends at the last cell's point, 99 × 0.01 = 0.99, and not at 1. The small tolerance
    // is there because 0.01 has no exact binary form.
    ExpectPoint(max, Point(0.99, 0.99, 0), 1e-15);
}

TEST(ReliefModel, BoundsFollowTheHeightsAndTheBase)
{
    // On 4 by 3 cells ix − iy runs from 0 − 2 = −2 to 3 − 0 = 3, and the base adds 1. In x the
    // last column lies at 10 + 3 × 0.5 = 11.5, in y the last row at −2 + 2 × 0.25 = −1.5.
    const auto relief = MakeRelief(4, 3, 0.5, 0.25, Point(10, -2, 1), [](int ix, int iy) { return ix - iy; });
    Point min, max;
    ASSERT_TRUE(relief->GetBounds(min, max));
    ExpectPoint(min, Point(10, -2, 1 - 2), 0.0);
    ExpectPoint(max, Point(11.5, -1.5, 1 + 3), 0.0);
    // A change of one cell is seen: the stamp moved.
    relief->SetCellHeight(1, 1, 7.5);
    ASSERT_TRUE(relief->GetBounds(min, max));
    // SetCellHeight takes a height above the base while GetZ and the bounds are world values,
    // hence 7.5 + 1 = 8.5.
    EXPECT_EQ(max.z, 8.5);
    EXPECT_EQ(relief->GetZ(1, 1), 8.5);
    const BoundingBox box = relief->GetBoundsFiltered(true);
    ExpectPoint(box.Min(), min, 0.0);
    ExpectPoint(box.Max(), max, 0.0);

    // A flat relief still has bounds: the call succeeds with a box of no thickness at 2 + 0.25.
    const auto flat = MakeRelief(3, 3, 1, 1, Point(0, 0, 2), [](int, int) { return 0.25; });
    ASSERT_TRUE(flat->GetBounds(min, max));
    EXPECT_EQ(min.z, max.z);
    EXPECT_EQ(min.z, 2.25);
}

TEST(ReliefModel, PointsAreWorldPositions)
{
    const auto relief = MakeRelief(5, 4, 0.5, 0.25, Point(3, 4, -1), [](int ix, int iy) { return 0.5 * ix + iy; });
    // Column 3 and row 2 give a height of 0.5 × 3 + 2 = 3.5 above the base z of −1, so 2.5 in the
    // world.
    ExpectPoint(relief->GetPoint(3, 2), Point(3 + 1.5, 4 + 0.5, -1 + 1.5 + 2), 1e-15);
    Pointf f;
    relief->GetPoint(4, 3, f);
    EXPECT_EQ(f.x, 5.0f);
    EXPECT_EQ(f.y, 4.75f);
    EXPECT_EQ(f.z, 4.0f);
    // Valid columns are 0 to 4 here, so 5 is the first one refused. Both ends of the range share
    // one message, as the call with column −1 shows.
    EXPECT_EQ(ThrownMessage([&] { relief->GetZ(5, 0); }), "CZData::GetData- x > Width or < 0");
    EXPECT_EQ(ThrownMessage([&] { relief->GetPoint(0, -1); }), "CZData::GetData- y > Height or < 0");
    EXPECT_EQ(ThrownMessage([&] { relief->SetCellHeight(-1, 0, 1); }), "CZData::GetData- x > Width or < 0");
}

TEST(ReliefModel, RotationIsRefusedWhateverTheAngle)
{
    const auto relief = MakeRelief(3, 3, 1, 1, Point(1, 2, 3), [](int ix, int) { return ix; });
    const ReliefState before(*relief);
    EXPECT_EQ(ThrownMessage([&] { relief->RotateX(Point(), 90); }),
              "rvReliefModel::RotateX() : Cannot rotate a bitmap geometry");
    // An angle of 0 would change nothing, yet it is refused as well: the refusal does not depend
    // on the angle.
    EXPECT_EQ(ThrownMessage([&] { relief->RotateY(Point(), 0); }),
              "rvReliefModel::RotateY() : Cannot rotate a bitmap geometry");
    EXPECT_EQ(ThrownMessage([&] { relief->RotateZ(Point(), 0); }),
              "rvReliefModel::RotateZ() : Cannot rotate a bitmap geometry");
    RigidTransform turned;
    turned.SetRotation(Point(0, 0, 1), 0.5);
    EXPECT_EQ(ThrownMessage([&] { relief->Transform(turned, true); }),
              "rvReliefModel::Transform - only translations allowed");
    // Asking for a box in a turned frame is refused with the same text as Transform, although it
    // edits nothing.
    EXPECT_EQ(ThrownMessage([&] { relief->GetBoundsInFrame(turned, false); }),
              "rvReliefModel::Transform - only translations allowed");
    EXPECT_TRUE(ReliefState(*relief) == before);
}

TEST(ReliefModel, TranslationsMoveTheBase)
{
    const auto relief = MakeRelief(3, 3, 1, 1, Point(0, 0, 0), [](int, int) { return 0.0; });
    RigidTransform move;
    move.SetOrigin(Point(1, 2, 3));
    relief->Transform(move, true);
    ExpectPoint(relief->GetBasePoint(), Point(1, 2, 3), 0.0);
    // With false the transform is applied backwards: two such steps take the base from (1, 2, 3)
    // through the origin to (−1, −2, −3).
    relief->Transform(move, false);
    relief->Transform(move, false);
    ExpectPoint(relief->GetBasePoint(), Point(-1, -2, -3), 0.0);
    EXPECT_TRUE(relief->Translate(Point(1, 2, 3)));
    ExpectPoint(relief->GetBasePoint(), Point(0, 0, 0), 0.0);
    // The box in a frame moved to (5, 5, 5): everything 5 less.
    RigidTransform frame;
    frame.SetOrigin(Point(5, 5, 5));
    // The Translate above brought the base back to the origin, so the relief spans 0 to 2 in x and
    // y and lies at 0 in z before 5 is taken off.
    const BoundingBox box = relief->GetBoundsInFrame(frame, true);
    ExpectPoint(box.Min(), Point(-5, -5, -5), 0.0);
    ExpectPoint(box.Max(), Point(-3, -3, -5), 0.0);
}

TEST(ReliefModel, ScaleKeepsTheCentreOfTheBox)
{
    // Heights 0 to 10 on base z 0 scaled by 2: 0 to 20 on base z −5.
    const auto relief = MakeRelief(3, 2, 1, 1, Point(0, 0, 0), [](int ix, int) { return 5.0 * ix; });
    Point min, max;
    ASSERT_TRUE(relief->GetBounds(min, max));
    // Centre and extent are kept before scaling because min and max are filled again afterwards.
    // Here they are (1, 0.5, 5) and (2, 1, 10).
    const Point centre = (min + max) / 2.0;
    const Point extent = max - min;
    ASSERT_TRUE(relief->Scale(2, 2, 2));
    ASSERT_TRUE(relief->GetBounds(min, max));
    ExpectPoint((min + max) / 2.0, centre, 1e-12);
    ExpectPoint(max - min, extent * 2.0, 1e-12);
    EXPECT_EQ(relief->GetDX(), 2.0);
    EXPECT_EQ(relief->GetBasePoint().z, -5.0);
    // The cell's height of 10 becomes 20 and stands on the new base z of −5.
    EXPECT_EQ(relief->GetZ(2, 0), 15.0);

    const ReliefState before(*relief);
    // Each entry has one bad factor, either zero, negative, NaN or infinite, beside two good ones.
    // A single bad axis must refuse the whole call, with no other axis scaled first.
    for (const Point& bad : {Point(0, 1, 1), Point(1, -1, 1), Point(1, 1, NAN), Point(INFINITY, 1, 1)}) {
        SCOPED_TRACE(testing::Message() << bad.x << " " << bad.y << " " << bad.z);
        EXPECT_FALSE(relief->Scale(bad.x, bad.y, bad.z));
    }
    EXPECT_TRUE(ReliefState(*relief) == before);
}

TEST(ReliefModel, ReplaceGridOnlyOfTheSameSize)
{
    rvReliefModel relief;
    const ReliefState before(relief);
    EXPECT_FALSE(relief.ReplaceGrid(std::make_shared<ReliefGrid>(99, 100, ReliefPoint{1.0f})));
    EXPECT_FALSE(relief.ReplaceGrid(nullptr));
    EXPECT_TRUE(ReliefState(relief) == before);

    auto grid = std::make_shared<ReliefGrid>(100, 100, ReliefPoint{2.0f});
    EXPECT_TRUE(relief.ReplaceGrid(grid));
    // The grid is installed as the very object passed in, so the caller's pointer and the relief
    // then share it. CopyGrid is the way to get a separate one.
    EXPECT_EQ(relief.GetGrid(), grid);
    EXPECT_NE(relief.CopyGrid(), grid);
    Point min, max;
    ASSERT_TRUE(relief.GetBounds(min, max));
    EXPECT_EQ(max.z, 2.0);
}

TEST(ReliefModel, HeightAtIsBilinearInsideTheGrid)
{
    // A plane is reproduced exactly by the bilinear interpolation.
    const auto plane = [](double x, double y) { return 0.5 * x - 0.25 * y + 1; };
    const Point base(2, 3, 0.5);
    // The plane is given in offsets from the base, not in world positions. That is why the check
    // below subtracts the base from x and y and adds its z.
    const auto relief =
        MakeRelief(4, 3, 0.5, 2, base, [&](int ix, int iy) { return plane(0.5 * ix, 2.0 * iy); });
    struct Case {
        double x, y;
        bool inside;
        const char* why;
    };
    // The last column is 3 and the last row 2, so the far edges lie at 2 + 1.5 = 3.5 and 3 + 4 =
    // 7. Points exactly on them count as inside, though no further cell follows to interpolate
    // with.
    const double farX = base.x + 0.5 * 3;
    const double farY = base.y + 2 * 2;
    const Case cases[] = {
        {2.2, 3.7, true, "inside a cell"},
        {base.x, base.y, true, "on the base point"},
        {farX, 4.0, true, "on the far edge in x: the last column"},
        {2.6, farY, true, "on the far edge in y: the last row"},
        {farX, farY, true, "the far corner"},
        {std::nextafter(farX, 10.0), 4.0, false, "just beyond the far edge"},
        {1.999, 4.0, false, "before the base"},
        {2.5, 2.999, false, "below the base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The plane never comes near −99 on this grid, so a call that returned true without
        // writing z would fail the comparison.
        double z = -99;
        ASSERT_EQ(relief->HeightAt(c.x, c.y, z), c.inside);
        if (c.inside) {
            EXPECT_NEAR(z, plane(c.x - base.x, c.y - base.y) + base.z, 1e-6);  // heights are floats
        }
    }
}

TEST(ReliefModel, NormalsOfAPlane)
{
    // z = 0.5 x + 0.25 y: every normal is along (−0.5, −0.25, 1), its length
    // dx·dy times the number of neighbour pairs (4 inside, 2 on a side, 1 in
    // a corner).
    const double dx = 0.5, dy = 2;
    const auto relief = MakeRelief(4, 3, dx, dy, Point(), [&](int ix, int iy) { return 0.5 * dx * ix + 0.25 * dy * iy; });
    struct Case {
        int ix, iy, pairs;
    };
    // The normal is not brought to unit length. At (1, 1) four pairs times dx·dy = 0.5 × 2 = 1
    // give (−2, −1, 4), while the corner (0, 0) gives (−0.5, −0.25, 1).
    for (const Case& c : {Case{1, 1, 4}, Case{0, 1, 2}, Case{2, 0, 2}, Case{0, 0, 1}, Case{3, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ix << ", " << c.iy);
        Point n;
        relief->NormalAt(c.ix, c.iy, n);
        ExpectPoint(n, Point(-0.5, -0.25, 1) * (c.pairs * dx * dy), 1e-6);
    }
}

TEST(ReliefModel, CopiesOwnTheirGridAndComputeTheirBounds)
{
    const auto relief = MakeRelief(3, 3, 1, 1, Point(1, 1, 1), [](int ix, int iy) { return ix * iy; });
    Point min, max;
    relief->GetBounds(min, max);
    const auto clone = std::dynamic_pointer_cast<rvReliefModel>(relief->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetId(), relief->GetId());
    EXPECT_NE(clone->GetGrid(), relief->GetGrid());
    // Edits the original only after cloning: its corner goes to 100 + 1 = 101, while the clone
    // must stay at 2 × 2 + 1 = 5 in both its heights and its bounds.
    relief->SetCellHeight(2, 2, 100);
    EXPECT_EQ(clone->GetZ(2, 2), 5.0);
    Point cloneMin, cloneMax;
    ASSERT_TRUE(clone->GetBounds(cloneMin, cloneMax));
    EXPECT_EQ(cloneMax.z, 5.0);
    ExpectPoint(clone->GetBasePoint(), Point(1, 1, 1), 0.0);

    // Taken after the edit, so this copy carries the 101.
    const auto deep = relief->DeepCopy();
    EXPECT_EQ(deep->GetImage(), relief->GetImage());
    EXPECT_EQ(deep->GetZ(2, 2), 101.0);
    EXPECT_EQ(deep->GetDX(), 1.0);
}

}  // namespace

}  // namespace relief_model_test
