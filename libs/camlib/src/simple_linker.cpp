#include "camlib/simple_linker.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

#include "greedy_order.h"
#include "rv/parallel_for.h"
#include "rv/point.h"
#include "rv/polyline2d.h"

namespace cam {

namespace {

// From this many greedy orders on they are made on a thread pool.
constexpr int kParallelStarts = 64;

}  // namespace

void SimpleLinker::AddSegment(const Point2d& start, const Point2d& end, int index)
{
    segments.push_back(LinkSegment{start, end, index});
}

void SimpleLinker::AddSegment(const Point& start, const Point& end, int index)
{
    AddSegment(Point2d(start.x, start.y), Point2d(end.x, end.y), index);
}

double SimpleLinker::TravelCost() const
{
    double total = 0.0;
    for (std::size_t i = 1; i < segments.size(); ++i) total += LinkCost(segments[i - 1].end, segments[i].start, xWeight);
    return total;
}

double SimpleLinker::TravelLength() const
{
    double total = 0.0;
    for (std::size_t i = 1; i < segments.size(); ++i) total += segments[i - 1].end.Distance(segments[i].start);
    return total;
}

void SimpleLinker::calculate()
{
    if (segments.size() < 2) return;
    const double before = TravelLength();
    Solve();
    const double after = TravelLength();
    if (segments.size() >= 3)
        spdlog::info("cam::SimpleLinker::calculate({}) - {:.1f}%, -> {:.1f}", segments.size(),
                     before > 0.0 ? 100.0 * after / before : 100.0, before - after);
}

void SimpleLinker::Solve()
{
    const int n = static_cast<int>(segments.size());
    if (n == 0) return;
    std::vector<int> keep;
    if (n > kSimpleLinkerFullSearchLimit) {
        GreedyOrderSearch search(segments, xWeight);
        double cost = 0.0;
        search.Run(0, std::numeric_limits<double>::infinity(), keep, cost);
    } else {
        // The cheapest of the order given and the greedy orders from every
        // start but the first; the order given wins a tie, and among the
        // greedy orders the earlier start. The orders are independent and
        // made in parallel; an order is given up once it costs more than
        // the cheapest found so far, which cannot change the outcome.
        const double given = TravelCost();
        double bestCost = given;
        int bestStart = -1;  // the order given
        std::mutex lock;
        std::atomic<double> limit{given};
        auto tryStarts = [&](int begin, int end) {
            GreedyOrderSearch search(segments, xWeight);
            std::vector<int> order;
            order.reserve(n);
            for (int s = begin + 1; s < end + 1; ++s) {
                double cost = 0.0;
                if (!search.Run(s, limit.load(std::memory_order_relaxed), order, cost)) continue;
                std::lock_guard<std::mutex> guard(lock);
                if (cost < bestCost || (cost == bestCost && bestStart >= 0 && s < bestStart)) {
                    bestCost = cost;
                    bestStart = s;
                    keep.swap(order);
                    limit.store(cost, std::memory_order_relaxed);
                }
            }
        };
        if (n - 1 >= kParallelStarts)
            ParallelFor(n - 1, tryStarts, -1);
        else
            tryStarts(0, n - 1);
    }
    if (keep.empty()) return;
    std::vector<LinkSegment> ordered;
    ordered.reserve(n);
    for (int j : keep) ordered.push_back(segments[j]);
    segments.swap(ordered);
}

namespace {

// Orders the linker's segments and moves kept[s.index] for each segment s
// into out, in the new order (out is cleared first). Returns the travel
// length after over the travel length before; 0 when there was none.
template <class T>
double Reorder(SimpleLinker& linker, std::vector<T>& kept, std::vector<T>& out)
{
    const double before = linker.TravelLength();
    linker.calculate();
    const double after = linker.TravelLength();
    out.clear();
    for (const LinkSegment& s : linker.segments) out.push_back(std::move(kept[s.index]));
    return before > 0.0 ? after / before : 0.0;
}

}  // namespace

double LinkPolylines(std::vector<CPolyline2d>& polylines)
{
    SimpleLinker linker;
    std::vector<CPolyline2d> kept;
    kept.reserve(polylines.size());
    for (CPolyline2d& p : polylines) {
        if (p.Size() == 0) continue;
        linker.AddSegment(p.FirstCopy(), p.LastCopy(), static_cast<int>(kept.size()));
        kept.push_back(std::move(p));
    }
    return Reorder(linker, kept, polylines);
}

double LinkPolylineGroups(std::vector<std::vector<CPolyline2d>>& groups)
{
    SimpleLinker linker;
    std::vector<std::vector<CPolyline2d>> kept;
    kept.reserve(groups.size());
    for (std::vector<CPolyline2d>& g : groups) {
        const CPolyline2d* first = nullptr;
        const CPolyline2d* last = nullptr;
        for (const CPolyline2d& p : g) {
            if (p.Size() == 0) continue;
            if (!first) first = &p;
            last = &p;
        }
        if (!first) continue;
        linker.AddSegment(first->FirstCopy(), last->LastCopy(), static_cast<int>(kept.size()));
        kept.push_back(std::move(g));
    }
    return Reorder(linker, kept, groups);
}

}  // namespace cam
