// "SetAreaToMachine": whether the operations machine only around the part
// (within the margin) or the whole stock. The whole stock is machined
// without a margin; choosing the part alone again brings back the Distance
// Around Geometry the user set (the job keeps it, and so does its file).
// Either choice marks every operation for recalculation; Cancel changes
// nothing and still ends done. The list's window is titled "Area to
// Machine".
#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/translate.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class CCMDAreaToMachine : public CCAMCommand {
public:
    CCMDAreaToMachine() : CCAMCommand(kStateAll, "SetAreaToMachine", false) {}

    Result Run(CRivelto*, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::vector<std::wstring> choices = {TranslateText("Machine Geometry Only"),
                                                   TranslateText("Machine Whole Stock")};
        const int chosen = Ui().AskChoice(TranslateText("Area to Machine"),
                                          TranslateText("Select the area to machine."), choices,
                                          job->GetMachineWholeStock() ? 1 : 0);
        if (chosen >= 0) job->SetMachineWholeStock(chosen == 1);
        return Result::Ok();
    }
};

CCMDAreaToMachine theAreaToMachineCommand;

}  // namespace
