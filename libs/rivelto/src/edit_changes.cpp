#include "rivelto/edit_changes.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/job.h"
#include "rivelto/program_zero_place.h"
#include "rv/bounding_box.h"
#include "rv/translate.h"

#include <memory>

namespace {

// Boxes this close are the same (mm): they come from float corners.
constexpr double kSameCorner = 1e-4;

bool SameBox(const BoundingBox& a, const BoundingBox& b)
{
    return a.min.Distance(b.min) <= kSameCorner && a.max.Distance(b.max) <= kSameCorner;
}

}  // namespace

void NoteUsersBlock(const CJob& job, const BoundingBox& part, EditChanges* changes, bool anyJob)
{
    if (!changes || changes->usersBlock) return;
    const std::shared_ptr<CStock> stock = job.GetStock();
    if (!stock || (job.IsThreeAxis() && !anyJob)) return;
    const BoundingBox block = stock->GetBounds();
    if (SameBox(block, part)) return;
    changes->usersBlock = block.Size();
}

void NoteBlockNow(const CJob& job, const BoundingBox& part, EditChanges* changes)
{
    const std::shared_ptr<CStock> stock = job.GetStock();
    const std::shared_ptr<cam_setup> first = job.GetSetup(0);
    if (!changes || !stock || !first) return;
    const BoundingBox block = stock->GetBounds();
    changes->blockNow = block.Size();
    changes->blockIsPart = SameBox(block, part);
    changes->zeroNow = ZeroPlaceWords(FindZeroPlace(*first), &TranslateText);
}
