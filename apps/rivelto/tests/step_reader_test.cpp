// The STEP reader on solids that Open CASCADE writes for the test and on the
// sample parts of occt-misc: one object per solid, facing outward, placed
// where the file puts it, within the meshing tolerance of the surfaces and
// of Open CASCADE's volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "rivelto/msf_model.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/thread_pool.h"
#include "step/step_reader.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"
#include "support/step_fixtures.h"
#include "support/step_text.h"

namespace step_reader_test {

namespace {

using rivelto::test::MeasureStepSolids;
using rivelto::test::Placement;
using rivelto::test::SolidMeasure;
using rv::test::CapturedLog;
using rv::test::ScratchDir;

// Corners are stored in single precision: half a unit in the last place of
// a coordinate below 16 (32) is 4.8e-7 (9.5e-7); a tilted plane sees three
// coordinates, 8.3e-7 below 16. Within 1e-6 of the surface.
constexpr double kOnSurface = 1e-6;

// The distance of p from the surface of a solid, and the solid's outward
// normal there, for the test's analytic solids.
struct Surface {
    virtual ~Surface() = default;
    virtual double Distance(const Point& p) const = 0;
    virtual Point Outward(const Point& p) const = 0;
};

// The box from the origin to `size`: the distance to the nearest face plane
// (the point lies in the box), that face's normal.
struct BoxSurface : Surface {
    Point size;
    explicit BoxSurface(const Point& s) : size(s) {}
    int Nearest(const Point& p, double& d) const
    {
        const double gaps[6] = {p.x, size.x - p.x, p.y, size.y - p.y, p.z, size.z - p.z};
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::fabs(gaps[i]) < std::fabs(gaps[best])) best = i;
        d = std::fabs(gaps[best]);
        return best;
    }
    double Distance(const Point& p) const override
    {
        double d = 0;
        Nearest(p, d);
        // Outside the box by more than the tolerance counts too.
        const bool inside = p.x > -kOnSurface && p.y > -kOnSurface && p.z > -kOnSurface &&
                            p.x < size.x + kOnSurface && p.y < size.y + kOnSurface && p.z < size.z + kOnSurface;
        return inside ? d : 1e9;
    }
    Point Outward(const Point& p) const override
    {
        double d = 0;
        const Point normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        return normals[Nearest(p, d)];
    }
};

// The cylinder of radius r about Z from 0 to h.
struct CylinderSurface : Surface {
    double r, h;
    CylinderSurface(double radius, double height) : r(radius), h(height) {}
    double Distance(const Point& p) const override
    {
        const double radial = std::hypot(p.x, p.y);
        const double side = std::fabs(radial - r);
        const double caps = std::min(std::fabs(p.z), std::fabs(h - p.z));
        const bool within = p.z > -kOnSurface && p.z < h + kOnSurface && radial < r + kOnSurface;
        return within ? std::min(side, caps) : 1e9;
    }
    Point Outward(const Point& p) const override
    {
        const double radial = std::hypot(p.x, p.y);
        if (std::fabs(radial - r) < std::min(std::fabs(p.z), std::fabs(h - p.z))) return Point(p.x, p.y, 0) / radial;
        return Point(0, 0, p.z < h / 2 ? -1 : 1);
    }
};

// The rotation of Placement, then its move, and back (Rodrigues' formula).
Point Turn(const Point& p, Point axis, double radians)
{
    axis.MakeUnit();
    const double c = std::cos(radians), s = std::sin(radians);
    return p * c + axis.Cross(p) * s + axis * (axis.Dot(p) * (1 - c));
}

Point Unplace(const Point& p, const Placement& placed)
{
    return Turn(p - placed.offset, placed.axis, -placed.radians);
}

double SignedVolume(const rvPolygonObject& object)
{
    double sum = 0;
    for (const CFace& f : object.GetTriangles()) sum += Point(f.p1).Dot(Point(f.p2).Cross(Point(f.p3)));
    return sum / 6;
}

// Every solid: as many objects as Open CASCADE finds solids, each of a
// positive volume within area × deflection of Open CASCADE's (the mesh's
// chords cut at most the deflection off the surface).
void ExpectSolidsMeasured(const CPolygonModel2& model, const std::string& path)
{
    const std::vector<SolidMeasure> solids = MeasureStepSolids(path);
    ASSERT_FALSE(solids.empty());
    ASSERT_EQ(model.GetObjectCount(), static_cast<int>(solids.size()));
    for (std::size_t i = 0; i < solids.size(); ++i) {
        SCOPED_TRACE(i);
        const double volume = SignedVolume(*model.GetObject(static_cast<int>(i)));
        EXPECT_GT(volume, 0);
        EXPECT_NEAR(volume, solids[i].volume, solids[i].area * kStepLinearDeflection);
    }
}

// Every corner on the surface, every triangle's centre within the
// deflection of it, every triangle facing out.
void ExpectOnSurface(const rvPolygonObject& object, const Surface& surface, const Placement* placed = nullptr)
{
    const auto local = [&](const Pointf& p) { return placed ? Unplace(Point(p), *placed) : Point(p); };
    int facingIn = 0, off = 0, centresOff = 0;
    for (const CFace& f : object.GetTriangles()) {
        const Point a = local(f.p1), b = local(f.p2), c = local(f.p3);
        for (const Point& p : {a, b, c}) off += surface.Distance(p) > kOnSurface;
        const Point centre = (a + b + c) / 3;
        centresOff += surface.Distance(centre) > kStepLinearDeflection;
        const Point normal = (b - a).Cross(c - a);
        facingIn += normal.Dot(surface.Outward(centre)) <= 0;
        // The stored normal agrees with the winding.
        EXPECT_TRUE(f.CheckOrder());
    }
    EXPECT_GT(object.TriangleCount(), 0);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(centresOff, 0);
    EXPECT_EQ(facingIn, 0);
}

TEST(StepReader, BoxOfOneSolid)
{
    ScratchDir dir;
    const std::string path = dir.File("box.step");
    rivelto::test::WriteStepBox(path, 10, 20, 30);
    const auto model = LoadStepModel(path);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetObjectCount(), 1);
    ExpectOnSurface(*model->GetObject(0), BoxSurface({10, 20, 30}));
    ExpectSolidsMeasured(*model, path);
    // Each of the 12 edges once for each of its two faces, all open.
    EXPECT_EQ(model->GetObject(0)->GetOpenChains().size(), 24u);
    EXPECT_TRUE(model->GetObject(0)->GetClosedLoops().empty());
}

