#pragma once
// What a cut-out leaves uncut of a region it works in (an opening, or the
// space round the part), found exactly with polygon operations.
//
// The cutter's axis stands anywhere in the free region F; it cuts F grown
// by its radius r, C, and leaves L = region - C. Of L, what a round cutter
// leaves in a corner it turns in is its fillet: where the axis turns round
// a corner of F with the cutter's edge touching a wall flat on either side,
// and the lines of those walls meet ahead of it, the fillet is what lies
// between the arc its edge sweeps and the region's boundary from the one
// touch to the other. A corner of the walls, sharp or rounded smaller than
// the cutter, leaves that fillet and no more. A notch or a keyway the
// cutter passes by, a slot it cannot enter, leave more: there the edge
// swings round the rim's corners and touches no wall flat, or the walls it
// touches run side by side and never meet. L is taken in the pieces that
// lie further than the tolerance from C (the thin skin the paths leave
// beyond the radius would join them all); a piece is left uncut (named)
// when some of it lies further than the tolerance from every fillet too;
// one that does not (a fillet) is not.
//
// Units are those of the polygons (OutlineFromAbove's); polygon sets give
// outer boundaries counter-clockwise and holes clockwise.
#include <functional>

#include "rv/clipper_tree.h"

namespace cam::ops {

// The number of pieces of `region` that the cutter, its axis anywhere in
// `free`, leaves uncut beyond its fillets by more than `tolerance` (slots,
// notches, keyways it cannot enter), counting only those whose outer
// boundary `counted` accepts (a piece outside the machining regions is
// not). The arcs are made within `arc`.
int LeftUncut(const ClipperZ::Paths& region, const ClipperZ::Paths& free, double radius, double tolerance,
              double arc, const std::function<bool(const ClipperZ::Path&)>& counted);

}  // namespace cam::ops
