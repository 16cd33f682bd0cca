#include "commands/orientation.h"

#include "rivelto/geometry.h"
#include "rv/bounding_box.h"

int FirstOrientationGuess(const Point& size)
{
    const double rx = size.x / size.z;
    const double ry = size.y / size.z;
    if (rx > 1.0 && ry > 1.0) return 0;
    return ry > rx ? 4 : 2;
}

int FlippedOrientation(int code)
{
    return code % 2 == 0 ? code + 1 : code - 1;
}

std::shared_ptr<CGeometry> OrientedCopy(const CGeometry& source, int code)
{
    std::shared_ptr<CGeometry> copy = source.Clone();
    if (!copy) return nullptr;
    const BoundingBox box = copy->GetBoundsFiltered(false);
    const Point centre = (box.min + box.max) / 2.0;
    switch (code) {
    case 1: copy->RotateXAndNotify(centre, 180.0); break;
    case 2: copy->RotateXAndNotify(centre, 90.0); break;
    case 3: copy->RotateXAndNotify(centre, -90.0); break;
    case 4: copy->RotateYAndNotify(centre, -90.0); break;
    case 5: copy->RotateYAndNotify(centre, 90.0); break;
    default: break;
    }
    return copy;
}
