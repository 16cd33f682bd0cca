// Polylines in JSON: arrays of point objects, written and read by the
// point-list routines of json_geometry.cpp.
#include <memory>

#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"

bool ArchiveJson(json_value& node, json_archive_mode mode, CPolyline& polyline)
{
    return ArchiveJson(node, mode, polyline.points_);
}

bool ArchiveJson(json_value& node, json_archive_mode mode, CPolylinef& polyline)
{
    return ArchiveJson(node, mode, polyline.points_);
}

bool ArchiveJson(json_value& node, json_archive_mode mode, CPolyline2d& polyline)
{
    return ArchiveJson(node, mode, polyline.points_);
}

json_value ToJSON(const CPolylinef& polyline)
{
    json_value v = json_value::MakeArray();
    v.Reserve(polyline.Size());
    // Append takes ownership of a heap value, so each point is wrapped in its own unique_ptr.
    for (const Pointf& p : polyline.points_) v.Append(std::make_unique<json_value>(ToJSON(p)));
    return v;
}

// False, with out untouched, when the value is not an array. Otherwise out is refilled, and an
// element that GetPoint refuses is left out: three elements with a bad second one give two points
// and still true.
bool json_value::GetPolyline(CPolylinef& out) const
{
    if (!IsArray()) return false;
    out.Clear();
    out.Reserve(Size());
    for (const auto& element : elements_) {
        Pointf p;
        if (element->GetPoint(p)) out.Add(p);
    }
    return true;
}
