#pragma once
// The pocketing job of the facing operation: a set of closed outlines
// (typically one rectangle) cleared by zig-zag passes at one angle. The
// outlines are sorted into pocket regions (camlib/pocket_regions.h) and
// each region is filled by cam::ParallelPocket2 (camlib/parallel_pocket2.h).
// Model units (mm), angles in degrees.
#include <iterator>
#include <memory>
#include <vector>

#include "rv/polyline.h"

struct pocket_region;

namespace rv {
class progress;
}

class ParallelPocketJob {
public:
    // Distance between passes (mm).
    double stepover = 6.0;
    // Pass direction, degrees clockwise from +X.
    double angle = 0.0;
    // Reduction tolerance of the outlines (mm).
    double tolerance = 0.025;
    // Progress and cancellation; the caller may hand over its own node.
    std::shared_ptr<rv::progress> progress;
    // The closed outlines to clear, nested even-odd.
    std::vector<CPolyline> outlines;
    // The result: the paths of every region, region by region.
    std::vector<CPolyline> paths;

    // Copies the outlines; the progress is a new root node.
    explicit ParallelPocketJob(std::vector<CPolyline> outlines);
    // Copies each outline of the range [first, last).
    template <std::input_iterator Iterator>
    ParallelPocketJob(Iterator first, Iterator last) : ParallelPocketJob(std::vector<CPolyline>(first, last))
    {
    }

    // Replaces `paths`. The progress node gets 2 children: the sorting into
    // regions, and one child per region for its passes. Large jobs fill
    // their regions on worker threads; the paths still come region by
    // region in order. Returns true unless the progress tree was cancelled;
    // `paths` then hold the regions filled before the cancellation was
    // seen. An empty outline list gives no paths and true.
    //
    // Throws rv::Exception for a stepover that is not a number above 0 (or
    // far too small for a region) or an angle that is not finite, when there
    // is a region to fill.
    bool Calculate();
};

// Appends to `paths` the passes of one region: its outer outline (counter-
// clockwise) and islands (clockwise) in a cam::PocketRegion, filled by
// cam::ParallelPocket2 with the stepover and angle, no outlines appended,
// reporting to `progress`.
void PocketRegionPaths(pocket_region region, double stepover, double angle, std::vector<CPolyline>& paths,
                       const std::shared_ptr<rv::progress>& progress);
