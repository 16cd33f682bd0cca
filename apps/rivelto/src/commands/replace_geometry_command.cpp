// "ReplaceGeometry": a new part for the loaded job. The user chooses a mesh
// or drawing file and its loader is queued with "replace": true, so that the
// job's operations stay and the stock is fitted to the new part; the picked
// contours and drilling positions that are not on the new part are taken
// out with a warning (rivelto/selection_carry.h). The loader makes the
// change one undo step, "Replace Geometry", and marks the job changed; a
// quick-flip job's block is judged on the part as oriented
// (commands/loaded_part.h).
#include "app/application.h"
#include "commands/command.h"
#include "commands/open_dispatch.h"

#include "rivelto/document.h"

namespace {

class CCMDReplaceGeometry : public CCAMCommand {
public:
    CCMDReplaceGeometry() : CCAMCommand(kStateAll, "ReplaceGeometry", false) {}

    // Fails only when there is no polygon part to replace. A cancelled
    // dialog, a missing file and an extension no loader takes end quietly
    // (the user is told only of a name without an extension).
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        if (!HasPolygonGeometry(*doc))
            return Result::Error("There is no polygon geometry loaded.  Please load a file first.");
        const std::wstring path = AskGeometryFileName(*app, ReplaceGeometryWildcard());
        if (!path.empty()) QueueOpenByExtension(*app, path, true);
        return Result::Ok();
    }
};

CCMDReplaceGeometry theReplaceGeometryCommand;

}  // namespace
