// What the inspection shows of the calculated moves, each by sending them
// through its own move sink: the cut simulated on the set-up's stock (a dark
// grey mesh), the machining time of every operation, and the toolpaths as
// green cutting and red rapid lines. Moves arrive in the set-up's frame, so
// every drawable is placed in the world by that frame's matrix. Rates are
// passed in millimetres per minute, the document's units.
#include "commands/inspect_toolpath.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/polyline_output.h"
#include "camlib/stock.h"
#include "output/calc_time_output.h"
#include "output/cutsim_output.h"
#include "rivelto/job.h"
#include "ui/ui_host.h"
#include "view_core/program_zero_marker.h"
#include "view_core/scene2.h"
#include "view_core/scene_color.h"

#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/progress.h"
#include "rv/translate.h"

void CCMDInspectToolpath::InspectSimulate(const std::shared_ptr<rv::progress>& progress,
                                          const std::shared_ptr<cam_setup>& setup)
{
    const CoordinateFrame frame = setup->GetFrame();
    const BoundingBox box = setup->GetStock()->GetBoundsIn(frame.GetTransform());
    CCutsimOutput simulation(box.min, box.max, kDocumentUnits);
    simulation.SetSafeZ(box.max.z + (job_ ? job_->GetRetractHeightSetting() : 0.0));
    simulation.Retract();

    const int count = setup->OperationCount();
    progress->CreateChildren(count);
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<CMachineOp> op = setup->GetOperation(static_cast<unsigned>(i));
        const std::shared_ptr<rv::progress> child = progress->GetChild(i);
        if (op) {
            simulation.SetFeedRate(op->GetFeedrate().GetMM());
            simulation.SetPlungeRate(op->GetPlungerate().GetMM());
            simulation.ToolChange(op->CopyTool());
            op->Output(&simulation, child);
        }
        child->Finish();
        if (progress->IsCancelled()) return;
    }
    progress->Finish();

    std::vector<tri> triangles;
    simulation.Render(triangles);
    std::vector<CFace> faces;
    faces.reserve(triangles.size());
    for (const tri& t : triangles) {
        const Point a(t.a), b(t.b), c(t.c);
        faces.emplace_back(a, b, c, (c - b).Cross(a - b));
    }
    scene2::scene& scene = *scene2::scene::Get();
    const int id = scene.AddMesh(faces, color_dark_gray);
    scene.SetTransform(id, FrameToWorld(frame));
    scene.SetVisible(id, showGeometry_);
    simulatedStock_ = id;
}

void CCMDInspectToolpath::InspectMachiningTime()
{
    if (!job_) return;
    const auto busy = Ui().ShowBusyBox(TranslateText("Calculating Machining Time"));
    const std::shared_ptr<rv::progress> progress = MakeProgress();
    const std::vector<std::shared_ptr<cam_setup>> setups = job_->GetSetups();
    times_.resize(setups.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        const double safeZ = job_->GetRetractHeightAt(setups[i]->GetFrame());
        const std::vector<std::shared_ptr<CMachineOp>> ops = setups[i]->GetOperations();
        // An operation added since the table was built (a concurrent edit)
        // gets its place too.
        if (times_[i].size() < ops.size()) times_[i].resize(ops.size(), 0.0);
        for (std::size_t j = 0; j < ops.size(); ++j) {
            CCalcTimeOutput timer;
            timer.SetUnits(kDocumentUnits);
            timer.SetSafeZ(safeZ);
            timer.Retract();
            timer.SetFeedRate(ops[j]->GetFeedrate().GetMM());
            timer.SetPlungeRate(ops[j]->GetPlungerate().GetMM());
            ops[j]->Output(&timer, progress);
            times_[i][j] = timer.GetTime();
        }
    }
}

void CCMDInspectToolpath::InspectShowToolpaths()
{
    scene2::scene& scene = *scene2::scene::Get();
    scene.RemoveAll(cuttingLines_);
    scene.RemoveAll(rapidLines_);
    if (!job_) return;
    if (selectedSetup_ < 0 || selectedSetup_ >= static_cast<int>(job_->GetSetupCount())) selectedSetup_ = 0;
    const std::shared_ptr<cam_setup> setup = job_->GetSetup(static_cast<unsigned>(selectedSetup_));
    if (!setup) return;

    const CoordinateFrame frame = setup->GetFrame();
    const glm::mat4 placement = FrameToWorld(frame);
    PolylineOutput lines;
    lines.SetSafeZ(job_->GetRetractHeightAt(frame));
    lines.Retract();
    std::vector<CPolylinef> rapids, cuts;
    for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
        if (!op->IsEnabled() || !op->IsVisible()) continue;
        op->Output(&lines, MakeProgress());
        lines.TakePolylines(rapids, cuts);
        const int cutId = scene.AddPolylines(cuts, color_green);
        scene.SetTransform(cutId, placement);
        cuttingLines_.push_back(cutId);
        if (showRapids_) {
            const int rapidId = scene.AddPolylines(rapids, color_red);
            scene.SetTransform(rapidId, placement);
            rapidLines_.push_back(rapidId);
        }
    }
}
