#include "rv/grey_png.h"

#include <cstddef>
#include <cstdio>

#include "rv/platform/replacing_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

namespace rv {

bool WriteGreyPng(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels)
{
    if (width <= 0 || height <= 0) return false;
    // The encoder counts bytes in int.
    if (static_cast<double>(width + 1) * height > 0x7fffffff / 2) return false;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;

    std::string png;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 1, pixels.data(), width) == 0 || png.empty())
        return false;

    platform::ReplacingFile file;
    if (!file.Open(path)) return false;
    if (std::fwrite(png.data(), 1, png.size(), file.Stream()) != png.size()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

}  // namespace rv
