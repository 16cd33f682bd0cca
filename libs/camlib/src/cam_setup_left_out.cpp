// What stays out of a set-up's program: any toolpath whose moves leave the
// set-up's block, a turned set-up's copies of toolpaths that have nothing
// to cut from its side, and, in every set-up, a toolpath that does not
// look at the part and would cut into it (or into a support tab) anywhere
// along its moves by more than its tolerance.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "camlib/cam_setup.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/feed_depth.h"
#include "camlib/hole.h"
#include "camlib/into_frame.h"
#include "camlib/machine_op.h"
#include "camlib/moves_only_output.h"
#include "camlib/polyline_output.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/parallel_for.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace {

// A move may stand this far (mm) beyond the block it must keep to: the
// moves pass through floats, and a program prints three decimals.
constexpr double kOnTheBlock = 0.001;
// How far (mm) beyond its tolerance a toolpath that does not look at the
// part may stand in it: what floats leave. The moves and the part's
// triangles are floats, exact to about 3e-5 mm on parts up to a metre
// across; contours and pockets lay themselves out within their tolerance.
constexpr double kFloatSlack = 0.0001;

// A point of the set-up's frame as the program writes it, with its unit.
std::string Place(const Point& p)
{
    return fmt::format("X {:.3f} Y {:.3f} Z {:.3f} mm", p.x, p.y, p.z);
}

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

// How far (mm) a move may enter the material beyond its allowance unnamed
// by the part check: the check's resolution, across and down.
constexpr double kCheckResolution = 0.001;
// How many sample points the part check drops at once: its memory stays
// bounded however long the toolpath.
constexpr std::size_t kSampleBatch = 1 << 16;

// A straight piece of a move, as the machine makes it, in the set-up's frame.
struct Stretch {
    Point from, to;
    bool drill = false;  // a drilling plunge
};

// The moves that may enter the material, as straight stretches: feeds,
// plunges, drilling plunges, arcs (as chords within chordTolerance of the
// arc) and rapids that reach below the block's top. The cutter starts at
// retract height; a retract only lifts it.
class StretchCollector : public MovesOnlyOutput {
public:
    StretchCollector(double top, double chordTolerance) : top_(top), chordTolerance_(chordTolerance) {}

    const std::vector<Stretch>& Stretches() const { return stretches_; }

    void Retract() override { at_.z = std::max(at_.z, safeZ_); }
    void Plunge(double z) override { Add(Point(at_.x, at_.y, z), false, true); }
    void Drill(double z) override { Add(Point(at_.x, at_.y, z), true, true); }
    void Rapid(const Point& target) override { Add(target, false, false); }
    void RapidXY(const Point& target) override { Add(Point(target.x, target.y, at_.z), false, false); }
    void RapidZ(double z) override { Add(Point(at_.x, at_.y, z), false, false); }
    void Feed(const Point& target) override { Add(target, false, true); }
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override
    {
        ArcAsLines(centre, start, end, ccw, chordTolerance_);
    }

private:
    // A rapid is measured only where it reaches below the block's top.
    void Add(const Point& to, bool drill, bool cuts)
    {
        if (cuts || std::min(at_.z, to.z) < top_) stretches_.push_back({at_, to, drill});
        at_ = to;
    }

    double top_;
    double chordTolerance_;
    Point at_;
    std::vector<Stretch> stretches_;
};

// The cutter with every radius less by `by` (mm, none below 0): the cutter
// eroded by `by` once its tip is raised by `by` too (exactly so for flat,
// ball and bull-nosed cutters). Material inside it lies deeper than `by`
// inside the cutter.
drop_cutter Narrower(const drop_cutter& cutter, double by)
{
    const double tip = std::max(cutter.TipRadius() - by, 0.0);
    return drop_cutter(std::max(cutter.GetRadius() - by, tip), tip, std::min(cutter.CornerRadius(), tip),
                       cutter.FluteLength(), std::max(cutter.ShankRadius() - by, 0.0), 0.0);
}

