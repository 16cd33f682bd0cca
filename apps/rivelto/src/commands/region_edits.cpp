/*
 * Changes a job's two region lists so that each change can be undone. Each edit first pushes an
 * entry that copies both lists, then alters them in place, then invalidates the job. The entry
 * must be made before the lists change, since its constructor reads them as they stand. It shares
 * ownership of the job, so the job lives at least as long as the entry.
 */
#include "commands/region_edits.h"

#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/undo.h"

#include <utility>

namespace {

class undoRemoveRegion final : public undo::rvUndo {
public:
    explicit undoRemoveRegion(std::shared_ptr<CJob> job)
        : job_(std::move(job)), machine_(job_->MachineBoundary()), exclusion_(job_->MachineExclusion())
    {
    }

    double QueryNumber() const override { return 0.0; }
    std::wstring GetName() const override { return L"Undo Remove Region"; }
    void SetName(std::wstring) override {}
    bool QueryFlag() const override { return true; }
    bool QueryOtherFlag() const override { return false; }
    bool Undo() override
    {
        // Swapping rather than assigning leaves the replaced lists in the entry, so a second Undo
        // would bring them back.
        std::swap(machine_, job_->MachineBoundary());
        std::swap(exclusion_, job_->MachineExclusion());
        job_->InvalidateAll();
        return true;
    }

private:
    std::shared_ptr<CJob> job_;
    std::vector<CPolyline> machine_;
    std::vector<CPolyline> exclusion_;
};

// The undo step of the change about to be made.
void PushRegionUndo(CRiveltoDoc& doc)
{
    doc.PushUndo(MakeRegionUndo(doc.GetJob()));
}

}  // namespace

std::shared_ptr<undo::rvUndo> MakeRegionUndo(const std::shared_ptr<CJob>& job)
{
    return std::make_shared<undoRemoveRegion>(job);
}

void AddRegion(CRiveltoDoc& doc, CPolyline outline, bool exclusion)
{
    PushRegionUndo(doc);
    CJob& job = *doc.GetJob();
    (exclusion ? job.MachineExclusion() : job.MachineBoundary()).push_back(std::move(outline));
    job.InvalidateAll();
}

bool RemoveRegionRow(CRiveltoDoc& doc, int row)
{
    CJob& job = *doc.GetJob();
    const auto machineCount = static_cast<int>(job.MachineBoundary().size());
    const auto exclusionCount = static_cast<int>(job.MachineExclusion().size());
    if (row < 0 || row >= machineCount + exclusionCount) return false;
    // The row is checked before this, so a refused row leaves no entry on the undo stack.
    PushRegionUndo(doc);
    // With 2 machine regions and 3 keep-outs, row 3 is past the machine list and erases keep-out
    // index 3 - 2 = 1.
    if (row < machineCount) job.MachineBoundary().erase(job.MachineBoundary().begin() + row);
    else job.MachineExclusion().erase(job.MachineExclusion().begin() + (row - machineCount));
    job.InvalidateAll();
    return true;
}

void ClearRegions(CRiveltoDoc& doc)
{
    PushRegionUndo(doc);
    CJob& job = *doc.GetJob();
    job.MachineBoundary().clear();
    job.MachineExclusion().clear();
    job.InvalidateAll();
}
