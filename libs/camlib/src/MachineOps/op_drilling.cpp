#include "camlib/op_drilling.h"

#include "camlib/drill_order.h"
#include "camlib/into_frame.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/rigid_transform.h"
#include "rv/progress.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace {

// What a calculation seen from below leaves undrilled: through holes the
// top drills through, blind holes that open at the top alone; kept: the
// locations it drills. Empty when it leaves none.
std::wstring DoneFromTheTop(int through, int blind, int kept)
{
    if (through == 0 && blind == 0) return {};
    std::wstring why;
    if (through == 1) why = TranslateText("the top set-up drills its hole through");
    else if (through > 1) why = TranslateFormat("the top set-up drills its {} holes through", through);
    if (blind > 0) {
        if (!why.empty()) why += L", ";
        why += blind == 1 ? TranslateText("its blind hole opens at the part's top alone")
                          : TranslateFormat("its {} blind holes open at the part's top alone", blind);
    }
    if (kept == 0) return why + TranslateText(": nothing is left to drill from below");
    if (kept == 1) return why + TranslateText(": those are left out, and the other hole is drilled from below");
    return why + TranslateFormat(": those are left out, and the other {} holes are drilled from below", kept);
}

}  // namespace

rvOpDrilling::rvOpDrilling() : rate_(Dimension::Inch(1.0)), tolerance_(Dimension::Inch(0.001)) {}

std::shared_ptr<CMachineOp> rvOpDrilling::Create()
{
    return std::make_shared<rvOpDrilling>();
}

bool rvOpDrilling::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Drilling"), spot_ ? "Spot Drilling" : "Drilling");
}

void rvOpDrilling::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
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

    // Seen from below, the holes found from above are done: the top drills
    // the through ones through, and the blind ones open at the top alone.
    const bool fromBelow = LooksFromBelow(frame);
    int through = 0;
    int blind = 0;
    std::vector<Point> points;
    points.reserve(locations_.size());
    for (const DrillLocation& at : locations_) {
        const Point p = frame.ApplyInverse(Point(at.p.x, at.p.y, at.z));
        progress->Step();
        if (!boundary.Contains(p)) continue;
        if (fromBelow && at.hole == DrilledHole::Through) {
            ++through;
        } else if (fromBelow && at.hole == DrilledHole::Blind) {
            ++blind;
        } else {
            points.push_back(p);
        }
    }
    SetNotice(DoneFromTheTop(through, blind, static_cast<int>(points.size())));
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

void rvOpDrilling::SetBreakThrough(double mm)
{
    breakThrough_ = std::isnan(mm) ? 0.0 : std::clamp(mm, 0.0, kMaxBreakThroughMM);
    MarkDirty();
}
