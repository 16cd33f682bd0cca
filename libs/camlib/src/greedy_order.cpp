#include "greedy_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camlib/simple_linker.h"
#include "rv/assert.h"

namespace cam {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Cells per start: small enough that a search scans few points, large
// enough that it scans few empty cells.
constexpr double kStartsPerCell = 2.0;

int CellIndex(double v, double origin, double size, int count)
{
    const double c = std::floor((v - origin) / size);
    if (!(c > 0.0)) return 0;
    if (c >= count - 1) return count - 1;
    return static_cast<int>(c);
}

}  // namespace

GreedyOrderSearch::GreedyOrderSearch(const std::vector<LinkSegment>& segments, double xWeight)
    : xWeight_(xWeight), n_(static_cast<int>(segments.size()))
{
    sx_.reserve(n_);
    sy_.reserve(n_);
    ex_.reserve(n_);
    ey_.reserve(n_);
    bool finite = std::isfinite(xWeight);
    double xmin = kInf, ymin = kInf, xmax = -kInf, ymax = -kInf;
    for (const LinkSegment& s : segments) {
        sx_.push_back(s.start.x);
        sy_.push_back(s.start.y);
        ex_.push_back(s.end.x);
        ey_.push_back(s.end.y);
        finite = finite && std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.end.x) &&
                 std::isfinite(s.end.y);
        xmin = std::min(xmin, s.start.x);
        xmax = std::max(xmax, s.start.x);
        ymin = std::min(ymin, s.start.y);
        ymax = std::max(ymax, s.start.y);
    }
    alive_.assign(n_, 1);
    grid_ = finite && n_ > 0;
    if (!grid_) return;

    // About kStartsPerCell starts per cell, the cells as square as the box
    // allows.
    const double width = xmax - xmin, height = ymax - ymin;
    const double cells = std::max(1.0, n_ / kStartsPerCell);
    if (width > 0.0 && height > 0.0) {
        const double side = std::sqrt(width * height / cells);
        gx_ = static_cast<int>(std::clamp(std::ceil(width / side), 1.0, cells));
        gy_ = static_cast<int>(std::clamp(std::ceil(height / side), 1.0, cells));
    } else if (width > 0.0) {
        gx_ = static_cast<int>(cells);
    } else if (height > 0.0) {
        gy_ = static_cast<int>(cells);
    }
    x0_ = xmin;
    y0_ = ymin;
    cw_ = width > 0.0 ? width / gx_ : 1.0;
    ch_ = height > 0.0 ? height / gy_ : 1.0;
    // Rounding may file a start just across a cell border; bounds are
    // shrunk by this much so that no such start is missed.
    margin_ = 1e-9 * (cw_ + ch_ + std::fabs(xmin) + std::fabs(ymin) + std::fabs(xmax) + std::fabs(ymax));

    const int cellCount = gx_ * gy_;
    cellOf_.resize(n_);
    cellSize_.assign(cellCount, 0);
    for (int j = 0; j < n_; ++j) {
        const int c = CellIndex(sy_[j], y0_, ch_, gy_) * gx_ + CellIndex(sx_[j], x0_, cw_, gx_);
        cellOf_[j] = c;
        ++cellSize_[c];
    }
    cellBegin_.assign(cellCount + 1, 0);
    for (int c = 0; c < cellCount; ++c) cellBegin_[c + 1] = cellBegin_[c] + cellSize_[c];
    cellItems_.resize(n_);
    std::vector<int> fill(cellBegin_.begin(), cellBegin_.end() - 1);
    for (int j = 0; j < n_; ++j) cellItems_[fill[cellOf_[j]]++] = j;
    cellAlive_ = cellSize_;
}

void GreedyOrderSearch::Kill(int j)
{
    alive_[j] = 0;
    if (grid_) --cellAlive_[cellOf_[j]];
}

bool GreedyOrderSearch::Run(int first, double limit, std::vector<int>& order, double& cost)
{
    RV_ASSERT(first >= 0 && first < n_);
    std::fill(alive_.begin(), alive_.end(), 1);
    if (grid_) cellAlive_ = cellSize_;
    order.clear();
    order.push_back(first);
    Kill(first);
    double total = 0.0;
    int last = first;
    for (int k = 1; k < n_; ++k) {
        double c = 0.0;
        const int next = Nearest(ex_[last], ey_[last], c);
        RV_ASSERT(next >= 0);
        total += c;
        if (total >= limit) return false;
        order.push_back(next);
        Kill(next);
        last = next;
    }
    cost = total;
    return true;
}

int GreedyOrderSearch::NearestByScan(double x, double y, double& bestCost) const
{
    int best = -1;
    for (int j = 0; j < n_; ++j) {
        if (!alive_[j]) continue;
        const double c = Cost(x, y, j);
        if (best < 0 || c < bestCost) {
            best = j;
            bestCost = c;
        }
    }
    return best;
}

int GreedyOrderSearch::Nearest(double x, double y, double& bestCost) const
{
    if (!grid_) return NearestByScan(x, y, bestCost);

    const int qx = CellIndex(x, x0_, cw_, gx_);
    const int qy = CellIndex(y, y0_, ch_, gy_);
    int best = -1;
    bestCost = kInf;
    auto scanCell = [&](int cx, int cy) {
        const int c = cy * gx_ + cx;
        if (cellAlive_[c] == 0) return;
        for (int k = cellBegin_[c]; k < cellBegin_[c + 1]; ++k) {
            const int j = cellItems_[k];
            if (!alive_[j]) continue;
            const double cost = Cost(x, y, j);
            if (cost < bestCost || (cost == bestCost && j < best)) {
                best = j;
                bestCost = cost;
            }
        }
    };
    for (int r = 0;; ++r) {
        const int xlo = std::max(0, qx - r), xhi = std::min(gx_ - 1, qx + r);
        const int ylo = std::max(0, qy - r), yhi = std::min(gy_ - 1, qy + r);
        for (int cy = ylo; cy <= yhi; ++cy) {
            if (cy == qy - r || cy == qy + r) {
                for (int cx = xlo; cx <= xhi; ++cx) scanCell(cx, cy);
            } else {
                if (qx - r >= 0) scanCell(qx - r, cy);
                if (r > 0 && qx + r < gx_) scanCell(qx + r, cy);
            }
        }
        // The cheapest cost any start outside the cells scanned so far could
        // have: it lies beyond one of the four sides of their box.
        double bound = kInf;
        auto side = [&](double d, double weight) {
            const double s = weight * std::max(0.0, d - margin_);
            bound = std::min(bound, s * s);
        };
        if (qx - r > 0) side(x - (x0_ + (qx - r) * cw_), xWeight_);
        if (qx + r < gx_ - 1) side(x0_ + (qx + r + 1) * cw_ - x, xWeight_);
        if (qy - r > 0) side(y - (y0_ + (qy - r) * ch_), 1.0);
        if (qy + r < gy_ - 1) side(y0_ + (qy + r + 1) * ch_ - y, 1.0);
        if (bound == kInf) break;                 // every cell scanned
        if (best >= 0 && bound > bestCost) break;  // none beyond can win or tie
    }
    return best;
}

}  // namespace cam
