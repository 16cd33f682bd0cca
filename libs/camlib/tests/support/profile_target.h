#pragma once
// A drop target for tests of refinement and of the cutter-location net: the
// surface z = f(x, y) under the cutter's axis (the cutter's shape plays no
// part). A drop raises the point to f when that is above it and clears its
// unsupported flag; where f is NaN nothing is touched. Counts its calls;
// safe to call from several threads at once.
#include "camlib/cl_point.h"
#include "camlib/drop_cutter_target.h"

#include <atomic>
#include <cmath>
#include <functional>

class ProfileTarget : public cam::DropCutterTarget {
public:
    explicit ProfileTarget(std::function<double(double, double)> f) : f_(std::move(f)) {}

    bool Drop(CLPoint& point, const drop_cutter&, bool) const override
    {
        calls.fetch_add(1, std::memory_order_relaxed);
        const double z = f_(point.x, point.y);
        if (std::isnan(z)) return false;
        point.SetContactKind(ContactKind::Triangle);
        point.SetNormalZ(1.0);
        if (z > point.z) {
            point.z = static_cast<float>(z);
            point.SetUnsupported(false);
        }
        return true;
    }

    mutable std::atomic<long> calls{0};

private:
    std::function<double(double, double)> f_;
};
