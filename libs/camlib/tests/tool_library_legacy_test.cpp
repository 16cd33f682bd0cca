/*
 * Builds legacy tool files byte by byte in memory, writes them to a temporary folder and checks
 * what CToolLibrary::ImportLegacy makes of them. A Record's defaults describe a valid inch tool,
 * so a test sets just the members it is about. LegacyFile lays the records out and closes them
 * with a matching checksum; damaged files are made by altering or cutting those finished bytes.
 * The import then leaves either the tools of the good records or a single default tool, which
 * IsDefaultTool recognises.
 */
#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tool_library_legacy_test {

namespace {

using camlib::test::ReadBytes;
using camlib::test::TempFolder;

// One record of the legacy file as the test writes it.
struct Record {
    // 1 marks an inch tool, which CTool reports as units 0; the flags 0 and 2 both come out as
    // millimetres, units 1.
    std::int32_t unitFlag = 1;
    double diameter = 0.25;
    double cornerRadius = 0.05;
    double taperAngle = 3.0;
    double fluteLength = 0.75;
    double shaftDiameter = 0.25;
    double overallLength = 2.5;
    std::int32_t toolNumber = 12;
    double feedrate = 40.0;
    double plungerate = 15.0;
    double stepover = 0.1;
    double depthPerPass = 0.05;
    // The fraction shows how the import rounds: 17999.2 must become 18000, where truncating or
    // rounding to nearest would give 17999.
    double rpm = 17999.2;
};

// Overwrites bytes that exist already and never grows the string, so the caller sizes it first.
// The type of the argument fixes how many bytes are written, 4 or 8 here. Copying with memcpy
// matters because some doubles are not aligned: the first record's feedrate starts at byte 60.
template <typename T>
void Put(std::string& bytes, std::size_t offset, T value)
{
    static_assert(std::endian::native == std::endian::little, "the fixture writes in memory order");
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The legacy file: count, 96-byte records at the documented offsets, then
// zlib's CRC-32 of everything before it.
std::string LegacyFile(const std::vector<Record>& records, std::int32_t count)
{
    // The fields fill a record without gaps: two 4-byte integers and eleven 8-byte doubles make
    // 96. Two records take 4 + 192 = 196 bytes, and 200 with the CRC.
    std::string bytes(4 + 96 * records.size(), '\0');
    // The count is written as passed and is not checked against the records.
    Put(bytes, 0, count);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        const std::size_t at = 4 + 96 * i;
        Put(bytes, at + 0, r.unitFlag);
        Put(bytes, at + 4, r.diameter);
        Put(bytes, at + 12, r.cornerRadius);
        Put(bytes, at + 20, r.taperAngle);
        Put(bytes, at + 28, r.fluteLength);
        Put(bytes, at + 36, r.shaftDiameter);
        Put(bytes, at + 44, r.overallLength);
        Put(bytes, at + 52, r.toolNumber);
        Put(bytes, at + 56, r.feedrate);
        Put(bytes, at + 64, r.plungerate);
        Put(bytes, at + 72, r.stepover);
        Put(bytes, at + 80, r.depthPerPass);
        Put(bytes, at + 88, r.rpm);
    }
    // The CRC has to be computed before the string grows by four bytes, since it covers just the
    // count and the records.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    bytes.append(4, '\0');
    Put(bytes, bytes.size() - 4, crc);
    return bytes;
}

std::string LegacyFile(const std::vector<Record>& records)
{
    // An empty list gives a well-formed file of 8 bytes: a count of 0 and its CRC.
    return LegacyFile(records, static_cast<std::int32_t>(records.size()));
}

// True when the library holds only the tool it starts with when nothing can
// be imported: the 1/8-inch ball nose.
bool IsDefaultTool(const CToolLibrary& library)
{
    // Tested first because the next line dereferences tool 0.
    if (library.Count() != 1) return false;
    const CTool& t = *library.GetTool(0);
    return t.GetUnits() == 0 && t.GetDiameter() == 0.125 && t.GetCornerRadius() == 0.0625 &&
           t.GetFluteLength() == 1.0 && t.GetFeedrate().GetValue() == 5.0 && t.GetPlungerate().GetValue() == 5.0 &&
           t.GetRPM() == 5000 && t.GetStepover().GetValue() == 0.01 && t.IsBall();
}

TEST(CToolLibraryLegacy, ImportsEveryFieldOfARecord)
{
    TempFolder folder;
    const Record r;
    folder.Write("tools_v6.txt", LegacyFile({r}));
    CToolLibrary library;
    // The exact comparisons below hold because the doubles go from file to tool without any
    // scaling.
    EXPECT_TRUE(library.ImportLegacy(folder.WFile("tools_v6.txt")));
    ASSERT_EQ(library.Count(), 1);
    const CTool& t = *library.GetTool(0);
    EXPECT_EQ(t.GetUnits(), 0);
    EXPECT_EQ(t.GetDiameter(), r.diameter);
    EXPECT_EQ(t.GetCornerRadius(), r.cornerRadius);
    EXPECT_EQ(t.GetTaperAngle(), r.taperAngle);
    EXPECT_EQ(t.GetFluteLength(), r.fluteLength);
    EXPECT_EQ(t.GetShaftDiameter(), r.shaftDiameter);
    EXPECT_EQ(t.GetOverallLength(), r.overallLength);
    EXPECT_EQ(t.GetToolNumber(), r.toolNumber);
    // Rates and lengths stay in the record's units, unchanged.
    EXPECT_EQ(t.GetFeedrate().GetValue(), r.feedrate);
    EXPECT_EQ(t.GetPlungerate().GetValue(), r.plungerate);
    EXPECT_EQ(t.GetStepover().GetValue(), r.stepover);
    EXPECT_EQ(t.GetDepthPerPass().GetValue(), r.depthPerPass);
    EXPECT_EQ(t.GetRPM(), 18000);  // rounded up
    // What the record does not hold comes from a new tool.
    EXPECT_EQ(t.GetNumFlutes(), 2);
    EXPECT_TRUE(t.GetAutomaticParameters());
    // The record has no id, so the imported tool carries the 64-character one of a new tool.
    EXPECT_EQ(t.GetUuid().size(), 64u);
    EXPECT_TRUE(t.GetDescription().empty());
}

// The files here carry a correct CRC, so a tool that is left out was refused for its own values
// and not because the file is damaged.
TEST(CToolLibraryLegacy, RecordsReadOneByOne)
{
    Record millimetre;
    millimetre.unitFlag = 0;
    millimetre.diameter = 6.0;
    Record other;
    other.unitFlag = 2;
    other.diameter = 3.0;
    other.toolNumber = -4;
    other.rpm = -100.0;
    Record zero;
    zero.diameter = 0.0;
    Record steep;
    // Just past the largest taper a valid tool may have, 80 degrees.
    steep.taperAngle = 80.5;

    struct Case {
        const char* name;
        std::vector<Record> records;
        std::vector<double> diameters;  // of the tools imported, in order
    };
    // A refused record does not end the import: in the third case the tool between two refused
    // ones is still kept.
    const Case cases[] = {
        {"unit flag 0 and 2 are millimetres", {millimetre, other}, {6.0, 3.0}},
        {"a tool of diameter 0 is skipped", {zero, millimetre}, {6.0}},
        {"an invalid taper is skipped", {steep, other, zero}, {3.0}},
        {"equal tools are all kept", {millimetre, millimetre}, {6.0, 6.0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        folder.Write("tools_v6.txt", LegacyFile(test.records));
        CToolLibrary library;
        library.ImportLegacy(folder.WFile("tools_v6.txt"));
        std::vector<double> diameters;
        for (int i = 0; i < library.Count(); ++i) {
            diameters.push_back(library.GetTool(i)->GetDiameter());
            // Holds for each case because the two records with the inch flag, zero and steep, are
            // the ones refused.
            EXPECT_EQ(library.GetTool(i)->GetUnits(), 1);
        }
        EXPECT_EQ(diameters, test.diameters);
    }

    TempFolder folder;
    folder.Write("tools_v6.txt", LegacyFile({other}));
    CToolLibrary library;
    library.ImportLegacy(folder.WFile("tools_v6.txt"));
    ASSERT_EQ(library.Count(), 1);
    // Negative values are raised to 0: the record holds tool number -4 and a speed of -100.
    EXPECT_EQ(library.GetTool(0)->GetToolNumber(), 0);
    EXPECT_EQ(library.GetTool(0)->GetRPM(), 0);
}

TEST(CToolLibraryLegacy, DamagedOrUselessFilesGiveTheDefaultToolAndStayUntouched)
{
    const std::string good = LegacyFile({Record{}, Record{}});
    std::string flippedCount = good;
    flippedCount[0] ^= 0x01;  // 2 becomes 3: the third record is the CRC
    std::string flippedRecord = good;
    // Byte 110 lies in the second record's diameter. The first record is intact but is not
    // imported either: a wrong CRC rejects the file as a whole.
    flippedRecord[4 + 96 + 10] ^= 0x20;
    std::string flippedCrc = good;
    flippedCrc[good.size() - 1] ^= 0x80;
    std::string hugeCount = good;
    // Multiplied by 96 this count no longer fits in 32 bits, so a size check done in 32 bits could
    // not catch it.
    Put<std::int32_t>(hugeCount, 0, 0x7fffffff);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"byte of the count flipped", flippedCount},
        {"byte of a record flipped", flippedRecord},
        {"byte of the CRC flipped", flippedCrc},
        {"count far beyond the records", hugeCount},
        {"cut inside a record", good.substr(0, 4 + 96 + 50)},
        {"cut before the CRC", good.substr(0, good.size() - 4)},
        {"no record and a good CRC", LegacyFile({})},
        {"only a tool of diameter 0", LegacyFile({Record{0, 0.0}})},
        {"empty file", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        folder.Write("tools_v6.txt", test.bytes);
        CToolLibrary library;
        library.Add(MakeFlatTool(1, 0.5, 1.0, 0.5, 2.0, 2));  // replaced by the import
        // The result is true although nothing was read, so a caller cannot tell a damaged file
        // from a good one by it.
        EXPECT_TRUE(library.ImportLegacy(folder.WFile("tools_v6.txt")));
        EXPECT_TRUE(IsDefaultTool(library));
        // The import neither rewrites the file nor puts a copy beside it.
        EXPECT_EQ(ReadBytes(folder.File("tools_v6.txt")), test.bytes);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"tools_v6.txt"});
    }

    TempFolder folder;
    CToolLibrary library;
    // A missing file ends the same way as a damaged one.
    EXPECT_TRUE(library.ImportLegacy(folder.WFile("tools_v6.txt")));
    EXPECT_TRUE(IsDefaultTool(library));
}

TEST(CToolLibraryLegacy, BytesAfterTheCrcAreNotRead)
{
    TempFolder folder;
    // The CRC must be found from the count, at 4 + 96 = 100. Taking the last four bytes of the
    // file would compare against the trailing text.
    folder.Write("tools_v6.txt", LegacyFile({Record{}}) + "trailing bytes");
    CToolLibrary library;
    library.ImportLegacy(folder.WFile("tools_v6.txt"));
    ASSERT_EQ(library.Count(), 1);
    // A refused file would leave one tool as well, so the count alone proves nothing; the number
    // is the record's.
    EXPECT_EQ(library.GetTool(0)->GetToolNumber(), 12);
}

}  // namespace

}  // namespace tool_library_legacy_test
