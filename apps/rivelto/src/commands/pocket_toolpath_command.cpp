// "toolpath_pocket": makes a 2-D operation that clears the inside of
// contours picked in the view (rvOpPocket, from the saved "pocketDefaults"), or edits the contour or
// pocket operation named by "UUID", through the contour dialog and the
// contour picker (commands/contour_setup.h). The run returns once the
// dialog was shown; a pick goes on after it. Exclusive; offered for a
// three-axis job with a polygon geometry.
#include "commands/command.h"
#include "commands/contour_setup.h"

namespace {

class CCMDToolpathPocket2 : public CCAMCommand {
public:
    CCMDToolpathPocket2() : CCAMCommand(kStateThreeAxisJob | kStatePolygonModel, "toolpath_pocket", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        return TheContourSetup().Run(*app, *doc, Ui(), params, true);
    }
    // A pick left open closes with the main window.
    void OnShutdown() override { TheContourSetup().Abandon(); }
};

CCMDToolpathPocket2 theToolpathPocket2Command;

}  // namespace
