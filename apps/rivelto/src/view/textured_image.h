#pragma once
// An image file as an OpenGL texture, drawn as a flat ribbon between two
// points, blended over the scene with the image's alpha. A drawing utility
// of the view; the view's context must be current for every call.
#include "view_core/texture_layout.h"

#include <wx/string.h>

namespace rvGL {
class RenderState;
}

// Loads the image file (any type the window toolkit reads) into a new 2-D
// texture, padded to powers of two when a side is not one (LayoutTexture),
// linear filtering, clamped at the edges. Returns the texture's name and
// reports the image's and the texture's sizes. A missing file or one that
// cannot be decoded is logged and gives 0 with every size 0.
unsigned int LoadImageTexture(const wxString& path, int& width, int& height, int& textureWidth, int& textureHeight);

class TexturedImage {
public:
    TexturedImage() = default;
    explicit TexturedImage(const wxString& path) { Load(path); }

    // Loads the file into a new texture (the previous one is not released).
    void Load(const wxString& path);
    // 0 until a load succeeded.
    unsigned int GetTextureId() const { return textureId_; }
    const TextureLayout& GetLayout() const { return layout_; }
    // Deletes the texture.
    void Release();

    // Draws the image as a ribbon from a to b (mm), width wide, in the plane
    // of u and v: its columns across the ribbon (from a + o to a - o, see
    // RibbonQuad), its rows along it, the image's bottom row at a. Nothing
    // when a equals b. Lighting is left off and texturing and blending are
    // switched off again.
    void DrawRibbon(rvGL::RenderState& state, const Point& a, const Point& b, double width, const Point& u,
                    const Point& v) const;

private:
    unsigned int textureId_ = 0;
    TextureLayout layout_;
};
