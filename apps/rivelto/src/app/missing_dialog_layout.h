#pragma once
// MissingDialogLayout: thrown when a dialog's layout is not among those that
// start-up loaded from the image folder (its .xrc file absent or damaged).
// The command that opened the dialog fails with this message in the error
// box (CRivelto::ExecuteCommand); the program goes on.
#include <stdexcept>
#include <string>

class MissingDialogLayout : public std::runtime_error {
public:
    // layout: the dialog's name in its file; file: the .xrc file's name.
    MissingDialogLayout(const std::string& layout, const std::string& file);
};
