#include "rivelto/relief_model.h"
#include "rivelto/relief_reduction.h"

#include "rv/platform/file_system.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/quad_edge.h"
#include "support/admesh_report.h"
#include "support/relief_fixtures.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace relief_mesh_writer_test {

namespace {

using rivelto::test::AdmeshFigure;
using rivelto::test::BumpyHeight;
using rivelto::test::MakePicture;
using rivelto::test::MakeRelief;
using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

struct Facet {
    Pointf normal, a, b, c;
};

// The facets of a binary STL file.
std::vector<Facet> ReadStl(const std::string& path)
{
    const std::string bytes = ScratchDir::Read(path);
    std::vector<Facet> facets;
    if (bytes.size() < 84) return facets;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(bytes.size(), 84 + 50 * std::size_t{count});
    for (std::uint32_t i = 0; i < count && 84 + 50 * (i + 1) <= bytes.size(); ++i) {
        Facet f;
        std::memcpy(&f, bytes.data() + 84 + 50 * i, sizeof f);
        facets.push_back(f);
    }
    return facets;
}

TEST(ReliefMeshWriter, SurfaceHasTwoFacetsPerCellAtTheWorldPoints)
{
    ScratchDir dir;
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{5, 4}, Case{2, 2}, Case{9, 2}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const auto relief = MakeRelief(c.w, c.h, 0.5, 0.25, Point(10, 20, 1), [](int ix, int iy) { return ix * iy * 0.1; });
        const std::string path = dir.File("surface.stl");
        std::wstring message = L"stale";
        ASSERT_TRUE(relief->SaveSurface3d(path, message));
        EXPECT_EQ(message, L"");
        const std::vector<Facet> facets = ReadStl(path);
        ASSERT_EQ(facets.size(), 2u * (c.w - 1) * (c.h - 1));
        // The first cell's two facets, at the world points, facing up.
        EXPECT_EQ(facets[0].a.x, 10.0f);
        EXPECT_EQ(facets[0].b.x, 10.5f);
        EXPECT_EQ(facets[0].c.y, 20.25f);
        EXPECT_EQ(facets[1].c.x, 10.0f);
        EXPECT_EQ(facets[1].c.y, 20.25f);
        for (const Facet& f : facets) EXPECT_GT(f.normal.z, 0.0f);
        Pointf last;
        relief->GetPoint(c.w - 1, c.h - 1, last);
        EXPECT_EQ(facets.back().b.x, last.x);
        EXPECT_EQ(facets.back().b.y, last.y);
        EXPECT_EQ(facets.back().b.z, last.z);
    }
}

TEST(ReliefMeshWriter, ASingleRowHasNoSurface)
{
    ScratchDir dir;
    rvReliefModel relief;
    json_value node;
    ASSERT_TRUE(node.Parse(R"({"image": {"w": 1, "h": 1, "data": "AAAA"},
        "relief": {"w": 5, "h": 1, "data": [1, 2, 3, 4, 5]}, "startPoint": {"x": 0, "y": 0, "z": 0}, "dx": 1, "dy": 1})"));
    ASSERT_TRUE(relief.SerializeData(node, json_archive_read));
    const std::string path = dir.File("row.stl");
    std::wstring message;
    ASSERT_TRUE(relief.SaveSurface3d(path, message));
    EXPECT_TRUE(ReadStl(path).empty());
    EXPECT_EQ(ScratchDir::Read(path).size(), 84u);
}

TEST(ReliefMeshWriter, WriterChosenByTheExtension)
{
    ScratchDir dir;
    const auto relief = MakeRelief(3, 3, 1, 1, Point(), [](int, int) { return 0.0; });
    struct Case {
        const char* name;
        bool written;
        const char* startsWith;
    };
    const Case cases[] = {
        {"capitals.STL", true, "Rivelto Solid"},
        {"mixed.Dxf", true, "999\nDXF created by Rivelto"},
        {"other.obj", false, nullptr},
        {"none", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool solid : {false, true}) {
            const std::string path = dir.File(c.name);
            std::wstring message = L"stale";
            const bool ok = solid ? relief->SaveAs3d(path, MakeProgress(), message) : relief->SaveSurface3d(path, message);
            EXPECT_EQ(ok, c.written);
            EXPECT_EQ(message, L"");
            const std::string bytes = ScratchDir::Read(path);
            if (c.written) EXPECT_EQ(bytes.rfind(c.startsWith, 0), 0u);
            else EXPECT_FALSE(rv::platform::PathExists(path));
        }
    }
    std::wstring message;
    EXPECT_FALSE(relief->SaveSurface3d(dir.File("missing/part.stl"), message));
    EXPECT_EQ(message, L"Couldn't open file for writing");
    message.clear();
    EXPECT_FALSE(relief->SaveAs3d(dir.File("missing/part.dxf"), nullptr, message));
    EXPECT_EQ(message, L"Couldn't open file for writing");
}

