#pragma once
// Which face of a loaded part looks up: the six orientations the orientation
// dialog offers, each a turn of the part as loaded about the centre of its
// box. Codes: 0 top (no turn), 1 bottom (180 degrees about X), 2 front (+90
// about X), 3 back (-90 about X), 4 left (-90 about Y), 5 right (+90 about
// Y). Opposite faces pair as (0, 1), (2, 3) and (4, 5).
#include <memory>

class CGeometry;
class RigidTransform;
struct Point;

constexpr int kOrientationCount = 6;

// The first guess for a part of this size (millimetres): a part wider than
// tall in both X and Y keeps its top (0); any other lies on its side, so
// that its smaller horizontal extent becomes its height: about Y (4) when
// its Y extent is the larger, about X (2) otherwise.
int FirstOrientationGuess(const Point& size);

// The other face of code's pair.
int FlippedOrientation(int code);

// Where the turn for code takes each point of source (RigidTransform's
// sense): the motion OrientedCopy gives the clone.
RigidTransform OrientationMotion(const CGeometry& source, int code);

// A clone of source turned for code about the centre of its box (every
// object, tabs included), telling the watchers; empty when the clone fails.
std::shared_ptr<CGeometry> OrientedCopy(const CGeometry& source, int code);
