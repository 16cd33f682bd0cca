// The shaping of a roughing pass over the part and its entry.
#include "camlib/rough_passes.h"

#include "camlib/cl_point.h"
#include "camlib/drop_along_path.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/feed_chords.h"
#include "camlib/entry_ramp.h"
#include "camlib/move.h"
#include "camlib/refine_dropped.h"
#include "camlib/toolpath_tuning.h"
#include "rv/assert.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The net's line refinement: a midpoint within this of its chord lies on
// it (mm).
constexpr double kFlatnessLimit = 0.001;
// The room test's circle: 100 points, the full turn as the shop formulas
// write it.
constexpr int kRoomPoints = 100;
constexpr double kFullTurn = 6.28318;

// The height at which the cutter rests at p's XY, dropped from `from`.
double RestHeight(const cam::DropCutterTarget& target, const drop_cutter& cutter, double x, double y, double from)
{
    CLPoint p(Point(x, y, from));
    target.Drop(p, cutter, false);
    return p.z;
}

// Nowhere along a-b (XY, dropped every `step` from a.z, b included) does
// the cutter rest more than `slack` above a.z.
bool StraightIsClear(const cam::DropCutterTarget& target, const drop_cutter& cutter, const Point& a, const Point& b,
                     double step, double slack)
{
    const double length = a.DistanceXY(b);
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 0; i <= pieces; ++i) {
        const Point q = a + (b - a) * (static_cast<double>(i) / pieces);
        if (RestHeight(target, cutter, q.x, q.y, a.z) > a.z + slack) return false;
    }
    return true;
}

// Crossings of a joining move with a loop closer than this to either end of
// the move are where the move leaves a ring that lies on the loop (mm).
constexpr double kOnLoop = 0.005;

// The segment a-b crosses c-d at a point strictly inside c-d and more than
// `margin` (a fraction of a-b) from either end of a-b.
bool Crosses(const Point& a, const Point& b, const Point& c, const Point& d, double margin)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denom = rx * sy - ry * sx;
    if (denom == 0.0) return false;
    const double qx = c.x - a.x, qy = c.y - a.y;
    const double t = (qx * sy - qy * sx) / denom;
    const double u = (qx * ry - qy * rx) / denom;
    return t > margin && t < 1.0 - margin && u > 0.0 && u < 1.0;
}

// p lies inside the loops, counted even-odd.
bool InsideLoops(const Point& p, const std::vector<CPolyline>& loops)
{
    bool inside = false;
    for (const CPolyline& loop : loops) {
        const int n = loop.Size();
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = loop[i];
            const Point& b = loop[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
    }
    return inside;
}

// The straight move a-b stays inside the pocket bounded by the loops.
bool StaysInside(const Point& a, const Point& b, const std::vector<CPolyline>& loops)
{
    const double length = a.DistanceXY(b);
    if (length == 0.0) return true;
    const double margin = kOnLoop / length;
    for (const CPolyline& loop : loops) {
        const int n = loop.Size();
        for (int i = 0; i < n; ++i) {
            if (Crosses(a, b, loop[i], loop[(i + 1) % n], margin)) return false;
        }
    }
    return InsideLoops((a + b) * 0.5, loops);
}

void AppendMove(CMachineOp::MoveList& moves, std::shared_ptr<CMove> move)
{
    moves.push_back(std::move(move));
}

}  // namespace

std::vector<CPolyline> JoinRingGroup(const std::vector<CPolyline2d>& group, const std::vector<CPolyline>& loops)
{
    std::vector<CPolyline> passes;
    for (const CPolyline2d& path : group) {
        if (path.Size() == 0) continue;
        const CPolyline next(path);
        if (!passes.empty() && StaysInside(passes.back().LastCopy(), next.FirstCopy(), loops)) {
            passes.back().AppendPolyline(next);
        } else {
            passes.push_back(next);
        }
    }
    return passes;
}

double DrapeStep(const drop_cutter& cutter, const RoughLayer& layer)
{
    return std::min(layer.netSpacing, 0.5 * cutter.WidthAtDepth(layer.tolerance));
}

void DrapePass(const cam::DropCutterTarget& target, const drop_cutter& cutter, const RoughLayer& layer,
               CPolyline& pass)
{
    if (pass.Size() == 0) return;
    const double step = DrapeStep(cutter, layer);
    std::vector<CLPoint> row;
    for (int i = 0; i + 1 < pass.Size(); ++i) {
        DropAlongSegmentInto(target, row, pass[i], pass[i + 1], step, cutter, layer.z);
    }
    CLPoint last(Point(pass.Last().x, pass.Last().y, layer.z));
    target.Drop(last, cutter, false);
    row.push_back(last);
    const double resolution = layer.tolerance / GetGridToleranceDivisor();
    RefineDroppedRow(target, row, resolution, cutter, layer.z, layer.tolerance, kFlatnessLimit, nullptr);
    CPolyline draped;
    draped.Reserve(static_cast<int>(row.size()));
    for (const CLPoint& p : row) draped.Add(Point(p));
    pass = std::move(draped);
}

void ClampPass(const RoughLayer& layer, CPolyline& pass)
{
    for (int i = 0; i < pass.Size(); ++i) {
        double& z = pass[i].z;
        z = std::min(std::max(z, layer.z), layer.ceiling);
    }
}

