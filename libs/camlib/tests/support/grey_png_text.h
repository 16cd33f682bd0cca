#pragma once
// What the independent PNG decoder of the tests (data/png_grey.py of the
// camlib tests: python3 with zlib only) prints for a greyscale picture:
// "<w> <h> <depth> <colour type> <interlace>", then one hex line per row,
// top row first.
#include "support/scratch_dir.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace rivelto::test {

// The decoder at `script` run on the file at path; "error: ..." when the
// file is not a sound 8-bit greyscale PNG.
inline std::string DecodeGreyPng(const std::string& script, const std::string& path)
{
    return rv::test::RunCommand("/usr/bin/python3 " + rv::test::ShellQuote(script) + " " +
                                rv::test::ShellQuote(path) + " 2>&1");
}

// The text it prints for a width × height picture whose pixel (x, y), y
// from the top, has the grey level given.
inline std::string GreyPngText(int width, int height, const std::function<unsigned char(int x, int y)>& grey)
{
    std::ostringstream out;
    out << width << ' ' << height << " 8 0 0\n";
    char hex[3];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::snprintf(hex, sizeof hex, "%02x", grey(x, y));
            out << hex;
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace rivelto::test
