#include "support/parallel_finish_fixtures.h"

#include "camlib/cam_setup.h"
#include "camlib/cl_object.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "support/random_draws.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "support/recording_output.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <map>
#include <random>
#include <tuple>

namespace camlib::test {

namespace {

// Unit vectors along and across the direction `turn` (radians).
void Frame(double turn, Point& u, Point& v)
{
    u = Point(std::cos(turn), std::sin(turn), 0);
    v = Point(-u.y, u.x, 0);
}

std::shared_ptr<CTool> MillimetreTool(double corner)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(6.0);
    tool->SetCornerRadius(corner);
    tool->SetFluteLength(20.0);
    tool->SetShaftDiameter(6.0);
    tool->SetOverallLength(50.0);
    return tool;
}

}  // namespace

void PartBuilder::Add(const Point& a, const Point& b, const Point& c)
{
    const Triangle t{Rounded(a), Rounded(b), Rounded(c)};
    if (!((t[1] - t[0]).Cross(t[2] - t[0]).Length() > 1e-9)) return;
    triangles_.push_back(t);
}

void PartBuilder::Quad(const Point& a, const Point& b, const Point& c, const Point& d)
{
    Add(a, b, c);
    Add(a, c, d);
}

void PartBuilder::Plate(double x0, double y0, double x1, double y1, double z)
{
    Quad(Point(x0, y0, z), Point(x1, y0, z), Point(x1, y1, z), Point(x0, y1, z));
}

void PartBuilder::Pyramid(const Point& centre, double half, double height, double turn)
{
    Point u, v;
    Frame(turn, u, v);
    const Point apex(centre.x, centre.y, height);
    const Point base(centre.x, centre.y, 0.0);
    const Point corners[4] = {base + (u + v) * half, base + (v - u) * half, base - (u + v) * half,
                              base + (u - v) * half};
    for (int i = 0; i < 4; ++i) Add(corners[i], corners[(i + 1) % 4], apex);
}

void PartBuilder::Block(const Point& centre, double halfX, double halfY, double height, double turn)
{
    Point u, v;
    Frame(turn, u, v);
    const Point base(centre.x, centre.y, centre.z);
    const Point top(0, 0, height);
    const Point q[4] = {base + u * halfX + v * halfY, base - u * halfX + v * halfY, base - u * halfX - v * halfY,
                        base + u * halfX - v * halfY};
    Quad(q[0] + top, q[1] + top, q[2] + top, q[3] + top);
    for (int i = 0; i < 4; ++i) Quad(q[i], q[(i + 1) % 4], q[(i + 1) % 4] + top, q[i] + top);
}

void PartBuilder::Ridge(const Point& centre, double length, double height, double left, double right, double turn)
{
    Point u, v;
    Frame(turn, u, v);
    const Point base(centre.x, centre.y, 0.0);
    const Point top(0, 0, height);
    const Point c0 = base - u * (length / 2), c1 = base + u * (length / 2);
    Quad(c0 - v * right, c1 - v * right, c1 + top, c0 + top);
    Quad(c1 + v * left, c0 + v * left, c0 + top, c1 + top);
    Add(c0 - v * right, c0 + top, c0 + v * left);
    Add(c1 + v * left, c1 + top, c1 - v * right);
}

void PartBuilder::Cylinder(const Point& centre, double radius, double height, int sides)
{
    const Point top(centre.x, centre.y, height);
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * std::numbers::pi * i / sides, a1 = 2 * std::numbers::pi * (i + 1) / sides;
        const Point p0(centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), 0.0);
        const Point p1(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), 0.0);
        Quad(p0, p1, p1 + Point(0, 0, height), p0 + Point(0, 0, height));
        Add(top, p0 + Point(0, 0, height), p1 + Point(0, 0, height));
    }
}

FinishPart PartBuilder::Finish(std::string name, const BoundingBox& stock) const
{
    std::vector<CFace> faces;
    faces.reserve(triangles_.size());
    for (const Triangle& t : triangles_) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        n.TryMakeUnit();
        faces.emplace_back(t[0], t[1], t[2], n);
    }
    auto geometry = std::make_shared<polygon_geometry>();
    geometry->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
    return {std::move(name), triangles_, geometry, stock};
}

