#include "support/rough_fixtures.h"

#include "camlib/cl_geometry.h"
#include "camlib/move.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "support/recording_output.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace camlib::test {

std::vector<Triangle> RoundedToFloats(std::vector<Triangle> triangles)
{
    for (Triangle& t : triangles) {
        for (Point& p : t) p = Point(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
    return triangles;
}

std::shared_ptr<polygon_geometry> MeshPart(const std::vector<Triangle>& triangles)
{
    std::vector<CFace> faces;
    faces.reserve(triangles.size());
    for (const Triangle& t : triangles) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        if (!n.TryMakeUnit()) continue;
        faces.emplace_back(t[0], t[1], t[2], n);
    }
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
    return part;
}

std::shared_ptr<rv::cl_geometry> SurfaceOf(const std::vector<Triangle>& triangles, const drop_cutter& cutter,
                                           double tolerance)
{
    return MeshPart(triangles)->FeedTarget(2.0 * cutter.MaxRadius(), cutter.WidthAtDepth(tolerance) / 3.0, tolerance,
                                           MakeProgress());
}

std::vector<Triangle> BlockTriangles(const Point& lo, const Point& hi)
{
    const auto c = [&](int i) { return Point(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<Triangle> out;
    for (const auto& q : quads) {
        out.push_back({c(q[0]), c(q[1]), c(q[2])});
        out.push_back({c(q[0]), c(q[2]), c(q[3])});
    }
    return RoundedToFloats(std::move(out));
}

std::vector<Triangle> PlateTriangles(double lo, double hi, double height)
{
    const Point a(lo, lo, height), b(hi, lo, height), c(hi, hi, height), d(lo, hi, height);
    return RoundedToFloats({{a, b, c}, {a, c, d}});
}

std::vector<Triangle> HemisphereOnPlate(double radius, double stepDeg, double plate)
{
    std::vector<Triangle> triangles = SphereCap(radius, stepDeg, stepDeg, 90.0);
    const Point a(-plate, -plate, 0), b(plate, -plate, 0), c(plate, plate, 0), d(-plate, plate, 0);
    triangles.push_back({a, b, c});
    triangles.push_back({a, c, d});
    return RoundedToFloats(std::move(triangles));
}

double HemisphereBallTip(double S, double R, double a, double D)
{
    // The ball's centre stays S + a + R from the sphere's centre; the
    // contact then lies on the upper half. The plate holds it a above 0.
    const double reach = S + a + R;
    double tip = a;
    if (D < reach) tip = std::max(tip, std::sqrt(reach * reach - D * D) - R);
    return tip;
}

double HemisphereFlatTip(double S, double R, double a, double D)
{
    // The flat grown by a is a bull nose of flat radius R and corner a: the
    // corner's tube circle stays S + a from the sphere's centre, the flat
    // rests on the top of the sphere within R of the axis.
    const double off = std::max(0.0, D - R);
    double tip = a;
    if (off < S + a) tip = std::max(tip, std::sqrt((S + a) * (S + a) - off * off));
    return tip;
}

HemisphereRoughing RoughHemisphere(const HemisphereRoughingSettings& s)
{
    HemisphereRoughing result;
    result.setup = std::make_unique<cam_setup>(L"Hemisphere");
    result.setup->SetStock(MakeRectStock(Point(-s.stockHalf, -s.stockHalf, 0.0),
                                         Point(s.stockHalf, s.stockHalf, s.stockTop)));
    result.setup->SetMaxDepth(s.stockTop);
    result.setup->SetMachineEntireStock(true);

    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(s.diameter);
    tool->SetCornerRadius(s.ball ? s.diameter / 2.0 : 0.0);
    tool->SetFluteLength(30.0);
    tool->SetShaftDiameter(s.diameter);
    tool->SetOverallLength(60.0);

    auto op = std::make_shared<rvOpRough>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(s.tolerance));
    op->SetStepdown(Dimension::MM(s.stepdown));
    op->SetStepover(Dimension::MM(s.stepover));
    op->SetStockToLeave(Dimension::MM(s.stockToLeave));
    op->SetConformal(s.conformal);
    op->SetContourPath(s.contourPath);
    op->SetEnableRamping(s.ramping);
    op->SetFeedrateMM(1000.0);
    op->SetPlungerateMM(300.0);
    result.op = op;
    result.setup->AddOperation(op);

    const std::shared_ptr<polygon_geometry> part =
        MeshPart(HemisphereOnPlate(s.radius, s.stepDeg, s.stockHalf + s.diameter));
    result.calculated = result.setup->Calculate(part, MakeProgress(), &result.code, &result.message);
    return result;
}

std::vector<Motion> MotionsOf(const CMachineOp::MoveList& moves, const Point& start, double safeZ)
{
    RecordingOutput sink;
    sink.safeZ = safeZ;
    for (const auto& move : moves) move->Emit(&sink);
    std::vector<Motion> motions;
    Point at = start;
    const auto go = [&](const Point& to, bool feed) {
        motions.push_back({feed, at, to});
        at = to;
    };
    for (const OutputCall& call : sink.calls) {
        switch (call.kind) {
            case OutputCall::Kind::Retract: go(Point(at.x, at.y, safeZ), false); break;
            case OutputCall::Kind::RapidXY: go(Point(call.a.x, call.a.y, at.z), false); break;
            case OutputCall::Kind::Rapid: go(call.a, false); break;
            case OutputCall::Kind::RapidZ: go(Point(at.x, at.y, call.value), false); break;
            case OutputCall::Kind::Plunge:
            case OutputCall::Kind::Drill: go(Point(at.x, at.y, call.value), true); break;
            case OutputCall::Kind::Feed: go(call.a, true); break;
            case OutputCall::Kind::ArcXY: {
                const Point& c = call.a;
                const double r = c.DistanceXY(call.b);
                double a0 = std::atan2(call.b.y - c.y, call.b.x - c.x);
                double a1 = std::atan2(call.c.y - c.y, call.c.x - c.x);
                if (call.flag && a1 <= a0) a1 += 2 * std::numbers::pi;
                if (!call.flag && a1 >= a0) a1 -= 2 * std::numbers::pi;
                const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) / (std::numbers::pi / 90))));
                for (int i = 1; i <= n; ++i) {
                    const double a = a0 + (a1 - a0) * i / n;
                    go(Point(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z), true);
                }
                break;
            }
            default: break;
        }
    }
    return motions;
}

