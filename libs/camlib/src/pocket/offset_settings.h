#pragma once
// The distances offset pocketing can work with.

namespace cam::pocket {

// Throws rv::Exception unless the stepover is finite and at least 0.001 mm
// (one unit of the integer grid: a smaller offset leaves the outline where
// it is and the rings would never end) and the first offset is finite and
// not negative (a negative one puts rings outside the walls).
void CheckOffsetDistances(double firstOffset, double stepover);

}  // namespace cam::pocket
