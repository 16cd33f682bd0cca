#include "rv/archive.h"

#include "support/hex_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

namespace archive_test {

namespace {

using rv::test::Hex;

template <class T>
bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One value of every kind the archives carry, written through the stream
// operators and the string and raw writes, ending in a CRC record.
struct Record {
    std::int32_t ints[4] = {0, 1, -7, std::numeric_limits<std::int32_t>::min()};
    std::uint32_t counts[2] = {0, 0xFFFFFFFFu};
    bool flags[2] = {true, false};
    float floats[4] = {1.5f, -0.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
    double doubles[3] = {0.5, -1e300, std::numbers::pi};
    unsigned char bytes[2] = {0, 255};
    std::string texts[3] = {"", std::string("a\0b", 3), "r\xC3\xA9glage"};
    std::string raw = "raw bytes";

    void Write(rv::archive_out& ar) const
    {
        for (auto v : ints) ar << v;
        for (auto v : counts) ar << v;
        for (bool v : flags) ar << v;
        for (auto v : floats) ar << v;
        for (auto v : doubles) ar << v;
        for (auto v : bytes) ar << v;
        for (const auto& t : texts) ar << t;
        ar.WriteString(texts[2]);
        ar.WriteBytes(raw.size(), raw.data());
        ar.WriteCRC();
    }

    // Reads into a record that starts with values unlike the written ones.
    static Record Read(rv::archive_in& ar, bool& crc_ok)
    {
        Record r;
        for (auto& v : r.ints) v = 99;
        for (auto& v : r.counts) v = 99;
        for (auto& v : r.flags) v = !v;
        for (auto& v : r.floats) v = 99;
        for (auto& v : r.doubles) v = 99;
        for (auto& v : r.bytes) v = 99;
        for (auto& t : r.texts) t = "stale";
        for (auto& v : r.ints) ar >> v;
        for (auto& v : r.counts) ar >> v;
        for (auto& v : r.flags) ar >> v;
        for (auto& v : r.floats) ar >> v;
        for (auto& v : r.doubles) ar >> v;
        for (auto& v : r.bytes) ar >> v;
        for (auto& t : r.texts) ar >> t;
        std::string viaVirtual;
        ar.ReadString(viaVirtual);
        r.texts[2] = viaVirtual == r.texts[2] ? viaVirtual : "mismatch";
        r.raw.assign(r.raw.size(), '?');
        ar.ReadBytes(r.raw.size(), r.raw.data());
        crc_ok = ar.CheckCRC();
        return r;
    }

    bool operator==(const Record& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (ints[i] != o.ints[i] || !SameBits(floats[i], o.floats[i])) return false;
        for (int i = 0; i < 2; ++i)
            if (counts[i] != o.counts[i] || flags[i] != o.flags[i] || bytes[i] != o.bytes[i]) return false;
        for (int i = 0; i < 3; ++i)
            if (!SameBits(doubles[i], o.doubles[i]) || texts[i] != o.texts[i]) return false;
        return raw == o.raw;
    }
};

TEST(ArchiveBuffer, RoundTripsEveryValueWithItsCrcRecord)
{
    const Record written;
    rv::archive_buffer_out out(64);
    written.Write(out);
    EXPECT_TRUE(out.Good());

    rv::archive_buffer_in in(out.GetBuffer());
    bool crcOk = false;
    const Record read = Record::Read(in, crcOk);
    EXPECT_TRUE(read == written);
    EXPECT_TRUE(crcOk);
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(in.Remaining(), 0u);  // the CRC record was the last four bytes
}

TEST(ArchiveBuffer, EveryFlippedByteIsDetected)
{
    rv::archive_buffer_out out;
    Record().Write(out);
    const std::string good = out.GetBuffer();
    for (std::size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        rv::archive_buffer_in in(bad.data(), bad.size());
        bool crcOk = false;
        Record::Read(in, crcOk);
        EXPECT_FALSE(in.Good() && crcOk);
    }
}

TEST(ArchiveBuffer, KnownBytes)
{
    rv::archive_buffer_out out;
    out << 1 << 0.5 << std::string("abc") << 2u << true;
    EXPECT_EQ(Hex(out.GetBuffer()),
              "01 00 00 00 00 00 00 00 00 00 E0 3F 03 00 00 00 61 62 63 02 00 00 00 01 00 00 00");
    rv::archive_buffer_out viaVirtual;
    viaVirtual.WriteString("abc");
    EXPECT_EQ(Hex(viaVirtual.GetBuffer()), "03 00 00 00 61 62 63");
    // The CRC record holds the CRC of everything before it.
    const std::uint32_t before = viaVirtual.GetCRC();
    viaVirtual.WriteCRC();
    std::uint32_t stored = 0;
    std::memcpy(&stored, viaVirtual.GetBuffer().data() + 7, 4);
    EXPECT_EQ(stored, before);
}

TEST(ArchiveBuffer, CrcOfTheCheckDigitsInTwoPieces)
{
    rv::archive_buffer_out out;
    out.WriteBytes(4, "1234");
    out.WriteBytes(5, "56789");
    EXPECT_EQ(out.GetCRC(), 0xCBF43926u);
    rv::archive_buffer_in in(std::string("123456789"));
    char digits[9];
    ASSERT_TRUE(in.ReadBytes(2, digits));
    ASSERT_TRUE(in.ReadBytes(7, digits + 2));
    EXPECT_EQ(in.GetCRC(), 0xCBF43926u);
}

TEST(ArchiveBuffer, ReadingPastTheEndStaysNotGood)
{
    rv::archive_buffer_in in(std::string("\x05\x00\x00\x00\xAA\xBB", 6));
    std::int32_t value = 0;
    in >> value;
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(value, 5);
    value = 42;
    EXPECT_FALSE(in.ReadInt(value));  // 2 bytes left
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(value, 42);
    unsigned char byte = 0;
    EXPECT_FALSE(in.ReadByte(byte));
    EXPECT_FALSE(in.Good());

    // Reading exactly up to the end stays good.
    rv::archive_buffer_in exact(std::string(4, '\0'));
    EXPECT_TRUE(exact.ReadInt(value));
    EXPECT_TRUE(exact.Good());
}

TEST(ArchiveBuffer, NonZeroIntReadsAsTrue)
{
    rv::archive_buffer_in in(std::string("\x07\x00\x00\x00\x00\x00\x00\x00", 8));
    bool a = false;
    bool b = true;
    in >> a >> b;
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

struct DamagedLength {
    const char* name;
    std::uint32_t length;
};

// A damaged or truncated record: the length claims far more than the data
// holds. The read fails at the end of the data and the string never grows
// beyond what was there.
TEST(ArchiveBuffer, DamagedStringLengthFailsWithoutAHugeAllocation)
{
    const DamagedLength cases[] = {
        {"2^31", 0x80000000u},
        {"all ones", 0xFFFFFFFFu},
        {"one more than present", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &c.length, 4);
        bytes += "abc";

        rv::archive_buffer_in viaOperator(bytes);
        std::string text = "stale";
        viaOperator >> text;
        EXPECT_FALSE(viaOperator.Good());
        EXPECT_EQ(text, "abc");
        EXPECT_LT(text.capacity(), 1024u);

        rv::archive_buffer_in viaVirtual(bytes);
        text = "stale";
        EXPECT_FALSE(viaVirtual.ReadString(text));
        EXPECT_FALSE(viaVirtual.Good());
        EXPECT_EQ(text, "abc");
        EXPECT_LT(text.capacity(), 1024u);
    }

    // A length that cannot itself be read leaves the string unchanged.
    rv::archive_buffer_in shortLength(std::string("\x01\x00", 2));
    std::string text = "kept";
    shortLength >> text;
    EXPECT_EQ(text, "kept");
    rv::archive_buffer_in shortLength2(std::string("\x01\x00", 2));
    EXPECT_FALSE(shortLength2.ReadString(text));
    EXPECT_EQ(text, "kept");
}

}  // namespace

}  // namespace archive_test
