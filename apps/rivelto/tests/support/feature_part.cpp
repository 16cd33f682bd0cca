#include "support/feature_part.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <StlAPI_Writer.hxx>
#include <gp_Ax2.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

namespace rivelto::test {
namespace {

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape Cylinder(double x, double y, double diameter, double z0, double z1)
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z0), gp_Dir(0, 0, 1)), diameter / 2, z1 - z0).Shape();
}

// The triangle a, b, c swept along `along`: what a chamfer cuts off an edge.
TopoDS_Shape Sweep(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Vec& along)
{
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(a, b, c, Standard_True).Wire()).Face();
    return BRepPrimAPI_MakePrism(face, along).Shape();
}

// The plate's bottom edges cut off at 45°, c wide: each by a triangle whose
// long side lies in the chamfer's plane, swept past the plate's ends.
TopoDS_Shape Chamfered(TopoDS_Shape shape, const FeaturePart& p, double c)
{
    const double lengthX = p.maxX - p.minX + 2, lengthY = p.maxY - p.minY + 2;
    shape = BRepAlgoAPI_Cut(shape, Sweep(gp_Pnt(p.minX - 1, p.minY - 1, -1), gp_Pnt(p.minX - 1, p.minY + c + 1, -1),
                                         gp_Pnt(p.minX - 1, p.minY - 1, c + 1), gp_Vec(lengthX, 0, 0))).Shape();
    shape = BRepAlgoAPI_Cut(shape, Sweep(gp_Pnt(p.minX - 1, p.maxY + 1, -1), gp_Pnt(p.minX - 1, p.maxY - c - 1, -1),
                                         gp_Pnt(p.minX - 1, p.maxY + 1, c + 1), gp_Vec(lengthX, 0, 0))).Shape();
    shape = BRepAlgoAPI_Cut(shape, Sweep(gp_Pnt(p.minX - 1, p.minY - 1, -1), gp_Pnt(p.minX + c + 1, p.minY - 1, -1),
                                         gp_Pnt(p.minX - 1, p.minY - 1, c + 1), gp_Vec(0, lengthY, 0))).Shape();
    return BRepAlgoAPI_Cut(shape, Sweep(gp_Pnt(p.maxX + 1, p.minY - 1, -1), gp_Pnt(p.maxX - c - 1, p.minY - 1, -1),
                                        gp_Pnt(p.maxX + 1, p.minY - 1, c + 1), gp_Vec(0, lengthY, 0))).Shape();
}

}  // namespace

FeaturePart WriteFeaturePartStl(const std::string& path, bool belowToo)
{
    const FeaturePart part;
    const double top = part.thickness;
    TopoDS_Shape shape = Box(part.minX, part.minY, 0, part.maxX, part.maxY, top);
    if (belowToo) shape = Chamfered(shape, part, part.chamfer);

    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(part.domeX, part.domeY, top), part.domeRadius).Shape();
    const TopoDS_Shape upperHalf = BRepAlgoAPI_Common(
        sphere, Box(part.domeX - 20, part.domeY - 20, top, part.domeX + 20, part.domeY + 20, top + 20)).Shape();
    shape = BRepAlgoAPI_Fuse(shape, upperHalf).Shape();

    shape = BRepAlgoAPI_Cut(shape, Box(part.pocketMinX, part.pocketMinY, part.pocketFloorZ, part.pocketMaxX,
                                       part.pocketMaxY, top + 1)).Shape();
    for (const FeatureHole& hole : part.holes) {
        const double from = hole.bottomZ > 0 ? hole.bottomZ : -1.0;
        const TopoDS_Shape drill =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(hole.x, hole.y, from), gp_Dir(0, 0, 1)), hole.diameter / 2,
                                     top + 1 - from).Shape();
        shape = BRepAlgoAPI_Cut(shape, drill).Shape();
    }
    if (belowToo) {
        shape = BRepAlgoAPI_Cut(shape, Box(part.underMinX, part.underMinY, -1, part.underMaxX, part.underMaxY,
                                           part.underCeilingZ)).Shape();
        shape = BRepAlgoAPI_Cut(shape, Cylinder(part.boreX, part.boreY, part.boreDiameter, -1, part.boreDepth)).Shape();
        shape = BRepAlgoAPI_Cut(shape, Cylinder(part.boreX, part.boreY, part.boreInner, -1, top + 1)).Shape();
    }

    BRepMesh_IncrementalMesh mesh(shape, 0.01, Standard_False, 0.1, Standard_True);
    EXPECT_TRUE(mesh.IsDone());
    StlAPI_Writer writer;
    writer.ASCIIMode() = Standard_False;
    EXPECT_TRUE(writer.Write(shape, path.c_str())) << path;
    return part;
}

}  // namespace rivelto::test
