#pragma once
// Picture files written by the tests: grey pictures whose heights the tests
// know, encoded as PNG, BMP or JPEG by stb_image_write (compiled privately
// in picture_files.cpp).
#include "rivelto/relief_picture.h"

#include <string>

namespace rivelto::test {

enum class PictureKind { Png, Bmp, Jpeg };

// The grey (0 to 255) of pixel (x, y), y from the top, of a w × h "cone on
// a ramp": a ramp rising from 40 at the left edge to 140 at the right, and
// a cone of radius 0.35 h at the picture's centre adding up to 110.
int ConeOnRampGrey(int x, int y, int w, int h);
// The whole picture, red = green = blue.
ReliefPicture ConeOnRamp(int w, int h);
// The lowest and highest grey of ConeOnRamp(w, h).
void ConeOnRampRange(int w, int h, int& lowest, int& highest);

// The picture's file bytes (RGB; JPEG at quality 100).
std::string EncodePicture(const ReliefPicture& picture, PictureKind kind);
// The usual extension: "png", "bmp", "jpg".
const char* PictureExtension(PictureKind kind);

}  // namespace rivelto::test
