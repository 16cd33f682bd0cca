#pragma once
// The window of a dialog built in code rather than from a layout. Such a
// dialog is made in two steps: a default constructor (so that its class
// record can make it by name) and a constructor that calls the class's
// Create, which creates the window through CreateDialogWindow. GUI thread
// only.
#include <wx/defs.h>

#include <functional>

class wxDialog;
class wxPoint;
class wxSize;
class wxSizer;
class wxString;
class wxWindow;

// Creates dialog's window over parent (may be null): command events of its
// controls kept from the parent (wxWS_EX_BLOCK_EVENTS), the window named
// "dialog", size in physical pixels. Then createControls builds the
// controls, the fields are given the room of their values
// (gui/fit_to_content.h), the dialog is fitted to its top sizer (when it
// has one; the sizer's minimum also becomes the dialog's) and to its title,
// and centred on both axes.
// False, with no controls built, when the window could not be created.
bool CreateDialogWindow(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption,
                        const wxPoint& pos, const wxSize& size, long style,
                        const std::function<void()>& createControls);

// Adds to column a centred row of the buttons "&OK" (wxID_OK) and "&Cancel"
// (wxID_CANCEL), translated, with border around the row and around each
// button; buttonFlags are the buttons' sizer flags beside the border.
void AddOkCancelRow(wxDialog& dialog, wxSizer& column, int border, int buttonFlags = wxALL);