TEST(ReliefMeshWriter, FlatReliefKeepsOnlyItsCorners)
{
    ScratchDir dir;
    const auto relief = MakeRelief(20, 10, 0.5, 0.5, Point(3, 4, 5), [](int, int) { return 1.0; });
    const std::string path = dir.File("flat.stl");
    std::wstring message;
    ASSERT_TRUE(relief->SaveAs3d(path, MakeProgress(), message));
    // 2 front, 2 back, 8 wall facets (4 outline edges).
    const std::vector<Facet> facets = ReadStl(path);
    ASSERT_EQ(facets.size(), 12u);
    int up = 0, down = 0;
    for (const Facet& f : facets) {
        up += f.normal.z > 0.5f;
        down += f.normal.z < -0.5f;
        for (const Pointf& p : {f.a, f.b, f.c}) {
            EXPECT_TRUE(p.z == 6.0f || p.z == 5.9f) << p.z;  // the top, or 0.1 below it
            EXPECT_TRUE(p.x == 3.0f || p.x == 12.5f) << p.x;
            EXPECT_TRUE(p.y == 4.0f || p.y == 8.5f) << p.y;
        }
    }
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, 2);
}

TEST(ReliefMeshWriter, UniformSlopeKeepsNoInteriorPoint)
{
    // z = 0.3 ix: the first and last rows keep every point (their row
    // neighbours differ), the first and last columns only the corners.
    ScratchDir dir;
    const int w = 12, h = 7;
    const auto relief = MakeRelief(w, h, 1, 1, Point(), [](int ix, int) { return 0.3 * ix; });
    const std::string path = dir.File("slope.stl");
    std::wstring message;
    ASSERT_TRUE(relief->SaveAs3d(path, MakeProgress(), message));
    // Front: 2w points in two rows, 2(w − 1) triangles; back alike; walls:
    // 2(w − 1) + 2 outline edges, two facets each.
    EXPECT_EQ(ReadStl(path).size(), 2u * (w - 1) + 2u * (w - 1) + 2u * (2 * (w - 1) + 2));
}

// The volume of the grid's surface down to the plane z = floor, by the
// trapezoidal rule over every cell.
double TrapezoidalVolume(const rvReliefModel& relief, double floor)
{
    double sum = 0.0;
    for (int iy = 0; iy + 1 < relief.GetCellsY(); ++iy)
        for (int ix = 0; ix + 1 < relief.GetCellsX(); ++ix)
            sum += (relief.GetZ(ix, iy) + relief.GetZ(ix + 1, iy) + relief.GetZ(ix, iy + 1) + relief.GetZ(ix + 1, iy + 1)) / 4 -
                   floor;
    return sum * relief.GetDX() * relief.GetDY();
}

