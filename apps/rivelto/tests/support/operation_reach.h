#pragma once
// Where each operation of a program cuts, as rs274 read it: the box of the
// ends of the straight feeds that follow each operation's title comment.
// The program's comments must reach rs274, so the program is written with a
// configuration whose comments stand in parentheses. Millimetres, in the
// program's coordinates.
#include "support/rs274_runner.h"

#include <gtest/gtest.h>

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

// Where the cuts of a quick flip's two programs must reach, millimetres.
// The top program counts from the centre of the stock's top, the bottom
// program from the front left corner of the block the top's cuts leave,
// turned over, Z 0 at its bottom.
struct FlipReaches {
    double facedZ;        // the facing's lowest Z in the top program
    double edgeZ;         // the edge cutter's lowest Z in the top program
    double edgeHalfX;     // the edge cutter's inner edge runs at X ±edgeHalfX
    double edgeHalfY;     // and at Y ±edgeHalfY
    double edgeRadius;    // of the edge cutter
    double blockX;        // the block the top's cuts leave: its width
    double blockY;        // and its depth
    double squareMargin;  // the bottom's squaring runs this far inside the block's sides
    double squareZ;       // the squaring's lowest Z in the bottom program
    double squareRadius;  // of the squaring cutter
};

// Checks, within tolerance, the top program's facing and edges and the
// bottom program's squaring (each a ReachByOperation of its program)
// against where they must reach.
inline void ExpectFlipReaches(const OperationReach& faced, const OperationReach& edges, const OperationReach& squared,
                              const FlipReaches& expected, double tolerance)
{
    EXPECT_NEAR(faced.minZ, expected.facedZ, tolerance) << "the facing's depth below the top's Z 0";
    EXPECT_NEAR(edges.minZ, expected.edgeZ, tolerance) << "the edges' depth below the top's Z 0";
    const double r = expected.edgeRadius;
    EXPECT_NEAR(edges.minX + r, -expected.edgeHalfX, tolerance) << "the top's X 0 at the centre";
    EXPECT_NEAR(edges.maxX - r, expected.edgeHalfX, tolerance);
    EXPECT_NEAR(edges.minY + r, -expected.edgeHalfY, tolerance) << "the top's Y 0 at the centre";
    EXPECT_NEAR(edges.maxY - r, expected.edgeHalfY, tolerance);
    const double s = expected.squareRadius;
    EXPECT_NEAR(squared.minX + s, expected.squareMargin, tolerance) << "the bottom's X 0 on the block's left side";
    EXPECT_NEAR(squared.maxX - s, expected.blockX - expected.squareMargin, tolerance);
    EXPECT_NEAR(squared.minY + s, expected.squareMargin, tolerance) << "the bottom's Y 0 on the block's front side";
    EXPECT_NEAR(squared.maxY - s, expected.blockY - expected.squareMargin, tolerance);
    EXPECT_NEAR(squared.minZ, expected.squareZ, tolerance) << "down from the turned block's top";
}

}  // namespace rivelto::test
