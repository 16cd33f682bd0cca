#include "camlib/hole.h"

#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace hole_test {

namespace {

constexpr double kTolerance = 0.127;  // the drill command's tolerance, 0.005 inch

// n points on a circle about (cx, cy) at height z, the first on the +X ray;
// radii alternate between r0 and r1 when they differ.
CPolylinef Ring(int n, double cx, double cy, double r0, double r1, double z)
{
    CPolylinef ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = i % 2 == 0 ? r0 : r1;
        ring.Add(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)),
                 static_cast<float>(z));
    }
    return ring;
}

// A square of side 10 centred on the origin as 16 points: corners and
// three points on each side.
CPolylinef Square16()
{
    CPolylinef square;
    const float s[4] = {-5.0f, -2.5f, 0.0f, 2.5f};
    for (float v : s) square.Add(v, -5.0f, 0.0f);
    for (float v : s) square.Add(5.0f, v, 0.0f);
    for (float v : s) square.Add(-v, 5.0f, 0.0f);
    for (float v : s) square.Add(-5.0f, -v, 0.0f);
    return square;
}

TEST(HoleTest, FitsRoundLoopsAndRefusesTheOthers)
{
    struct Case {
        const char* name;
        CPolylinef loop;
        bool round;
        double diameter;  // when round
        double tolerance;  // of the diameter: float corners
    };
    const Case cases[] = {
        {"nine points are never a hole", Ring(9, 0, 0, 5, 5, 0), false, 0, 0},
        {"square: box square but corners 2.07 out", Square16(), false, 0, 0},
        {"36-gon of radius 5", Ring(36, 0, 0, 5, 5, 0), true, 10.0, 1e-5},
        {"radii 100 and 99.5 pass the 2 % test", Ring(24, 0, 0, 100, 99.5, 0), true, 199.5, 1e-4},
        {"radii 5 and 4.8 fail both tests", Ring(24, 0, 0, 5, 4.8, 0), false, 0, 0},
        {"ten points on a circle are enough", Ring(10, 3, 4, 2, 2, 1), true, 4.0, 1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hole h;
        h.enabled = false;
        h.type = HoleType::Through;
        ASSERT_EQ(FitHoleToLoop(h, c.loop, kTolerance, 10), c.round);
        if (!c.round) {
            EXPECT_TRUE(h.profiles.empty());
            EXPECT_EQ(h.diameter, 0.0);
            continue;
        }
        EXPECT_NEAR(h.diameter, c.diameter, c.tolerance);
        ASSERT_EQ(h.profiles.size(), 1u);
        EXPECT_EQ(h.profiles[0].Size(), c.loop.Size());
        // What the fit does not decide stays.
        EXPECT_FALSE(h.enabled);
        EXPECT_EQ(h.type, HoleType::Through);
    }
}

TEST(HoleTest, FitTakesTheBoxCentreAndHeights)
{
    CPolylinef loop = Ring(32, 7, -3, 4, 4, 2);
    loop[5].z = -6.0f;
    hole h;
    ASSERT_TRUE(FitHoleToLoop(h, loop, kTolerance, 10));
    EXPECT_NEAR(h.p.x, 7.0, 1e-5);
    EXPECT_NEAR(h.p.y, -3.0, 1e-5);
    EXPECT_EQ(h.zmin, -6.0);
    EXPECT_EQ(h.zmax, 2.0);
}

TEST(HoleTest, BoxThatIsNotSquareIsNoHole)
{
    // A 10 by 7 ellipse: its widths differ by more than 20 × 0.127.
    CPolylinef ellipse;
    for (int i = 0; i < 40; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 40;
        ellipse.Add(static_cast<float>(5 * std::cos(a)), static_cast<float>(3.5 * std::sin(a)), 0.0f);
    }
    hole h;
    EXPECT_FALSE(FitHoleToLoop(h, ellipse, kTolerance, 10));
}

// The circle through three of the loop's points (1, n/2, n-2) as the
// centre: rims of drill sizes far from the origin, uneven sampling that
// moves the box centre, and the loops that give no circle at all.
TEST(HoleTest, ThreePointFitFindsTheCentreOrRefuses)
{
    // A slot of no width: out along y = 2x and back along it at other
    // points, so points 1, n/2 and n-2 are distinct and collinear.
    auto slot = [] {
        CPolylinef line;
        for (int i = 0; i < 12; ++i) line.Add(static_cast<float>(i), static_cast<float>(2 * i), 0.0f);
        for (int i = 11; i >= 0; --i) line.Add(static_cast<float>(i) + 0.5f, static_cast<float>(2 * i) + 1.0f, 0.0f);
        return line;
    };
    // 10 by 7: no circle about any centre.
    auto ellipse = [] {
        CPolylinef loop;
        for (int i = 0; i < 40; ++i) {
            const double a = 2.0 * std::numbers::pi * i / 40;
            loop.Add(static_cast<float>(5 * std::cos(a)), static_cast<float>(3.5 * std::sin(a)), 0.0f);
        }
        return loop;
    };
    // Points 1, n/2 and n-2 upright above each other.
    auto upright = [] {
        CPolylinef loop = Ring(16, 0, 0, 5, 5, 0);
        loop[1] = Pointf(2.0f, -4.0f, 0.0f);
        loop[8] = Pointf(2.0f, 1.0f, 0.0f);
        loop[14] = Pointf(2.0f, 4.0f, 0.0f);
        return loop;
    };
    // A welded rim whose point n/2 fell onto point 1.
    auto doubled = [] {
        CPolylinef loop = Ring(24, 0, 0, 5, 5, 0);
        loop[12] = loop[1];
        return loop;
    };
    struct Case {
        const char* name;
        CPolylinef loop;
        int minPoints;
        bool round;
        double cx, cy, diameter;  // when round
        double within;            // of centre and diameter: float points about 100 mm out
    };
    const Case cases[] = {
        {"#60 drill, 1.016 mm, 36 points", Ring(36, 123.45, -67.8, 0.508, 0.508, 0), 10, true, 123.45, -67.8, 1.016, 1e-4},
        {"1/8 inch drill, 48 points", Ring(48, 123.45, -67.8, 1.5875, 1.5875, -3), 10, true, 123.45, -67.8, 3.175, 1e-4},
        {"1/4 inch drill, 64 points", Ring(64, -40.0, 250.0, 3.175, 3.175, 0), 10, true, -40.0, 250.0, 6.35, 1e-4},
        {"1/2 inch drill, 96 points", Ring(96, 0.5, 0.25, 6.35, 6.35, 0), 10, true, 0.5, 0.25, 12.7, 1e-4},
        {"1 inch bore, 128 points", Ring(128, 300.0, 300.0, 12.7, 12.7, 0), 10, true, 300.0, 300.0, 25.4, 2e-4},
        // Eleven points: the box centre lies 0.1 off the circle's centre;
        // the three points find it.
        {"odd count, 11 points", Ring(11, 0, 0, 5, 5, 0), 10, true, 0.0, 0.0, 10.0, 1e-5},
        {"9 points are too few even for minPoints 3", Ring(9, 0, 0, 5, 5, 0), 3, false, 0, 0, 0, 0},
        {"minPoints above 10 holds", Ring(24, 0, 0, 5, 5, 0), 25, false, 0, 0, 0, 0},
        {"collinear: a slot of no width", slot(), 10, false, 0, 0, 0, 0},
        {"collinear: three points upright", upright(), 10, false, 0, 0, 0, 0},
        {"coincident: point n/2 on point 1", doubled(), 10, false, 0, 0, 0, 0},
        {"square: corners 2.07 out", Square16(), 10, false, 0, 0, 0, 0},
        {"radii 5 and 4.8 fail both tests", Ring(24, 0, 0, 5, 4.8, 0), 10, false, 0, 0, 0, 0},
        {"ellipse 10 by 7", ellipse(), 10, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hole h;
        h.enabled = false;
        h.type = HoleType::Blind;
        ASSERT_EQ(FitHoleThreePoints(h, c.loop, kTolerance, c.minPoints), c.round);
        if (!c.round) {
            EXPECT_TRUE(h.profiles.empty());
            EXPECT_EQ(h.diameter, 0.0);
            EXPECT_EQ(h.p.x, 0.0);
            continue;
        }
        EXPECT_NEAR(h.p.x, c.cx, c.within);
        EXPECT_NEAR(h.p.y, c.cy, c.within);
        EXPECT_NEAR(h.diameter, c.diameter, c.within);
        EXPECT_EQ(h.zmin, c.loop.GetBoundingBox().min.z);
        ASSERT_EQ(h.profiles.size(), 1u);
        EXPECT_FALSE(h.enabled);
        EXPECT_EQ(h.type, HoleType::Blind);
    }
}

hole Fitted(const CPolylinef& loop)
{
    hole h;
    EXPECT_TRUE(FitHoleToLoop(h, loop, kTolerance, 10));
    return h;
}

TEST(HoleTest, RimsOfOneBoreMerge)
{
    std::vector<hole> holes = {Fitted(Ring(36, 0, 0, 5, 5, 0)), Fitted(Ring(36, 0, 0, 3, 3, -4)),
                               Fitted(Ring(36, 0, 0, 5, 5, -12))};
    EXPECT_TRUE(MergeHoles(holes, kTolerance));
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_NEAR(holes[0].diameter, 10.0, 1e-5);
    EXPECT_EQ(holes[0].zmin, -12.0);
    EXPECT_EQ(holes[0].zmax, 0.0);
    EXPECT_EQ(holes[0].profiles.size(), 2u);
    EXPECT_NEAR(holes[1].diameter, 6.0, 1e-5);  // the concentric bore of another size stays
    EXPECT_EQ(holes[1].profiles.size(), 1u);
}

TEST(HoleTest, MergeKeepsTheFirstOfEachBoreAtItsPlace)
{
    std::vector<hole> holes = {Fitted(Ring(36, 20, 0, 2, 2, 0)), Fitted(Ring(36, 0, 0, 5, 5, 0)),
                               Fitted(Ring(36, 20, 0, 2, 2, -5)), Fitted(Ring(36, 0.1, 0, 5, 5, -8))};
    holes[0].enabled = false;
    EXPECT_TRUE(MergeHoles(holes, kTolerance));
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_NEAR(holes[0].p.x, 20.0, 1e-5);
    EXPECT_FALSE(holes[0].enabled);
    EXPECT_EQ(holes[0].zmin, -5.0);
    EXPECT_NEAR(holes[1].p.x, 0.0, 1e-5);
    EXPECT_EQ(holes[1].zmin, -8.0);
}

TEST(HoleTest, MergingAnEmptyListIsDone)
{
    std::vector<hole> holes;
    EXPECT_TRUE(MergeHoles(holes, kTolerance));
    EXPECT_TRUE(holes.empty());
}

TEST(HoleTest, AbsorbSpansBothHeightsAndKeepsTheRest)
{
    hole keep = Fitted(Ring(12, 0, 0, 5, 5, 0));
    keep.zmin = -1;
    keep.zmax = 1;
    hole other = Fitted(Ring(12, 9, 9, 2, 2, 0));
    other.zmin = 3;
    other.zmax = -4;  // the other way round: both count
    AbsorbHole(keep, other);
    EXPECT_EQ(keep.zmin, -4.0);
    EXPECT_EQ(keep.zmax, 3.0);
    EXPECT_EQ(keep.profiles.size(), 2u);
    EXPECT_NEAR(keep.diameter, 10.0, 1e-5);
    EXPECT_NEAR(keep.p.x, 0.0, 1e-5);
}

TEST(HoleTest, MemoryUseCountsProfiles)
{
    hole h = Fitted(Ring(12, 0, 0, 5, 5, 0));
    h.profiles.push_back(Ring(10, 0, 0, 5, 5, 1));
    EXPECT_EQ(h.MemoryUse(), 72 + (24 + 12 * 12) + (24 + 12 * 10));
}

TEST(HoleTest, JsonRoundTrip)
{
    hole h = Fitted(Ring(12, 1.5, -2.25, 3, 3, -1));
    h.enabled = false;
    h.type = HoleType::Blind;
    json_value node;
    ASSERT_TRUE(ArchiveJson(node, json_archive_write, h));
    std::string text;
    node.ToCompactString(text);
    for (const char* key : {"\"p\":", "\"zmin\":", "\"zmax\":", "\"diameter\":", "\"emabled\":false", "\"type\":1",
                            "\"profiles\":[["}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    hole back;
    ASSERT_TRUE(ArchiveJson(node, json_archive_read, back));
    EXPECT_EQ(back.p.x, h.p.x);
    EXPECT_EQ(back.p.y, h.p.y);
    EXPECT_NEAR(back.diameter, h.diameter, 1e-6);
    EXPECT_EQ(back.zmin, h.zmin);
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ(back.type, HoleType::Blind);
    ASSERT_EQ(back.profiles.size(), 1u);
    EXPECT_EQ(back.profiles[0].Size(), 12);
}

TEST(HoleTest, JsonReadReportsBadMembersAndReadsTheRest)
{
    struct Case {
        const char* name;
        const char* text;
        double diameter;   // read in every case
        HoleType type;     // as read, or kept
        int profiles;
    };
    const Case cases[] = {
        {"profiles not an array",
         R"({"p":{"x":1,"y":2},"zmin":0,"zmax":1,"diameter":4,"emabled":true,"type":2,"profiles":7})", 4,
         HoleType::Through, 0},
        {"type out of range kept",
         R"({"p":{"x":1,"y":2},"zmin":0,"zmax":1,"diameter":5,"emabled":true,"type":9,"profiles":[]})", 5,
         HoleType::Countersink, 0},
        {"reading stops at a bad profile",
         R"({"p":{"x":1,"y":2},"zmin":0,"zmax":1,"diameter":6,"emabled":true,"type":1,)"
         R"("profiles":[[{"x":0,"y":0,"z":0}],5,[{"x":1,"y":1,"z":1}]]})",
         6, HoleType::Blind, 1},
        {"missing point", R"({"zmin":0,"zmax":1,"diameter":7,"emabled":true,"type":0,"profiles":[]})", 7,
         HoleType::Unknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node;
        ASSERT_TRUE(node.Parse(c.text));
        hole h;
        h.type = HoleType::Countersink;
        h.profiles.push_back(CPolylinef());
        EXPECT_FALSE(ArchiveJson(node, json_archive_read, h));
        EXPECT_EQ(h.diameter, c.diameter);
        EXPECT_EQ(h.type, c.type);
        EXPECT_EQ(static_cast<int>(h.profiles.size()), c.profiles);
    }
}

}  // namespace

namespace {

TEST(HoleTest, StartsAtZeroEnabledAndUnknown)
{
    // Heights and diameter are defined before any fit: a hole made by hand
    // or read from a document that lacks them is not filled with garbage.
    const hole h;
    EXPECT_EQ(h.p.x, 0.0);
    EXPECT_EQ(h.p.y, 0.0);
    EXPECT_EQ(h.zmin, 0.0);
    EXPECT_EQ(h.zmax, 0.0);
    EXPECT_EQ(h.diameter, 0.0);
    EXPECT_TRUE(h.enabled);
    EXPECT_EQ(h.type, HoleType::Unknown);
    EXPECT_TRUE(h.profiles.empty());
}

TEST(HoleTest, JsonReadRefusesNumbersThatAreNotFinite)
{
    // Each row spoils one member of an otherwise good hole. A number beyond
    // the double range reads as an infinity, one beyond the float range
    // (profile points) too: it would be written back as null, so it is
    // refused and its field keeps what it held (here the values below).
    struct Case {
        const char* name;
        const char* p;
        const char* zmin;
        const char* diameter;
        const char* profiles;
        double x, y, expectedZmin, expectedDiameter;
        int profileCount;
    };
    const char* kGoodProfiles = R"([[{"x":1,"y":1,"z":0}],[{"x":2,"y":2,"z":0}]])";
    const Case cases[] = {
        {"x of the centre", R"({"x":1e999,"y":2})", "-4", "6", kGoodProfiles, 0.5, 2, -4, 6, 2},
        {"y of the centre", R"({"x":1,"y":-1e999})", "-4", "6", kGoodProfiles, 1, 0.5, -4, 6, 2},
        {"zmin", R"({"x":1,"y":2})", "-1e999", "6", kGoodProfiles, 1, 2, 0.5, 6, 2},
        {"zmin as a text", R"({"x":1,"y":2})", R"("1e999")", "6", kGoodProfiles, 1, 2, 0.5, 6, 2},
        {"diameter", R"({"x":1,"y":2})", "-4", "1e400", kGoodProfiles, 1, 2, -4, 0.5, 2},
        {"a profile point beyond the float range", R"({"x":1,"y":2})", "-4", "6",
         R"([[{"x":1,"y":1,"z":0}],[{"x":1e39,"y":2,"z":0}],[{"x":3,"y":3,"z":0}]])", 1, 2, -4, 6, 1},
        {"a profile point without z", R"({"x":1,"y":2})", "-4", "6",
         R"([[{"x":1,"y":1,"z":0}],[{"x":2,"y":2}]])", 1, 2, -4, 6, 1},
        {"a profile point whose x is an array", R"({"x":1,"y":2})", "-4", "6",
         R"([[{"x":[1],"y":1,"z":0}]])", 1, 2, -4, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(R"({"p":)") + c.p + R"(,"zmin":)" + c.zmin + R"(,"zmax":0,"diameter":)" +
                                 c.diameter + R"(,"emabled":false,"type":2,"profiles":)" + c.profiles + "}";
        json_value node;
        ASSERT_TRUE(node.Parse(text)) << text;
        hole h;
        h.p = Point2d(0.5, 0.5);
        h.zmin = 0.5;
        h.diameter = 0.5;
        bool ok = true;
        EXPECT_NO_THROW(ok = ArchiveJson(node, json_archive_read, h));
        EXPECT_FALSE(ok);
        EXPECT_EQ(h.p.x, c.x);
        EXPECT_EQ(h.p.y, c.y);
        EXPECT_EQ(h.zmin, c.expectedZmin);
        EXPECT_EQ(h.diameter, c.expectedDiameter);
        EXPECT_EQ(static_cast<int>(h.profiles.size()), c.profileCount);
        // The members after the spoilt one are still read.
        EXPECT_FALSE(h.enabled);
        EXPECT_EQ(h.type, HoleType::Through);

        json_value written;
        ASSERT_TRUE(ArchiveJson(written, json_archive_write, h));
        std::string out;
        written.ToCompactString(out);
        EXPECT_EQ(out.find("null"), std::string::npos) << "nothing read is written back as null: " << out;
    }
}

}  // namespace

}  // namespace hole_test
