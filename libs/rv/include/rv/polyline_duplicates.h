#pragma once
// Removal of duplicate polylines from a list. A later polyline is a
// duplicate of an earlier one when the corners of their boxes lie within
// tol of each other and every vertex of the later one lies closer than tol
// to the earlier polyline (XY or 3-D distances, model units). The direction
// of travel does not matter. Every duplicate goes, not only the first one
// found for each polyline.
//
// The list is sorted in place by the x of its boxes' minimum corners, also
// when nothing is removed; when something is removed, every empty polyline
// is dropped as well (the order of the rest is kept).
#include <vector>

class CPolyline;
class CPolylinef;

void RemoveDuplicatePolylines(std::vector<CPolyline>& polylines, double tol, bool xy);
void RemoveDuplicatePolylinesXY(std::vector<CPolyline>& polylines, double tol);
void RemoveDuplicatePolylinesf(std::vector<CPolylinef>& polylines, double tol, bool xy);
void RemoveDuplicatePolylinesfXY(std::vector<CPolylinef>& polylines, double tol);
void RemoveDuplicatePolylinesf3d(std::vector<CPolylinef>& polylines, double tol);

// Removes every outline that repeats one before it in the list: the same
// corners in the same cyclic order, either way round and from any corner,
// each within tol (XY) of its counterpart; or, whatever their corners, two
// outlines that run within tol of each other all along (every corner and
// the middle of every side of each within tol of the other), such as a
// circle and the same circle drawn with other points. A closing point that
// repeats the first (within 1e-5) is no corner. Outlines that merely lie on
// each other or share some sides are kept. The order of the rest stays.
void RemoveRepeatedOutlines(std::vector<CPolyline>& outlines, double tol);
