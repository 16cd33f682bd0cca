#pragma once
// Test doubles for the set-up calculation: operations of both families that
// record what the set-up hands them, and a part whose outline is given.
#include "camlib/cam_geometry.h"
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "camlib/polygon_geometry.h"
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/polyline2d.h"
#include "rv/rigid_transform.h"
#include "support/test_operation.h"

#include <functional>
#include <memory>
#include <vector>

namespace camlib::test {

// What one calculation call received.
struct CalculateCall {
    BoundingBox box;
    MachineRegion::Polylines region;
    RigidTransform frame;  // the set-up's
    bool hadSurface = false;
};

// Shared behaviour: records each call, then runs `action` (may throw or
// cancel) and returns `result`. A successful call marks the operation clean.
struct Recorder {
    std::vector<CalculateCall> calls;
    bool withoutTool = false;
    std::function<void(const std::shared_ptr<rv::progress>&)> action;
    bool result = true;
    bool needsSurface = true;  // what a surface operation answers to NeedsSurfaceModel
    double reach = 0.0;        // what a surface operation answers to ReachAroundPart (mm)
};

// The arguments of one cutting-surface build.
struct SurfaceBuildCall {
    double cutterSpan;      // mm
    double minFeatureSize;  // mm
    double tolerance;       // mm
};

class RecordingSurfaceOp final : public TestOperationT<CMachineOp3D> {
public:
    static constexpr const char* kKey = "recording-surface-op";
    Recorder rec;

    bool NeedsSurfaceModel() const override { return rec.needsSurface; }
    double ReachAroundPart() const override { return rec.reach; }
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    std::shared_ptr<CTool> CopyTool() const override
    {
        return rec.withoutTool ? nullptr : TestOperationT<CMachineOp3D>::CopyTool();
    }
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net>, const BoundingBox& box,
                   const MachineRegion::Polylines& region, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override
    {
        MarkDirty();
        rec.calls.push_back({box, region, frame, geometry != nullptr});
        if (rec.action) rec.action(progress);
        if (rec.result) MarkClean();
        return rec.result;
    }
    bool SetMachineRegion(const MachineRegion::Polylines&) override { return true; }
    void ClearMachineRegion() override {}
};

class RecordingFlatOp final : public TestOperationT<CMachineOp2D> {
public:
    static constexpr const char* kKey = "recording-flat-op";
    Recorder rec;

    bool NeedsSurfaceModel() const override { return false; }
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    std::shared_ptr<CTool> CopyTool() const override
    {
        return rec.withoutTool ? nullptr : TestOperationT<CMachineOp2D>::CopyTool();
    }
    bool Calculate(const BoundingBox& box, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override
    {
        MarkDirty();
        rec.calls.push_back({box, {}, frame, false});
        if (rec.action) rec.action(progress);
        if (rec.result) MarkClean();
        return rec.result;
    }
    void AddContour(const ContourSelection&) override {}
    std::vector<ContourSelection>* GetContours() override { return nullptr; }
    void ClearContours() override {}
};

// A part: a mesh for the cutting surface and a given outline seen from
// above; onTransform runs when the part is moved into the set-up frame,
// onFeed when the cutting surface is built (with its node), onOutline when
// the outline is asked for.
class OutlinedPart final : public CAMGeometry {
public:
    polygon_geometry mesh;
    std::vector<CPolyline2d> outline;
    std::function<void()> onTransform;
    std::function<void(const std::shared_ptr<rv::progress>&)> onFeed;
    std::function<void()> onOutline;  // runs when the outline is asked for
    std::vector<double> outlineLevels;
    std::vector<SurfaceBuildCall> feeds;

    bool Write(rv::archive_out& ar) const override { return mesh.Write(ar); }
    bool Read(rv::archive_in& ar) override { return mesh.Read(ar); }
    std::shared_ptr<CAMGeometry> Clone() const override { return std::make_shared<OutlinedPart>(*this); }
    void Transform(const RigidTransform& t, bool forward) override
    {
        if (onTransform) onTransform();
        mesh.Transform(t, forward);
    }
    int Dispatch(CAMGeometryHandler& handler) override { return handler.Handle(); }
    int Dispatch(const CAMGeometryConstHandler& handler) const override { return handler.Handle(); }
    BoundingBox GetBounds(bool skipHidden) const override { return mesh.GetBounds(skipHidden); }
    std::vector<CPolyline2d> GetOutline(double level) const override
    {
        const_cast<OutlinedPart*>(this)->outlineLevels.push_back(level);
        if (onOutline) onOutline();
        return outline;
    }
    std::shared_ptr<rv::cl_geometry> FeedTarget(double cutterSpan, double minFeatureSize, double tolerance,
                                                std::shared_ptr<rv::progress> progress) const override
    {
        const_cast<OutlinedPart*>(this)->feeds.push_back({cutterSpan, minFeatureSize, tolerance});
        if (onFeed) onFeed(progress);
        return mesh.FeedTarget(cutterSpan, minFeatureSize, tolerance, progress);
    }
    json_value Describe() const override { return mesh.Describe(); }
};

}  // namespace camlib::test
