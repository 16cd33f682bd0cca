#include "commands/loaded_part.h"

#include "app/app_window.h"
#include "app/application.h"

#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rv/dimension.h"

#include <utility>

void InstallLoadedPart(CRivelto& app, CRiveltoDoc& doc, std::shared_ptr<CGeometry> part, const std::wstring& path,
                       bool replace, bool orientedNext)
{
    const std::shared_ptr<CRiveltoDoc> document = doc.shared_from_this();
    BroadcastFileLoaded();
    if (replace) {
        doc.PushUndo(CRiveltoDoc::ReplacePartKeepingJob(document, std::move(part), orientedNext));
    } else {
        CRiveltoDoc::ReplaceGeometry(document, std::move(part));
        CRiveltoDoc::ResetJobForGeometry(document, app.GetDefaultRetractHeight());
    }
    AppWindow* window = app.GetMainFrame();
    if (!window) return;
    window->AddRecentFile(path);
    if (replace) window->OnGeometryReplaced();
    else window->OnGeometryLoaded();
}
