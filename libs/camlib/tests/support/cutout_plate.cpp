#include "support/cutout_plate.h"

#include "camlib/op_cutout.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "support/box_surfaces.h"
#include "support/op_2d_fixtures.h"

#include <gtest/gtest.h>

namespace camlib::test {

std::shared_ptr<rvIndexedPolygonObject> MeshOf(const std::vector<Triangle>& triangles, MeshKind kind)
{
    std::vector<CFace> faces;
    for (const Triangle& t : triangles) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        n.TryMakeUnit();
        faces.emplace_back(t[0], t[1], t[2], n);
    }
    return std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, kind));
}

std::vector<Triangle> PlateTriangles(const PlateLayout& l)
{
    FaceList f;
    const double z1 = l.thickness;
    // Outer walls clockwise seen from above face out; the opening's walls,
    // counter-clockwise, face into the opening.
    f.Walls({{l.x0, l.y1}, {l.x1, l.y1}, {l.x1, l.y0}, {l.x0, l.y0}}, 0.0, z1);
    f.Walls({{l.hx0, l.hy0}, {l.hx1, l.hy0}, {l.hx1, l.hy1}, {l.hx0, l.hy1}}, 0.0, z1);
    const double xs[4] = {l.x0, l.hx0, l.hx1, l.x1};
    const double ys[4] = {l.y0, l.hy0, l.hy1, l.y1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;  // the opening
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], z1, true);
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], 0.0, false);
        }
    if (l.tab) f.Box(Point(l.x1, l.tabY0, 0.0), Point(l.stockX, l.tabY1, l.tabHeight));
    if (l.needle) f.Box(Point(l.needleX0, l.needleTip, 0.0), Point(l.needleX1, l.y0, z1));
    return f.triangles;
}

std::shared_ptr<polygon_geometry> PartOf(const std::vector<Triangle>& triangles)
{
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(MeshOf(triangles, MeshKind::Part));
    return part;
}

std::shared_ptr<polygon_geometry> PartWithTabs(const std::vector<Triangle>& triangles,
                                               const std::vector<Triangle>& tabs)
{
    return PartWith(triangles, tabs, MeshKind::Tab);
}

std::shared_ptr<polygon_geometry> PartWith(const std::vector<Triangle>& triangles, const std::vector<Triangle>& others,
                                           MeshKind kind)
{
    std::shared_ptr<polygon_geometry> part = PartOf(triangles);
    part->PushMesh(MeshOf(others, kind));
    return part;
}

std::shared_ptr<polygon_geometry> PlateSetup::Part() const
{
    return PartOf(triangles);
}

PlateSetup MakePlateSetup(const PlateLayout& layout)
{
    PlateSetup plate;
    plate.setup = std::make_unique<cam_setup>(L"Plate");
    plate.stock = BoundingBox(Point(0, 0, 0), Point(layout.stockX, layout.stockY, layout.thickness));
    plate.setup->SetStock(MakeRectStock(plate.stock.min, plate.stock.max));
    plate.setup->SetMaxDepth(layout.thickness);
    plate.setup->SetMachineEntireStock(true);
    plate.triangles = PlateTriangles(layout);
    return plate;
}

bool CalculateCutout(PlateSetup& plate, const std::shared_ptr<rvOp2D>& op, std::wstring* message)
{
    plate.setup->AddOperation(op);
    int code = cam_setup::kFailed;
    return plate.setup->Calculate(plate.Part(), MakeProgress(), &code, message);
}

void CutOutWholeStock(const std::vector<Triangle>& part, const BoundingBox& stock, double diameter, double stepdown,
                      double tolerance, std::shared_ptr<rvOp2D>& op, std::optional<double> margin)
{
    cam_setup setup(L"Plate");
    setup.SetStock(MakeRectStock(stock.min, stock.max));
    setup.SetMaxDepth(stock.max.z - stock.min.z);
    setup.SetMachineEntireStock(!margin);
    if (margin) setup.SetMachineMargin(*margin);
    op = std::make_shared<rvOp2D>();
    op->SetTool(MillimetreFlatTool(diameter));
    op->SetTolerance(Dimension::MM(tolerance));
    op->SetStepdown(Dimension::MM(stepdown));
    setup.AddOperation(op);
    int code = cam_setup::kFailed;
    std::wstring message;
    ASSERT_TRUE(setup.Calculate(PartOf(part), MakeProgress(), &code, &message))
        << std::string(message.begin(), message.end());
}

}  // namespace camlib::test
