#pragma once
// Small parts the parameter dialogs share: finding a control of a loaded
// layout. (The application's error box is gui/message_box.h's.) GUI thread
// only.
#include "rv/assert.h"

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// The control with the XRC id in the dialog's loaded layout, as its class.
// A layout that lacks it, or holds another kind under that id, is a fault
// of the installation: an internal check that names the dialog's member.
template <class Control>
Control* FindLayoutControl(wxWindow* dialog, const char* xrcId, const char* member)
{
    auto* control = dynamic_cast<Control*>(dialog->FindWindow(wxXmlResource::GetXRCID(xrcId)));
    if (!control) rv::AssertionFailed(member, __FILE__, __LINE__);
    return control;
}