TEST(StepReader, CylinderOfOneSolid)
{
    ScratchDir dir;
    const std::string path = dir.File("cylinder.step");
    rivelto::test::WriteStepCylinder(path, 5, 12);
    CapturedLog log;
    const auto model = LoadStepModel(path);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetObjectCount(), 1);
    ExpectOnSurface(*model->GetObject(0), CylinderSurface(5, 12));
    ExpectSolidsMeasured(*model, path);
    // The two circles, each once for the cap and once for the side.
    EXPECT_EQ(model->GetObject(0)->GetClosedLoops().size(), 4u);
    EXPECT_NE(log.Text().find("CMDOpenStepFile Read Face.  Type: CYL"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("CMDOpenStepFile Read Face.  Type: PLANE"), std::string::npos);
}

TEST(StepReader, AssemblyPartsSitWhereTheirLocationsPutThem)
{
    // Two instances of one box; the second turned about (1, 2, 3) and moved.
    // Both share one triangulation, which only the locations place.
    ScratchDir dir;
    const std::string path = dir.File("assembly.step");
    const Placement placed{{1, 2, 3}, 0.7, {4, -3, 2}};
    rivelto::test::WriteStepAssembly(path, 3, 4, 5, placed);
    const auto model = LoadStepModel(path);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetObjectCount(), 2);
    const BoxSurface box({3, 4, 5});
    ExpectOnSurface(*model->GetObject(0), box);
    ExpectOnSurface(*model->GetObject(1), box, &placed);
    ExpectSolidsMeasured(*model, path);
    // The placed box's corner at (3, 4, 5) is where the placement takes it.
    const Point corner = Turn({3, 4, 5}, placed.axis, placed.radians) + placed.offset;
    double nearest = 1e9;
    for (const CFace& f : model->GetObject(1)->GetTriangles())
        for (const Pointf& p : {f.p1, f.p2, f.p3}) nearest = std::min(nearest, Point(p).Distance(corner));
    EXPECT_LT(nearest, kOnSurface);
}

