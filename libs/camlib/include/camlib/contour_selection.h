#pragma once
// ContourSelection: one contour a user picked for a contour operation, in
// model coordinates (millimetres), with the offsets last made from it.
#include <string>
#include <utility>
#include <vector>

#include "rv/polylinef.h"

class json_value;

struct ContourSelection {
    // The contour as picked.
    CPolylinef path;
    // The result of the last Offset; not saved.
    std::vector<CPolylinef> offsets;
    // Id of the object the contour was picked from; empty when none.
    std::string uuid;
    // Offset to the other side.
    bool flip = false;

    ContourSelection() = default;
    explicit ContourSelection(CPolylinef picked) : path(std::move(picked)) {}

    // Replaces offsets by the path offset by distance millimetres (by
    // -distance when flip is set): a positive distance moves a closed
    // contour inward. Returns the offset's success; offsets stay empty on
    // failure. A path read from a damaged file may lie beyond the clipping
    // range: that throws rv::Exception, offsets left empty.
    bool Offset(double distance);

    // {"path": [points], "uuid": text, "flip": bool}.
    json_value ToJSON() const;
    // Reads "path" (an array of points; unreadable points are skipped),
    // "uuid" (a string) and "flip" (a bool or a number); a key that cannot
    // be read leaves its field. True only when all three were read.
    bool FromJSON(const json_value& object);
};
