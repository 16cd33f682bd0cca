// "SetAreaToMachine": whether the operations machine only around the part
// (within the margin) or the whole stock. Choosing the whole stock also
// sets the margin to 0, which stays when the part alone is chosen later.
// Either choice marks every operation for recalculation; Cancel changes
// nothing and still ends done.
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
        const int chosen = Ui().AskChoice(L"", TranslateText("Select the area to machine."), choices,
                                          job->GetMachineWholeStock() ? 1 : 0);
        if (chosen >= 0) job->SetMachineWholeStock(chosen == 1);
        return Result::Ok();
    }
};

CCMDAreaToMachine theAreaToMachineCommand;

}  // namespace
