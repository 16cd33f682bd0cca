#include "output/cutsim_grid.h"

#include <spdlog/spdlog.h>

#include <cmath>

namespace {

// Corners closer than this to a quad's first corner merge into a level run.
constexpr double kLevelRun = 0.005;

bool Near(double a, double b)
{
    return std::fabs(a - b) < kLevelRun;
}

}  // namespace

float cutsim_grid::ShownZ(int x, int y, double cutThrough) const
{
    const float z = heights_.Data().GetData(x, y).z;
    // Compared as the float the cell holds: a cell cut through holds the
    // bottom rounded to a float, which for about half of all bottoms lies
    // above the bottom itself (float(-12.7) is -12.6999998). Any cell shown
    // at its own height therefore lies above the bottom as a double too.
    if (z <= static_cast<float>(cutThrough)) return static_cast<float>(bottom_ - 1.0);
    return z;
}

void cutsim_grid::BuildMesh(std::vector<tri>& out, double tolerance, int x0, int y0, int x1, int y1) const
{
    const double cutThrough = bottom_ + std::fabs(tolerance);
    const auto vertex = [&](int x, int y) {
        return Point(origin_.x + x * cell_, origin_.y + y * cell_, ShownZ(x, y, cutThrough));
    };
    std::vector<wall_edge> edges;
    for (int k = y0; k <= y1 - 2; ++k) {
        int l = x0;
        while (l < x1 - 1) {
            const Point r = vertex(l, k);
            Point s = vertex(l + 1, k);
            Point p2 = vertex(l + 1, k + 1);
            const Point p3 = vertex(l, k + 1);
            if (l == 0) AddBorderEdge(r, p3, bottom_, edges);
            ++l;
            if (Near(s.z, r.z) && Near(p2.z, r.z) && Near(p3.z, r.z) && r.z > bottom_) {
                while (l < x1 - 1) {
                    const Point nextS = vertex(l + 1, k), nextP2 = vertex(l + 1, k + 1);
                    if (!Near(nextS.z, r.z) || !Near(nextP2.z, r.z)) break;
                    s = nextS;
                    p2 = nextP2;
                    ++l;
                }
            }
            // The diagonal joins the opposite corners whose heights differ
            // less; a tie takes s-p3.
            if (std::fabs(p2.z - r.z) < std::fabs(p3.z - s.z)) {
                AddSurfaceTriangle(p2, s, r, bottom_, out, edges);
                AddSurfaceTriangle(p3, p2, r, bottom_, out, edges);
            } else {
                AddSurfaceTriangle(p3, s, r, bottom_, out, edges);
                AddSurfaceTriangle(p3, p2, s, bottom_, out, edges);
            }
            if (k == 0) AddBorderEdge(r, s, bottom_, edges);
            if (k == height_ - 2) AddBorderEdge(p2, p3, bottom_, edges);
            if (l == width_ - 1) AddBorderEdge(s, p2, bottom_, edges);
        }
    }
    AddWalls(edges, bottom_, out);
}

void cutsim_grid::UpdateTiles(double tolerance, bool force)
{
    const bool rebuild = force || dirty_.size() != tileMeshes_.size();
    if (rebuild) {
        tileMeshes_.clear();
        for (std::size_t t = 0; t < dirty_.size(); ++t) tileMeshes_.push_back(std::make_shared<std::vector<tri>>());
    }
    int count = 0;
    for (std::size_t t = 0; t < dirty_.size(); ++t) {
        const bool dirty = dirty_[t].exchange(false);
        if (!dirty && !rebuild && tileMeshes_[t]) continue;
        ++count;
        int x0, y0, x1, y1;
        GetTileRange(static_cast<int>(t), x0, y0, x1, y1);
        try {
            auto mesh = std::make_shared<std::vector<tri>>();
            BuildMesh(*mesh, std::fabs(tolerance), x0, y0, x1, y1);
            tileMeshes_[t] = std::move(mesh);
        } catch (...) {
            // The tile keeps its old mesh and its mark, for the next refresh.
            dirty_[t].exchange(true);
            throw;
        }
    }
    spdlog::info("Cutsim {} tiles dirty of {}.", count, tilesAcross_ * tilesDown_);
}

int cutsim_grid::RenderTiles(std::vector<tri>& out, double tolerance)
{
    UpdateTiles(tolerance, false);
    out.clear();
    std::size_t total = 0;
    for (const auto& mesh : tileMeshes_) total += mesh ? mesh->size() : 0;
    out.reserve(total);
    for (const auto& mesh : tileMeshes_)
        if (mesh) out.insert(out.end(), mesh->begin(), mesh->end());
    return static_cast<int>(tileMeshes_.size());
}

void cutsim_grid::GetTileMeshes(std::vector<std::shared_ptr<std::vector<tri>>>& out, double tolerance)
{
    UpdateTiles(tolerance, false);
    out.assign(tileMeshes_.begin(), tileMeshes_.end());
}
