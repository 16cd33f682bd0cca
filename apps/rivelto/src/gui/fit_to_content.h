#pragma once
// A dialog sized by what it holds now. Layouts are fitted when they are
// built; pictures set, labels rewritten (a tool's name, a length with its
// unit) and controls shown afterwards change what the dialog needs. GUI
// thread only.
#include <vector>

class wxWindow;

// Makes what the dialog's sizer needs now the dialog's minimum size, and
// grows the dialog to it where it is smaller (it never shrinks one the user
// made larger). The minimum also keeps a window manager that frames the
// dialog from taking the frame out of the client area. changedLabels: the
// controls whose text changed since the last fit; each asks for its new
// text's room, a size given at its creation kept as its least.
void FitToContent(wxWindow* dialog, const std::vector<wxWindow*>& changedLabels = {});
