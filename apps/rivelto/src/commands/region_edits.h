#pragma once
// The edits of a job's machining regions (CJob::MachineBoundary, the
// regions to machine inside, and CJob::MachineExclusion, those to keep out
// of), each one undo step of the document titled "Undo Remove Region"
// whether it added, removed or cleared. Every edit and its undo mark every
// operation of the job for calculating again, since the regions limit
// every toolpath.
#include "rv/polyline.h"

#include <memory>
#include <vector>

class CJob;
class CRiveltoDoc;
namespace undo {
class rvUndo;
}

// An undo entry holding copies of the job's two region lists as they are
// now; its Undo swaps them back into the job and marks every operation.
std::shared_ptr<undo::rvUndo> MakeRegionUndo(const std::shared_ptr<CJob>& job);

// Appends the outline to the keep-out list (exclusion) or the machine list.
void AddRegion(CRiveltoDoc& doc, CPolyline outline, bool exclusion);
// Removes the region of the list row (rows: machine regions, then keep-out
// regions); false, with no undo step, for a row past both lists.
bool RemoveRegionRow(CRiveltoDoc& doc, int row);
// Empties both lists (one undo step even when both were empty).
void ClearRegions(CRiveltoDoc& doc);
