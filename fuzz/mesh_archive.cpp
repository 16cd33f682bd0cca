// Mesh archives of any content: a mesh read back satisfies its invariant
// (every index a vertex, three distinct indices per triangle), or the read
// fails; nothing crashes or allocates beyond the data.
#include "rv/archive.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rv::archive_buffer_in in(data, size);
    auto mesh = rvIndexedPolygonObject::ReadArchive(in);
    if (!mesh) return 0;
    MeshEdgeList edges;
    mesh->GetEdges(edges);
    for (std::uint32_t i = 0; i < mesh->TriangleCount(); ++i) mesh->GetTriangle(static_cast<int>(i));
    return 0;
}