// The cutter with its flat and flank radii greater by `by` (mm), its corner
// unchanged: every point of its profile stands `by` further out.
drop_cutter Wider(const drop_cutter& cutter, double by)
{
    return drop_cutter(cutter.GetRadius() + by, cutter.TipRadius() + by, cutter.CornerRadius(), cutter.FluteLength(),
                       cutter.ShankRadius() + by, 0.0);
}

// The cutter's radius at height h above its tip.
double RadiusAt(const drop_cutter& cutter, double h)
{
    if (h <= 0.0) return cutter.FlatRadius();
    if (cutter.HasCorner() && h < cutter.TangentHeight()) {
        const double r = cutter.CornerRadius();
        return cutter.FlatRadius() + std::sqrt(std::max(r * r - (r - h) * (r - h), 0.0));
    }
    if (h < cutter.FluteLength()) {
        if (!cutter.IsTapered() || !(cutter.FluteLength() > cutter.TangentHeight())) return cutter.GetRadius();
        const double t = (h - cutter.TangentHeight()) / (cutter.FluteLength() - cutter.TangentHeight());
        return cutter.TangentRadius() + t * (cutter.GetRadius() - cutter.TangentRadius());
    }
    return std::max(cutter.ShankRadius(), cutter.GetRadius());
}

// Half the step (mm) at which the probe, `cutter` made Wider by `grow` and
// lowered by `grow`, dropped at points of a straight move, covers the
// cutter swept along it and stray further from it by up to `stray`: where
// the cutter's section at height h has radius r(h), the probe's has
// r(h + grow) + grow, which reaches every point within r(h) + stray of the
// move whose nearest point on it lies within the half step of the probe.
double HalfStep(const drop_cutter& cutter, double grow, double stray)
{
    const double span = std::max(cutter.FluteLength(), cutter.CornerRadius()) + grow;
    constexpr int kHeights = 256;
    double least = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= kHeights; ++k) {
        const double f = static_cast<double>(k) / kHeights;
        const double h = span * f * f;  // denser near the tip, where the section is least
        const double reach = RadiusAt(cutter, h + grow) + grow;
        const double needed = RadiusAt(cutter, h) + stray;
        least = std::min(least, reach * reach - needed * needed);
    }
    // A hair less than the bound: the sections between the heights looked at.
    return 0.98 * std::sqrt(std::max(least, 0.0));
}

// One point at which the probe is dropped.
struct ProbePoint {
    Point at;          // the move's point there (its own height), for the reason
    double low = 0.0;  // the lowest height the move takes in the span it stands for
    bool drill = false;
};

// The points of a stretch at which the probe is dropped: no more than
// 2 halfStep apart in XY, each standing for the half pieces on either side
// of it (every point of the move lies in the span of its nearest sample)
// and judged at the lowest height the move takes there, so that no cut
// between samples goes unseen. The pieces are short enough that the
// move's height, or its place in XY for a steep move, changes by no more
// than `rise` within one: a sample stands at most rise / 2 from where the
// move is at its span's lowest. A stretch that does not move in XY is one
// point at its lowest height, where the cutter holds all it passes higher.
void ProbesOf(const Stretch& s, double halfStep, double rise, std::vector<ProbePoint>& out)
{
    const double across = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
    const double down = std::fabs(s.to.z - s.from.z);
    if (!(across > 1e-9)) {
        out.push_back({s.from.z < s.to.z ? s.from : s.to, std::min(s.from.z, s.to.z), s.drill});
        return;
    }
    const double pieces =
        std::max({1.0, std::ceil(across / (2.0 * halfStep)), std::ceil(std::min(down, across) / rise)});
    const int n = static_cast<int>(std::min(pieces, 1e9));
    const double halfDrop = (s.to.z - s.from.z) / (2.0 * n);  // the height's change over half a piece
    for (int i = 0; i <= n; ++i) {
        const Point p = s.from + (s.to - s.from) * (static_cast<double>(i) / n);
        double low = p.z;
        if (i > 0) low = std::min(low, p.z - halfDrop);
        if (i < n) low = std::min(low, p.z + halfDrop);
        out.push_back({p, low, s.drill});
    }
}

