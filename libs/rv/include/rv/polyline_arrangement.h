#pragma once
// The closed outlines that the open pieces of a drawing (lines, arcs, open
// polylines, in the XY plane) make, as a reader of the drawing takes them.
#include <cstddef>
#include <optional>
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
    // The parts of pieces that bound faces of one fill on both sides (the
    // marks: a centre mark or a centre line, an axis, a hatch, a line that
    // divides material or a hole), each running as in its piece, in the
    // order of the pieces and along each piece, and the index of the piece
    // each is of. Every part of a piece is a side of the solid region's
    // outline, of `left` or of `marks`, or repeats one of those.
    std::vector<CPolyline> marks;
    std::vector<std::size_t> markPiece;
    // By given piece: some part of it bounds a face (a side of the solid
    // region's outline, or a line that divides it).
    std::vector<char> inLoop;
    // Where the first part of `left` of a piece that bounds no loop ends
    // without meeting another piece: the first such part that has a free
    // end (the first part's first point when none has).
    Point firstOpenEnd;
    // Where the run of such parts that leads on from that end, through
    // places where it meets no other piece, ends free again (the other
    // open end of an outline drawn open, or of a chain of lines); none when
    // the run ends on another piece or closes on itself.
    std::optional<Point> otherOpenEnd;
    // The pieces that bound no loop and come near closing one: an end stops
    // short of another piece (or of the piece's own other end) by less than
    // 16 tol, or the piece holds a free end of a chain of such pieces that
    // almost closes (each of its two or more free ends short of another of
    // them, or of a piece not of the chain, by less than 1 % of the chain's
    // length, at most 128 tol; a lone straight piece only as an end; a
    // chain held at its other end by a piece that bounds a face, a feature
    // drawn on the part, short of such a piece by less than it runs out
    // from it, whatever its size, at most 128 tol); and the first such
    // end, or the middle of the first chain's gap.
    int nearPieces = 0;
    Point firstGap;
    // The faces whose fill the lines leave open: strips between sides
    // drawn as pairs that may be bars or gaps (sides equally spaced: a
    // hatch across a bore, a grille whose bars are as wide as its gaps),
    // and holes between two sides that spread further apart than a strip's
    // (by more than 35 degrees), left as the fewest sides crossed
    // make them; holes crossed by two lines run a little past them,
    // farther apart than they run across the hole, that may be a bridge's
    // sides as well as two marks (not a slot's centre marks across its
    // round ends), left whole; and a point inside the first.
    int openFills = 0;
    Point firstOpenFill;
    // The faces whose fill the lines leave open by where they end: a solid
    // face bounded by a chain of lines that closes only through several
    // closed outlines (a wire loop through terminals), a hole that lone
    // wires from one terminal to another bound, and a hole with corners
    // where open pieces end on another that runs on (a support's legs
    // standing on a line), left as the fewest sides crossed make them; and
    // a point inside the first.
    int openFaces = 0;
    Point firstOpenFace;
    // The pieces of which an end runs a little past a closed outline (a
    // loop as drawn, or a closed entity) and is read as ending on it, so
    // that the piece closes a face of material (a rib drawn past the sides
    // of its opening, a tab's sides drawn into its plate); and a point
    // inside the first such face.
    int overshoots = 0;
    Point firstOvershoot;
    // The joins of ends that meet no other wider than tol (the widenings)
    // that close an outline of the solid region 128 tol across or more: a
    // gap the reading closed in an outline of material (not a mark or a
    // hatch that only divides, nor lettering); and the first's free end
    // that the user must move to close it, as a gap is named.
    int wideJoins = 0;
    Point firstWideJoin;
    // By given outline: a piece ends on it, and its faces are among `loops`.
    std::vector<char> outlineInFaces;
    // The work of the search for near ends and crossings: the segments of
    // the pieces it arranged, the entries of its grid and the grid's cells.
    // Each segment makes at most 136 entries, however long it is.
    std::size_t gridSegments = 0;
    std::size_t gridEntries = 0;
    std::size_t gridCells = 0;
};

// The arrangement of the pieces (model units, XY; tol > 0), and which of
// its faces are solid:
// - ends closer than tol meet (fine pieces join end to end, their chain
//   never collapsing into a point); an end closer than tol to another piece
//   cuts it there (a T), and pieces that cross or touch are cut there; with
//   widenings > 0, ends that meet no other are joined to the nearest such
//   end within 2 tol, 4 tol, ... (2^widenings tol); a stretch drawn twice
//   is one;
// - pieces whose ends meet two by two and close a loop are a loop as drawn,
//   kept as it is, unless a piece ends on it; a piece that only crosses it
//   changes nothing;
// - a face is solid when the fewest sides of closed outlines crossed to
//   reach it from outside is odd: lines that end on outlines only divide
//   material, and a hole drawn as a closed outline stays a hole whatever
//   lines end on it; a line that runs on past closed outlines at both ends
//   of its stretch (a centre mark across a round end, or one drawn to its
//   circle as a diameter or as radii, or past it, of a circle, an arc or a
//   polyline's arc) only crosses them, and two such are no strip's sides;
//   straight lines meeting at a corner whose ends lie on a closed entity
//   (a keyhole's slot) close an outline with it; lone wires from one
//   closed entity to another close none;
// - a hole drawn as a strip between two sides drawn as a pair, from
//   material to material (a spoke, a rib, a bridge, a grille's bars), is
//   material whatever its width or how many there are; a side is a run of
//   lines that only divide, straight or curved, in any number of pieces,
//   and a centre line drawn across the part is a side where it runs along
//   a strip; where sides equally spaced leave open which strips are the
//   bars, or a strip's sides spread further apart than a strip's do, they
//   only divide and are counted in openFills; faces that lines close only
//   by ending on other pieces, or that wires bound, are counted in
//   openFaces;
// - a pair of lines whose free ends run a little past a closed outline,
//   across a hole (a rib drawn past its opening), closer together than
//   they run across it, and a corner drawn a little past one, are read as
//   ending on it, and counted in overshoots; such a pair farther apart
//   only crosses the hole and is counted in openFills, unless each crosses
//   one of its round ends near the centre (a slot's centre marks).
// `loops` run through the pieces' own points (where ends met within tol,
// both are kept; a point where a piece was cut lies on it), so that the odd
// rule over them and the closed outlines left with the caller fills exactly
// the solid faces. Time and memory grow with the number of segments, however
// long a piece is and whatever lies far away.
//
// Pieces of fewer than two distinct points are no edges and appear nowhere in
// the result. The closed outlines (closed entities: circles, closed
// polylines) count after the pieces in `inLoop` and `leftPiece`: one that a
// piece ends on (a T) is brought into the arrangement, and its faces are
// among `loops`; the others appear nowhere in the result and stay as they
// are.
//
// `around` is how many closed outlines of the caller's lie round all the
// pieces and outlines (a plate the pieces are a hole of, a sheet's frame):
// the pieces are read as their part reads inside one outline when there
// are any, and their fills are turned by all of them where they are told.
PieceArrangement ArrangePieces(const std::vector<CPolyline>& pieces, double tol, int widenings = 0,
                               const std::vector<CPolyline>& outlines = {}, int around = 0);
