#pragma once
// What the gouge checks of the window tests measure a program read by rs274
// against: the part's triangles and the points each move passes through.
#include "support/drop_fixtures.h"
#include "support/rs274_runner.h"

#include "rv/point.h"

#include <vector>

class CRiveltoDoc;

namespace rivelto::test {

// The part's triangles as the document holds them (float corners); none
// when the part is no polygon model.
std::vector<camlib::test::Triangle> PartTriangles(const CRiveltoDoc& doc);

// The points a move passes through, in order from its start: a straight
// move's two ends; an arc in the XY plane sampled every `spacing` mm of its
// length or less (its Z changing evenly). Lengths in mm.
std::vector<Point> MovePoints(const Rs274Call& move, double spacing);

}  // namespace rivelto::test
