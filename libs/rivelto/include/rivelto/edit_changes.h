#pragma once
// EditChanges: what an edit of the part or of the stock changed beyond
// the change the user asked for, returned to the command that ran it,
// which tells the user once. The document model shows no dialog for
// these. Lengths are millimetres.
#include <optional>

#include "rv/point.h"

struct EditChanges {
    // The Max Depth the user chose, which the new stock is not deep enough
    // for, and the depth it became: the stock's height.
    std::optional<double> depthReplaced;
    double depthNow = 0.0;
    // A flip or quick-flip job's block resized with the part: its new size.
    std::optional<Point> blockResized;

    // Takes in what a later step of the same edit changed: the depth the
    // user chose stays the first one replaced, the depth and the block
    // become the later ones.
    void Add(const EditChanges& later)
    {
        if (later.depthReplaced) {
            if (!depthReplaced) depthReplaced = later.depthReplaced;
            depthNow = later.depthNow;
        }
        if (later.blockResized) blockResized = later.blockResized;
    }
};
