#include "support/pencil_fixtures.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

#include <cmath>
#include <numbers>

namespace camlib::test {

namespace {

// The four upright walls round [x0, x1] x [y0, y1] from z0 to z1.
void AddWalls(TriangleSoup& soup, double x0, double y0, double x1, double y1, double z0, double z1)
{
    const Point q[4] = {Point(x0, y0, 0), Point(x1, y0, 0), Point(x1, y1, 0), Point(x0, y1, 0)};
    const Point lo(0, 0, z0), hi(0, 0, z1);
    for (int i = 0; i < 4; ++i) soup.Quad(q[i] + lo, q[(i + 1) % 4] + lo, q[(i + 1) % 4] + hi, q[i] + hi);
}

}  // namespace

void AddBlock(TriangleSoup& soup, double x0, double y0, double x1, double y1, double z0, double z1)
{
    soup.Plate(x0, y0, x1, y1, z1);
    AddWalls(soup, x0, y0, x1, y1, z0, z1);
}

std::vector<Triangle> VGrooveBlock(double halfAngle)
{
    constexpr double h = VGroove::kHalf, top = VGroove::kTop, bottom = VGroove::kBottom;
    const double w = (top - bottom) * std::tan(halfAngle * std::numbers::pi / 180.0);
    TriangleSoup soup;
    soup.Plate(-h, w, h, h, top);
    soup.Plate(-h, -h, h, -w, top);
    soup.Quad(Point(-h, -w, top), Point(h, -w, top), Point(h, 0, bottom), Point(-h, 0, bottom));
    soup.Quad(Point(-h, 0, bottom), Point(h, 0, bottom), Point(h, w, top), Point(-h, w, top));
    soup.Quad(Point(-h, -h, 0), Point(h, -h, 0), Point(h, -h, top), Point(-h, -h, top));
    soup.Quad(Point(h, h, 0), Point(-h, h, 0), Point(-h, h, top), Point(h, h, top));
    // The end walls with the groove's notch, each as two convex halves.
    for (const double x : {-h, h}) {
        for (const double side : {-1.0, 1.0}) {
            const Point a(x, side * h, 0), b(x, 0, 0), c(x, 0, bottom), d(x, side * w, top), e(x, side * h, top);
            soup.Add(a, b, c);
            soup.Add(a, c, d);
            soup.Add(a, d, e);
        }
    }
    return soup.Triangles();
}

std::vector<Triangle> BoxCavityBlock()
{
    TriangleSoup soup;
    constexpr double top = 6.0, floor = 2.0;
    soup.Plate(-10, -10, 10, -4, top);
    soup.Plate(-10, 4, 10, 10, top);
    soup.Plate(-10, -4, -5, 4, top);
    soup.Plate(5, -4, 10, 4, top);
    soup.Plate(-5, -4, 5, 4, floor);
    AddWalls(soup, -5, -4, 5, 4, floor, top);
    AddWalls(soup, -10, -10, 10, 10, 0, top);
    return soup.Triangles();
}

std::vector<Triangle> RidgeOnPlate(double base, double height)
{
    TriangleSoup soup;
    soup.Plate(-10, -10, 10, 10, 0);
    const double b = base / 2.0;
    soup.Quad(Point(-7, -b, 0), Point(7, -b, 0), Point(7, 0, height), Point(-7, 0, height));
    soup.Quad(Point(7, b, 0), Point(-7, b, 0), Point(-7, 0, height), Point(7, 0, height));
    soup.Add(Point(-7, b, 0), Point(-7, -b, 0), Point(-7, 0, height));
    soup.Add(Point(7, -b, 0), Point(7, b, 0), Point(7, 0, height));
    return soup.Triangles();
}

std::vector<Triangle> Frame()
{
    TriangleSoup soup;
    constexpr double top = 5.0;
    soup.Plate(-14, -14, 14, -7, top);
    soup.Plate(-14, 7, 14, 14, top);
    soup.Plate(-14, -7, -7, 7, top);
    soup.Plate(7, -7, 14, 7, top);
    AddWalls(soup, -14, -14, 14, 14, 0, top);
    AddWalls(soup, -7, -7, 7, 7, 0, top);
    return soup.Triangles();
}

MachineRegion::Polylines RectRegion(double x0, double y0, double x1, double y1)
{
    CPolylinef outline;
    outline.Add(Pointf(Point(x0, y0, 0.0)));
    outline.Add(Pointf(Point(x1, y0, 0.0)));
    outline.Add(Pointf(Point(x1, y1, 0.0)));
    outline.Add(Pointf(Point(x0, y1, 0.0)));
    return MachineRegion::Polylines(std::vector<CPolylinef>{outline});
}

PencilRun RunPencil(const WaterlinePart& part, std::shared_ptr<rvOpPencil> op, const BoundingBox& box,
                    const MachineRegion::Polylines* region)
{
    PencilRun run;
    run.box = box;
    run.region = region != nullptr ? *region : RectRegion(box.min.x, box.min.y, box.max.x, box.max.y);
    run.op = std::move(op);
    auto net = std::make_shared<rv::cl_net>(0.001);
    run.ok = run.op->Calculate(part.surface, net, box, run.region, RigidTransform(), MakeProgress());
    return run;
}

rvOpPencil::passes_t PencilPasses(const WaterlinePart& part, const rvOpPencil& op, const BoundingBox& box,
                                  const MachineRegion::Polylines* region)
{
    const MachineRegion::Polylines boundary =
        region != nullptr ? *region : RectRegion(box.min.x, box.min.y, box.max.x, box.max.y);
    const double t = op.GetTolerance().GetMM();
    const drop_cutter cutter = op.GetTool()->MakeDropCutter(1, 0.0);
    rv::cl_net net(0.001);
    net.Build(part.surface, box, rvOpPencil::NetSpacing(cutter, t), t / GetGridToleranceDivisor(), cutter, box.min.z, t, MakeProgress());
    return op.TracePasses(net, part.surface, cutter, t, box, boundary, RigidTransform());
}

}  // namespace camlib::test
