#include "support/waterline_fixtures.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/polygon_geometry.h"
#include "camlib/tool.h"
#include "support/random_draws.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

#include <cmath>
#include <numbers>

namespace camlib::test {

namespace {

// Unit vectors along and across a random direction in XY.
void RandomFrame(std::mt19937& rng, Point& u, Point& v)
{
    const double a = Uniform(rng, 0.0, 2.0 * std::numbers::pi);
    u = Point(std::cos(a), std::sin(a), 0.0);
    v = Point(-u.y, u.x, 0.0);
}

// A ridge: two sloping faces meeting in a crest, closed at both ends.
void AddRidge(TriangleSoup& soup, const Point& c, std::mt19937& rng)
{
    Point u, v;
    RandomFrame(rng, u, v);
    const double half = Uniform(rng, 2.0, 6.0), h = Uniform(rng, 2.0, 5.0);
    const double left = Uniform(rng, 0.1 * h, 1.5 * h), right = Uniform(rng, 0.1 * h, 1.5 * h);
    const Point top(0, 0, h);
    const Point c0 = c - u * half, c1 = c + u * half;
    soup.Quad(c0 - v * right, c1 - v * right, c1 + top, c0 + top);
    soup.Quad(c1 + v * left, c0 + v * left, c0 + top, c1 + top);
    soup.Add(c0 + v * left, c0 - v * right, c0 + top);
    soup.Add(c1 - v * right, c1 + v * left, c1 + top);
}

// A block with upright walls, rotated at random.
void AddStep(TriangleSoup& soup, const Point& c, std::mt19937& rng)
{
    Point u, v;
    RandomFrame(rng, u, v);
    const double a = Uniform(rng, 1.0, 4.0), b = Uniform(rng, 1.0, 4.0), h = Uniform(rng, 1.0, 5.0);
    const Point top(0, 0, h);
    const Point q[4] = {c + u * a + v * b, c - u * a + v * b, c - u * a - v * b, c + u * a - v * b};
    soup.Quad(q[0] + top, q[1] + top, q[2] + top, q[3] + top);
    for (int i = 0; i < 4; ++i) soup.Quad(q[i], q[(i + 1) % 4], q[(i + 1) % 4] + top, q[i] + top);
}

// A square pyramid of half-width w and height h, nearly a needle.
void AddNeedle(TriangleSoup& soup, const Point& c, double w, double h, std::mt19937& rng)
{
    Point u, v;
    RandomFrame(rng, u, v);
    const Point apex = c + Point(0, 0, h);
    const Point q[4] = {c + u * w, c + v * w, c - u * w, c - v * w};
    for (int i = 0; i < 4; ++i) soup.Add(q[i], q[(i + 1) % 4], apex);
}

}  // namespace

void TriangleSoup::Add(const Point& a, const Point& b, const Point& c)
{
    const Triangle t{Rounded(a), Rounded(b), Rounded(c)};
    if (!((t[1] - t[0]).Cross(t[2] - t[0]).Length() > 1e-9)) return;
    triangles_.push_back(t);
}

void TriangleSoup::Quad(const Point& a, const Point& b, const Point& c, const Point& d)
{
    Add(a, b, c);
    Add(a, c, d);
}

void TriangleSoup::Plate(double x0, double y0, double x1, double y1, double z)
{
    Quad(Point(x0, y0, z), Point(x1, y0, z), Point(x1, y1, z), Point(x0, y1, z));
}

std::vector<Triangle> HemisphereOnPlate(double rs, double zc, double stepDeg, double plate)
{
    TriangleSoup soup;
    const double w = rs + plate;
    soup.Plate(-w, -w, w, w, zc);
    for (const Triangle& t : SphereCap(rs, stepDeg, stepDeg, 90.0))
        soup.Add(t[0] + Point(0, 0, zc), t[1] + Point(0, 0, zc), t[2] + Point(0, 0, zc));
    return soup.Triangles();
}

void AddBoss(TriangleSoup& soup, const Point& centre, double rb, double height, int sectors)
{
    const Point top = centre + Point(0, 0, height);
    const auto at = [&](int i) {
        const double a = 2.0 * std::numbers::pi * i / sectors;
        return Point(rb * std::cos(a), rb * std::sin(a), 0.0);
    };
    for (int i = 0; i < sectors; ++i) {
        const Point a = at(i), b = at(i + 1);
        soup.Quad(centre + a, centre + b, top + b, top + a);
        soup.Add(top, top + a, top + b);
    }
}

std::vector<Triangle> MakeRandomScene(RandomScene kind, double size, std::mt19937& rng)
{
    TriangleSoup soup;
    soup.Plate(-4.0, -4.0, size + 4.0, size + 4.0, 0.0);
    const int count = std::uniform_int_distribution<int>(2, 4)(rng);
    for (int i = 0; i < count; ++i) {
        const Point c(Uniform(rng, 2.0, size - 2.0), Uniform(rng, 2.0, size - 2.0), 0.0);
        switch (kind) {
            case RandomScene::Ridges: AddRidge(soup, c, rng); break;
            case RandomScene::Steps: AddStep(soup, c, rng); break;
            case RandomScene::Needles: AddNeedle(soup, c, Uniform(rng, 0.05, 0.5), Uniform(rng, 2.0, 6.0), rng); break;
        }
    }
    return soup.Triangles();
}

WaterlinePart MakeWaterlinePart(std::vector<Triangle> triangles, double cutterSpan, double tolerance)
{
    WaterlinePart part;
    part.triangles = std::move(triangles);
    std::vector<CFace> faces;
    for (const Triangle& t : part.triangles) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        n.TryMakeUnit();
        faces.emplace_back(t[0], t[1], t[2], n);
        for (const Point& p : t) part.bounds.Extend(p);
    }
    auto geometry = std::make_shared<polygon_geometry>();
    geometry->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
    part.geometry = geometry;
    part.surface = geometry->FeedTarget(cutterSpan, 0.0, tolerance, MakeProgress());
    return part;
}

