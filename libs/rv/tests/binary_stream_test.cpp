/*
 * Checks that the in-memory binary writer and reader agree on a byte layout and stop cleanly at
 * the end of the data. Most tests fill a writer, take its bytes with GetBuffer and hand them to a
 * reader, which must ask for values in the order they were written because the bytes carry no type
 * information. The reader's Good turns false once the last byte is consumed, even if no read has
 * failed yet.
 */
#include "rv/binary_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace binary_stream_test {

namespace {

TEST(BinaryFileReaderString, ShortReadCopiesWhatRemains)
{
    const std::vector<unsigned char> data = {1, 2, 3, 4, 5, 6};
    rv::binary_file_reader_string reader(data);
    unsigned char out[4] = {0, 0, 0, 0};
    EXPECT_TRUE(reader.ReadBytes(4, out));
    EXPECT_TRUE(reader.Good());
    // Cleared so that leftovers of the first read cannot pass for new data. Two of the six bytes
    // remain: they are copied, yet the read reports failure.
    std::memset(out, 0, sizeof out);
    EXPECT_FALSE(reader.ReadBytes(4, out));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 0);
    EXPECT_FALSE(reader.Good());

    rv::binary_file_reader_string closed(std::string("abcd"));
    closed.Close();
    EXPECT_FALSE(closed.Good());
    EXPECT_FALSE(closed.ReadBytes(1, out));
}

TEST(BinaryFileStreams, TypedValuesRoundTripWithTheirLayout)
{
    rv::binary_file_writer_string writer;
    EXPECT_TRUE(writer.Write(std::int32_t{-2}));
    EXPECT_TRUE(writer.Write(std::uint32_t{7}));
    EXPECT_TRUE(writer.Write(true));
    EXPECT_TRUE(writer.Write(std::uint16_t{0x0102}));
    EXPECT_TRUE(writer.Write(static_cast<unsigned char>(0xAB)));
    EXPECT_TRUE(writer.Write(2.5f));
    EXPECT_TRUE(writer.Write(0.5));
    EXPECT_TRUE(writer.WriteString("tool"));
    const std::int32_t ints[3] = {1, -1, 3};
    const double doubles[2] = {1.0, -2.0};
    EXPECT_TRUE(writer.WriteArray(ints, 3));
    EXPECT_TRUE(writer.WriteArray(doubles, 2));
    const std::string& bytes = writer.GetBuffer();
    // The string takes a 4-byte count and 4 characters without a terminator; the arrays store only
    // their elements, 3 × 4 and 2 × 8 bytes, so the reader must know their lengths.
    ASSERT_EQ(bytes.size(), 4u + 4 + 1 + 2 + 1 + 4 + 8 + 4 + 4 + 12 + 16);
    // Values are little-endian and unpadded: -2 gives FE FF FF FF and 0x0102 gives 02 01. The
    // explicit length 11 is needed because the literal contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 11), std::string("\xFE\xFF\xFF\xFF\x07\x00\x00\x00\x01\x02\x01", 11));

    rv::binary_file_reader_string reader(bytes);
    std::int32_t i = 0;
    std::uint32_t u = 0;
    bool flag = false;
    std::uint16_t s = 0;
    unsigned char b = 0;
    float f = 0;
    double d = 0;
    std::string text;
    std::int32_t intsBack[3] = {};
    double doublesBack[2] = {};
    EXPECT_TRUE(reader.Read(i) && reader.Read(u) && reader.Read(flag) && reader.Read(s) && reader.Read(b) &&
                reader.Read(f) && reader.Read(d) && reader.ReadString(text) && reader.ReadArray(intsBack, 3) &&
                reader.ReadArray(doublesBack, 2));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(s, 0x0102);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(text, "tool");
    EXPECT_EQ(intsBack[1], -1);
    EXPECT_EQ(doublesBack[1], -2.0);
    EXPECT_FALSE(reader.Good());
    // A typed read with nothing left fails and keeps the target's old value.
    EXPECT_FALSE(reader.Read(i));
    EXPECT_EQ(i, -2);
}

TEST(BinaryFileStreams, NameTags)
{
    // Pins the tag of a fixed name; a round trip alone would still pass if writer and reader
    // changed together.
    EXPECT_EQ(rv::NameTag("123456789"), 0xCBF43926u);

    rv::binary_file_writer_string writer;
    writer.WriteNameTag("TOOL");
    writer.WriteNameTag("b");
    writer.WriteNameTag("zz");
    writer.Write(std::int32_t{42});
    writer.Write(std::int32_t{7});
    rv::binary_file_reader_string reader(writer.GetBuffer());
    EXPECT_TRUE(reader.ExpectNameTag("TOOL"));
    EXPECT_EQ(reader.ReadNameTagIndex({"a", "b", "c"}), 1);
    // "zz" is not in the list, but its tag is consumed all the same, so the next read finds 42.
    EXPECT_EQ(reader.ReadNameTagIndex({"a", "b", "c"}), -1);
    EXPECT_TRUE(reader.ExpectTag(42));
    EXPECT_EQ(reader.ReadTagIndex({3, 5, 7}), 2);
    EXPECT_EQ(reader.ReadTagIndex({3, 5, 7}), -1);  // nothing left to read
    EXPECT_FALSE(reader.ExpectNameTag("TOOL"));

    rv::binary_file_reader_string other(writer.GetBuffer());
    EXPECT_FALSE(other.ExpectNameTag("TOOLS"));
}

TEST(BinaryFileStreams, ClosedWriterTakesNothing)
{
    rv::binary_file_writer_string writer;
    EXPECT_TRUE(writer.Write(std::int32_t{1}));
    writer.Close();
    EXPECT_FALSE(writer.Good());
    EXPECT_FALSE(writer.Write(std::int32_t{2}));
    EXPECT_EQ(writer.GetBuffer().size(), 4u);
}

TEST(BinaryFileStreams, DamagedStringCountFailsWithoutAHugeAllocation)
{
    // Each count exceeds the three characters that follow. The read must fail, yet still replace
    // the old text with those three.
    for (std::uint32_t count : {0x80000000u, 0xFFFFFFFFu, 100000u}) {
        SCOPED_TRACE(count);
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &count, 4);
        bytes += "abc";
        rv::binary_file_reader_string reader(bytes);
        std::string text = "stale";
        EXPECT_FALSE(reader.ReadString(text));
        EXPECT_EQ(text, "abc");
        EXPECT_LT(text.capacity(), 1u << 20);  // one read piece at most
    }
}

}  // namespace

}  // namespace binary_stream_test
