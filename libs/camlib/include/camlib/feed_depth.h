#pragma once
// How deep an operation's calculated moves feed: what tells a toolpath that
// cuts from one that only moves the cutter about (every feed at the top of
// the stock or above it, or no feed at all).
class CMachineOp;

// How far below the top of the stock (mm) a feed must reach to cut: a
// micron, less than a machine can make.
inline constexpr double kLeastCut = 0.001;

// The lowest height (mm, in the frame the operation was calculated in) that
// its feed moves reach: plunges, straight feeds, arcs and drilling plunges;
// rapid moves and retracts do not count. +infinity when the moves hold no
// feed. The moves are read whether the operation is shown or not
// (CMachineOp::EmitMoves); nothing of it changes.
double LowestFeedHeight(const CMachineOp& op);

// Some feed of the operation reaches more than kLeastCut below top (mm, in
// the frame the operation was calculated in).
bool FeedsBelow(const CMachineOp& op, double top);