TEST(ReliefMeshWriter, SolidOfABumpyReliefIsClosedForAdmesh)
{
    ScratchDir dir;
    const int w = 120, h = 90;
    const Point base(-40, 25, 2);
    const auto relief = MakeRelief(w, h, 0.5, 0.4, base, [&](int ix, int iy) { return BumpyHeight(ix, iy, w, h, 6.0); });
    const std::string path = dir.File("bumpy.stl");
    std::wstring message;
    ASSERT_TRUE(relief->SaveAs3d(path, MakeProgress(), message));
    ASSERT_FALSE(ReadStl(path).empty());

    int status = -1;
    const std::string report = RunCommand("admesh " + ShellQuote(path) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Number of parts       :"), 1.0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Total disconnected facets        :"), 0.0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Edges fixed           :"), 0.0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Facets reversed       :"), 0.0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Backwards edges       :"), 0.0) << report;
    // The points sit at the world points: the box from the base point on.
    EXPECT_NEAR(AdmeshFigure(report, "Min X = "), base.x, 1e-5) << report;
    EXPECT_NEAR(AdmeshFigure(report, "Max X = "), base.x + 0.5 * (w - 1), 1e-5) << report;
    EXPECT_NEAR(AdmeshFigure(report, "Min Y = "), base.y, 1e-5) << report;
    EXPECT_NEAR(AdmeshFigure(report, "Max Y = "), base.y + 0.4 * (h - 1), 1e-5) << report;
    Point min, max;
    ASSERT_TRUE(relief->GetBounds(min, max));
    EXPECT_NEAR(AdmeshFigure(report, "Min Z = "), min.z - 0.1, 1e-5) << report;
    // The solid holds the grid's volume down to its back plane, within 0.5 %.
    const double expected = TrapezoidalVolume(*relief, min.z - 0.1);
    EXPECT_NEAR(AdmeshFigure(report, "Volume   :"), expected, 0.005 * expected) << report;
}

// The volume under the grid's own surface (two triangles per cell, split
// from (ix, iy) to (ix + 1, iy + 1)) down to the plane z = floor.
double SurfaceVolume(const rvReliefModel& relief, double floor)
{
    double sum = 0.0;
    for (int iy = 0; iy + 1 < relief.GetCellsY(); ++iy)
        for (int ix = 0; ix + 1 < relief.GetCellsX(); ++ix)
            sum += (2 * relief.GetZ(ix, iy) + 2 * relief.GetZ(ix + 1, iy + 1) + relief.GetZ(ix + 1, iy) +
                    relief.GetZ(ix, iy + 1)) / 6 - floor;
    return sum * relief.GetDX() * relief.GetDY();
}

// Twice the signed area of a facet seen from above, anticlockwise positive.
double TurnXY(const Facet& f)
{
    return (static_cast<double>(f.b.x) - f.a.x) * (static_cast<double>(f.c.y) - f.a.y) -
           (static_cast<double>(f.b.y) - f.a.y) * (static_cast<double>(f.c.x) - f.a.x);
}

// What the solid's facets show seen from above: the top (every facet not on
// the back plane and not a wall) must face up and tile the rectangle, the
// back face down and tile it too; the top's height at every grid point,
// found by the facet over it, must be the grid's.
struct SolidFromAbove {
    double topArea = 0.0;
    double backArea = 0.0;
    int topFacingDown = 0;
    int backFacingUp = 0;
    int pointsUncovered = 0;
    double worstHeight = 0.0;  // largest |top − grid| at a grid point, mm
};

// hasBack: the lowest facets are the back. slack: how far (barycentric) a
// grid point may lie outside a facet and still count as under it.
SolidFromAbove LookFromAbove(const std::vector<Facet>& facets, const rvReliefModel& relief, bool hasBack = true,
                             double slack = 1e-6)
{
    SolidFromAbove seen;
    const int w = relief.GetCellsX();
    const int h = relief.GetCellsY();
    const Point base = relief.GetBasePoint();
    float zb = facets.front().a.z;
    for (const Facet& f : facets) zb = std::min({zb, f.a.z, f.b.z, f.c.z});
    std::vector<char> covered(static_cast<std::size_t>(w) * h, 0);
    for (const Facet& f : facets) {
        const double turn = TurnXY(f);
        if (hasBack && f.a.z == zb && f.b.z == zb && f.c.z == zb) {
            seen.backArea -= turn / 2;
            seen.backFacingUp += turn >= 0.0;
            continue;
        }
        if (turn == 0.0) continue;  // a wall
        seen.topArea += turn / 2;
        if (turn < 0.0 || f.normal.z <= 0.0f) {
            ++seen.topFacingDown;
            continue;
        }
        // The grid points under the facet, by barycentric weights.
        const auto column = [&](float x) { return (x - base.x) / relief.GetDX(); };
        const auto row = [&](float y) { return (y - base.y) / relief.GetDY(); };
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({column(f.a.x), column(f.b.x), column(f.c.x)}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({column(f.a.x), column(f.b.x), column(f.c.x)}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({row(f.a.y), row(f.b.y), row(f.c.y)}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({row(f.a.y), row(f.b.y), row(f.c.y)}))));
        for (int iy = y0; iy <= y1; ++iy)
            for (int ix = x0; ix <= x1; ++ix) {
                const Point p = relief.GetPoint(ix, iy);
                const auto weight = [&](const Pointf& u, const Pointf& v) {
                    return ((static_cast<double>(u.x) - p.x) * (static_cast<double>(v.y) - p.y) -
                            (static_cast<double>(u.y) - p.y) * (static_cast<double>(v.x) - p.x)) / turn;
                };
                const double wa = weight(f.b, f.c), wb = weight(f.c, f.a), wc = weight(f.a, f.b);
                if (wa < -slack || wb < -slack || wc < -slack) continue;
                covered[static_cast<std::size_t>(ix) + static_cast<std::size_t>(iy) * w] = 1;
                const double z = wa * f.a.z + wb * f.b.z + wc * f.c.z;
                seen.worstHeight = std::max(seen.worstHeight, std::fabs(z - p.z));
            }
    }
    seen.pointsUncovered = static_cast<int>(std::count(covered.begin(), covered.end(), 0));
    return seen;
}

