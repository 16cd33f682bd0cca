#pragma once
// "Open": asks for a file when none is given and queues the loader that its
// extension names (commands/open_dispatch.h). The main window's recent-files
// menu and its file-drop target open through the same object.
#include "commands/command.h"

#include <string>

class CCMDOpen : public CCAMCommand {
public:
    CCMDOpen();
    // params "filename" (UTF-8 path): OpenFile without append. When it is
    // missing or empty, the user is first asked about the document's unsaved
    // changes (commands/save_changes.h), then chooses a file ("Select a
    // file", starting in "LastOpenPath"), which is checked and its loader
    // queued as OpenFile does. A cancelled question or dialog is
    // Result::Cancelled.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override;

    // Queues the loader for path, once the user has let the document's
    // unsaved changes go (commands/save_changes.h; Result::Cancelled and
    // nothing queued when not). Fails first, asking and queueing nothing,
    // with
    //   "File Doesn't Exist"                              no file at path
    //   "No file open to append"                          append without a polygon part
    //   "Cannot determine the file type. (No extension)"  no extension
    //   "Invalid file extension."                         no loader for it
    Result OpenFile(CRivelto& app, const std::wstring& path, bool append);

private:
    // OpenFile; the user is asked about the unsaved changes only with
    // askAboutChanges (Run without "filename" asked before the choice).
    Result QueueLoader(CRivelto& app, const std::wstring& path, bool append, bool askAboutChanges);
};

// The one "Open" command.
CCMDOpen* GetOpenCommand();
