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
        Reach(centre.z);
    }

private:
    void Reach(double z) { lowest_ = std::min(lowest_, z); }

    double lowest_ = std::numeric_limits<double>::infinity();
};

}  // namespace

void ReplayShownOrNot(CMachineOp& op, COutput& out)
{
    // A hidden operation replays nothing: it is shown for the replay, and
    // hidden again however the replay ends.
    class ShownWhileReplayed {
    public:
        explicit ShownWhileReplayed(CMachineOp& shown) : op_(shown), hidden_(!shown.IsVisible())
        {
            if (hidden_) op_.SetVisible(true);
        }
        ~ShownWhileReplayed()
        {
            if (hidden_) op_.SetVisible(false);
        }
        ShownWhileReplayed(const ShownWhileReplayed&) = delete;
        ShownWhileReplayed& operator=(const ShownWhileReplayed&) = delete;

    private:
        CMachineOp& op_;
        bool hidden_;
    };

    const ShownWhileReplayed shown(op);
    op.Output(&out, nullptr);
}

double LowestFeedHeight(CMachineOp& op)
{
    FeedDepthProbe probe;
    ReplayShownOrNot(op, probe);
    return probe.Lowest();
}

bool FeedsBelow(CMachineOp& op, double top)
{
    return LowestFeedHeight(op) < top - kLeastCut;
}
