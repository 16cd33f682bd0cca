// "ListTools": opens the tool picker over the document's tool library with
// no tool selected, for browsing and editing the tools. What the user
// changes there stays (the picker saves the library); the tool selected when
// it closes is not used. It may run beside another command.
#include "app/application.h"
#include "commands/command.h"

namespace {

class CCMDListTools : public CCAMCommand {
public:
    CCMDListTools() : CCAMCommand(kStateAll, "ListTools", true) {}

    Result Run(CRivelto* app, CRiveltoDoc*, const json_value&) override
    {
        app->PickTool(nullptr);
        return Result::Ok();
    }
};

CCMDListTools theListToolsCommand;

}  // namespace
