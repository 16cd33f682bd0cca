#pragma once
// Joining the open pieces of a drawing into closed outlines.
#include <vector>

class CPolyline;

// Joins the open polylines end to end, in whichever direction fits, and
// moves every polyline that closes into `closed`. Ends meet when their XY
// distance is less than tol (model units). A polyline counts as closed when
// its first and last points are equal within 1e-5, or when it has more than
// two points and its ends meet (it is then closed exactly by repeating its
// first point). Once a polyline closes it is neither extended nor joined
// to another piece.
//
// Duplicates (RemoveDuplicatePolylinesXY at tol) are removed from both lists
// before and after the joining; pieces that cannot be joined stay in `open`
// (emptied polylines are removed from it), and finally every polyline of
// both lists is reduced at tol / 5.
void ChainPolylines(std::vector<CPolyline>& open, std::vector<CPolyline>& closed, double tol);

// The predicate with which emptied polylines are removed.
bool IsEmptyPolyline(const CPolyline& polyline);
