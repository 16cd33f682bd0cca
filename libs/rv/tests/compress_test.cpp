/*
 * Packs byte strings and number arrays, unpacks them again and compares the result with what went
 * in. The samples come from fixed seeds and patterns, so a failure can be repeated. One test
 * exchanges files with Python's zlib in both directions, which catches an error that our packing
 * and unpacking might share. Others feed the inflater broken streams, tight limits and wrong
 * element counts and expect false. Several outputs start out filled, so that leftovers would show
 * as a mismatch.
 */
#include "rv/compress.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace compress_test {

namespace {

using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

// The same seed gives the same bytes in every run; the cast keeps the low eight bits of each draw.
// Such bytes hardly compress, so the packed form is about as long as the input.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

std::string Repetitive(std::size_t size)
{
    // The line is 31 bytes long, so the loop can overshoot and the resize cuts the last line: for
    // 200000 bytes, 6452 lines make 200012 and 12 bytes are dropped.
    std::string text;
    while (text.size() < size) text += "G1 X12.500 Y-3.250 Z0.100 F600\n";
    text.resize(size);
    return text;
}

struct Sample {
    const char* name;
    std::string bytes;
};

// Empty, tiny, incompressible over several 32 KiB buffers, and compressible
// far beyond one output buffer.
std::vector<Sample> Samples()
{
    // 100 * 1024 + 7 is 102407 bytes: three buffers of 32768 and 4103 bytes more, so the last
    // buffer is only partly filled.
    return {
        {"empty", ""},
        {"short text", "hello, zlib"},
        {"random 100 KiB", RandomBytes(100 * 1024 + 7, 1)},
        {"repetitive 2 MiB", Repetitive(2 * 1024 * 1024)},
    };
}

TEST(Compress, RoundTripsThroughDecompress)
{
    for (const auto& s : Samples()) {
        SCOPED_TRACE(s.name);
        std::string packed = "stale";
        ASSERT_TRUE(Compress(s.bytes, packed));
        // Asserted first because the next line indexes the string. A zlib stream opens with two
        // header bytes, and 0x78 stands for deflate with a 32 KiB window.
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
        std::string unpacked = "stale";
        ASSERT_TRUE(Decompress(packed, unpacked));
        EXPECT_EQ(unpacked, s.bytes);
    }
}

// Python's zlib module is the other implementation: it inflates what we
// deflate, and we inflate what it deflates at several levels.
TEST(Compress, InteroperatesWithPythonZlib)
{
    const std::string python = "/usr/bin/python3 -c ";
    // With -c, sys.argv[0] is "-c" and the file names start at sys.argv[1]. The single quotes keep
    // the shell from touching the script, and the blank at the end separates it from the first
    // argument.
    const std::string inflate =
        "'import zlib,sys; open(sys.argv[2],\"wb\").write(zlib.decompress(open(sys.argv[1],\"rb\").read()))' ";
    const std::string deflate =
        "'import zlib,sys; d=open(sys.argv[1],\"rb\").read(); "
        "open(sys.argv[2],\"wb\").write(zlib.compress(d, int(sys.argv[3])))' ";
    ScratchDir dir;
    for (const auto& s : Samples()) {
        SCOPED_TRACE(s.name);
        std::string packed;
        ASSERT_TRUE(Compress(s.bytes, packed));
        const std::string ours = dir.Write("ours.z", packed);
        int status = 0;
        RunCommand(python + inflate + ShellQuote(ours) + " " + ShellQuote(dir.File("theirs.raw")), &status);
        // The loop reuses its file names, so after a failed command the previous sample's file
        // could be read by mistake; the assertion ends the test before that.
        ASSERT_EQ(status, 0);
        EXPECT_EQ(ScratchDir::Read(dir.File("theirs.raw")), s.bytes);

        const std::string raw = dir.Write("raw", s.bytes);
        for (const char* level : {"1", "6", "9"}) {
            SCOPED_TRACE(level);
            RunCommand(python + deflate + ShellQuote(raw) + " " + ShellQuote(dir.File("theirs.z")) + " " + level,
                       &status);
            ASSERT_EQ(status, 0);
            std::string unpacked;
            ASSERT_TRUE(Decompress(ScratchDir::Read(dir.File("theirs.z")), unpacked));
            EXPECT_EQ(unpacked, s.bytes);
        }
    }
}

struct DamageCase {
    const char* name;
    // Takes the stream by value, so a case damages its own copy. The lambdas capture nothing,
    // which lets them convert to this plain pointer.
    std::string (*damage)(std::string packed);
};

TEST(Decompress, DamagedStreamsFailCleanly)
{
    const DamageCase cases[] = {
        {"empty input", [](std::string) { return std::string(); }},
        {"not a zlib stream", [](std::string) { return std::string("plain JSON text {}"); }},
        {"header only", [](std::string p) { return p.substr(0, 2); }},
        {"cut in the middle", [](std::string p) { return p.substr(0, p.size() / 2); }},
        {"trailer missing a byte", [](std::string p) { return p.substr(0, p.size() - 1); }},
        {"flipped byte in the body",
         [](std::string p) {
             // XOR with a nonzero value is sure to change the byte.
             p[p.size() / 2] = static_cast<char>(p[p.size() / 2] ^ 0x5A);
             return p;
         }},
        {"wrong checksum",
         [](std::string p) {
             // A zlib stream ends with the Adler-32 of the uncompressed data, so here the body
             // inflates in full and only the final comparison can fail.
             p.back() = static_cast<char>(p.back() ^ 1);
             return p;
         }},
    };
    // The repetitive part packs to very little, so the middle of the stream, where two cases cut
    // or flip, falls among the random bytes.
    const std::string original = Repetitive(200000) + RandomBytes(50000, 2);
    std::string packed;
    ASSERT_TRUE(Compress(original, packed));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        EXPECT_FALSE(Decompress(c.damage(packed), out));
        // Bytes inflated before the fault may stay; never more than the original.
        EXPECT_LE(out.size(), original.size());
    }
}

