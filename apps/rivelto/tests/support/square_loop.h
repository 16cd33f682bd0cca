#pragma once
// The outline the contour tests pick: a closed square (first point
// repeated), counter-clockwise seen from above, level at z. Millimetres.
#include "rv/polylinef.h"

namespace rivelto::test {

inline CPolylinef SquareLoop(float x, float y, float side, float z)
{
    CPolylinef path;
    path.Add(Pointf(x, y, z));
    path.Add(Pointf(x + side, y, z));
    path.Add(Pointf(x + side, y + side, z));
    path.Add(Pointf(x, y + side, z));
    path.Add(Pointf(x, y, z));
    return path;
}

}  // namespace rivelto::test
