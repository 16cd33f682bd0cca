// "selectmaterial": the user picks the document's material from the
// built-in list (a choice list of the display names, opening on the
// document's material). The choice is kept in the document and its display
// name in the preference "Material". Only the cutting values of toolpaths
// set up later follow it: existing operations keep their rates, nothing is
// marked for calculation and the document is not marked modified. Cancel
// changes nothing.
#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "camlib/material.h"
#include "rivelto/document.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <string>
#include <vector>

namespace {

class CCMDSelectMaterial : public CCAMCommand {
public:
    CCMDSelectMaterial() : CCAMCommand(kStateAll, "selectmaterial", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::string current = doc->GetMaterial().desc;
        const std::vector<CMaterial> materials = app->GetMaterials();
        std::vector<std::wstring> names;
        int selected = 0;
        for (std::size_t i = 0; i < materials.size(); ++i) {
            names.push_back(Utf8ToWideCopy(materials[i].desc));
            if (materials[i].desc == current) selected = static_cast<int>(i);
        }
        const int chosen = Ui().AskChoice(TranslateText("Select Material"), L"", names, selected);
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < materials.size()) {
            doc->SetMaterial(materials[chosen]);
            app->SetMaterial(materials[chosen]);
        }
        return Result::Ok();
    }
};

CCMDSelectMaterial theSelectMaterialCommand;

}  // namespace
