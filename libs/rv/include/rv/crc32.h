#pragma once
// The running CRC-32/ISO-HDLC (the CRC of zlib and PNG: reflected polynomial
// 0xEDB88320, inverted before and after). The running value is always the
// finished CRC of every byte passed so far; a new one starts at 0, and calls
// over consecutive pieces give the CRC of their concatenation.
#include <cstdint>

// Continues crc over length bytes, stores the result in crc and returns it.
std::uint32_t Crc32Update(std::uint32_t& crc, const unsigned char* bytes, std::uint64_t length);
std::uint32_t Crc32Update(std::uint32_t& crc, const char* bytes, std::uint64_t length);
std::uint32_t Crc32Update(std::uint32_t& crc, const void* bytes, std::uint64_t length);
// Continues crc over the 4 bytes of value in memory order (little-endian).
std::uint32_t Crc32Update(std::uint32_t& crc, int value);
// Continues crc over the 8 bytes of the IEEE 754 double in memory order.
std::uint32_t Crc32Update(std::uint32_t& crc, double value);
