#pragma once
// The closed outlines that the open pieces of a drawing (lines, arcs, open
// polylines, in the XY plane) make.
//
// Ends closer than tol (XY) meet at one node, the nearest first; ends that
// a chain of pieces shorter than 4 tol already links (within 4 tol along
// it) never meet, so that fine pieces join end to end and their chain
// neither collapses into a point nor folds onto itself.
//
// Pieces whose ends meet two by two and close a loop are a loop as drawn:
// their outline is kept as it is (counter-clockwise), and a piece that only
// crosses it changes nothing. Only where a piece ends on a piece of such a
// loop (a T, or a loop's side laid along another piece) is the loop
// resolved with the others. Loops that enclose (almost) nothing (a piece
// drawn back over itself) are resolved too.
//
// The other pieces, with the loops they end on, are the edges of a plane
// graph whose faces give the outlines:
// - an end closer than tol to the inside of another piece (or of its own)
//   cuts that piece there, and two pieces that cross are both cut at the
//   crossing;
// - with widenings > 0, ends still met by no other end are then joined to
//   the nearest such end within 2 tol, 4 tol, ... (2^widenings tol), as a
//   draughtsman's gaps between the pieces of one outline are bridged;
// - of edges between the same nodes that run within tol of each other all
//   along, whatever their points, one is kept: a side drawn twice is one
//   side; an edge that runs within tol of a path of two edges between its
//   nodes goes as well (a piece laid along an arc, whose crossings with it
//   fell within the tolerance);
// - edges with one face on both sides (a piece that dangles, or one that
//   links two loops without closing one) bound nothing.
// A face is solid as a reader of the drawing takes it: when the fewest
// sides of closed outlines crossed to reach it from outside is odd. A
// closed outline is a loop of pieces (or of the stretches of them that
// bound faces) meeting end to end, or a closed entity; a piece that ends
// on another (a T), or runs on into pieces that close nothing, only
// divides: an axis, a hatch, a lead or a spoke between two outlines
// counts nothing where it lies inside the part, and one on the part's
// outer border counts one. So a hole drawn as a closed outline stays a
// hole whatever lines end on it from the material around it (a ring's
// bore between its spokes, a rectangle inside a circle with leads to it),
// neighbouring faces that lines divide are both solid, and outlines that
// cross make the same lens (a hole) whether leads touch them or not. Two
// outlines that share a stretch (a circle touching a line) are two sides
// there; a piece drawn twice is one. A hole that touches its face's outer
// boundary where a piece runs on through the node (a curl of a line that
// crosses itself) is solid with the face; one whose pieces only end there
// (a loop drawn inside, touching the outline) is a hole.
// The loops are the boundary of the solid faces, split where it passes a
// node again: outer boundaries counter-clockwise seen from +Z, holes
// clockwise, so that the odd rule over them and the other outlines fills
// exactly the solid faces.
//
// The loops run through the pieces' own points; where ends met within the
// tolerance, both ends are kept, as the joining of pieces keeps them. A
// point where a piece was cut lies on that piece. Near ends and crossings
// are found through a grid whose cells follow the segments' own sizes, a
// segment much longer than they are filed in coarser cells, so that the
// time and memory grow with the number of segments, whatever lies far away
// and however long a piece is.
#include <cstddef>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"

struct PieceArrangement {
    // The boundary of the solid faces (and the loops as drawn), outer
    // boundaries counter-clockwise and holes clockwise, each with its first
    // point repeated at its end; z as in the pieces.
    std::vector<CPolyline> loops;
    // The parts of pieces that bound no face, each running as in its piece,
    // in the order of the pieces and along each piece.
    std::vector<CPolyline> left;
    // The index (in the given list) of the piece each part of `left` is of.
    std::vector<std::size_t> leftPiece;
    // By given piece: some part of it bounds a face (a side of the solid
    // region's outline, or a line that divides it).
    std::vector<char> inLoop;
    // Where the first part of `left` of a piece that bounds no loop ends
    // without meeting another piece (its first point when both its ends
    // meet others).
    Point firstOpenEnd;
    // The pieces that bound no loop and come near closing one: an end stops
    // short of another piece (or of the piece's own other end) by less than
    // 16 tol, or the piece holds a free end of a chain of such pieces that
    // almost closes (each of its two or more free ends short of another of
    // them, or of a piece not of the chain, by less than 1 % of the chain's
    // length, at most 128 tol; a lone straight piece only as an end); and
    // the first such end, or the middle of the first chain's gap.
    int nearPieces = 0;
    Point firstGap;
    // By given outline: a piece ends on it, and its faces are among `loops`.
    std::vector<char> outlineInFaces;
    // The work of the search for near ends and crossings: the segments of
    // the pieces it arranged, the entries of its grid and the grid's cells.
    // Each segment makes at most 136 entries, however long it is.
    std::size_t gridSegments = 0;
    std::size_t gridEntries = 0;
    std::size_t gridCells = 0;
};

// The arrangement of the pieces (model units, XY; tol > 0). Pieces of fewer
// than two distinct points are no edges and appear nowhere in the result.
// The closed outlines (closed entities: circles, closed polylines) count
// after the pieces in `inLoop` and `leftPiece`: one that a piece ends on (a
// T) is brought into the arrangement, and its faces are among `loops`;
// the others appear nowhere in the result and stay as they are.
PieceArrangement ArrangePieces(const std::vector<CPolyline>& pieces, double tol, int widenings = 0,
                               const std::vector<CPolyline>& outlines = {});
