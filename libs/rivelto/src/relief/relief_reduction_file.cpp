// The reduced relief written as a mesh file.
#include <vector>

#include "relief_mesh_file.h"
#include "rivelto/relief_reduction.h"
#include "rv/file_writer_3d.h"
#include "rv/quad_edge.h"

bool SaveReliefReduction(QuadEdgeSubdivision& subdivision, const std::string& path, std::wstring& message)
{
    message.clear();
    const std::shared_ptr<rv::FileWriter3d> writer = OpenReliefMeshFile(path, message);
    if (!writer) return false;
    std::vector<TrianglePoints> triangles;
    subdivision.Triangles(triangles, true);
    // The subdivision lists the faces left of its edges: anticlockwise seen
    // from above, facing up as they are.
    for (const TrianglePoints& t : triangles) writer->AddTriangle(t.p1, t.p2, t.p3, FacetNormal(t.p1, t.p2, t.p3));
    return CloseReliefMeshFile(*writer, message);
}
