/*
 * Maps an orientation code to an axis and angle in one table, which the rigid motion and the
 * turned clone both read, with the same box centre, so that selections carried by the motion stay
 * on the turned part.
 */
#include "commands/orientation.h"

#include "rivelto/geometry.h"
#include "rivelto/selection_carry.h"
#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"

int FirstOrientationGuess(const Point& size)
{
    const double rx = size.x / size.z;
    const double ry = size.y / size.z;
    if (rx > 1.0 && ry > 1.0) return 0;
    // For a part of 10 x 40 x 20, rx is 0.5 and ry is 2, so code 4 turns it about Y and the 10
    // along X becomes the height.
    return ry > rx ? 4 : 2;
}

int FlippedOrientation(int code)
{
    return code % 2 == 0 ? code + 1 : code - 1;
}

namespace {

// The axis and angle (degrees) of the turn for code; a zero angle for 0.
void OrientationTurn(int code, Point& axis, double& degrees)
{
    axis = Point(1, 0, 0);
    degrees = 0.0;
    switch (code) {
    case 1: degrees = 180.0; break;
    case 2: degrees = 90.0; break;
    case 3: degrees = -90.0; break;
    case 4: axis = Point(0, 1, 0); degrees = -90.0; break;
    case 5: axis = Point(0, 1, 0); degrees = 90.0; break;
    default: break;
    }
}

Point BoxCentre(const CGeometry& geometry)
{
    const BoundingBox box = geometry.GetBoundsFiltered(false);
    return (box.min + box.max) / 2.0;
}

}  // namespace

RigidTransform OrientationMotion(const CGeometry& source, int code)
{
    Point axis;
    double degrees = 0.0;
    OrientationTurn(code, axis, degrees);
    return TurnAbout(axis, BoxCentre(source), degrees);
}

std::shared_ptr<CGeometry> OrientedCopy(const CGeometry& source, int code)
{
    std::shared_ptr<CGeometry> copy = source.Clone();
    if (!copy) return nullptr;
    const Point centre = BoxCentre(*copy);
    Point axis;
    double degrees = 0.0;
    OrientationTurn(code, axis, degrees);
    if (degrees == 0.0) return copy;
    // The table gives X or Y as the axis, so a non-zero x is enough to choose the rotation.
    if (axis.x != 0.0) copy->RotateXAndNotify(centre, degrees);
    else copy->RotateYAndNotify(centre, degrees);
    return copy;
}
