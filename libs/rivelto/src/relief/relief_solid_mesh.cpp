#include "relief_solid_mesh.h"

#include <cmath>
#include <cstddef>

namespace {

// A rectangle of grid points: columns x0 … x1, rows y0 … y1 (x0 < x1, y0 < y1).
struct GridRect {
    int x0, y0, x1, y1;
};

class SolidBuilder {
public:
    SolidBuilder(int w, int h, const std::vector<double>& heights, std::vector<char>& keep)
        : w_(w), h_(h), heights_(heights), keep_(keep)
    {
    }

    // True when every grid point of r lies within limit (mm) of the plane
    // through its corners (x0, y0), (x1, y0) and (x0, y1).
    bool IsPlanar(const GridRect& r, double limit) const
    {
        const double z00 = Z(r.x0, r.y0);
        const double slopeX = (Z(r.x1, r.y0) - z00) / (r.x1 - r.x0);
        const double slopeY = (Z(r.x0, r.y1) - z00) / (r.y1 - r.y0);
        for (int y = r.y0; y <= r.y1; ++y) {
            const double* row = &heights_[Index(0, y)];
            const double start = z00 + slopeY * (y - r.y0);
            for (int x = r.x0; x <= r.x1; ++x)
                if (std::fabs(row[x] - (start + slopeX * (x - r.x0))) > limit) return false;
        }
        return true;
    }

    // The rectangles of the top: halved along the longer side until planar
    // or a single cell. Marks their corners as vertices.
    std::vector<GridRect> Split(double limit) const
    {
        std::vector<GridRect> leaves;
        std::vector<GridRect> pending{GridRect{0, 0, w_ - 1, h_ - 1}};
        while (!pending.empty()) {
            const GridRect r = pending.back();
            pending.pop_back();
            const int sx = r.x1 - r.x0;
            const int sy = r.y1 - r.y0;
            if ((sx == 1 && sy == 1) || IsPlanar(r, limit)) {
                leaves.push_back(r);
                for (const int x : {r.x0, r.x1})
                    for (const int y : {r.y0, r.y1}) keep_[Index(x, y)] = 1;
                continue;
            }
            if (sx >= sy) {
                const int m = r.x0 + sx / 2;
                pending.push_back(GridRect{r.x0, r.y0, m, r.y1});
                pending.push_back(GridRect{m, r.y0, r.x1, r.y1});
            } else {
                const int m = r.y0 + sy / 2;
                pending.push_back(GridRect{r.x0, r.y0, r.x1, m});
                pending.push_back(GridRect{r.x0, m, r.x1, r.y1});
            }
        }
        return leaves;
    }

