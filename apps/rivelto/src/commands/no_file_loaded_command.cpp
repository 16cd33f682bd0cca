// "no_file_loaded": the start screen the main window shows once at its
// first activation, after the start-up part was loaded. Everything it does
// goes through other commands (app/start_screen.h); it ends when the screen
// closes, whatever closed it.
#include "app/application.h"
#include "app/start_screen.h"
#include "commands/command.h"
#include "ui/ui_host.h"

namespace {

class CCMDNoFileLoaded : public CCAMCommand {
public:
    CCMDNoFileLoaded() : CCAMCommand(kStateAll, "no_file_loaded", false) {}

    Result Run(CRivelto* app, CRiveltoDoc*, const json_value&) override
    {
        StartScreen screen(*app);
        Ui().ShowStartScreen(screen);
        return Result::Ok();
    }
};

CCMDNoFileLoaded theNoFileLoadedCommand;

}  // namespace
