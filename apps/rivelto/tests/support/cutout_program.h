#pragma once
// What the tests of the cut-out's program share: a loaded part's stock and
// holding tabs set up as a user sets them, the calculated job written
// through the generic millimetre configuration and read back by LinuxCNC's
// rs274, its moves in part coordinates, and the 3-D overlap of the cutter
// with the part and its tabs along them; the plate with holes that two of
// them cut out, loaded from an STL or a STEP file. Millimetres throughout.
//
//   SetCutoutStock(*job, stock);
//   AddBottomTab(*model, TopOutline(model->GetObjectList(), 8000), stock, click, tabs);
//   ... calculate ...
//   Rs274Run run;
//   ASSERT_NO_FATAL_FAILURE(ReadBackProgram(*job, tool->GetToolNumber(), run));
//   const auto report = OverlapThroughPart(*model, *tool, MovesInPart(run, zero), 0.1, true);
#include "commands/support_placement.h"

#include "support/app_fixture.h"
#include "support/overlap_oracle.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"

#include "rv/bounding_box.h"
#include "rv/polyline2d.h"

#include <memory>
#include <string>
#include <vector>

class CJob;
class CPolygonModel2;
class CTool;

namespace rivelto::test {

// A case's description as the name of a parameterised test: its letters
// and digits only ("3 degrees, stepdown 2" gives "3degreesstepdown2").
std::string LettersAndDigits(const std::string& description);

// The stock box (part coordinates) as the job's rectangular stock, program
// zero at the middle of its top, machined down to its bottom.
void SetCutoutStock(CJob& job, const BoundingBox& stock);

// The holding tabs' size and the heights of the part they stand on.
struct BottomTabs {
    double width = 0.0;
    double height = 0.0;
    double partBottom = 0.0;
    double partTop = 0.0;
};

// Places a tab as a click at `click` (beside the part) does with the
// Supports command's bottom alignment: its axis from the click, pulled into
// the stock, to the nearest point of `outlines` (the part seen from above),
// its centre half its height above the part's bottom. The test fails when
// the click places no tab or the model takes none; else `placed` (may be
// null) gets the tab's axis, at its centre height.
void AddBottomTab(CPolygonModel2& model, const std::vector<CPolyline2d>& outlines, const BoundingBox& stock,
                  const Point& click, const BottomTabs& tabs, TabPlacement* placed = nullptr);

// The lowest cuts where the cutter's axis passes over a tab: within
// `reach` across its axis (placed as AddBottomTab places it) and between its
// ends, the lowest point of the program's feeds (sampled every 2 microns)
// in each 5-micron cell of XY; the highest and the deepest of those
// (part coordinates). `any` is false when the path never passes over it.
struct LowestOverTab {
    bool any = false;
    Point highest, deepest;
};
LowestOverTab LowestCutsOverTab(const Rs274Run& run, const Point& zero, const TabPlacement& tab, double reach);
// How far the lowest cuts stand above where the cutter rests, wherever its
// axis passes within its radius of a tab `tabWidth` wide (the lowest cuts in
// each cell, as above): the largest height of a cell's lowest cut over the
// tip height at which the cutter, dropped there from `floor`, comes to rest
// on the part and its tabs (the brute-force drop), where, and the cells
// looked at. Below 0 where the cutter enters what it stands on.
struct AboveRest {
    double most = 0.0;
    Point at;
    int cells = 0;
};
AboveRest LowestCutsAboveRest(const Rs274Run& run, const Point& zero, const CPolygonModel2& model, const CTool& tool,
                              const TabPlacement& tab, double tabWidth, double floor);
// The lowest cuts over the tab (within `reach`, as above) stand on its top,
// at height `top`, within `off`: the test fails where the path never
// crosses the tab, where it leaves the tab thicker and where the cutter
// enters it.
void ExpectCutsOnTabTop(const Rs274Run& run, const Point& zero, const TabPlacement& tab, double reach, double top,
                        double off);

// The job's first set-up written as Save G-Code writes it through
// "rs274_generic_mm.con" and read by rs274 with the tool in its table; the
// test fails when either does not run cleanly.
void ReadBackProgram(CJob& job, int toolNumber, Rs274Run& run);

// The path of every move, rapid or cut, in part coordinates (the program's
// plus `zero`, the program zero): the first move's start, then every end.
std::vector<Point> MovesInPart(const Rs274Run& run, const Point& zero);

// The part's and its tabs' triangles, for the oracles.
std::vector<camlib::test::Triangle> ModelTriangles(const CPolygonModel2& model);

// The 3-D overlap of the tool's solid with the part and its tabs, followed
// along `path` (part coordinates) every `spacing` or closer; with `drop`,
// also the brute-force drop onto them (edges level or upright within
// 0.001).
camlib::test::OverlapReport OverlapThroughPart(const CPolygonModel2& model, const CTool& tool,
                                               const std::vector<Point>& path, double spacing, bool drop);

// How far the flats of the part's mesh lie inside the circle about (cx, cy)
// of radius rho between two angles (radians, from below to): the sag of
// the widest angle between neighbouring vertices within 0.001 of the
// circle, 2 rho when none lies on it.
double MeshCusp(const CPolygonModel2& model, double cx, double cy, double rho, double from, double to);

// The plate with holes: x 0..100, y 0..60, z 0..10.
inline const PlateOutline kHoledPlate{0, 0, 100, 60, 10};
// Its four Ø8 holes through it, 12 from its sides.
std::vector<Round> HoledPlateThroughHoles();
// Its two tabs, 6 wide and 3 high, standing on its bottom from the middle
// of its front and of its back side (x kHoledPlateTabX) out to the stock's
// edge.
inline constexpr double kHoledPlateTabX = 50.0;
inline constexpr BottomTabs kHoledPlateTabs{6.0, 3.0, 0.0, 10.0};

// The stock `side` beyond the plate's four sides and `above` its top, from
// its bottom.
BoundingBox HoledPlateStock(double side, double above);

class HoledPlateFixture : public AppFixture {
protected:
    // Starts the program and opens the plate with `rounds` through its
    // loader of the file's kind: an STL file of our own triangles, in
    // millimetres and not turned, or a STEP file of an Open CASCADE solid
    // (its holes only).
    void OpenStlPlate(const std::vector<Round>& rounds);
    void OpenStepPlate(const std::vector<Round>& holes);

    // The plate's two tabs in the model, placed by clicks 30 beyond the
    // stock's front and back.
    void AddHoledPlateTabs(CPolygonModel2& model, const BoundingBox& stock);
};

class LinkrodsFixture : public AppFixture {
protected:
    // Starts the program and opens linkrods.step, Open CASCADE's sample of
    // a small connecting rod, through the STEP reader; `model` gets the
    // part. The test fails when the sample is missing or gives no polygon
    // part.
    void OpenLinkrods(std::shared_ptr<CPolygonModel2>& model);
};

}  // namespace rivelto::test
