#pragma once
// The outlines of the machining regions the user draws on the stock's top
// (model coordinates, millimetres; z is the plane's): rectangles by two
// corners or by centre and corner, circles by centre and edge point, and
// the previews drawn while a region is being clicked. The rows of the
// region list name the regions of a job.
#include "rv/point.h"
#include "rv/polyline.h"

#include <string>
#include <vector>

class CJob;

// The kind of region being drawn: the codes of the region-type dialog.
enum class RegionMode {
    None = 0,
    CenterRectangle = 1,  // a rectangle centred on the first click, a corner at the second
    CornerRectangle = 2,  // a rectangle with opposite corners at the two clicks
    Circle = 3,           // a circle about the first click through the second
    Polygon = 4,          // the clicked points; a right click ends it
    ExcludeCenterRectangle = 6,
    ExcludeCornerRectangle = 7,
    ExcludeCircle = 8,
    ExcludePolygon = 9,
};

// True for the codes 1-4 and 6-9 of the dialog's shape buttons.
bool IsRegionShapeCode(int code);
// Modes 6 to 9 go to the keep-out list.
bool IsExclusionMode(RegionMode mode);
// The shape of the mode: the machine-region mode of the same shape.
RegionMode ShapeOf(RegionMode mode);
// What the instruction window tells the user to click (untranslated).
const char* RegionInstruction(RegionMode mode);

// Corners a, a + dx, b, a + dy with dx, dy the X and Y parts of b − a.
std::vector<Point> CornerRectangle(const Point& a, const Point& b);
// The rectangle centred on c with k as one corner: a = c − dx − dy, then
// a, a + 2dx, a + 2dx + 2dy, a + 2dy.
std::vector<Point> CenterRectangle(const Point& c, const Point& k);
// count points c + r (cos θ, sin θ, 0), r = |e − c|, θ = i · 2π / divisions
// for i = 0 … count − 1 (the stored circle: 100 and 100; the closed
// preview: 100 and 99).
std::vector<Point> CirclePoints(const Point& c, const Point& e, int count, int divisions);

// The outline stored for a two-click region of the mode (a rectangle's four
// corners, a circle's 100 points), none repeating its first point.
CPolyline TwoClickRegion(RegionMode mode, const Point& first, const Point& second);

// The two previews of a region being drawn: the shape (magenta) and its
// guide lines (red), each one line strip (empty: nothing to draw).
struct RegionPreview {
    std::vector<Point> shape;
    std::vector<Point> guide;
};
// The preview for the mode with the polygon's points so far, or the first
// click (when startSet) of a rectangle or circle, and the mouse's point on
// the plane.
RegionPreview MakeRegionPreview(RegionMode mode, const std::vector<Point>& points, bool startSet, const Point& start,
                                const Point& mouse);

// The region list's rows: "Region n" for each machine region, then
// "Exclude n" for each keep-out region, n counting from 1 in each list.
std::vector<std::wstring> RegionRows(const CJob& job);
