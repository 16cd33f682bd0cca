#include "output/cutsim_output.h"

#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/rigid_transform.h"
#include "rv/thread_pool.h"

#include <algorithm>
#include <numbers>

namespace {

// Sweeps gathered before they are applied together: enough for a roughing
// pass to spread over most rows of the stock, so that the bands share the
// work evenly and each run is long against the wait for its slowest worker
// (some 4 MB of shapes).
constexpr std::size_t kRun = 16384;

}  // namespace

CCutsimOutput::CCutsimOutput(const Point& stockMin, const Point& stockMax, int units, int threads)
    : position_(0.0, 0.0, stockMax.z), units_(units)
{
    safeZ_ = stockMax.z + 2.0 * (stockMax.z - stockMin.z);
    const double dx = stockMax.x - stockMin.x, dy = stockMax.y - stockMin.y;
    int cells = 4096;
    double cell = std::max(dx, dy) / cells;
    const double threshold = units == 1 ? 0.049 : 0.049 / 25.4;
    for (int i = 0; i < 3 && !(cell > threshold); ++i) {
        cells /= 2;
        cell *= 2.0;
    }
    engine_.Init(cells, cells, cell, stockMax.z, stockMin.z, Point2d(stockMin.x, stockMin.y));
    // The grid is square; the cells beyond a shorter side never hold
    // material.
    const double across = dx / cell, down = dy / cell;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
            if (x > across || y > down) engine_.CutThrough(x, y, -1);
    if (threads != 1) pool_ = threads > 1 ? std::make_unique<rv::ThreadPool>(threads) : std::make_unique<rv::ThreadPool>();
}

CCutsimOutput::~CCutsimOutput()
{
    if (open_) Close();
}

void CCutsimOutput::Open()
{
    open_ = true;
    firstMove_ = true;
}

void CCutsimOutput::Close() {}

void CCutsimOutput::MoveTo(const Point& target)
{
    if (!firstMove_ && engine_.HasTool()) {
        pending_.push_back({position_, target, -1});
        if (pending_.size() >= kRun) Flush();
    }
    position_ = target;
    firstMove_ = false;
}

void CCutsimOutput::Flush()
{
    if (pending_.empty()) return;
    engine_.CutSegments(pending_, pool_.get());
    pending_.clear();
}

cutsim_engine& CCutsimOutput::GetEngine()
{
    Flush();
    return engine_;
}

void CCutsimOutput::Retract()
{
    MoveTo(Point(position_.x, position_.y, safeZ_));
}

void CCutsimOutput::Plunge(double z)
{
    MoveTo(Point(position_.x, position_.y, z));
}

void CCutsimOutput::Rapid(const Point& target)
{
    MoveTo(target);
}

void CCutsimOutput::RapidXY(const Point& target)
{
    MoveTo(Point(target.x, target.y, position_.z));
}

void CCutsimOutput::RapidZ(double z)
{
    MoveTo(Point(position_.x, position_.y, z));
}

void CCutsimOutput::Feed(const Point& target)
{
    MoveTo(target);
}

void CCutsimOutput::ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw)
{
    ArcAsLines(centre, start, end, ccw, 0.001);
}

void CCutsimOutput::RotaryMove(double /*angle*/)
{
    RigidTransform turn;
    turn.SetRotation(Point(1.0, 0.0, 0.0), 2.0 * std::numbers::pi / 100.0);
    for (int i = 0; i < 100; ++i) MoveTo(turn.Apply(position_));
}

bool CCutsimOutput::ToolChange(std::shared_ptr<CTool> tool)
{
    Flush();
    if (!tool) {
        engine_.ClearTool();
        return false;
    }
    const auto length = [&](double value) { return Dimension(tool->GetUnits(), value).GetValueInUnits(units_); };
    const double radius = length(tool->GetDiameter()) / 2.0;
    const double shaftRadius = length(tool->GetShaftDiameter()) / 2.0;
    const double corner = length(tool->GetCornerRadius());
    const double flutes = length(tool->GetFluteLength());
    cutsim_tool cutter;
    if (tool->IsBall())
        cutter = cutsim_tool::Ball(radius, flutes);
    else if (tool->IsFlat())
        cutter = cutsim_tool::Flat(radius, flutes);
    else
        cutter = cutsim_tool::Bull(radius, corner, flutes);
    if (tool->GetTaperAngle() > 0.0) cutter.SetTaper(tool->GetTaperAngle(), shaftRadius);
    engine_.SetTool(cutter);
    return true;
}

bool CCutsimOutput::Render(std::vector<tri>& out)
{
    Flush();
    engine_.RenderReduced(out, true);
    return true;
}
