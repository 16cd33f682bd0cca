#pragma once
// The closed outlines a drawing's reading hands on to the extrusion.
#include <vector>

#include "rv/polyline.h"

namespace rivelto_extrude {

// Moves the polylines of `loops` to the end of `closed`, each without its
// closing point (the last, when it lies within 1e-5 of the first), and
// leaves `loops` empty.
void AppendOutlines(std::vector<CPolyline>& loops, std::vector<CPolyline>& closed);

}  // namespace rivelto_extrude
