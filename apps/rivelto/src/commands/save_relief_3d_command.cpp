// "SaveRelief3d": the relief written as a triangle mesh, binary STL or DXF
// 3-D faces by the file's extension. The user first chooses how:
//
// - "Faster but Larger": the top surface at full resolution, two facets per
//   cell (rvReliefModel::SaveSurface3d).
// - "Slower but Smaller": an adaptive triangulation that follows the relief
//   within a tolerance (rivelto/relief_reduction.h). The tolerance dialog
//   asks for the tolerance; Preview reduces and shows the triangulation in
//   the view as white lines, Save reduces when the tolerance changed and
//   writes the file. While it reduces, the progress box's "Stop" ends the
//   reduction and asks again, showing the largest error left (or the
//   relief's height range); "Save Now" ends it and writes what there is.
//
// Everything runs on the GUI thread; the reduction serves the window every
// 100 insertions. The parameters are not read; the document does not
// change. Lengths are millimetres.
//
// Results: failed with "Geometry is not a bitmap." when the geometry is no
// relief; the fast export failed with "Error saving STL file (fast).", the
// reduced one with "Error saving relief." when the file was not written (the
// writer's message shown first in a box titled "STL Save Error"; the target
// keeps what it held); the fast export cancelled when its file dialog was;
// done otherwise (the question closed, the tolerance dialog or the reduced
// export's file dialog cancelled). A file name of another extension in the
// reduced export is told ("Invalid file extension") and the tolerance is
// asked again.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/relief_export.h"
#include "dialog_logic/triangulate_tolerance.h"
#include "ui/ui_host.h"
#include "view_core/scene2.h"
#include "view_core/scene_color.h"

#include "rivelto/relief_model.h"
#include "rivelto/relief_reduction.h"
#include "rv/file_writer_3d.h"
#include "rv/polylinef.h"
#include "rv/quad_edge.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Windows = UiHost::TriangulateWindows;

class CCMDSaveRelief3d : public CCAMCommand {
public:
    CCMDSaveRelief3d() : CCAMCommand(kReliefCommandStates, "SaveRelief3d", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<rvReliefModel> relief = DocumentRelief(doc);
        if (!relief) return Result::Error(kNotARelief);
        subdivision_.reset();
        const int choice = Ui().AskButtons(TranslateText("Save as 3D"), TranslateText("Select type of file:"),
                                           {TranslateText("Faster but Larger"), TranslateText("Slower but Smaller")});
        if (choice == 0) return SaveFast(*relief);
        if (choice != 1) return Result::Ok();
        // The preview goes and the view is given back however the export ends.
        struct Cleanup {
            CCMDSaveRelief3d& command;
            CRivelto* app;
            ~Cleanup() { command.EndReduced(app); }
        } cleanup{*this, app};
        return SaveReduced(app, *relief);
    }

private:
    static std::wstring Wildcard()
    {
        return TranslateText("Stereo Lithography File") + L" (*.stl)|*.stl|" + TranslateText("DXF File") +
               L" (*.dxf)|*.dxf";
    }

    Result SaveFast(const rvReliefModel& relief)
    {
        const std::string path = AskReliefFile(Ui(), Wildcard());
        if (path.empty()) return Result::Cancelled();
        std::wstring message;
        const bool saved = relief.SaveSurface3d(path, message);
        if (!message.empty()) Ui().ShowMessage(message, TranslateText(kMeshSaveErrorTitle));
        if (!saved) return Result::Error("Error saving STL file (fast).");
        return Result::Ok();
    }

    Result SaveReduced(CRivelto* app, rvReliefModel& relief)
    {
        const std::unique_ptr<Windows> windows = Ui().MakeTriangulateWindows();
        const bool displayMM = app && app->GetDisplayMM();
        Point lowest, highest;
        const double heightRange = relief.GetBounds(lowest, highest) ? highest.z - lowest.z : 0.0;
        TriangulateTolerances tolerances;
        for (;;) {
            SetViewOwned(subdivision_ != nullptr);
            Dimension tolerance = tolerances.shown;
            if (!displayMM) tolerance = Dimension::Inch(tolerances.shown.GetInch());
            const Windows::Button button = windows->AskTolerance(tolerances.minimum, tolerances.maximum, tolerance);
            if (button == Windows::Button::Cancel) return Result::Ok();
            bool save = button == Windows::Button::Save;
            bool interrupted = false;
            double bestError = -1.0;
            if (NeedsReduction(tolerances, tolerance)) {
                ReliefReductionOptions options;
                options.preview = [&](QuadEdgeSubdivision& subdivision, int) {
                    ShowPreview(app, subdivision);
                    switch (windows->PollProgress()) {
                    case Windows::Progress::Shown: return true;
                    case Windows::Progress::SaveNow: save = true; break;
                    case Windows::Progress::Stop: save = false; break;
                    case Windows::Progress::Dismissed: break;
                    }
                    return false;
                };
                windows->ShowProgress();
                subdivision_.reset();
                ReliefReduction reduction = ReduceRelief(relief, tolerance.GetMM(), options);
                windows->CloseProgress();
                subdivision_ = std::move(reduction.subdivision);
                SetViewOwned(true);
                interrupted = reduction.stopped;
                bestError = reduction.bestError;
            }
            UpdateTolerances(tolerances, tolerance, interrupted, bestError, heightRange);
            if (!save) continue;

            const std::string path = AskReliefFile(Ui(), Wildcard());
            if (path.empty()) return Result::Ok();
            if (!rv::FileWriter3d::Create(ToWide(path))) {
                Ui().ShowMessage(TranslateText("Invalid file extension"), TranslateText("Error"));
                continue;
            }
            std::wstring message;
            if (!SaveReliefReduction(*subdivision_, path, message)) {
                if (!message.empty()) Ui().ShowMessage(message, TranslateText(kMeshSaveErrorTitle));
                return Result::Error("Error saving relief.");
            }
            return Result::Ok();
        }
    }

    // The edges of the triangulation that touch no corner of its starting
    // triangle, in place of the lines shown before.
    void ShowPreview(CRivelto* app, const QuadEdgeSubdivision& subdivision)
    {
        scene2::scene& scene = *scene2::scene::Get();
        scene.Remove(previewId_);
        std::vector<CPolylinef> lines;
        lines.reserve(10000);
        // Each edge is met once in each direction: one line per edge.
        subdivision.ForEachEdge([&](const Point& org, const Point& dest) {
            if (org.x < dest.x || (org.x == dest.x && org.y < dest.y))
                lines.emplace_back(Pointf(org), Pointf(dest));
        });
        previewId_ = scene.AddPolylines(lines, color_white);
        Redraw(app);
    }

    // The end of every export: the preview removed, the view given back and
    // redrawn, the triangulation dropped.
    void EndReduced(CRivelto* app)
    {
        scene2::scene::Get()->Remove(previewId_);
        SetViewOwned(false);
        Redraw(app);
        subdivision_.reset();
    }

    static void Redraw(CRivelto* app)
    {
        if (app && app->GetMainFrame()) app->GetMainFrame()->RequestRedraw();
    }

    std::unique_ptr<QuadEdgeSubdivision> subdivision_;  // the reduction held
    int previewId_ = -1;                                // the preview lines in the scene
};

CCMDSaveRelief3d theSaveRelief3dCommand;

}  // namespace
