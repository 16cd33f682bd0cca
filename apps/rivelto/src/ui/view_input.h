#pragma once
// The 3-D view's mouse and keys as an interactive command sees them while it
// holds the view (arranging objects): plain records that the window turns
// wxWidgets' events into, so that the command's logic needs no window. The
// window offers each event to the installed target before its own
// navigation; a true answer means the command consumed it.
#include "rv/point.h"

// A mouse event of the view, with the pick line under its position.
struct ViewPointer {
    double x = 0.0;  // window pixels from the left edge
    double y = 0.0;  // window pixels from the top edge
    // A point of the line under (x, y) and the line's direction (model
    // millimetres); lineValid false when the view could not make it.
    Point origin;
    Point direction;
    bool lineValid = false;
    bool leftPressed = false;   // this event is a press of the left button
    bool rightPressed = false;  // this event is a press of the right button
    bool leftDown = false;      // the left button is held
    bool rightDown = false;     // the right button is held
};

// A key of the view, by wxWidgets' key codes.
struct ViewKeyPress {
    static constexpr int kBackspace = 8;
    static constexpr int kEnter = 13;
    static constexpr int kEscape = 27;
    static constexpr int kLeft = 314;
    static constexpr int kUp = 315;
    static constexpr int kRight = 316;
    static constexpr int kDown = 317;

    int code = 0;
    wchar_t character = 0;  // the Unicode character (upper case for letters), 0 for none
    bool shift = false;
    bool autoRepeat = false;  // an automatic repeat of a held key
};

class ViewInputTarget {
public:
    virtual ~ViewInputTarget() = default;
    virtual bool OnViewMouse(const ViewPointer& pointer) = 0;
    // keyDown false for a key release.
    virtual bool OnViewKey(const ViewKeyPress& key, bool keyDown) = 0;
};
