#include <cmath>

#include "rv/point.h"
#include "rv/triangulate.h"

// The centre is where the perpendicular bisectors of p1–p2 and p2–p3 meet:
// each bisector runs through the midpoint of its side with slope
// m = −dx / dy. A level side (|dy| < 1e-8) has a vertical bisector, so the
// centre's x is that side's midpoint.
bool BuildCircumCircle(const Point& p1, const Point& p2, const Point& p3, double& xc, double& yc, double& r)
{
    constexpr double kLevel = 1e-8;
    const bool level12 = std::fabs(p1.y - p2.y) < kLevel;
    const bool level23 = std::fabs(p2.y - p3.y) < kLevel;
    if (level12 && level23) return false;

    double cx = 0.0;
    double cy = 0.0;
    if (level12) {
        const double m2 = -(p3.x - p2.x) / (p3.y - p2.y);
        const double mx2 = (p2.x + p3.x) / 2.0;
        const double my2 = (p2.y + p3.y) / 2.0;
        cx = (p2.x + p1.x) / 2.0;
        cy = m2 * (cx - mx2) + my2;
    } else if (level23) {
        const double m1 = -(p2.x - p1.x) / (p2.y - p1.y);
        const double mx1 = (p1.x + p2.x) / 2.0;
        const double my1 = (p1.y + p2.y) / 2.0;
        cx = (p3.x + p2.x) / 2.0;
        cy = m1 * (cx - mx1) + my1;
    } else {
        const double m1 = -(p2.x - p1.x) / (p2.y - p1.y);
        const double m2 = -(p3.x - p2.x) / (p3.y - p2.y);
        const double mx1 = (p1.x + p2.x) / 2.0;
        const double mx2 = (p2.x + p3.x) / 2.0;
        const double my1 = (p1.y + p2.y) / 2.0;
        const double my2 = (p2.y + p3.y) / 2.0;
        cx = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
        cy = m1 * (cx - mx1) + my1;
    }
    const double dx = p2.x - cx;
    const double dy = p2.y - cy;
    xc = cx;
    yc = cy;
    r = std::sqrt(dx * dx + dy * dy);
    return true;
}
