/*
 * Converts the drop angle from degrees to radians and keeps it with its cosine.
 */
#include "camlib/drop_cutter_target.h"

#include "camlib/toolpath_tuning.h"

#include <cmath>
#include <numbers>

namespace cam {

DropCutterTarget::DropCutterTarget()
    : dropAngle_(GetDropAngleDegrees() * std::numbers::pi / 180.0), cosDropAngle_(std::cos(dropAngle_))
{
}

}  // namespace cam
