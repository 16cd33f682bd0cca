// What the benchmarks of whole calculations share: a terrain part of a
// height field, the tools and the facing they cut it with, a set-up from
// above round it, and the process's CPU time and resident memory.
#pragma once

#include "camlib/cam_geometry.h"
#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/polygon_geometry.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/face.h"

#include <functional>
#include <memory>
#include <vector>

namespace rivelto::bench {

// A height field of cellsX x cellsY cells over length x width mm from the
// origin, z = height(x, y): two triangles a cell, row by row along X, their
// normals upwards.
std::vector<CFace> HeightField(int cellsX, int cellsY, double length, double width,
                               const std::function<double(double, double)>& height);

// A part of one mesh of those triangles.
std::shared_ptr<polygon_geometry> PartOf(const std::vector<CFace>& faces);

// A millimetre end mill of that diameter (ball or flat), its shaft as wide,
// 45 mm of flutes and 75 mm long.
std::shared_ptr<CTool> EndMill(double diameter, bool ball);

// Facing 1 mm off the block's top in one pass, flat 6 mm, stepover 3, feed
// 1500 and plunge 400 mm/min, at the tolerance given.
std::shared_ptr<CMachineOp> FacingTheTop(double tolerance);

// Makes setup a set-up over the block holding ops, deep to the block's
// bottom (the block stands on z = 0).
void FillSetup(cam_setup& setup, const BoundingBox& block, const std::vector<std::shared_ptr<CMachineOp>>& ops);

// Calculates the set-up's toolpaths over the part; aborts on a failure,
// which would make the times meaningless.
void CalculateOrAbort(cam_setup& setup, std::shared_ptr<CAMGeometry> part);

// CPU seconds of every thread of the process so far (user and system).
double ProcessCpuSeconds();

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMegabytes(const char* key);

// Starts a new peak of the resident memory (Linux's clear_refs "5").
void ResetPeakMemory();

}  // namespace rivelto::bench