    // Triangulates r from every vertex on its sides, anticlockwise. Two
    // chains run from the top-left corner to the bottom-right one, one down
    // the left side and along the bottom, the other along the top and down
    // the right side; the strip between them is zipped up, each step taking
    // the shorter new diagonal. A triangle has two corners on one chain and
    // one on the other, which lie on different lines except at the shared
    // ends: the first triangle takes one step on each chain from the top-left
    // corner, and neither chain reaches the bottom-right corner before the
    // last triangle, so that every triangle has positive area.
    void Triangulate(const GridRect& r, std::vector<GridTriangle>& out)
    {
        if (r.x1 - r.x0 == 1 && r.y1 - r.y0 == 1) {
            const std::int32_t p00 = Index(r.x0, r.y0), p10 = Index(r.x1, r.y0);
            const std::int32_t p11 = Index(r.x1, r.y1), p01 = Index(r.x0, r.y1);
            out.push_back({p00, p10, p11});
            out.push_back({p00, p11, p01});
            return;
        }
        down_.clear();
        across_.clear();
        down_.push_back(Index(r.x0, r.y1));
        for (int y = r.y1 - 1; y > r.y0; --y) AddIfVertex(down_, r.x0, y);
        down_.push_back(Index(r.x0, r.y0));
        for (int x = r.x0 + 1; x < r.x1; ++x) AddIfVertex(down_, x, r.y0);
        down_.push_back(Index(r.x1, r.y0));
        across_.push_back(Index(r.x0, r.y1));
        for (int x = r.x0 + 1; x < r.x1; ++x) AddIfVertex(across_, x, r.y1);
        across_.push_back(Index(r.x1, r.y1));
        for (int y = r.y1 - 1; y > r.y0; --y) AddIfVertex(across_, r.x1, y);
        across_.push_back(Index(r.x1, r.y0));

        const std::size_t lastDown = down_.size() - 1;
        const std::size_t lastAcross = across_.size() - 1;
        out.push_back({down_[0], down_[1], across_[1]});
        std::size_t i = 1;
        std::size_t j = 1;
        for (;;) {
            const bool downEnds = i + 1 == lastDown;
            const bool acrossEnds = j + 1 == lastAcross;
            if (downEnds && acrossEnds) {
                out.push_back({down_[i], down_[i + 1], across_[j]});
                return;
            }
            const bool stepDown =
                acrossEnds || (!downEnds && Distance2(down_[i + 1], across_[j]) <= Distance2(down_[i], across_[j + 1]));
            if (stepDown) {
                out.push_back({down_[i], down_[i + 1], across_[j]});
                ++i;
            } else {
                out.push_back({down_[i], across_[j + 1], across_[j]});
                ++j;
            }
        }
    }

    // The vertices on the border, anticlockwise from (0, 0).
    std::vector<std::int32_t> Outline() const
    {
        std::vector<std::int32_t> outline;
        for (int x = 0; x < w_ - 1; ++x) AddIfVertex(outline, x, 0);
        for (int y = 0; y < h_ - 1; ++y) AddIfVertex(outline, w_ - 1, y);
        for (int x = w_ - 1; x > 0; --x) AddIfVertex(outline, x, h_ - 1);
        for (int y = h_ - 1; y > 0; --y) AddIfVertex(outline, 0, y);
        return outline;
    }

private:
    std::int32_t Index(int x, int y) const { return static_cast<std::int32_t>(x + static_cast<std::int64_t>(y) * w_); }
    double Z(int x, int y) const { return heights_[static_cast<std::size_t>(Index(x, y))]; }

    void AddIfVertex(std::vector<std::int32_t>& list, int x, int y) const
    {
        const std::int32_t i = Index(x, y);
        if (keep_[static_cast<std::size_t>(i)]) list.push_back(i);
    }

    // Squared distance of two grid points in grid units.
    double Distance2(std::int32_t a, std::int32_t b) const
    {
        const double ddx = a % w_ - b % w_;
        const double ddy = a / w_ - b / w_;
        return ddx * ddx + ddy * ddy;
    }

    int w_;
    int h_;
    const std::vector<double>& heights_;
    std::vector<char>& keep_;
    std::vector<std::int32_t> down_;
    std::vector<std::int32_t> across_;
};

}  // namespace

ReliefSolidMesh BuildReliefSolidMesh(int w, int h, const std::vector<double>& heights, double tolerance,
                                     std::vector<char>& keep)
{
    SolidBuilder builder(w, h, heights, keep);
    for (const int x : {0, w - 1})
        for (const int y : {0, h - 1}) keep[static_cast<std::size_t>(x + static_cast<std::int64_t>(y) * w)] = 1;
    ReliefSolidMesh mesh;
    // Each rectangle's points within half the tolerance of a plane, and its
    // triangles' corners among them: the two surfaces lie within the
    // tolerance of each other.
    const std::vector<GridRect> leaves = builder.Split(tolerance / 2);
    mesh.top.reserve(leaves.size() * 2);
    for (const GridRect& r : leaves) builder.Triangulate(r, mesh.top);
    mesh.outline = builder.Outline();
    builder.Triangulate(GridRect{0, 0, w - 1, h - 1}, mesh.back);
    return mesh;
}
