#pragma once
// The view's input as an interactive command gets it (ui/view_input.h),
// made up by tests: a pick line straight down, as the view from above gives
// it, and a key.
#include "ui/view_input.h"

namespace rivelto::test {

// Straight down through (x, y) (mm) from z 100.
inline ViewPointer PickDown(double x, double y, bool leftPressed = false)
{
    ViewPointer p;
    p.origin = Point(x, y, 100);
    p.direction = Point(0, 0, -1);
    p.lineValid = true;
    p.leftPressed = leftPressed;
    return p;
}

inline ViewKeyPress KeyPress(int code, wchar_t character = 0, bool shift = false, bool repeat = false)
{
    ViewKeyPress key;
    key.code = code;
    key.character = character;
    key.shift = shift;
    key.autoRepeat = repeat;
    return key;
}

}  // namespace rivelto::test