void LiftBesideWalls(const cam::DropCutterTarget& target, const drop_cutter& cutter, const RoughLayer& layer,
                     CPolyline& pass)
{
    const double t = layer.tolerance;
    const double c = layer.ceiling;
    const double d = GetRoughToleranceFactor() * t;
    for (int i = 1; i + 1 < pass.Size(); ++i) {
        const Point& u = pass[i - 1];
        Point& v = pass[i];
        const Point& w = pass[i + 1];
        if (std::fabs(v.z - c) < t) continue;
        Point e1 = v - u, e2 = w - v;
        if (!e1.TryMakeUnit() || !e2.TryMakeUnit()) continue;
        Point b = e1 + e2;
        if (!b.TryMakeUnit()) continue;
        const Point o(b.y * d, -b.x * d, 0.0);
        if (RestHeight(target, cutter, v.x + o.x, v.y + o.y, v.z) > c ||
            RestHeight(target, cutter, v.x - o.x, v.y - o.y, v.z) > c) {
            v.z = c;
        }
    }
}

void FillDeepDips(const RoughLayer& layer, CPolyline& pass)
{
    const double t = layer.tolerance;
    const double c = layer.ceiling;
    const double limit = GetRoughValueA() * t;
    for (int i = 1; i + 1 < pass.Size(); ++i) {
        const Point& u = pass[i - 1];
        Point& v = pass[i];
        const Point& w = pass[i + 1];
        if (std::fabs(v.z - c) < t) continue;
        if (!(std::fabs(u.z - c) <= t && std::fabs(w.z - c) <= t)) continue;
        if (u.z - v.z > limit) v.z = u.z;
    }
}

void ShapeConformalPass(const cam::DropCutterTarget& target, const drop_cutter& cutter, const RoughLayer& layer,
                        CPolyline& pass)
{
    DrapePass(target, cutter, layer, pass);
    ClampPass(layer, pass);
    LiftBesideWalls(target, cutter, layer, pass);
    pass.Reduce(layer.tolerance);
    SplitFeedsUnderSurface(target, pass, cutter, layer.z, layer.tolerance,
                           layer.tolerance / GetGridToleranceDivisor(), layer.ceiling);
    FillDeepDips(layer, pass);
}

bool HelixHasRoom(const cam::DropCutterTarget& target, const drop_cutter& cutter, const RoughLayer& layer,
                  const Point& p, double helixDiameter, double cutterSize, const std::vector<CPolyline>& loops)
{
    const double r = helixDiameter / 2.0;
    for (int i = 0; i < kRoomPoints; ++i) {
        const double a = i * kFullTurn / kRoomPoints;
        if (RestHeight(target, cutter, p.x + std::cos(a) * r, p.y + std::sin(a) * r, p.z) > p.z + layer.tolerance)
            return false;
    }
    const double clearance = 0.5 * (helixDiameter + cutterSize);
    for (const CPolyline& loop : loops) {
        if (loop.Size() > 0 && loop.DistanceXY(p) < clearance) return false;
    }
    return true;
}

CPolyline RampAlongPass(const CPolyline& pass, double top, double angleDeg)
{
    EntryRamp ramp(pass);
    ramp.angle = angleDeg;
    ramp.returnToStart = true;
    ramp.Calculate(top, pass.Size() > 0 ? pass[0].z : top);
    return std::move(ramp.ramp);
}

RoughEntryKind AppendRoughPass(const cam::DropCutterTarget& target, const drop_cutter& cutter,
                               const RoughLayer& layer, const RoughEntrySettings& entry,
                               const std::vector<CPolyline>& loops, const CPolyline& pass, double approach,
                               CMachineOp::MoveList& moves)
{
    RV_ASSERT(pass.Size() > 0);
    const Point start = pass[0];
    AppendMove(moves, std::make_shared<CXYRapidMove>(Pointf(start)));
    double h = layer.ceiling;
    if (approach > 0.0) {
        const Pointf above(Point(start.x, start.y, layer.z + approach));
        AppendMove(moves, std::make_shared<CMultiLinearMove>(above));
        h = above.z;
    }

    RoughEntryKind kind = RoughEntryKind::Plunge;
    if (entry.ramping) {
        const double helixDiameter = 0.9 * entry.cutterSize;
        CPolyline helix;
        if (HelixHasRoom(target, cutter, layer, start, helixDiameter, entry.cutterSize, loops)) {
            MakeHelix(helix, start, h, helixDiameter, entry.angle, entry.millType == 0);
            // The helix ends with a straight move from its circle in to the
            // start, which the room test does not cover.
            const int n = helix.Size();
            if (n >= 2 &&
                !StraightIsClear(target, cutter, start, Point(helix[n - 2].x, helix[n - 2].y, start.z),
                                 0.5 * DrapeStep(cutter, layer), layer.tolerance)) {
                helix.Clear();
            }
        }
        if (helix.Size() > 0) {
            AppendMove(moves, std::make_shared<CSetFeedrate>(entry.plungeRate));
            AppendMove(moves, std::make_shared<CMultiLinearMove>(helix));
            AppendMove(moves, std::make_shared<CSetFeedrate>(entry.feedRate));
            kind = RoughEntryKind::Helix;
        } else {
            const CPolyline ramp = RampAlongPass(pass, h, entry.angle);
            if (ramp.Size() > 0) {
                AppendMove(moves, std::make_shared<CSetFeedrate>(entry.plungeRate));
                AppendMove(moves, std::make_shared<CMultiLinearMove>(ramp));
                AppendMove(moves, std::make_shared<CSetFeedrate>(entry.feedRate));
                kind = RoughEntryKind::Ramp;
            }
        }
    }
    if (kind == RoughEntryKind::Plunge) AppendMove(moves, std::make_shared<CPlungeMove>(start.z));
    AppendMove(moves, std::make_shared<CMultiLinearMove>(pass));
    AppendMove(moves, std::make_shared<CRetractMove>());
    return kind;
}
