// Meshing the shapes of a STEP file and turning their solids into polygon
// objects.
#include "step/step_mesh.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepMesh_Context.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IMeshData_Curve.hxx>
#include <IMeshData_Edge.hxx>
#include <IMeshData_Face.hxx>
#include <IMeshData_Model.hxx>
#include <IMeshData_Wire.hxx>
#include <IMeshTools_MeshAlgo.hxx>
#include <IMeshTools_ModelAlgo.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <mutex>
#include <numeric>
#include <set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/parallel_for.h"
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

// Runs body(i) for every i in [0, count): one item at a time on
// rv::CurrentThreadPool() when in parallel, else in order on the calling
// thread.
void StepForEach(bool inParallel, int count, const std::function<void(int)>& body)
{
    const auto run = [&](int begin, int end) {
        for (int i = begin; i < end; ++i) body(i);
    };
    if (inParallel)
        ParallelFor(count, run, 1);
    else
        run(0, count);
}

// The order in which the faces are handed to the threads: the likely
// costliest first, so that no long face starts last and leaves the other
// threads idle. A face that Open CASCADE meshes by refining until the
// deflection holds (B-spline and Bézier surfaces, surfaces of revolution or
// extrusion, offsets and the like) goes first, one of a torus or sphere
// (a grid of inner nodes in both directions) next, then one of a cylinder
// or a cone, a plane last; within a kind, the face with more nodes on its
// discretised boundary first. The order changes no triangle.
std::vector<int> StepFaceOrder(const Handle(IMeshData_Model)& model)
{
    struct Cost {
        int kind;  // 0 refined to the deflection, 1 torus or sphere, 2 cylinder or cone, 3 plane
        int boundaryNodes;
    };
    std::vector<Cost> costs(static_cast<std::size_t>(model->FacesNb()));
    for (int i = 0; i < model->FacesNb(); ++i) {
        const IMeshData::IFaceHandle& face = model->GetFace(i);
        Cost& cost = costs[static_cast<std::size_t>(i)];
        switch (face->GetSurface()->GetType()) {
        case GeomAbs_Plane: cost.kind = 3; break;
        case GeomAbs_Cylinder:
        case GeomAbs_Cone: cost.kind = 2; break;
        case GeomAbs_Torus:
        case GeomAbs_Sphere: cost.kind = 1; break;
        default: cost.kind = 0; break;
        }
        cost.boundaryNodes = 0;
        for (int w = 0; w < face->WiresNb(); ++w) {
            const IMeshData::IWireHandle& wire = face->GetWire(w);
            for (int e = 0; e < wire->EdgesNb(); ++e)
                cost.boundaryNodes += wire->GetEdge(e)->GetCurve()->ParametersNb();
        }
    }
    std::vector<int> order(costs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Cost& x = costs[static_cast<std::size_t>(a)];
        const Cost& y = costs[static_cast<std::size_t>(b)];
        return x.kind != y.kind ? x.kind < y.kind : x.boundaryNodes > y.boundaryNodes;
    });
    return order;
}

// The face stage of Open CASCADE's mesher, run on our thread pool: each face
// of the discrete model is triangulated by the algorithm that Open CASCADE
// picks for its surface, from its edges' discretisation (made before, for
// all faces at once) alone, so a face's triangles depend neither on the
// thread nor on the order. Faces go one at a time, in StepFaceOrder. A face
// whose algorithm fails, or faults under the signal guard, is marked failed
// and left without triangles, as Open CASCADE's own face stage does.
class StepFaceMesher : public IMeshTools_ModelAlgo {
public:
    explicit StepFaceMesher(bool inParallel) : inParallel_(inParallel) {}

protected:
    Standard_Boolean performInternal(const Handle(IMeshData_Model)& model, const IMeshTools_Parameters& parameters,
                                     const Message_ProgressRange&) override
    {
        const std::vector<int> order = StepFaceOrder(model);
        StepForEach(inParallel_, static_cast<int>(order.size()),
                    [&](int i) { MeshFace(model->GetFace(order[static_cast<std::size_t>(i)]), parameters); });
        return Standard_True;
    }

private:
    void MeshFace(const IMeshData::IFaceHandle& face, const IMeshTools_Parameters& parameters) const
    {
        if (face->IsSet(IMeshData_Failure) || face->IsSet(IMeshData_Reused)) return;
        try {
            OCC_CATCH_SIGNALS
            const Handle(IMeshTools_MeshAlgo) algorithm = factory_->GetAlgo(face->GetSurface()->GetType(), parameters);
            if (algorithm.IsNull()) {
                face->SetStatus(IMeshData_Failure);
                return;
            }
            algorithm->Perform(face, parameters, Message_ProgressRange());
        } catch (const Standard_Failure&) {
            face->SetStatus(IMeshData_Failure);
        }
    }

    const Handle(IMeshTools_MeshAlgoFactory) factory_ = new BRepMesh_MeshAlgoFactory();
    const bool inParallel_;
};

// The mesher takes its working memory in blocks of half a megabyte, many
// per face, and frees them when the face is done. By default the C library
// serves such blocks by mapping pages afresh, or gives the freed top of a
// heap back to the system, so every face faults its pages in again; with
// faces on several threads the page faults and unmappings make the threads
// wait on each other (the screw's torus face took 4 times its time alone,
// the whole meshing 4 times the processor time of one thread). Blocks up to
// 1 MiB come from the heaps, and a heap keeps up to 32 MiB of freed memory
// at its top, from the first meshing on, for the whole process.
void StepKeepMeshingMemory()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
#endif
}

