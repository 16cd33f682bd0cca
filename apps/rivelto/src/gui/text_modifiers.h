#pragma once
// rvGUI::MarkUntilChar: marks text fields with a pale yellow background
// until the user presses a key in them. Each field gets a small handler of
// the modifier pushed onto it; the first key event in a field (any key, also
// one that types nothing) gives the field the restore colour back. The
// handlers never handle an event themselves: every event goes on to the
// field as if they were not there.
//
// (A wxEvtHandler can sit in one window's chain only, so the modifier
// pushes one handler per field rather than itself.)
//
// The owner destroys the modifier before its fields. GUI thread only.
#include <wx/colour.h>

#include <memory>
#include <vector>

class wxEvent;
class wxEvtHandler;
class wxWindow;

namespace rvGUI {

// The mark: red 255, green 255, blue 140, opaque.
const wxColour& MarkColour();

class MarkUntilChar {
public:
    // The restore colour is taken from the first field added.
    MarkUntilChar();
    explicit MarkUntilChar(const wxColour& restore);
    // Takes its handler off every field.
    ~MarkUntilChar();
    MarkUntilChar(const MarkUntilChar&) = delete;
    MarkUntilChar& operator=(const MarkUntilChar&) = delete;

    void SetColour(const wxColour& restore);
    // Marks the field and pushes a handler onto it. Throws rv::Exception
    // ("MarkUntilChar::AddWindow() couldn't cast to wxTextCtrl") for a
    // window that is not a text field, changing nothing.
    void AddWindow(wxWindow* window);

    // What a field's handler does with each event before the field gets it:
    // a key event in a field that is not in the restore colour restores it
    // and repaints the field.
    void Unmark(wxEvent& event);

private:
    class FieldHandler;

    wxColour restore_;
    bool init_ = false;
    std::vector<std::pair<wxWindow*, std::unique_ptr<FieldHandler>>> fields_;  // windows not owned
};

}  // namespace rvGUI
