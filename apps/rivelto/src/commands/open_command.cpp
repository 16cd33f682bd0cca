#include "commands/open_command.h"

#include "app/application.h"
#include "commands/open_dispatch.h"
#include "commands/save_changes.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rv/json_value.h"
#include "rv/translate.h"

namespace {

CCMDOpen theOpenCommand;

std::wstring OpenWildcard()
{
    return TranslateText("All Rivelto Files") +
           L"|*.bmp;*.jpg;*.jpeg;*.png;*.stl;*.step;*.stp;*.dxf;*.svg;*.rvf"
           L"|STEP Files |*.step;*.stp|Rivelto Files |*.rvf;*.msf|3D Files |*.stl|2D Files |*.svg;*.dxf"
           L"|Image Files |*.bmp;*.jpg;*.png;";
}

}  // namespace

CCMDOpen::CCMDOpen() : CCAMCommand(kStateAll, "Open", false) {}

CCMDOpen* GetOpenCommand()
{
    return &theOpenCommand;
}

Result CCMDOpen::Run(CRivelto* app, CRiveltoDoc*, const json_value& params)
{
    std::wstring path;
    params.Get("filename").GetString(path, false);
    if (!path.empty()) {
        Ui().Yield();
        return OpenFile(*app, path, false);
    }
    // Asked before the file is chosen, as the user starts to leave the job.
    if (!MayGiveUpDocument(*app, LeavingFor::Opening)) return Result::Cancelled();
    path = app->AskOpenFileName(OpenWildcard());
    if (path.empty()) return Result::Cancelled();
    Ui().Yield();
    return QueueLoader(*app, path, false, false);
}

Result CCMDOpen::OpenFile(CRivelto& app, const std::wstring& path, bool append)
{
    return QueueLoader(app, path, append, true);
}

Result CCMDOpen::QueueLoader(CRivelto& app, const std::wstring& path, bool append, bool askAboutChanges)
{
    if (!IsExistingFile(path)) return Result::Error("File Doesn't Exist");
    if (append && !HasPolygonGeometry(*app.GetDocument())) return Result::Error("No file open to append");
    const std::wstring extension = FileExtensionLower(path);
    if (extension.empty()) return Result::Error("Cannot determine the file type. (No extension)");
    const char* loader = LoaderForExtension(extension);
    if (!loader) return Result::Error("Invalid file extension.");
    if (askAboutChanges && !MayGiveUpDocument(app, LeavingFor::Opening)) return Result::Cancelled();
    app.QueueCommand(loader, LoaderParams(path, false));
    return Result::Ok();
}
