// The calculation of a set-up's operations: the shared cutting surface, net
// and machining region, then each operation in list order.
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "camlib/boundary_builder.h"
#include "camlib/cam_geometry.h"
#include "camlib/cam_setup.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/assert.h"
#include "rv/bounding_box.h"
#include "rv/clipper_poly2.h"
#include "rv/exception.h"
#include "rv/platform/process_priority.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"

namespace {

// Nice increment of a calculation: below the user interface, above idle work.
constexpr int kBelowNormal = 5;
constexpr double kMaxTolerance = 0.25;
constexpr double kMinTolerance = 0.0025;

// Lowers the scheduling priority for its lifetime.
class ScopedProcessPriority {
public:
    ScopedProcessPriority() { changed_ = rv::platform::LowerProcessPriority(kBelowNormal, saved_); }
    ~ScopedProcessPriority()
    {
        if (changed_) rv::platform::RestoreProcessPriority(saved_);
    }
    ScopedProcessPriority(const ScopedProcessPriority&) = delete;
    ScopedProcessPriority& operator=(const ScopedProcessPriority&) = delete;

private:
    bool changed_ = false;
    int saved_ = 0;
};

std::wstring Widen(const char* text)
{
    std::wstring out;
    Utf8ToWide(out, text);
    return out;
}

// Runs work, turning every exception into a code and a message. True when
// work returned without throwing.
template <class Work>
bool Guarded(Work&& work, int& code, std::wstring& message)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        code = cam_setup::kOutOfMemory;
        message = L"not enough memory";
    } catch (const std::length_error&) {
        code = cam_setup::kOutOfMemory;
        message = L"not enough memory";
    } catch (const rv::Exception& e) {
        code = cam_setup::kFailed;
        message = Widen(e.what());
    } catch (const std::exception& e) {
        code = cam_setup::kFailed;
        message = Widen(e.what());
    } catch (const char* text) {
        code = cam_setup::kFailed;
        message = Widen(text != nullptr ? text : "");
    } catch (...) {
        code = cam_setup::kFailed;
        message = L"unknown error";
    }
    return false;
}

// The union of the boundary loops, each moved into the frame.
clipper_poly2 UniteBoundaries(const std::vector<CBoundary>& boundaries, const RigidTransform& frame)
{
    clipper_poly2 set;
    for (const CBoundary& boundary : boundaries) {
        CPolyline moved = boundary.GetPolyline();
        for (int i = 0; i < moved.Size(); ++i) moved[i] = frame.ApplyInverse(moved[i]);
        set = set.Union(clipper_poly2(moved));
    }
    return set;
}

// A tool usable for choosing the cutting surface: present, diameter > 0.
bool HasUsableTool(const CMachineOp& op)
{
    const std::shared_ptr<CTool> tool = op.CopyTool();
    return tool != nullptr && Dimension(tool->GetUnits(), tool->GetDiameter()).GetValue() > 0;
}

std::wstring ToollessMessage(const CMachineOp& op)
{
    return op.GetName() + L": the operation has no tool, or its tool has no diameter";
}

}  // namespace

void AppendArc(const Point& centre, double radius, double startDeg, double endDeg, int steps, CPolyline& out)
{
    if (radius <= 0) {
        out.Add(centre);
        return;
    }
    for (int i = 0; i <= steps; ++i) {
        const double angle = (startDeg + i * (endDeg - startDeg) / steps) * std::numbers::pi / 180.0;
        out.Add(Point(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z));
    }
}

void ClipPolylines(std::vector<CPolylinef>& polylines, const clipper_poly2& keep, const clipper_poly2& cut)
{
    std::vector<CPolylinef> result;
    for (const CPolylinef& polyline : polylines) {
        if (polyline.Size() <= 2) continue;
        CPolyline p(polyline);
        p.Reduce(1e-8);
        clipper_poly2 piece;
        piece.AddPolyline(p, false);
        const clipper_poly2 inside = keep.Intersection(piece.Difference(cut));
        CPolyline out;
        bool hole = false;
        for (int i = 0; i < inside.Size(); ++i) {
            if (inside.GetPolyline(i, out, hole) && !hole) result.emplace_back(out);
        }
    }
    polylines.swap(result);
}

