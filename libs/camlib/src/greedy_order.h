#pragma once
// Greedy nearest-start orders over a fixed list of segments, for the simple
// linker: from a first segment, repeatedly travel from the end of the last
// segment taken to the segment whose start costs least, (xWeight · dx)² +
// dy², the earliest in the list among equals.
//
// The starts are searched through a StartGrid (start_grid.h), rebuilt from
// the starts left whenever half of them have been taken; the result is the
// same as a scan of the whole list. Lists with a coordinate that is not
// finite are scanned whole.
#include <vector>

#include "start_grid.h"

namespace cam {

struct LinkSegment;

class GreedyOrderSearch {
public:
    GreedyOrderSearch(const std::vector<LinkSegment>& segments, double xWeight);

    // Fills order with the positions (into the list given to the
    // constructor) of the greedy order from position first and writes its
    // cost, summed from the first travel to the last. Gives up and returns
    // false as soon as the running cost exceeds limit; true when the whole
    // order was made (its cost is then at most limit).
    bool Run(int first, double limit, std::vector<int>& order, double& cost);

private:
    double Cost(double ax, double ay, int j) const
    {
        const double dx = xWeight_ * (sx_[j] - ax);
        const double dy = sy_[j] - ay;
        return dx * dx + dy * dy;
    }
    // The cheapest live start from the end of segment `from`: position and
    // cost; -1 when none is left.
    int Nearest(int from, double& bestCost);

    double xWeight_;
    int n_;
    std::vector<double> sx_, sy_, ex_, ey_;
    std::vector<char> alive_;
    bool finite_ = true;
    StartGrid grid_;
};

}  // namespace cam
