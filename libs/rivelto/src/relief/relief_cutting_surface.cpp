// The relief's two forms of cutting surface: cutter-location objects straight
// from the grid, and the height map of the set-up calculation. Both pass
// through the cells' world points.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "camlib/cl_geometry.h"
#include "camlib/heightmap_geometry.h"
#include "camlib/toolpath_tuning.h"
#include "rivelto/relief_model.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

std::shared_ptr<rv::cl_geometry> rvReliefModel::BuildCLGeometry(double, double, double gridValue,
                                                                const std::shared_ptr<rv::progress>& given) const
{
    const std::shared_ptr<rv::progress> progress = given ? given : MakeProgress();
    const std::shared_ptr<ReliefGrid> grid = GetGrid();
    if (!grid) return nullptr;
    const int w = grid->Width();
    const int h = grid->Height();
    const BoundingBox box = GetBoundsInFrame(RigidTransform(), false);
    const std::int64_t cells = std::int64_t{w} * h;
    std::shared_ptr<rv::cl_geometry> cl =
        MakeClGeometry(box, static_cast<int>(std::min<std::int64_t>(cells, INT_MAX)), gridValue, false);

    // The smaller side decides: a long narrow relief needs its triangles
    // across the narrow side.
    const bool points = GetReliefOption() && std::min(w, h) >= GetReliefMinCells();
    progress->CreateChildren(2);
    const std::shared_ptr<rv::progress> rows = progress->GetChild(0);
    rows->Reset(h);
    const auto at = [&](int ix, int iy) {
        return Point(base_.x + dx_ * ix, base_.y + dy_ * iy, base_.z + grid->GetData(ix, iy).z);
    };
    for (int iy = 0; iy < h; ++iy) {
        for (int ix = 0; ix < w; ++ix) {
            if (points) {
                Point normal;
                NormalOf(*grid, ix, iy, normal);
                cl->AddPoint(at(ix, iy), normal, false, false);
            } else if (ix + 1 < w && iy + 1 < h) {
                const Point p00 = at(ix, iy), p10 = at(ix + 1, iy);
                const Point p01 = at(ix, iy + 1), p11 = at(ix + 1, iy + 1);
                // Both anticlockwise seen from above.
                cl->Add(p00, p10, p01, false);
                cl->Add(p11, p01, p10, false);
            }
        }
        if (!rows->Step()) return nullptr;
    }
    cl->Finalize(progress->GetChild(1));
    // A cancel during the sort, or one that came before the rows were
    // counted, ends the work as surely as one between rows.
    if (progress->IsCancelled()) return nullptr;
    return cl;
}

std::shared_ptr<CAMGeometry> rvReliefModel::MakeCAMGeometry() const
{
    const std::shared_ptr<ReliefGrid> grid = GetGrid();
    if (!grid) return nullptr;
    // The height map adds its origin's z to every height, as the relief adds
    // its base z: each height-map point is the relief's world point.
    auto map = std::make_shared<heightmap_geometry>(grid->Width(), grid->Height(), dx_, dy_, base_);
    for (int iy = 0; iy < grid->Height(); ++iy) {
        const ReliefPoint* row = &grid->GetData(0, iy);
        for (int ix = 0; ix < grid->Width(); ++ix) map->SetHeight(ix, iy, row[ix].z);
    }
    return map;
}