TEST(Decompress, StopsAtItsLimit)
{
    // 4 MiB of zeros pack into about 4 KiB: the kind of stream a few damaged
    // bytes of a file can turn into, and cut off at whatever limit is given.
    const std::string zeros(4u << 20, '\0');
    std::string packed;
    ASSERT_TRUE(Compress(zeros, packed));
    ASSERT_LT(packed.size(), 8192u);
    struct Case {
        const char* why;
        std::uint64_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"limit exactly the size", zeros.size(), true},
        {"limit one byte short", zeros.size() - 1, false},
        {"limit inside the first 32 KiB buffer", 1000, false},
        {"no room at all", 0, false},
        {"the default limit", kDefaultInflateLimit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out = "stale";
        std::wstring error = L"stale";
        // Success clears the stale error text. Going over the limit empties the output too: with a
        // limit of 1000, not even the first 1000 bytes are kept.
        EXPECT_EQ(Decompress(packed, out, c.limit, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, zeros);
            EXPECT_EQ(error, L"");
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(error, L"The compressed data inflates to more bytes than can be read: " + std::to_wstring(c.limit));
        }
        std::string plain = "stale";
        EXPECT_EQ(Decompress(packed, plain, c.limit), c.ok);
        EXPECT_EQ(plain.size(), c.ok ? zeros.size() : 0u);
    }
    // An empty stream fits a limit of nothing; a damaged one is named as such.
    std::string empty;
    std::string out;
    std::wstring error;
    ASSERT_TRUE(Compress("", empty));
    EXPECT_TRUE(Decompress(empty, out, 0, error));
    // The limit is large enough here, so the message has to name the damage and not the limit.
    EXPECT_FALSE(Decompress(packed.substr(0, packed.size() / 2), out, zeros.size(), error));
    EXPECT_EQ(error, L"The compressed data is damaged or cut short");
}

TEST(CompressArrays, RoundTripAndExactCounts)
{
    const std::vector<float> floats = {0.0f, -1.5f, 3.25e7f, 1e-30f, 42.0f};
    std::vector<std::int32_t> ints(5000);
    // The squares go up to 4999 * 4999 = 24990001, well inside 32 bits; taking off 77 makes the
    // first nine values negative.
    for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = static_cast<std::int32_t>(i * i) - 77;
    std::vector<std::uint16_t> shorts(3000);
    // Wraps at 65536, so the whole range of the type is used: i = 1772 gives 65564, stored as 28.
    for (std::size_t i = 0; i < shorts.size(); ++i) shorts[i] = static_cast<std::uint16_t>(i * 37);

    std::vector<unsigned char> packed = {1, 2, 3};
    ASSERT_TRUE(CompressFloats(floats.data(), floats.size(), packed));
    std::vector<float> floatsBack(floats.size());
    ASSERT_TRUE(DecompressFloats(packed, floatsBack.data(), floatsBack.size()));
    EXPECT_EQ(floatsBack, floats);
    std::vector<float> tooFew(floats.size() - 1);
    EXPECT_FALSE(DecompressFloats(packed, tooFew.data(), tooFew.size()));

    for (bool best : {true, false}) {
        SCOPED_TRACE(best ? "best" : "fast");
        ASSERT_TRUE(CompressInts(ints.data(), ints.size(), packed, best));
        // The spare element at the end holds -1 and shows whether unpacking writes past the count
        // it was given. It is checked before the calls with wrong counts, and it gives the call
        // asking for one more element room to write.
        std::vector<std::int32_t> intsBack(ints.size() + 1, -1);
        ASSERT_TRUE(DecompressInts(packed, intsBack.data(), ints.size()));
        EXPECT_EQ(std::vector<std::int32_t>(intsBack.begin(), intsBack.end() - 1), ints);
        EXPECT_EQ(intsBack.back(), -1);
        EXPECT_FALSE(DecompressInts(packed, intsBack.data(), ints.size() + 1));
        EXPECT_FALSE(DecompressInts(packed, intsBack.data(), ints.size() - 1));

        ASSERT_TRUE(CompressShorts(shorts.data(), shorts.size(), packed, best));
        std::vector<std::uint16_t> shortsBack(shorts.size());
        ASSERT_TRUE(DecompressShorts(packed, shortsBack.data(), shortsBack.size()));
        EXPECT_EQ(shortsBack, shorts);
        // RFC 1950 FLEVEL (top two bits of the second byte): 0 fastest, 3 maximum.
        EXPECT_EQ(packed[1] >> 6, best ? 3 : 0);
    }

    // No elements still make a valid stream, and with a count of zero the pointer may be null on
    // both sides.
    ASSERT_TRUE(CompressInts(nullptr, 0, packed, true));
    EXPECT_TRUE(DecompressInts(packed, nullptr, 0));
    // 0x78 0xDA is a valid zlib header (0x78DA is a multiple of 31), so the failure has to come
    // from the block data behind it.
    const std::vector<unsigned char> garbage = {0x78, 0xDA, 0xFF, 0xFF};
    std::int32_t one = 0;
    EXPECT_FALSE(DecompressInts(garbage, &one, 1));
}

}  // namespace

}  // namespace compress_test
