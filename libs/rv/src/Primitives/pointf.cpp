#include "rv/pointf.h"

#include <cmath>

#include "rv/str.h"
namespace {

// The single-precision length: square root of the single-precision sum.
float LengthFloat(const Pointf& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

}  // namespace

bool Pointf::MakeUnit()
{
    if (!TryMakeUnit()) throw "ERROR: Pointf::MakeUnit(), Point=<0,0,0>";
    return true;
}

bool Pointf::TryMakeUnit()
{
    const float length = LengthFloat(*this);
    if (length == 0.0f) return false;
    x /= length;
    y /= length;
    z /= length;
    return true;
}

Pointf& Pointf::RotateX(double a)
{
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    const float ny = y * c - z * s;
    const float nz = y * s + z * c;
    y = ny;
    z = nz;
    return *this;
}

Pointf& Pointf::RotateY(double a)
{
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    const float nx = x * c + z * s;
    const float nz = -x * s + z * c;
    x = nx;
    z = nz;
    return *this;
}

Pointf& Pointf::RotateZ(double a)
{
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
    return *this;
}

Pointf& Pointf::RotateXDeg(double d)
{
    return RotateX(DegToRad(d));
}

Pointf& Pointf::RotateYDeg(double d)
{
    return RotateY(DegToRad(d));
}

Pointf& Pointf::RotateZDeg(double d)
{
    return RotateZ(DegToRad(d));
}
