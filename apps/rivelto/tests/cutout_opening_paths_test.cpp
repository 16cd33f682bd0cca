// The cut-out's paths round the openings through a part, as exact as the
// part allows: parts made here as meshes (a plate with four Ø8 holes of 32
// sides, a square opening, a slot barely wider than the cutter, two holes
// joined by a channel narrower than it, a bore not much wider than a small
// cutter), calculated by a set-up with their stock flush or grown round
// them and up to four holding tabs, written through the generic millimetre
// configuration and read back by LinuxCNC's rs274. At every level the cut
// round each opening follows the boundary of where the cutter stands free
// (the opening shrunk by the cutter's radius, worked out here by clipping
// the convex opening with its sides moved in) within a quarter of the
// tolerance, all round; the wall left is within the tolerance and the
// mesh's own cusp of the opening as drawn; the cutter enters no wall; an
// opening it does not fit, or fits only in part, is named; the tabs are
// ridden at their tops.
#include "support/box_surfaces.h"
#include "support/cutout_plate.h"
#include "support/cutout_program.h"
#include "support/op_2d_fixtures.h"
#include "support/posted_program.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/sanitized_build.h"
#include "support/wall_oracle.h"

#include "camlib/cam_setup.h"
#include "camlib/op_cutout.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace cutout_opening_paths_test {

