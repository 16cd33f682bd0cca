// "InspectToolpath": the checks, the margin question, the calculation, the
// first estimate and drawing, and the wait on the inspection window; the
// window's operations on the command's state. The drawing, timing and
// simulation are in inspect_display.cpp, the G-code in inspect_gcode.cpp.
#include "commands/inspect_toolpath.h"
#include "commands/with_value.h"

#include "app/app_window.h"
#include "app/application.h"
#include "camlib/cam_setup.h"
#include "camlib/feed_depth.h"
#include "camlib/machine_op.h"
#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/op_pocket.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/job_setting_ranges.h"
#include "ui/ui_host.h"
#include "view_core/scene2.h"

#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The kinds that cut down to the lowest point of the contours picked for
// them, by type key.
bool CutsToItsContours(const CMachineOp& op)
{
    return std::strcmp(op.GetTypeName(), rvOpPocket::kTypeKey) == 0 ||
           std::strcmp(op.GetTypeName(), rvOpContour::kTypeKey) == 0;
}

// The operation's name and, in brackets, its set-up's.
std::wstring NamedInSetup(const CMachineOp& op, const cam_setup& setup)
{
    return op.GetName() + L" (" + setup.GetDescription() + L")";
}

// "X a" or "X a to b", as a program prints them (mm).
std::string Span(const char* axis, double from, double to)
{
    if (std::fabs(to - from) < 0.0005) return fmt::format("{} {:.3f}", axis, from);
    return fmt::format("{} {:.3f} to {:.3f}", axis, from, to);
}

// " X a to b, Y c to d, Z e mm": the box of the points in the set-up's
// frame, a span that is one value as that value.
std::wstring BoxInFrame(const std::vector<Point>& points, const cam_setup& setup)
{
    const RigidTransform frame = setup.GetFrame().GetTransform();
    BoundingBox box;
    for (const Point& p : points) box.Extend(frame.ApplyInverse(p));
    return ToWide(fmt::format(" {}, {}, {} mm", Span("X", box.min.x, box.max.x), Span("Y", box.min.y, box.max.y),
                              Span("Z", box.min.z, box.max.z)));
}

// What the operation was laid out on, in its set-up's frame, so that two
// toolpaths of one kind and name can be told apart: the loop picked for a
// contour or a pocket (the first of several), the holes of a drilling;
// empty for the kinds that follow the block or the part.
std::wstring LaidOutOn(CMachineOp& op, const cam_setup& setup)
{
    if (auto* flat = dynamic_cast<CMachineOp2D*>(&op)) {
        const std::vector<ContourSelection>& loops = *flat->GetContours();
        if (loops.empty() || loops.front().path.Size() == 0) return {};
        std::vector<Point> points;
        for (int i = 0; i < loops.front().path.Size(); ++i) points.emplace_back(loops.front().path[i]);
        if (loops.size() == 1) return TranslateText("on the loop") + BoxInFrame(points, setup);
        return TranslateFormat("on {} loops, the first", loops.size()) + BoxInFrame(points, setup);
    }
    if (const auto* drilling = dynamic_cast<const rvOpDrilling*>(&op)) {
        const std::vector<DrillLocation>& holes = drilling->GetLocations();
        if (holes.empty()) return {};
        std::vector<Point> points;
        for (const DrillLocation& at : holes) points.emplace_back(at.p.x, at.p.y, at.z);
        if (holes.size() == 1) return TranslateText("at its hole") + BoxInFrame(points, setup);
        return TranslateFormat("at its {} holes,", holes.size()) + BoxInFrame(points, setup);
    }
    return {};
}

// Why op, calculated in setup, cuts nothing; empty when it cuts. top: the
// top of the set-up's stock in its frame (mm).
std::wstring WhyNothingIsCut(const CMachineOp& op, const cam_setup& setup, double top)
{
    const double lowest = LowestFeedHeight(op);
    if (lowest < top - kLeastCut) return {};
    const std::wstring named = NamedInSetup(op, setup);
    if (lowest == std::numeric_limits<double>::infinity())
        return WithValue(TranslateText("{} cuts nothing: its calculation left no cutting move, so no program was "
                                       "made for it."),
                         named);
    std::wstring why = WithValue(TranslateText("{} cuts nothing: every cutting move it made lies at the top of the "
                                               "stock or above it, so no program was made for it."),
                                 named);
    if (CutsToItsContours(op))
        why += L"\n" + TranslateText("It cuts down to the lowest point of the contours picked for it, and these lie "
                                     "at the top of the stock: pick contours that lie lower.");
    return why;
}

