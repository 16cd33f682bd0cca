// The set-up calculation and output of a job's set-ups.
#include "rivelto/setup_3axis.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "camlib/cam_geometry.h"
#include "camlib/machine_op.h"
#include "camlib/output.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/geometry.h"
#include "rivelto/program_zero_place.h"
#include "rivelto/progress_reporter.h"
#include "rv/assert.h"
#include "rv/progress.h"
#include "rv/translate.h"

namespace {

// What the user reads after a calculation that returned code: the texts of
// memory exhaustion and of a set-up without operations, and otherwise the
// set-up's own reason unless the calculation was cancelled (error is then
// left as it was).
void ExplainFailure(int code, bool cancelled, const std::wstring& reason, std::wstring& error)
{
    if (code == cam_setup::kOutOfMemory) {
        error = C3AxisSetup::OutOfMemoryText();
    } else if (code == cam_setup::kNoOperations) {
        error = TranslateText("No machine operations enabled");
    } else if (!cancelled && !reason.empty()) {
        error = reason;
    }
}

// The name in a program's comment: characters outside printable ASCII
// become "?", which every controller reads.
std::string CommentName(const std::wstring& name)
{
    std::string text;
    for (const wchar_t c : name) text += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    return text;
}

}  // namespace

std::wstring C3AxisSetup::OutOfMemoryText()
{
    return TranslateText("There was not enough memory available to generate\n") +
           TranslateText("a toolpath at the specified tolerance.  Try reducing\n") +
           TranslateText("the tolerance or using a smaller geometry.\n");
}

C3AxisSetup::C3AxisSetup(std::wstring description) : cam_setup(std::move(description)) {}

bool C3AxisSetup::Calculate(std::shared_ptr<CGeometry> geometry, std::shared_ptr<rv::progress> progress,
                            std::wstring& error)
{
    if (!geometry) {
        error = TranslateText("There is no part to machine");
        return false;
    }
    // The set-up moves the surface into its frame: it gets one of its own.
    std::shared_ptr<CAMGeometry> surface = geometry->MakeCAMGeometry();
    int code = kFailed;
    std::wstring reason;
    const bool ok = cam_setup::Calculate(surface, progress, &code, &reason);
    if (!ok) ExplainFailure(code, progress->IsCancelled(), reason, error);
    return ok;
}

bool C3AxisSetup::CalculateWithReporter(std::shared_ptr<CGeometry> geometry,
                                        std::shared_ptr<ProgressReporter> reporter, std::wstring& error)
{
    RV_ASSERT(reporter != nullptr);
    if (!geometry) {
        error = TranslateText("There is no part to machine");
        return false;
    }
    std::shared_ptr<CAMGeometry> surface = geometry->MakeCAMGeometry();
    const std::shared_ptr<rv::progress> node = MakeProgress();
    // Written by the worker, read after the join.
    int code = kFailed;
    std::wstring reason;
    const bool ok = RunWithProgressReporter(*reporter, node, TranslateText("Calculate Setup"),
                                            [&] { return cam_setup::Calculate(surface, node, &code, &reason); });
    if (!ok) ExplainFailure(code, node->IsCancelled(), reason, error);
    return ok;
}

bool C3AxisSetup::Output(COutput& out, double safeZ, bool header, bool indexing, rv::progress& progress)
{
    const std::vector<std::shared_ptr<const CMachineOp>> ops = GetOperationsConst();
    if (ops.empty()) return false;
    // Output only reads the operations: their moves and what the set-up
    // settled about them.
    std::vector<bool> leftOut(ops.size(), false);
    for (std::size_t i = 0; i < ops.size(); ++i)
        leftOut[i] = ops[i]->IsEnabled() && ops[i]->IsVisible() && !WhyLeftOut(*ops[i]).empty();

    out.SetSafeZ(safeZ);
    out.SetFeedRate(ops.front()->GetFeedrate().GetMM());
    out.SetPlungeRate(ops.front()->GetPlungerate().GetMM());
    if (header && out.IsOpen()) {
        const std::shared_ptr<CStock> stock = GetStock();
        const BoundingBox box = stock->GetBounds();
        out.SetExtents(box.min, box.max);
        out.SetStock(GetFrame().GetTransform(), stock);
        out.Start();
        // Where the machinist sets zero, as the program's coordinates count.
        out.CommentText(ProgramZeroComment(*this).c_str());
        // A program without some of the set-up's toolpaths says so where the
        // machinist reads it.
        for (const auto& op : ops)
            if (op->IsEnabled() && !op->IsVisible())
                out.CommentText(("Left out, not ticked: " + CommentName(op->GetName())).c_str());
        // Nor those the set-up leaves out (named to the user with why).
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (leftOut[i]) out.CommentText(("Left out: " + CommentName(ops[i]->GetName())).c_str());
    }

    progress.CreateChildren(static_cast<int>(ops.size()));
    bool first = true;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::shared_ptr<const CMachineOp>& op = ops[i];
        const std::shared_ptr<rv::progress> child = progress.GetChild(static_cast<int>(i));
        if (!op->IsVisible() || !op->IsEnabled() || leftOut[i]) {
            child->Finish();
            continue;
        }
        std::shared_ptr<CTool> tool = op->GetTool();
        if (tool) {
            tool = CloneTool(*tool);
            tool->SetRPM(op->GetRPM());
        }
        out.ToolChange(tool);
        if (first) {
            first = false;
            out.Retract();
            if (indexing) {
                const double angle = GetFrame().Angle();
                out.CommentText(fmt::format("Indexing 4th axis to {} degrees", angle).c_str());
                out.RotaryMove(angle);
            }
        }
        out.SetFeedRate(op->GetFeedrate().GetMM());
        out.SetPlungeRate(op->GetPlungerate().GetMM());
        op->Output(&out, child);
        if (progress.IsCancelled()) return false;
    }
    progress.Finish();
    out.SetSpindleSpeed(0);
    return true;
}

bool C3AxisSetup::Output(COutput& out, double safeZ, bool header, bool indexing,
                         const std::shared_ptr<rv::progress>& progress)
{
    RV_ASSERT(progress != nullptr);
    return Output(out, safeZ, header, indexing, *progress);
}

std::shared_ptr<C3AxisSetup> MakeC3AxisSetup(std::wstring description)
{
    return std::make_shared<C3AxisSetup>(std::move(description));
}