// Pictures such as users open: hard black and white edges (a mask with a
// disc, a square turned 30°, one-pixel lines and a checkerboard), single
// pixels standing up, a photograph's noise over soft shading, and a ramp.
// The grey levels are those of an 8-bit picture.
struct PictureCase {
    const char* name;
    int w, h;
    std::function<int(int x, int y)> grey;  // 0 … 255, y from the top
};

std::shared_ptr<rvReliefModel> ReliefOf(const PictureCase& c)
{
    const ReliefPicture picture = MakePicture(c.w, c.h, [&](int x, int y, unsigned char rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>(c.grey(x, y));
    });
    auto relief = std::make_shared<rvReliefModel>();
    relief->CreateFromImage(picture, 0.3, 4.0, false, nullptr);
    relief->Translate(Point(-20, 7, 1.5));
    return relief;
}

int HardEdges(int x, int y)
{
    const double u = x - 60.0, v = y - 50.0;
    if (u * u + v * v < 30.0 * 30.0 && u * u + v * v > 12.0 * 12.0) return 255;
    const double c = std::cos(0.52), s = std::sin(0.52);
    const double p = (x - 135.0) * c + (y - 70.0) * s, q = -(x - 135.0) * s + (y - 70.0) * c;
    if (std::fabs(p) < 22 && std::fabs(q) < 22) return 255;
    if (x % 17 == 3 && y > 90) return 255;   // one-pixel lines
    if (y == 97 && x > 20) return 255;
    if (x > 10 && x < 40 && y > 100 && y < 115 && (x / 2 + y / 2) % 2 == 0) return 255;
    return 0;
}

int Spikes(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    const bool block = x > 100 && y > 40 && y < 90;
    if (hash % 97 == 0) return block ? 0 : 255;  // a pixel up on black, down on white
    return block ? 255 : 0;
}

int PhotoNoise(int x, int y)
{
    const unsigned hash = ((static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u)) >> 7;
    const double shade = 128 + 80 * std::sin(x / 23.0) * std::cos(y / 17.0);
    return std::clamp(static_cast<int>(shade) + static_cast<int>(hash % 31) - 15, 0, 255);
}

