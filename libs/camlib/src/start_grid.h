#pragma once
// StartGrid: the start points of passes filed in a uniform XY grid, for the
// nearest-start searches of the linkers. A search scans the cells in rings
// about the query point and stops once no cell further out can hold a start
// that costs less than, or as little as, the best found, so it returns what
// a scan of every start would: the cheapest start, the lowest index among
// equals.
//
// The grid files the live starts it is built from; as starts are taken the
// owner rebuilds it from those left (Live() well below Filed()), so that the
// cells stay about as full as at the start. Coordinates in mm.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cam {

class StartGrid {
public:
    // Files every i < n with alive[i] set, at (xs[i], ys[i]). False when a
    // coordinate of such a start is not finite; the grid is then unusable.
    bool Build(const double* xs, const double* ys, const char* alive, int n)
    {
        filed_ = 0;
        double xmin = kInf, ymin = kInf, xmax = -kInf, ymax = -kInf;
        for (int i = 0; i < n; ++i) {
            if (!alive[i]) continue;
            if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
            xmin = std::min(xmin, xs[i]);
            xmax = std::max(xmax, xs[i]);
            ymin = std::min(ymin, ys[i]);
            ymax = std::max(ymax, ys[i]);
            ++filed_;
        }
        // About two starts per cell, the cells as square as the box allows.
        const double width = filed_ ? xmax - xmin : 0.0, height = filed_ ? ymax - ymin : 0.0;
        const double cells = std::max(1.0, filed_ / 2.0);
        gx_ = gy_ = 1;
        if (width > 0.0 && height > 0.0) {
            const double side = std::sqrt(width * height / cells);
            gx_ = static_cast<int>(std::clamp(std::ceil(width / side), 1.0, cells));
            gy_ = static_cast<int>(std::clamp(std::ceil(height / side), 1.0, cells));
        } else if (width > 0.0) {
            gx_ = static_cast<int>(cells);
        } else if (height > 0.0) {
            gy_ = static_cast<int>(cells);
        }
        x0_ = filed_ ? xmin : 0.0;
        y0_ = filed_ ? ymin : 0.0;
        cw_ = width > 0.0 ? width / gx_ : 1.0;
        ch_ = height > 0.0 ? height / gy_ : 1.0;
        // Rounding may file a start just across a cell border; the bounds
        // of a search are shrunk by this much so that no such start is
        // missed.
        margin_ = 1e-9 * (cw_ + ch_ + std::fabs(x0_) + std::fabs(y0_) + width + height);

        const int cellCount = gx_ * gy_;
        cellOf_.resize(static_cast<std::size_t>(n));
        cellBegin_.assign(static_cast<std::size_t>(cellCount) + 1, 0);
        for (int i = 0; i < n; ++i) {
            if (!alive[i]) continue;
            cellOf_[i] = CellY(ys[i]) * gx_ + CellX(xs[i]);
            ++cellBegin_[cellOf_[i] + 1];
        }
        for (int c = 0; c < cellCount; ++c) cellBegin_[c + 1] += cellBegin_[c];
        cellLive_.resize(static_cast<std::size_t>(cellCount));
        for (int c = 0; c < cellCount; ++c) cellLive_[c] = cellBegin_[c + 1] - cellBegin_[c];
        cellItems_.resize(static_cast<std::size_t>(filed_));
        fill_.assign(cellBegin_.begin(), cellBegin_.end() - 1);
        for (int i = 0; i < n; ++i)
            if (alive[i]) cellItems_[fill_[cellOf_[i]]++] = i;
        live_ = filed_;
        return true;
    }

    // Start i (filed and live) is taken.
    void Remove(int i)
    {
        --cellLive_[cellOf_[i]];
        --live_;
    }

    int Filed() const { return filed_; }
    int Live() const { return live_; }
    // Worth rebuilding from the live starts.
    bool Sparse() const { return filed_ > 64 && 2 * live_ < filed_; }

    // The live start of least cost(i) from (x, y) (finite), the lowest
    // index among equals; -1 when none is live. cost(i) must never be below
    // (xWeight · dx)² + dy² of start i.
    template <class Cost>
    int Nearest(double x, double y, double xWeight, const char* alive, Cost cost, double& bestCost) const
    {
        const int qx = CellX(x), qy = CellY(y);
        int best = -1;
        bestCost = kInf;
        auto scan = [&](int cx, int cy) {
            const int c = cy * gx_ + cx;
            if (cellLive_[c] == 0) return;
            for (int k = cellBegin_[c]; k < cellBegin_[c + 1]; ++k) {
                const int j = cellItems_[k];
                if (!alive[j]) continue;
                const double d = cost(j);
                if (d < bestCost || (d == bestCost && j < best) || best < 0) {
                    best = j;
                    bestCost = d;
                }
            }
        };
        for (int r = 0;; ++r) {
            const int xlo = std::max(0, qx - r), xhi = std::min(gx_ - 1, qx + r);
            const int ylo = std::max(0, qy - r), yhi = std::min(gy_ - 1, qy + r);
            for (int cy = ylo; cy <= yhi; ++cy) {
                if (cy == qy - r || cy == qy + r) {
                    for (int cx = xlo; cx <= xhi; ++cx) scan(cx, cy);
                } else {
                    if (qx - r >= 0) scan(qx - r, cy);
                    if (r > 0 && qx + r < gx_) scan(qx + r, cy);
                }
            }
            // The least cost any start beyond the cells scanned could have:
            // it lies past one of the four sides of their box.
            double bound = kInf;
            auto side = [&](double d, double weight) {
                const double s = weight * std::max(0.0, d - margin_);
                bound = std::min(bound, s * s);
            };
            if (qx - r > 0) side(x - (x0_ + (qx - r) * cw_), xWeight);
            if (qx + r < gx_ - 1) side(x0_ + (qx + r + 1) * cw_ - x, xWeight);
            if (qy - r > 0) side(y - (y0_ + (qy - r) * ch_), 1.0);
            if (qy + r < gy_ - 1) side(y0_ + (qy + r + 1) * ch_ - y, 1.0);
            if (bound == kInf) break;                  // every cell scanned
            if (best >= 0 && bound > bestCost) break;  // none beyond can win or tie
        }
        return best;
    }

private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();

    static int Cell(double v, double origin, double size, int count)
    {
        const double c = std::floor((v - origin) / size);
        if (!(c > 0.0)) return 0;
        if (c >= count - 1) return count - 1;
        return static_cast<int>(c);
    }
    int CellX(double x) const { return Cell(x, x0_, cw_, gx_); }
    int CellY(double y) const { return Cell(y, y0_, ch_, gy_); }

    int filed_ = 0;
    int live_ = 0;
    double x0_ = 0.0, y0_ = 0.0, cw_ = 1.0, ch_ = 1.0, margin_ = 0.0;
    int gx_ = 1, gy_ = 1;
    std::vector<int> cellOf_;     // per index: its cell (filed starts only)
    std::vector<int> cellBegin_;  // gx · gy + 1 offsets into cellItems_
    std::vector<int> cellItems_;  // indexes, ascending within a cell
    std::vector<int> cellLive_;   // live starts per cell
    std::vector<int> fill_;
};

}  // namespace cam