FinishPart HemisphereOnPlate()
{
    PartBuilder part;
    part.Plate(-26, -26, 26, 26, 0.0);
    for (const Triangle& t : SphereCap(20.0, 7.5, 7.5, 90.0)) part.Add(t[0], t[1], t[2]);
    return part.Finish("hemisphere", BoundingBox(Point(-24, -24, 0), Point(24, 24, 21)));
}

FinishPart CylinderBoss()
{
    PartBuilder part;
    part.Plate(-14, -14, 14, 14, 0.0);
    part.Cylinder(Point(0.3, -0.2, 0), 6.0, 8.0, 48);
    return part.Finish("cylinder boss", BoundingBox(Point(-12, -12, 0), Point(12, 12, 10)));
}

FinishPart RandomRidges(unsigned seed)
{
    std::mt19937 rng(seed);
    PartBuilder part;
    part.Plate(-4, -4, 20, 20, 0.0);
    for (int i = std::uniform_int_distribution<int>(3, 5)(rng); i > 0; --i) {
        const double h = Uniform(rng, 0.3, 4.0);
        // Drawn one by one, last first: the seeded parts stay the same whatever
        // order a compiler gives to the arguments of one call.
        const double angle = Uniform(rng, 0, std::numbers::pi);
        const double right = Uniform(rng, 0.03 * h, 3 + h);
        const double left = Uniform(rng, 0.03 * h, 3 + h);
        const double length = Uniform(rng, 3, 12);
        const double y = Uniform(rng, 2, 14);
        const double x = Uniform(rng, 2, 14);
        part.Ridge(Point(x, y, 0), length, h, left, right, angle);
    }
    return part.Finish("ridges " + std::to_string(seed), BoundingBox(Point(0, 0, 0), Point(16, 16, 6)));
}

FinishPart RandomSteps(unsigned seed)
{
    std::mt19937 rng(seed);
    PartBuilder part;
    part.Plate(-4, -4, 20, 20, 0.0);
    for (int i = std::uniform_int_distribution<int>(3, 5)(rng); i > 0; --i) {
        const Point centre(Uniform(rng, 2, 14), Uniform(rng, 2, 14), 0);
        part.Block(centre, Uniform(rng, 0.5, 4), Uniform(rng, 0.5, 4), Uniform(rng, 0.3, 4),
                   Uniform(rng, 0, std::numbers::pi));
    }
    return part.Finish("steps " + std::to_string(seed), BoundingBox(Point(0, 0, 0), Point(16, 16, 8)));
}

FinishPart RandomNeedles(unsigned seed, const std::vector<NeedleSpec>& placed)
{
    std::mt19937 rng(seed);
    PartBuilder part;
    part.Plate(-4, -4, 20, 20, 0.0);
    for (const NeedleSpec& n : placed) part.Pyramid(Point(n.apex.x, n.apex.y, 0), n.half, n.apex.z, 0.0);
    for (int i = std::uniform_int_distribution<int>(4, 8)(rng); i > 0; --i) {
        const double h = Uniform(rng, 0.5, 4.0);
        const double angle = Uniform(rng, 0, std::numbers::pi);  // drawn last first, as for the ridges
        const double half = Uniform(rng, 0.03 * h, 0.03 * h + 0.1);
        const double y = Uniform(rng, 1, 15);
        const double x = Uniform(rng, 1, 15);
        part.Pyramid(Point(x, y, 0), half, h, angle);
    }
    return part.Finish("needles " + std::to_string(seed), BoundingBox(Point(0, 0, 0), Point(16, 16, 6)));
}

std::shared_ptr<CTool> Ball6()
{
    return MillimetreTool(3.0);
}

std::shared_ptr<CTool> Flat6()
{
    return MillimetreTool(0.0);
}

std::shared_ptr<CTool> Bull6()
{
    return MillimetreTool(1.0);
}

FinishRun CalculateInSetup(const FinishPart& part, const std::shared_ptr<rvOpParallelFinish>& op)
{
    return CalculateOpInSetup(part, op);
}

FinishRun CalculateOpInSetup(const FinishPart& part, const std::shared_ptr<CMachineOp>& op,
                             const CoordinateFrame& frame)
{
    cam_setup setup(L"Parallel finish");
    setup.SetFrame(frame);
    setup.SetStock(MakeRectStockFromBox(part.stock));
    setup.SetMaxDepth(part.stock.max.z - part.stock.min.z);
    setup.AddOperation(op);
    FinishRun run;
    int code = -1;
    std::wstring message;
    run.ok = setup.Calculate(part.geometry->Clone(), MakeProgress(), &code, &message);
    run.message.assign(message.begin(), message.end());
    RecordingOutput out;
    op->Output(&out, MakeProgress());
    run.calls = std::move(out.calls);
    return run;
}

