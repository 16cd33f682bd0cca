// "toolpath_contour": makes a 2-D operation that cuts along contours
// picked in the view (rvOpContour, from the saved "contourDefaults"), or edits the contour or
// pocket operation named by "UUID", through the contour dialog and the
// contour picker (commands/contour_setup.h). The run returns once the
// dialog was shown; a pick goes on after it. Exclusive; offered for a
// three-axis job with a polygon geometry.
#include "commands/command.h"
#include "commands/contour_setup.h"

namespace {

class CCMDToolpathContour2 : public CCAMCommand {
public:
    CCMDToolpathContour2() : CCAMCommand(kStateThreeAxisJob | kStatePolygonModel, "toolpath_contour", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        return TheContourSetup().Run(*app, *doc, Ui(), params, false);
    }
    // A pick left open closes with the main window.
    void OnShutdown() override { TheContourSetup().Abandon(); }
};

CCMDToolpathContour2 theToolpathContour2Command;

}  // namespace
