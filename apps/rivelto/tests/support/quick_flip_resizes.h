#pragma once
// Set Geometry Size on a quick flip, worked out by hand: the 90 × 70 × 20
// box quick-flipped out of a 100 × 80 × 30 block, its bottom 2 above the
// block's (the dialog's Offset from Stock Bottom), a Max Depth of 25
// typed. Each size is of X, the part scaled as a whole.
#include "rv/point.h"

namespace rivelto::test {

struct QuickFlipResize {
    const char* size;     // X, typed
    Point block;          // the block's size after it
    double depth;         // the Max Depth after it
    bool typed;           // still the depth typed
    const wchar_t* told;  // the one message
};

// In turn: the block and the typed depth follow the part while the block
// is that deep. 45 × 35 × 10 in a block 50 × 40 × 15: 25 is deeper than
// that, and the depth reaches the part's bottom, 2 above the block's.
inline const QuickFlipResize kQuickFlipResizes[] = {
    {"120", Point(133.333, 106.667, 40), 25, true,
     L"Warning|The stock block was resized with the part: the programs are laid out for a block of 133.333 mm × "
     L"106.667 mm × 40.000 mm."},
    {"140", Point(155.556, 124.444, 46.667), 25, true,
     L"Warning|The stock block was resized with the part: the programs are laid out for a block of 155.556 mm × "
     L"124.444 mm × 46.667 mm."},
    {"45", Point(50, 40, 15), 13, false,
     L"Warning|The Max Depth you set, 25.000 mm, is deeper than the new stock: it is now 13.000 mm.\nThe stock "
     L"block was resized with the part: the programs are laid out for a block of 50.000 mm × 40.000 mm × 15.000 "
     L"mm."},
};

}  // namespace rivelto::test
