#pragma once
// A drop target for tests of the path helpers: the plane
// z = height + slope * x under the strip xMin <= x <= xMax of cutter axis
// positions (every y). A flat-bottomed cutter of radius R rests on the rim's
// uphill point, so its tip stands at height + slope * x + |slope| * R there;
// elsewhere it touches nothing. Counts its calls; safe to call from several
// threads at once.
#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"

#include <atomic>
#include <cmath>
#include <limits>

class PlaneTarget : public cam::DropCutterTarget {
public:
    PlaneTarget() = default;
    PlaneTarget(double h, double m) : height(h), slope(m) {}

    double height = 0.0;
    double slope = 0.0;
    double xMin = -std::numeric_limits<double>::infinity();
    double xMax = std::numeric_limits<double>::infinity();
    bool hidden = false;  // the plane belongs to a hidden mesh

    // The tip height of a cutter of radius r resting on the plane at x.
    double RestingHeight(double x, double r) const { return height + slope * x + std::abs(slope) * r; }

    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override
    {
        calls.fetch_add(1, std::memory_order_relaxed);
        if (skipHidden) skipHiddenCalls.fetch_add(1, std::memory_order_relaxed);
        if (!(point.x >= xMin && point.x <= xMax)) return false;
        if (hidden && skipHidden) return false;
        point.SetNormalZ(1.0 / std::sqrt(1.0 + slope * slope));
        point.SetContactKind(ContactKind::Triangle);
        const double z = RestingHeight(point.x, cutter.GetRadius());
        if (z > point.z) {
            point.z = static_cast<float>(z);
            point.SetUnsupported(hidden);
        }
        return true;
    }

    mutable std::atomic<int> calls{0};
    mutable std::atomic<int> skipHiddenCalls{0};
};

// A flat end mill of radius r with 20 mm of flute.
inline drop_cutter FlatCutter(double r)
{
    return drop_cutter(r, r, 0.0, 20.0, r, 0.0);
}
