#pragma once
// The scale of a drawing, which its join tolerance follows, so that the same
// drawing reads the same at any scale and in any unit (or none).
#include <vector>

#include "rv/polyline.h"

// The size of a drawing whose pieces are the polylines of the lists (drawing
// units, XY): the larger side of the box that holds the middle 90 % of its
// ink (the length of its lines) in x and in y. A piece larger than the box
// of all the other pieces counts only within that box, unless it holds it
// (an outline round the part): neither a construction line drawn far past
// the part nor a line a damaged number carries far out makes the drawing
// larger, and a small stray entity far away has too little ink to. The same shape drawn as other pieces (LINEs, a
// polyline, collinear parts) has the same ink, so the same size; the
// drawing at s times the scale has s times the size. 0 for a drawing
// without ink. Time in proportion to the points, a few passes over them.
double DrawingSize(const std::vector<const std::vector<CPolyline>*>& lists);

// The join tolerance of a drawing of that size (drawing units): a share of
// its size, 0.0254 mm (a thousandth of an inch) for a part 100 mm across,
// as drawings in millimetres always joined. It lies four times above the
// farthest a flattened curve strays from its chords (a circle's 200 points
// lie within 1.25e-4 of its radius of the circle, 6.2e-5 of the size for a
// circle as large as the drawing; arcs and bulges are flattened at least as
// finely), and the gaps told as near closing (up to 16 tolerances, 0.4 mm at
// 100 mm) stay well below the openings draughtsmen draw on purpose. 1e-9
// for a drawing without ink, whose tolerance matters to nothing.
double DrawingJoinTolerance(double size);

// The tolerance within which a piece of a drawing is thinned (drawing units,
// CPolyline::Reduce's): a fifth of the join tolerance that applies to it,
// and no more than the larger of 0.005 mm and 1/1600 of the piece's own size
// (the larger side of its box), so that a curve is drawn as finely whatever
// the extent of the drawing it lies in (a Ø8 hole keeps 66 of its 200
// points, within 0.0045 mm of its circle, on a sheet 3,000 mm across too),
// a large circle keeps some 60 sides on any sheet, and no curve is drawn
// finer than that needs. mmPerUnit: millimetres per drawing unit, 25.4 for
// a drawing of unknown unit (read as inches).
double CurveThinning(double joinTolerance, double mmPerUnit, double pieceSize);

// Reduces each polyline of the lists at its own CurveThinning; the finest
// thinning used (joinTolerance / 5 when there is none).
double ThinPieces(const std::vector<std::vector<CPolyline>*>& lists, double joinTolerance, double mmPerUnit);
