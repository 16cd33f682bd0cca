#pragma once
// Reading the 3-D view's pixels back from OpenGL in window tests: the colour
// drawn under a world point after a fresh frame, and the two colours the
// tests look for (the part's lit gold, the simulated stock's lit grey).
struct Point;
class GLView;

namespace rivelto::test {

struct Pixel {
    int r = 0, g = 0, b = 0;
};

// Renders two frames and reads the back buffer at the window position of
// the world point (mm). The view's context is made current; a test failure
// is recorded when it cannot be.
Pixel PixelAt(GLView& view, const Point& world);

// The part's lit gold: red well above blue.
bool IsGold(const Pixel& p);
// The simulated stock's lit dark grey: the channels about equal.
bool IsGrey(const Pixel& p);

}  // namespace rivelto::test
