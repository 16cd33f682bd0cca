/*
 * Keeps a running CRC-32 in the caller's variable, so that data can be hashed in pieces: "ab"
 * followed by "cd" gives the same value as "abcd". The overloads for text, raw memory and numbers
 * all end in the unsigned char one, and numbers are hashed as their bytes in memory.
 */
#include "rv/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "values are hashed in little-endian order");

std::uint32_t Crc32Update(std::uint32_t& crc, const unsigned char* bytes, std::uint64_t length)
{
    // zlib takes 32-bit lengths; its crc32 inverts before and after, as we do.
    uLong value = crc;
    while (length > 0) {
        const auto piece = static_cast<uInt>(std::min<std::uint64_t>(length, 1u << 30));
        value = crc32(value, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    crc = static_cast<std::uint32_t>(value);
    return crc;
}

std::uint32_t Crc32Update(std::uint32_t& crc, const char* bytes, std::uint64_t length)
{
    return Crc32Update(crc, reinterpret_cast<const unsigned char*>(bytes), length);
}

std::uint32_t Crc32Update(std::uint32_t& crc, const void* bytes, std::uint64_t length)
{
    return Crc32Update(crc, static_cast<const unsigned char*>(bytes), length);
}

std::uint32_t Crc32Update(std::uint32_t& crc, int value)
{
    // The address of an int matches the void overload, which hashes its four bytes lowest first.
    return Crc32Update(crc, &value, sizeof value);
}

std::uint32_t Crc32Update(std::uint32_t& crc, double value)
{
    return Crc32Update(crc, &value, sizeof value);
}
