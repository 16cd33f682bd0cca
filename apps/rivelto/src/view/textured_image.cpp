#include "view/textured_image.h"

#include "view_core/render_state.h"

#include <spdlog/spdlog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <GL/gl.h>

#include <array>

unsigned int LoadImageTexture(const wxString& path, int& width, int& height, int& textureWidth, int& textureHeight)
{
    static const bool handlers = [] {
        wxInitAllImageHandlers();
        return true;
    }();
    (void)handlers;
    width = height = textureWidth = textureHeight = 0;

    if (!wxFileName::FileExists(path)) {
        spdlog::error("the image {} for a texture does not exist", path.utf8_string());
        return 0;
    }
    wxImage image;
    {
        wxLogNull quiet;  // the reason is logged below, not shown in a box
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        spdlog::error("the image {} for a texture cannot be read", path.utf8_string());
        return 0;
    }

    const TextureLayout layout = LayoutTexture(image.GetWidth(), image.GetHeight());
    const bool withAlpha = image.HasAlpha();
    const std::vector<unsigned char> texels =
        FillTexture(image.GetData(), withAlpha ? image.GetAlpha() : nullptr, layout);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? 4 : 3, layout.textureWidth, layout.textureHeight, 0,
                 withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

    width = layout.width;
    height = layout.height;
    textureWidth = layout.textureWidth;
    textureHeight = layout.textureHeight;
    return texture;
}

void TexturedImage::Load(const wxString& path)
{
    TextureLayout layout;
    textureId_ = LoadImageTexture(path, layout.width, layout.height, layout.textureWidth, layout.textureHeight);
    if (layout.textureWidth > 0 && layout.textureHeight > 0) {
        layout.uMax = static_cast<float>(layout.width) / static_cast<float>(layout.textureWidth);
        layout.vMax = static_cast<float>(layout.height) / static_cast<float>(layout.textureHeight);
    }
    layout_ = layout;
}

void TexturedImage::Release()
{
    const GLuint texture = textureId_;
    glDeleteTextures(1, &texture);
    textureId_ = 0;
}

void TexturedImage::DrawRibbon(rvGL::RenderState& state, const Point& a, const Point& b, double width,
                               const Point& u, const Point& v) const
{
    std::array<Point, 4> corners;
    if (!RibbonQuad(a, b, width, u, v, corners)) return;

    state.SetLighting(false);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glBindTexture(GL_TEXTURE_2D, textureId_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The texture's own colours: it modulates the current colour.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    const float texCoords[4][2] = {{0.0f, 0.0f}, {layout_.uMax, 0.0f}, {layout_.uMax, layout_.vMax}, {0.0f, layout_.vMax}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(texCoords[i][0], texCoords[i][1]);
        glVertex3f(static_cast<float>(corners[i].x), static_cast<float>(corners[i].y), static_cast<float>(corners[i].z));
    }
    glEnd();

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
