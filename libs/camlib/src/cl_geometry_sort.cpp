// Sorting the cells of the cutter-location grid: each list by highest point,
// descending, with duplicates merged into one.
//
// Duplicates (the same object listed twice, such as the shared edge of two
// triangles added one by one) exchange normals: both take the more upward
// one. A duplicate may be listed in cells of several rows, which the
// parallel sort handles at once, so the sort only records the pairs; the
// normals are merged afterwards on one thread, row by row, as a serial sort
// would merge them.
#include "camlib/cl_geometry.h"

#include "camlib/drop_cutter.h"

#include "rv/parallel_for.h"
#include "rv/platform/large_pages.h"
#include "rv/progress.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace rv {

// A pair of same objects found next to each other: the list kind and the
// two indices, the one sorted first (lower or equal normal z) first.
struct cl_merge_pair {
    std::uint32_t kind;
    std::uint32_t first;
    std::uint32_t second;
};

namespace {

using merge_pair = cl_merge_pair;

// Sorts one list: by highest point; at equal highest points marked
// (vertical-surface) objects first, then by normal z; all ascending. Records
// the adjacent same pairs, keeps the first of each run of same objects and
// reverses the list, so that it runs from the highest point down.
template <class T>
void SortList(cl_geometry::cell_list& list, const platform::LargePageVector<T>& objects, std::uint32_t kind,
              std::vector<merge_pair>& merges)
{
    if (list.size() < 2) return;
    std::sort(list.begin(), list.end(), [&objects](std::uint32_t ia, std::uint32_t ib) {
        const T& a = objects[ia];
        const T& b = objects[ib];
        const float za = a.GetMaxZ(), zb = b.GetMaxZ();
        if (za != zb) return za < zb;
        if (a.IsVerticalSurface() != b.IsVerticalSurface()) return a.IsVerticalSurface();
        return a.GetNormal().z < b.GetNormal().z;
    });
    std::size_t kept = 1;
    for (std::size_t k = 1; k < list.size(); ++k) {
        if (objects[list[k - 1]].IsSame(objects[list[k]])) {
            merges.push_back(merge_pair{kind, list[k - 1], list[k]});
        } else {
            list[kept++] = list[k];
        }
    }
    list.resize(kept);
    std::reverse(list.begin(), list.end());
}

// How many of the list's first objects are exactly level.
template <class T>
std::uint32_t LeadingLevel(const cl_geometry::cell_list& list, const platform::LargePageVector<T>& objects)
{
    std::uint32_t n = 0;
    while (n < list.size() && drop_cutter::IsExactlyLevel(objects[list[n]])) ++n;
    return n;
}

// Both objects take the normal of the one with the larger normal z, the
// second one's when equal.
template <class T>
void MergeNormals(platform::LargePageVector<T>& objects, const merge_pair& pair)
{
    T& a = objects[pair.first];
    T& b = objects[pair.second];
    if (a.GetNormal().z > b.GetNormal().z) {
        b.SetNormal(a.GetNormal());
    } else {
        a.SetNormal(b.GetNormal());
    }
}

}  // namespace

void cl_geometry::SortCell(int i, int j, std::vector<cl_merge_pair>& pairs)
{
    cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * grid_.Width()];
    if (state.sorted) return;
    bucket_t& bucket = grid_.GetData(i, j);
    SortList(bucket.points, points_, kPoints, pairs);
    SortList(bucket.lines, lines_, kLines, pairs);
    SortList(bucket.triangles, triangles_, kTriangles, pairs);
    state.sorted = true;
}

void cl_geometry::PackBuckets()
{
    const int width = grid_.Width(), height = grid_.Height();
    // Where each row begins, then each row copied on its own.
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(height) + 1, 0);
    for (int j = 0; j < height; ++j) {
        std::size_t total = 0;
        for (int i = 0; i < width; ++i) {
            const bucket_t& b = grid_.GetData(i, j);
            total += b.points.size() + b.lines.size() + b.triangles.size();
        }
        rowStart[static_cast<std::size_t>(j) + 1] = rowStart[static_cast<std::size_t>(j)] + total;
    }
    if (rowStart.back() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    packed_.clear();
    platform::AppendForConstruction(packed_, rowStart.back());
    ParallelFor(height, [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            std::size_t at = rowStart[static_cast<std::size_t>(j)];
            for (int i = 0; i < width; ++i) {
                const bucket_t& b = grid_.GetData(i, j);
                cell_state& state = cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * width];
                state.start = static_cast<std::uint32_t>(at);
                const cell_list* lists[3] = {&b.points, &b.lines, &b.triangles};
                for (int kind = 0; kind < 3; ++kind) {
                    const cell_list& list = *lists[kind];
                    state.count[kind] = static_cast<std::uint32_t>(list.size());
                    std::uninitialized_copy(list.begin(), list.end(), packed_.data() + at);
                    at += list.size();
                }
                state.level[0] = LeadingLevel(b.lines, lines_);
                state.level[1] = LeadingLevel(b.triangles, triangles_);
            }
        }
    }, -1);
    MapLevelFacets();
}

bool cl_geometry::SortBuckets(std::shared_ptr<progress> node)
{
    if (!node) node = MakeProgress();
    const int rows = grid_.Height();
    // A reset would clear a Cancel pressed before the sort.
    if (!node->IsCancelled()) node->Reset(rows);
    std::vector<std::vector<merge_pair>> merges(static_cast<std::size_t>(rows));
    progress* rowsDone = node.get();
    ParallelFor(rows, [&](int begin, int end) {
        if (rowsDone->IsCancelled()) return;
        for (int j = begin; j < end; ++j) {
            std::vector<merge_pair>& pairs = merges[static_cast<std::size_t>(j)];
            for (int i = 0; i < grid_.Width(); ++i) SortCell(i, j, pairs);
            if (!rowsDone->Step()) return;
        }
    }, -1);
    for (const std::vector<merge_pair>& row : merges) {
        for (const merge_pair& pair : row) {
            if (pair.kind == kPoints) {
                MergeNormals(points_, pair);
            } else if (pair.kind == kLines) {
                MergeNormals(lines_, pair);
            } else {
                MergeNormals(triangles_, pair);
            }
        }
    }
    PackBuckets();
    const bool cancelled = node->IsCancelled();
    node->Finish();
    node->SetDone();
    // A cancelled sort leaves cells unsorted: not finalised, so that the
    // next Finalize sorts them.
    finalized_ = !cancelled && std::all_of(cells_.begin(), cells_.end(), [](const cell_state& s) { return s.sorted; });
    return !cancelled;
}

}  // namespace rv
