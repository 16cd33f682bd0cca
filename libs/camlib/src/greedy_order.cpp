/*
 * Run takes the first segment, then asks Nearest for each successor in turn; both work on the
 * alive_ flags, and the grid must lose a position whenever its flag is cleared. Run resets this
 * state at its start, so one object can serve several first segments in succession.
 */
#include "greedy_order.h"

#include <algorithm>
#include <cmath>

#include "camlib/simple_linker.h"
#include "rv/assert.h"

namespace cam {

GreedyOrderSearch::GreedyOrderSearch(const std::vector<LinkSegment>& segments, double xWeight)
    : xWeight_(xWeight), n_(static_cast<int>(segments.size()))
{
    sx_.reserve(n_);
    sy_.reserve(n_);
    ex_.reserve(n_);
    ey_.reserve(n_);
    finite_ = std::isfinite(xWeight);
    for (const LinkSegment& s : segments) {
        sx_.push_back(s.start.x);
        sy_.push_back(s.start.y);
        ex_.push_back(s.end.x);
        ey_.push_back(s.end.y);
        finite_ = finite_ && std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.end.x) &&
                  std::isfinite(s.end.y);
    }
    alive_.assign(n_, 1);
}

int GreedyOrderSearch::Nearest(int from, double& bestCost)
{
    const double x = ex_[from], y = ey_[from];
    if (finite_) {
        if (grid_.Sparse()) grid_.Build(sx_.data(), sy_.data(), alive_.data(), n_);
        return grid_.Nearest(x, y, xWeight_, alive_.data(), [&](int j) { return Cost(x, y, j); }, bestCost);
    }
    int best = -1;
    for (int j = 0; j < n_; ++j) {
        if (!alive_[j]) continue;
        const double c = Cost(x, y, j);
        // The strict comparison keeps the earliest position on a tie. The first live start is
        // taken whatever its cost, so even a NaN cost yields a position and the assertion in Run
        // holds.
        if (best < 0 || c < bestCost) {
            best = j;
            bestCost = c;
        }
    }
    return best;
}

bool GreedyOrderSearch::Run(int first, double limit, std::vector<int>& order, double& cost)
{
    RV_ASSERT(first >= 0 && first < n_);
    std::fill(alive_.begin(), alive_.end(), 1);
    alive_[first] = 0;
    if (finite_) grid_.Build(sx_.data(), sy_.data(), alive_.data(), n_);
    order.clear();
    order.push_back(first);
    double total = 0.0;
    int last = first;
    for (int k = 1; k < n_; ++k) {
        double c = 0.0;
        const int next = Nearest(last, c);
        RV_ASSERT(next >= 0);
        total += c;
        // Giving up here leaves order partly filled and cost untouched. A single segment never
        // gets this far and costs 0.
        if (total > limit) return false;
        order.push_back(next);
        alive_[next] = 0;
        if (finite_) grid_.Remove(next);
        last = next;
    }
    cost = total;
    return true;
}

}  // namespace cam
