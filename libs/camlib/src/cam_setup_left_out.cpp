// What stays out of a set-up's program: any toolpath whose moves leave the
// set-up's block, a turned set-up's copies of toolpaths that have nothing
// to cut from its side, and, in every set-up, a toolpath that does not
// look at the part and would cut into it (or into a support tab).
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "camlib/cam_setup.h"
#include "camlib/cl_point.h"
#include "camlib/contour_clearance.h"
#include "camlib/drop_along_path.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/feed_depth.h"
#include "camlib/into_frame.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_3d.h"
#include "camlib/moves_only_output.h"
#include "camlib/op_drilling.h"
#include "camlib/polyline_output.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace {

// A move may stand this far (mm) beyond the block it must keep to: the
// moves pass through floats, and a program prints three decimals.
constexpr double kOnTheBlock = 0.001;
// The narrowest allowance (mm) of the check that a move stays off the
// part: below it the cutting surface's float corners decide.
constexpr double kLeastAllowance = 0.01;

// A point of the set-up's frame as the program writes it, with its unit.
std::string Place(const Point& p)
{
    return fmt::format("X {:.3f} Y {:.3f} Z {:.3f} mm", p.x, p.y, p.z);
}

// Points along every cutting move (feeds, plunges, drilling plunges and
// arcs, as chords within PolylineOutput::kArcTolerance), no two further
// apart than a step (mm), with both ends of each move; the cutter starts
// at retract height.
class CutSampler : public MovesOnlyOutput {
public:
    explicit CutSampler(double step) : step_(step) {}

    const std::vector<Point>& Samples() const { return samples_; }

    void Retract() override { at_.z = safeZ_; }
    void Plunge(double z) override { Cut(Point(at_.x, at_.y, z)); }
    void Rapid(const Point& target) override { at_ = target; }
    void RapidXY(const Point& target) override { at_ = Point(target.x, target.y, at_.z); }
    void RapidZ(double z) override { at_.z = z; }
    void Feed(const Point& target) override { Cut(target); }
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override
    {
        ArcAsLines(centre, start, end, ccw, PolylineOutput::kArcTolerance);
    }

private:
    void Cut(const Point& to)
    {
        const int pieces = std::max(1, static_cast<int>(std::ceil(at_.Distance(to) / step_)));
        for (int k = 0; k <= pieces; ++k) samples_.push_back(at_ + (to - at_) * (static_cast<double>(k) / pieces));
        at_ = to;
    }

    double step_;
    Point at_;
    std::vector<Point> samples_;
};

// Follows the moves as the machine makes them and keeps the first place
// that lies outside the block grown in X and Y by `grown` (mm) or below the
// block's bottom, which a drill's plunge may pass by `breakThrough` (mm);
// each with kOnTheBlock to spare. Arcs are followed along chords within
// PolylineOutput::kArcTolerance.
class BlockProbe : public MovesOnlyOutput {
public:
    BlockProbe(const BoundingBox& block, double grown, double breakThrough)
        : block_(block), grown_(grown), breakThrough_(breakThrough)
    {
    }

    // Empty while every move stays within the block.
    const std::wstring& Why() const { return why_; }

    void Retract() override { at_.z = safeZ_; }
    void Plunge(double z) override { Reach(Point(at_.x, at_.y, z), false); }
    void Drill(double z) override { Reach(Point(at_.x, at_.y, z), true); }
    void Rapid(const Point& target) override { Reach(target, false); }
    void RapidXY(const Point& target) override { Reach(Point(target.x, target.y, at_.z), false); }
    void RapidZ(double z) override { Reach(Point(at_.x, at_.y, z), false); }
    void Feed(const Point& target) override { Reach(target, false); }
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override
    {
        ArcAsLines(centre, start, end, ccw, PolylineOutput::kArcTolerance);
    }

private:
    void Reach(const Point& p, bool drilling)
    {
        at_ = p;
        if (!why_.empty()) return;
        const double below = block_.min.z - p.z;
        if (drilling && below > breakThrough_ + kOnTheBlock) {
            why_ = TranslateFormat("its drill to {} passes the block's bottom at Z {:.3f} mm by {:.3f} mm, more than "
                                   "its break-through of {:.3f} mm",
                                   Place(p), block_.min.z, below, breakThrough_);
            return;
        }
        if (!drilling && below > kOnTheBlock) {
            why_ = TranslateFormat("its move to {} goes below the block's bottom at Z {:.3f} mm", Place(p),
                                   block_.min.z);
            return;
        }
        const double reach = grown_ + kOnTheBlock;
        if (p.x < block_.min.x - reach || p.x > block_.max.x + reach || p.y < block_.min.y - reach ||
            p.y > block_.max.y + reach)
            why_ = TranslateFormat("its move to {} leaves the block grown by the distance around the geometry and "
                                   "the cutter's radius: X {:.3f} to {:.3f}, Y {:.3f} to {:.3f} mm",
                                   Place(p), block_.min.x - grown_, block_.max.x + grown_, block_.min.y - grown_,
                                   block_.max.y + grown_);
    }

    BoundingBox block_;
    double grown_;
    double breakThrough_;
    Point at_;
    std::wstring why_;
};

// The cutter with every radius less by `by` (mm, none below 0): one that
// grazes a wall beside its path, as a contour one radius off it does,
// stands clear of it.
drop_cutter Narrower(const drop_cutter& cutter, double by)
{
    const double tip = std::max(cutter.TipRadius() - by, 0.0);
    return drop_cutter(std::max(cutter.GetRadius() - by, tip), tip, std::min(cutter.CornerRadius(), tip),
                       cutter.FluteLength(), std::max(cutter.ShankRadius() - by, 0.0), 0.0);
}

