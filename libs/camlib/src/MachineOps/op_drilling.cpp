#include "camlib/op_drilling.h"

#include "camlib/drill_order.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/rigid_transform.h"
#include "rv/progress.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <utility>

#include <fmt/format.h>

#include <utility>

rvOpDrilling::rvOpDrilling() : rate_(Dimension::Inch(1.0)), tolerance_(Dimension::Inch(0.001)) {}

std::shared_ptr<CMachineOp> rvOpDrilling::Create()
{
    return std::make_shared<rvOpDrilling>();
}

bool rvOpDrilling::Output(COutput* out, std::shared_ptr<rv::progress> progress)
{
    return ReplayMoves(moves_, out, progress, TranslateText("Drilling"), spot_ ? "Spot Drilling" : "Drilling");
}

std::wstring rvOpDrilling::GetDefaultName() const
{
    if (spot_) return TranslateText("Spot Drill");
    if (!tool_) return TranslateText("Drill");
    // fmt writes the number with a point whatever the locale.
    return TranslateFormat("{:.3f} Drill", tool_->GetShaftDiameter());
}

void rvOpDrilling::ClearToolpath()
{
    moves_.clear();
}

std::shared_ptr<CTool> rvOpDrilling::CopyTool() const
{
    return tool_;
}

void rvOpDrilling::SetTool(std::shared_ptr<CTool> tool)
{
    tool_ = std::move(tool);
    if (tool_) SetRPM(tool_->GetRPM());
    MarkDirty();
}

int rvOpDrilling::GetRPM() const
{
    return rpm_;
}

void rvOpDrilling::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOpDrilling::Clone() const
{
    // A copy of a calculated operation has no moves: it must be calculated
    // before it can be output, or it would drill nothing.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

Dimension rvOpDrilling::GetFeedrate() const
{
    return rate_;
}

void rvOpDrilling::SetFeedrate(Dimension rate)
{
    rate_ = rate;
}

Dimension rvOpDrilling::GetPlungerate() const
{
    return rate_;
}

void rvOpDrilling::SetPlungerate(Dimension rate)
{
    rate_ = rate;
}

Dimension rvOpDrilling::GetTolerance() const
{
    return tolerance_;
}

void rvOpDrilling::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpDrilling::IsEnabled() const
{
    return enabled_;
}

void rvOpDrilling::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpDrilling::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpDrilling::IsVisible() const
{
    return visible_;
}

const char* rvOpDrilling::GetDefaultsKey() const
{
    return "drillingDefaults";
}

bool rvOpDrilling::Calculate(std::shared_ptr<rv::cl_geometry> /*geometry*/, std::shared_ptr<rv::cl_net> /*net*/,
                             const BoundingBox& /*box*/, const MachineRegion::Polylines& boundary,
                             const RigidTransform& frame, std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    moves_.clear();
    // A coordinate that is not a number would reach the machine as one.
    if (!IsFinite(frame.GetOrigin())) throw rv::Exception("the set-up's origin is not a finite point");
    for (std::size_t i = 0; i < locations_.size(); ++i) {
        const DrillLocation& at = locations_[i];
        if (!IsFinite(Point(at.p.x, at.p.y, at.z)))
            throw rv::Exception(fmt::format("drill location {} of {} is not a finite point", i + 1, locations_.size()));
    }
    if (!progress) progress = MakeProgress();
    // The reset clears the node's cancelled flag: a cancellation that came
    // before it still counts.
    const bool cancelledBefore = progress->IsCancelled();
    progress->Reset(static_cast<int>(locations_.size()), TranslateText("Offsetting Drill Locations"));

    std::vector<Point> points;
    points.reserve(locations_.size());
    for (const DrillLocation& at : locations_) {
        const Point p = frame.ApplyInverse(Point(at.p.x, at.p.y, at.z));
        progress->Step();
        if (boundary.Contains(p)) points.push_back(p);
    }
    cam::OrderDrillPoints(points);

    moves_.reserve(3 * points.size());
    for (const Point& p : points) {
        moves_.push_back(std::make_shared<CXYRapidMove>(Pointf(Point(p.x, p.y, 0.0))));
        moves_.push_back(std::make_shared<CDrillMove>(p.z));
        moves_.push_back(std::make_shared<CRetractMove>());
    }
    progress->Finish();
    if (cancelledBefore || progress->IsCancelled()) return false;
    MarkClean();
    return true;
}

bool rvOpDrilling::SetMachineRegion(const MachineRegion::Polylines& /*region*/)
{
    return true;
}

void rvOpDrilling::ClearMachineRegion() {}

void rvOpDrilling::AddLocation(const DrillLocation& location)
{
    locations_.push_back(location);
    MarkDirty();
}

void rvOpDrilling::AddLocation(double x, double y, double z)
{
    AddLocation(DrillLocation{Point2d(x, y), z});
}

void rvOpDrilling::SetLocations(std::vector<DrillLocation> locations)
{
    locations_ = std::move(locations);
    MarkDirty();
}

void rvOpDrilling::SetSpot(bool spot)
{
    spot_ = spot;
    MarkDirty();
}
