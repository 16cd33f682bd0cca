#pragma once
// The pending placement of one polygon object: a scale about the coordinate
// origin, a scale and three rotations (degrees) about the centre of the
// object's box, and a translation (model units), composed in single
// precision with glm. Rotations turn counter-clockwise seen from the tip of
// their axis, as glm does.
#include <glm/fwd.hpp>

#include "rv/point.h"

struct BoundingBox;

struct ModelTransform {
    double originScale = 1.0;  // uniform, applied first, about (0, 0, 0)
    double scale = 1.0;        // uniform, about the box centre
    double rotationX = 0.0;    // degrees
    double rotationY = 0.0;    // degrees
    double rotationZ = 0.0;    // degrees
    Point translation;         // added last

    void SetOriginScale(double s) { originScale = s; }
    void SetScale(double s) { scale = s; }
    void SetRotationX(double degrees) { rotationX = degrees; }
    void SetRotationY(double degrees) { rotationY = degrees; }
    void SetRotationZ(double degrees) { rotationZ = degrees; }
    void SetRotation(double x, double y, double z)
    {
        rotationX = x;
        rotationY = y;
        rotationZ = z;
    }
    // Adds to the three angles (degrees).
    void Rotate(double x, double y, double z)
    {
        rotationX += x;
        rotationY += y;
        rotationZ += z;
    }
    void SetTranslation(const Point& t) { translation = t; }
    void Translate(const Point& t) { translation += t; }
    void TranslateBy(const Point& t) { translation += t; }
    void Translate(double x, double y, double z) { translation += Point(x, y, z); }

    // The column-vector matrix taking a point p of the object to
    // T(translation)·T(c)·Rz·Ry·Rx·S(scale)·T(−c)·S(originScale)·p, where c
    // is the centre of box.
    glm::mat4 GetMatrix(const BoundingBox& box) const;
};