// Where an operation's cuts first enter what the cutter may not touch.
struct CutInto {
    Point at;             // in the set-up's frame, mm
    bool tab = false;     // a support tab (hidden geometry), not the part
};

// The first point of the operation's cuts at which its cutter, a tolerance
// narrower, rests on the surface more than the tolerance above the point:
// the first into the part itself, else the first into a support tab; none
// when every cut stays off both.
std::optional<CutInto> FirstCutIntoThePart(const CMachineOp& op, const cam::DropCutterTarget& surface, double top)
{
    const std::shared_ptr<CTool> tool = op.CopyTool();
    if (!tool) return std::nullopt;
    const double allowance = std::max(op.GetTolerance().GetMM(), kLeastAllowance);
    const drop_cutter cutter = Narrower(tool->MakeDropCutter(1, 0.0), allowance);
    CutSampler sampler(ClearSampleStep(cutter, allowance));
    sampler.SetSafeZ(top);
    sampler.Retract();
    op.EmitMoves(sampler);
    const std::vector<Point>& heights = sampler.Samples();
    std::vector<CLPoint> samples(heights.begin(), heights.end());
    if (samples.empty()) return std::nullopt;
    double floor = heights.front().z;
    for (const Point& p : heights) floor = std::min(floor, p.z);
    floor -= 1.0;
    DropPointVector(surface, samples, cutter, floor, nullptr);
    std::optional<CutInto> intoTab;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].z <= heights[i].z + allowance) continue;
        // Dropped again past the tabs: does the part itself hold it up?
        CLPoint partOnly(Point(heights[i].x, heights[i].y, floor));
        surface.Drop(partOnly, cutter, true);
        if (partOnly.z > heights[i].z + allowance) return CutInto{heights[i], false};
        if (!intoTab) intoTab = CutInto{heights[i], true};
    }
    return intoTab;
}

// Whether the set-up asks if the operation's cuts would enter the part:
// the kinds that do not look at it (contours, pockets, facing, edge
// preparation), and a drilling in a frame that turns the part; seen
// straight from above a drilling lies in the holes it was laid out on.
bool MayCutIntoThePart(const CMachineOp& op, const RigidTransform& frame)
{
    if (op.NeedsSurfaceModel()) return false;
    return !LooksStraightDown(frame) || dynamic_cast<const rvOpDrilling*>(&op) == nullptr;
}

}  // namespace

double cam_setup::MarginFor(const CMachineOp& op) const
{
    double margin = machineMargin_;
    if (const auto* surfaceOp = dynamic_cast<const CMachineOp3D*>(&op))
        margin = std::max(margin, surfaceOp->ReachAroundPart());
    if (const auto* flatOp = dynamic_cast<const CMachineOp2D*>(&op); flatOp != nullptr && flatOp->WorksInsideStock())
        margin = 0.0;
    return margin;
}

void cam_setup::LeaveOutWhatCannotBeCut(CMachineOp& op, const cam::DropCutterTarget& surface, double top)
{
    const bool fromBelow = LooksFromBelow(frame_.GetTransform());
    std::wstring why = WhyOffTheBlock(op);
    if (why.empty() && fromBelow && !FeedsBelow(op, top)) {
        // A copy laid out on the part as seen from above. A drilling's
        // notice says which of its holes the top drills.
        const bool drilling = dynamic_cast<const rvOpDrilling*>(&op) != nullptr;
        why = drilling && !op.GetNotice().empty()
                  ? op.GetNotice()
                  : TranslateText("it has nothing to cut from this side: every cutting move lies at the top of the "
                                  "turned block or above it");
    }
    if (why.empty() && MayCutIntoThePart(op, frame_.GetTransform())) {
        if (const std::optional<CutInto> into = FirstCutIntoThePart(op, surface, top)) {
            if (into->tab)
                why = fromBelow ? TranslateFormat("from this side it would cut into a support tab at {}",
                                                  Place(into->at))
                                : TranslateFormat("it would cut into a support tab at {}", Place(into->at));
            else
                why = fromBelow ? TranslateFormat("from this side it would cut into the part at {}", Place(into->at))
                                : TranslateFormat("it would cut into the part at {}", Place(into->at));
        }
    }
    if (why.empty()) return;
    // Settled: the calculation is done, and its toolpath is none. Some kinds
    // mark themselves for recalculation when their moves go; this one was
    // just calculated.
    op.ClearToolpath();
    op.MarkClean();
    std::lock_guard<std::mutex> lock(mutex_);
    leftOut_.emplace_back(op.GetId(), std::move(why));
}

std::wstring cam_setup::WhyLeftOut(const CMachineOp& op) const
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto kept = std::find_if(leftOut_.begin(), leftOut_.end(),
                                       [&op](const auto& entry) { return entry.first == op.GetId(); });
        if (kept != leftOut_.end()) return kept->second;
    }
    return WhyOffTheBlock(op);
}

std::wstring cam_setup::WhyOffTheBlock(const CMachineOp& op) const
{
    const BoundingBox block = stock_->GetBoundsIn(frame_.GetTransform());
    const std::shared_ptr<CTool> tool = op.CopyTool();
    const auto* drilling = dynamic_cast<const rvOpDrilling*>(&op);
    BlockProbe probe(block, MarginFor(op) + (tool ? tool->GetDiameterMM() / 2.0 : 0.0),
                     drilling != nullptr ? drilling->GetBreakThrough() : 0.0);
    // The program retracts before each operation's first move.
    probe.SetSafeZ(block.max.z);
    probe.Retract();
    op.EmitMoves(probe);
    return probe.Why();
}