// 1 to 3 s under the sanitizers: the noise field keeps some 56,000 top
// facets, each looked at from above and by admesh.
TEST(ReliefMeshWriter, SolidOfRealLikePicturesIsClosedAndTilesItsRectangle)
{
    const PictureCase cases[] = {
        {"hard black and white edges", 170, 125, HardEdges},
        {"single-pixel spikes", 160, 120, Spikes},
        {"photo-like noise field", 190, 150, PhotoNoise},
        {"ramp", 150, 100, [](int x, int y) { return (x * 255 / 149 + (99 - y) * 100 / 99) / 2; }},
    };
    // Heights of a picture 4 mm high lie 4 / 255 mm apart; the top must
    // keep every one (1e-4 allows for the STL's single precision).
    const double heightTolerance = 1e-4;
    ScratchDir dir;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<rvReliefModel> shared = ReliefOf(c);
        const rvReliefModel& relief = *shared;
        const std::string path = dir.File("picture.stl");
        std::wstring message;
        ASSERT_TRUE(relief.SaveAs3d(path, MakeProgress(), message)) << std::string(message.begin(), message.end());
        const std::vector<Facet> facets = ReadStl(path);
        ASSERT_FALSE(facets.empty());

        const double rectangle = relief.GetDX() * (c.w - 1) * relief.GetDY() * (c.h - 1);
        const SolidFromAbove seen = LookFromAbove(facets, relief);
        EXPECT_EQ(seen.topFacingDown, 0);
        EXPECT_EQ(seen.backFacingUp, 0);
        EXPECT_NEAR(seen.topArea, rectangle, 1e-6 * rectangle);
        EXPECT_NEAR(seen.backArea, rectangle, 1e-6 * rectangle);
        EXPECT_EQ(seen.pointsUncovered, 0);
        EXPECT_LT(seen.worstHeight, heightTolerance);

        int status = -1;
        const std::string report = RunCommand("admesh " + ShellQuote(path) + " 2>&1", &status);
        ASSERT_EQ(status, 0) << report;
        for (const char* label : {"Total disconnected facets        :", "Degenerate facets     :", "Edges fixed           :",
                                  "Facets removed        :", "Facets added          :", "Facets reversed       :",
                                  "Backwards edges       :"})
            EXPECT_EQ(AdmeshFigure(report, label), 0.0) << label << "\n" << report;
        EXPECT_EQ(AdmeshFigure(report, "Number of parts       :"), 1.0) << report;
        Point min, max;
        ASSERT_TRUE(shared->GetBounds(min, max));
        const double expected = SurfaceVolume(relief, min.z - 0.1);
        EXPECT_NEAR(AdmeshFigure(report, "Volume   :"), expected, 0.005 * expected) << report;
    }
}

TEST(ReliefMeshWriter, CancelBeforeWritingLeavesTheTarget)
{
    ScratchDir dir;
    const std::string path = dir.Write("part.stl", "old content");
    const auto relief = MakeRelief(10, 10, 1, 1, Point(), [](int ix, int iy) { return ix * iy * 0.1; });
    const auto progress = MakeProgress();
    progress->Cancel();
    std::wstring message;
    EXPECT_FALSE(relief->SaveAs3d(path, progress, message));
    EXPECT_EQ(message, L"");
    EXPECT_EQ(ScratchDir::Read(path), "old content");
    EXPECT_EQ(dir.Listing(), "part.stl");
}

TEST(ReliefMeshWriter, ReducedSurfaceFacesUpAndTilesItsRectangle)
{
    // The reduction's triangles as the subdivision lists them, anticlockwise:
    // none is turned when written, so a fold would show here.
    const PictureCase cases[] = {
        {"hard black and white edges", 170, 125, HardEdges},
        {"single-pixel spikes", 120, 90, Spikes},
    };
    // Sites lie within 5e-6 mm of their grid points: the slack lets a grid
    // point on a side count as under the facet.
    const double slack = 1e-4;
    const double tolerance = 0.2;
    ScratchDir dir;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<rvReliefModel> relief = ReliefOf(c);
        ReliefReduction reduction = ReduceRelief(*relief, tolerance);
        const std::string path = dir.File("reduced.stl");
        std::wstring message;
        ASSERT_TRUE(SaveReliefReduction(*reduction.subdivision, path, message));
        const std::vector<Facet> facets = ReadStl(path);
        ASSERT_FALSE(facets.empty());
        const SolidFromAbove seen = LookFromAbove(facets, *relief, false, slack);
        const double rectangle = relief->GetDX() * (c.w - 1) * relief->GetDY() * (c.h - 1);
        EXPECT_EQ(seen.topFacingDown, 0);
        EXPECT_NEAR(seen.topArea, rectangle, 1e-5 * rectangle);
        EXPECT_EQ(seen.pointsUncovered, 0);
        EXPECT_LE(seen.worstHeight, tolerance + 1e-3);
    }
}

}  // namespace

}  // namespace relief_mesh_writer_test