namespace {

using namespace rivelto::test;
using camlib::test::Loop;
using camlib::test::P2;
using camlib::test::PointSegmentDistance;

// rs274 prints four decimals of the program's three: each end of a move
// lies this far from where it was meant, mm.
constexpr double kPrinted = 0.0006;
// Corners of the round openings' walls.
constexpr int kSides = 32;
// The holding tabs: 6 wide and 3 high on the part's bottom, from the
// part's side out to the stock's edge.
constexpr double kTabWidth = 6.0, kTabHeight = 3.0;
constexpr double kFeed = 1000.0, kPlunge = 300.0;  // mm per minute
constexpr double kRampAngle = 3.0;                 // degrees

// An opening through the part as drawn, and how its cut is judged.
struct Opening {
    Loop wall;  // the mesh's wall, counter-clockwise
    // Convex: the oracle shrinks it by the cutter's radius to the boundary
    // of where the cutter stands free, and the cut must follow that.
    bool convex = true;
    // Points of the opening as drawn that a perfect path reaches, and how
    // far inside them the mesh's sides may lie (its own cusp).
    std::vector<P2> design;
    double cusp = 0.0;
};

struct Part {
    PlateOutline plate;
    std::vector<Opening> openings;
    double stepdown = 2.5;
};

P2 Float(double x, double y)
{
    const Pointf p(Point(x, y, 0.0));
    return {p.x, p.y};
}

// n points on the circle from angle a0 (radians) to a1, both ends in.
std::vector<P2> Arc(double cx, double cy, double r, double a0, double a1, int n)
{
    std::vector<P2> points;
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

Loop Rounded(const Loop& loop)
{
    Loop out;
    for (const P2& p : loop) out.push_back(Float(p.x, p.y));
    return out;
}

// The part of one opening through a plate.
Part OnePlate(const PlateOutline& plate, double stepdown, const Opening& opening)
{
    Part part;
    part.plate = plate;
    part.stepdown = stepdown;
    part.openings.push_back(opening);
    return part;
}

double SideCusp(double radius)
{
    return radius * (1.0 - std::cos(std::numbers::pi / kSides));
}

// A round through hole of kSides corners on its circle.
Opening RoundHole(double cx, double cy, double diameter)
{
    Opening o;
    o.wall = Rounded(camlib::test::CircleLoop(cx, cy, diameter / 2, kSides));
    o.design = Arc(cx, cy, diameter / 2, 0.0, 2.0 * std::numbers::pi, 720);
    o.cusp = SideCusp(diameter / 2);
    return o;
}

// The plate of 100 × 60 × 10 with a Ø8 hole 12 in from each corner.
Part HoledPlate()
{
    Part part;
    part.plate = {0, 0, 100, 60, 10};
    for (const auto& [x, y] : {std::pair{12.0, 12.0}, {88.0, 12.0}, {12.0, 48.0}, {88.0, 48.0}})
        part.openings.push_back(RoundHole(x, y, 8.0));
    return part;
}

// A 10 × 10 square opening with sharp corners in a plate 40 × 30 × 6; a
// round cutter of radius r reaches its sides but their last r at each
// corner.
Part SquareOpening(double r)
{
    Opening o;
    o.wall = Rounded(camlib::test::RectLoop(15, 10, 25, 20));
    for (int side = 0; side < 4; ++side) {
        const P2 a = o.wall[side], b = o.wall[(side + 1) % 4];
        for (double s = r + 0.01; s <= 10.0 - r - 0.01; s += 0.02)
            o.design.push_back({a.x + (b.x - a.x) * s / 10.0, a.y + (b.y - a.y) * s / 10.0});
    }
    return OnePlate({0, 0, 40, 30, 6}, 2.0, o);
}

// A slot of the given width and length along x, with round ends of kSides
// corners to the full circle, in a plate 50 × 30 × 6.
Part Slot(double width, double length)
{
    const double r = width / 2, cx = 25, cy = 15, half = length / 2 - r;
    const double pi = std::numbers::pi;
    Opening o;
    for (const P2& p : Arc(cx + half, cy, r, -pi / 2, pi / 2, kSides / 2)) o.wall.push_back(Float(p.x, p.y));
    for (const P2& p : Arc(cx - half, cy, r, pi / 2, 3 * pi / 2, kSides / 2)) o.wall.push_back(Float(p.x, p.y));
    o.design = Arc(cx + half, cy, r, -pi / 2, pi / 2, 360);
    const std::vector<P2> left = Arc(cx - half, cy, r, pi / 2, 3 * pi / 2, 360);
    o.design.insert(o.design.end(), left.begin(), left.end());
    for (double x = cx - half; x <= cx + half; x += 0.02) {
        o.design.push_back({x, cy - r});
        o.design.push_back({x, cy + r});
    }
    o.cusp = SideCusp(r);
    return OnePlate({0, 0, 50, 30, 6}, 2.0, o);
}

// Two Ø10 holes 20 apart joined by a channel 2 wide, in a plate 70 × 40 ×
// 6: the cutter fits the holes but not the channel. Its walls are judged
// on the holes' far sides only.
Part Channel()
{
    const double ax = 25, bx = 45, cy = 20, r = 5, w = 1;  // w: half the channel's width
    const double a0 = std::asin(w / r), step = 2.0 * std::numbers::pi / kSides;
    const double reach = std::sqrt(r * r - w * w);
    Opening o;
    o.convex = false;
    // Round the first hole from the channel's top side, counter-clockwise,
    // along the channel's bottom, round the second hole and back.
    o.wall.push_back(Float(ax + reach, cy + w));
    for (int k = 1; k < kSides; ++k)
        if (k * step > a0 && k * step < 2.0 * std::numbers::pi - a0)
            o.wall.push_back(Float(ax + r * std::cos(k * step), cy + r * std::sin(k * step)));
    o.wall.push_back(Float(ax + reach, cy - w));
    o.wall.push_back(Float(bx - reach, cy - w));
    for (int k = 0; k < kSides; ++k) {
        const double a = std::numbers::pi + k * step;  // from the left, counter-clockwise
        if (a > std::numbers::pi + a0 && a < 3.0 * std::numbers::pi - a0)
            o.wall.push_back(Float(bx + r * std::cos(a), cy + r * std::sin(a)));
    }
    o.wall.push_back(Float(bx - reach, cy + w));
    const double pi = std::numbers::pi;
    o.design = Arc(ax, cy, r, pi / 2, 3 * pi / 2, 360);
    const std::vector<P2> far = Arc(bx, cy, r, -pi / 2, pi / 2, 360);
    o.design.insert(o.design.end(), far.begin(), far.end());
    o.cusp = SideCusp(r);
    return OnePlate({0, 0, 70, 40, 6}, 2.0, o);
}

// A Ø0.44 bore in a plate 6 × 4 × 0.6, as a small rod's bore at a tenth of
// its size.
Part SmallBore()
{
    return OnePlate({0, 0, 6, 4, 0.6}, 0.2, RoundHole(3, 2, 0.44));
}

// The part's faces: the plate's top and bottom with the openings cut out,
// its four sides and the openings' walls.
std::vector<CFace> PartFaces(const Part& part)
{
    const PlateOutline& plate = part.plate;
    std::vector<std::vector<Point>> top, bottom;
    for (const Opening& o : part.openings) {
        std::vector<Point> ring;
        for (const P2& p : o.wall) ring.emplace_back(p.x, p.y, 0.0);
        top.push_back(ring);
        bottom.push_back(ring);
    }
    std::vector<CFace> faces;
    AddPlateFace(faces, plate, plate.thickness, top, true);
    AddPlateFace(faces, plate, 0.0, bottom, false);
    const Point up(0, 0, plate.thickness);
    const Point c[4] = {
        {plate.x0, plate.y0, 0}, {plate.x1, plate.y0, 0}, {plate.x1, plate.y1, 0}, {plate.x0, plate.y1, 0}};
    const Point middle((plate.x0 + plate.x1) / 2, (plate.y0 + plate.y1) / 2, 0);
    for (int i = 0; i < 4; ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % 4];
        AddQuad(faces, a, b, b + up, a + up, (a + b) * 0.5 - middle);
    }
    for (const Opening& o : part.openings)
        for (std::size_t i = 0; i < o.wall.size(); ++i) {
            const P2 a = o.wall[i], b = o.wall[(i + 1) % o.wall.size()];
            const Point pa(a.x, a.y, 0), pb(b.x, b.y, 0);
            // Facing into the opening: left of its counter-clockwise wall.
            AddQuad(faces, pa, pb, pb + up, pa + up, Point(a.y - b.y, b.x - a.x, 0));
        }
    return faces;
}

// The boxes of the first `count` tabs: on the middle of the front side,
// the back, the right and the left, out to the stock's edge.
std::vector<BoundingBox> Tabs(const PlateOutline& p, double margin, int count)
{
    const double mx = (p.x0 + p.x1) / 2, my = (p.y0 + p.y1) / 2, w = kTabWidth / 2;
    const std::vector<BoundingBox> all = {
        {Point(mx - w, p.y0 - margin, 0), Point(mx + w, p.y0, kTabHeight)},
        {Point(mx - w, p.y1, 0), Point(mx + w, p.y1 + margin, kTabHeight)},
        {Point(p.x1, my - w, 0), Point(p.x1 + margin, my + w, kTabHeight)},
        {Point(p.x0 - margin, my - w, 0), Point(p.x0, my + w, kTabHeight)},
    };
    return {all.begin(), all.begin() + count};
}

std::vector<CFace> BoxFaces(const BoundingBox& b)
{
    std::vector<CFace> faces;
    for (const camlib::test::Triangle& t : camlib::test::BoxTriangles(b.min, b.max)) {
        CFace face(t[0], t[1], t[2], (t[1] - t[0]).Cross(t[2] - t[0]));
        face.RecomputeNormal();
        faces.push_back(face);
    }
    return faces;
}

enum class PartKind { Plate, Square, Slot, Channel, Bore };

struct Case {
    const char* name;
    PartKind part;
    double cutter;     // diameter, mm
    double tolerance;  // the operation's, mm
    double margin;     // the stock beyond the part on its four sides, mm
    double distance;   // the distance around geometry, mm
    int tabs;
    bool ramp;
    const wchar_t* notice;  // the operation's notice
};

constexpr const wchar_t* kNone = L"";

// Where the cut-out searched a map of the part for the openings its net
// passed over, the holes it found depended on the map's cells, and those on
// the box of the part and its tabs: of the cases below, 7.6 with 4 tabs and
// 4 of stock round the plate named 2 of the holes too small and left them,
// 7.5 with 3 tabs and 6 round it 2; with the stock flush 7.6 cut all four,
// 7.8 and 7.9 none. The square's corners were cut off by chords, the slot's
// straight sides strayed from the free boundary, the channel was left
// without a word, and the plate's holes and the bore strayed from it by
// more than a quarter of the tolerance at every level. The 8.5 is named
// as it was.
const Case kCases[] = {
    {"plate, 7.6, stock 4 round, distance 5, four tabs", PartKind::Plate, 7.6, 0.025, 4, 5, 4, false, kNone},
    {"bore 0.44, 0.3175, tolerance 0.01, stock flush, distance 0.05", PartKind::Bore, 0.3175, 0.01, 0, 0.05, 0,
     false, kNone},
};

// The shipped build runs the table whole; the sanitizers take the four
// tabs and the small cutter, each a full calculation.
const Case kShippedCases[] = {
    {"plate, 7.5, stock 6 round, distance 5, three tabs", PartKind::Plate, 7.5, 0.025, 6, 5, 3, false, kNone},
    {"plate, 7.5, stock 5 round, distance 5, four tabs", PartKind::Plate, 7.5, 0.025, 5, 5, 4, false, kNone},
    {"plate, 7.5, stock 5 round, distance 5, ramped", PartKind::Plate, 7.5, 0.025, 5, 5, 0, true, kNone},
    {"plate, 7.6, stock flush", PartKind::Plate, 7.6, 0.025, 0, 0.5, 0, false, kNone},
    {"plate, 7.8, stock flush", PartKind::Plate, 7.8, 0.025, 0, 0.5, 0, false, kNone},
    {"plate, 7.9, stock flush", PartKind::Plate, 7.9, 0.025, 0, 0.5, 0, false, kNone},
    {"plate, 7.9, stock 5 round, distance 5, two tabs", PartKind::Plate, 7.9, 0.025, 5, 5, 2, false, kNone},
    {"plate, 1/8 inch, stock 5 round, distance 5, one tab", PartKind::Plate, 3.175, 0.025, 5, 5, 1, true, kNone},
    {"plate, 8.5, stock 5 round, distance 5, two tabs", PartKind::Plate, 8.5, 0.025, 5, 5, 2, false,
     L"4 openings are too small for the cutter and are not cut"},
    {"square 10, 1/8 inch, stock flush", PartKind::Square, 3.175, 0.025, 0, 0.5, 0, false, kNone},
    {"slot 6.5 x 30, 6, stock 5 round, distance 5", PartKind::Slot, 6.0, 0.025, 5, 5, 0, false, kNone},
    {"channel, 1/8 inch, stock flush", PartKind::Channel, 3.175, 0.025, 0, 0.5, 0, false,
     L"1 slot or notch is too narrow for the cutter and is left uncut"},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

Part PartOf(const Case& c)
{
    switch (c.part) {
    case PartKind::Plate: return HoledPlate();
    case PartKind::Square: return SquareOpening(c.cutter / 2);
    case PartKind::Slot: return Slot(6.5, 30.0);
    case PartKind::Channel: return Channel();
    case PartKind::Bore: return SmallBore();
    }
    return {};
}

// The convex loop shrunk by d: clipped by each side's line moved d into
// it; empty when nothing is left.
Loop ShrinkConvex(const Loop& loop, double d)
{
    Loop out = loop;
    for (std::size_t i = 0; i < loop.size() && !out.empty(); ++i) {
        const P2 a = loop[i], b = loop[(i + 1) % loop.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const P2 n{-(b.y - a.y) / len, (b.x - a.x) / len};  // inwards: left of the counter-clockwise side
        const auto side = [&](P2 p) { return (p.x - a.x) * n.x + (p.y - a.y) * n.y - d; };
        Loop kept;
        for (std::size_t j = 0; j < out.size(); ++j) {
            const P2 p = out[j], q = out[(j + 1) % out.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0) kept.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                kept.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        out = kept;
    }
    return out;
}

bool Inside(const Loop& loop, P2 p)
{
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const P2 a = loop[i], b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

struct Segment {
    P2 a, b;
};

double DistanceToSegments(P2 p, const std::vector<Segment>& segments)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Segment& s : segments) nearest = std::min(nearest, PointSegmentDistance(p, s.a, s.b));
    return nearest;
}

// Distance from p to the loop's sides; for a point the loop has shrunk to,
// to that point.
double DistanceToLoop(P2 p, const Loop& loop)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < loop.size(); ++i)
        nearest = std::min(nearest, PointSegmentDistance(p, loop[i], loop[(i + 1) % loop.size()]));
    return nearest;
}

struct Calculated {
    std::shared_ptr<rvOp2D> op;
    std::vector<Rs274Call> cuts;  // the feeds read back
    BoundingBox stock;
};

void CalculateAndReadBack(const Case& c, const Part& part, Calculated& out)
{
    const PlateOutline& p = part.plate;
    auto geometry = std::make_shared<polygon_geometry>();
    geometry->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(
        rvIndexedPolygonObject::Build(PartFaces(part), MeshKind::Part)));
    for (const BoundingBox& tab : Tabs(p, c.margin, c.tabs))
        geometry->AddMesh(std::shared_ptr<rvIndexedPolygonObject>(
            rvIndexedPolygonObject::Build(BoxFaces(tab), MeshKind::Tab)));
    out.stock = BoundingBox(Point(p.x0 - c.margin, p.y0 - c.margin, 0),
                            Point(p.x1 + c.margin, p.y1 + c.margin, p.thickness));
    cam_setup setup(L"Part");
    setup.SetStock(MakeRectStock(out.stock.min, out.stock.max));
    setup.SetMaxDepth(p.thickness);
    setup.SetMachineEntireStock(false);
    setup.SetMachineMargin(c.distance);
    out.op = std::make_shared<rvOp2D>();
    out.op->SetTool(camlib::test::MillimetreFlatTool(c.cutter));
    out.op->SetTolerance(Dimension::MM(c.tolerance));
    out.op->SetStepdown(Dimension::MM(part.stepdown));
    out.op->SetRampEntry(c.ramp);
    out.op->SetRampAngle(kRampAngle);
    out.op->SetFeedrate(Dimension::MM(kFeed));
    out.op->SetPlungerate(Dimension::MM(kPlunge));
    out.op->SetRampRate(Dimension::MM(kFeed));
    setup.AddOperation(out.op);
    int code = cam_setup::kFailed;
    std::wstring message;
    ASSERT_TRUE(setup.Calculate(geometry, MakeProgress(), &code, &message)) << WideToUtf8Copy(message);
    const PostedProgram posted = PostOperations("rs274_generic_mm.con", {out.op}, out.stock, p.thickness + 5.0);
    ASSERT_TRUE(posted.ok) << posted.error;
    const Rs274Run run = RunRs274(posted.text);
    ASSERT_TRUE(RunsCleanly(run));
    for (const Rs274Call& move : run.Moves())
        if (move.kind == Rs274Call::Kind::Feed) out.cuts.push_back(move);
}

