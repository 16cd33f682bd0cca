// The relief written as triangles: the full-resolution surface, and a closed
// solid whose top keeps only the grid points where the relief bends.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "relief_mesh_file.h"
#include "relief_solid_mesh.h"
#include "rivelto/relief_model.h"
#include "rv/almost_equal.h"
#include "rv/file_writer_3d.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"

namespace {

// The solid's top lies within this (mm) of the grid's own surface.
constexpr double kTopTolerance = 1e-5;
// The back lies this far below the relief's lowest point (mm).
constexpr double kBackDepth = 0.1;

}  // namespace

bool rvReliefModel::SaveSurface3d(std::string path, std::wstring& message) const
{
    message.clear();
    const std::shared_ptr<ReliefGrid> grid = RequireGrid();
    const std::shared_ptr<rv::FileWriter3d> writer = OpenReliefMeshFile(path, message);
    if (!writer) return false;
    const int w = grid->Width();
    const int h = grid->Height();
    const auto at = [&](int ix, int iy) {
        return Point(base_.x + dx_ * ix, base_.y + dy_ * iy, base_.z + grid->GetData(ix, iy).z);
    };
    for (int iy = 0; iy + 1 < h; ++iy) {
        for (int ix = 0; ix + 1 < w; ++ix) {
            const Point p00 = at(ix, iy), p10 = at(ix + 1, iy), p11 = at(ix + 1, iy + 1), p01 = at(ix, iy + 1);
            writer->AddTriangle(p00, p10, p11, FacetNormal(p00, p10, p11));
            writer->AddTriangle(p00, p11, p01, FacetNormal(p00, p11, p01));
        }
    }
    return CloseReliefMeshFile(*writer, message);
}

bool rvReliefModel::SaveAs3d(std::string path, std::shared_ptr<rv::progress> progress, std::wstring& message) const
{
    message.clear();
    if (!progress) progress = MakeProgress();
    const std::shared_ptr<ReliefGrid> grid = RequireGrid();
    // Another extension is refused before any work.
    if (!rv::FileWriter3d::Create(ToWide(path))) return false;
    const int w = grid->Width();
    const int h = grid->Height();

    progress->CreateChildren(6);
    const std::shared_ptr<rv::progress> analysis = progress->GetChild(0);
    const std::shared_ptr<rv::progress> frontTriangulation = progress->GetChild(1);
    const std::shared_ptr<rv::progress> backTriangulation = progress->GetChild(2);
    analysis->Reset(h, TranslateText("Analyzing Relief"));
    frontTriangulation->Reset(100, TranslateText("Triangulating Front"));
    backTriangulation->Reset(100, TranslateText("Triangulating Back"));

    // 1. The world heights, and the border points where the border bends:
    // a border point stays unless its two neighbours along the border lie
    // level with it.
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<double> z(cells);
    std::vector<char> keep(cells, 0);
    const auto at = [w](int ix, int iy) { return static_cast<std::size_t>(ix) + static_cast<std::size_t>(iy) * w; };
    for (int iy = 0; iy < h; ++iy) {
        if (!analysis->Step()) return false;
        for (int ix = 0; ix < w; ++ix) z[at(ix, iy)] = base_.z + grid->GetData(ix, iy).z;
    }
    if (w < 2 || h < 2) {
        message = TranslateText("Couldn't triangulate the relief");
        return false;
    }
    for (const int iy : {0, h - 1})
        for (int ix = 1; ix + 1 < w; ++ix)
            keep[at(ix, iy)] = !(AlmostEqual(z[at(ix - 1, iy)], z[at(ix, iy)]) && AlmostEqual(z[at(ix + 1, iy)], z[at(ix, iy)]));
    for (const int ix : {0, w - 1})
        for (int iy = 1; iy + 1 < h; ++iy)
            keep[at(ix, iy)] = !(AlmostEqual(z[at(ix, iy - 1)], z[at(ix, iy)]) && AlmostEqual(z[at(ix, iy + 1)], z[at(ix, iy)]));
    analysis->Finish();

    // 2, 3. The top, the outline and the back (relief_solid_mesh.h).
    const ReliefSolidMesh mesh = BuildReliefSolidMesh(w, h, z, kTopTolerance, keep);
    if (progress->IsCancelled()) return false;
    frontTriangulation->SetDone();
    backTriangulation->SetDone();

    // 4. The file.
    const std::shared_ptr<rv::FileWriter3d> writer = OpenReliefMeshFile(path, message);
    if (!writer) return false;
    const auto point = [&](std::int32_t i) {
        const int ix = i % w;
        const int iy = i / w;
        return Point(base_.x + dx_ * ix, base_.y + dy_ * iy, z[static_cast<std::size_t>(i)]);
    };

    // 5. The top, every triangle facing up as built.
    const std::shared_ptr<rv::progress> frontWriting = progress->GetChild(3);
    frontWriting->Reset(static_cast<int>(mesh.top.size()), TranslateText("Writing Front"));
    for (const GridTriangle& t : mesh.top) {
        if (!frontWriting->Step()) {
            writer->Discard();
            return false;
        }
        const Point a = point(t.a), b = point(t.b), c = point(t.c);
        writer->AddTriangle(a, b, c, FacetNormal(a, b, c));
    }
    frontWriting->Finish();

    // 6, 7. The back plane, each triangle turned to face down.
    Point lowest;
    Point highest;
    Bounds(lowest, highest);
    const double zb = lowest.z - kBackDepth;
    const auto down = [&](std::int32_t i) {
        Point p = point(i);
        p.z = zb;
        return p;
    };
    const std::shared_ptr<rv::progress> backWriting = progress->GetChild(4);
    backWriting->Reset(static_cast<int>(mesh.back.size()), TranslateText("Writing back"));
    for (const GridTriangle& t : mesh.back) {
        const Point a = down(t.a), b = down(t.b), c = down(t.c);
        writer->AddTriangle(c, b, a, FacetNormal(c, b, a));
        backWriting->Step();
    }
    backWriting->Finish();

    // 8. The walls, from the back up to the top's border: the outline runs
    // anticlockwise, so that a wall from p to q faces out to its right.
    const std::shared_ptr<rv::progress> walls = progress->GetChild(5);
    walls->Reset(static_cast<int>(mesh.outline.size()), TranslateText("Writing back"));
    for (std::size_t k = 0; k < mesh.outline.size(); ++k) {
        const std::int32_t p = mesh.outline[k];
        const std::int32_t q = mesh.outline[(k + 1) % mesh.outline.size()];
        const Point pTop = point(p), qTop = point(q), pBottom = down(p), qBottom = down(q);
        writer->AddTriangle(pBottom, qBottom, qTop, FacetNormal(pBottom, qBottom, qTop));
        writer->AddTriangle(pBottom, qTop, pTop, FacetNormal(pBottom, qTop, pTop));
        walls->Step();
    }
    walls->Finish();

    // 9.
    if (!CloseReliefMeshFile(*writer, message)) return false;
    progress->Finish();
    return true;
}
