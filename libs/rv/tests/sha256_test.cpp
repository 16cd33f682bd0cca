/*
 * Compares Sha256HexString with the system's sha256sum command, used as an independent reference.
 * Each input is written to a scratch file for the command and also hashed in memory, once as a
 * string and once as a pointer range. The command must therefore be installed for the test to
 * pass.
 */
#include "rv/sha256.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace sha256_test {

namespace {

using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

// Holds each byte value once, so it includes NUL and the values above 127 that are negative where
// char is signed.
std::string AllByteValues()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// The digest that sha256sum gives for the file: its first 64 characters.
std::string Sha256Sum(const std::string& path)
{
    int status = 0;
    const std::string out = RunCommand("sha256sum " + ShellQuote(path), &status);
    EXPECT_EQ(status, 0) << out;
    return out.substr(0, 64);
}

struct Sha256Case {
    const char* name;
    std::string bytes;
};

TEST(Sha256HexString, AgreesWithSha256sum)
{
    // SHA-256 padding adds at least 9 bytes to the message: 55 + 9 fills one 64-byte block
    // exactly, while 56 + 9 = 65 spills into a second.
    const Sha256Case cases[] = {
        {"empty", ""},
        {"abc", "abc"},
        {"one block less padding", std::string(55, 'x')},
        {"two blocks", std::string(56, 'y')},
        {"all byte values", AllByteValues()},
        {"nul bytes", std::string(3, '\0')},
        {"many blocks", std::string(100000, 'a') + AllByteValues()},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("input", c.bytes);
        // Stale text in the output shows that the digest replaces the string rather than being
        // appended to it.
        std::string fromString = "left over text";
        Sha256HexString(c.bytes, fromString);
        std::string fromRange;
        Sha256HexString(c.bytes.data(), c.bytes.data() + c.bytes.size(), fromRange);
        EXPECT_EQ(fromString, Sha256Sum(path));
        EXPECT_EQ(fromRange, fromString);
        ASSERT_EQ(fromString.size(), 64u);
        EXPECT_EQ(fromString.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(Sha256HexString, EmptyRangeOfNullPointersIsTheEmptyDigest)
{
    std::string out;
    Sha256HexString(static_cast<const unsigned char*>(nullptr), nullptr, out);
    EXPECT_EQ(out, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace

}  // namespace sha256_test
