#pragma once
// JobRecord: the job as it was before an edit of the part or of its stock
// (scale, set size, rotate, translate, orient, replace, a new stock), kept
// by the edit for its undo, which gives it back whole and in one order:
// the layout first (the set-ups and their toolpaths: a job the edit made
// one-sided is two-sided again, with the toolpaths it lost), then, once
// the caller has given the part back, the stock, program zero, the
// set-ups' maximum depths and whether the user chose them, the machining
// regions, and the toolpaths' picked contours and drilling positions. The
// selections are given back to every set-up's toolpaths, so that the order
// matters: they go to the toolpaths of a set-up only once it is back.
//
// Lengths are millimetres.
#include <memory>
#include <vector>

#include "rivelto/job.h"
#include "rivelto/selection_carry.h"
#include "rv/point.h"

class CGeometry;
class CStock;
class cam_setup;

class JobRecord {
public:
    explicit JobRecord(const CJob& job);

    // The set-ups as recorded (CJob::RestoreTwoSidedLayout), untold.
    void RestoreLayout(CJob& job) const;
    // After RestoreLayout and the part given back: the stock (told to the
    // watchers; a quick-flip job with the set-ups recorded gets both its
    // blocks back as they were, whatever its cuts are now), program zero,
    // the depths (when the job holds the set-ups recorded: set-ups made
    // since keep the depths their stock gave them),
    // the regions and the selections,
    // every toolpath marked for calculating again and the job modified.
    // part: the part as given back (may be null); a picked contour that
    // lies on one of its edges takes that edge's id, as the contour picker
    // knows a contour by it.
    void RestoreRest(CJob& job, const CGeometry* part) const;

private:
    CJob::TwoSidedLayout layout_;
    std::shared_ptr<CStock> stock_;
    Point zero_;
    int zeroCodes_[3] = {0, 0, 1};
    std::vector<std::shared_ptr<cam_setup>> setups_;  // the set-ups the depths are of
    CJob::Depths depths_;
    JobSelections selections_;
};
