/*
 * Draws the view and reads one pixel back from the back buffer, then sorts such colours by the
 * differences between their channels.
 */
#include "support/gl_pixels.h"

#include "view/gl_engine.h"
#include "view/gl_view.h"

#include "rv/point.h"
#include "rv/pointf.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace rivelto::test {

Pixel PixelAt(GLView& view, const Point& world)
{
    EXPECT_TRUE(view.MakeCurrent());
    view.RenderFrame();
    view.RenderFrame();
    glFinish();
    const Pointf s = view.GetEngine()->WorldToScreen(Pointf(world));
    // Stays black if the read fails, as OpenGL then leaves the array untouched.
    unsigned char rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<int>(s.x), static_cast<int>(s.y), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

bool IsGold(const Pixel& p)
{
    return p.r > 120 && p.r - p.b > 60;
}

bool IsGrey(const Pixel& p)
{
    // Brightness plays no part: black (0, 0, 0) passes too.
    return std::abs(p.r - p.b) < 25 && std::abs(p.r - p.g) < 25;
}

}  // namespace rivelto::test
