#pragma once
// The steps that tell the faces of the arrangement's edges and which of
// them are solid (arrangement_faces.cpp), with the strips drawn between
// lines (arrangement_strips.cpp).
#include "Polyline/arrangement.h"

namespace piece_arrangement {

// The steps of Arrangement::Faces, over the arrangement's edges: the face
// cycles of the edges that bound a face, which faces are solid, the
// boundary of the solid ones, and the parts of pieces that bound none.
class FaceSteps {
public:
    friend class StripRule;

    explicit FaceSteps(Arrangement& arrangement)
        : a_(arrangement), edges_(arrangement.edges_), minArea_(1e-3 * arrangement.tol_ * arrangement.tol_)
    {
    }
    PieceArrangement Run();

private:
    // The face cycles of the edges that bound a face: an edge with the same
    // face on both sides (a piece that dangles, or one that links two
    // loops) is not alive, nor is a knot (an edge from a node back to it
    // that stays within twice the tolerance of it). Fills the members
    // below.
    void BoundingCycles();

    // By cycle: its face is solid. Each connected part of the edges counts
    // from its own outside (the cycle of least area); the odd rule over the
    // outlines joins the parts, a part inside a solid face making holes.
    // Marks in throughSeveral (by edge) the edges of OutlineSides' chains
    // that close only through several closed outlines, and fills sides_
    // ownSide_ and wireFill_.
    //
    // The border of a part's outside counts one side at least, so that
    // lines ending on each other close a plate, but a wire (OutlineSides)
    // counts none there: three wires, each from one terminal to the next,
    // close no plate. By such a reading, wireFill_ holds the faces that
    // counting the wires on the border would make solid.
    std::vector<char> SolidFaces(std::vector<char>& throughSeveral);

    // The outside of each connected part of the edges that bound faces: its
    // cycle of least area, which runs clockwise around all its faces. Fills
    // outsideOf_.
    std::vector<Index> Outsides();

    // By edge: how many closed outlines it is a side of. The strokes are
    // the runs of a piece's edges that bound a face (or repeat one that
    // does), through the nodes where the piece runs on (round a closed
    // outline's start); a stroke lies on a closed outline when the strokes
    // that meet it end to end close a loop with it. A stroke that ends on
    // another piece (a T), or runs on into pieces that close nothing,
    // divides what it lies in (an axis, a hatch, a line between two
    // outlines): crossing it inside the part counts nothing. A piece drawn
    // twice is one stroke; two outlines that share a stretch (a circle
    // touching a line) are two sides there.
    //
    // A chain of straight lines that closes an outline only with the
    // closed outlines its ends lie on (a keyhole's slot on its bore) closes
    // it; when those are several (a wire that runs from one terminal to
    // another), its edges are marked in throughSeveral: whether the chain
    // closes anything is open. A lone straight line that closes nothing,
    // from one closed entity to another (terminals' circles), and that no
    // other piece ends on or crosses, is a wire: its edge is marked in
    // wires. Marks in own (by edge) the sides of closed outlines that
    // their own pieces close (not a piece that a closed outline runs along,
    // as a circle along its tangent line).
    std::vector<Index> OutlineSides(std::vector<char>& throughSeveral, std::vector<char>& wires,
                                    std::vector<char>& own) const;

    // By node: how many straight open pieces end there, making a corner:
    // none where two of them meet along one line (a line drawn in two
    // pieces).
    std::vector<int> CornersOfLines() const;

    // The strokes of the edges drawn (those that bound a face, and their
    // repeats): by edge, its stroke (kNone for one not drawn) and the edge
    // it repeats (kNone); by stroke, its end nodes and whether one of its
    // edges bounds a face.
    struct Strokes {
        std::vector<Index> of, along;
        std::vector<std::pair<Index, Index>> ends;
        std::vector<char> bounds;
        // By stroke: 2 when its piece runs on, undrawn, past both its ends
        // (see OnClosedOutlines), else 0.
        std::vector<char> crosses;
    };
    Strokes DrawnStrokes() const;
    // By node: a closed outline (a closed entity, or a loop as drawn) runs
    // through it. A stroke whose piece runs on, undrawn, past both its ends
    // and whose ends lie on closed outlines only crosses them: a centre
    // line or a mark drawn across a round end or a bore, through the points
    // where straight sides end on its circle. Its stretch between those
    // points closes no outline with the sides, and divides what it lies in.
    std::vector<char> OnClosedOutlines() const;

    // A hole that touches the outer boundary of the face around it at one
    // node, where a piece runs on through the node from the hole's sides,
    // is a curl of a piece that crosses itself (two overlapping circles
    // drawn as one run of arcs): the faces inside it are solid with that
    // face. One whose pieces only end there (a loop drawn inside, touching
    // the outline) stays as the sides crossed make it.
    void Curls(std::vector<char>& solid) const;

    // A face whose boundary meets the other edges at one node only, where
    // the lines that go on from it only divide (the faces on their two
    // sides filled alike), is a closed outline of its own, not a curl (a
    // loop that a line closes where it crosses itself: a valve's heater
    // wire in a lens, the wire running on through the part): it takes the
    // fill opposite to the face around it, as it does where it stands
    // alone. Where those lines bound the part, Curls holds.
    void LoopsOfDividingLines(std::vector<char>& solid) const;

    // A face smaller than the tolerance squared (a speck between crossings
    // that lie a hair apart: curves drawn over each other, flattened
    // apart) is no island of the part: it takes the fill of the face
    // across the longest stretch of its boundary. The outlines too leave
    // out a loop of less area (SolidOutlines).
    void MergeSpecks(std::vector<char>& solid) const;

