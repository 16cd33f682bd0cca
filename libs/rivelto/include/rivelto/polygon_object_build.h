#pragma once
// Between the mesh readers and commands and the polygon objects: building an
// object from a triangle soup, finding its feature edges again, its round
// holes, and the outline of a whole model seen from above. Model units
// (millimetres).
#include <memory>
#include <vector>

#include "rv/face.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"

class rvPolygonObject;
struct hole;

// An object of the kind from a triangle soup as mesh readers deliver it:
// corners welded into shared vertices on a 0.0025 mm grid, triangles whose
// corners fall into fewer than three grid cells dropped (the others keep
// their order and their corners as given), and the feature edges found
// (FindEdgesIfEnabled). The edge list is made from them as
// rvPolygonObject::RebuildEdges makes it, chains that meet joined into
// outlines: the same records that the object finds again when it is read
// back from a job file, so that their ids (kept by the reader) hold across
// saving and reopening.
std::shared_ptr<rvPolygonObject> MakePolygonObject(int kind, std::vector<CFace> triangles);

// The feature edges of an object's triangles (welded and filtered as by
// MakePolygonObject): both lists are emptied, then filled when edge finding
// is on and within the triangle limit.
void FindEdgesOfTriangles(const std::vector<CFace>& triangles, std::vector<CPolylinef>& openChains,
                          std::vector<CPolylinef>& closedLoops);

// FindPolygonEdges at the crease angle setting, into emptied lists. False,
// with both lists untouched, when edge finding is off or there are more
// triangles than the limit.
bool FindEdgesIfEnabled(const std::vector<Point>& vertices, const std::vector<TriangleIndices>& triangles,
                        std::vector<CPolylinef>& openChains, std::vector<CPolylinef>& closedLoops);

// Appends the round holes of the object's edge records (at least 10 points,
// round within tolerance: FitHoleToLoop), then merges the holes of the list,
// those there before included, that are one bore seen twice (MergeHoles).
// unused plays no part.
void FindHoles(const std::shared_ptr<rvPolygonObject>& object, std::vector<hole>& holes, double unused,
               double tolerance);

// The outlines of the objects that are not holding-tab objects (kind 4) seen
// from above, holes in the footprint included: their triangles drawn into a
// height map with `cells` cells across the longer side of their box grown by
// 0.2 mm, and the borders of the covered cells traced and reduced.
std::vector<CPolyline2d> TopOutline(const std::vector<std::shared_ptr<rvPolygonObject>>& objects, int cells);