InspectWindowOpener& Opener()
{
    static InspectWindowOpener opener;
    return opener;
}

CCMDInspectToolpath theInspectCommand;

}  // namespace

void SetInspectWindowOpener(InspectWindowOpener opener)
{
    Opener() = std::move(opener);
}

CCMDInspectToolpath& GetInspectCommand()
{
    return theInspectCommand;
}

class CCMDInspectToolpath::LoadWatcher : public CEventWatcher {
public:
    explicit LoadWatcher(CCMDInspectToolpath& command) : command_(command) {}
    // On the GUI thread: the loaders broadcast from their runs.
    void OnFileLoaded() override { command_.ForgetDrawingsOfPreviousPart(); }

private:
    CCMDInspectToolpath& command_;
};

CCMDInspectToolpath::CCMDInspectToolpath() : CCAMCommand(kStateAll, "InspectToolpath", false) {}

void CCMDInspectToolpath::ForgetDrawingsOfPreviousPart()
{
    if (dialogOpen_) return;
    InspectRemoveDrawings();
    SetViewOwned(false);
}

void CCMDInspectToolpath::OnShutdown()
{
    dialogOpen_ = false;
}

Result CCMDInspectToolpath::Run(CRivelto* app, CRiveltoDoc* doc, const json_value&)
{
    static LoadWatcher loadWatcher(*this);
    app_ = app;
    doc_ = doc;
    showRapids_ = true;
    showGeometry_ = true;
    const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
    job_ = doc->GetJob();

    if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");
    if (!job_ || job_->GetSetupCount() == 0) return Result::Error("Job has no setups");
    if (job_->GetSetup(0)->OperationCount() == 0) return Result::Error("Job has no machine operations");

    std::vector<std::shared_ptr<CMachineOp>> dirty;
    double largestDiameter = 0.0;  // mm
    for (const std::shared_ptr<cam_setup>& setup : job_->GetSetups()) {
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            if (op->IsDirty()) dirty.push_back(op);
            if (const std::shared_ptr<CTool> tool = op->CopyTool())
                largestDiameter = std::max(largestDiameter, tool->GetDiameterMM());
        }
    }

    if (!dirty.empty()) {
        // The distance offered is one the job can hold (and its file keep).
        largestDiameter = std::min(largestDiameter, kDistanceAroundGeometryRange.HighestMM());
        if (!job_->GetMachineWholeStock() && largestDiameter > job_->GetMachineMargin()) {
            const bool mm = app->GetDisplayMM();
            const std::wstring question =
                TranslateText("It is recommended that the \"Distance Around Geometry\" is set to the diameter of "
                              "your biggest tool.  Would you like to change it to") +
                ToWide(fmt::format(" {:0.3f} {}?", mm ? largestDiameter : largestDiameter / 25.4, mm ? "mm" : "in"));
            if (Ui().AskYesNo(question, TranslateText("Warning"))) {
                job_->SetMachineMargin(largestDiameter);
                app->RefreshJobSummary();
                app->RefreshToolpathList();
            }
        }

        spdlog::info("CCMDInspectToolpath::Run");
        const auto start = std::chrono::steady_clock::now();
        bool calculated = false;
        std::wstring error;
        const std::shared_ptr<CJob> job = job_;
        RunWithProgress(
            [&](std::shared_ptr<rv::progress> progress) { calculated = job->Calculate(geometry, progress, error); },
            "Calculate Setup");
        if (!calculated) {
            if (!error.empty()) app->ShowError(error);
            return Result::Cancelled();
        }
        // A toolpath that cuts nothing would make a program of the cutter
        // moving about over the stock: the user is told which and why.
        if (const std::wstring idle = DropOperationCuttingNothing(*job); !idle.empty()) {
            app->ShowError(idle);
            return Result::Cancelled();
        }
        // What stays out of the programs, and what a toolpath leaves
        // undone though it cuts: one warning.
        std::wstring warning = LeftOutOfPrograms(*job, false);
        if (const std::wstring notices = CalculationNotices(*job, dirty); !notices.empty())
            warning += (warning.empty() ? L"" : L"\n") + notices;
        if (!warning.empty()) app->ShowWarning(warning);
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        spdlog::info("CCMDInspectToolpath::Run completed in: {} sec", static_cast<double>(micros) / 1000000.0);
    }

    selectedSetup_ = 0;
    times_.clear();
    for (const std::shared_ptr<cam_setup>& setup : job_->GetSetups())
        times_.emplace_back(static_cast<std::size_t>(setup->OperationCount()), 0.0);

    InspectMachiningTime();
    Redraw();
    ShowAllOperations(job_);
    InspectShowToolpaths();

    dialogOpen_ = true;
    if (!OpenWindow()) dialogOpen_ = false;
    WaitWhile([this] { return dialogOpen_; });
    Redraw();
    return Result::Ok();
}

