// "SetGeometrySize": the user makes one extent of the part (X, Y or Z)
// equal to a typed length; the whole part is scaled by the same factor, so
// that it keeps its proportions, as one undo step ("Scale Geometry", which
// gives back the part and the job as they were). A flip or quick-flip block
// resized with the part is named, and so is a Max Depth the user chose that
// the new stock is not deep enough for. Every toolpath is
// marked for recalculation and the view is fitted once the command has
// returned. A part without extent on the chosen axis (a flat part's Z)
// cannot be sized along it: that is refused with a message.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "commands/fit_after_load.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/bounding_box.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

class CCMDSetGeometrySize : public CCAMCommand {
public:
    CCMDSetGeometrySize() : CCAMCommand(kStateAll, "SetGeometrySize", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");

        // The box's close button counts as its last button: Z.
        const int axis = Ui().AskButtons(TranslateText("Set Geometry Size"), TranslateText("Select axis to set"),
                                         {TranslateText("X"), TranslateText("Y"), TranslateText("Z")});
        const Point size = geometry->GetBoundsFiltered(true).Size();
        const double extents[3] = {size.x, size.y, size.z};
        const int index = axis == 0 || axis == 1 ? axis : 2;
        const double current = extents[index];
        if (!(current > 0.0))
            return Result::Error(WideToUtf8Copy(
                TranslateText("The geometry has no extent along this axis, so its size cannot be set there.")));

        const wchar_t* names[3] = {L"(X)", L"(Y)", L"(Z)"};
        double length = current;
        if (!app->GetLength(std::wstring(L"Set new size ") + names[index], length, 0.01, 10000.0, 0.001, 1000.0,
                            TranslateText("Set Geometry Size")))
            return Result::Cancelled();
        const double factor = length / current;

        EditChanges changes;
        doc->PushUndo(CRiveltoDoc::ScaleGeometry(doc->shared_from_this(), factor, factor, factor, &changes));
        TellEditChanges(*app, changes);
        if (AppWindow* window = app->GetMainFrame()) window->UpdateUndoMenuItem();
        doc->GetJob()->InvalidateAll();
        FitViewAfterLoad(*app, Ui());
        return Result::Ok();
    }
};

CCMDSetGeometrySize theSetGeometrySizeCommand;

}  // namespace
