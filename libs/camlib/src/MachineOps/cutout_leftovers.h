#pragma once
// What a cut-out leaves uncut of a region it works in (an opening, or the
// space round the part), found exactly with polygon operations and
// measured.
//
// The cutter's axis stands anywhere in the free region F; it cuts F grown
// by its radius r, C, and leaves L = region - C, taken in the pieces that
// lie further than the tolerance from C (the thin skin the paths leave
// beyond the radius would join them all). Each piece is measured: the
// walls of the region it lies against, a chain of them from where the cut
// leaves the walls to where it meets them again, with the angle the chain
// turns through, and its depth, the largest distance from those walls to
// the cut, within the piece.
//
// What a round cutter must leave in any inside corner of a right angle or
// wider is its fillet, no deeper than r (sqrt 2 - 1): a piece against one
// chain of walls turning no more than 135° (a corner, a corner
// rounded smaller than the cutter, a short wall ending at a rim: a recess
// wider than the cutter but shallower than its radius) and no deeper than
// that and the tolerance is not named. Every other piece is named once, by
// what it is:
//  - a slot, notch or gap the cutter cannot enter: the cutter does not
//    touch the walls on either side of it flat (it swings round the rims
//    of its mouth), or it lies past a rim, or against more than one chain;
//  - an inside corner sharper than a right angle: the cutter touches both
//    walls flat and the walls meet in a point (within a quarter of the
//    cutter's radius); named with the depth left;
//  - a tapered slot's narrow end: the cutter touches both walls flat and
//    they end apart; named with the length left (its depth).
// A round hole the cutter fits leaves only its facets' slivers, within the
// tolerance: nothing.
//
// Units are those of the polygons (OutlineFromAbove's); polygon sets give
// outer boundaries counter-clockwise and holes clockwise.
#include <functional>

#include "camlib/op_cutout.h"
#include "rv/clipper_tree.h"

namespace cam::ops {

// What the cutter, its axis anywhere in `free`, leaves of `region` beyond
// the tolerance and its fillets (above), counting only the pieces whose
// outer boundary `counted` accepts (a piece outside the machining regions
// is not); lengths in the polygons' units. The arcs are made within `arc`.
CutoutLeftovers LeftUncutIn(const ClipperZ::Paths& region, const ClipperZ::Paths& free, double radius,
                            double tolerance, double arc, const std::function<bool(const ClipperZ::Path&)>& counted);

}  // namespace cam::ops
