#include "camlib/op_face.h"

#include "MachineOps/pass_levels.h"
#include "camlib/parallel_pocket_job.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/progress.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The pocketing's outline tolerance (mm), whatever the operation's own.
constexpr double kPocketTolerance = 0.025;

// The levels for the box, or rv::Exception naming the value that cannot
// give any. NaN fails every comparison, so each check is written to let
// only sound values through.
cam::ops::PassLevels PlanLevels(const BoundingBox& box, const FacingParameters& parameters)
{
    if (!(parameters.stepover > 0.0)) throw rv::Exception("the stepover must be a number greater than 0");
    if (!(parameters.maxDepth >= 0.0)) throw rv::Exception("the maximum depth must be a number of 0 or more");
    cam::ops::CheckMachiningBox(box);
    // The facing floor lies maxDepth below the top, never below the box.
    // SplitDepth refuses a stepdown that is not greater than 0; an infinite
    // one cuts the whole depth at once.
    const double top = box.max.z;
    return cam::ops::SplitDepth(top, std::max(top - parameters.maxDepth, box.min.z), parameters.stepdown);
}

// The box's rectangle at height 0, counter-clockwise from (min x, min y).
CPolyline BoxOutline(const BoundingBox& box)
{
    CPolyline outline;
    outline.Add(box.min.x, box.min.y, 0.0);
    outline.Add(box.max.x, box.min.y, 0.0);
    outline.Add(box.max.x, box.max.y, 0.0);
    outline.Add(box.min.x, box.max.y, 0.0);
    return outline;
}

// The line along X through the middle of the box, at height 0.
CPolyline MiddleLine(const BoundingBox& box)
{
    const double y = (box.min.y + box.max.y) / 2.0;
    CPolyline line;
    line.Add(box.min.x, y, 0.0);
    line.Add(box.max.x, y, 0.0);
    return line;
}

bool AnyPassToCut(const std::vector<CPolyline>& passes)
{
    for (const CPolyline& pass : passes) {
        if (pass.Size() >= 2) return true;
    }
    return false;
}

}  // namespace

rvOpFace::rvOpFace()
    : StockBlockOp({kTypeKey, "faceDefaults", "Face", "Facing", EnabledForm::Bool})
{
}

std::shared_ptr<CMachineOp> rvOpFace::Clone() const
{
    return CloneByCopy(*this);
}

bool rvOpFace::Calculate(const BoundingBox& box, const RigidTransform& /*frame*/,
                         std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    moves_.clear();
    if (!parameters_.tool) return false;
    const cam::ops::PassLevels levels = PlanLevels(box, parameters_);
    if (!progress) progress = MakeProgress();

    ParallelPocketJob job(std::vector<CPolyline>{BoxOutline(box)});
    job.stepover = parameters_.stepover;
    job.angle = 0.0;
    job.tolerance = kPocketTolerance;
    job.progress = progress;
    if (!job.Calculate()) {
        ClearToolpath();
        return false;
    }
    passes_ = std::move(job.paths);
    // The pocketing centres its lines on the box grown by 1 mm: a box less
    // deep in Y than the stepover can fall between two of them. Such a box is
    // faced by one pass along its middle rather than left standing.
    if (!AnyPassToCut(passes_) && box.max.x > box.min.x && box.max.y > box.min.y)
        passes_.push_back(MiddleLine(box));

    for (const CPolyline& pass : passes_) {
        if (pass.Size() < 2) continue;
        for (int i = 1; i <= levels.count; ++i) cam::ops::AppendPassAtHeight(moves_, pass, levels.Height(i));
    }
    progress->Finish();
    MarkClean();
    return true;
}

