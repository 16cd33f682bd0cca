/*
 * Checks the conversions between hexadecimal text and numbers or bytes. Text with a character that
 * is not accepted reads as 0xFFFFFFFF, which is also the value of "FFFFFFFF", so the result alone
 * does not tell the two apart. Empty text reads as 0.
 */
#include "rv/str.h"

#include <gtest/gtest.h>

namespace str_hex_test {

namespace {

TEST(HexToUInt, NarrowAcceptsEitherCase)
{
    struct Case {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"0", 0},
        {"", 0},
        {"1000", 0x1000},
        {"DeadBeef", 0xDEADBEEF},
        {"123456789", 0x23456789},  // modulo 2^32: the last eight digits count
        {"G", 0xFFFFFFFF},
        {"1 2", 0xFFFFFFFF},
        {"0x10", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToUInt(c.text), c.value);
        EXPECT_EQ(HexToUInt(std::string(c.text)), c.value);
    }
    // The cast selects the pointer overload; null reads as 0, like empty text.
    EXPECT_EQ(HexToUInt(static_cast<const char*>(nullptr)), 0u);
}

TEST(HexToUInt, WideAcceptsUpperCaseOnly)
{
    struct Case {
        std::wstring text;
        std::uint32_t value;
    } cases[] = {
        {L"FF", 255},
        {L"ff", 0xFFFFFFFF},
        {L"", 0},
        {L"7FFFFFFF", 0x7FFFFFFF},
        {L"123456789", 0x23456789},
        {L"G", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text));
        EXPECT_EQ(HexToUInt(c.text), c.value);
    }
}

TEST(ToHex, FewestUpperCaseDigits)
{
    struct Case {
        unsigned value;
        const char* text;
    } cases[] = {{0, "0"}, {255, "FF"}, {0x1000, "1000"}, {0xFFFFFFFFu, "FFFFFFFF"}, {0xABCDEF, "ABCDEF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(c.value), c.text);
        // Reading the digits back must give the value again, up to the full 32 bits.
        EXPECT_EQ(HexToUInt(c.text), c.value);
    }
}

// The separator stands between bytes, so one byte or none shows no separator. Unlike ToHex,
// leading zeros stay: 0x0A gives "0A".
TEST(BytesToHex, TwoDigitsPerByteWithSeparator)
{
    EXPECT_EQ(BytesToHex({0x0A, 0xFF}, ":"), "0A:FF");
    EXPECT_EQ(BytesToHex({0x0A, 0xFF}), "0AFF");
    EXPECT_EQ(BytesToHex({0x00, 0x10, 0xC3}, ", "), "00, 10, C3");
    EXPECT_EQ(BytesToHex({}, ":"), "");
    EXPECT_EQ(BytesToHex({0x7E}, ":"), "7E");
}

}  // namespace

}  // namespace str_hex_test
