#include "gui/dialog_layout.h"

#include "app/missing_dialog_layout.h"
#include "gui/fit_to_content.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

void LoadLayout(wxDialog* dialog, wxWindow* parent, const char* layout, const char* file)
{
    // Asked first: LoadDialog would log the missing layout in a box of its own.
    wxXmlResource& resources = *wxXmlResource::Get();
    if (!resources.GetResourceNode(layout) || !resources.LoadDialog(dialog, parent, layout))
        throw MissingDialogLayout(layout, file);
    // The layout's sizes are pixels at its author's font: the fields get
    // the room of their values, the lists that of their rows and the
    // window that of its title here.
    FitFieldsToValues(*dialog);
    FitListBoxesToRows(*dialog);
    if (wxSizer* sizer = dialog->GetSizer()) sizer->SetSizeHints(dialog);
    KeepTitleWhole(*dialog);
}
