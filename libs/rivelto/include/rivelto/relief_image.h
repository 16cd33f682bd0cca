#pragma once
// The relief as a greyscale picture: one pixel per cell, the lowest cell
// black, the highest white, the grid's first row at the bottom of the
// picture (seen from above with y up). The height image export writes it as
// a PNG file (rvReliefModel::SaveAsPng).
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"

// Which float of a cell is read (&ReliefPoint::z, the height above the
// relief's base).
using ReliefCellValue = float ReliefPoint::*;

// The lowest and the highest value of the grid's cells; both NaN for a grid
// without a cell.
struct ReliefRange {
    double lowest;
    double highest;
};
ReliefRange GetReliefRange(const ReliefGrid& grid, ReliefCellValue value);

// A W × H picture (RGB, the three channels equal) of the grid: the grey of
// cell (ix, iy) is trunc((v − lowest) × (255 / (highest − lowest))), held to
// 0 … 255, at pixel (ix, H − 1 − iy). A grid of one value is all black; only
// the highest cells reach 255. A grid without a cell gives a picture without
// a pixel.
ReliefPicture MakeReliefImage(const ReliefGrid& grid, ReliefCellValue value);
