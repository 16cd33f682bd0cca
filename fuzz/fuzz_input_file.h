#pragma once
// The fuzz input as a file, for readers that take a path: one temporary file
// per process, rewritten for every input and removed at exit. It lives in
// memory (/dev/shm) where there is such a folder: rewriting a file on disk
// costs a write-back per input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& FuzzInputFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        char shm[] = "/dev/shm/rivelto_fuzz_XXXXXX";
        char tmp[] = "/tmp/rivelto_fuzz_XXXXXX";
        char* name = ::access("/dev/shm", W_OK) == 0 ? shm : tmp;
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
