#pragma once
// Test fixtures for drop-cutter tests: a set of cutters of every shape, a
// triangle mesh turned into cutter-location objects (its triangles, every
// edge once and every vertex once, as the cutter-location geometry keeps
// them), and an independent description of a cutter's profile.
#include "camlib/cl_object.h"
#include "camlib/drop_cutter.h"

#include <array>
#include <string>
#include <vector>

namespace camlib::test {

struct NamedCutter {
    std::string name;
    drop_cutter cutter;
};

// Ball, flat, bull, a bull grown by a stock allowance, 90 and 60 degree
// V-bits, tapered ball, flat and bull noses, and a flat end mill under a
// wider shank.
std::vector<NamedCutter> AllCutterShapes();

using Triangle = std::array<Point, 3>;

// The objects of a mesh, stored the way the drops receive them.
class ObjectMesh {
public:
    // directionTolerance: the edges' tolerance for level and upright.
    ObjectMesh(const std::vector<Triangle>& triangles, double directionTolerance);

    // The highest tip height over all objects at (x, y), and the kind of the
    // contact that set it; -1e9 and None when nothing is touched.
    double Drop(const drop_cutter& cutter, double x, double y, ContactKind* kind = nullptr) const;

    std::size_t ObjectCount() const { return triangles_.size() + lines_.size() + points_.size(); }

private:
    std::vector<rv::cl_triangle> triangles_;
    std::vector<rv::cl_line> lines_;
    std::vector<rv::cl_obj_point> points_;
};

// The lowest height of the cutter at distance r from its axis, above its
// tip, read from its sizes: flat bottom, corner arc, cone, shank underside.
// Negative for r beyond the cutter.
double ProfileHeight(const drop_cutter& cutter, double r);

// The cap of a sphere of the given radius, centred at the origin, from its
// pole down to capDeg degrees, as triangles with their corners on the
// sphere: rings ringStepDeg apart, sectors sectorStepDeg wide. A capDeg of
// 180 (a multiple of ringStepDeg) gives the whole sphere, closed at both
// poles.
std::vector<Triangle> SphereCap(double radius, double ringStepDeg, double sectorStepDeg, double capDeg);
// How far the triangles sink below the sphere of that radius: the largest
// sagitta of a triangle's circumcircle.
double ChordError(const std::vector<Triangle>& triangles, double radius);
// The exact tip height of the cutter on the sphere of radius S centred at the
// origin, its axis at XY distance D from the centre: the highest of
// sqrt(S² − (D − r)²) − h(r) over the profile (a dense scan refined by golden
// sections on each smooth piece), plus the offset.
double SphereTip(const drop_cutter& cutter, double S, double D);

}  // namespace camlib::test
