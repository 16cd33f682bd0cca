#pragma once
// STEP files written by Open CASCADE for the STEP reader's tests, and Open
// CASCADE's own measure of the solids in a STEP file, as the judge of the
// meshes made from them. Lengths in millimetres. Open CASCADE stays in the
// .cpp file.
#include <memory>
#include <string>
#include <vector>

#include "rv/point.h"

class CPolygonModel2;

namespace rivelto::test {

// The box from the origin to (dx, dy, dz), one solid.
void WriteStepBox(const std::string& path, double dx, double dy, double dz);
// The cylinder of radius r about the Z axis from z = 0 to z = h, one solid.
void WriteStepCylinder(const std::string& path, double r, double h);

// A turn by `radians` about the axis through the origin along `axis`
// (counter-clockwise seen from its tip), then a move by `offset`.
struct Placement {
    Point axis;
    double radians = 0;
    Point offset;
};
// An assembly of two instances of the box from the origin to (dx, dy, dz):
// the first where it was made, the second placed.
void WriteStepAssembly(const std::string& path, double dx, double dy, double dz, const Placement& placed);
// `count` boxes in a row along X, each its own solid: box i from
// (20 i, 0, 0) to (20 i + 10 + i, 10, 10).
void WriteStepBoxRow(const std::string& path, int count);
// `count` copies of the part of a STEP file (an occt-misc sample), copy i
// moved by pitch × i along X, each its own solid entity of the file.
void WriteStepSampleRow(const std::string& sample, const std::string& path, int count, double pitch);
// A plate from the origin to (dx, dy, dz) with round holes drilled down
// from its top (one solid): each hole's axis at (x, y), its diameter, and
// its depth (dz or more for a hole through the plate).
struct StepHole {
    double x = 0, y = 0, diameter = 0, depth = 0;
};
void WriteStepHoledPlate(const std::string& path, double dx, double dy, double dz, const std::vector<StepHole>& holes);
// A link as machinists draw one (one solid): the round-ended bar of
// radius `radius` round the segment from (x0, y) to (x1, y), `thickness`
// high from z 0, with the holes drilled through it.
void WriteStepLink(const std::string& path, double x0, double x1, double y, double radius, double thickness,
                   const std::vector<StepHole>& holes);
// The faces of a box as a shell, with no solid.
void WriteStepShell(const std::string& path);

// The sample parts of Debian's occt-misc (scripts/setup installs it).
inline const char* const kStepSamples = "/usr/share/opencascade/data/step/";

// A file's bytes as a damaged disk or transfer leaves them: `flips` bits
// flipped at places a seeded generator picks (the same on every platform),
// then cut to `keep` (0 to 1) of the length.
std::string DamagedCopy(const std::string& bytes, unsigned seed, int flips, double keep);

// The model that the STEP reader makes of the file, its shapes meshed on
// Open CASCADE's threads or on the calling thread alone.
std::shared_ptr<CPolygonModel2> MeshStepFile(const std::string& path, bool inParallel);

// Open CASCADE's volume and area of each solid of a STEP file, in the order
// a reader meets them (the transferred shapes in order, the solids of each
// in the order of exploration).
struct SolidMeasure {
    double volume = 0;
    double area = 0;
};
std::vector<SolidMeasure> MeasureStepSolids(const std::string& path);

}  // namespace rivelto::test
