#pragma once
// The 3-D overlap oracle of the toolpath tests: how deep the solid cutter,
// standing at a point of a move, sits inside the triangles of a part. It
// knows nothing of the program's drops: the cutter is a solid of revolution
// about a vertical axis, the union of
//   - its rounded bottom: every point within the corner radius rc of the
//     level disc of radius R - rc at height rc above the tip (a ball when
//     rc = R; absent for a flat end mill),
//   - its flutes and the shank above them as one upright cylinder of radius
//     R from height rc (0 for a flat end mill) upwards without end,
//   - a shank wider than the flutes: an upright cylinder of the shank's
//     radius from the flute length upwards.
// The overlap depth is the least d by which every piece shrunk by d (each
// surface moved d inwards, the faces inside the solid left where they are)
// clears every triangle: a wall entered sideways by 0.01 mm reads 0.01, a
// floor cut 0.01 too deep reads 0.01, an overhang the shank runs into reads
// how far it reaches into the shank. Triangles are taken as given (open
// sheets, undercuts, vertical walls: no side counts as inside).
//
// Beside it, the brute-force drop (ContactOracle) measures how far a sample
// lies below the height where the cutter rests, where the surface below is
// no cliff (there that height tells nothing of the overlap).
//
// Millimetres, part coordinates. Queries are not thread-safe.
#include "support/drop_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/recording_output.h"

#include <cstdint>
#include <vector>

namespace camlib::test {

// A cutter's solid, read from its sizes (mm).
struct CutterSolid {
    double radius = 3.0;       // R, of the flutes
    double corner = 0.0;       // rc: 0 flat, R ball, between: bull nose
    double fluteLength = 20;  // where a wider shank starts, above the tip
    double shankRadius = 3.0;  // not below R
};

// The solid of a drop cutter (not tapered, without offset).
CutterSolid SolidOf(const drop_cutter& cutter);

class OverlapOracle {
public:
    OverlapOracle(const std::vector<Triangle>& triangles, const CutterSolid& cutter);

    // The overlap depth (mm) of the cutter with its tip at `tip`, found to
    // 1e-5 mm; 0 when it clears every triangle. A depth not above `atLeast`
    // is reported as 0 without a search (a cheap skip while looking for the
    // worst).
    double Depth(const Point& tip, double atLeast = 0.0) const;
    // The cutter shrunk by d at `tip` clears every triangle.
    bool Clears(const Point& tip, double d) const;

    const CutterSolid& Cutter() const { return cutter_; }
    std::size_t TriangleCount() const { return triangles_.size(); }

private:
    bool Meets(const Triangle& t, const Point& tip, double d) const;
    // The wider shank, shrunk by d, meets t.
    bool ShankMeets(const Triangle& t, const Point& tip, double d) const;
    int Col(double x) const;
    int Row(double y) const;

    std::vector<Triangle> triangles_;
    std::vector<double> zMin_, zMax_;
    CutterSolid cutter_;
    double reach_;
    double cell_;
    double x0_ = 0.0, y0_ = 0.0;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<std::uint32_t>> cells_;
    mutable std::vector<std::uint32_t> stamp_;
    mutable std::uint32_t visit_ = 0;
    mutable std::vector<std::uint32_t> near_;
};

// The worst of a toolpath against both oracles.
struct OverlapReport {
    double depth = 0.0;  // the deepest 3-D overlap (mm)
    Point depthAt;
    // The largest drop height less tip height where the surface is no cliff
    // (mm); negative when every sample stands above the surface. Measured
    // square to the surface of drop heights on moves at one height when the
    // follower is told that the operation places those across (see
    // FollowOverlap).
    double vertical = -1e300;
    Point verticalAt;
    long samples = 0;
    long feeds = 0;  // feed moves and plunges followed
};

// Follows the recorded calls as the machine moves (a rapid in XY at the
// safe height, a plunge straight down at its XY, each feed straight in 3-D
// from where the cutter stands), sampling every feed and plunge at most
// `spacing` apart (in XY; a plunge along Z) with both ends. `shift` is
// added to every point (the set-up frame to part coordinates). The drop
// oracle may be null; a sample counts for `vertical` only where the drop
// heights `spacing` away in X and Y differ from its own by at most
// `cliffSlope` times that distance.
//
// `levelAcross`: the operation places its moves at one height across, in
// the plane of their level (a waterline), not by their height at a given
// XY. The drop check of such a move reads how far a sample lies under the
// surface of drop heights square to that surface (its slope from the four
// drops around): on a slope s the height straight down reads the move's
// error across times s (up to 3 before the surface counts as a cliff, 4.2
// diagonally), a false alarm of the kind a wall gives, though the cutter's
// side stands no deeper in the part.
OverlapReport FollowOverlap(const std::vector<OutputCall>& calls, const OverlapOracle& overlap,
                            const ContactOracle* drop, double spacing, const Point& shift = Point(0, 0, 0),
                            double cliffSlope = 3.0, bool levelAcross = false);
// The same for one path of points fed in order.
OverlapReport FollowOverlapPath(const std::vector<Point>& path, const OverlapOracle& overlap,
                                const ContactOracle* drop, double spacing, double cliffSlope = 3.0);

}  // namespace camlib::test
