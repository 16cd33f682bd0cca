// Meshing the shapes of a STEP file and turning their solids into polygon
// objects.
#include "step/step_mesh.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <spdlog/spdlog.h>

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "step/step_reader.h"

namespace {

// An edge polyline whose ends lie this close (mm) is closed.
constexpr double kClosedEdge = 1e-8;

const char* SurfaceKind(const TopoDS_Face& face)
{
    switch (BRepAdaptor_Surface(face, true).GetType()) {
    case GeomAbs_Plane: return "PLANE";
    case GeomAbs_Cylinder: return "CYL";
    case GeomAbs_Cone: return "CONE";
    case GeomAbs_Sphere: return "SHPERE";
    default: return "OTHER";
    }
}

Point ToPoint(const gp_Pnt& p)
{
    return Point(p.X(), p.Y(), p.Z());
}

}  // namespace

void StepMeshShapes(const Handle(TopTools_HSequenceOfShape)& shapes, CPolygonModel2& model, bool inParallel)
{
    if (shapes->IsEmpty()) {
        spdlog::error("No Shape in the HSequence!!");
        return;
    }
    for (Standard_Integer i = 1; i <= shapes->Length(); ++i) {
        spdlog::info("Loading STEP Shape: {}", i - 1);
        const TopoDS_Shape& shape = shapes->Value(i);
        if (shape.IsNull()) continue;

        BRepMesh_IncrementalMesh mesher;
        mesher.SetShape(shape);
        IMeshTools_Parameters& parameters = mesher.ChangeParameters();
        parameters.Deflection = kStepLinearDeflection;
        parameters.Angle = kStepAngularDeflection;
        parameters.Relative = false;
        parameters.InParallel = inParallel;
        mesher.Perform();

        if (shape.ShapeType() == TopAbs_SOLID) {
            spdlog::info("TopoDS_Solid");
            if (!TopoDS::Solid(shape).IsNull()) StepAddSolid(TopoDS::Solid(shape), model);
            continue;
        }
        for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next()) {
            spdlog::info("TopoDS_Solid");
            const TopoDS_Solid& solid = TopoDS::Solid(solids.Current());
            if (!solid.IsNull()) StepAddSolid(solid, model);
        }
    }
}

bool StepAddSolid(const TopoDS_Solid& solid, CPolygonModel2& model)
{
    std::vector<CFace> triangles;
    std::vector<CPolylinef> open, closed;
    std::size_t total = 0;
    for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull()) continue;
        total += static_cast<std::size_t>(mesh->NbTriangles());
        StepReadFace(face, triangles);
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            CPolylinef polyline = StepGetEdge(face, TopoDS::Edge(edges.Current()));
            if (polyline.Size() <= 1) continue;
            const bool isClosed = Point(polyline.First()).Distance(Point(polyline.Last())) < kClosedEdge;
            (isClosed ? closed : open).push_back(std::move(polyline));
        }
    }
    if (total == 0) return false;
    auto object = MakePolygonObjectPtr(rvPolygonObject::kPlain, std::move(triangles), std::move(open),
                                       std::move(closed));
    object->CheckModel();
    object->RebuildEdges(true);
    model.AddObject(object);
    return true;
}

bool StepReadFace(const TopoDS_Face& face, std::vector<CFace>& triangles)
{
    TopLoc_Location location;
    const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
    if (mesh.IsNull()) return false;
    spdlog::info("CMDOpenStepFile Read Face.  Type: {}", SurfaceKind(face));

    // The triangulation lies in the face's own frame: the location places
    // it (an assembly's part, a shape used twice). Its triangles run
    // counter-clockwise about the surface's normal; a reversed face turns
    // them to face out of the solid, and so does a mirroring location.
    const gp_Trsf& placement = location.Transformation();
    const bool turn = (face.Orientation() == TopAbs_REVERSED) != placement.IsNegative();
    triangles.reserve(triangles.size() + static_cast<std::size_t>(mesh->NbTriangles()));
    for (Standard_Integer i = 1; i <= mesh->NbTriangles(); ++i) {
        Standard_Integer n1 = 0, n2 = 0, n3 = 0;
        mesh->Triangle(i).Get(n1, n2, n3);
        if (turn) std::swap(n2, n3);
        const Point a = ToPoint(mesh->Node(n1).Transformed(placement));
        const Point b = ToPoint(mesh->Node(n2).Transformed(placement));
        const Point c = ToPoint(mesh->Node(n3).Transformed(placement));
        Point normal = (b - a).Cross(c - a);
        normal.TryMakeUnit();
        triangles.emplace_back(a, b, c, normal);
    }
    return true;
}

CPolylinef StepGetEdge(const TopoDS_Face& face, const TopoDS_Edge& edge)
{
    TopLoc_Location location;
    const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
    if (mesh.IsNull()) return {};
    const Handle(Poly_PolygonOnTriangulation)& polygon = BRep_Tool::PolygonOnTriangulation(edge, mesh, location);
    if (polygon.IsNull()) {
        spdlog::info("CMDOpenStepFile GetEdge() -> edgeMesh isNull");
        return {};
    }
    const gp_Trsf& placement = location.Transformation();
    const TColStd_Array1OfInteger& nodes = polygon->Nodes();
    CPolylinef polyline;
    polyline.points_.reserve(static_cast<std::size_t>(nodes.Length()));
    for (Standard_Integer i = nodes.Lower(); i <= nodes.Upper(); ++i)
        polyline.Add(Pointf(ToPoint(mesh->Node(nodes(i)).Transformed(placement))));
    return polyline;
}
