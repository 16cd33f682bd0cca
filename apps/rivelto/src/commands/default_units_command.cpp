// "SetDefaultUnits": the first-run question of the display units, queued
// by the main window when it is first activated. Once answered it is never
// asked again ("DID_SET_DEFAULT_UNITS"); later changes go through the
// preferences. Cancel leaves the question for the next run.
#include "app/application.h"
#include "app/preferences.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "rv/translate.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kAnsweredKey = "DID_SET_DEFAULT_UNITS";

class CCMDDefaultUnits : public CCAMCommand {
public:
    CCMDDefaultUnits() : CCAMCommand(kStateAll, "SetDefaultUnits", false) {}

    Result Run(CRivelto* app, CRiveltoDoc*, const json_value&) override
    {
        Preferences& prefs = app->GetPreferences();
        prefs.SetDefaultBool(kAnsweredKey, false);
        bool answered = false;
        prefs.GetBool(kAnsweredKey, answered);
        if (answered) return Result::Ok();

        const std::vector<std::wstring> choices = {TranslateText("MM"), TranslateText("Inch")};
        const int chosen = Ui().AskChoice(TranslateText("Select Units"),
                                          TranslateText("What units would you like to use?"), choices, 0);
        if (chosen >= 0) {
            SetDisplayMM(prefs, chosen == 0);
            prefs.SetBool(kAnsweredKey, true);
        }
        return Result::Ok();
    }
};

CCMDDefaultUnits theDefaultUnitsCommand;

}  // namespace
