#include "rivelto/job_record.h"

#include "camlib/cam_setup.h"
#include "rv/rigid_transform.h"

JobRecord::JobRecord(const CJob& job)
    : layout_(job.KeepTwoSidedLayout()),
      stock_(job.GetStock()),
      zero_(job.GetProgramZero()),
      setups_(job.GetSetups()),
      depths_(job.KeepDepths()),
      selections_(TakeSelections(job))
{
    job.GetProgramZeroCodes(zeroCodes_[0], zeroCodes_[1], zeroCodes_[2]);
}

void JobRecord::RestoreLayout(CJob& job) const
{
    job.RestoreTwoSidedLayout(layout_);
}

void JobRecord::RestoreRest(CJob& job, const CGeometry* part) const
{
    const bool sameSetups = job.GetSetups() == setups_;
    // A quick-flip job's second block follows from its first by the cuts it
    // has now, which the edit may have changed: both are given back.
    if (stock_ && job.IsQuickFlip() && sameSetups && layout_.secondStock)
        job.LayOutQuickFlip(stock_, layout_.secondStock, depths_.quickFlipOffset);
    else if (stock_)
        job.SetStock(stock_);
    // The codes place the zero on the same stock as before; a half turn
    // about Z keeps the stock, so every toolpath is marked regardless.
    job.SetZeroPoint(zero_);
    job.SetProgramZero(zeroCodes_[0], zeroCodes_[1], zeroCodes_[2]);
    if (sameSetups) job.RestoreDepths(depths_);
    GiveSelectionsBack(job, selections_);
    // The part given back may have new edge ids: the contours take them.
    CarrySelections(job, part, RigidTransform());
    job.InvalidateAll();
    job.MarkModified();
}
