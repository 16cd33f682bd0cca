#pragma once
// The arithmetic of an image drawn as a texture: the texture's size (the
// image's, or the next powers of two), the texture coordinates where the
// image ends, the texel buffer, and the quad of a ribbon between two points.
// No OpenGL here; view/textured_image.h uploads and draws.
#include "rv/point.h"

#include <array>
#include <vector>

struct TextureLayout {
    int width = 0;          // the image, pixels
    int height = 0;
    int textureWidth = 0;   // the texture, texels
    int textureHeight = 0;
    float uMax = 0.0f;      // width / textureWidth
    float vMax = 0.0f;      // height / textureHeight
};

// The image's own size when log2 of both sides (in single precision) is a
// whole number, else both sides raised to 2 to the power of their rounded-up
// logarithms. Sizes of 0 or less give an empty layout.
TextureLayout LayoutTexture(int width, int height);

// The texels, row by row from the texture's row 0: texture row k, column l
// holds the image's pixel at column l of image row height - 1 - k (OpenGL's
// rows run bottom-up), as red, green, blue and, when alpha is given, alpha.
// Texels beyond the image are 0 (transparent black). rgb holds width x
// height pixels of 3 bytes, top row first; alpha (may be null) one byte
// each.
std::vector<unsigned char> FillTexture(const unsigned char* rgb, const unsigned char* alpha,
                                       const TextureLayout& layout);

// The ribbon from a to b, width wide (mm), lying in the plane spanned by u
// and v: corners a + o, a - o, b - o, b + o, where o is (b - a) x (u x v)
// made width / 2 long. False, corners untouched, when a equals b or the
// plane has no normal across the ribbon.
bool RibbonQuad(const Point& a, const Point& b, double width, const Point& u, const Point& v,
                std::array<Point, 4>& corners);
