// CPolyline point reduction: Douglas–Peucker with an explicit stack of
// index ranges and a removal flag per point (long chords measured and
// subdivided on the thread pool), progress and cancellation, the
// near-collinear pre-pass for very long polylines, and the chunked variant.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "Polyline/polyline_shared.h"
#include "Polyline/segment_band.h"
#include "rv/parallel_for.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "rv/segment_distance.h"

namespace {

// Above this many points ReduceDP runs RemoveCollinear first.
constexpr int kPrePassPoints = 100000;
// Inside one range, cancellation is polled once per this many points.
constexpr int kPollEvery = 1000;
// Points outside earlier chords that RemoveCollinear tries first.
constexpr std::size_t kWitnesses = 8;

// A chord at least this long (points) is measured on the pool, in pieces
// of kMeasureGrain points; shorter chords are measured, and subdivided to
// the end, on one thread.
constexpr int kParallelChord = 1 << 15;
constexpr int kMeasureGrain = 1 << 13;

// The point of a chord's inside that lies farthest from it: the first of
// the farthest, further than the limit; index -1 when none is.
struct Farthest {
    double d2;
    int index;
};

// The Douglas–Peucker subdivision of points[first..last], flagging the
// points it drops in `removed`. Which points go depends only on the
// points: every chord is split at the first of its farthest points, and
// the two halves are independent. So long chords are measured in pieces
// on the pool (the pieces' answers taken in order, the first of the
// farthest winning as on one thread), the halves are worked side by side,
// and the flags are the same whatever the number of threads.
struct Subdivision {
    const std::vector<Point>& points;
    double limit;  // squared; a point further than this from its chord stays
    rv::progress& node;

    // The farthest point of (b, c) among [from, to), or none; false when a
    // cancellation was seen (polled every kPollEvery points).
    bool Measure(int b, int c, int from, int to, Farthest& out) const
    {
        const Point& pb = points[static_cast<std::size_t>(b)];
        const Point& pc = points[static_cast<std::size_t>(c)];
        // A chord whose ends meet is a closed outline: measure from its start.
        const bool closed = pb == pc;
        const Point v = pc - pb;
        const double vv = v.Dot(v);
        out = {limit, -1};
        int visited = 0;
        for (int i = from; i < to; ++i) {
            if (++visited == kPollEvery) {
                visited = 0;
                if (node.IsCancelled()) return false;
            }
            const Point& p = points[static_cast<std::size_t>(i)];
            double d2;
            if (closed) {
                d2 = p.DistanceSquared(pb);
            } else {
                const double t = std::clamp((p - pb).Dot(v) / vv, 0.0, 1.0);
                d2 = p.DistanceSquared(pb + v * t);
            }
            if (d2 > out.d2) out = {d2, i};
        }
        return true;
    }

    // The farthest point of the chord b-c, long chords measured on the pool.
    bool Split(int b, int c, int& split) const
    {
        Farthest far{limit, -1};
        if (c - b < kParallelChord) {
            if (!Measure(b, c, b + 1, c, far)) return false;
        } else {
            const int inside = c - b - 1;
            const int pieces = (inside + kMeasureGrain - 1) / kMeasureGrain;
            std::vector<Farthest> found(static_cast<std::size_t>(pieces), Farthest{limit, -1});
            std::atomic<bool> cancelled{false};
            ParallelFor(pieces, [&](int begin, int end) {
                for (int k = begin; k < end; ++k) {
                    const int from = b + 1 + k * kMeasureGrain;
                    if (!Measure(b, c, from, std::min(from + kMeasureGrain, c), found[static_cast<std::size_t>(k)]))
                        cancelled = true;
                }
            }, 1);
            if (cancelled) return false;
            for (const Farthest& f : found) {
                if (f.index >= 0 && f.d2 > far.d2) far = f;
            }
        }
        split = far.index;
        return true;
    }

