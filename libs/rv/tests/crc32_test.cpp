/*
 * Compares the running CRC-32 with a slow bit-by-bit reference and with the published check value.
 * The caller holds the running value, starts it at 0 and passes it to successive calls, so data
 * may arrive in pieces. Numbers are expected to count as their little-endian bytes.
 */
#include "rv/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace crc32_test {

namespace {

// CRC-32/ISO-HDLC one bit at a time, straight from its definition.
std::uint32_t BitwiseCrc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // Reflected form: the low bit leaves first, and the polynomial is applied only when that
        // bit was 1.
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

TEST(Crc32Update, StandardCheckValueInOneOrTwoPieces)
{
    const char* digits = "123456789";
    std::uint32_t whole = 0;
    EXPECT_EQ(Crc32Update(whole, digits, 9), 0xCBF43926u);
    EXPECT_EQ(whole, 0xCBF43926u);

    std::uint32_t pieces = 0;
    Crc32Update(pieces, digits, 4);
    // The value after "1234" is already a finished CRC, but of four digits only; the second call
    // has to carry on from it.
    EXPECT_NE(pieces, 0xCBF43926u);
    Crc32Update(pieces, reinterpret_cast<const unsigned char*>(digits) + 4, 5);
    EXPECT_EQ(pieces, 0xCBF43926u);
}

TEST(Crc32Update, AgreesWithTheBitwiseDefinition)
{
    std::mt19937 random(7);
    // Size 0 expects 0, since the reference then returns the complement of its start value.
    const std::size_t sizes[] = {0, 1, 3, 64, 1000, 65537};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (auto& b : bytes) b = static_cast<char>(random());
        std::uint32_t crc = 0;
        Crc32Update(crc, static_cast<const void*>(bytes.data()), bytes.size());
        EXPECT_EQ(crc, BitwiseCrc32(bytes));
    }
}

TEST(Crc32Update, EmptyPieceKeepsTheRunningValue)
{
    std::uint32_t crc = 0;
    Crc32Update(crc, "abc", 3);
    const std::uint32_t before = crc;
    EXPECT_EQ(Crc32Update(crc, static_cast<const char*>(nullptr), 0), before);
    EXPECT_EQ(crc, before);
}

TEST(Crc32Update, NumbersAreHashedByTheirLittleEndianBytes)
{
    std::uint32_t fromInt = 0;
    Crc32Update(fromInt, 0x04030201);
    // The length is passed because a string built from the bare literal would end at the first
    // zero byte, as the next cases have.
    EXPECT_EQ(fromInt, BitwiseCrc32(std::string("\x01\x02\x03\x04", 4)));

    // 0.5 is 0x3FE0000000000000.
    std::uint32_t fromDouble = 0;
    Crc32Update(fromDouble, 0.5);
    EXPECT_EQ(fromDouble, BitwiseCrc32(std::string("\0\0\0\0\0\0\xE0\x3F", 8)));

    std::uint32_t chained = 0;
    Crc32Update(chained, 0x04030201);
    Crc32Update(chained, 0.5);
    EXPECT_EQ(chained, BitwiseCrc32(std::string("\x01\x02\x03\x04\0\0\0\0\0\0\xE0\x3F", 12)));
}

}  // namespace

}  // namespace crc32_test
