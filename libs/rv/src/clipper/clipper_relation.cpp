// clipper_poly2::GetOrientation: how two polygons lie to each other.
#include <spdlog/spdlog.h>

#include "clipper/clipper_bridge.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"

namespace {

constexpr ClipperZ::cInt kTagA = 1;
constexpr ClipperZ::cInt kTagB = 2;

// Runs one operation on a (subject) and b (clip); throws when it fails.
void Run(ClipperLib::ClipType type, const ClipperLib::Path& a, const ClipperLib::Path& b,
         ClipperLib::Paths& solution)
{
    ClipperLib::Clipper clipper;
    bool anyEdge = clipper.AddPath(a, ClipperLib::ptSubject, true);
    anyEdge = clipper.AddPath(b, ClipperLib::ptClip, true) || anyEdge;
    if (!clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
        if (anyEdge) rv::clip::ThrowFailed("GetOrientation");
        solution.clear();
    }
}

// Logs the piece areas of a polygon that simplifies into several pieces.
void LogPieces(const ClipperLib::Path& path)
{
    ClipperLib::Clipper clipper(ClipperLib::ioStrictlySimple);
    clipper.AddPath(path, ClipperLib::ptSubject, true);
    ClipperLib::Paths pieces;
    // Only a diagnostic: a failed simplification logs nothing.
    if (!clipper.Execute(ClipperLib::ctUnion, pieces, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return;
    if (pieces.size() <= 1) return;
    for (const ClipperLib::Path& piece : pieces)
        spdlog::info("clipper_poly2::GetOrientation() bad poly area: {}", ClipperLib::Area(piece));
}

}  // namespace

int clipper_poly2::GetOrientation(ClipperZ::Path& a, ClipperZ::Path& b)
{
    if (a.empty() || b.empty()) return 1;
    for (ClipperZ::IntPoint& p : a) p.Z = kTagA;
    for (ClipperZ::IntPoint& p : b) p.Z = kTagB;

    ClipperLib::Path libA, libB;
    rv::clip::ToLib(a, libA);
    rv::clip::ToLib(b, libB);
    ClipperLib::Paths solution;
    Run(ClipperLib::ctXor, libA, libB, solution);
    if (solution.empty()) return 4;

    solution.clear();
    Run(ClipperLib::ctUnion, libA, libB, solution);
    if (solution.size() == 1) {
        // Which polygon's vertices the union is made of; a shared vertex
        // belongs to both, a point made at a crossing to neither.
        rv::clip::ZTable tags;
        tags.Reset(a.size() + b.size());
        for (const ClipperZ::IntPoint& p : a) tags.InsertOr(p.X, p.Y, kTagA);
        for (const ClipperZ::IntPoint& p : b) tags.InsertOr(p.X, p.Y, kTagB);
        ClipperZ::cInt common = kTagA | kTagB;
        for (const ClipperLib::IntPoint& p : solution.front()) common &= tags.Find(p.X, p.Y);
        if (common == kTagA) return 3;
        if (common == kTagB) return 2;
        return 0;
    }
    if (solution.size() == 2) return 1;
    LogPieces(libA);
    LogPieces(libB);
    return 1;
}

int clipper_poly2::GetOrientation(const CPolyline2d& a, const CPolyline2d& b, bool checkBoxes)
{
    if (a.Size() == 0 || b.Size() == 0) return 1;
    ClipperZ::Path pa = Polyline2dToPath(a);
    ClipperZ::Path pb = Polyline2dToPath(b);
    if (checkBoxes && !PathBoxesOverlap(pa, pb)) return 1;
    return GetOrientation(pa, pb);
}

int clipper_poly2::GetOrientation(const CPolyline& a, const CPolyline& b, bool checkBoxes)
{
    if (a.Size() == 0 || b.Size() == 0) return 1;
    ClipperZ::Path pa = PolylineToPath(a);
    ClipperZ::Path pb = PolylineToPath(b);
    if (checkBoxes && !PathBoxesOverlap(pa, pb)) return 1;
    return GetOrientation(pa, pb);
}
