#include "support/cell_plate.h"

#include "support/box_surfaces.h"

#include <algorithm>

namespace camlib::test {

CellPlate MakeCellPlate(const Rect& plate, const std::vector<Rect>& taken, double thickness,
                        const std::vector<Rect>& islands)
{
    std::vector<double> xs = {plate.x0, plate.x1}, ys = {plate.y0, plate.y1};
    for (const std::vector<Rect>* rects : {&taken, &islands})
        for (const Rect& r : *rects) {
            xs.insert(xs.end(), {std::clamp(r.x0, plate.x0, plate.x1), std::clamp(r.x1, plate.x0, plate.x1)});
            ys.insert(ys.end(), {std::clamp(r.y0, plate.y0, plate.y1), std::clamp(r.y1, plate.y0, plate.y1)});
        }
    for (std::vector<double>* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const int nx = static_cast<int>(xs.size()) - 1, ny = static_cast<int>(ys.size()) - 1;
    const auto solid = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= nx || j >= ny) return false;
        const double cx = 0.5 * (xs[i] + xs[i + 1]), cy = 0.5 * (ys[j] + ys[j + 1]);
        const auto in = [&](const Rect& r) { return r.Holds(cx, cy); };
        return std::any_of(islands.begin(), islands.end(), in) || std::none_of(taken.begin(), taken.end(), in);
    };
    CellPlate out;
    FaceList f;
    const auto wall = [&](double px, double py, double qx, double qy) {
        f.Quad(Point(px, py, 0), Point(qx, qy, 0), Point(qx, qy, thickness), Point(px, py, thickness));
    };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            if (!solid(i, j)) continue;
            out.solid.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], thickness, true);
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], 0.0, false);
            if (!solid(i + 1, j)) wall(xs[i + 1], ys[j], xs[i + 1], ys[j + 1]);
            if (!solid(i - 1, j)) wall(xs[i], ys[j + 1], xs[i], ys[j]);
            if (!solid(i, j + 1)) wall(xs[i + 1], ys[j + 1], xs[i], ys[j + 1]);
            if (!solid(i, j - 1)) wall(xs[i], ys[j], xs[i + 1], ys[j]);
        }
    out.triangles = std::move(f.triangles);
    return out;
}

}  // namespace camlib::test
