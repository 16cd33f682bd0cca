// The relief written as triangles: the full-resolution surface, and a closed
// solid whose top keeps only the grid points where the relief bends.
#include <cmath>
#include <cstddef>
#include <vector>

#include "relief_mesh_file.h"
#include "rivelto/relief_model.h"
#include "rv/almost_equal.h"
#include "rv/file_writer_3d.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/triangulate.h"

namespace {

// Interior cells whose 3 × 3 neighbourhood is planar within this (mm) are
// left out of the solid's top.
constexpr double kPlanarTolerance = 1e-5;
// The back lies this far below the relief's lowest point (mm).
constexpr double kBackDepth = 0.1;

// The grid points the solid keeps: the front list, and the border points
// among them (at their own heights) in the outline list.
struct SolidPoints {
    std::vector<Point> front;
    std::vector<Point> outline;
};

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
    const auto z = [&](int ix, int iy) { return base_.z + grid->GetData(ix, iy).z; };
    const auto at = [&](int ix, int iy) { return Point(base_.x + dx_ * ix, base_.y + dy_ * iy, z(ix, iy)); };

    progress->CreateChildren(6);
    const std::shared_ptr<rv::progress> analysis = progress->GetChild(0);
    const std::shared_ptr<rv::progress> frontTriangulation = progress->GetChild(1);
    const std::shared_ptr<rv::progress> backTriangulation = progress->GetChild(2);
    analysis->Reset(h, TranslateText("Analyzing Relief"));
    frontTriangulation->Reset(100, TranslateText("Triangulating Front"));
    backTriangulation->Reset(100, TranslateText("Triangulating Back"));

    // 1. The points: corners always; a border point unless its two
    // neighbours along the border lie level with it; an interior point unless
    // its 3 × 3 neighbourhood is planar.
    SolidPoints points;
    for (int iy = 0; iy < h; ++iy) {
        if (!analysis->Step()) return false;
        for (int ix = 0; ix < w; ++ix) {
            const bool edgeRow = iy == 0 || iy == h - 1;
            const bool edgeColumn = ix == 0 || ix == w - 1;
            const double c = z(ix, iy);
            bool border = false;
            bool keep = false;
            if (edgeRow && edgeColumn) {
                border = keep = true;
            } else if (edgeRow) {
                border = true;
                keep = !(AlmostEqual(z(ix - 1, iy), c) && AlmostEqual(z(ix + 1, iy), c));
            } else if (edgeColumn) {
                border = true;
                keep = !(AlmostEqual(z(ix, iy - 1), c) && AlmostEqual(z(ix, iy + 1), c));
            } else {
                const double d = c - z(ix + 1, iy);
                const double e = c - z(ix, iy - 1);
                const auto off = [](double a, double b) { return std::fabs(a - b) > kPlanarTolerance; };
                keep = off(z(ix - 1, iy) - c, d) || off(z(ix - 1, iy - 1) - z(ix, iy - 1), d) ||
                       off(z(ix, iy - 1) - z(ix + 1, iy - 1), d) || off(z(ix - 1, iy + 1) - z(ix, iy + 1), d) ||
                       off(z(ix, iy + 1) - z(ix + 1, iy + 1), d) || off(z(ix, iy + 1) - c, e);
            }
            if (!keep) continue;
            const Point p = at(ix, iy);
            points.front.push_back(p);
            if (border) points.outline.push_back(p);
        }
    }
    analysis->Finish();

    // 2, 3. The front from every point kept, the back from the border points
    // with the edges of its hull: the outline of the solid.
    std::vector<DelaunayTriangle> front;
    std::vector<DelaunayTriangle> back;
    std::vector<DelaunayEdge> hull;
    int ntri = 0;
    if (Triangulate(points.front, front, ntri, nullptr) != static_cast<int>(TriangulateResult::Done)) {
        message = TranslateText("Couldn't triangulate the relief");
        return false;
    }
    if (progress->IsCancelled()) return false;
    frontTriangulation->SetDone();
    if (Triangulate(points.outline, back, ntri, &hull) != static_cast<int>(TriangulateResult::Done)) {
        message = TranslateText("Couldn't triangulate the relief");
        return false;
    }
    if (progress->IsCancelled()) return false;
    backTriangulation->SetDone();

    // 4. The file.
    const std::shared_ptr<rv::FileWriter3d> writer = OpenReliefMeshFile(path, message);
    if (!writer) return false;

    // 5. The front, each triangle turned to face up.
    const std::shared_ptr<rv::progress> frontWriting = progress->GetChild(3);
    frontWriting->Reset(static_cast<int>(front.size()), TranslateText("Writing Front"));
    for (const DelaunayTriangle& t : front) {
        if (!frontWriting->Step()) {
            writer->Discard();
            return false;
        }
        const Point& a = points.front[static_cast<std::size_t>(t.p1)];
        Point b = points.front[static_cast<std::size_t>(t.p2)];
        Point c = points.front[static_cast<std::size_t>(t.p3)];
        if (TurnXY(a, b, c) < 0.0) std::swap(b, c);
        writer->AddTriangle(a, b, c, FacetNormal(a, b, c));
    }
    frontWriting->Finish();

    // 6, 7. The back plane, each triangle facing down.
    Point lowest;
    Point highest;
    Bounds(lowest, highest);
    const double zb = lowest.z - kBackDepth;
    const auto down = [zb](Point p) {
        p.z = zb;
        return p;
    };
    const std::shared_ptr<rv::progress> backWriting = progress->GetChild(4);
    backWriting->Reset(static_cast<int>(back.size()), TranslateText("Writing back"));
    for (const DelaunayTriangle& t : back) {
        const Point a = down(points.outline[static_cast<std::size_t>(t.p1)]);
        Point b = down(points.outline[static_cast<std::size_t>(t.p2)]);
        Point c = down(points.outline[static_cast<std::size_t>(t.p3)]);
        if (TurnXY(a, b, c) < 0.0) std::swap(b, c);
        writer->AddTriangle(c, b, a, FacetNormal(c, b, a));
        backWriting->Step();
    }
    backWriting->Finish();

    // 8. The walls, from the back up to the border heights, which are the
    // front's own border: the solid is closed. Each hull edge is turned to
    // run clockwise seen from above, so that its wall faces out.
    Point centre(0, 0, 0);
    for (const Point& p : points.outline) centre += p;
    centre = centre / static_cast<double>(points.outline.size());
    const std::shared_ptr<rv::progress> walls = progress->GetChild(5);
    walls->Reset(static_cast<int>(hull.size()), TranslateText("Writing back"));
    for (const DelaunayEdge& edge : hull) {
        Point topA = points.outline[static_cast<std::size_t>(edge.p1)];
        Point topB = points.outline[static_cast<std::size_t>(edge.p2)];
        if (TurnXY(topA, topB, centre) > 0.0) std::swap(topA, topB);
        const Point A = down(topA), B = down(topB);
        const Point& C = topB;
        const Point& D = topA;
        const Point n = FacetNormal(C, B, A);
        writer->AddTriangle(C, B, A, n);
        writer->AddTriangle(D, C, A, n);
        walls->Step();
    }
    walls->Finish();

    // 9.
    if (!CloseReliefMeshFile(*writer, message)) return false;
    progress->Finish();
    return true;
}
