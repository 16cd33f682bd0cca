#pragma once
// Inward offsets of single closed contours, for contour selection and
// pocketing. The contour is reduced (tolerance 1/3000 mm), scaled to 1000
// units per mm (truncated), turned counter-clockwise and offset with round
// joins (arc tolerance 1/6000 unit): a positive distance (mm) moves it
// inward, a negative one outward. The offset is not rounded to whole units.
//
// The offsetter keeps no state between calls; create one where it is
// needed. Threads: calls on different offsetters, or on one, may run at once.
#include <vector>

class CPolyline2d;
class CPolylinef;

class polyline_offsetter {
public:
    // Appends the offset contours of in to out, each closed (its first point
    // repeated when it has more than 2), in the clipping library's order;
    // what out held stays in front. A contour that vanishes adds nothing.
    // Returns true, or false when the clipping library failed (an outward
    // offset of a contour of 3 or more distinct points that came back empty);
    // out is then unchanged. A coordinate beyond the clipping range (about
    // ±4.6e15 mm, see rv/clipper_path.h) throws rv::Exception, out unchanged.
    bool OffsetPolylines(const CPolyline2d& in, std::vector<CPolyline2d>& out, double distance) const;
    // The same for float contours; every output point gets the smallest z
    // of in.
    bool OffsetPolylinesf(const CPolylinef& in, std::vector<CPolylinef>& out, double distance) const;
};
