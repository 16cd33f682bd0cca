#pragma once
// Joining the open pieces of a drawing into closed outlines.
#include <optional>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"

// What ChainPolylines left open, and what it read as marks.
struct ChainReport {
    // Pieces of which no part bounds an outline.
    int openPieces = 0;
    // Where the first of them ends without meeting another piece (its first
    // point when both its ends meet others).
    Point firstOpenEnd;
    // Of those, the pieces that come near closing an outline and do not (an
    // end short of another piece, or of its own other end, by less than
    // 16 tol; a chain of pieces whose free ends stop short by a small share
    // of its length: PieceArrangement::nearPieces), and where the first
    // such gap is.
    int nearPieces = 0;
    Point firstGap;
    // Faces whose fill the lines leave open (PieceArrangement::openFills),
    // and a point inside the first.
    int openFills = 0;
    Point firstOpenFill;
    // Faces whose fill the lines leave open by where they end
    // (PieceArrangement::openFaces), and a point inside the first.
    int openFaces = 0;
    Point firstOpenFace;
    // Pieces read as ending on a closed outline they run a little past
    // (PieceArrangement::overshoots), and a point inside the first face
    // they close.
    int overshoots = 0;
    Point firstOvershoot;
    // The parts of pieces read as marks (PieceArrangement::marks: centre
    // lines, axes, lines that divide material or a hole), in the units of
    // the pieces.
    std::vector<CPolyline> marks;
    // Where the run of open parts from the first open end ends free again
    // (the other open end of an outline drawn open); none when it ends on
    // another piece.
    std::optional<Point> otherOpenEnd;
    // Gaps wider than tol between ends that were joined to close a face
    // (PieceArrangement::wideJoins), and the free end of the first that
    // the user must move to close it, as a gap is named.
    int wideJoins = 0;
    Point firstWideJoin;
    // Closed outlines that a run of open pieces surrounds, read as if the
    // run were not drawn (an outline drawn open round holes), and the free
    // ends of the first such run.
    int outlinesInOpenRuns = 0;
    Point openRunEnd, openRunOtherEnd;
};

// Makes closed outlines of the open polylines and moves them into `closed`.
// A polyline whose first and last points are equal within 1e-5 is closed
// already and moves as it is. The others go to ArrangePieces
// (rv/polyline_arrangement.h): pieces whose ends meet two by two are
// outlines as drawn, and the rest close every loop they make, whatever
// their order and however many ends meet at a point. Ends meet when their
// XY distance is less than tol (model units); with widenings > 0, ends that
// meet no other are joined to the nearest such end within 2 tol, ...,
// 2^widenings tol. Each outline is closed (its first point repeated), so
// that the odd rule over all outlines fills the faces the pieces close as a
// reader of the drawing takes them: neighbouring faces that lines divide
// alike, a hole drawn as a closed outline a hole whatever lines end on it
// (see rv/polyline_arrangement.h).
//
// The parts of pieces that close nothing (a piece that dangles from a
// loop, or that joins two loops) are left in `open`, as they run in their
// pieces, and those that divide faces of one fill are the report's marks;
// a piece drawn twice is one piece. The report counts only pieces
// of which no part bounds an outline. Outlines of `closed` that repeat
// another or run within tol of it all along (RemoveRepeatedOutlines at tol)
// are removed, and finally every polyline of both lists (and the marks) is
// reduced at `thinning` (tol / 5 when it is 0). `around` counts the closed
// outlines that lie round them all (ArrangePieces).
void ChainPolylines(std::vector<CPolyline>& open, std::vector<CPolyline>& closed, double tol, int widenings = 0,
                    ChainReport* report = nullptr, double thinning = 0, int around = 0);
