#include "MachineOps/holding_tabs.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_object.h"
#include "rv/bounding_box.h"

namespace cam::ops {

namespace {

bool Taken(const rv::cl_object& object)
{
    return !object.IsVerticalSurface();
}

}  // namespace

std::shared_ptr<rv::cl_geometry> HoldingTabsOf(const rv::cl_geometry* supportTabs, const rv::cl_geometry& surface)
{
    BoundingBox box;
    int triangles = 0;
    if (supportTabs != nullptr) {
        for (const rv::cl_triangle& t : supportTabs->Triangles()) {
            if (!Taken(t)) continue;
            ++triangles;
            for (int i = 0; i < 3; ++i) box.Extend(Point(t.Corner(i)));
        }
        for (const rv::cl_line& l : supportTabs->Lines()) {
            if (!Taken(l)) continue;
            box.Extend(Point(l.P1()));
            box.Extend(Point(l.P2()));
        }
        for (const rv::cl_obj_point& p : supportTabs->Points())
            if (Taken(p)) box.Extend(Point(p.Position()));
    }
    if (!box.IsValid()) box = surface.GetBoundingBox();
    if (!box.IsValid()) box.Extend(Point());

    std::shared_ptr<rv::cl_geometry> tabs =
        MakeClGeometry(box, triangles, surface.DirectionTolerance(), surface.IsMeshGeometry());
    if (supportTabs != nullptr) {
        for (const rv::cl_obj_point& p : supportTabs->Points())
            if (Taken(p)) tabs->AddPoint(Point(p.Position()), Point(p.GetNormal()), true, false);
        for (const rv::cl_line& l : supportTabs->Lines())
            if (Taken(l)) tabs->AddLine(Point(l.P1()), Point(l.P2()), Point(l.GetNormal()), true, false);
        for (const rv::cl_triangle& t : supportTabs->Triangles())
            if (Taken(t)) tabs->AddTriangle(Point(t.Corner(0)), Point(t.Corner(1)), Point(t.Corner(2)), true);
    }
    tabs->Finalize(nullptr);
    return tabs;
}

}  // namespace cam::ops
