// The UI host's tool and machine dialogs: the tool picker over the dialog
// that asks, the machine list and the machine configuration.
#include "window/wx_ui_host.h"

#include "dialogs/machine_config_dialog.h"
#include "dialogs/pick_tool_dialog.h"
#include "dialogs/select_machine_dialog.h"
#include "gui/top_modal_dialog.h"
#include "gui/translation.h"
#include "window/main_frame.h"

#include "camlib/machine.h"

#include <wx/dialog.h>

// The dialog that asks, when one is modal: the newest shown modal dialog,
// else the main window. A window opened over it stays over it and goes
// with it.
static wxWindow* AskingWindow(wxWindow* mainWindow)
{
    if (wxDialog* dialog = TopModalDialog()) return dialog;
    return mainWindow;
}

int WxUiHost::PickTool(CToolLibrary& library, int preselected, const ToolLibraryServices& services)
{
    CdlgPickTool2 dialog(AskingWindow(GetMainFrame()), library, preselected, services);
    dialog.ShowModal();  // Done, an activated row and the close box all leave their index
    return dialog.m_selectedIndex;
}

UiHost::MachineListEnd WxUiHost::ChooseMachine(const std::vector<std::wstring>& rows, int& selected)
{
    dlgSelectMachine dialog(GetMainFrame(), dlgSelectMachine::kDialogId, Translated("Select Machine"),
                            wxDefaultPosition, wxSize(400, 300), dlgSelectMachine::kStyle);
    for (const std::wstring& row : rows) dialog.rows.Add(wxString(row));
    dialog.selection = selected;
    const int code = dialog.Execute();
    selected = dialog.selection;
    switch (code) {
    case wxID_CANCEL: return MachineListEnd::Closed;
    case wxID_OK: return MachineListEnd::Select;
    case wxID_DELETE: return MachineListEnd::Delete;
    case wxID_EDIT: return MachineListEnd::Edit;
    default: return MachineListEnd::Add;
    }
}

bool WxUiHost::EditMachine(CMachine& machine, bool displayMM)
{
    dlgMachineConfig dialog(GetMainFrame(), dlgMachineConfig::kDialogId,
                            Translated("Machine Configuration"), wxDefaultPosition, wxSize(400, 300),
                            dlgMachineConfig::kStyle);
    dialog.machine = machine;
    dialog.displayMM = displayMM;
    if (dialog.ShowModal() != wxID_OK) return false;
    machine = dialog.machine;
    return true;
}
