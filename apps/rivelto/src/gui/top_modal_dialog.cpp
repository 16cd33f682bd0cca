#include "gui/top_modal_dialog.h"

#include <wx/dialog.h>

wxDialog* TopModalDialog()
{
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsShown() && dialog->IsModal() && !dialog->IsBeingDeleted()) return dialog;
    }
    return nullptr;
}
