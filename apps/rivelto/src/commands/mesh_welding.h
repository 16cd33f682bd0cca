#pragma once
// The corners of a polygon model's triangles welded into one vertex set:
// every corner snapped to a grid of 0.001 mm cells, corners in one cell
// counted once. A vertex is its cell's integer coordinates times the cell
// size, so that two models with the same corners give the same vertices
// whatever the order of their triangles. Millimetres, model frame (the
// objects' placement is not applied).
#include "rv/point.h"

#include <vector>

class CPolygonModel2;

// The weld grid's cell size (mm).
constexpr double kWeldCellMM = 0.001;

// The welded corners of every triangle of every object, in order of first
// appearance. Visits each triangle once.
std::vector<Point> WeldModelCorners(const CPolygonModel2& model);