std::shared_ptr<CTool> MillimetreTool(double diameter, double cornerRadius)
{
    auto tool = MakeTool();
    tool->SetUnits(1);
    tool->SetDiameter(diameter);
    tool->SetCornerRadius(cornerRadius);
    tool->SetFluteLength(20.0);
    tool->SetShaftDiameter(diameter);
    tool->SetOverallLength(50.0);
    return tool;
}

BoundingBox CalculationBox(const WaterlinePart& part, double margin, double bottom, double top)
{
    BoundingBox box(Point(part.bounds.min.x - margin, part.bounds.min.y - margin, bottom),
                    Point(part.bounds.max.x + margin, part.bounds.max.y + margin, top));
    return box;
}

WaterlineRun RunWaterline(const WaterlinePart& part, std::shared_ptr<rvOpWaterline> op, const BoundingBox& box,
                          std::shared_ptr<rv::progress> progress)
{
    WaterlineRun run;
    run.box = box;
    CPolylinef outline;
    outline.Add(Pointf(Point(box.min.x, box.min.y, 0.0)));
    outline.Add(Pointf(Point(box.max.x, box.min.y, 0.0)));
    outline.Add(Pointf(Point(box.max.x, box.max.y, 0.0)));
    outline.Add(Pointf(Point(box.min.x, box.max.y, 0.0)));
    run.region = MachineRegion::Polylines(std::vector<CPolylinef>{outline});
    run.op = std::move(op);
    run.progress = progress ? std::move(progress) : MakeProgress();
    auto net = std::make_shared<rv::cl_net>(0.001);
    run.ok = run.op->Calculate(part.surface, net, box, run.region, RigidTransform(), run.progress);
    return run;
}

HemisphereJob CalculateHemisphereWaterline(std::shared_ptr<CTool> tool, double tolerance, double stepdown)
{
    HemisphereJob job;
    const double span = std::max(tool->GetDiameterMM(), tool->GetShaftDiameterMM());
    job.part = MakeWaterlinePart(HemisphereOnPlate(HemisphereJob::kRadius, 0.0, 2.0, 8.0), span, tolerance);
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(std::move(tool));
    op->SetTolerance(Dimension::MM(tolerance));
    op->SetStepdown(Dimension::MM(stepdown));
    const BoundingBox box(Point(-HemisphereJob::kRadius - 5.0, -HemisphereJob::kRadius - 5.0, 0.3),
                          Point(HemisphereJob::kRadius + 5.0, HemisphereJob::kRadius + 5.0, HemisphereJob::kRadius + 0.5));
    job.run = RunWaterline(job.part, op, box);
    return job;
}

}  // namespace camlib::test