TEST(StepReader, SampleParts)
{
    for (const char* name : {"screw.step", "linkrods.step"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(rivelto::test::kStepSamples) + name;
        ASSERT_TRUE(std::filesystem::exists(path)) << "scripts/setup installs occt-misc";
        const auto model = LoadStepModel(path);
        ASSERT_NE(model, nullptr);
        ExpectSolidsMeasured(*model, path);
        for (const auto& object : model->GetObjectList()) {
            EXPECT_EQ(object->GetKind(), rvPolygonObject::kPlain);
            EXPECT_FALSE(object->GetEdges()->empty());
        }
    }
}

TEST(StepReader, MeshingOnManyThreadsMakesTheTrianglesOfOne)
{
    // Faces are meshed on a pool of four workers (more than the two cores
    // of a small machine, so that faces really overlap) and on the calling
    // thread alone. Every corner is the same number, in the same order.
    struct Case {
        const char* name;
        std::size_t atLeast;  // triangles at the fixed deflection
        const char* why;
    };
    const Case cases[] = {
        {"screw.step", 20000, "ten faces; one torus holds most of the work"},
        {"linkrods.step", 9000, "37 faces of planes, cylinders and B-spline surfaces, many of like cost"},
    };
    rv::ThreadPool pool(4);
    const rv::ThreadPoolScope onPool(pool);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        const std::string path = std::string(rivelto::test::kStepSamples) + c.name;
        ASSERT_TRUE(std::filesystem::exists(path)) << "scripts/setup installs occt-misc";
        const auto many = rivelto::test::MeshStepFile(path, true);
        const auto one = rivelto::test::MeshStepFile(path, false);
        ASSERT_EQ(many->GetObjectCount(), 1);
        ASSERT_EQ(one->GetObjectCount(), 1);
        const std::vector<CFace>& a = many->GetObject(0)->GetTriangles();
        const std::vector<CFace>& b = one->GetObject(0)->GetTriangles();
        ASSERT_EQ(a.size(), b.size());
        EXPECT_GT(a.size(), c.atLeast);
        const auto same = [](const Pointf& p, const Pointf& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            differing += !(same(a[i].p1, b[i].p1) && same(a[i].p2, b[i].p2) && same(a[i].p3, b[i].p3));
        EXPECT_EQ(differing, 0u);
        // The faces' edges are read on the threads too and joined in the
        // faces' order: the same polylines in the same order.
        const auto& edgesOfMany = *many->GetObject(0)->GetEdges();
        const auto& edgesOfOne = *one->GetObject(0)->GetEdges();
        ASSERT_EQ(edgesOfMany.size(), edgesOfOne.size());
        std::size_t differingEdges = 0;
        for (std::size_t i = 0; i < edgesOfMany.size(); ++i) {
            const auto& p = edgesOfMany[i].polyline.points_;
            const auto& q = edgesOfOne[i].polyline.points_;
            differingEdges += !(p.size() == q.size() && std::equal(p.begin(), p.end(), q.begin(), same));
        }
        EXPECT_EQ(differingEdges, 0u);
    }
}

TEST(StepReader, DamagedSamplePartsAreRefusedOrReadWithoutACrash)
{
    // Without Open CASCADE's signal guard, the screw's seeds 3 to 7 end the
    // process in the transfer (an access violation in StepToGeom, under
    // StepToTopoDS_TranslateFace). The link rods, 1.7 MB, are only cut
    // short: their parsing alone takes seconds under the sanitizers.
    struct Case {
        const char* sample;
        unsigned seed;
        int flips;
        double keep;  // the part of the length kept
    };
    const Case cases[] = {
        {"screw.step", 1, 8, 1},   {"screw.step", 2, 8, 1},   {"screw.step", 3, 8, 1},    {"screw.step", 4, 8, 1},
        {"screw.step", 5, 8, 1},   {"screw.step", 6, 8, 1},   {"screw.step", 7, 8, 1},    {"screw.step", 8, 8, 1},
        {"screw.step", 0, 0, 0.5}, {"screw.step", 0, 0, 0.9}, {"screw.step", 3, 8, 0.7}, {"linkrods.step", 0, 0, 0.6},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sample << " seed " << c.seed << " keeping " << c.keep);
        const std::string sample = std::string(rivelto::test::kStepSamples) + c.sample;
        ASSERT_TRUE(std::filesystem::exists(sample)) << "scripts/setup installs occt-misc";
        const std::string path =
            dir.Write("damaged.step", rivelto::test::DamagedCopy(ScratchDir::Read(sample), c.seed, c.flips, c.keep));
        CapturedLog log;
        const auto model = LoadStepModel(path);
        if (!model) continue;
        // What is read is no more than the whole part, and every object has
        // triangles.
        EXPECT_LE(model->GetObjectCount(), static_cast<int>(MeasureStepSolids(sample).size()));
        for (const auto& object : model->GetObjectList()) EXPECT_GT(object->TriangleCount(), 0);
    }
}

