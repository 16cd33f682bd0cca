#pragma once
// The strip rule (FaceSteps::Strips): strips of material drawn between two
// sides across a hole, found by what they are, in the steps of StripRule.
#include <array>

#include "Polyline/arrangement_face_steps.h"

namespace piece_arrangement {

// A spoke between a hub and a rim, a rib or a bridge across an opening, the
// bars of a grille: a hole between two sides drawn as a pair, from material
// to material, that the part takes as material whatever its width or how
// many there are. The steps, each beside its code in arrangement_strips.cpp
// and arrangement_strip_ladders.cpp:
// 1. FindSides: the sides a strip may have, the runs of lines that only
//    divide (no side of a closed outline) from one outline's side to
//    another's: any curve, in any number of pieces meeting end to end; a
//    centre line drawn across the whole part is a side only where it runs
//    inside the strip.
// 2. FindGaps: the holes between two such sides that face each other as a
//    strip's two sides do (holes of the part's own reading, OwnHole: inside
//    a frame, the material between lines across it, as a wheel's spokes
//    read inside a sheet's border): they neither meet nor cross, each lies on the
//    hole's side of the other, and they run the same way from one end of
//    the hole to the other (two sides along one line, facing away from
//    each other, are a window's, not a strip's), and they are not both
//    centre marks across round ends (drawn to them or a little past them),
//    which lie inside the hole they mark.
// 3. FromMaterialToMaterial: a gap is a strip's place when it runs from
//    material to material: its sides run from an outline's side to
//    another's, beyond each side the hole goes on, and across its ends
//    lies material.
// 4. LinkLadders and ReadLadder: sides side by side across a hole make a
//    ladder, in which each side pairs with the one before or the one after,
//    or with both when it runs along the middle of a strip (a centre line);
//    the likeliest reading is taken (the fewest sides with a hole on both
//    sides or material on both off a strip's middle, then the strips
//    tapering least, then the narrowest), and where it is open (sides
//    equally spaced, or sides that pair with two others on one side) the
//    gaps stay holes and are told.
// 5. TellBeyondLimits: a gap that tapers more than kMostTaper, neither of
//    whose sides bounds a strip taken, stays a hole and is told.
class StripRule {
public:
    StripRule(const FaceSteps& steps, std::vector<char>& solid);

    // Flips the faces of the strips taken to material, and counts in
    // `open` (openFills, with a point inside the first) the gaps whose
    // reading stays open or lies beyond the rule's limits.
    void Run(PieceArrangement& open);

    // A strip's sides taper by no more than this, in degrees (a little more
    // than a third of a right angle): sides drawn as a pair run alongside
    // each other, and lines that spread further apart bound a wedge or a
    // corner. Windows between strips may taper within it too (those between
    // a wheel's spokes by 360° over their number); the ladder tells the
    // strips from them, taking those that taper least.
    static constexpr double kMostTaper = 35;
    // Gaps alike, to tell a side that runs along the middle of a strip (a
    // centre line, as far from both) or a reading left open: tapering
    // within kAlikeTaper degrees, as wide within kAlikeWidth of the wider.
    // Sides drawn as a pair by hand keep their widths within a tenth; a
    // grille or a wheel drawn by a program keeps them exactly.
    static constexpr double kAlikeTaper = 2;
    // A side turns by no more than this at any point, in degrees: a curve
    // flattened into chords turns by a few degrees at each (an arc of 10
    // join tolerances' radius by 25°), while lines that meet at a right
    // angle, or at any corner sharper than half of one, make two sides.
    static constexpr double kMostTurn = 45;
    static constexpr double kAlikeWidth = 0.1;

private:
    static constexpr Index kNone = Arrangement::kNone;

    // A run of lines that only divide: its half-edges in order, from its
    // first point to its last.
    struct Side {
        std::vector<Index> halves;
        Index first = 0, last = 0;  // its end nodes
        Point from, to;             // its first and last points
        double length = 0;
        bool round = false;  // it closes on itself
        bool bent = false;   // it turns a corner within a piece
        bool mark = true;    // all its pieces are centre marks
    };
    // A hole between two sides that face each other.
    struct Gap {
        Index p = 0, q = 0;          // the sides, p < q
        int pSide = 0, qSide = 0;    // the side of each (0 left, 1 right) the gap lies on
        std::vector<Index> faces;
        bool within = true;          // within the rule's limits
        bool valid = true;           // a strip's place (FromMaterialToMaterial)
        double taper = 0;            // degrees, between the sides as they run along the gap
        double width = 0;            // its area over its sides' mean length
    };
    // How a face sees a side: the side, and which of its sides (0 left,
    // 1 right) the face lies on.
    struct Seen {
        Index side;
        int which;
        bool operator<(const Seen& o) const { return std::pair(side, which) < std::pair(o.side, o.which); }
        bool operator==(const Seen& o) const { return side == o.side && which == o.which; }
    };

