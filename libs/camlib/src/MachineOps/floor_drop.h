#pragma once
// The cutter dropped onto the part at one place of a 2-D pass: where it
// comes to rest from the pass's floor. Millimetres.
#include "camlib/cl_point.h"
#include "camlib/drop_cutter_target.h"
#include "rv/point.h"

#include <optional>

class drop_cutter;

namespace cam::ops {

// The height at which the cutter's axis at (x, y) comes to rest when
// dropped onto the target from `floor`; none when it touches nothing above
// the floor. Whether it touched is the drop's own answer, not its height:
// the floor narrowed to float may lie above the floor itself.
inline std::optional<double> RestAboveFloor(const DropCutterTarget& target, const drop_cutter& cutter, double x,
                                            double y, double floor)
{
    CLPoint p(Point(x, y, floor));
    if (!target.Drop(p, cutter, false)) return std::nullopt;
    return static_cast<double>(p.z);
}

}  // namespace cam::ops
