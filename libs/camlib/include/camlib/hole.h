#pragma once
// Holes found in a meshed part: a circle fitted to a closed edge loop of a
// mesh, and the merging of the loops that are one bore (its top and bottom
// rims). Lengths are model units (millimetres).
#include <cstdint>
#include <vector>

#include "rv/json_archive.h"
#include "rv/point2d.h"
#include "rv/polylinef.h"

class json_value;

// How far (mm) a mesh's loop may stray from a circle and still be found as a
// round hole: the drill command's hole search (0.005 inch), and so how much
// of the mesh's wall round such a hole a drill of the hole's diameter may
// meet without cutting into the hole as drawn.
inline constexpr double kRoundHoleTolerance = 0.127;

// The kind of a hole.
enum class HoleType : std::int32_t {
    Unknown = 0,      // not probed yet (the hole list shows "ERROR")
    Blind = 1,        // ends in material ("Blind")
    Through = 2,      // goes through the part ("Thru")
    Countersink = 3,  // ("Countersink")
};

struct hole {
    Point2d p;              // centre in XY
    double zmin = 0.0;      // lowest z of the profiles (the bottom once probed)
    double zmax = 0.0;      // highest z of the profiles (the top once probed)
    double diameter = 0.0;
    bool enabled = true;    // to be drilled
    HoleType type = HoleType::Unknown;
    std::vector<CPolylinef> profiles;  // the rim loops, in the order merged

    // 72 + 24 per profile + 12 per profile point (bytes).
    int MemoryUse() const;
};

// Two-way archive (mode 1 reads, 0 writes) of an object {"p": {"x", "y"},
// "zmin", "zmax", "diameter", "emabled" (the enabled flag, spelt as the job
// file has always spelt it), "type", "profiles": [polylines]}. Every member
// is attempted; the result is true only when all succeed. A number that
// is not finite (which would be written back as null) is refused and leaves
// its field as it was; so is a type outside 0 to 3. Reading "profiles"
// needs an array; the list is cleared and read up to the first element
// that fails: one that is not an array of points with three finite
// coordinates.
bool ArchiveJson(json_value& node, json_archive_mode mode, hole& h);

// Decides whether the loop is a circle: at least minPoints points, a box
// whose X and Y widths differ by no more than 20 × tolerance, and about the
// box's centre in XY a largest and a smallest point distance that differ by
// no more than the tolerance or by less than 2 % of their sum. Then out
// gets the centre, the diameter (the two distances added), the box's
// lowest and highest z, and the loop appended to its profiles; its enabled
// flag and type stay. False leaves out unchanged.
bool FitHoleToLoop(hole& out, const CPolylinef& loop, double tolerance, int minPoints);

// The same circle test about another centre: that of the circle through
// the loop's points 1, n/2 and n-2 (n points, integer division), for loops
// of at least max(minPoints, 10) points. Fails when those three points are
// collinear (the slopes of the chords 1 to n/2 and n/2 to n-2 within 1e-9
// of each other, both chords upright included) or two of them coincide;
// otherwise accepts on the radial test of FitHoleToLoop (no box test) and
// fills out as it does. False leaves out unchanged.
bool FitHoleThreePoints(hole& out, const CPolylinef& loop, double tolerance, int minPoints);

// keep spans other's heights too and takes its profiles; its centre,
// diameter, flag and type stay.
void AbsorbHole(hole& keep, const hole& other);

// Merges the holes whose centres lie within the tolerance in XY and whose
// diameters differ by no more than it: of each such set the one met first
// stays in its place and absorbs the others (AbsorbHole). Always true.
bool MergeHoles(std::vector<hole>& holes, double tolerance);
