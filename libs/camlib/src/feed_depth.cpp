#include "camlib/feed_depth.h"

#include <algorithm>
#include <limits>

#include "camlib/machine_op.h"
#include "camlib/output.h"
#include "rv/point.h"

namespace {

// A move sink that keeps only the lowest height a feed reaches.
class FeedDepthProbe : public COutput {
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
    void RotaryMove(double /*angle*/) override {}
    void SetSpindleSpeed(int /*rpm*/) override {}
    bool SupportsRotaryAxis() override { return false; }
    void SetPlungeRate(double /*rate*/) override {}
    void SetRapidRate(double /*rate*/) override {}
    void SetFeedRate(double /*rate*/) override {}
    void SetSafeZ(double z) override { safeZ_ = z; }
    double GetSafeZ() override { return safeZ_; }
    bool WantsProgramHeader() override { return false; }

private:
    void Reach(double z) { lowest_ = std::min(lowest_, z); }

    double lowest_ = std::numeric_limits<double>::infinity();
    double safeZ_ = 0.0;
};

}  // namespace

double LowestFeedHeight(CMachineOp& op)
{
    FeedDepthProbe probe;
    const bool shown = op.IsVisible();
    if (!shown) op.SetVisible(true);
    op.Output(&probe, nullptr);
    if (!shown) op.SetVisible(false);
    return probe.Lowest();
}
