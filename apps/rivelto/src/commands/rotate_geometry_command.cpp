// "RotateGeometry": the user turns the loaded part by angles about X, Y and
// Z (degrees) in the rotate dialog, typed or preset by a picture of the side
// to machine. The turns are made about Z first, then X, then Y, each only
// when its angle is not 0, about the centre of the stock's box (or the
// origin when the dialog asks so); the stock is then fitted to the turned
// part. All of it is one undo step, "Rotate", which gives back the part and
// the job as they were (JobRecord). A Max Depth the user chose that the new
// stock is not deep enough for is told once. Every toolpath is marked for recalculation, also
// when every angle was 0 (nothing else changes then, and nothing is pushed);
// a turned part has the view fitted to it.
//
// A relief cannot be turned: the command wants a polygon model.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "commands/fit_after_load.h"
#include "dialog_logic/geometry_transform_values.h"
#include "ui/ui_host.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/undo.h"
#include "rv/bounding_box.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <vector>

namespace {

class CCMDRotateGeometry : public CCAMCommand {
public:
    CCMDRotateGeometry() : CCAMCommand(kStateAllButRelief, "RotateGeometry", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");
        if (!geometry->IsTriangleModel())
            return Result::Error(
                WideToUtf8Copy(TranslateText("Only a polygon model can be rotated; a relief cannot.")));

        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::shared_ptr<CStock> stock = job->GetStock();
        RotateAngles angles;
        if (!Ui().AskRotateGeometry(angles)) return Result::Cancelled();

        Point centre(0, 0, 0);
        if (angles.aboutCentre && stock) {
            const BoundingBox box = stock->GetBounds();
            centre = (box.min + box.max) / 2.0;
        }
        const std::shared_ptr<CRiveltoDoc> document = doc->shared_from_this();
        std::vector<std::shared_ptr<undo::rvUndo>> entries;
        const auto keep = [&entries](std::shared_ptr<undo::rvUndo> entry) {
            if (entry) entries.push_back(std::move(entry));
        };
        EditChanges changes;
        if (angles.z != 0.0) keep(CRiveltoDoc::RotateZGeometry(document, centre, angles.z, &changes));
        if (angles.x != 0.0) keep(CRiveltoDoc::RotateXGeometry(document, centre, angles.x, &changes));
        if (angles.y != 0.0) keep(CRiveltoDoc::RotateYGeometry(document, centre, angles.y, &changes));
        const bool turned = !entries.empty();
        if (turned) {
            keep(CRiveltoDoc::SaveStockForUndo(document, &changes));
            doc->PushUndo(MakeUndoVec(TranslateText("Rotate"), std::move(entries)));
            TellEditChanges(*app, changes);
        }
        AppWindow* window = app->GetMainFrame();
        if (window) window->UpdateUndoMenuItem();
        job->InvalidateAll();
        // A turned part takes another box: the view is fitted to it as after
        // a load.
        if (turned) FitViewAfterLoad(*app, Ui());
        else if (window) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDRotateGeometry theRotateGeometryCommand;

}  // namespace