bool CCMDInspectToolpath::OpenWindow()
{
    if (!Opener()) return false;
    Opener()(*this);
    return true;
}

void CCMDInspectToolpath::Redraw()
{
    if (app_ && app_->GetMainFrame()) app_->GetMainFrame()->RequestRedraw();
}

void CCMDInspectToolpath::InspectShowGeometry(bool show)
{
    showGeometry_ = show;
    if (simulatedStock_ >= 0) scene2::scene::Get()->SetVisible(simulatedStock_, show);
    else SetViewOwned(!show);
}

void CCMDInspectToolpath::InspectShowRapids(bool show)
{
    showRapids_ = show;
    InspectShowToolpaths();
}

bool CCMDInspectToolpath::InspectToggleSimulation()
{
    scene2::scene& scene = *scene2::scene::Get();
    if (simulatedStock_ >= 0) {
        scene.Remove(simulatedStock_);
        SetViewOwned(!showGeometry_);
        return false;
    }
    if (!job_) return false;
    const std::vector<std::shared_ptr<cam_setup>> setups = job_->GetSetups();
    if (setups.empty()) return false;
    if (selectedSetup_ < 0 || selectedSetup_ >= static_cast<int>(setups.size())) selectedSetup_ = 0;
    const std::shared_ptr<cam_setup> setup = setups[static_cast<std::size_t>(selectedSetup_)];
    if (!setup) return false;
    if (const std::shared_ptr<CMachineOp> outdated = FirstOutdatedOperation(*setup)) {
        Ui().ShowMessage(WithValue(TranslateText("Toolpath '{}' has changed: calculate it again before simulating."),
                                   outdated->GetName()),
                         TranslateText("Error"));
        return false;
    }
    RunWithProgress([&](std::shared_ptr<rv::progress> progress) { InspectSimulate(progress, setup); },
                    "Simulating Toolpath");
    // The part leaves the view once the stock it becomes is there. Set here
    // rather than on the worker: the view reads the flag while it draws.
    if (simulatedStock_ >= 0) SetViewOwned(true);
    Redraw();
    return simulatedStock_ >= 0;
}

void CCMDInspectToolpath::InspectSelectSetup(int index)
{
    selectedSetup_ = index;
    InspectMachiningTime();
    if (simulatedStock_ >= 0) scene2::scene::Get()->Remove(simulatedStock_);
    SetViewOwned(false);
    InspectShowToolpaths();
}

void CCMDInspectToolpath::InspectDone()
{
    if (job_) ShowAllOperations(job_);
    InspectRemoveDrawings();
    Redraw();
    job_.reset();
    doc_ = nullptr;
    dialogOpen_ = false;
}

void CCMDInspectToolpath::InspectRemoveDrawings()
{
    scene2::scene& scene = *scene2::scene::Get();
    if (simulatedStock_ >= 0) scene.Remove(simulatedStock_);
    scene.RemoveAll(cuttingLines_);
    scene.RemoveAll(rapidLines_);
}

std::shared_ptr<CMachineOp> FirstOutdatedOperation(const cam_setup& setup)
{
    for (const std::shared_ptr<CMachineOp>& op : setup.GetOperations())
        if (op->IsEnabled() && op->IsVisible() && op->IsDirty()) return op;
    return nullptr;
}

std::wstring DropOperationCuttingNothing(CJob& job)
{
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        const double top = setup->GetStock()->GetBoundsIn(setup->GetFrame().GetTransform()).max.z;
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            // One the set-up leaves out is named among those.
            if (!op->IsEnabled() || !setup->WhyLeftOut(*op).empty()) continue;
            std::wstring why = WhyNothingIsCut(*op, *setup, top);
            if (why.empty()) continue;
            op->ClearToolpath();
            op->MarkDirty();
            return why;
        }
    }
    return {};
}

