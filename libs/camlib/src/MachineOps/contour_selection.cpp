/*
 * Offsets a selected contour to the side its flip flag picks, and carries path, uuid and flag to
 * and from JSON.
 */
#include "camlib/contour_selection.h"

#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/polyline_offset.h"

bool ContourSelection::Offset(double distance)
{
    offsets.clear();
    return polyline_offsetter().OffsetPolylinesf(path, offsets, flip ? -distance : distance);
}

json_value ContourSelection::ToJSON() const
{
    json_value object;
    object["path"] = ::ToJSON(path);
    object["uuid"].SetString(uuid);
    object["flip"].SetBool(flip);
    return object;
}

bool ContourSelection::FromJSON(const json_value& object)
{
    // The three reads run before their results are joined, since && on the calls themselves would
    // skip the later fields after a failure.
    const bool pathRead = object.Get("path").GetPolyline(path);
    const bool uuidRead = object.Get("uuid").GetString(uuid, false);
    const bool flipRead = object.Get("flip").GetBool(flip, true);
    return pathRead && uuidRead && flipRead;
}
