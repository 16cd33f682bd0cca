#pragma once
// EditChanges: what an edit of the part or of the stock changed beyond
// the change the user asked for, returned to the command that ran it,
// which tells the user once. The document model shows no dialog for
// these. Lengths are millimetres.
#include <optional>
#include <string>
#include <vector>

#include "rv/point.h"

struct EditChanges {
    // The Max Depth the user chose, which the new stock is not deep enough
    // for, and the depth it became: the stock's height, or a quick flip's
    // first depth, down to the part's bottom.
    std::optional<double> depthReplaced;
    double depthNow = 0.0;
    // A flip or quick-flip job's block resized with the part: its new size.
    std::optional<Point> blockResized;
    // A quick-flip job the part or the stock no longer fits, made a 3-axis
    // job with its first set-up only, and the toolpaths removed with the
    // block or the second set-up, by name.
    bool madeOneSided = false;
    std::vector<std::wstring> toolpathsRemoved;
    // Program zero, which lay at a point of the user's own: where it is
    // now, in words.
    std::optional<std::wstring> zeroMovedTo;
    // Selections made on the part that could not follow it, each step's in
    // the words of DroppedSelections::Message.
    std::vector<std::wstring> selectionsDropped;

    // Nothing of the kind changed.
    bool Empty() const
    {
        return !depthReplaced && !blockResized && !madeOneSided && toolpathsRemoved.empty() && !zeroMovedTo &&
               selectionsDropped.empty();
    }

    // Takes in what a later step of the same edit changed: the depth the
    // user chose stays the first one replaced, the depth, the block and
    // the zero become the later ones, the removed toolpaths and dropped
    // selections add up.
    void Add(const EditChanges& later)
    {
        if (later.depthReplaced) {
            if (!depthReplaced) depthReplaced = later.depthReplaced;
            depthNow = later.depthNow;
        }
        if (later.blockResized) blockResized = later.blockResized;
        if (later.madeOneSided) madeOneSided = true;
        toolpathsRemoved.insert(toolpathsRemoved.end(), later.toolpathsRemoved.begin(), later.toolpathsRemoved.end());
        if (later.zeroMovedTo) zeroMovedTo = later.zeroMovedTo;
        selectionsDropped.insert(selectionsDropped.end(), later.selectionsDropped.begin(),
                                 later.selectionsDropped.end());
    }
};
