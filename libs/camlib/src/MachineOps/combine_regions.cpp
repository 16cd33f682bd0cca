/*
 * Merges setup and operation outlines into one area and splits its boundary into outers and
 * islands. Each group of outers is united first, the operation's area then limits the setup's, and
 * both sets of islands are cut out last. Results are appended, so whatever the caller's vectors
 * already hold stays in them.
 */
#include "camlib/combine_regions.h"

#include "camlib/machine_region.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"
#include "rv/progress.h"

#include <utility>

namespace {

// The outline as a one-path set (reduced, widened, outer orientation), and
// one progress step.
clipper_poly2 PathOf(const CPolylinef& outline, const std::shared_ptr<rv::progress>& progress)
{
    CPolylinef reduced = outline;
    reduced.Reduce(1e-8);
    clipper_poly2 set;
    set.AddPolyline(CPolyline(reduced), false);
    if (progress) progress->Step();
    return set;
}

// The union of the outlines, one at a time, so that outlines that overlap
// add up instead of cancelling under even-odd filling.
clipper_poly2 UnionOf(const std::vector<CPolylinef>& outlines, const std::shared_ptr<rv::progress>& progress)
{
    clipper_poly2 result;
    for (const CPolylinef& outline : outlines) result = result.Union(PathOf(outline, progress));
    return result;
}

clipper_poly2 Without(clipper_poly2 area, const std::vector<CPolylinef>& islands,
                      const std::shared_ptr<rv::progress>& progress)
{
    for (const CPolylinef& island : islands) area = area.Difference(PathOf(island, progress));
    return area;
}

}  // namespace

void CombineRegions(const MachineRegion::Polylines& setupRegion, const MachineRegion::Polylines& opRegion,
                    std::vector<CPolyline>& outers, std::vector<CPolyline>& islands,
                    const std::shared_ptr<rv::progress>& progress)
{
    const std::size_t total =
        setupRegion.outers.size() + setupRegion.islands.size() + opRegion.outers.size() + opRegion.islands.size();
    // PathOf steps once per outline, so this total has to count each list that goes through it.
    if (progress) progress->Reset(static_cast<int>(total));

    const clipper_poly2 opArea = UnionOf(opRegion.outers, progress);
    clipper_poly2 area = UnionOf(setupRegion.outers, progress);
    // Intersecting with the union keeps what lies in at least one operation outline; going outline
    // by outline would keep only what they all share. Without contours in the operation the setup
    // area stays whole, and without setup outers the result is empty whatever the operation holds.
    if (opRegion.HasContours()) area = area.Intersection(opArea);
    area = Without(std::move(area), setupRegion.islands, progress);
    area = Without(std::move(area), opRegion.islands, progress);

    for (int i = 0; i < area.Size(); ++i) {
        CPolyline outline;
        bool hole = false;
        if (!area.GetPolyline(i, outline, hole)) continue;
        (hole ? islands : outers).push_back(std::move(outline));
    }
    if (progress) progress->Finish();
}
