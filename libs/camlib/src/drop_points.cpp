/*
 * Drops a cutter at many points in parallel, for a polyline, a list of point pointers or a vector.
 * Each point is first set to the floor height, rounded to float, then handed to the target's Drop,
 * and the result replaces the point in place. The workers share the target, the cutter and the
 * progress node, while each index belongs to one range, so no two write the same element.
 */
#include "camlib/drop_along_path.h"

#include "camlib/drop_cutter_target.h"

#include "rv/assert.h"
#include "rv/parallel_for.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"

#include <climits>
#include <iterator>
#include <vector>

namespace {

constexpr int kChunk = 1000;

// One step for a dropped point; false when the loop should stop.
bool StepOne(rv::progress* progress)
{
    // Without a progress object there is nothing to cancel, so the loop goes on.
    return progress == nullptr || progress->Step();
}

}  // namespace

bool DropPolylinePoints(const cam::DropCutterTarget& target, CPolyline& polyline, const drop_cutter& cutter,
                        double floor, std::shared_ptr<rv::progress> progress)
{
    const int count = polyline.Size();
    rv::progress* node = progress.get();
    // A reset would clear a Cancel pressed before the call.
    if (node && !node->IsCancelled()) node->Reset(count);
    const float z = static_cast<float>(floor);
    ParallelFor(count, [&](int begin, int end) {
        // Cancelling is looked at once per range; a range skipped here leaves its points at their
        // old heights.
        if (node && node->IsCancelled()) return;
        for (int i = begin; i < end; ++i) {
            CLPoint point(polyline[i]);
            point.z = z;
            target.Drop(point, cutter, false);
            polyline[i] = Point(point);
        }
        // Counts the whole range in one step, against the total of points given to Reset.
        if (node) node->Step(end - begin);
    }, kChunk);
    if (node) node->Finish();
    return true;
}

bool DropPointList(const cam::DropCutterTarget& target, ClPointPtrList& points, const drop_cutter& cutter,
                   double floor, std::shared_ptr<rv::progress> progress)
{
    RV_ASSERT(points.size() <= static_cast<std::size_t>(INT_MAX));
    const int count = static_cast<int>(points.size());
    // The first node of every chunk, found in one walk, so that no chunk
    // walks the list from its head.
    std::vector<ClPointPtrList::iterator> chunkStarts;
    // Room for a last, partly filled chunk: 2500 points give 2500 / 1000 + 1 = 3 starts.
    chunkStarts.reserve(static_cast<std::size_t>(count / kChunk + 1));
    int index = 0;
    for (auto it = points.begin(); it != points.end(); ++it, ++index) {
        if (index % kChunk == 0) chunkStarts.push_back(it);
    }
    rv::progress* node = progress.get();
    const float z = static_cast<float>(floor);
    ParallelFor(count, [&](int begin, int end) {
        // A range beginning at 2500 takes the start of chunk 2 and walks 500 nodes on, so begin
        // need not be a multiple of kChunk.
        auto it = chunkStarts[static_cast<std::size_t>(begin / kChunk)];
        std::advance(it, begin % kChunk);
        for (int i = begin; i < end; ++i, ++it) {
            CLPoint& point = **it;
            point.z = z;
            target.Drop(point, cutter, false);
            if (!StepOne(node)) return;
        }
    }, kChunk);
    if (node) node->Finish();
    return true;
}

bool DropPointVector(const cam::DropCutterTarget& target, std::vector<CLPoint>& points, const drop_cutter& cutter,
                     double floor, std::shared_ptr<rv::progress> progress)
{
    RV_ASSERT(points.size() <= static_cast<std::size_t>(INT_MAX));
    rv::progress* node = progress.get();
    const float z = static_cast<float>(floor);
    ParallelFor(static_cast<int>(points.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            CLPoint& point = points[static_cast<std::size_t>(i)];
            point.z = z;
            target.Drop(point, cutter, false);
            if (!StepOne(node)) return;
        }
    }, -1);
    if (node) node->Finish();
    return true;
}
