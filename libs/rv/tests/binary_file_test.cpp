/*
 * Checks rv::binary_file, which writes and reads numbers, strings and arrays either in a file or
 * in memory, and keeps a CRC over the bytes that pass. Memory mode starts with ReserveBuffer for
 * writing and AttachBuffer for reading, file mode with Open and a flag for writing. Values holds
 * one sample of each kind, with Write and Read in matching order and a CRC record at the end. The
 * ReplacedFile tests fix the rule for output files: the old file stays until the new one is
 * completed by Close or by the destructor.
 */
#include "rv/binary_file.h"
#include "rv/str.h"

#include "support/file_size_limit.h"
#include "support/hex_bytes.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace binary_file_test {

namespace {

using rv::test::FileSizeLimit;
using rv::test::Hex;
using rv::test::ScratchDir;

// The value's four bytes in memory order; on a little-endian machine 5 becomes 05 00 00 00, the
// form in which the stream stores a count.
std::string LittleEndian(std::uint32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST(BinaryFile, KnownBytes)
{
    rv::binary_file file;
    // Reserves room without setting the size: the writes below fill 24 bytes, and the buffer holds
    // just those.
    file.ReserveBuffer(32);
    EXPECT_TRUE(file.Write(1));
    EXPECT_TRUE(file.Write(0.5));
    EXPECT_TRUE(file.WriteString("abc"));
    EXPECT_TRUE(file.Write(true));
    EXPECT_TRUE(file.Write(-2.0f));
    // Nothing is padded or aligned: four bytes of int, eight of double, a four-byte count and the
    // three letters, one byte of bool, four of float. The type of the argument picks the layout,
    // so 0.5 and 0.5f would be stored differently.
    EXPECT_EQ(Hex(file.GetBuffer()),
              "01 00 00 00 00 00 00 00 00 00 E0 3F 03 00 00 00 61 62 63 01 00 00 00 C0");
}

TEST(BinaryFile, WideStringsAreUtf16Units)
{
    rv::binary_file file;
    // Zero is enough to switch to memory mode; the buffer grows as it is written.
    file.ReserveBuffer(0);
    const std::wstring text = L"\u00E9\U0001F600";  // é and an emoji beyond U+FFFF
    EXPECT_TRUE(file.WriteWString(text));
    // The count is 3, in units and not in characters: é takes one unit, 00E9, and U+1F600 the pair
    // D83D DE00. Each unit is stored low byte first.
    EXPECT_EQ(Hex(file.GetBuffer()), "03 00 00 00 E9 00 3D D8 00 DE");

    rv::binary_file in;
    in.AttachBuffer(file.GetBuffer());
    std::wstring back;
    EXPECT_TRUE(in.ReadWString(back));
    EXPECT_EQ(back, text);
}

TEST(BinaryFile, CrcOfTheCheckDigitsInTwoPieces)
{
    rv::binary_file file;
    file.ReserveBuffer(9);
    file.WriteBytes(4, "1234");
    file.WriteBytes(5, "56789");
    // 0xCBF43926 is the well-known CRC-32 check value of "123456789". The sum has to run on from
    // one write to the next, so that the split into 4 and 5 bytes does not show.
    EXPECT_EQ(file.GetCRC(), 0xCBF43926u);
}

// Every value the stream carries, then a CRC record.
struct Values {
    int i = -123456;
    // Written as a four-byte int but read back through the overload for long, which has to widen
    // it with its sign.
    long l = -5;
    unsigned u = 0xFFFFFFFEu;
    float f = 3.5f;
    double d = -1e-300;
    bool b = true;
    // The explicit length 12 keeps the nul and the "end" behind it; a plain literal would stop
    // after eight bytes.
    std::string s = std::string("r\xC3\xA9glage\0end", 12);
    std::wstring w = L"Fr\u00E4ser \U0001F527";
    std::int32_t ints[3] = {1, 2, -3};
    float floats[2] = {0.25f, -0.0f};
    double doubles[2] = {1e10, 2.5};
    unsigned char bytes[3] = {0, 128, 255};

    bool Write(rv::binary_file& f) const
    {
        // The order here is the format. Any change has to be made in Read as well, and the CRC
        // record has to stay last, since it covers what was written before it. this->f is the
        // float, as the parameter f hides it.
        return f.Write(i) && f.Write(static_cast<int>(l)) && f.Write(u) && f.Write(this->f) && f.Write(d) &&
               f.Write(b) && f.WriteString(s) && f.WriteWString(w) && f.WriteArray(ints, 3) &&
               f.WriteArray(floats, 2) && f.WriteArray(doubles, 2) && f.WriteArray(bytes, 3) && f.WriteCRC();
    }

    // True when every value was read and the CRC record matched.
    static bool Read(rv::binary_file& f, Values& v)
    {
        // Stops at the first failure, so the fields after it keep their old values.
        return f.Read(v.i) && f.Read(v.l) && f.Read(v.u) && f.Read(v.f) && f.Read(v.d) && f.Read(v.b) &&
               f.ReadString(v.s) && f.ReadWString(v.w) && f.ReadArray(v.ints, 3) && f.ReadArray(v.floats, 2) &&
               f.ReadArray(v.doubles, 2) && f.ReadArray(v.bytes, 3) && f.CheckCRC();
    }

    // Arrays are compared by their bytes, so the sign of -0.0f counts, which == on floats would
    // miss.
    bool operator==(const Values& o) const
    {
        return i == o.i && l == o.l && u == o.u && f == o.f && d == o.d && b == o.b && s == o.s && w == o.w &&
               std::memcmp(ints, o.ints, sizeof ints) == 0 && std::memcmp(floats, o.floats, sizeof floats) == 0 &&
               std::memcmp(doubles, o.doubles, sizeof doubles) == 0 && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

// A default Values already equals the written one. Reading into it would hide a read that stores
// nothing, so all fields are cleared first.
Values Blank()
{
    Values v;
    v.i = 0;
    v.l = 0;
    v.u = 0;
    v.f = 0;
    v.d = 0;
    v.b = false;
    v.s.clear();
    v.w.clear();
    std::memset(v.ints, 0, sizeof v.ints);
    std::memset(v.floats, 0, sizeof v.floats);
    std::memset(v.doubles, 0, sizeof v.doubles);
    std::memset(v.bytes, 0, sizeof v.bytes);
    return v;
}

TEST(BinaryFile, RoundTripThroughAFileAndMemoryWithTheCrcRecord)
{
    ScratchDir dir;
    const std::string path = dir.File("tools_v6.txt");
    const Values written;
    {
        rv::binary_file out;
        ASSERT_TRUE(out.Open(path, true));
        ASSERT_TRUE(written.Write(out));
        // Has to come before the file is opened for reading, because the new content appears under
        // its name only on closing.
        EXPECT_TRUE(out.Close());
    }
    rv::binary_file in;
    ASSERT_TRUE(in.Open(std::wstring(L"") + ToWide(path), false));
    Values read = Blank();
    EXPECT_TRUE(Values::Read(in, read));
    EXPECT_TRUE(read == written);
    int extra = 0;
    // The CRC record is the end of the file: not even one more int can be read.
    EXPECT_FALSE(in.Read(extra));

    rv::binary_file memory;
    // The same bytes, now from memory, show that both modes share one format.
    memory.AttachBuffer(ScratchDir::Read(path));
    Values fromMemory = Blank();
    EXPECT_TRUE(Values::Read(memory, fromMemory));
    EXPECT_TRUE(fromMemory == written);
}

TEST(BinaryFile, EveryFlippedByteIsDetected)
{
    rv::binary_file out;
    out.ReserveBuffer(0);
    ASSERT_TRUE(Values().Write(out));
    const std::string good = out.GetBuffer();
    for (std::size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        std::string bad = good;
        // Changes the lowest bit of each byte in turn, those of the CRC record included. A changed
        // count may already make a read fail; any other change has to be caught by CheckCRC.
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        rv::binary_file in;
        in.AttachBuffer(bad);
        Values v = Blank();
        EXPECT_FALSE(Values::Read(in, v));
    }
}

TEST(BinaryFile, ShortMemoryReadReadsNothing)
{
    rv::binary_file file;
    file.AttachBuffer("xyz");
    char four[4] = {'-', '-', '-', '-'};
    // Three bytes are there and four are asked for: nothing is copied, the CRC stays 0 and the
    // position does not move, so the next read of three still gets "xyz" from the start.
    EXPECT_FALSE(file.ReadBytes(4, four));
    EXPECT_EQ(std::string(four, 4), "----");
    EXPECT_EQ(file.GetCRC(), 0u);
    EXPECT_TRUE(file.ReadBytes(3, four));
    EXPECT_EQ(std::string(four, 3), "xyz");

    bool flag = true;
    EXPECT_FALSE(file.Read(flag));
    // A failed read leaves the caller's variable as it was.
    EXPECT_TRUE(flag);
}

TEST(BinaryFile, WritingNeedsAFileOpenForWriting)
{
    ScratchDir dir;
    const std::string path = dir.Write("in.bin", "data");
    rv::binary_file file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write(1));
    ASSERT_TRUE(file.Open(path, false));
    EXPECT_TRUE(file.IsOpen());
    // A file opened for reading refuses to be written, and its content is still intact after
    // Close.
    EXPECT_FALSE(file.WriteBytes(4, "abcd"));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ScratchDir::Read(path), "data");

    EXPECT_FALSE(file.Open(dir.File("missing.bin"), false));
    EXPECT_FALSE(file.IsOpen());
    // A missing folder is reported by Open already, not later by Close.
    EXPECT_FALSE(file.Open(dir.File("no/folder/out.bin"), true));
    // A wide path no file can have.
    EXPECT_FALSE(file.Open(std::wstring(1, static_cast<wchar_t>(0x110000)), false));
}

TEST(BinaryFile, OpeningAFileLeavesMemoryMode)
{
    ScratchDir dir;
    const std::string path = dir.Write("in.bin", std::string("\x07\x00\x00\x00", 4));
    rv::binary_file file;
    // The buffer holds 1 and the file 7, so the value read tells which of them was the source.
    file.AttachBuffer(std::string("\x01\x00\x00\x00", 4));
    ASSERT_TRUE(file.Open(path, false));
    int value = 0;
    EXPECT_TRUE(file.Read(value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(file.GetBuffer().empty());
}

struct TruncatedCase {
    const char* name;
    std::uint32_t count;
    std::string tail;
};

// A damaged or truncated file: the stored count claims far more than the
// file holds. Each read fails at the end of the data, the string keeps what
// was there, and nothing near the claimed size is allocated.
TEST(BinaryFile, DamagedCountsFailCleanlyWithoutAHugeAllocation)
{
    // Taken as signed ints the first two counts would be negative; the third claims only one byte
    // more than the two that follow.
    const TruncatedCase cases[] = {
        {"2^31", 0x80000000u, "ab"},
        {"all ones", 0xFFFFFFFFu, "ab"},
        {"cut one byte short", 3, "ab"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = LittleEndian(c.count) + c.tail;
        const std::string path = dir.Write("cut.bin", bytes);

        rv::binary_file file;
        ASSERT_TRUE(file.Open(path, false));
        std::string text = "stale";
        EXPECT_FALSE(file.ReadString(text));
        EXPECT_EQ(text, c.tail);
        EXPECT_LT(text.capacity(), 1u << 20);  // one read piece at most

        rv::binary_file memory;
        memory.AttachBuffer(bytes);
        text = "stale";
        EXPECT_FALSE(memory.ReadString(text));
        EXPECT_EQ(text, c.tail);
        EXPECT_LT(text.capacity(), 1u << 20);

        rv::binary_file wide;
        wide.AttachBuffer(bytes);
        std::wstring wtext = L"stale";
        EXPECT_FALSE(wide.ReadWString(wtext));
        // Here the count is in units of two bytes, so the two bytes left make one unit: 0x61 |
        // 0x62 << 8 = 0x6261.
        EXPECT_EQ(wtext, std::wstring(1, static_cast<wchar_t>('a' | ('b' << 8))));
        EXPECT_LT(wtext.capacity(), 1u << 20);
    }
}

// Sets up a fresh folder with an old file for each test. dir has to be declared before path, whose
// initialiser uses it.
struct ReplacedFile : ::testing::Test {
    ScratchDir dir;
    std::string path = dir.Write("tools_v6.txt", "old tool library");
};

TEST_F(ReplacedFile, WrittenFileReplacesTheOldOneOnlyWhenClosed)
{
    rv::binary_file file;
    ASSERT_TRUE(file.Open(path, true));
    ASSERT_TRUE(file.WriteString("new"));
    // Reads the file while the writer is still open: the old content has to be there in full.
    EXPECT_EQ(ScratchDir::Read(path), "old tool library");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ScratchDir::Read(path), std::string("\x03\x00\x00\x00new", 7));
    // The target is the only file left in the folder, so nothing used while writing remains.
    EXPECT_EQ(dir.Listing(), "tools_v6.txt");
}

TEST_F(ReplacedFile, DestructorCompletesTheFile)
{
    {
        // No call to Close: leaving the block normally has to finish the file just as well.
        rv::binary_file file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(file.Write(5));
    }
    EXPECT_EQ(ScratchDir::Read(path), LittleEndian(5));
}

TEST_F(ReplacedFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    // 1 MiB against a limit of 64 KiB, far too much to fit whatever is buffered in between.
    const std::string big(1 << 20, 'x');
    rv::binary_file file;
    ASSERT_TRUE(file.Open(path, true));
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        file.WriteString(big);  // fails part-way, at the latest when flushed
        // Close has to report a failure of any earlier write too, as it is the last chance to
        // learn that the old file was kept.
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ(ScratchDir::Read(path), "old tool library");
    EXPECT_EQ(dir.Listing(), "tools_v6.txt");
}

TEST_F(ReplacedFile, AnExceptionWhileWritingKeepsTheOldFile)
{
    try {
        rv::binary_file file;
        ASSERT_TRUE(file.Open(path, true));
        file.WriteString("half of a record");
        // The destructor now runs because of the exception and must not complete the file, unlike
        // on a normal way out. Otherwise half a record would replace the old library.
        throw std::runtime_error("tool record cannot be encoded");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ScratchDir::Read(path), "old tool library");
    EXPECT_EQ(dir.Listing(), "tools_v6.txt");
}

}  // namespace

}  // namespace binary_file_test
