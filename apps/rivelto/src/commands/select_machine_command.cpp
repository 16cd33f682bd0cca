// "selectmachine": the user picks the machine whose limits the cutting
// values of later toolpaths are computed for, and adds, edits and deletes
// the user's own machine definitions, in the machine list of the UI host.
// The chosen machine's id is kept in the preference
// "MachineDefinitionUuid". The list comes back after every add, edit and
// delete, so the user sees the changed list at once; it ends with "Select"
// or the close box. The job and its operations are left as they are.
//
// A row is "*" for a preset, then the company and " - " when there is one,
// then the machine's name. Select, Edit and Delete act only on a selected
// row, and Edit and Delete only on the user's own definitions.
#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "camlib/machine.h"
#include "rv/str.h"

#include <string>
#include <vector>

namespace {

std::wstring RowOf(const CMachine& machine)
{
    std::string row = machine.builtIn ? "*" : "";
    if (!machine.machineCompany.empty()) row += machine.machineCompany + " - ";
    return Utf8ToWideCopy(row + machine.machineName);
}

class CCMDSelectMachine : public CCAMCommand {
public:
    CCMDSelectMachine() : CCAMCommand(kStateAll, "selectmachine", true) {}

    Result Run(CRivelto* app, CRiveltoDoc*, const json_value&) override
    {
        while (ShowListOnce(*app)) {
        }
        return Result::Ok();
    }

private:
    // One showing of the list and what its answer asks for; true when the
    // list is to be shown again.
    bool ShowListOnce(CRivelto& app)
    {
        const std::vector<CMachine> machines = app.GetMachineDefinitions();
        const std::string current = app.GetMachineDefinitionUuid();
        std::vector<std::wstring> rows;
        int selected = 0;
        for (std::size_t i = 0; i < machines.size(); ++i) {
            rows.push_back(RowOf(machines[i]));
            if (machines[i].uuid == current) selected = static_cast<int>(i);
        }

        const UiHost::MachineListEnd end = Ui().ChooseMachine(rows, selected);
        const bool hasRow = selected >= 0 && static_cast<std::size_t>(selected) < machines.size();
        switch (end) {
        case UiHost::MachineListEnd::Closed: return false;
        case UiHost::MachineListEnd::Select:
            if (!hasRow) return true;
            app.SetMachineDefinitionUuid(machines[selected].uuid);
            return false;
        case UiHost::MachineListEnd::Delete:
            if (hasRow && !machines[selected].builtIn) app.DeleteMachineDefinition(machines[selected].uuid);
            return true;
        case UiHost::MachineListEnd::Edit:
            if (hasRow && !machines[selected].builtIn) Configure(app, machines[selected]);
            return true;
        case UiHost::MachineListEnd::Add: Configure(app, CMachine("")); return true;
        }
        return false;
    }

    // The machine editor on a copy; on OK the machine is saved and, once
    // saved, becomes the selected machine.
    void Configure(CRivelto& app, CMachine machine)
    {
        if (!Ui().EditMachine(machine, app.GetDisplayMM())) return;
        if (app.SaveMachineDefinition(machine)) app.SetMachineDefinitionUuid(machine.uuid);
    }
};

CCMDSelectMachine theSelectMachineCommand;

}  // namespace