    // Subdivides [first, last] on the calling thread; false on a
    // cancellation.
    bool Serial(int first, int last, std::vector<char>& removed) const
    {
        std::vector<std::pair<int, int>> stack;
        stack.emplace_back(first, last);
        while (!stack.empty()) {
            if (node.IsCancelled()) return false;
            const auto [b, c] = stack.back();
            stack.pop_back();
            if (c - b <= 1) continue;
            int split = -1;
            if (!Split(b, c, split)) return false;
            if (split >= 0) {
                if (split - b > 1) stack.emplace_back(b, split);
                if (c - split > 1) stack.emplace_back(split, c);
            } else {
                std::fill(removed.begin() + b + 1, removed.begin() + c, 1);
            }
        }
        return true;
    }

    // Subdivides [first, last]: the long chords level by level, each level's
    // chords side by side on the pool, a chord shorter than kParallelChord
    // to its end on one worker. False on a cancellation.
    bool Run(int first, int last, std::vector<char>& removed) const
    {
        if (last - first < kParallelChord) return Serial(first, last, removed);
        std::vector<std::pair<int, int>> level{{first, last}};
        while (!level.empty()) {
            if (node.IsCancelled()) return false;
            std::vector<std::array<std::pair<int, int>, 2>> halves(level.size(), {{{0, 0}, {0, 0}}});
            std::atomic<bool> cancelled{false};
            ParallelFor(static_cast<int>(level.size()), [&](int begin, int end) {
                for (int k = begin; k < end && !cancelled.load(std::memory_order_relaxed); ++k) {
                    const auto [b, c] = level[static_cast<std::size_t>(k)];
                    if (c - b < kParallelChord) {
                        if (!Serial(b, c, removed)) cancelled = true;
                        continue;
                    }
                    int split = -1;
                    if (!Split(b, c, split)) {
                        cancelled = true;
                    } else if (split >= 0) {
                        halves[static_cast<std::size_t>(k)] = {{{b, split}, {split, c}}};
                    } else {
                        std::fill(removed.begin() + b + 1, removed.begin() + c, 1);
                    }
                }
            }, 1);
            if (cancelled) return false;
            std::vector<std::pair<int, int>> next;
            for (const auto& pair : halves) {
                for (const auto& [b, c] : pair) {
                    if (c - b > 1) next.emplace_back(b, c);
                }
            }
            level.swap(next);
        }
        return true;
    }
};

}  // namespace

int CPolyline::UniquePoints()
{
    const auto end = std::unique(points_.begin(), points_.end(), PointsExactlyEqual);
    const int removed = static_cast<int>(points_.end() - end);
    points_.erase(end, points_.end());
    return removed;
}

int CPolyline::RemoveCollinear(double tol, rv::kill_flag_t* cancel)
{
    const int n = Size();
    if (n <= 2 || !(tol > 0.0)) return 0;
    const double tol2 = tol * tol;
    rv::polyline_detail::SegmentBand band(points_, tol);
    std::vector<char> removed(static_cast<std::size_t>(n), 0);
    int count = 0;
    // Points found outside a chord from the current anchor, the latest last:
    // the next, shorter chord usually misses them too, and they are measured
    // before the whole run is.
    std::vector<int> witnesses;

    int i = 0;
    while (i < n - 3) {
        if (cancel && cancel->IsKilled()) return 0;
        const Point& a = At(i);
        // The run: the points after i + 1 that stay within tol of the
        // segment from i to i + 1.
        int e = band.FirstOutside(i + 2, n - 1, a, At(i + 1)) - 1;
        // The run's first segment may be long (a spike that the following
        // points turn back from); then the chord from i to e would cut it
        // off. Shorten the run until the chord holds every point it drops.
        // The band decides crowded groups of points at once, so a long
        // crowded run costs about its length, not its square.
        witnesses.clear();
        auto chordHolds = [&](int end) {
            const Point& b = At(end);
            for (auto w = witnesses.rbegin(); w != witnesses.rend(); ++w)
                if (*w < end && !(DistancePointSegmentSquared(a, b, At(*w)) < tol2)) return false;
            const int outside = band.FirstOutside(i + 1, end - 1, a, b);
            if (outside == end) return true;
            if (witnesses.size() == kWitnesses) witnesses.erase(witnesses.begin());
            witnesses.push_back(outside);
            return false;
        };
        while (e - i > 1 && !chordHolds(e)) --e;
        if (e - i > 1) {
            for (int j = i + 1; j < e; ++j) removed[static_cast<std::size_t>(j)] = 1;
            count += e - i - 1;
            i = e + 1;
        } else {
            i = i + 1;
        }
    }
    if (count == 0) return 0;
    rv::polyline_detail::KeepUnflagged(points_, removed);
    return count;
}

