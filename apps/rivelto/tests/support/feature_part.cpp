#include "support/feature_part.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <StlAPI_Writer.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

namespace rivelto::test {
namespace {

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

}  // namespace

FeaturePart WriteFeaturePartStl(const std::string& path)
{
    const FeaturePart part;
    const double top = part.thickness;
    TopoDS_Shape shape = Box(part.minX, part.minY, 0, part.maxX, part.maxY, top);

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

    BRepMesh_IncrementalMesh mesh(shape, 0.01, Standard_False, 0.1, Standard_True);
    EXPECT_TRUE(mesh.IsDone());
    StlAPI_Writer writer;
    writer.ASCIIMode() = Standard_False;
    EXPECT_TRUE(writer.Write(shape, path.c_str())) << path;
    return part;
}

}  // namespace rivelto::test
