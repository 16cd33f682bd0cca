// "feature_recognition": analyses the loaded polygon model's mesh (its
// corners welded into one vertex set, commands/mesh_welding.h) and keeps
// nothing of it. Run by name only; no menu item names it. The document, the
// job and the undo stack are left as they were, and no document event is
// raised; the view is asked to redraw.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/mesh_welding.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/polygon_model.h"

#include <memory>

namespace {

class CCMDFeatureRecognition : public CCAMCommand {
public:
    CCMDFeatureRecognition() : CCAMCommand(kStateAll, "feature_recognition", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(geometry);
        if (!model) return Result::Error("Geometry is not a PolygonModel.");
        // The welded set goes when the run ends: nothing reads it yet.
        (void)WeldModelCorners(*model);
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDFeatureRecognition theFeatureRecognitionCommand;

}  // namespace
