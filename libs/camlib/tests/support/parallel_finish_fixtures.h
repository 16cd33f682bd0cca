#pragma once
// Fixtures for the parallel finish: the parts it is tested on (as triangles
// and as the mesh geometry a set-up feeds), the tools, a set-up that
// calculates one parallel finish the way the program does, and a gouge
// check of the moves it makes against a brute-force drop over every
// triangle of the part.
#include "camlib/drop_cutter.h"
#include "rv/bounding_box.h"
#include "rv/coordinate_frame.h"
#include "support/drop_fixtures.h"
#include "support/path_gouge_oracle.h"

#include <memory>
#include <string>
#include <vector>

class CAMGeometry;
class CMachineOp;
class CTool;
class rvOpParallelFinish;
namespace camlib::test {
struct OutputCall;
}

namespace camlib::test {

// A part: its triangles (corners rounded to floats, as the cutting surface
// keeps them), the mesh geometry made of them, and the stock box that holds
// it with the region to machine (the box's XY rectangle).
struct FinishPart {
    std::string name;
    std::vector<Triangle> triangles;
    std::shared_ptr<CAMGeometry> geometry;
    BoundingBox stock;
};

// Collects triangles; degenerate ones are left out.
class PartBuilder {
public:
    void Add(const Point& a, const Point& b, const Point& c);
    void Quad(const Point& a, const Point& b, const Point& c, const Point& d);
    // The level square [x0, x1] x [y0, y1] at height z.
    void Plate(double x0, double y0, double x1, double y1, double z);
    // A pyramid on the plate z = 0: its apex `height` above the centre, a
    // square base of half-width `half` turned by `turn` radians.
    void Pyramid(const Point& centre, double half, double height, double turn);
    // An upright box [x0, x1] x [y0, y1] from z = 0 to `height`, turned by
    // `turn` radians about its centre.
    void Block(const Point& centre, double halfX, double halfY, double height, double turn);
    // A ridge: a roof of `length` along direction `turn`, its crest `height`
    // high, its two slopes reaching `left` and `right` out, closed by upright
    // gables.
    void Ridge(const Point& centre, double length, double height, double left, double right, double turn);
    // The upright cylinder of the given radius and height on z = 0, with its
    // flat top, `sides` facets round.
    void Cylinder(const Point& centre, double radius, double height, int sides);

    FinishPart Finish(std::string name, const BoundingBox& stock) const;

private:
    std::vector<Triangle> triangles_;
};

// The hemisphere of radius 20 mm centred on the origin (rings and sectors of
// 7.5 degrees), standing on a plate at z = 0; stock -24 .. 24 in x and y, 0 .. 21 in z.
FinishPart HemisphereOnPlate();
// A cylinder boss of radius 6 and height 8 on a plate; stock -12 .. 12, 0 .. 10.
FinishPart CylinderBoss();
// Ridges of random direction, height and slopes (some steeper than the
// cutters' flanks) on a plate; stock 0 .. 16, 0 .. 6.
FinishPart RandomRidges(unsigned seed);
// Turned blocks with upright walls, overlapping into steps; stock 0 .. 16,
// 0 .. 8.
FinishPart RandomSteps(unsigned seed);
// Needles narrower than any cutter on a plate: pyramids whose sides rise
// about 33 times faster than they run, at random places; with them, when
// `needle` is given, the needle of that apex, half-width and height first.
// Stock 0 .. 16, 0 .. 6.
struct NeedleSpec {
    Point apex;  // x, y of the apex and its height in z
    double half;
};
FinishPart RandomNeedles(unsigned seed, const std::vector<NeedleSpec>& placed = {});

// Tools of 6 mm diameter in millimetres: ball, flat and bull nose (corner
// radius 1), each with a 6 mm shank.
std::shared_ptr<CTool> Ball6();
std::shared_ptr<CTool> Flat6();
std::shared_ptr<CTool> Bull6();

// What the set-up calculation of one parallel finish gave.
struct FinishRun {
    bool ok = false;
    std::string message;  // the set-up's message, narrowed
    std::vector<OutputCall> calls;
};

// Calculates the operation as the only one of a set-up over the part: the
// stock is the part's stock, the whole stock is machined, the maximum depth
// reaches the stock's bottom. The moves are those the operation outputs.
FinishRun CalculateInSetup(const FinishPart& part, const std::shared_ptr<rvOpParallelFinish>& op);
// The same for an operation of any kind, in a set-up with the given frame
// (the stock box is then the part's, in the document's coordinates).
FinishRun CalculateOpInSetup(const FinishPart& part, const std::shared_ptr<CMachineOp>& op,
                             const CoordinateFrame& frame = CoordinateFrame());

// The hemisphere job: a parallel finish along X with a 6 mm ball, stepover
// 1 mm, tolerance 0.05 mm, over HemisphereOnPlate, calculated in a set-up.
FinishRun HemisphereParallelFinish();

// The oracle of these checks is the shared brute-force ContactOracle
// (support/path_gouge_oracle.h), built with kExactDirections: only truly
// level or upright edges count as such.
constexpr double kExactDirections = 1e-9;

// The worst of a toolpath against the oracle.
struct GougeVerdict {
    // The largest oracle height less move height over every sample (mm):
    // positive where the cutter stands below the surface it must rest on.
    double shortfall = -1e300;
    Point at;
    // The largest penetration over every sample (mm): the shortest move of
    // the cutter, up and sideways, found to clear the part (see Penetration).
    double penetration = 0.0;
    Point penetrationAt;
    // The samples looked at, and the feed moves and plunges among the calls.
    long samples = 0;
    long feeds = 0;
    long plunges = 0;
};

// How deep the cutter at p (tip height p.z) stands in the part: the length
// of the shortest translation (dx, dy, dz), dz >= 0, that clears it, found
// among XY offsets on rings `resolution` / 4 apart (64 directions each) out
// to the shortest length found, `shortfall` (the oracle's height at p less
// p.z: the move straight up) when none is shorter. Every candidate clears
// the part, so the result never understates the gouge; it overstates it by
// at most about a ring's spacing. The search stops once the best is at most
// `enough` (a depth already known elsewhere). 0 when the shortfall is not
// above 0.
double Penetration(const ContactOracle& oracle, const Point& p, double shortfall, double resolution,
                   double enough = 0.0);

// Follows the calls as the machine moves: a rapid in XY at the safe height,
// a plunge straight down at its XY, each feed straight in 3-D from where the
// cutter stands, a retract straight up. Every plunge's end and every feed is
// compared with the oracle, the feeds at samples `spacing` apart in XY (both
// ends of every move included).
GougeVerdict FollowMoves(const std::vector<OutputCall>& calls, const ContactOracle& oracle, double spacing);
// The same for one path of points fed in order.
GougeVerdict FollowPath(const std::vector<Point>& path, const ContactOracle& oracle, double spacing);

}  // namespace camlib::test