// Where an operation's cuts first enter the material.
struct CutInto {
    Point at;             // in the set-up's frame, mm
    bool tab = false;     // a support tab, not the part
    bool drill = false;   // at the bottom of a drilling plunge
};

// What the probes are dropped on: the part (the cutting surface without its
// hidden geometry) and the support tabs.
struct Material {
    const rv::cl_geometry& surface;
    const rv::cl_geometry* tabs;
};

// Whether the probe, dropped at p from `start`, is held above it.
bool HeldAbove(const rv::cl_geometry& target, const Point& p, double start, const drop_cutter& probe, bool skipHidden)
{
    // Nothing stands higher than the target's box.
    if (!(start < target.GetBoundingBox().max.z)) return false;
    CLPoint point(Point(p.x, p.y, start));
    return target.Drop(point, probe, skipHidden);
}

// The allowances (mm) of an operation's part check: its tolerance and what
// floats leave; a drilling plunge, whose drill was chosen for a hole
// found as a circle fitted to the mesh's loop, at least the mesh's stray
// from that circle.
double AllowanceOf(const CMachineOp& op)
{
    return op.GetTolerance().GetMM() + kFloatSlack;
}

double DrillAllowanceOf(const CMachineOp& op)
{
    return std::max(AllowanceOf(op), kRoundHoleTolerance);
}

// The cutter eroded by an allowance and the check's resolution `grow`, as
// the check drops it: made Wider by `grow` and its tip `lift` (the
// allowance) above the move. It holds no material that the cutter enters
// by no more than the allowance, and, dropped a half step apart, all that it
// enters by more than the allowance and `grow`.
struct ErodedProbe {
    ErodedProbe(const drop_cutter& cutter, double allowance)
        : grow(std::min(kCheckResolution, allowance / 4.0)), eroded(Narrower(cutter, allowance + grow)),
          probe(Wider(eroded, grow)), lift(allowance)
    {
    }
    double grow;
    drop_cutter eroded;
    drop_cutter probe;
    double lift;
};

// The first place along the operation's moves where its cutter, eroded by
// the allowance, holds material: the first in the part itself, else the
// first in a support tab; none when every move stays clear of both.
std::optional<CutInto> FirstCutIntoThePart(const CMachineOp& op, const Material& material, double top)
{
    const std::shared_ptr<CTool> tool = op.CopyTool();
    if (!tool) return std::nullopt;
    const drop_cutter cutter = tool->MakeDropCutter(1, 0.0);
    const ErodedProbe cut(cutter, AllowanceOf(op));
    const ErodedProbe drill(cutter, DrillAllowanceOf(op));
    const double chord = cut.grow / 4.0;
    const double halfStep = HalfStep(cut.eroded, cut.grow, chord);
    const double lift = cut.lift;
    StretchCollector collector(top, chord);
    collector.SetSafeZ(top);
    collector.Retract();
    op.EmitMoves(collector);
    double highest = material.surface.GetBoundingBox().max.z;
    if (material.tabs != nullptr) highest = std::max(highest, material.tabs->GetBoundingBox().max.z);

    std::optional<CutInto> intoTab;
    std::vector<ProbePoint> probes;
    const auto dropBatch = [&]() -> std::optional<CutInto> {
        std::vector<char> held(probes.size(), 0);  // 1: the part, 2: a tab
        ParallelFor(
            static_cast<int>(probes.size()),
            [&](int begin, int end) {
                for (int i = begin; i < end; ++i) {
                    const ProbePoint& p = probes[static_cast<std::size_t>(i)];
                    const ErodedProbe& e = p.drill ? drill : cut;
                    const double start = p.low + e.lift;
                    char& mark = held[static_cast<std::size_t>(i)];
                    if (HeldAbove(material.surface, p.at, start, e.probe, true)) mark = 1;
                    else if (material.tabs != nullptr && HeldAbove(*material.tabs, p.at, start, e.probe, false))
                        mark = 2;
                }
            },
            -1);
        for (std::size_t i = 0; i < probes.size(); ++i) {
            if (held[i] == 1) return CutInto{probes[i].at, false, probes[i].drill};
            if (held[i] == 2 && !intoTab) intoTab = CutInto{probes[i].at, true, probes[i].drill};
        }
        probes.clear();
        return std::nullopt;
    };
    for (const Stretch& s : collector.Stretches()) {
        // A stretch whose lowest point stands clear above all material.
        if (!(std::min(s.from.z, s.to.z) + lift < highest)) continue;
        ProbesOf(s, halfStep, cut.grow / 2.0, probes);
        if (probes.size() >= kSampleBatch) {
            if (std::optional<CutInto> into = dropBatch()) return into;
        }
    }
    if (std::optional<CutInto> into = dropBatch()) return into;
    return intoTab;
}