// The text with one bit flipped in the type name of the `which`-th entity
// of type `type`, as a bad disk leaves it: its first 'E' (0x45) becomes
// 'A' (0x41). Empty when there is no such entity.
std::string FlippedInName(std::string text, const std::string& type, int which)
{
    const rivelto::test::StepEntityAt entity = rivelto::test::FindStepEntity(text, type, which);
    if (entity.name.empty()) return {};
    const std::size_t letter = text.find('E', text.rfind(type, entity.open));
    if (letter >= entity.open) return {};
    text[letter] = static_cast<char>(text[letter] ^ 0x04);
    return text;
}

TEST(StepReader, SolidsThatCouldNotBeReadAreCounted)
{
    // Open CASCADE's row of three boxes, and occt-misc's screw, each with
    // one entity damaged as a bad disk or transfer leaves it: a reference to
    // an entity of the wrong kind. The solids that survive are the part.
    ScratchDir dir;
    const std::string row = dir.File("row.step");
    rivelto::test::WriteStepBoxRow(row, 3);
    const std::string boxes = ScratchDir::Read(row);
    const std::string placement = rivelto::test::StepEntityName(boxes, "AXIS2_PLACEMENT_3D", 0);
    ASSERT_FALSE(placement.empty());
    const auto broken = [&](const std::string& text, const char* type, int which, int parameter,
                            const std::string& value) {
        const std::string damaged = rivelto::test::WithStepParameter(text, type, which, parameter, value);
        EXPECT_FALSE(damaged.empty()) << type << " " << which;
        return damaged;
    };
    const std::string secondSolid = broken(boxes, "MANIFOLD_SOLID_BREP", 1, 1, placement);
    // One bit flipped in the type name of an entity of a row of five boxes:
    // the solids the file declares are counted all the same.
    const std::string five = dir.File("five.step");
    rivelto::test::WriteStepBoxRow(five, 5);
    const std::string fiveBoxes = ScratchDir::Read(five);
    const auto flipped = [&](const std::string& type, int which) { return FlippedInName(fiveBoxes, type, which); };
    const std::string screw = ScratchDir::Read(std::string(rivelto::test::kStepSamples) + "screw.step");
    struct Case {
        const char* why;
        std::string text;
        StepSolidCount expected;
        int objects;  // in the part; 0: no part
        double firstWidth = 10;  // of the first object, mm; 0: not looked at
    };
    const Case cases[] = {
        {"three boxes as written", boxes, {3, 0}, 3},
        {"the second box's shell replaced by a placement", secondSolid, {3, 1, true}, 2},
        {"the first and second boxes' shells replaced", broken(secondSolid, "MANIFOLD_SOLID_BREP", 0, 1, placement),
         {3, 2, true}, 1, 12},
        // The box then comes out as a shell, which is no part of a solid.
        {"a face of the second box without its surface", broken(boxes, "ADVANCED_FACE", 6, 2, placement), {3, 1, true},
         2},
        {"the first box's representation holding its shell, not its solid",
         broken(boxes, "ADVANCED_BREP_SHAPE_REPRESENTATION", 0, 1,
                "(" + rivelto::test::StepEntityName(boxes, "CLOSED_SHELL", 0) + ")"),
         {3, 1}, 2, 11},
        {"the screw as written", screw, {1, 0}, 1, 0},
        {"the screw's one solid without its shell",
         broken(screw, "MANIFOLD_SOLID_BREP", 0, 1, rivelto::test::StepEntityName(screw, "CARTESIAN_POINT", 0)),
         {1, 1, true}, 0},
        {"a bit flipped in the second of five solids' type name", flipped("MANIFOLD_SOLID_BREP", 1), {5, 1, true}, 4},
        {"a bit flipped in the fourth of five solids' type name", flipped("MANIFOLD_SOLID_BREP", 3), {5, 1, true}, 4},
        {"a bit flipped in the type name of the second box's shell", flipped("CLOSED_SHELL", 1), {5, 1, true}, 4},
        // The representation of the first box alone.
        {"a bit flipped in the type name of a representation", flipped("ADVANCED_BREP_SHAPE_REPRESENTATION", 0),
         {5, 1, true}, 4, 11},
        {"no STEP file", "0\nSECTION\n0\nEOF\n", {0, 0}, 0},
        {"a bit flipped in the type name of the screw's solid", FlippedInName(screw, "MANIFOLD_SOLID_BREP", 0),
         {1, 1, true}, 0},
        // Several names damaged: each solid missing from the part is counted
        // once, however many of its names are damaged.
        {"bits flipped in the names of the second box's solid and of its shell",
         FlippedInName(flipped("MANIFOLD_SOLID_BREP", 1), "CLOSED_SHELL", 1), {5, 1, true}, 4},
        {"bits flipped in the names of two solids and of the shell of one",
         FlippedInName(FlippedInName(flipped("MANIFOLD_SOLID_BREP", 3), "MANIFOLD_SOLID_BREP", 1), "CLOSED_SHELL", 3),
         {5, 2, true}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("damaged.step", c.text);
        CapturedLog log;
        StepSolidCount solids{-1, -1};
        const auto model = LoadStepModel(path, &solids);
        EXPECT_EQ(solids.inFile, c.expected.inFile);
        EXPECT_EQ(solids.notRead, c.expected.notRead);
        EXPECT_EQ(solids.damaged, c.expected.damaged);
        ASSERT_EQ(model ? model->GetObjectCount() : 0, c.objects);
        if (c.objects > 0 && c.firstWidth > 0) {
            EXPECT_NEAR(model->GetObject(0)->GetBounds().Size().x, c.firstWidth, 1e-6);
        }
    }
}

TEST(StepReader, AStatementWhoseHeadIsDamagedIsNamedAtItsOwnLine)
{
    // Open CASCADE's row of five boxes with the head "#N =" of one statement
    // damaged by one byte, each of the four ways a bad disk leaves it: the
    // head of every solid, and of five other statements a seeded generator
    // picks. The test finds the statement in the original text: the line
    // where it begins is where the damage is named, and its number is told
    // when another statement refers to it. The five solids are always all
    // accounted for: brought in, or named as not.
    ScratchDir dir;
    const std::string row = dir.File("five.step");
    rivelto::test::WriteStepBoxRow(row, 5);
    const std::string boxes = ScratchDir::Read(row);
    const auto lineAt = [&](std::size_t at) {
        return 1 + static_cast<int>(std::count(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    std::vector<std::size_t> solidHeads, otherHeads;
    for (int i = 0; i < 5; ++i) {
        const rivelto::test::StepEntityAt solid = rivelto::test::FindStepEntity(boxes, "MANIFOLD_SOLID_BREP", i);
        ASSERT_FALSE(solid.name.empty());
        solidHeads.push_back(boxes.rfind(solid.name, solid.open));
    }
    const std::size_t data = boxes.find("DATA;");
    for (std::size_t at = boxes.find("\n#", data); at != std::string::npos; at = boxes.find("\n#", at + 1))
        if (std::find(solidHeads.begin(), solidHeads.end(), at + 1) == solidHeads.end()) otherHeads.push_back(at + 1);
    ASSERT_GT(otherHeads.size(), 100u);
    std::shuffle(otherHeads.begin(), otherHeads.end(), std::mt19937(91));
    otherHeads.resize(5);
    struct Damage {
        const char* what;
        char at;          // the head's byte to replace: '#', '1' (its first digit) or '='
        const char* by;   // what replaces it
    };
    const Damage damages[] = {
        {"a letter O for its first digit", '1', "O"},
        {"its # lost", '#', ""},
        {"its = written -", '=', "-"},
        {"a control byte for its first digit", '1', "\x01"},
    };
    for (const std::vector<std::size_t>* heads : {&solidHeads, &otherHeads}) {
        for (const std::size_t head : *heads) {
            const std::size_t equals = boxes.find('=', head);
            const int number = std::stoi(boxes.substr(head + 1, equals - head - 1));
            const int line = lineAt(head);
            // The statements that refer to it ("#N" not followed by a digit),
            // at the lines where they begin (each begins a line with "#").
            const std::regex reference("#" + std::to_string(number) + "(?![0-9])");
            std::vector<int> referrers;
            for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), reference); it != std::sregex_iterator();
                 ++it) {
                const auto at = static_cast<std::size_t>(it->position());
                if (at == head) continue;
                const int begins = lineAt(boxes.rfind("\n#", at) + 1);
                if (referrers.empty() || referrers.back() != begins) referrers.push_back(begins);
            }
            const bool referred = !referrers.empty();
            for (const Damage& d : damages) {
                SCOPED_TRACE(boxes.substr(head, equals + 1 - head) + ", " + d.what);
                const std::size_t at = d.at == '#' ? head : d.at == '=' ? equals : head + 1;
                const std::string path = dir.Write("damaged.step", boxes.substr(0, at) + d.by + boxes.substr(at + 1));
                CapturedLog log;
                StepSolidCount solids;
                const auto model = LoadStepModel(path, &solids);
                const int objects = model ? model->GetObjectCount() : 0;
                EXPECT_EQ(solids.syntaxErrorLines, std::vector<int>{line});
                EXPECT_EQ(solids.damagedLine, line);
                EXPECT_EQ(solids.damagedEntity, referred ? number : 0);
                const std::vector<StepNumberAt> missing =
                    referred ? std::vector<StepNumberAt>{StepNumberAt{number, referrers}} : std::vector<StepNumberAt>{};
                EXPECT_EQ(solids.missingReferences, missing);
                EXPECT_TRUE(solids.damaged);
                EXPECT_EQ(solids.inFile, 5);
                EXPECT_EQ(objects + solids.notRead, 5);
                if (heads == &solidHeads) {
                    EXPECT_EQ(objects, 4);
                    ASSERT_EQ(solids.missing.size(), 1u);
                    EXPECT_EQ(solids.missing[0].line, line);
                    EXPECT_EQ(solids.missing[0].number, number);
                    EXPECT_TRUE(solids.missing[0].headDamaged);
                }
            }
        }
    }
}

// The statements of a STEP text that begin a line with their head "#N =":
// where each begins, its number and its line, in the order of the text.
struct StepHead {
    std::size_t at = 0;
    int number = 0;
    int line = 0;
};

std::vector<StepHead> StepHeads(const std::string& text)
{
    std::vector<StepHead> heads;
    int line = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((at == 0 || text[at - 1] == '\n') && text[at] == '#') {
            const std::size_t digits = text.find_first_not_of("0123456789", at + 1);
            const std::size_t equals = text.find_first_not_of(' ', digits);
            if (digits > at + 1 && equals < text.size() && text[equals] == '=')
                heads.push_back({at, std::stoi(text.substr(at + 1, digits - at - 1)), line});
        }
        line += text[at] == '\n';
    }
    return heads;
}

