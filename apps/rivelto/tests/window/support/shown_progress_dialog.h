#pragma once
// Finding the progress dialog a command or runner shows.
#include <wx/progdlg.h>
#include <wx/toplevel.h>

namespace rivelto::test {

// The shown progress dialog, or null while none is up.
inline wxGenericProgressDialog* ShownProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

}  // namespace rivelto::test
