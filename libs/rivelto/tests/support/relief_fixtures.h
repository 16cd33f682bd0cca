#pragma once
// Reliefs and pictures made by the tests themselves. Lengths in mm.
#include <functional>
#include <memory>

#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/point.h"

namespace rivelto::test {

// The height of cell (ix, iy) above the base, mm.
using CellHeight = std::function<double(int ix, int iy)>;

// A relief of w × h cells (each at least 2) with spacings dx and dy, cell
// (0, 0) at base, and the heights given (stored as floats).
std::shared_ptr<rvReliefModel> MakeRelief(int w, int h, double dx, double dy, const Point& base,
                                          const CellHeight& height);

// A w × h picture whose pixel (x, y), y from the top, has the colour given.
using PixelColour = std::function<void(int x, int y, unsigned char rgb[3])>;
ReliefPicture MakePicture(int w, int h, const PixelColour& colour);

// A smooth relief with bumps and dents of several sizes and a few steps, as
// a sign or a texture gives: heights from 0 to about `amplitude`.
double BumpyHeight(int ix, int iy, int w, int h, double amplitude);

// MakeRelief with the heights of BumpyHeight.
std::shared_ptr<rvReliefModel> MakeBumpyRelief(int w, int h, double dx, double dy, const Point& base,
                                               double amplitude);

// Workers for a thread test's "many": the processors the process may run on
// (its affinity), at least 4 so that the work is shared out even on a small
// machine.
int ManyThreads();

}  // namespace rivelto::test
