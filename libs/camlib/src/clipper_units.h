#pragma once
// The integer grid of the library's polygon work (boundaries, pockets):
// clipper coordinates are millimetres times kClipperUnitsPerMm, so one unit
// is a micrometre. Lengths handed to the clipping library, arc tolerances
// included, are in these units.

namespace cam {

constexpr double kClipperUnitsPerMm = 1000.0;

// The clipping library's arc tolerance (units) for round joins whose chords
// stay within toleranceMm / 6 (mm) of the true arc.
constexpr double RoundJoinArcTolerance(double toleranceMm)
{
    return toleranceMm / 6.0 * kClipperUnitsPerMm;
}

// How far (mm) a contour's offset path, as the offsetter lays it out, may
// stand nearer the part than the distance it was offset by: the picked loop
// is thinned by 1/3000 mm, its points truncated to the grid (up to one unit
// in X and in Y, √2 units across) and the offset's points rounded to it
// (√2 / 2 units across); its round joins' chords stand 1/6000 unit inside
// their arcs.
constexpr double kContourGridStray = 1.0 / 3000.0 + (1.5 * 1.41422) / kClipperUnitsPerMm;

// The same for a pocket's rings beyond the arcs' own tolerance: the picked
// paths are truncated to the grid twice (as they are cleaned and as they
// are pocketed, √2 units across each), joined by the polygon library (its
// crossings rounded, √2 / 2 units), cleaned of corners within 1.415 units
// of their neighbours' line; each offset is rounded to the grid (√2 / 2
// units), cleaned again (1.415 units) and thinned by 1 unit as its ring is
// read back.
constexpr double kPocketGridStray = (2.0 * 1.41422 + 0.70711 + 1.415 + 0.70711 + 1.415 + 1.0) / kClipperUnitsPerMm;

// How far (mm) beyond the cutter's radius a path must be offset from the
// part for the cutter to stand in it by no more than `tolerance` (mm), when
// the path is thinned by `thinning` (mm) and its layout on the grid, round
// joins included, brings it `stray` (mm) nearer: none while the tolerance
// holds both.
constexpr double OffsetBeyondTolerance(double tolerance, double thinning, double stray)
{
    return thinning + stray > tolerance ? thinning + stray - tolerance : 0.0;
}

}  // namespace cam
