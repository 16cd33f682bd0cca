#pragma once
// A window manager (openbox) on the test's X display while the object
// lives, as on a user's desktop: it frames and places the top-level
// windows, and GTK sizes a window's client area from the frame the manager
// really gives it. Windows made before it started stay unmanaged.
#include <sys/types.h>

namespace rivelto::test {

class WindowManager {
public:
    // Starts openbox on the display and waits (up to a few seconds) until
    // it manages it.
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether a window manager manages the display.
    bool Running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace rivelto::test
