// "GeomProps": shows the extents of the loaded part, and for a mesh its
// triangle count, in the read-only "Geometry Properties" dialog. Nothing in
// the document changes, whatever the dialog's answer.
#include "app/application.h"
#include "commands/command.h"
#include "dialog_logic/geometry_properties.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDGeometryProps : public CCAMCommand {
public:
    CCMDGeometryProps() : CCAMCommand(kStateAll, "GeomProps", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        Ui().ShowGeometryProperties(MakeGeometryPropertyTexts(*geometry, app->GetDisplayMM() ? 1 : 0));
        return Result::Ok();
    }
};

CCMDGeometryProps theGeometryPropsCommand;

}  // namespace
