/*
 * Finds how deep an operation cuts by replaying its moves into a sink that records heights instead
 * of writing output. Plunges, feeds and arcs lower the recorded minimum; retracts and rapids leave
 * it alone.
 */
#include "camlib/feed_depth.h"

#include <algorithm>
#include <limits>

#include "camlib/machine_op.h"
#include "camlib/moves_only_output.h"
#include "rv/point.h"

namespace {

// A move sink that keeps only the lowest height a feed reaches.
class FeedDepthProbe : public MovesOnlyOutput {
public:
    double Lowest() const { return lowest_; }

    void Retract() override {}
    void Plunge(double z) override { Reach(z); }
    void Rapid(const Point& /*target*/) override {}
    void RapidXY(const Point& /*target*/) override {}
    void RapidZ(double /*z*/) override {}
    void Feed(const Point& target) override { Reach(target.z); }
    void ArcXY(const Point& centre, const Point& /*start*/, const Point& /*end*/, bool /*ccw*/) override
    {
        // An arc in XY stays at one height, so the centre's z stands for the whole move.
        Reach(centre.z);
    }

private:
    void Reach(double z) { lowest_ = std::min(lowest_, z); }

    // Stays infinite when nothing feeds, which makes FeedsBelow false for any finite top.
    double lowest_ = std::numeric_limits<double>::infinity();
};

}  // namespace

double LowestFeedHeight(const CMachineOp& op)
{
    FeedDepthProbe probe;
    op.EmitMoves(probe);
    return probe.Lowest();
}

bool FeedsBelow(const CMachineOp& op, double top)
{
    return LowestFeedHeight(op) < top - kLeastCut;
}
