#pragma once
// The plate of the 2-D cut-out tests: a plate with a rectangular opening,
// standing on the floor of a stock block as tall as the plate, optionally
// held to the stock's edge by a tab or carrying a needle; the set-up that
// cuts it out and the calculation of a cut-out in it. Millimetres; the
// set-up's frame is the world's. Made for the library's tests and for tests
// of the program that write the cut-out's G-code; such a test compiles this
// file with box_surfaces.cpp, cl_geometry_fixtures.cpp and
// drop_fixtures.cpp from the same folder.
//
//   PlateSetup plate = MakePlateSetup(PlateLayout());
//   auto op = std::make_shared<rvOp2D>();
//   op->SetStepdown(Dimension::MM(2.5));
//   CalculateCutout(plate, op, &message);  // then plate.setup's output
#include "support/drop_fixtures.h"

#include "camlib/cam_setup.h"
#include "rv/bounding_box.h"
#include "rv/indexed_polygon_object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class polygon_geometry;
class rvOp2D;

namespace camlib::test {

struct PlateLayout {
    // The plate, 0 to thickness high.
    double x0 = 4.0, y0 = 4.0, x1 = 34.0, y1 = 24.0;
    double thickness = 6.0;
    // Its opening, through the whole plate.
    double hx0 = 14.0, hy0 = 9.0, hx1 = 24.0, hy1 = 17.0;
    // The stock: 0 to stockX, 0 to stockY, 0 to thickness.
    double stockX = 38.0, stockY = 28.0;
    // A tab from the plate's right side (x1) to the stock's edge (stockX),
    // tabY0 to tabY1 wide, tabHeight high from the floor.
    bool tab = false;
    double tabY0 = 12.0, tabY1 = 16.0, tabHeight = 2.0;
    // A needle narrower than the cutters, standing out of the plate's
    // front side (y0) down to needleTip, as high as the plate.
    bool needle = false;
    double needleX0 = 8.5, needleX1 = 9.0, needleTip = 2.0;
};

// The plate (with its tab and needle) as closed meshes of triangles with
// outward windings; every corner is exact in floats.
std::vector<Triangle> PlateTriangles(const PlateLayout& layout);

// A set-up that machines the whole stock down to the plate's thickness,
// and the part.
struct PlateSetup {
    std::unique_ptr<cam_setup> setup;
    std::vector<Triangle> triangles;
    // The stock box, which is the calculation box.
    BoundingBox stock;

    // A copy of the part for one calculation (the set-up moves the part it
    // is given into its frame).
    std::shared_ptr<polygon_geometry> Part() const;
};

PlateSetup MakePlateSetup(const PlateLayout& layout);

// The triangles welded into one mesh of the kind.
std::shared_ptr<rvIndexedPolygonObject> MeshOf(const std::vector<Triangle>& triangles, MeshKind kind);
// The triangles as one part, welded into a mesh.
std::shared_ptr<polygon_geometry> PartOf(const std::vector<Triangle>& triangles);
// The same with `tabs` beside it as a hidden mesh, as holding tabs come to
// the cutting surface: left out of the part's outline, there to be ridden.
std::shared_ptr<polygon_geometry> PartWithTabs(const std::vector<Triangle>& triangles,
                                               const std::vector<Triangle>& tabs);
// The part with `others` beside it as one mesh of the kind (a tab, a cap).
std::shared_ptr<polygon_geometry> PartWith(const std::vector<Triangle>& triangles, const std::vector<Triangle>& others,
                                           MeshKind kind);

// The cut-out of part with a flat cutter of diameter (mm), stepdown and
// tolerance (mm), calculated into op through a set-up that machines the whole
// stock box down to its bottom, or with a margin (mm) only that far round
// the part (the set-up then traces the part's outline for its region); a
// failed calculation fails the calling test (call it under
// ASSERT_NO_FATAL_FAILURE).
void CutOutWholeStock(const std::vector<Triangle>& part, const BoundingBox& stock, double diameter, double stepdown,
                      double tolerance, std::shared_ptr<rvOp2D>& op, std::optional<double> margin = std::nullopt);

// Adds op to the set-up when it is not listed yet and calculates the
// set-up. True on success; otherwise message (may be null) gets the
// set-up's reason.
bool CalculateCutout(PlateSetup& plate, const std::shared_ptr<rvOp2D>& op, std::wstring* message);

}  // namespace camlib::test
