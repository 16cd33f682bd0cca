#pragma once
// rv::cl_net: a net of cutter-location points over a box. x lines (rows at
// constant y, running towards +x) and y lines (columns at constant x,
// running towards +y) lie one spacing apart; every point is raised to the
// height at which one cutter rests on the cutting surface, and every line is
// refined where its profile bends (RefineDroppedRow). Model units (mm).
//
// One net serves every surface operation of a calculation: a build that
// asks for what the net already holds returns at once, and the last few
// builds of other spacings or cutters are kept, so that an operation asking
// again for one of them (a composite finish's waterline after the pencil of
// another cutter) takes it back instead of dropping it again. The operations then
// read it: the z range inside a box, the spans at or above a level (into an
// area model), the crossings of the lines with a level, the concave bends.
//
// Threads: Build drops and refines the lines on the calculation's pool
// (rv::CurrentThreadPool). The queries only read: several threads may query
// at once (the roughing layers do), but none while a build runs.
#include <cstddef>
#include <memory>
#include <vector>

#include "camlib/cl_point_list.h"
#include "camlib/drop_cutter.h"
#include "rv/bounding_box.h"

class iarea_model;
namespace cam {
class DropCutterTarget;
}

namespace rv {

class progress;

class cl_net {
public:
    // An empty net. flatnessLimit (mm): the refinement's flatness limit.
    explicit cl_net(double flatnessLimit);

    // Forgets the lines and the parameters of the last build and of every
    // build kept.
    void Reset();
    // Built: a spacing and both line sets.
    bool IsValid() const;

    // Drops and refines the net over the XY extent of box: x lines from
    // box.min.y every `spacing` (floor(0.5 + height / spacing) + 2 of them),
    // nx = floor(0.5 + width / spacing) + 1 y lines, every point dropped from
    // floorHeight. resolution, deviationLimit: those of the refinement.
    // Returns true at once, dropping nothing, when the target, the box
    // (within 1e-5), the spacing, the cutter and the floor equal the last
    // build's or a kept build's (which then becomes the net, the last one
    // being kept in its place) and deviationLimit is not below it. Before a
    // new build the last one is kept, the oldest of kKeptBuilds given up. Returns false when
    // cancelled; the net is then empty (a later build starts afresh).
    // Throws rv::Exception for an empty target, a box without an XY extent
    // or not finite, or a spacing or resolution not greater than 0, before
    // anything changes; std::length_error for a net too large to count;
    // allocation failures pass through (the net is then empty).
    bool Build(std::shared_ptr<cam::DropCutterTarget> target, BoundingBox box, double spacing, double resolution,
               const drop_cutter& cutter, double floorHeight, double deviationLimit,
               std::shared_ptr<progress> progress);

    // Bytes: the net itself and 16 per point of its own build and of the
    // kept ones.
    int MemoryUse() const;

    // The lowest and highest z of the points inside box in XY (bounds
    // included), skipping points without support (CLPoint::IsUnsupported)
    // when skipFlagged. False, outputs untouched, when no point counts.
    bool GetZRange(double& minZ, double& maxZ, bool skipFlagged, BoundingBox box) const;
    // Replaces the list by the crossings of every line with the level z, x
    // lines first: tags 1 (x line rising through the level), 2 (falling), 3
    // and 4 likewise on y lines; slope value: the least of the segment's and
    // its two points'. Returns true.
    bool FindLevelCrossings(ClPointList& list, double z) const;
    // Replaces the list by the concave bends of more than angleDeg degrees
    // not reported before (x lines first), and marks them reported: tags 2
    // and 4 where the two segments rise on balance, else 1 and 3. Returns
    // true.
    bool FindBendPoints(ClPointList& list, double angleDeg);
    // Forgets which bends FindBendPoints reported, so that the next call
    // reports every bend again: a net built once serves every operation of
    // a calculation, and each of them asks for all the bends.
    void ForgetReportedBends();
    // Hands the model the grid of the net and, for every line, the spans
    // where it stands at or above z. Returns true.
    bool Visit(iarea_model& model, double z) const;

    const std::vector<std::vector<CLPoint>>& XLines() const { return build_.xLines; }
    const std::vector<std::vector<CLPoint>>& YLines() const { return build_.yLines; }
    double Spacing() const { return build_.spacing; }
    // The first line's start: the corner of the box the net was built for.
    const Point& Origin() const { return build_.netBox.min; }
    const BoundingBox& NetBox() const { return build_.netBox; }
    const BoundingBox& RequestedBox() const { return build_.requestedBox; }

    // How many earlier builds are kept beside the net's own.
    static constexpr std::size_t kKeptBuilds = 3;
    std::size_t KeptBuildCount() const { return kept_.size(); }

private:
    // A build: its lines and the parameters it was made for.
    struct build_t {
        std::vector<std::vector<CLPoint>> xLines;
        std::vector<std::vector<CLPoint>> yLines;
        double spacing = 0.0;
        std::shared_ptr<cam::DropCutterTarget> target;
        BoundingBox requestedBox;
        BoundingBox netBox;
        double resolution = 0.0;
        drop_cutter cutter;
        double floorHeight = 0.0;
        double deviationLimit = 0.0001;
    };
    // The build was made for these parameters, at this deviation limit or a
    // finer one.
    static bool Serves(const build_t& build, const std::shared_ptr<cam::DropCutterTarget>& target,
                       const BoundingBox& box, double spacing, const drop_cutter& cutter, double floorHeight,
                       double deviationLimit);
    // Moves the net's own build, if any, into the kept ones as the newest,
    // giving up the oldest beyond kKeptBuilds.
    void KeepBuild();
    // Forgets the net's own build only.
    void ClearBuild();
    void DropXLines(int begin, int end, progress* node);
    void RefineYLines(int begin, int end, progress* node);

    double flatnessLimit_;
    build_t build_;              // the net's own
    std::vector<build_t> kept_;  // earlier ones, oldest first
};

}  // namespace rv
