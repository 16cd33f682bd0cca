#include "window/file_drop.h"

#include "app/application.h"
#include "commands/command.h"
#include "commands/open_command.h"
#include "window/main_frame.h"

#include "rv/translate.h"

#include <wx/msgdlg.h>

bool file_drop::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty()) return true;
    CCMDOpen* open = GetOpenCommand();
    const Result opened = open ? open->OpenFile(frame_.GetApp(), files[0].ToStdWstring(), true)
                               : Result::Error("no Open command");
    // A drop the user took back (the job's changes kept) is told nothing.
    if (opened.IsError())
        wxMessageBox(wxString(TranslateText("Couldn't Open File.")), wxString(TranslateText("Error")), wxOK,
                     &frame_);
    frame_.RequestRedraw();
    return opened.IsOk();
}
