#pragma once
// The closed outlines a drawing's reading hands on to the extrusion.
#include <vector>

#include "rv/polyline.h"
#include "rv/polyline_chain.h"

namespace rivelto_extrude {

// Moves the polylines of `loops` to the end of `closed`, each without its
// closing point (the last, when it lies within 1e-5 of the first), and
// leaves `loops` empty.
void AppendOutlines(std::vector<CPolyline>& loops, std::vector<CPolyline>& closed);

// Joins the open pieces of a drawing into closed outlines, group by group
// of pieces that come near each other (DrawingGroups), each group at the
// join tolerance of its own size (DrawingJoinTolerance of DrawingSize; a
// closed outline of a group of its own, which is joined to nothing, of its
// box's larger side), so that a part reads the same alone and on a sheet
// beside others. Every curve is first thinned within 0.005 mm of its curve
// and a fifth of its group's tolerance (OutlineThinning), keeping the
// places where the group's ends lie on it. `size` is the drawing's
// (DrawingSize), which only sizes the grid the groups are found on.
// `pieces` are the open pieces and `loops` the closed ones (first point
// repeated); on return `pieces` holds what closes nothing and `loops` the
// outlines (a loop drawn at one point, a curve of no radius, is none).
// mmPerUnit: millimetres per drawing unit. The report counts over all
// groups and names the first place of the first group, in the order of
// the pieces, that has one.
void JoinInGroups(std::vector<CPolyline>& pieces, std::vector<CPolyline>& loops, double size, double mmPerUnit,
                  int widenings, ChainReport* report);

// Whether the polygon of `points`, closed from its last point to its
// first, encloses p (XY, even-odd).
bool Encloses(const std::vector<Point>& points, const Point& p);

// The outlines that an open run of pieces surrounds and that are read as if
// it were not drawn (an outline drawn open: a polyline without its closed
// flag, a side left out): the outlines of `loops` that lie inside the run
// closed by the line between its free ends, with no outline between them
// and the run. Their fill is that of the run's surroundings, so that holes
// meant in it are read as material and its own area is missing. Counted in
// the report's outlinesInOpenRuns, with the free ends of the first such
// run. `pieces`: what closes nothing, as JoinInGroups leaves it; runs are
// the pieces whose ends meet two by two within tol.
void FindOutlinesInOpenRuns(const std::vector<CPolyline>& pieces, const std::vector<CPolyline>& loops, double tol,
                            ChainReport& report);

}  // namespace rivelto_extrude
