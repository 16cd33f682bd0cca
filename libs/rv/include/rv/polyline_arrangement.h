#pragma once
// The closed outlines that the open pieces of a drawing (lines, arcs, open
// polylines, in the XY plane) make: the faces of their planar arrangement.
//
// The pieces are the edges of a plane graph:
// - ends closer than tol (XY) meet at one node; an end closer than tol to
//   the inside of another piece (or of its own) cuts that piece there, and
//   two pieces that cross are both cut at the crossing;
// - with widenings > 0, ends still met by no other end are then joined to
//   the nearest such end within 2 tol, 4 tol, ... (2^widenings tol), as a
//   draughtsman's gaps between the pieces of one outline are bridged;
// - of edges that run through the same points (each within tol, either
//   direction) between the same nodes, one is kept: a side drawn twice is
//   one side;
// - edges with one face on both sides (a piece that dangles, or one that
//   links two loops without closing one) bound nothing.
// Every bounded face gives one loop: its outer boundary, counter-clockwise
// seen from +Z. Where the boundary touches itself at a node, it is split
// there into loops, and only those that run counter-clockwise (positive
// area) are kept; the others are the face's holes, which are the outer
// boundaries of other faces, or the outside. So the sides of neighbouring
// faces are shared, a face inside a face is a loop of its own, and the odd
// rule over the loops fills each face once per loop around it: nested
// outlines alternate between solid and hole, neighbouring faces are both
// solid.
//
// The loops run through the pieces' own points; where ends met within the
// tolerance, both ends are kept, as the joining of pieces keeps them. A
// point where a piece was cut lies on that piece.
#include <cstddef>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"

struct PieceArrangement {
    // The outer boundary of every bounded face, counter-clockwise, its first
    // point repeated at its end; z as in the pieces.
    std::vector<CPolyline> loops;
    // The parts of pieces that bound no face, each running as in its piece,
    // in the order of the pieces and along each piece.
    std::vector<CPolyline> left;
    // The index (in the given list) of the piece each part of `left` is of.
    std::vector<std::size_t> leftPiece;
    // By given piece: some part of it bounds a loop.
    std::vector<char> inLoop;
    // Where the first part of `left` of a piece that bounds no loop ends
    // without meeting another piece (its first point when both its ends
    // meet others).
    Point firstOpenEnd;
    // The pieces that bound no loop and come near closing one: an end stops
    // short of another piece (or of the piece's own other end) by less than
    // 16 tol; and the first such end.
    int nearPieces = 0;
    Point firstGap;
};

// The arrangement of the pieces (model units, XY; tol > 0). Pieces of fewer
// than two distinct points are no edges and appear nowhere in the result.
PieceArrangement ArrangePieces(const std::vector<CPolyline>& pieces, double tol, int widenings = 0);
