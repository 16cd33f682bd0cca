#include "commands/loaded_part.h"

#include "app/app_window.h"
#include "app/application.h"
#include "commands/edit_changes_text.h"

#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rv/dimension.h"
#include "rv/json_value.h"

#include <utility>

void InstallLoadedPart(CRivelto& app, CRiveltoDoc& doc, std::shared_ptr<CGeometry> part, const std::wstring& path,
                       bool replace, bool orientedNext)
{
    const std::shared_ptr<CRiveltoDoc> document = doc.shared_from_this();
    BroadcastFileLoaded();
    EditChanges changes;
    if (replace) {
        doc.PushUndo(CRiveltoDoc::ReplacePartKeepingJob(document, std::move(part), orientedNext, &changes));
        // The orientation tells it with what it changes itself.
        if (!orientedNext) TellEditChanges(app, changes);
    } else {
        CRiveltoDoc::ReplaceGeometry(document, std::move(part));
        CRiveltoDoc::ResetJobForGeometry(document, app.GetDefaultRetractHeight());
    }
    if (orientedNext) {
        json_value params;
        params["fileUnitsFixed"].SetBool(true);
        if (!changes.Empty()) params["untold"] = EditChangesToJSON(changes);
        app.QueueCommand("orientgeometry", params);
    }
    AppWindow* window = app.GetMainFrame();
    if (!window) return;
    window->AddRecentFile(path);
    if (replace) window->OnGeometryReplaced();
    else window->OnGeometryLoaded();
}
