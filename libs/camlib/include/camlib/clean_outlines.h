#pragma once
// Cleaning of a list of closed outlines before they are nested by even-odd
// filling: outlines without enclosed area are dropped, near-identical copies
// are removed and outlines that partly overlap are merged into one, so that
// a copy or an overlap does not cancel out material under even-odd nesting.
#include <memory>
#include <vector>

class CPolyline;

namespace rv {
class progress;
}

// Cleans `outlines` in place (model units, mm; XY only, z is carried along
// where a vertex survives and 0 at points made at crossings):
//  - an outline without a vertex or without enclosed area is dropped;
//  - of outlines whose XY boxes have both corners within 0.1 mm of each
//    other and that cover the same area, the first is kept;
//  - two outlines whose union is one polygon, neither inside the other,
//    are replaced by their union (repeatedly, in list order).
// The result holds the outer (counter-clockwise) pieces, closed; holes that
// a merge makes are not kept. Nested outlines are left alone.
//
// Returns the number of outlines removed as duplicates or merged. The
// progress node gets 6 children, one per phase; when the tree is cancelled
// the function returns 0 at once and the list may be partly cleaned (it
// never holds an outline that was not in the input or made by a merge).
// Throws rv::Exception when the clipping library fails.
int CleanOutlines(std::vector<CPolyline>& outlines, const std::shared_ptr<rv::progress>& progress);