void cam_setup::CalculateGeometryBounds(const std::shared_ptr<CAMGeometry>& geometry, double tolerance, double z,
                                        double margin, const std::shared_ptr<rv::progress>& progress,
                                        std::vector<CPolylinef>& outers, std::vector<CPolylinef>& islands) const
{
    progress->Reset(100, TranslateText("Calculating Geometry Bounds"));
    std::vector<CPolyline2d> outline = geometry->GetOutline(z);
    BoundaryBuilder builder(tolerance);
    for (CPolyline2d& loop : outline) {
        loop.Reduce(tolerance);
        builder.AddPolyline(loop);
    }
    builder.Build(margin, MakeProgress());
    for (const BoundaryRegion& region : builder.GetRegions()) {
        outers.emplace_back(region.outer);
        for (const CPolyline& hole : region.holes) islands.emplace_back(hole);
    }
    progress->SetDone();
}

struct cam_setup::RegionInputs {
    std::shared_ptr<CAMGeometry> geometry;  // in the set-up's frame
    BoundingBox stockBox;                   // the stock in the set-up's frame
    RigidTransform frame;                   // the set-up's frame
    double tolerance = 0.0;
    // The region follows the part's outline (not the whole stock).
    bool partOutline = false;
};

MachineRegion::Polylines cam_setup::BuildRegion(const RegionInputs& in, double margin,
                                                const std::shared_ptr<rv::progress>& progress) const
{
    const BoundingBox& stockBox = in.stockBox;
    const double z = stockBox.min.z;
    CPolyline stockOutline;
    AppendArc(Point(stockBox.min.x, stockBox.min.y, z), margin, 180, 270, 25, stockOutline);
    AppendArc(Point(stockBox.max.x, stockBox.min.y, z), margin, 270, 360, 25, stockOutline);
    AppendArc(Point(stockBox.max.x, stockBox.max.y, z), margin, 0, 90, 25, stockOutline);
    AppendArc(Point(stockBox.min.x, stockBox.max.y, z), margin, 90, 180, 25, stockOutline);
    stockOutline.Close();
    stockOutline.Reduce(1e-8);
    clipper_poly2 region(stockOutline);
    if (!machineBoundary_.empty()) region = UniteBoundaries(machineBoundary_, in.frame).Intersection(region);

    std::vector<CPolylinef> outers, islands;
    CPolyline path;
    bool hole = false;
    if (!in.partOutline) {
        for (int i = 0; i < region.Size(); ++i) {
            if (!region.GetPolyline(i, path, hole)) continue;
            (hole ? islands : outers).emplace_back(path);
        }
    } else {
        const clipper_poly2 excluded = UniteBoundaries(machineExclusion_, in.frame);
        if (!machineExclusion_.empty()) region = region.Difference(excluded);
        for (int i = 0; i < excluded.Size(); ++i) {
            if (excluded.GetPolylineXY(i, path)) islands.emplace_back(path);
        }
        region = region.GetOuterPolylines();
        CalculateGeometryBounds(in.geometry, in.tolerance, stockBox.max.z - maxDepth_, margin, progress, outers,
                                islands);
        for (CPolylinef& p : outers) p.Reduce(in.tolerance);
        for (CPolylinef& p : islands) p.Reduce(in.tolerance);
        ClipPolylines(outers, region, excluded);
        ClipPolylines(islands, region, clipper_poly2());
    }
    return MachineRegion::Polylines(outers, islands);
}

bool cam_setup::Calculate(std::shared_ptr<CAMGeometry> geometry, std::shared_ptr<rv::progress> progress,
                          int* errorCode, std::wstring* message)
{
    int localCode = kFailed;
    int& code = errorCode != nullptr ? *errorCode : localCode;
    std::wstring localMessage;
    std::wstring& why = message != nullptr ? *message : localMessage;
    why.clear();

    const std::vector<std::shared_ptr<CMachineOp>> ops = GetOperations();
    if (ops.empty()) {
        code = kNoOperations;
        why = L"No machine operations enabled";
        progress->Finish();
        return false;
    }
    code = kFailed;
    progress->Reset();
    ScopedProcessPriority priority;
    // Nothing thrown from here on leaves: whatever the step (moving the part
    // into the frame, the surface, the region, the operations), the failure
    // is reported through code and message, and an operation not calculated
    // in full keeps its mark. result stays false when it throws.
    bool result = false;
    Guarded([&] { result = CalculateOperations(ops, geometry, progress, code, why); }, code, why);
    progress->SetDone();
    return result;
}

