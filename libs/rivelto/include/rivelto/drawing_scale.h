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

// The tolerance within which a curve is thinned (drawing units), alone (a
// hole, a plate drawn closed: it is joined to nothing) or joined to others:
// a fifth of the join tolerance of the group it lies in (its own size's),
// and no more than 0.005 mm less how far its chords already stray from the
// curve they draw (ChordsStray of the curve), so that a circle or an arc is
// read within 0.005 mm of its true shape however large the sheet it lies
// on, as the part alone reads it; an outline drawn coarser than that is
// thinned within 0.001 mm. No outline keeps more points than it was read
// with (a CIRCLE's 200). mmPerUnit: millimetres per drawing unit, 25.4 for
// a drawing of unknown unit (read as inches).
double OutlineThinning(double joinTolerance, double mmPerUnit, const CPolyline& curve);

// How far the chords of a polyline stray from the curve they draw (its
// units): the largest L (a + b) / 16 over its segments of length L that
// turn gently (less than 0.35 rad, a + b at their ends) from neighbours
// within twice their length, as an arc's chord of angle θ lies L θ / 8
// from it; 0 for a polyline of straight sides (a corner, or a side between
// fillets, is no chord).
double ChordsStray(const CPolyline& polyline);


// The groups of a drawing's pieces that come near each other, so that each
// part of a sheet of parts is joined at the tolerance of its own size: the
// group of each piece of the lists, in their order (0, 1, ... by the first
// piece of each). Two pieces are of one group when some of their segments
// come within 1/256 of the smaller piece's size (the larger side of its
// box) of each other, measured exactly: about the farthest a gap was told
// at the join tolerance of a drawing of that size. A part's lines touch
// each other or come that near; neither the frame round a sheet nor the
// part beside it does, and a hole 3 mm from its plate's side is a group of
// its own, whatever the size of the sheet: the groups of a part are the
// same alone and on any sheet. `size` (the drawing's, DrawingSize) only
// sizes the grid that sorts the pieces by place, cells 1/256 of it: time in
// proportion to the segments and their length over it.
std::vector<std::size_t> DrawingGroups(const std::vector<const std::vector<CPolyline>*>& lists, double size);
