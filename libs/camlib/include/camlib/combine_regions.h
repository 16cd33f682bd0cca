#pragma once
// The combination of the set-up's machining region with an operation's own
// region, as the parallel finish uses it: the area inside the set-up's
// outer contours and, when the operation has outer contours, inside those
// too, less every island of both.
#include <memory>
#include <vector>

class CPolyline;
namespace MachineRegion {
class Polylines;
}
namespace rv {
class progress;
}

// Appends the combined region to outers (its outer boundaries) and islands
// (its holes), in the clipping library's order, each closed by repeating its
// first point, at the polygon sets' resolution of a micrometre. Every
// outline is first reduced with 1e-8 mm; outlines overlapping each other
// within one list are united, not cancelled. progress (may be empty) gets
// one step per outline of the two regions and is finished at the end.
// Throws rv::Exception when the clipping library fails.
void CombineRegions(const MachineRegion::Polylines& setupRegion, const MachineRegion::Polylines& opRegion,
                    std::vector<CPolyline>& outers, std::vector<CPolyline>& islands,
                    const std::shared_ptr<rv::progress>& progress);
