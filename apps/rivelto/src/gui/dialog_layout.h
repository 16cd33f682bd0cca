#pragma once
// Building a dialog from its layout, loaded at start-up from the .xrc files
// of the image folder. GUI thread only.
class wxDialog;
class wxWindow;

// Creates dialog over parent (may be null) from the layout named layout in
// the file file (its name only, for the message), its fields given the
// room of their values and the dialog fitted to its sizer and its title
// (gui/fit_to_content.h). Throws
// MissingDialogLayout (app/missing_dialog_layout.h) when the layout is not
// loaded: the command that opens the dialog fails with a message naming
// the file, and nothing aborts.
void LoadLayout(wxDialog* dialog, wxWindow* parent, const char* layout, const char* file);