int CPolyline::ReduceDP(double tol, const std::shared_ptr<rv::progress>& node)
{
    if (!node) return ReduceDP(tol, MakeProgress());
    const int before = Size();
    if (before < 3) return 0;

    // A Cancel pressed before the call stays pressed: the node is reset for
    // this reduction only when it is not cancelled. The flag, taken before
    // the reset, is killed by a Cancel that arrives before the reset, which
    // would otherwise clear it.
    const auto early = node->GetKillFlag();
    if (early->IsKilled()) return 0;
    node->Reset(before);
    if (early->IsKilled()) {
        node->Cancel();
        return 0;
    }

    // The count: the points of the near-collinear pass and of the
    // subdivision. Exact repeats go uncounted. A cancelled subdivision
    // applies none of its removals but still reports the pass's, which did
    // happen (rather than 0).
    int collinear = 0;
    if (before > kPrePassPoints) {
        const auto flag = node->GetKillFlag();
        collinear = RemoveCollinear(tol / 2.0, flag.get());
        if (node->IsCancelled()) return collinear;
    }
    UniquePoints();

    const int m = Size();
    // Squared deviations are compared with tol²; a negative or NaN tolerance
    // keeps every point.
    const double limit = tol >= 0.0 ? tol * tol : -1.0;
    std::vector<char> removed(static_cast<std::size_t>(m), 0);
    const Subdivision subdivision{points_, limit, *node};
    if (!subdivision.Run(0, m - 1, removed)) return collinear;
    const int flagged = static_cast<int>(std::count(removed.begin(), removed.end(), char{1}));
    rv::polyline_detail::KeepUnflagged(points_, removed);
    return collinear + flagged;
}

int CPolyline::Reduce(double tol, const std::shared_ptr<rv::progress>& node)
{
    const int removed = ReduceDP(tol, node);
    if (node) node->SetDone();
    return removed;
}

int CPolyline::Reduce(double tol)
{
    return Reduce(tol, MakeProgress());
}

int CPolyline::ReduceInChunks(double tol, const std::shared_ptr<rv::progress>& node, int chunk)
{
    if (!node) return ReduceInChunks(tol, MakeProgress(), chunk);
    const int n = Size();
    // 64-bit: chunk × (i + 1) may pass the int range for a large chunk.
    const std::int64_t size = chunk > 0 ? chunk : std::max(n, 1);
    std::int64_t count = (n + size - 1) / size;
    if (count * size < n) ++count;
    node->CreateChildren(static_cast<int>(count));

    CPolyline result;
    result.Reserve(n);
    for (std::int64_t i = 0; i < count && !node->IsCancelled(); ++i) {
        const std::int64_t start = size * i;
        if (start >= n) break;
        const std::int64_t end = std::min<std::int64_t>(size * (i + 1), n);
        CPolyline part;
        part.points_.assign(points_.begin() + start, points_.begin() + end);
        const auto child = node->GetChild(static_cast<int>(i));
        part.ReduceDP(tol, child);
        result.AppendPolyline(part);
        child->SetDone();
    }
    if (!node->IsCancelled()) points_.swap(result.points_);
    node->SetDone();
    return n - Size();
}
