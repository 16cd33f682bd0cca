/*
 * Checks Base64Encode, Base64Decode and IsBase64Char against an outside tool and against fixed
 * tables. The round trip compares both directions with the base64 command, so an error made alike
 * in encoder and decoder cannot cancel out. The tables then fix what the tool does not settle:
 * padding, a negative length, and how much of a damaged text is still decoded.
 */
#include "rv/base64.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace base64_test {

namespace {

using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

// All 256 values, high to low. The counter is an int because an unsigned char is never below 0 and
// the loop would not end.
std::string AllByteValues()
{
    std::string bytes;
    for (int i = 255; i >= 0; --i) bytes += static_cast<char>(i);
    return bytes;
}

// Passes the size explicitly, so nul bytes inside the data are encoded like any others.
std::string Encode(const std::string& bytes)
{
    return Base64Encode(bytes.data(), static_cast<int>(bytes.size()));
}

struct RoundTripCase {
    const char* name;
    std::string bytes;
};

// The coreutils tool is the oracle both ways: it encodes the file (no line
// wrapping) to what we encode, and decodes our text to the file's bytes.
TEST(Base64, AgreesWithTheBase64Tool)
{
    const RoundTripCase cases[] = {
        {"empty", ""},
        {"one byte", "f"},
        {"two bytes", "fo"},
        {"three bytes", "foo"},
        {"four bytes", "foob"},
        {"six bytes", "foobar"},
        {"high bytes", "\xFF\xFE\xFB\xEF"},
        {"nul bytes", std::string(5, '\0')},
        {"all byte values", AllByteValues()},
        {"long text", std::string(10000, 'q') + "tail"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = dir.Write("raw", c.bytes);
        int status = 0;
        const std::string tool = RunCommand("base64 -w0 " + ShellQuote(raw), &status);
        // Stops here if the tool is missing or fails; its output would be no measure for ours.
        ASSERT_EQ(status, 0);
        const std::string ours = Encode(c.bytes);
        EXPECT_EQ(ours, tool);
        EXPECT_EQ(Base64Decode(tool), c.bytes);

        const std::string text = dir.Write("text", ours);
        EXPECT_EQ(RunCommand("base64 -d " + ShellQuote(text), &status), c.bytes);
        EXPECT_EQ(status, 0);
    }
}

struct EncodeCase {
    std::string bytes;
    const char* expected;
};

TEST(Base64Encode, PadsTheLastGroup)
{
    // "M" is 77, in bits 01001101: the first six give 19, which is T, and the last two, filled up
    // with zeros, give 16, which is Q.
    const EncodeCase cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Encode(c.bytes), c.expected);
    }
    // A negative length counts as no data.
    EXPECT_EQ(Base64Encode("abc", -1), "");
}

struct DecodeCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(Base64Decode, StopsAtTheFirstCharacterOutsideTheAlphabet)
{
    // What was decoded before the stop is kept, in whole bytes only: "TW" holds 12 bits and gives
    // one byte, "TWF" holds 18 and gives two, a lone "T" gives none.
    const DecodeCase cases[] = {
        {"padded one byte", "TQ==", "M"},
        {"two leftover characters", "TQ", "M"},
        {"three leftover characters", "TWE", "Ma"},
        {"one leftover character", "TWFuT", "Man"},
        {"lone character", "T", ""},
        {"line break between blocks", "TWFu\nTWFu", "Man"},
        {"blank after the second character", "TW Fu", "M"},
        {"url-safe minus", "TWFu-_8", "Man"},
        {"url-safe underscore", "TWF_", "Ma"},
        {"text after padding", "TQ==TWFu", "M"},
        {"empty", "", ""},
        {"starts outside the alphabet", "*TWFu", ""},
        {"high bit characters", "TWFu\xC3\xA9", "Man"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64Decode(c.text), c.expected);
    }
}

TEST(IsBase64Char, AcceptsOnlyTheStandardAlphabet)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int c = -128; c < 128; ++c) {
        const char ch = static_cast<char>(c);
        // find looks only at the characters of the string, so the nul byte counts as outside the
        // alphabet; strchr would find the terminator.
        EXPECT_EQ(IsBase64Char(ch), alphabet.find(ch) != std::string::npos) << "character " << c;
    }
}

}  // namespace

}  // namespace base64_test
