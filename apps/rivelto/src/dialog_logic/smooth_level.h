#pragma once
// The smoothing dialog's value label (dialogs/smooth_bitmap_dialog.h): it
// follows the slider when the window is idle, rewritten only when the value
// it should show differs from what it shows.
//
// Pure function, safe on any thread.
#include <optional>
#include <string>

// The label's new text for the slider's value ("%d": 50, 100), or nothing
// when shown is that text already.
std::optional<std::string> SmoothLevelLabel(const std::string& shown, int sliderValue);