bool cam_setup::CalculateOperations(const std::vector<std::shared_ptr<CMachineOp>>& ops,
                                    const std::shared_ptr<CAMGeometry>& geometry,
                                    const std::shared_ptr<rv::progress>& progress, int& code, std::wstring& why)
{
    const std::shared_ptr<rv::progress> analyzing = progress->AddChild(L"Analyzing Geometry");
    const std::shared_ptr<rv::progress> bounding = progress->AddChild(L"Calculating Boundary");
    const std::shared_ptr<rv::progress> operating = progress->AddChild(L"Toolpath Operations");

    const RigidTransform transform = frame_.GetTransform();
    geometry->Transform(transform, false);
    const BoundingBox stockBox = stock_->GetBoundsIn(transform);

    // Tools and tolerance from the operations that will be calculated.
    std::shared_ptr<CTool> smallTool, largeTool;
    Dimension minDia = Dimension::Inch(-1);
    Dimension maxDia = Dimension::Inch(0);
    double tolerance = kMaxTolerance;
    bool anySurface = false;
    bool toolFound = false;
    const CMachineOp* toolless = nullptr;  // first operation to calculate without a usable tool
    for (const auto& op : ops) {
        if (!op->IsEnabled() || !op->IsDirty()) continue;
        const std::shared_ptr<CTool> tool = op->CopyTool();
        if (tool == nullptr) {
            if (toolless == nullptr) toolless = op.get();
            continue;
        }
        anySurface = anySurface || op->NeedsSurfaceModel();
        const Dimension dia(tool->GetUnits(), tool->GetDiameter());
        if (dia.GetValue() <= 0) {
            if (toolless == nullptr) toolless = op.get();
            continue;
        }
        toolFound = true;
        if (dia > maxDia) {
            maxDia = dia;
            largeTool = tool;
        }
        if (minDia.GetValue() < 0 || minDia > dia) {
            minDia = dia;
            smallTool = tool;
        }
        tolerance = std::min(tolerance, op->GetTolerance().GetMM());
    }
    if (!toolFound) {
        // Nothing is built. Operations that are disabled or up to date are
        // nothing to do; one that wants calculating but has no cutter is an
        // error the user must see.
        if (toolless == nullptr) return true;
        why = ToollessMessage(*toolless);
        return false;
    }
    tolerance = std::max(tolerance, kMinTolerance);

    auto net = std::make_shared<rv::cl_net>(0.001);
    RV_ASSERT(minDia.GetValue() > 0);
    const drop_cutter cutter = smallTool->MakeDropCutter(1, 0);
    const double span = std::max(largeTool->GetDiameterMM(), largeTool->GetShaftDiameterMM());

    std::shared_ptr<rv::cl_geometry> surface;
    Guarded(
        [&] {
            surface = geometry->FeedTarget(span, cutter.WidthAtDepth(tolerance) / 3.0, tolerance, analyzing);
            if (surface) spdlog::info("CLGeometry memory use: {:g}MB", surface->MemoryUse() / 1048576.0);
        },
        code, why);
    if (code == kOutOfMemory) surface.reset();
    if (!surface || progress->IsCancelled()) {
        if (why.empty()) why = progress->IsCancelled() ? L"Cancelled" : L"The part could not be analysed";
        return false;
    }

    // The support tabs alone, so that a toolpath that would cut into one is
    // told it is a tab, and a cut-out rides them. A cap is no material, and
    // stays out of both.
    std::shared_ptr<rv::cl_geometry> tabs;
    if (const std::shared_ptr<CAMGeometry> tabGeometry = geometry->SupportTabs()) {
        tabs = tabGeometry->FeedTarget(span, cutter.WidthAtDepth(tolerance) / 3.0, tolerance, MakeProgress());
        if (!tabs) {
            why = L"The support tabs could not be analysed";
            return false;
        }
    }

    // The machining region.
    RegionInputs regionInputs;
    regionInputs.geometry = geometry;
    regionInputs.stockBox = stockBox;
    regionInputs.frame = transform;
    regionInputs.tolerance = tolerance;
    regionInputs.partOutline = !machineEntireStock_ && anySurface;
    MachineRegion::Polylines machineRegion;
    const bool regionBuilt =
        Guarded([&] { machineRegion = BuildRegion(regionInputs, machineMargin_, bounding); }, code, why);
    bounding->SetDone();
    if (!regionBuilt) return false;
    if (progress->IsCancelled()) {
        why = L"Cancelled";
        return false;
    }

    // Regions grown further, by their margins, for the operations whose
    // cutter must stand further round the part than the distance around
    // geometry.
    std::vector<std::pair<double, MachineRegion::Polylines>> widerRegions;
    operating->CreateChildren(static_cast<int>(ops.size()));
    bool result = true;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        CMachineOp& op = *ops[i];
        const std::shared_ptr<rv::progress> child = operating->GetChild(static_cast<int>(i));
        if (!op.IsEnabled() || !op.IsDirty()) {
            child->Finish();
            continue;
        }
        if (!HasUsableTool(op)) {
            // A cutter without a diameter would cut nothing or everything.
            why = ToollessMessage(op);
            result = false;
        } else {
            // How far round the stock the operation's box reaches: a
            // surface operation whose cutter must go round the part takes
            // the larger of its reach and the distance around geometry; a
            // flat operation that works inside the stock takes none.
            auto* surfaceOp = dynamic_cast<CMachineOp3D*>(&op);
            auto* flatOp = dynamic_cast<CMachineOp2D*>(&op);
            const double margin = MarginFor(op);
            BoundingBox box = stockBox;
            box.min.x -= margin;
            box.min.y -= margin;
            box.max.x += margin;
            box.max.y += margin;
            box.min.z = stockBox.max.z - maxDepth_;
            box.max.z = stockBox.max.z;
            bool ok = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                std::erase_if(leftOut_, [&op](const auto& entry) { return entry.first == op.GetId(); });
            }
            const bool ran = Guarded(
                [&] {
                    op.ClearToolpath();
                    if (surfaceOp != nullptr) {
                        const MachineRegion::Polylines* region = &machineRegion;
                        if (margin > machineMargin_) {
                            auto wider = std::find_if(widerRegions.begin(), widerRegions.end(),
                                                      [margin](const auto& r) { return r.first == margin; });
                            if (wider == widerRegions.end()) {
                                widerRegions.emplace_back(margin, BuildRegion(regionInputs, margin, MakeProgress()));
                                wider = widerRegions.end() - 1;
                            }
                            region = &wider->second;
                        }
                        surfaceOp->SetSupportTabs(tabs);
                        ok = surfaceOp->Calculate(surface, net, box, *region, transform, child);
                    } else if (flatOp != nullptr) {
                        ok = flatOp->Calculate(box, transform, child);
                    } else {
                        throw rv::Exception("operation of an unknown family");
                    }
                    // Moves off the block, a copy of a toolpath laid out on
                    // the part as seen from above that has nothing to cut
                    // from below, and a toolpath that would cut into the
                    // part, stay out of the program.
                    if (ok) LeaveOutWhatCannotBeCut(op, *surface, tabs.get(), stockBox.max.z);
                },
                code, why);
            if (!ran) {
                why = op.GetName() + L": " + why;
                result = false;
            } else if (!ok) {
                if (why.empty()) why = op.GetName() + L": the calculation failed";
                result = false;
            }
            // Whatever the operation reported, a toolpath cut short by a
            // cancellation is not complete.
            if (!ran || !ok || child->IsCancelled()) op.MarkDirty();
        }
        const bool cancelled = child->IsCancelled();
        child->SetDone();
        if (!result) break;
        if (cancelled || operating->IsCancelled()) {
            why = L"Cancelled";
            result = false;
            break;
        }
    }
    if (result) code = kSuccess;
    else if (code == kSuccess) code = kFailed;
    return result;
}
