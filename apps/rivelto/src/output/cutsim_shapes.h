#pragma once
// The shapes through which the cutting simulation removes material, cell by
// cell: for a cell of the height field the grid asks a shape how low the
// cutter reaches over the cell's (x, y), and lowers the cell to that height.
//
// endmill and ballmill are a cutter standing at one point; endmill_segment,
// ballmill_segment and bullmill_segment are a cutter swept along a straight
// 3-D segment; taper_segment is the cone of a tapered cutter swept along a
// segment. Lengths in the simulation's units, z up; a cutter's position is
// the lowest point of its tip and its axis is vertical. Shapes are small
// immutable values, built for one cut and read from any number of threads.
//
// A segment shape keeps its ends ordered: the lower end first (ends of equal
// height keep their order). It is vertical when both ends have the same X
// and Y, level when they have the same Z.
#include <variant>

#include "rv/point.h"

class cut_tool_pixel {
public:
    virtual ~cut_tool_pixel() = default;

    // p: a cell's world X and Y and its current z. When the cutter reaches
    // below p.z over (p.x, p.y), sets p.z to the lowest height of the
    // cutter's surface there and returns true; otherwise leaves p alone and
    // returns false. Some shapes also answer true when that height equals
    // p.z (a flat bottom resting on the cell). Never sets p.z to a value that
    // is not a number.
    virtual bool CutPixel(Point& p) const = 0;
    // The XY box outside which the shape cannot cut.
    virtual void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const = 0;
    // The XY region the shape can cut, finer than the box: the points within
    // `reach` (in XY) of the segment from a to b (a == b for a cutter at one
    // point).
    virtual void GetXYReach(Point& a, Point& b, double& reach) const = 0;

protected:
    cut_tool_pixel() = default;
    cut_tool_pixel(const cut_tool_pixel&) = default;
    cut_tool_pixel& operator=(const cut_tool_pixel&) = default;
};

// A flat end mill of radius R standing with its tip at `tip`.
class endmill final : public cut_tool_pixel {
public:
    endmill(const Point& tip, double radius) : tip_(tip), radius_(radius) {}
    bool CutPixel(Point& p) const override;
    void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    void GetXYReach(Point& a, Point& b, double& reach) const override;

private:
    Point tip_;
    double radius_;
};

// A ball nose of radius R with its lowest point at `tip`.
class ballmill final : public cut_tool_pixel {
public:
    ballmill(const Point& tip, double radius) : tip_(tip), radius_(radius) {}
    bool CutPixel(Point& p) const override;
    void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    void GetXYReach(Point& a, Point& b, double& reach) const override;

private:
    Point tip_;
    double radius_;
};

// A flat end mill of radius R swept from one tip position to another.
class endmill_segment final : public cut_tool_pixel {
public:
    endmill_segment(const Point& from, const Point& to, double radius);
    bool CutPixel(Point& p) const override;
    void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    void GetXYReach(Point& a, Point& b, double& reach) const override;

private:
    Point lower_;
    Point upper_;
    double radius_;
    double radiusSquared_;
    bool level_;
    bool vertical_;
    double slope_;  // rise per unit of XY length; 0 when vertical
};

// A ball nose of radius R swept from one tip position to another: two end
// spheres and the inclined cylinder between them.
class ballmill_segment final : public cut_tool_pixel {
public:
    ballmill_segment(const Point& from, const Point& to, double radius);
    bool CutPixel(Point& p) const override;
    void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    void GetXYReach(Point& a, Point& b, double& reach) const override;

private:
    Point lower_;
    Point upper_;
    double radius_;
    double radiusSquared_;
    bool vertical_;
    bool level_;
    double cosInclination_;  // XY length / 3-D length; 0 when vertical
};

// A bull nose of radius R and corner radius rc swept from one tip position
// to another.
class bullmill_segment final : public cut_tool_pixel {
public:
    bullmill_segment(const Point& from, const Point& to, double radius, double cornerRadius);
    bool CutPixel(Point& p) const override;
    void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    void GetXYReach(Point& a, Point& b, double& reach) const override;

    // Where a bull nose climbing a path of slope `slope` (rise per unit of
    // XY length) first meets the vertical through a point at XY distance `c`
    // from the path's line: the contact is where the torus's height
    // g(h) = rc - sqrt(rc^2 - (h - b)^2), at radial distance h = sqrt(s^2 + c^2),
    // rises along the path as fast as the path itself. Bisection on s, at
    // most 25 halvings, until that rate lies within `tolerance` x slope of
    // the slope. Writes s (the XY distance back along the path from the
    // point's foot to the cutter's axis) and g (the contact's height above
    // the tip). b is the flat radius R - rc.
    static void SolveContact(double slope, double flatRadius, double cornerRadius, double c, double tolerance,
                             double& s, double& g);

private:
    Point lower_;
    Point upper_;
    double radius_;
    double cornerRadius_;
    double flatRadius_;
    bool vertical_;
    double slope_;
};

// The cone of a tapered cutter swept from one tip position to another:
// at each position, a disc of radius r_t at the height z_t above the tip,
// widening as a cone to radius r_s at z_t + h_t. Together with the cutter's
// own shape it makes the whole tapered cutter.
class taper_segment final : public cut_tool_pixel {
public:
    // from, to: tip positions (both are raised by z_t); r_t, r_s: the
    // cone's start and shaft radii; h_t its height. A cone with r_s not
    // above r_t has no flank and cuts as a disc of radius r_s.
    taper_segment(const Point& from, const Point& to, double startRadius, double shaftRadius, double startHeight,
                  double taperHeight);
    bool CutPixel(Point& p) const override;
    void GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    void GetXYReach(Point& a, Point& b, double& reach) const override;

private:
    Point lower_;  // raised ends
    Point upper_;
    double startRadius_;
    double shaftRadius_;
    double rise_;  // h_t / (r_s - r_t): the cone's rise per unit of radius
    bool vertical_;
    bool level_;
    double slope_;
};

// Any one shape, by value, for lists of cuts made without allocating each.
using cutsim_shape = std::variant<endmill, ballmill, endmill_segment, ballmill_segment, bullmill_segment, taper_segment>;

// The shape held by a cutsim_shape, as its base.
inline const cut_tool_pixel& AsPixelShape(const cutsim_shape& shape)
{
    return std::visit([](const auto& s) -> const cut_tool_pixel& { return s; }, shape);
}
