#pragma once
// The note a toolpath dialog shows at its top when it opened with another
// tool than the one its values were chosen for, or kept its own because its
// number names several tools (ToolChoiceServices::toolNote). GUI thread
// only.
#include <string>

class wxStaticText;
class wxWindow;

// The window name of the note, for tests and the layout checks.
inline constexpr const char* kToolNoteName = "idToolNote";

// Puts the note (lines separated by line feeds) above everything else in
// the dialog's sizer, wrapped to the dialog's width, and fits the dialog to
// it; nothing for an empty note or a dialog without a sizer. The label.
wxStaticText* ShowToolNote(wxWindow* dialog, const std::wstring& note);
