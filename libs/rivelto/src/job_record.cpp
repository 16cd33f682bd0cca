#include "rivelto/job_record.h"

#include "camlib/cam_setup.h"
#include "rv/rigid_transform.h"

JobRecord::JobRecord(const CJob& job)
    : layout_(job.KeepTwoSidedLayout()),
      stock_(job.GetStock()),
      zero_(job.GetProgramZero()),
      depthChosen_(job.IsMaxDepthChosen()),
      selections_(TakeSelections(job))
{
    job.GetProgramZeroCodes(zeroCodes_[0], zeroCodes_[1], zeroCodes_[2]);
    setups_ = job.GetSetups();
    for (const auto& setup : setups_) depths_.push_back(setup->GetMaxDepth());
}

void JobRecord::RestoreLayout(CJob& job) const
{
    job.RestoreTwoSidedLayout(layout_);
}

void JobRecord::RestoreRest(CJob& job, const CGeometry* part) const
{
    if (stock_) job.SetStock(stock_);
    // The codes place the zero on the same stock as before; a half turn
    // about Z keeps the stock, so every toolpath is marked regardless.
    job.SetZeroPoint(zero_);
    job.SetProgramZero(zeroCodes_[0], zeroCodes_[1], zeroCodes_[2]);
    if (job.GetSetups() == setups_) job.RestoreMaxDepths(depths_, depthChosen_);
    GiveSelectionsBack(job, selections_);
    // The part given back may have new edge ids: the contours take them.
    CarrySelections(job, part, RigidTransform());
    job.InvalidateAll();
    job.MarkModified();
}