    // Strips of material drawn between two sides across a hole (a spoke, a
    // rib, a bridge, a grille's bars): the strip rule of StripRule
    // (arrangement_strips.h), which flips the strips it takes to material
    // and counts in `open` those whose reading it leaves open.
    void Strips(std::vector<char>& solid, PieceArrangement& open) const;

    // The pieces whose end runs past a loop kept as drawn that the reading
    // took it to end on (Arrangement::overshoot_), where the edge nearest
    // that end bounds material on one side only: counted in `open`
    // (overshoots), with a point inside the first such material face.
    void TellOvershoots(const std::vector<char>& solid, PieceArrangement& open) const;

    // The faces that wires bound (wireFill_) and that no strip made solid
    // are holes; their fill is open: counted in `open`, with a point inside
    // the first.
    void WireFaces(const std::vector<char>& solid, PieceArrangement& open) const;

    // The faces whose fill the lines leave open, counted in `open` with a
    // point inside the first, their fill kept: material bounded by a chain
    // that closes only through several closed outlines (a wire loop through
    // terminals, throughSeveral by edge), and a hole with two corners where
    // an open piece ends on another that runs on (a support's legs standing
    // on a line): read as outlines, those lines would make the face a hole,
    // or material. The fill is the part's: the face's, turned by the closed
    // outlines kept as drawn around it.
    void OpenFaces(const std::vector<char>& solid, const std::vector<char>& throughSeveral,
                   PieceArrangement& open) const;
    // A point inside the face of cycle c.
    Point InsideFace(Index c) const;
    // Whether edge e is of an open piece that closes no loop as drawn (a
    // line drawn between closed outlines).
    bool OfOpenPiece(Index e) const;
    // How many closed outlines kept as drawn lie around the connected part
    // of cycle c (around a point of its border, once per part): the fill
    // of its faces turns by as many (an island kept inside a face does not
    // turn it).
    int OutlinesAroundPart(Index c) const;

    // The boundary of the solid faces, split where it passes a node again:
    // closed loops, their first point repeated at their end, with the solid
    // on their left.
    std::vector<CPolyline> SolidOutlines(const std::vector<char>& solid);

    // By edge: it bounds a face, running along a loop (counter-clockwise,
    // of some area) of a face's cycle, solid or not. Marks in inLoop (by
    // given piece) the pieces of those edges, and those of their repeats.
    std::vector<char> UsedEdges(std::vector<char>& inLoop) const;

    // The parts of the edges that bound no face (`used` by edge: it bounds
    // one), in the order of the pieces, with the first open end and the
    // open ends the gaps are looked for from; and the parts of the edges
    // that bound faces of one fill on both sides (`solid` by cycle): the
    // marks.
    void LeaveParts(PieceArrangement& result, const std::vector<char>& used, const std::vector<char>& solid);
    // The ends of centre marks that ran on past their circle (ExtendMarks)
    // and end free go back to where they were drawn (drawnEnd_), on the
    // circle: a part left that lies within tol of the circle all along (the
    // run-on past it) is no part at all, dropped from `left` and from
    // `degree` by node, and a part whose every end meets another edge or
    // the circle is a mark, moved to `marks`, unless its piece bounds a loop
    // (`inLoop`).
    void DrawnEnds(std::vector<Index>& left, std::vector<Index>& marks, std::vector<int>& degree,
                   const std::vector<char>& inLoop);
    // The other free end of the run of parts left (`left`, by edge) that
    // goes from edge e on through its node `node`, each place it passes met
    // by no other edge (degree by node); none when it ends on another edge.
    std::optional<Point> OtherOpenEnd(Index e, Index node, const std::vector<Index>& left,
                                      const std::vector<int>& degree) const;
    // The edges as parts of their pieces, in the order of the pieces and
    // along each (an edge that goes on where the one before of its piece
    // ended continues its part), appended to `parts` with the piece of each.
    void Parts(std::vector<Index>& edges, std::vector<CPolyline>& parts,
               std::vector<std::size_t>& partPiece) const;

    // The live edge a dead one repeats, through the repeats it repeats
    // (64 at most); kNone for a live edge, or when there is none.
    Index LiveRepeated(Index e) const;

    static constexpr Index kNone = Arrangement::kNone;

    Arrangement& a_;
    const std::vector<Edge>& edges_;
    // Loops and runs of less area than this bound nothing.
    const double minArea_;
    std::vector<char> alive_;                            // by edge
    std::vector<std::vector<Index>> cycles_;             // each keeps its face on its left
    std::vector<Index> cycleOf_;                         // by half-edge; kNone when not alive
    std::vector<Index> next_;                            // by half-edge: the next one of its cycle
    std::vector<double> area_;                           // by cycle, counter-clockwise positive
    std::vector<std::vector<std::vector<Index>>> runs_;  // by cycle: Arrangement::SplitRuns
    std::vector<std::vector<double>> runArea_;           // by cycle and run
    std::vector<Index> sides_;                           // by edge: OutlineSides
    std::vector<char> ownSide_;                          // by edge: OutlineSides' own
    std::vector<char> wireFill_;                         // by cycle: see SolidFaces
    std::vector<Index> outsideOf_;                       // by cycle: its part's outside (Outsides)
    mutable std::vector<int> aroundPart_;                // by outside cycle: OutlinesAroundPart, or -1
    // The closed outlines kept as drawn, made at the first call of
    // OutlinesAroundPart.
    mutable std::optional<std::vector<Arrangement::LoopBox>> kept_;
};

}  // namespace piece_arrangement