// Meshes the shape with the reader's parameters; the faces on the pool when
// in parallel, and Open CASCADE's own stages (edges, checks, storing the
// triangulations) then on its threads.
void MeshShape(const TopoDS_Shape& shape, bool inParallel)
{
    StepKeepMeshingMemory();
    BRepMesh_IncrementalMesh mesher;
    mesher.SetShape(shape);
    IMeshTools_Parameters& parameters = mesher.ChangeParameters();
    parameters.Deflection = kStepLinearDeflection;
    parameters.Angle = kStepAngularDeflection;
    parameters.Relative = false;
    parameters.InParallel = inParallel;
    const Handle(IMeshTools_Context) context = new BRepMesh_Context();
    context->SetFaceDiscret(new StepFaceMesher(inParallel));
    mesher.Perform(context);
}

// Writes the face's triangles, as StepReadFace describes them, from `out`
// on: one for each triangle of its triangulation, which it must have.
void StepPlaceTriangles(const TopoDS_Face& face, CFace* out)
{
    TopLoc_Location location;
    const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
    if (spdlog::should_log(spdlog::level::info))
        spdlog::info("CMDOpenStepFile Read Face.  Type: {}", SurfaceKind(face));

    // The triangulation lies in the face's own frame: the location places
    // it (an assembly's part, a shape used twice). Its triangles run
    // counter-clockwise about the surface's normal; a reversed face turns
    // them to face out of the solid, and so does a mirroring location.
    const gp_Trsf& placement = location.Transformation();
    const bool turn = (face.Orientation() == TopAbs_REVERSED) != placement.IsNegative();
    for (Standard_Integer i = 1; i <= mesh->NbTriangles(); ++i) {
        Standard_Integer n1 = 0, n2 = 0, n3 = 0;
        mesh->Triangle(i).Get(n1, n2, n3);
        if (turn) std::swap(n2, n3);
        const Point a = ToPoint(mesh->Node(n1).Transformed(placement));
        const Point b = ToPoint(mesh->Node(n2).Transformed(placement));
        const Point c = ToPoint(mesh->Node(n3).Transformed(placement));
        Point normal = (b - a).Cross(c - a);
        normal.TryMakeUnit();
        *out++ = CFace(a, b, c, normal);
    }
}

}  // namespace

std::size_t StepMeshShapes(const Handle(TopTools_HSequenceOfShape)& shapes, CPolygonModel2& model, bool inParallel,
                           std::set<const void*>* made)
{
    if (shapes->IsEmpty()) {
        spdlog::error("No Shape in the HSequence!!");
        return 0;
    }
    // All shapes are meshed at once, so that the faces of every part share
    // the threads; a face used by several shapes is meshed once, as it was
    // when the first shape's meshing left it meshed for the others.
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (Standard_Integer i = 1; i <= shapes->Length(); ++i)
        if (!shapes->Value(i).IsNull()) builder.Add(all, shapes->Value(i));
    MeshShape(all, inParallel);

    std::set<const void*> added;
    const auto add = [&](const TopoDS_Solid& solid) {
        spdlog::info("TopoDS_Solid");
        if (!solid.IsNull() && StepAddSolid(solid, model, inParallel)) added.insert(solid.TShape().get());
    };
    for (Standard_Integer i = 1; i <= shapes->Length(); ++i) {
        spdlog::info("Loading STEP Shape: {}", i - 1);
        const TopoDS_Shape& shape = shapes->Value(i);
        if (shape.IsNull()) continue;
        if (shape.ShapeType() == TopAbs_SOLID) {
            add(TopoDS::Solid(shape));
            continue;
        }
        for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next())
            add(TopoDS::Solid(solids.Current()));
    }
    if (made) *made = added;
    return added.size();
}

bool StepAddSolid(const TopoDS_Solid& solid, CPolygonModel2& model, bool inParallel)
{
    // The solid's meshed faces in the order of exploration, each with its
    // place among the object's triangles and its own edge lists, read on the
    // pool and joined in that order.
    struct Part {
        TopoDS_Face face;
        std::size_t first = 0;
        std::vector<CPolylinef> open, closed;
    };
    std::vector<Part> parts;
    std::size_t total = 0;
    for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull()) continue;
        parts.push_back({face, total, {}, {}});
        total += static_cast<std::size_t>(mesh->NbTriangles());
    }
    if (total == 0) return false;
    std::vector<CFace> triangles(total);
    StepForEach(inParallel, static_cast<int>(parts.size()), [&](int i) {
        Part& part = parts[static_cast<std::size_t>(i)];
        StepPlaceTriangles(part.face, triangles.data() + part.first);
        for (TopExp_Explorer edges(part.face, TopAbs_EDGE); edges.More(); edges.Next()) {
            CPolylinef polyline = StepGetEdge(part.face, TopoDS::Edge(edges.Current()));
            if (polyline.Size() <= 1) continue;
            const bool isClosed = Point(polyline.First()).Distance(Point(polyline.Last())) < kClosedEdge;
            (isClosed ? part.closed : part.open).push_back(std::move(polyline));
        }
    });
    std::vector<CPolylinef> open, closed;
    for (Part& part : parts) {
        std::move(part.open.begin(), part.open.end(), std::back_inserter(open));
        std::move(part.closed.begin(), part.closed.end(), std::back_inserter(closed));
    }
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
    const std::size_t first = triangles.size();
    triangles.resize(first + static_cast<std::size_t>(mesh->NbTriangles()));
    StepPlaceTriangles(face, triangles.data() + first);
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
