#pragma once
// The loops of a part's outline seen from above made to keep only the
// corners their shape needs, without ever giving up material: every change
// either drops a corner that lies on its neighbours' line within a
// rounding, or adds to the material (fills a crack, lays a chord or a line
// outside a curve). Loops are closed paths in integer units (no point
// repeated at the end), the material on their left: outer boundaries
// counter-clockwise, holes clockwise. Work is linear in the corners (or
// n log n), whatever their shape: a loop of needless corners costs no more
// than its corners.
#include "rv/clipper_path.h"

namespace cam {

// The loop with its cracks and slits filled, walking it once with a
// stack from its lowest, then leftmost corner that is not a crack's tip
// (so that the same loop gives the same corners wherever its listing
// starts and wherever its cracks lie): a corner between
// neighbours a and c goes when it repeats one of them, when a, b and c lie
// exactly on a line, when a and c are one (a spike of no width), or when
// the loop turns right there (the material's re-entrant corner) and a lies
// within `narrow` of c: the triangle it leaves out of the material is a
// crack, a slit or the tip of a slot narrower than `narrow`, which a
// closing of the material by narrow / 2 fills too, and a chord of a curve
// no longer than that. A hole narrower
// than that goes altogether (an empty result), a material loop never.
ClipperZ::Path TightenLoop(const ClipperZ::Path& loop, double narrow);

// The loop simplified within `within` (units, Douglas-Peucker from its
// lowest, then leftmost corner, so that alike loops wherever they lie are
// simplified alike) and moved out where that would cut the material: each
// chord whose dropped corners stand more than `flat` beyond it on the free
// side is laid that far out (and a unit more, for the rounding of the new
// corners), and the chords' lines are joined where they meet, or by a step
// at the corner where they run nearly parallel. A chord no corner stands
// beyond stays where it is: straight walls keep their exact places. The
// result holds all the material of the loop but what lies within `flat`
// of it, and lies within `within` and a unit of it; it may cross itself by
// that much, which a union of the loops sorts out. Fewer than three
// corners give an empty loop.
ClipperZ::Path SimplifyOutward(const ClipperZ::Path& loop, double within, double flat);

}  // namespace cam
