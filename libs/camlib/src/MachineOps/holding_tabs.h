#pragma once
// What a cut-out's path rides: the objects of the cutter-location geometry
// that the part's outline leaves out (those of hidden meshes: holding tabs),
// gathered into a cutter-location geometry of their own. The path, an exact
// offset of the outline, keeps clear of the part by construction; dropped
// on the tabs alone, the cutter is raised by them and never by a graze of
// the part within the tolerance (a corner of the outline sealed a micron
// or two short of the mesh's).
#include <memory>

namespace rv {
class cl_geometry;
}

namespace cam::ops {

// The hidden points, edges and triangles of the geometry (not the markers
// of vertical surfaces it may carry), with their normals, in a finalised
// geometry over their box; an empty finalised geometry when there are none.
// The geometry must be finalised; it is only read.
std::shared_ptr<rv::cl_geometry> HoldingTabsOf(const rv::cl_geometry& geometry);

}  // namespace cam::ops