std::wstring LeftOutOf(const cam_setup& setup, bool tickedOnly)
{
    std::wstring lines;
    for (const std::shared_ptr<CMachineOp>& op : setup.GetOperations()) {
        if (!op->IsEnabled() || (tickedOnly && !op->IsVisible())) continue;
        const std::wstring why = setup.WhyLeftOut(*op);
        if (why.empty()) continue;
        if (!lines.empty()) lines += L"\n";
        std::wstring named = NamedInSetup(*op, setup);
        if (const std::wstring on = LaidOutOn(*op, setup); !on.empty()) named += L" " + on;
        lines += WithValue(TranslateText("{} is left out of its program: "), named) + why + L".";
    }
    return lines;
}

std::wstring LeftOutOfPrograms(const CJob& job, bool tickedOnly)
{
    std::wstring lines;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        const std::wstring more = LeftOutOf(*setup, tickedOnly);
        if (more.empty()) continue;
        if (!lines.empty()) lines += L"\n";
        lines += more;
    }
    return lines;
}

std::wstring CalculationNotices(const CJob& job, const std::vector<std::shared_ptr<CMachineOp>>& calculated)
{
    std::wstring notices;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups())
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            if (!op->IsEnabled() || op->GetNotice().empty()) continue;
            if (std::find(calculated.begin(), calculated.end(), op) == calculated.end()) continue;
            // One left out is named among those, once.
            if (!setup->WhyLeftOut(*op).empty()) continue;
            if (!notices.empty()) notices += L"\n";
            notices += NamedInSetup(*op, *setup) + L": " + op->GetNotice();
        }
    return notices;
}

std::wstring NothingTickedMessage(const cam_setup& setup, const std::wstring& setupName)
{
    const std::vector<std::shared_ptr<CMachineOp>> ops = setup.GetOperations();
    bool enabled = false;
    bool ticked = false;
    for (const std::shared_ptr<CMachineOp>& op : ops) {
        if (!op->IsEnabled()) continue;
        enabled = true;
        if (!op->IsVisible()) continue;
        if (setup.WhyLeftOut(*op).empty()) return {};
        ticked = true;
    }
    if (ticked)
        return WithValue(TranslateText("Every toolpath of {} that is ticked is left out of its program, as the "
                                       "calculation said: no G-code was saved for it."),
                         setupName);
    // Two lists tick the same toolpaths for different things: the side
    // panel's ticks enable them, this window's choose the ones drawn and
    // written. The message says which list wants a tick.
    if (ops.empty()) return WithValue(TranslateText("{} has no toolpath: no G-code was saved for it."), setupName);
    if (!enabled)
        return WithValue(TranslateText("No toolpath of {} is enabled (ticked in the side panel's toolpath list): no "
                                       "G-code was saved for it."),
                         setupName);
    return WithValue(TranslateText("No toolpath of {} is ticked in the Inspect Toolpaths list, whose ticks choose the "
                                   "toolpaths drawn and saved: no G-code was saved for it."),
                     setupName);
}

std::wstring InspectRowText(const std::wstring& name, double minutes)
{
    return name + L" (" + ToWide(fmt::format("{:.1f}", minutes)) + L" " + TranslateText("minutes") + L")";
}

std::wstring InspectLeftOutRowText(const std::wstring& name)
{
    return name + L" (" + TranslateText("left out") + L")";
}

std::vector<InspectRow> InspectOperationRows(const CCMDInspectToolpath& command, int setupIndex)
{
    std::vector<InspectRow> rows;
    const std::shared_ptr<CJob> job = command.GetJob();
    if (!job || setupIndex < 0 || setupIndex >= static_cast<int>(job->GetSetupCount())) return rows;
    const std::shared_ptr<cam_setup> setup = job->GetSetup(static_cast<unsigned>(setupIndex));
    if (!setup) return rows;
    const auto& times = command.GetMachiningTimes();
    const std::vector<std::shared_ptr<CMachineOp>> ops = setup->GetOperations();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!ops[i]->IsEnabled()) continue;
        double minutes = 0.0;
        const auto s = static_cast<std::size_t>(setupIndex);
        if (s < times.size() && i < times[s].size()) minutes = times[s][i];
        // One the set-up leaves out is not cut, whatever its tick.
        std::wstring text = setup->WhyLeftOut(*ops[i]).empty() ? InspectRowText(ops[i]->GetName(), minutes)
                                                               : InspectLeftOutRowText(ops[i]->GetName());
        rows.push_back({ops[i], std::move(text), ops[i]->IsVisible()});
    }
    return rows;
}
