#include "rv/point2d.h"

#include <cmath>

#include "rv/str.h"
bool Point2d::MakeUnit()
{
    if (!TryMakeUnit()) throw "ERROR: Point2d::MakeUnit(), Point=<0,0>";
    return true;
}

bool Point2d::TryMakeUnit()
{
    const double length = Length();
    if (length == 0.0) return false;
    x /= length;
    y /= length;
    return true;
}

void Point2d::Rotate(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double nx = x * c - y * s;
    const double ny = x * s + y * c;
    x = nx;
    y = ny;
}

void Point2d::RotateDeg(double d)
{
    Rotate(DegToRad(d));
}