    void FindSides();
    // Links the dividing edges that go on into each other at a node: the
    // edges of a piece that runs on through it, and two edges that alone
    // meet there. By edge end (2 e + 0 at u, 2 e + 1 at v): the edge end it
    // goes on into, or kNone.
    std::vector<Index> LinkDividingEdges() const;
    // The way edge end e (2 e + 0 at u, 2 e + 1 at v) leaves its node.
    Point Heading(Index end) const;
    // Whether the edges of ends a and b, which meet at a node, run on into
    // each other there, turning by no more than kMostTurn.
    bool Smooth(Index a, Index b) const;
    // Whether edge e turns by more than kMostTurn at one of its points.
    bool Bent(Index e) const;
    void FindGaps();
    // The gap two sides seen from a face make, when they face each other.
    std::optional<Gap> Facing(const Seen& p, const Seen& q) const;
    // Which side (0 left, 1 right) of side s the point lies on, by the side's
    // segment nearest to it.
    int SideOf(Index s, const Point& at) const;
    // The point half way along side s.
    Point Middle(Index s) const;
    bool Meet(Index p, Index q) const;
    // Keeps gap g valid when it is a strip's place, and sets its width.
    void FromMaterialToMaterial(Index g);
    // Adds to gap g the faces of its fill beyond sides that cross it (a
    // brace's other strip, a line from a wall cutting a corner off), that
    // lie on the inner side of each of its two sides they touch.
    void GrowAcrossCrossings(Index g);
    // Whether face c is a hole of its part's own reading: its fill turned
    // by the closed outlines kept as drawn around its part, as it reads
    // inside one of them when there are any. A part inside a frame (a sheet's
    // border, an outer plate's outline) reads as inside the outline nearest
    // it alone, its fills all turned: its strips of hole between material
    // become holes as those of material between holes become material.
    bool OwnHole(Index c) const;
    // Whether the gap lies in no island kept as drawn inside its part's face
    // (its middle may): as many closed outlines kept as drawn lie round it
    // as round its part, but for pairs.
    bool OutsideIslands(const Gap& gap);
    // The sides' ladders, and which of them pair with more than one side on
    // a side of theirs (forked_, by ladder root).
    void LinkLadders();
    Index LadderOf(Index s);
    // The gaps of the ladder of side `from`, in turn, and whether they go
    // round.
    std::pair<std::vector<Index>, bool> Rungs(Index from) const;
    // Reads one ladder: its strips taken are flipped, or told when the
    // reading is open.
    void ReadLadder(const std::vector<Index>& order, bool round);
    bool Alike(const Gap& a, const Gap& b) const;
    void TellBeyondLimits();
    void Tell(Index g);

    const FaceSteps& f_;
    const Arrangement& a_;
    std::vector<char>& solid_;
    std::vector<Side> sides_;
    std::vector<Index> sideOf_;  // by edge: its side, or kNone
    std::vector<char> along_;    // by edge: its half-edge 2 e runs the way its side does
    mutable std::vector<std::vector<Index>> sideNodes_;  // by side: its nodes, sorted (made when first asked)
    std::vector<Gap> gaps_;
    std::vector<Index> gapOfFace_;          // by cycle, within FromMaterialToMaterial: its gap, or kNone
    std::vector<std::array<Index, 2>> at_;  // by side: its gap on its left and on its right
    std::vector<Index> ladder_;             // by side: union-find of the ladders
    std::vector<char> forked_;              // by ladder root
    std::vector<char> flip_;                // by cycle
    std::vector<char> bounds_;              // by side: it bounds a strip taken
    std::optional<std::vector<Arrangement::LoopBox>> kept_;
    int told_ = 0;
    Point firstTold_;
};

}  // namespace piece_arrangement
