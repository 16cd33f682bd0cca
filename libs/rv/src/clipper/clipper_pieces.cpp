// clipper_poly2: offsets, open-path clipping and the piece filters.
#include <cmath>

#include "clipper/clipper_bridge.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"


clipper_poly2 clipper_poly2::Offset(double distance) const
{
    const double delta = std::floor(distance * rv::clip::kScale + 0.5);
    // Only an offset by 0 hands the input vertices through; any other
    // offset makes new points, which carry Z 0.
    rv::clip::ZTable table;
    const bool withZ = delta == 0.0 && rv::clip::AnyZ(paths_);
    if (withZ) {
        table.Reset(rv::clip::PointCount(paths_));
        for (const ClipperZ::Path& path : paths_)
            for (const ClipperZ::IntPoint& p : path) table.InsertFirst(p);
    }
    ClipperLib::Paths lib, solution;
    rv::clip::ToLib(paths_, lib);
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetter.AddPaths(lib, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    offsetter.Execute(solution, delta);
    // The offsetter reports no failure of its final union; it leaves an
    // empty solution then. Growing a kept path never empties the set, so
    // an empty result of a growing offset is such a failure. A shrinking
    // offset may empty the set legitimately and cannot be checked.
    if (delta > 0.0 && solution.empty()) {
        for (const ClipperZ::Path& path : paths_)
            if (rv::clip::OffsetKeeps(path)) rv::clip::ThrowFailed("Offset");
    }
    clipper_poly2 r;
    rv::clip::FromLib(solution, withZ ? &table : nullptr, r.paths_);
    return r;
}

std::vector<CPolyline2d> clipper_poly2::ClipOpen(const CPolyline2d& polyline) const
{
    ClipperLib::Path subject;
    rv::clip::ToLib(Polyline2dToPath(polyline, false), subject);
    ClipperLib::Paths clip;
    rv::clip::ToLib(paths_, clip);

    ClipperLib::Clipper clipper;
    bool anyEdge = clipper.AddPath(subject, ClipperLib::ptSubject, false);
    anyEdge = clipper.AddPaths(clip, ClipperLib::ptClip, true) || anyEdge;
    ClipperLib::PolyTree tree;
    std::vector<CPolyline2d> pieces;
    if (!clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
        if (anyEdge) rv::clip::ThrowFailed("ClipOpen");
        return pieces;
    }
    ClipperLib::Paths open;
    ClipperLib::OpenPathsFromPolyTree(tree, open);
    ClipperZ::Paths withZ;
    rv::clip::FromLib(open, nullptr, withZ);
    pieces.reserve(withZ.size());
    for (const ClipperZ::Path& piece : withZ) pieces.push_back(PathToPolyline2d(piece, false));
    return pieces;
}

clipper_poly2 clipper_poly2::RemoveSmallPieces(const CPolyline& outline, double minArea)
{
    clipper_poly2 s = clipper_poly2(outline).Clean();
    s.Simplify();
    if (s.Size() <= 1) return s;
    clipper_poly2 result;
    for (const CPolyline2d piece : s) {
        const clipper_poly2 filled(piece);
        if (filled.Area() / 1e6 < minArea) continue;
        result = result.Union(filled);
    }
    return result;
}

namespace {

template <class P>
clipper_poly2 LargestOf(const P& polyline)
{
    clipper_poly2 s = clipper_poly2(polyline).Clean();
    s.Simplify();
    if (s.Size() <= 1) return s;
    std::size_t best = 0;
    double bestArea = std::fabs(ClipperZ::Area(s.Paths()[0]));
    for (std::size_t i = 1; i < s.Paths().size(); ++i) {
        const double a = std::fabs(ClipperZ::Area(s.Paths()[i]));
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    return clipper_poly2(s.Paths()[best]);
}

}  // namespace

clipper_poly2 clipper_poly2::KeepLargestPiece(const CPolyline& polyline)
{
    return LargestOf(polyline);
}

clipper_poly2 clipper_poly2::KeepLargestPiece(const CPolyline2d& polyline)
{
    return LargestOf(polyline);
}
