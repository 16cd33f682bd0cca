// What an edit changed beyond the change asked for, in the words the user
// reads: the block a flip or quick-flip job is laid out on once the part no
// longer fits the user's, named with its size, the user's size and program
// zero on it (the part's own box's top is the part's top); a block kept at
// the user's size is not named; a resized block is told once. The changes
// travel to the command that tells them (a loader's to its orientation) and
// come back whole.
#include "commands/edit_changes_text.h"

#include "rivelto/edit_changes.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace edit_changes_text_test {

namespace {

// A quick flip out of a 100 x 60 x 40 block whose part, turned a quarter
// about Z, is 43.19 x 85.82 x 27.22: the job made one-sided on the part's
// box, zero at the centre of its top.
EditChanges TurnedQuickFlip()
{
    EditChanges changes;
    changes.madeOneSided = true;
    changes.toolpathsRemoved = {L"Face", L"Stock Edge Prep"};
    changes.usersBlock = Point(100, 60, 40);
    changes.blockNow = Point(43.19, 85.82, 27.22);
    changes.blockIsPart = true;
    changes.zeroNow = L"the centre of the stock, Z 0 at its top";
    return changes;
}

TEST(EditChangesText, TheBlockThatReplacesTheUsersIsNamedWithItsSizeAndZero)
{
    const std::wstring oneSided = L"The part does not fit the Quick Flip block any more: the job is now a 3-Axis Job "
                                  L"with its Top Setup only.\nToolpaths laid out for the block or the Bottom Setup, "
                                  L"removed: \"Face\", \"Stock Edge Prep\"\n";
    struct Case {
        const char* why;
        EditChanges changes;
        bool mm;
        std::wstring expected;
    };
    EditChanges scaledOneSided = TurnedQuickFlip();
    scaledOneSided.blockIsPart = false;
    EditChanges kept;
    kept.usersBlock = Point(100, 60, 40);
    kept.blockNow = Point(100, 60, 40 + 5e-5);  // laid around the turned part: the same block
    kept.zeroNow = L"the centre of the stock, Z 0 at its top";
    EditChanges resized = kept;
    resized.blockNow = Point(200, 120, 80);
    resized.blockResized = Point(200, 120, 80);
    EditChanges grownOnly;
    grownOnly.blockResized = Point(200, 120, 80);
    const Case cases[] = {
        {"made one-sided on the part's own box", TurnedQuickFlip(), true,
         oneSided + L"The programs are now laid out on the part's own box, 43.190 mm × 85.820 mm × 27.220 mm, not on "
                    L"your block of 100.000 mm × 60.000 mm × 40.000 mm: program zero is at the centre of the stock, "
                    L"Z 0 at its top, the part's top. Give your block in Stock Dimensions before you cut from it."},
        {"in inches", TurnedQuickFlip(), false,
         oneSided + L"The programs are now laid out on the part's own box, 1.7004 in × 3.3787 in × 1.0717 in, not on "
                    L"your block of 3.9370 in × 2.3622 in × 1.5748 in: program zero is at the centre of the stock, Z "
                    L"0 at its top, the part's top. Give your block in Stock Dimensions before you cut from it."},
        {"made one-sided on another block", scaledOneSided, true,
         oneSided + L"The programs are now laid out on a block of 43.190 mm × 85.820 mm × 27.220 mm, not on your block "
                    L"of 100.000 mm × 60.000 mm × 40.000 mm: program zero is at the centre of the stock, Z 0 at its "
                    L"top. Give your block in Stock Dimensions before you cut from it."},
        {"the user's block kept", kept, true, L""},
        {"resized and laid out anew: told once", resized, true,
         L"The programs are now laid out on a block of 200.000 mm × 120.000 mm × 80.000 mm, not on your block of "
         L"100.000 mm × 60.000 mm × 40.000 mm: program zero is at the centre of the stock, Z 0 at its top. Give your "
         L"block in Stock Dimensions before you cut from it."},
        {"resized with the part", grownOnly, true,
         L"The stock block was resized with the part: the programs are laid out for a block of 200.000 mm × "
         L"120.000 mm × 80.000 mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EditChangesText(c.changes, c.mm), c.expected);
        EXPECT_EQ(c.changes.Empty(), c.expected.empty());
        // As a loader hands them to the orientation it queues.
        EXPECT_EQ(EditChangesText(EditChangesFromJSON(EditChangesToJSON(c.changes)), c.mm), c.expected);
    }
}

// The steps of one edit: the user's block is the first step's, the block
// and zero the last step's.
TEST(EditChangesText, AnEditsStepsKeepTheFirstUsersBlockAndTheLastBlock)
{
    EditChanges first;
    first.usersBlock = Point(100, 60, 40);
    first.blockNow = Point(100, 60, 40);
    first.zeroNow = L"the centre of the stock, Z 0 at its top";
    EditChanges later = TurnedQuickFlip();
    later.usersBlock = Point(43.19, 85.82, 27.22);
    first.Add(later);
    ASSERT_TRUE(first.usersBlock && first.blockNow);
    EXPECT_EQ(*first.usersBlock, Point(100, 60, 40));
    EXPECT_EQ(*first.blockNow, Point(43.19, 85.82, 27.22));
    EXPECT_TRUE(first.blockIsPart);
    EXPECT_TRUE(first.BlockReplaced());
}

}  // namespace

}  // namespace edit_changes_text_test
