#pragma once
// Writing an 8-bit greyscale picture as a PNG file. The encoder is
// stb_image_write, compiled with private linkage in this library's source,
// so its process-wide options (the vertical flip among them) are never
// changed and several threads may encode at once.
#include <string>
#include <vector>

namespace rv {

// Writes the width × height picture (pixels row by row from the top, one
// byte per pixel, nothing between rows) to the UTF-8 path as a PNG file,
// through a temporary file renamed over the target once complete. False,
// with the target untouched, for a picture without a pixel, one too large
// for the encoder, a pixel count that does not match, or a file that
// cannot be created or written.
bool WriteGreyPng(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels);

}  // namespace rv
