// "SaveReliefAsBitmap": the relief's height grid written as a greyscale PNG
// picture, one pixel per cell, the lowest cell black and the highest white,
// the grid's first row at the bottom (rvReliefModel::SaveAsPng). The
// parameters are not read; the document does not change.
//
// Failed with "Geometry is not a bitmap." when the geometry is no relief and
// with "Error saving relief file." when the file cannot be written (the
// target then keeps what it held); cancelled when the file dialog was.
#include "commands/command.h"
#include "commands/relief_export.h"

#include "rivelto/relief_model.h"

#include <string>

namespace {

class rvCMDSaveReliefBitmap : public CCAMCommand {
public:
    rvCMDSaveReliefBitmap() : CCAMCommand(kReliefCommandStates, "SaveReliefAsBitmap", false) {}

    Result Run(CRivelto*, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<rvReliefModel> relief = DocumentRelief(doc);
        if (!relief) return Result::Error(kNotARelief);
        const std::string path = AskReliefFile(Ui(), L"PNG Image (*.png)|*.png");
        if (path.empty()) return Result::Cancelled();
        if (!relief->SaveAsPng(path)) return Result::Error("Error saving relief file.");
        return Result::Ok();
    }
};

rvCMDSaveReliefBitmap theSaveReliefBitmapCommand;

}  // namespace
