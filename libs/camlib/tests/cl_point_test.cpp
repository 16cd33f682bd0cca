/*
 * Checks how a cutter point packs its normal height, tag, contact kind and flags into one 32-bit
 * word beside its float coordinates. The tests go through the setters and getters, and read the
 * raw word with GetFlags to see which bits moved. The tag starts at bit 18 and the contact kind at
 * 21, single flags follow from 23, and bit 27 says that no normal is set.
 */
#include "camlib/cl_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cl_point_test {

namespace {

constexpr std::uint32_t kUnsupported = 1u << 23;
constexpr std::uint32_t kNoNormal = 1u << 27;

TEST(CLPoint, NewPointsAreUnsupportedWithoutNormal)
{
    const CLPoint origin;
    EXPECT_EQ(origin.GetFlags(), kUnsupported | kNoNormal);
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.z, 0.0f);
    EXPECT_TRUE(origin.IsUnsupported());
    EXPECT_TRUE(origin.HasNoNormal());
    EXPECT_FALSE(origin.IsExcluded());
    EXPECT_EQ(origin.GetContactKind(), ContactKind::None);
    EXPECT_EQ(origin.GetTag(), 0);
    // A point without a normal also reads 0, so HasNoNormal is what tells it from a point whose
    // stored normal height is 0.
    EXPECT_EQ(origin.GetNormalZ(), 0.0);

    const CLPoint p(Point(1.1, -2.5, 1e10));
    EXPECT_EQ(p.GetFlags(), kUnsupported | kNoNormal);
    EXPECT_EQ(p.x, 1.1f);
    EXPECT_EQ(p.y, -2.5f);
    EXPECT_EQ(p.z, 1e10f);
}

TEST(CLPoint, NormalZIsStoredInStepsOf1e5)
{
    struct Case {
        double nz;
        double stored;
    };
    // The sign is dropped, the size capped at 1 and the rest rounded to the nearest step: 0.123456
    // gives 12345.6 steps, stored as 12346. Even NaN counts as a normal being set, with height 0.
    const Case cases[] = {
        {1.0, 1.0},         {0.5, 0.5},        {-0.70711, 0.70711}, {1.5, 1.0}, {-3.0, 1.0},
        {0.000004, 0.0},    {0.000005, 1e-5},  {0.123456, 0.12346}, {0.0, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},  // never converted to an integer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nz);
        CLPoint p;
        p.SetExcluded(true);
        p.SetTag(5);
        p.SetNormalZ(c.nz);
        EXPECT_NEAR(p.GetNormalZ(), c.stored, 1e-12);  // an integer over 1e5
        EXPECT_FALSE(p.HasNoNormal());
        EXPECT_TRUE(p.IsExcluded()) << "other fields untouched";
        EXPECT_EQ(p.GetTag(), 5);
        EXPECT_TRUE(p.IsUnsupported());
    }
}

// Every field is set and cleared without touching the others.
TEST(CLPoint, FieldsAreIndependent)
{
    struct Case {
        const char* what;
        void (*set)(CLPoint&);
        std::uint32_t bits;  // the bits the field sets on a cleared word
        // Wider than the bits set in the normal's row, since storing a normal also clears the
        // no-normal bit.
        std::uint32_t owned; // the bits it may change
    };
    const Case cases[] = {
        {"normal", [](CLPoint& p) { p.SetNormalZ(1.0); }, 100000u, CLPoint::kNormalMask | kNoNormal},
        {"tag", [](CLPoint& p) { p.SetTag(7); }, 7u << 18, 7u << 18},
        {"tag keeps three bits", [](CLPoint& p) { p.SetTag(9); }, 1u << 18, 7u << 18},
        {"contact kind", [](CLPoint& p) { p.SetContactKind(ContactKind::Triangle); }, 3u << 21, 3u << 21},
        {"unsupported", [](CLPoint& p) { p.SetUnsupported(true); }, 1u << 23, 1u << 23},
        {"bend reported", [](CLPoint& p) { p.SetBendReported(true); }, 1u << 24, 1u << 24},
        {"x line dropped", [](CLPoint& p) { p.SetXLineDropped(true); }, 1u << 25, 1u << 25},
        {"excluded", [](CLPoint& p) { p.SetExcluded(true); }, 1u << 26, 1u << 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLPoint p;
        p.SetFlags(0);
        c.set(p);
        EXPECT_EQ(p.GetFlags(), c.bits);
        // The same on a word with every other bit set.
        CLPoint q;
        // Starts from the low 28 bits less the field's own. For the tag that is 0x0FE3FFFF;
        // setting 9 keeps its low three bits, 001, and must give 0x0FE7FFFF.
        q.SetFlags(~c.owned & 0x0FFFFFFFu);
        c.set(q);
        EXPECT_EQ(q.GetFlags(), (~c.owned & 0x0FFFFFFFu) | c.bits);
    }
    CLPoint p;
    p.SetContactKind(ContactKind::Edge);
    p.SetExcluded(true);
    p.SetExcluded(false);
    // A new point starts unsupported, so this clears a bit that was really set.
    p.SetUnsupported(false);
    EXPECT_EQ(p.GetContactKind(), ContactKind::Edge);
    EXPECT_FALSE(p.IsExcluded());
    EXPECT_FALSE(p.IsUnsupported());
    const CLPoint copy = p;
    EXPECT_EQ(copy.GetFlags(), p.GetFlags());
}

}  // namespace

}  // namespace cl_point_test