FinishRun HemisphereParallelFinish()
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(Ball6());
    op->SetStepover(Dimension::MM(1.0));
    op->SetTolerance(Dimension::MM(0.05));
    op->SetDirection(static_cast<int>(RasterDirection::AlongX));
    return CalculateInSetup(HemisphereOnPlate(), op);
}

// ---------------------------------------------------------------------------
// Following the moves.

double Penetration(const ContactOracle& oracle, const Point& p, double shortfall, double resolution, double enough)
{
    if (!(shortfall > 0.0)) return 0.0;
    double best = shortfall;
    const double spacing = resolution / 4;
    const auto probe = [&](double dx, double dy) {
        best = std::min(best, std::hypot(std::hypot(dx, dy), std::max(0.0, oracle(p.x + dx, p.y + dy) - p.z)));
    };
    // Downhill first: on a slope the shortest move is most often that way,
    // and a short one found early ends the search below.
    const double gx = oracle(p.x + spacing, p.y) - oracle(p.x - spacing, p.y);
    const double gy = oracle(p.x, p.y + spacing) - oracle(p.x, p.y - spacing);
    const double g = std::hypot(gx, gy);
    if (g > 0.0) {
        for (double r = spacing; r < best && best > enough; r += spacing) probe(-r * gx / g, -r * gy / g);
    }
    // Rings out to the best found so far: no farther offset can do better.
    constexpr int kAngles = 64;
    for (double r = spacing; r < best && best > enough; r += spacing) {
        for (int k = 0; k < kAngles && best > enough; ++k) {
            const double a = 2 * std::numbers::pi * k / kAngles;
            probe(r * std::cos(a), r * std::sin(a));
        }
    }
    return best;
}

namespace {

class Follower {
public:
    Follower(const ContactOracle& oracle, double spacing) : oracle_(oracle), spacing_(spacing) {}

    void Check(const Point& p)
    {
        ++v.samples;
        const double shortfall = oracle_(p.x, p.y) - p.z;
        if (shortfall > v.shortfall) {
            v.shortfall = shortfall;
            v.at = p;
        }
        // The penetration is never more than the shortfall: only a sample
        // that could raise the worst one is searched.
        if (shortfall > v.penetration) {
            const double depth = Penetration(oracle_, p, shortfall, spacing_, v.penetration);
            if (depth > v.penetration) {
                v.penetration = depth;
                v.penetrationAt = p;
            }
        }
    }
    // The straight move from a to b: samples from a on, spacing_ apart in XY,
    // and b itself.
    void Move(const Point& a, const Point& b)
    {
        const double length = a.DistanceXY(b);
        const int k = std::max(1, static_cast<int>(std::ceil(length / spacing_)));
        for (int j = 0; j < k; ++j) Check(a + (b - a) * (static_cast<double>(j) / k));
        Check(b);
    }

    GougeVerdict v;

private:
    const ContactOracle& oracle_;
    double spacing_;
};

}  // namespace

GougeVerdict FollowMoves(const std::vector<OutputCall>& calls, const ContactOracle& oracle, double spacing)
{
    Follower f(oracle, spacing);
    Point at;
    bool down = false;  // the cutter stands at a known point below the safe height
    for (const OutputCall& call : calls) {
        switch (call.kind) {
            case OutputCall::Kind::RapidXY:
                at = Point(call.a.x, call.a.y, 0);
                down = false;
                break;
            case OutputCall::Kind::Plunge:
                at.z = call.value;
                down = true;
                ++f.v.plunges;
                f.Check(at);
                break;
            case OutputCall::Kind::Feed:
                ++f.v.feeds;
                if (down) f.Move(at, call.a);
                else f.Check(call.a);
                at = call.a;
                down = true;
                break;
            case OutputCall::Kind::Retract: down = false; break;
            default: break;
        }
    }
    return f.v;
}

GougeVerdict FollowPath(const std::vector<Point>& path, const ContactOracle& oracle, double spacing)
{
    Follower f(oracle, spacing);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) f.Move(path[i], path[i + 1]);
    if (path.size() == 1) f.Check(path[0]);
    return f.v;
}

}  // namespace camlib::test
