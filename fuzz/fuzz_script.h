#pragma once
// Fuzz inputs for the binary readers, split into a script and the data it
// reads: the first byte gives the script's length (0 to 31), the script's
// bytes follow, and everything after them is the data. Each script byte
// names one read (low four bits) and a small count for it (high four bits);
// the script is repeated until a read fails or a step limit is reached.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct FuzzScript {
    std::vector<std::uint8_t> steps;
    std::string data;
};

inline FuzzScript SplitFuzzScript(const std::uint8_t* bytes, std::size_t size)
{
    FuzzScript script;
    if (size == 0) return script;
    std::size_t n = bytes[0] % 32u;
    if (n > size - 1) n = size - 1;
    script.steps.assign(bytes + 1, bytes + 1 + n);
    script.data.assign(reinterpret_cast<const char*>(bytes + 1 + n), size - 1 - n);
    return script;
}

// Aborts the run (libFuzzer keeps the input) when a reader breaks its contract.
inline void FuzzCheck(bool condition)
{
    if (!condition) std::abort();
}

// zlib's own CRC-32 of the first n bytes of data, as an oracle for the
// readers' running CRC.
inline std::uint32_t ZlibCrc(const std::string& data, std::size_t n)
{
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(n)));
}

// The little-endian value of type T stored at offset in data (which must
// hold it).
template <class T>
T FuzzValueAt(const std::string& data, std::size_t offset)
{
    T value;
    __builtin_memcpy(&value, data.data() + offset, sizeof value);
    return value;
}