// A text in which each statement `heads[d]` of `damage` (d, t) takes the
// number of statement `heads[t]`, as an edit or a bad disk leaves it; and
// the load report's list of the numbers then defined twice: each at the
// line of the statement that took it (the statement the writer numbered
// keeps its number: the one in the order of the numbers around it).
struct Doubled {
    std::string text;
    std::vector<StepNumberAt> twice;
};

Doubled WithNumbersTaken(const std::string& text, const std::vector<StepHead>& heads,
                         const std::vector<std::pair<std::size_t, std::size_t>>& damage)
{
    Doubled doubled{text, {}};
    std::vector<std::pair<std::size_t, std::size_t>> sorted = damage;
    std::sort(sorted.begin(), sorted.end());
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {  // from the end: the places before stay
        const StepHead& head = heads[it->first];
        const std::size_t digits = text.find_first_not_of("0123456789", head.at + 1) - head.at - 1;
        doubled.text.replace(head.at + 1, digits, std::to_string(heads[it->second].number));
    }
    for (const auto& [d, t] : sorted) {
        const int number = heads[t].number;
        const auto same = std::find_if(doubled.twice.begin(), doubled.twice.end(),
                                       [&](const StepNumberAt& at) { return at.number == number; });
        if (same != doubled.twice.end())
            same->lines.push_back(heads[d].line);
        else
            doubled.twice.push_back({number, {heads[d].line}});
    }
    std::sort(doubled.twice.begin(), doubled.twice.end(),
              [](const StepNumberAt& a, const StepNumberAt& b) { return a.number < b.number; });
    return doubled;
}

