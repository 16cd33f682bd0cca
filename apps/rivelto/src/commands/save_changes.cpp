#include "commands/save_changes.h"

#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <string>

namespace {

// "SaveJob" through the executor, which tells its failure; inside another
// command (opening a file from the "Open" dialog) the executor refuses a
// second command, so the save is run directly and its failure told here.
bool SaveDocument(CRivelto& app)
{
    if (!app.IsBusy()) return app.ExecuteCommand("SaveJob");
    CCAMCommand* save = app.FindCommand("SaveJob");
    if (!save) return false;
    const Result saved = save->Invoke(app.Ui(), &app, app.GetDocument(), json_value());
    if (saved.IsError()) app.Ui().ShowMessage(ToWide(saved.message), TranslateText("Error"));
    return saved.IsOk();
}

std::wstring SaveQuestion(LeavingFor reason)
{
    switch (reason) {
    case LeavingFor::Closing: break;
    case LeavingFor::Opening: return TranslateText("Save changes before opening another file?");
    }
    return TranslateText("Save changes before closing?");
}

}  // namespace

bool MayGiveUpDocument(CRivelto& app, LeavingFor reason)
{
    CRiveltoDoc* doc = app.GetDocument();
    if (!doc->IsModified()) return true;
    enum Answer { kSave, kDontSave, kCancel };
    const int answer =
        app.Ui().AskButtons(TranslateText("Save Project"), SaveQuestion(reason),
                            {TranslateText("Save"), TranslateText("Don't Save"), TranslateText("Cancel")});
    if (answer == kDontSave) return true;
    if (answer != kSave) return false;
    // A save whose dialog was cancelled, or that failed, keeps the changes.
    return SaveDocument(app) && !doc->IsModified();
}
