#pragma once
// What a cut-out's path rides: the support tabs, the only material besides
// the part that holds it (a cap closing a hole, or anything only shown, is
// none), gathered into a cutter-location geometry of their own. The path,
// an exact offset of the outline, keeps clear of the part by construction;
// dropped on the tabs alone, the cutter is raised by them and never by a
// graze of the part within the tolerance (a corner of the outline sealed a
// micron or two short of the mesh's) nor by a cap.
#include <memory>

namespace rv {
class cl_geometry;
}

namespace cam::ops {

// The points, edges and triangles of supportTabs (the tabs' own geometry,
// CMachineOp3D::SetSupportTabs; not the markers of vertical surfaces it may
// carry), with their normals, in a finalised geometry over their box; an
// empty finalised geometry, with the surface's tolerances, when there are
// none or supportTabs is null. supportTabs must be finalised; both are only
// read.
std::shared_ptr<rv::cl_geometry> HoldingTabsOf(const rv::cl_geometry* supportTabs, const rv::cl_geometry& surface);

}  // namespace cam::ops
