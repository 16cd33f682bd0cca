#include "rv/point.h"

#include <cmath>

#include "rv/str.h"
bool Point::MakeUnit()
{
    if (!TryMakeUnit()) throw "ERROR: Point::MakeUnit(), Point=<0,0,0>";
    return true;
}

bool Point::TryMakeUnit()
{
    const double length = Length();
    if (length == 0.0) return false;
    x /= length;
    y /= length;
    z /= length;
    return true;
}

void Point::RotateX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double ny = y * c - z * s;
    const double nz = y * s + z * c;
    y = ny;
    z = nz;
}

void Point::RotateY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double nx = x * c + z * s;
    const double nz = -x * s + z * c;
    x = nx;
    z = nz;
}

void Point::RotateZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double nx = x * c - y * s;
    const double ny = x * s + y * c;
    x = nx;
    y = ny;
}

Point RotatedX(const Point& p, double a)
{
    Point r = p;
    r.RotateX(a);
    return r;
}

Point RotatedY(const Point& p, double a)
{
    Point r = p;
    r.RotateY(a);
    return r;
}

Point RotatedZ(const Point& p, double a)
{
    Point r = p;
    r.RotateZ(a);
    return r;
}

void Point::RotateXDeg(double d)
{
    RotateX(DegToRad(d));
}

void Point::RotateYDeg(double d)
{
    RotateY(DegToRad(d));
}

void Point::RotateZDeg(double d)
{
    RotateZ(DegToRad(d));
}
