#include "camlib/cam_geometry.h"

#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/polyline2d.h"

std::vector<CPolyline2d> CAMGeometry::GetOutline(double) const
{
    return {};
}

std::shared_ptr<CAMGeometry> CAMGeometry::SupportTabs() const
{
    return nullptr;
}

json_value CAMGeometry::DescribeAs(const char* type) const
{
    json_value out;
    out["TYPE"].SetString(type);
    out["BOUNDS"] = ToJSON(GetBounds(false));
    return out;
}