std::string GougeReport::Describe() const
{
    std::ostringstream out;
    out << gouges << " of " << samples << " samples below the part, the deepest " << worst << " mm at (" << worstAt.x
        << ", " << worstAt.y << ", " << worstAt.z << ") on motion " << worstMotion << "; " << lowRapids
        << " rapids below the safe height";
    return out.str();
}

GougeReport CheckMotions(const std::vector<Motion>& motions, const std::function<double(double, double)>& oracle,
                         double spacing, double bound, double safeZ, double lowered)
{
    GougeReport report;
    std::size_t index = 0;
    const auto sample = [&](const Point& p) {
        ++report.samples;
        const double depth = oracle(p.x, p.y) - p.z;
        if (depth > report.worst) {
            report.worst = depth;
            report.worstAt = p;
            report.worstMotion = index;
        }
        if (depth > bound) ++report.gouges;
        if (depth + lowered > bound) ++report.loweredGouges;
    };
    for (; index < motions.size(); ++index) {
        const Motion& m = motions[index];
        if (!m.feed) {
            if (std::min(m.from.z, m.to.z) < safeZ - 1e-4 && m.from.DistanceXY(m.to) > 0.0) ++report.lowRapids;
            continue;
        }
        const double length = m.from.DistanceXY(m.to);
        if (length == 0.0) {
            sample(m.from.z < m.to.z ? m.from : m.to);
            continue;
        }
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        for (int i = 0; i <= pieces; ++i) sample(m.from + (m.to - m.from) * (static_cast<double>(i) / pieces));
    }
    return report;
}

}  // namespace camlib::test
