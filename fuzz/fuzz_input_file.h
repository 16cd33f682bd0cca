#pragma once
// The fuzz input as a file, for readers that take a path: one temporary file
// per process, rewritten for every input and removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& FuzzInputFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/rivelto_fuzz_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        static std::string kept = name;
        std::atexit([] { std::remove(kept.c_str()); });
        return std::string(name);
    }();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out) {
        if (size > 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    return path;
}
