/*
 * Offsets a closed polyline by a distance, with rounded corners. Both entry points thin out a copy
 * of the input, scale it to integer coordinates, pass it to OffsetPath and scale the resulting
 * contours back. These are appended to out, which stays untouched when the library fails.
 */
#include "rv/polyline_offset.h"

#include "clipper/clipper_bridge.h"
#include "rv/clipper_path.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"

namespace {

// Measured in the polyline's own units, since Reduce runs before the scaling.
constexpr double kReduceTolerance = 1.0 / 3000.0;
constexpr double kArcTolerance = 1.0 / 6000.0;

// Offsets one path, counter-clockwise first; false when the library failed.
bool OffsetPath(ClipperZ::Path path, double distance, ClipperZ::Paths& result)
{
    // With one fixed direction, the way the polyline was drawn cannot swap growing and shrinking.
    if (!ClipperZ::Orientation(path)) ClipperZ::ReversePath(path);
    ClipperLib::Path lib;
    rv::clip::ToLib(path, lib);
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetter.ArcTolerance = kArcTolerance;
    offsetter.AddPath(lib, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    // The library grows a contour for a positive delta, so the sign is turned: a distance of 2
    // shrinks the shape by 2, and -2 grows it.
    const double delta = -(distance * rv::clip::kScale);
    ClipperLib::Paths solution;
    offsetter.Execute(solution, delta);
    // The library reports no failure of its final union but leaves an empty
    // solution; an outward offset of a contour it keeps is never empty.
    if (solution.empty() && delta >= 1.0 && rv::clip::OffsetKeeps(path)) return false;
    // An inward offset that uses up the whole shape also arrives here and counts as success with
    // no contours.
    rv::clip::FromLib(solution, nullptr, result);
    return true;
}

}  // namespace

bool polyline_offsetter::OffsetPolylines(const CPolyline2d& in, std::vector<CPolyline2d>& out,
                                         double distance) const
{
    CPolyline2d reduced = in;
    reduced.Reduce(kReduceTolerance);
    ClipperZ::Paths paths;
    if (!OffsetPath(Polyline2dToScaledPath(reduced, rv::clip::kScale), distance, paths)) return false;
    for (const ClipperZ::Path& path : paths) out.push_back(ScaledPathToPolyline2d(path, rv::clip::kScale));
    return true;
}

bool polyline_offsetter::OffsetPolylinesf(const CPolylinef& in, std::vector<CPolylinef>& out, double distance) const
{
    // Offsetting loses Z, so every result is laid flat at the lowest z of the input: one running
    // from 2 to 5 comes back at 2.
    const double z = in.GetBoundingBox().min.z;
    CPolylinef reduced = in;
    reduced.Reduce(kReduceTolerance);
    ClipperZ::Paths paths;
    if (!OffsetPath(PolylinefToScaledPath(reduced, rv::clip::kScale), distance, paths)) return false;
    for (const ClipperZ::Path& path : paths) {
        out.push_back(ScaledPathToPolylinef(path, rv::clip::kScale));
        out.back().SetZ(z);
    }
    return true;
}
