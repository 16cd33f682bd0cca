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
    // The block a flip or quick-flip job was laid out on (material clamped
    // on the machine, not the part's own box), before the edit's first
    // step that fitted the stock to the part: its size. With it, once the
    // edit is done, the block the job is laid out on: its size, whether it
    // is the part's own box, and where program zero lies on it, in words
    // (ZeroPlaceWords). A block of another size than the user's is named.
    std::optional<Point> usersBlock;
    std::optional<Point> blockNow;
    bool blockIsPart = false;
    std::wstring zeroNow;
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
               selectionsDropped.empty() && !BlockReplaced();
    }

    // The job is laid out on a block of another size than the user's.
    bool BlockReplaced() const
    {
        constexpr double kSameSize = 1e-4;  // mm: the boxes come from float corners
        return usersBlock && blockNow && blockNow->Distance(*usersBlock) > kSameSize;
    }

    // Takes in what a later step of the same edit changed: the depth the
    // user chose stays the first one replaced, the depth, the block and
    // the zero become the later ones (the user's block stays the first),
    // the removed toolpaths and dropped selections add up.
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
        if (!usersBlock) usersBlock = later.usersBlock;
        if (later.blockNow) {
            blockNow = later.blockNow;
            blockIsPart = later.blockIsPart;
            zeroNow = later.zeroNow;
        }
        selectionsDropped.insert(selectionsDropped.end(), later.selectionsDropped.begin(),
                                 later.selectionsDropped.end());
    }
};

class CJob;
struct BoundingBox;

// Before an edit that may fit the stock to the part (part: the part's box
// as the edit finds it): the job's block as the user's
// (EditChanges::usersBlock), once per edit, the first step's. Only a block
// laid out to be turned over (a flip or quick-flip job's), or any job's
// with anyJob, and never one that is the part's own box. Nothing without
// changes or a stock.
void NoteUsersBlock(const CJob& job, const BoundingBox& part, EditChanges* changes, bool anyJob = false);
// Once a step of the edit is done (part: the part's box now): the block
// the job is laid out on and where program zero lies on it
// (EditChanges::blockNow, blockIsPart, zeroNow); the last step's stands.
void NoteBlockNow(const CJob& job, const BoundingBox& part, EditChanges* changes);