// A STEP text of `count` points, each written twice under one number (the
// second copy's own number lost), and of a vertex after each pair that
// refers to it and one before it that refers to it ahead of its
// definitions: 3 × count statements, `count` numbers defined twice, every
// reference one to a doubled number. Returns the text and the lines of the
// second copies.
Doubled PointsWrittenTwice(int count)
{
    Doubled doubled;
    std::string& text = doubled.text;
    text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('points'),'2;1');\nFILE_NAME('points','2026-01-01T00:00:00',"
           "(''),(''),'','','');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";
    int line = 8;
    for (int i = 0; i < count; ++i) {
        const int point = 4 * i + 2;
        text += "#" + std::to_string(4 * i + 1) + " = VERTEX_POINT('',#" + std::to_string(point) + ");\n";
        text += "#" + std::to_string(point) + " = CARTESIAN_POINT('',(" + std::to_string(i) + ".,0.,0.));\n";
        text += "#" + std::to_string(point) + " = CARTESIAN_POINT('',(" + std::to_string(i) + ".,1.,0.));\n";
        text += "#" + std::to_string(4 * i + 4) + " = VERTEX_POINT('',#" + std::to_string(point) + ");\n";
        doubled.twice.push_back({point, {line + 2}});
        line += 4;
    }
    text += "ENDSEC;\nEND-ISO-10303-21;\n";
    return doubled;
}

