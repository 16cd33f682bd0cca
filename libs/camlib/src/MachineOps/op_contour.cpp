#include "camlib/op_contour.h"

#include "MachineOps/pass_levels.h"
#include "clipper_units.h"
#include "camlib/into_frame.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <algorithm>
#include <utility>

namespace {

// Offset outlines are reduced by this much (mm) before they are cut, and by
// no more than a quarter of the tolerance: the reduced outline's chords
// stand that much nearer the part.
constexpr double kOutlineReduction = 0.004;

// One outline to cut and its levels.
struct Outline {
    CPolylinef path;
    cam::ops::PassLevels levels;
};

double LowestHeightOf(const CPolylinef& path)
{
    double lowest = path[0].z;
    for (const Pointf& p : path.points_) {
        if (p.z < lowest) lowest = p.z;
    }
    return lowest;
}

}  // namespace

rvOpContour::rvOpContour()
    : feedrate_(Dimension::Inch(1.0)),
      plungerate_(Dimension::Inch(1.0)),
      tolerance_(Dimension::Inch(0.001)),
      tool_(MakeDefaultOperationTool())
{
}

bool rvOpContour::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Contour"), "Contour");
}

void rvOpContour::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOpContour::GetDefaultName() const
{
    return TranslateText("Contour");
}

void rvOpContour::ClearToolpath()
{
    moves_.clear();
}

std::shared_ptr<CTool> rvOpContour::CopyTool() const
{
    return tool_;
}

void rvOpContour::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

int rvOpContour::GetRPM() const
{
    return rpm_;
}

void rvOpContour::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOpContour::Clone() const
{
    // A copy of a calculated contour has no moves: it must be calculated
    // before it can be output.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

Dimension rvOpContour::GetFeedrate() const
{
    return feedrate_;
}

void rvOpContour::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
}

Dimension rvOpContour::GetPlungerate() const
{
    return plungerate_;
}

void rvOpContour::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
}

Dimension rvOpContour::GetTolerance() const
{
    return tolerance_;
}

void rvOpContour::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpContour::IsEnabled() const
{
    return enabled_;
}

void rvOpContour::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpContour::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpContour::IsVisible() const
{
    return visible_;
}

const char* rvOpContour::GetDefaultsKey() const
{
    return "contourDefaults";
}

bool rvOpContour::Calculate(const BoundingBox& box, const RigidTransform& frame, std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    moves_.clear();
    if (!progress) progress = MakeProgress();
    progress->Reset(static_cast<int>(contours_.size()), TranslateText("Offsetting Slot Locations"));
    if (!tool_) return false;
    cam::ops::CheckMachiningBox(box);
    cam::ops::CheckStepdown(stepdown_);

    // The path stands off the part by the cutter's radius less its
    // tolerance at the least: where the thinning and the grid would bring it
    // nearer than the tolerance holds, it is offset further by the
    // difference.
    const double thinning = std::min(kOutlineReduction, tolerance_.GetMM() / 4.0);
    const double radius = tool_->GetDiameterMM() / 2.0 +
                          cam::OffsetBeyondTolerance(tolerance_.GetMM(), thinning, cam::kContourGridStray);
    for (ContourSelection& contour : contours_) contour.Offset(radius);

    std::vector<Outline> outlines;
    for (const ContourSelection& contour : contours_) {
        for (const CPolylinef& offset : contour.offsets) {
            Outline outline{IntoFrame(offset, frame), {}};
            outline.path.Reduce(thinning);
            progress->Step();
            if (outline.path.Size() < 2) continue;
            // Every outline's levels before any move: a stepdown too small
            // for one of them is refused with no toolpath made.
            outline.levels = cam::ops::SplitDepth(box.max.z, LowestHeightOf(outline.path), stepdown_);
            outlines.push_back(std::move(outline));
        }
        progress->Step();
    }

    for (const Outline& outline : outlines) {
        for (int i = 1; i <= outline.levels.count; ++i) {
            CPolylinef lap = outline.path;
            lap.RaiseZ(static_cast<float>(outline.levels.Height(i)));
            lap.Close();
            moves_.push_back(std::make_shared<CXYRapidMove>(lap.First()));
            moves_.push_back(std::make_shared<CPlungeMove>(lap.First().z));
            moves_.push_back(std::make_shared<CMultiLinearMove>(CPolyline(lap)));
            moves_.push_back(std::make_shared<CRetractMove>());
        }
    }
    progress->Finish();
    MarkClean();
    return true;
}

void rvOpContour::AddContour(const ContourSelection& contour)
{
    contours_.push_back(contour);
    MarkDirty();
}

std::vector<ContourSelection>* rvOpContour::GetContours()
{
    return &contours_;
}

void rvOpContour::ClearContours()
{
    contours_.clear();
    MarkDirty();
}

void rvOpContour::SetStepdown(Dimension depth)
{
    stepdown_ = depth;
    MarkDirty();
}

Dimension rvOpContour::GetStepdown() const
{
    return stepdown_;
}

void rvOpContour::SetEntryAngle(double degrees)
{
    entryAngle_ = degrees;
    MarkDirty();
}

double rvOpContour::GetEntryAngle() const
{
    return entryAngle_;
}
