#pragma once
// Files dragged from the desktop's file browser onto the main window or its
// 3-D view are added to the part as files opened in append mode: the first
// dropped file goes to the Open command's dispatch by its extension, which
// queues the loader of that kind with {"filename": path}; the others are
// ignored. Nothing is read before the queue next runs.
#include <wx/dnd.h>

class CMainFrame;

class file_drop : public wxFileDropTarget {
public:
    // frame outlives the target (the frame's windows own their targets).
    explicit file_drop(CMainFrame& frame) : frame_(frame) {}

    // An empty list is taken (true) with nothing done. Otherwise true when
    // the loader of the first file was queued; a refusal (no polygon part
    // with objects, no such file, no extension, an extension no loader
    // takes) shows "Couldn't Open File." and leaves the queue as it was.
    // The view is redrawn either way. x, y are not used.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    CMainFrame& frame_;
};
