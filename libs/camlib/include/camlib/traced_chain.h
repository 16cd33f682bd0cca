#pragma once
// ProcessTracedChain: turns one chain of traced cutter-location points (the
// concave bends of a cutter-location net joined by MatSideTracer) into a
// path an operation can cut, and tells which kind of edge it follows. The
// 2-D cut-out keeps the chains that border empty space (the part's outline
// and its through-openings); the pencil finish cuts those with the part on
// both sides (valleys) and may keep the others as outlines.
//
// Lengths are millimetres in the frame of the cutter-location geometry.
#include <optional>

#include "camlib/cl_point_list.h"
#include "rv/polyline.h"

class drop_cutter;
namespace cam {
class DropCutterTarget;
}

// One processed chain.
struct processed_points {
    // The chain's positions, reduced, in cutting order: the higher side of
    // the chain lies on the right of travel.
    CPolyline points;
    // The first point was repeated at the end to close the chain.
    bool closed = false;
    // More than three quarters of the measured length borders empty space
    // on one side.
    bool through = false;
};

// What one chain is measured with.
struct TracedChainSettings {
    // The cutter the chain was traced with and that probes beside it.
    const drop_cutter* cutter = nullptr;
    // The geometry the cutter is dropped on.
    const cam::DropCutterTarget* target = nullptr;
    // The lowest height a probe starts from (the net's floor).
    double floor = 0.0;
    // The operation's tolerance: the points are reduced with 0.2 of it
    // (GetReduceToleranceFactor).
    double tolerance = 0.0;
    // The cutter's largest radius: a chain shorter than this times
    // GetMinPathLengthFactor (3-D) is dropped.
    double maxRadius = 0.0;
    // Ends of a chain of more than five points nearer than this (3-D) are
    // joined; the probes beside the chain stand no further apart.
    double closingDistance = 0.0;
    // Passed to DropCutterTarget::Drop for the probes: ignore the objects
    // of hidden meshes.
    bool skipHidden = false;
};

// The chain's positions (ClPointList::ToPolyline), closed by repeating the
// first point when the chain has more than five points, its ends lie
// nearer than the closing distance and do not already coincide (1e-5);
// then reduced. No record when it is then shorter than the minimum length.
//
// Each segment of XY length above 0 (the closing one included, every
// segment once) is probed on both sides at its start and then at even
// steps of at most the closing distance (the cutter's largest radius when
// that is 0): the cutter is dropped from the floor at the probe's place
// moved a quarter of the cutter's radius (drop_cutter::GetRadius) to the
// right and to the left of the segment's XY direction. A probe that touches
// nothing borders empty space and stands at the floor; otherwise it stands
// at the height it was raised to. Each place counts for its share of the
// segment's XY length. When a greater length stands higher on the left than
// on the right, the points are reversed, so that the higher side (the part)
// lies on the right. `through` is set when more than 0.75 of the measured
// length has a probe that touched nothing: a chain that rides over holding
// tabs on a long outline keeps it, however many points the tabs' curves
// leave after the reduction.
//
// Runs on the calling thread; the target is only read. cutter and target
// must be set.
std::optional<processed_points> ProcessTracedChain(const ClPointList& chain, const TracedChainSettings& settings);
