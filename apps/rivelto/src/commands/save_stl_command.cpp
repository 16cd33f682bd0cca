// "SaveSTL": the relief written as a closed solid with a reduced top
// (rvReliefModel::SaveAs3d), binary STL or DXF 3-D faces by the file's
// extension, on the command worker behind the progress dialog "Save STL".
// The parameters are not read; the document does not change. It has no menu
// item and runs when asked for by name.
//
// Failed with "Geometry is not a bitmap." when the geometry is no relief,
// and with "Error saving relief." when the solid was not written (another
// extension, a file that cannot be written, a cancel): the target then keeps
// what it held. What the writer has to tell ("Couldn't open file for
// writing") is shown first, in a box titled "STL Save Error", once the
// worker has ended. Cancelled when the file dialog was.
#include "commands/command.h"
#include "commands/relief_export.h"
#include "ui/ui_host.h"

#include "rivelto/relief_model.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <string>

namespace {

class CCMDSaveSTL : public CCAMCommand {
public:
    CCMDSaveSTL() : CCAMCommand(kReliefCommandStates, "SaveSTL", false) {}

    Result Run(CRivelto*, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<rvReliefModel> relief = DocumentRelief(doc);
        if (!relief) return Result::Error(kNotARelief);
        const std::string path = AskReliefFile(Ui(), L"Stereo Lithography (*.stl)|*.stl|DXF File (*.dxf)|*.dxf");
        if (path.empty()) return Result::Cancelled();
        // Written by the worker, read once the runner has joined it.
        bool saved = false;
        std::wstring message;
        RunWithProgress([&](std::shared_ptr<rv::progress> progress) { saved = relief->SaveAs3d(path, progress, message); },
                        "Save STL");
        if (!message.empty()) Ui().ShowMessage(message, TranslateText(kMeshSaveErrorTitle));
        if (!saved) return Result::Error("Error saving relief.");
        return Result::Ok();
    }
};

CCMDSaveSTL theSaveSTLCommand;

}  // namespace