// The diameter (mm) of the widest upright cylinder that stands at `at`
// without holding the part above the height `at.z + lift`, to 0.00002 mm:
// a hole's width there, as a drill would meet it; 0 where the part is
// solid. No wider than `widest`.
double HoleDiameterAt(const rv::cl_geometry& surface, const Point& at, double lift, double widest)
{
    const auto fits = [&](double radius) {
        const drop_cutter cylinder(radius, radius, 0.0, 1e4, radius, 0.0);
        return !HeldAbove(surface, at, at.z + lift, cylinder, true);
    };
    if (!fits(kCheckResolution / 2.0)) return 0.0;
    double fit = kCheckResolution / 2.0, held = widest / 2.0;
    while (held - fit > 1e-5) {
        const double mid = 0.5 * (fit + held);
        (fits(mid) ? fit : held) = mid;
    }
    return 2.0 * fit;
}

// Whether the set-up asks if the operation's cuts would enter the part:
// every kind that does not look at it as it cuts (contours, pockets,
// facing, edge preparation, drilling).
bool MayCutIntoThePart(const CMachineOp& op)
{
    return !op.NeedsSurfaceModel();
}

}  // namespace

double cam_setup::MarginFor(const CMachineOp& op) const
{
    if (op.WorksInsideStock()) return 0.0;
    return std::max(machineMargin_, op.ReachAroundPart());
}

void cam_setup::LeaveOutWhatCannotBeCut(CMachineOp& op, const rv::cl_geometry& surface, const rv::cl_geometry* tabs,
                                        double top)
{
    const bool fromBelow = LooksFromBelow(frame_.GetTransform());
    std::wstring why = WhyOffTheBlock(op);
    if (why.empty() && fromBelow && !FeedsBelow(op, top)) {
        // A copy laid out on the part as seen from above, which may say
        // itself why (a drilling: which of its holes the top drills).
        why = op.NothingFromBelow();
        if (why.empty())
            why = TranslateText("it has nothing to cut from this side: every cutting move lies at the top of the "
                                "turned block or above it");
    }
    if (why.empty() && MayCutIntoThePart(op)) {
        if (const std::optional<CutInto> into = FirstCutIntoThePart(op, Material{surface, tabs}, top)) {
            const std::wstring side = fromBelow ? TranslateText("from this side ") : std::wstring();
            if (into->tab) {
                why = side + TranslateFormat("it would cut into a support tab at {}", Place(into->at));
            } else {
                why = side + TranslateFormat("it would cut into the part at {}", Place(into->at));
                if (into->drill) {
                    // Name the hole the drill meets, as wide as it stands.
                    const std::shared_ptr<CTool> tool = op.CopyTool();
                    const double drill = tool ? tool->GetDiameterMM() : 0.0;
                    const double hole = HoleDiameterAt(surface, into->at, DrillAllowanceOf(op), drill);
                    why += hole > 0.0 ? TranslateFormat(": its drill of {:.3f} mm is wider than the hole there, of "
                                                        "{:.3f} mm",
                                                        drill, hole)
                                      : TranslateFormat(": there is no hole there for its drill of {:.3f} mm", drill);
                }
            }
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
    BlockProbe probe(block, MarginFor(op) + (tool ? tool->GetDiameterMM() / 2.0 : 0.0), op.BelowTheBlock());
    // The program retracts before each operation's first move.
    probe.SetSafeZ(block.max.z);
    probe.Retract();
    op.EmitMoves(probe);
    return probe.Why();
}