class CutoutOpeningPaths : public ::testing::TestWithParam<Case> {};

TEST_P(CutoutOpeningPaths, EveryOpeningIsCutRoundWhereTheCutterStandsFreeOrNamed)
{
    const Case& c = GetParam();
    const Part part = PartOf(c);
    Calculated calculated;
    ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(c, part, calculated));
    EXPECT_EQ(calculated.op->GetNotice(), c.notice);

    const double r = c.cutter / 2, t = c.tolerance;
    const int passes = static_cast<int>(std::ceil(part.plate.thickness / part.stepdown - 1e-9));
    const bool fits = std::wstring(c.notice).find(L"too small") == std::wstring::npos;
    for (std::size_t k = 0; k < part.openings.size(); ++k) {
        const Opening& o = part.openings[k];
        SCOPED_TRACE(::testing::Message() << "opening " << k << " near (" << o.wall[0].x << ", " << o.wall[0].y << ")");
        // The feeds in the opening below the part's top: none enters its
        // wall (each end printed within kPrinted).
        std::vector<Rs274Call> inside;
        for (const Rs274Call& cut : calculated.cuts)
            if (Inside(o.wall, {(cut.start.x + cut.end.x) / 2, (cut.start.y + cut.end.y) / 2}) &&
                cut.start.z < part.plate.thickness && cut.end.z < part.plate.thickness)
                inside.push_back(cut);
        const camlib::test::WallOracle walls({o.wall}, 2.0 * r);
        double entered = -1.0;
        for (const Rs274Call& cut : inside)
            entered = std::max(entered, walls.Entry({cut.start.x, cut.start.y}, {cut.end.x, cut.end.y}, r));
        EXPECT_LE(entered, 2.0 * kPrinted) << "the cutter enters the opening's wall";

        const Loop free = o.convex ? ShrinkConvex(o.wall, r) : Loop();
        for (int i = 1; i <= passes; ++i) {
            const double level = part.plate.thickness * (passes - i) / passes;
            SCOPED_TRACE(::testing::Message() << "level " << level);
            std::vector<Segment> atLevel;
            for (const Rs274Call& cut : inside)
                if (std::fabs(cut.start.z - level) <= kPrinted && std::fabs(cut.end.z - level) <= kPrinted)
                    atLevel.push_back({{cut.start.x, cut.start.y}, {cut.end.x, cut.end.y}});
            if (!fits) {
                EXPECT_TRUE(atLevel.empty()) << "an opening too small for the cutter is cut";
                continue;
            }
            ASSERT_FALSE(atLevel.empty()) << "the opening is not cut at this level";
            // The wall left, all round.
            double left = 0.0;
            P2 leftAt;
            for (const P2& w : o.design) {
                const double d = DistanceToSegments(w, atLevel) - r;
                if (d > left) left = d, leftAt = w;
            }
            EXPECT_LE(left, t + o.cusp + kPrinted) << "at (" << leftAt.x << ", " << leftAt.y << ")";
            if (!o.convex) continue;
            // The cut and the boundary of where the cutter stands free lie
            // within a quarter of the tolerance of each other: no chord
            // cuts across the free region, no stretch of it is missed.
            ASSERT_FALSE(free.empty());
            double stray = 0.0, missed = 0.0;
            for (const Segment& s : atLevel) {
                const double len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
                const int n = std::max(1, static_cast<int>(std::ceil(len / (0.1 * t))));
                for (int j = 0; j <= n; ++j) {
                    const P2 p{s.a.x + (s.b.x - s.a.x) * j / n, s.a.y + (s.b.y - s.a.y) * j / n};
                    stray = std::max(stray, DistanceToLoop(p, free));
                }
            }
            for (std::size_t j = 0; j < free.size(); ++j) {
                const P2 a = free[j], b = free[(j + 1) % free.size()];
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                const int n = std::max(1, static_cast<int>(std::ceil(len / (0.1 * t))));
                for (int m = 0; m < n; ++m) {
                    const P2 q{a.x + (b.x - a.x) * m / n, a.y + (b.y - a.y) * m / n};
                    missed = std::max(missed, DistanceToSegments(q, atLevel));
                }
            }
            EXPECT_LE(stray, 0.25 * t + kPrinted) << "the cut strays from the boundary of where the cutter stands free";
            EXPECT_LE(missed, 0.25 * t + kPrinted) << "the cut misses some of that boundary";
        }
    }

    // Over each tab's ridge, beyond the part, the lowest cut stands on the
    // tab's top: where the flat cutter's axis stands above the ridge its
    // disc covers it.
    const PlateOutline& p = part.plate;
    for (const BoundingBox& tab : Tabs(p, c.margin, c.tabs)) {
        SCOPED_TRACE(::testing::Message() << "the tab from (" << tab.min.x << ", " << tab.min.y << ")");
        // A tab on the front or the back runs along y.
        const double middleY = (tab.min.y + tab.max.y) / 2;
        const bool alongY = middleY < p.y0 || middleY > p.y1;
        double lowest = std::numeric_limits<double>::infinity();
        for (const Rs274Call& cut : calculated.cuts) {
            const Point& s = cut.start;
            const Point& e = cut.end;
            const double ridge = alongY ? (tab.min.x + tab.max.x) / 2 : (tab.min.y + tab.max.y) / 2;
            const double s0 = alongY ? s.x : s.y, e0 = alongY ? e.x : e.y;
            if ((s0 - ridge) * (e0 - ridge) > 0.0 || s0 == e0) continue;
            const Point at = s + (e - s) * ((ridge - s0) / (e0 - s0));
            const double along = alongY ? at.y : at.x;
            const double lo = alongY ? tab.min.y : tab.min.x, hi = alongY ? tab.max.y : tab.max.x;
            const bool beyond = alongY ? (at.y < p.y0 || at.y > p.y1) : (at.x < p.x0 || at.x > p.x1);
            if (along < lo || along > hi || !beyond) continue;
            lowest = std::min(lowest, at.z);
        }
        EXPECT_NEAR(lowest, kTabHeight, t + 2.0 * kPrinted) << "the tab's top is not ridden at its height";
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, CutoutOpeningPaths,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kCases, kShippedCases)),
                         [](const ::testing::TestParamInfo<Case>& info) { return LettersAndDigits(info.param.name); });

}  // namespace

}  // namespace cutout_opening_paths_test