TEST(StepReader, ANumberDefinedTwiceIsNamedAtTheStatementThatTookItAndTheFileIsReadInTime)
{
    // Statements that take another's number, as an edit or a bad disk
    // leaves them: at the start, middle and end of Open CASCADE's row of
    // five boxes, ahead of the statement whose number they take, several on
    // one number; in occt-misc's screw and link rods, every other statement
    // of the link rods among them; and a generated text of 10,000 doubled
    // numbers, each referred to before and after its definitions. Each
    // number defined twice is named once, at the statement that took it:
    // Open CASCADE is given each number once (it holds a number twice only
    // by the lines of both statements being named), and a reading that
    // slowed with every doubled number in proportion to the file (as Open
    // CASCADE's reader does given them) is caught by the time.
    ScratchDir dir;
    const std::string row = dir.File("five.step");
    rivelto::test::WriteStepBoxRow(row, 5);
    const std::string boxes = ScratchDir::Read(row);
    const std::string screw = ScratchDir::Read(std::string(rivelto::test::kStepSamples) + "screw.step");
    const std::string rods = ScratchDir::Read(std::string(rivelto::test::kStepSamples) + "linkrods.step");
    const std::vector<StepHead> boxHeads = StepHeads(boxes), screwHeads = StepHeads(screw), rodHeads = StepHeads(rods);
    ASSERT_GT(boxHeads.size(), 1000u);
    ASSERT_GT(screwHeads.size(), 1000u);
    ASSERT_GT(rodHeads.size(), 18000u);
    // The statement of the second solid, and its place among the heads.
    const std::size_t solidOpen = rivelto::test::FindStepEntity(boxes, "MANIFOLD_SOLID_BREP", 1).open;
    const std::size_t solidAt = boxes.rfind("\n#", solidOpen) + 1;
    const auto solid = static_cast<std::size_t>(
        std::find_if(boxHeads.begin(), boxHeads.end(), [&](const StepHead& h) { return h.at == solidAt; }) -
        boxHeads.begin());
    ASSERT_LT(solid, boxHeads.size());
    const std::size_t last = boxHeads.size() - 1;
    // Every other statement of the link rods takes the number of the one
    // before it, where five statements in a row are numbered one by one
    // (the writer's order tells the statement that took a number).
    std::vector<std::pair<std::size_t, std::size_t>> everyOther;
    for (std::size_t k = 2; k + 2 < rodHeads.size(); k += 2)
        if (rodHeads[k + 2].number - rodHeads[k - 2].number == 4) everyOther.emplace_back(k + 1, k);
    ASSERT_GT(everyOther.size(), 9000u);
    struct Case {
        const char* why;
        Doubled doubled;
        int objects;  // in the part; -1: not looked at (what the taken numbers' referrers lose)
    };
    const Case cases[] = {
        {"the second statement of the boxes takes the first's number",
         WithNumbersTaken(boxes, boxHeads, {{1, 0}}), -1},
        {"the second solid takes the number of the statement before it: that solid is missing",
         WithNumbersTaken(boxes, boxHeads, {{solid, solid - 1}}), 4},
        {"the last statement takes the first's number", WithNumbersTaken(boxes, boxHeads, {{last, 0}}), -1},
        {"a statement takes the number of the one after it: the one after keeps it",
         WithNumbersTaken(boxes, boxHeads, {{4, 5}}), -1},
        {"three statements, at the middle and the end, take the first's number",
         WithNumbersTaken(boxes, boxHeads, {{solid, 0}, {last - 1, 0}, {last, 0}}), -1},
        {"a statement of the screw takes the number of the one before it",
         WithNumbersTaken(screw, screwHeads, {{screwHeads.size() / 2, screwHeads.size() / 2 - 1}}), -1},
        {"the screw's last statement takes its first's",
         WithNumbersTaken(screw, screwHeads, {{screwHeads.size() - 1, 0}}), -1},
        {"every other statement of the link rods takes the number of the one before it",
         WithNumbersTaken(rods, rodHeads, everyOther), -1},
        {"10,000 points written twice, referred to before and after", PointsWrittenTwice(10'000), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("doubled.step", c.doubled.text);
        CapturedLog log;
        StepSolidCount solids;
        const auto began = std::chrono::steady_clock::now();
        const auto model = LoadStepModel(path, &solids);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Each reads in under 2 s on one loaded core, sanitized; Open
        // CASCADE given a doubled number once stayed in its reader for 30
        // minutes.
        EXPECT_LT(seconds, 30);
        EXPECT_EQ(solids.definedTwice, c.doubled.twice);
        EXPECT_TRUE(solids.damaged);
        const int objects = model ? model->GetObjectCount() : 0;
        EXPECT_EQ(objects + solids.notRead, solids.inFile);
        if (c.objects >= 0) EXPECT_EQ(objects, c.objects);
    }
}

TEST(StepReader, DamagedOrCutShortFilesAreToldApartFromFilesWithoutGeometry)
{
    // occt-misc's screw (one solid) and Open CASCADE's row of five boxes,
    // damaged by the test; and files that hold no solid and are whole.
    ScratchDir dir;
    const std::string screw = ScratchDir::Read(std::string(rivelto::test::kStepSamples) + "screw.step");
    const std::string five = dir.File("five.step");
    rivelto::test::WriteStepBoxRow(five, 5);
    const std::string boxes = ScratchDir::Read(five);
    const std::string shell = dir.File("shell.step");
    rivelto::test::WriteStepShell(shell);
    struct Case {
        const char* why;
        std::string text;
        bool damaged;
        int objects;  // in the part (Open CASCADE reads nothing of a file cut short)
    };
    const Case cases[] = {
        {"the screw cut at half its length", rivelto::test::DamagedCopy(screw, 0, 0, 0.5), true, 0},
        {"the screw cut before its last line", screw.substr(0, screw.rfind("END-ISO")), true, 0},
        {"the screw with a bit flipped in its solid's type name", FlippedInName(screw, "MANIFOLD_SOLID_BREP", 0), true,
         0},
        {"the screw with eight bits flipped (an access violation in the transfer)",
         rivelto::test::DamagedCopy(screw, 3, 8, 1), true, 0},
        {"the five boxes cut at 60 %", rivelto::test::DamagedCopy(boxes, 0, 0, 0.6), true, 0},
        {"the five boxes as written", boxes, false, 5},
        {"the screw as written", screw, false, 1},
        {"a shell alone", ScratchDir::Read(shell), false, 0},
        {"not a STEP file", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", false, 0},
        {"an empty file", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_FALSE(c.text.empty() && std::string(c.why) != "an empty file");
        const std::string path = dir.Write("file.step", c.text);
        CapturedLog log;
        StepSolidCount solids;
        const auto model = LoadStepModel(path, &solids);
        EXPECT_EQ(solids.damaged, c.damaged);
        EXPECT_EQ(model ? model->GetObjectCount() : 0, c.objects);
        EXPECT_EQ(solids.inFile - solids.notRead, c.objects);
    }
}

TEST(StepReader, FilesWithoutASolidGiveNoGeometry)
{
    EXPECT_STREQ(kNoGeometryMessage, "The file contained no geometry");
    ScratchDir dir;
    const std::string shell = dir.File("shell.step");
    rivelto::test::WriteStepShell(shell);
    struct Case {
        const char* why;
        std::string path;
        const char* logged;
    };
    const Case cases[] = {
        {"a shell alone", shell, "STEP ok"},
        {"not a STEP file", dir.Write("drawing.step", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"),
         "Reading has failed"},
        {"an empty file", dir.Write("empty.step", ""), ""},
        {"a STEP file cut short", dir.Write("cut.step", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(("), ""},
        {"a missing file", dir.File("missing.step"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CapturedLog log;
        EXPECT_EQ(LoadStepModel(c.path), nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
}

}  // namespace

}  // namespace step_reader_test
