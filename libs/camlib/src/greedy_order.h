#pragma once
// Greedy nearest-start orders over a fixed list of segments, for the simple
// linker: from a first segment, repeatedly travel from the end of the last
// segment taken to the segment whose start costs least, (xWeight · dx)² +
// dy², the earliest in the list among equals.
//
// The starts are kept in a uniform grid so that a search looks only at the
// cells near the current end and stops once no unscanned cell can hold a
// cheaper (or equally cheap) start; the result is the same as a scan of the
// whole list. Lists with a coordinate that is not finite are scanned whole.
#include <vector>

namespace cam {

struct LinkSegment;

class GreedyOrderSearch {
public:
    GreedyOrderSearch(const std::vector<LinkSegment>& segments, double xWeight);

    // Fills order with the positions (into the list given to the
    // constructor) of the greedy order from position first and writes its
    // cost, summed from the first travel to the last. Gives up and returns
    // false as soon as the running cost reaches limit; true when the whole
    // order was made (its cost is then below limit).
    bool Run(int first, double limit, std::vector<int>& order, double& cost);

private:
    double Cost(double ax, double ay, int j) const
    {
        const double dx = xWeight_ * (sx_[j] - ax);
        const double dy = sy_[j] - ay;
        return dx * dx + dy * dy;
    }
    // The cheapest live start from (x, y): position and cost; -1 when none
    // is left.
    int Nearest(double x, double y, double& bestCost) const;
    int NearestByScan(double x, double y, double& bestCost) const;
    void Kill(int j);

    double xWeight_;
    int n_;
    std::vector<double> sx_, sy_, ex_, ey_;
    std::vector<char> alive_;

    bool grid_ = false;
    double x0_ = 0.0, y0_ = 0.0, cw_ = 1.0, ch_ = 1.0, margin_ = 0.0;
    int gx_ = 1, gy_ = 1;
    std::vector<int> cellOf_;      // per position
    std::vector<int> cellBegin_;   // gx · gy + 1 offsets into cellItems_
    std::vector<int> cellItems_;   // positions, ascending within a cell
    std::vector<int> cellSize_;    // items per cell
    std::vector<int> cellAlive_;   // live items per cell
};

}  // namespace cam
