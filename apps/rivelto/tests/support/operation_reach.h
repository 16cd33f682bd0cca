#pragma once
// Where each operation of a program cuts, as rs274 read it: the box of the
// ends of the straight feeds that follow each operation's title comment.
// The program's comments must reach rs274, so the program is written with a
// configuration whose comments stand in parentheses. Millimetres, in the
// program's coordinates.
#include "support/rs274_runner.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace rivelto::test {

struct OperationReach {
    std::string title;  // the operation's title comment ("Facing", "Stock Edge Prep")
    double minX = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double minY = std::numeric_limits<double>::max();
    double maxY = std::numeric_limits<double>::lowest();
    double minZ = std::numeric_limits<double>::max();
    int feeds = 0;
};

// One reach per title comment out of titles, in the program's order. A
// plunge ends at a level on the path and so counts like the cut.
inline std::vector<OperationReach> ReachByOperation(const Rs274Run& run, const std::vector<std::string>& titles)
{
    std::vector<OperationReach> reaches;
    for (const Rs274Call& call : run.calls) {
        if (call.kind == Rs274Call::Kind::Comment &&
            std::find(titles.begin(), titles.end(), call.text) != titles.end()) {
            reaches.emplace_back();
            reaches.back().title = call.text;
        }
        if (call.kind != Rs274Call::Kind::Feed || reaches.empty()) continue;
        OperationReach& reach = reaches.back();
        reach.minX = std::min(reach.minX, call.end.x);
        reach.maxX = std::max(reach.maxX, call.end.x);
        reach.minY = std::min(reach.minY, call.end.y);
        reach.maxY = std::max(reach.maxY, call.end.y);
        reach.minZ = std::min(reach.minZ, call.end.z);
        ++reach.feeds;
    }
    return reaches;
}

}  // namespace rivelto::test
