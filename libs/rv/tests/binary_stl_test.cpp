// Reading STL: twins of one mesh that admesh wrote in ASCII and in binary
// load the same triangles, with admesh's facet count and box; a table of
// edge cases covers the count limit, dropped and repaired triangles, and the
// files that must fail whole (short, truncated, without a usable triangle);
// the kind of a file follows its layout, not its bytes being ASCII.
#include "rv/binary_stl.h"
#include "rv/stl_file.h"

#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/str.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace binary_stl_test {

namespace {

using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One binary record: the normal, then three corners.
struct Record {
    float n[3];
    float v[9];
};

// Copies the bytes as they lie in memory. The size is given, so zero bytes, which floats and
// counts are full of, do not end the string.
std::string Bytes(const void* data, std::size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

// A binary STL: header (padded to 80 bytes), count, records, extra bytes.
std::string Binary(std::string header, std::uint32_t count, const std::vector<Record>& records,
                   const std::string& tail = {})
{
    // Also cuts a longer header, so the count always lies at bytes 80 to 83 and the first record
    // at 84.
    header.resize(80, '\0');
    // The count is written as given and not taken from the records, which lets a case claim more
    // triangles than it holds.
    std::string bytes = header + Bytes(&count, 4);
    for (const Record& r : records) {
        bytes += Bytes(r.n, 12) + Bytes(r.v, 36);
        // Two attribute bytes bring the 48 bytes of floats to the 50 of a binary STL record.
        bytes += std::string(2, '\0');
    }
    return bytes + tail;
}

// The stored normal has length 2 on purpose: a reader that merely copied it would fail against the
// expected (0, 0, 1).
const Record kUp = {{0, 0, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 0}};

// A sphere of 12 × 24 cells without degenerate triangles: the pole rows
// make one triangle per cell. Centre and radius far from round numbers.
std::string SphereAscii()
{
    const double r = 12.3456, cx = 1.1, cy = -2.2, cz = 3.3;
    const int rows = 12, columns = 24;
    // Row 0 is one pole and row 12 the other; there the sine of theta is zero up to rounding and
    // all columns fall on one point. Column 24 is column 0 again, and nine digits hide the
    // rounding between them.
    const auto at = [&](int i, int j) {
        const double theta = M_PI * i / rows, phi = 2 * M_PI * j / columns;
        return Point(cx + r * std::sin(theta) * std::cos(phi), cy + r * std::sin(theta) * std::sin(phi),
                     cz + r * std::cos(theta));
    };
    std::string text = "solid sphere\n";
    const auto facet = [&](const Point& a, const Point& b, const Point& c) {
        // Each number takes at most 16 characters in this format, so twelve of them and the
        // keywords stay well below 512.
        char line[512];
        // The normal follows the right-hand rule for the corners in the order a, b, c, and is
        // scaled to unit length before it is printed.
        Point n = (b - a).Cross(c - a);
        n.TryMakeUnit();
        std::snprintf(line, sizeof line,
                      "facet normal %.9g %.9g %.9g\nouter loop\nvertex %.9g %.9g %.9g\nvertex %.9g %.9g %.9g\n"
                      "vertex %.9g %.9g %.9g\nendloop\nendfacet\n",
                      n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
        text += line;
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const Point p00 = at(i, j), p01 = at(i, j + 1), p10 = at(i + 1, j), p11 = at(i + 1, j + 1);
            // In row 0 p00 and p01 are both the pole, so this triangle would have no area; in the
            // last row the same holds for p10 and p11 and the other triangle.
            if (i > 0) facet(p00, p10, p01);
            if (i < rows - 1) facet(p01, p10, p11);
        }
    return text + "endsolid sphere\n";
}

// A number admesh printed after label.
double AdmeshValue(const std::string& out, const std::string& label)
{
    const std::size_t at = out.find(label);
    EXPECT_NE(at, std::string::npos) << label << "\n" << out;
    // A missing label has already failed the check above. The value -1e300 then fails the
    // comparisons as well, without an exception from stod.
    return at == std::string::npos ? -1e300 : std::stod(out.substr(at + label.size()));
}

TEST(ReadStl, AdmeshTwinsLoadTheSameTrianglesWithAdmeshsCountAndBox)
{
    ScratchDir dir;
    const std::string source = dir.Write("source.stl", SphereAscii());
    const std::string ascii = dir.File("twin_ascii.stl"), binary = dir.File("twin_binary.stl");
    int status = -1;
    // The error output is joined to the normal output, so that a failed run shows its reason in
    // the message below.
    const std::string out = RunCommand("admesh -c --write-ascii-stl=" + ShellQuote(ascii) +
                                           " --write-binary-stl=" + ShellQuote(binary) + " " + ShellQuote(source) +
                                           " 2>&1",
                                       &status);
    ASSERT_EQ(status, 0) << out;
    const double facets = AdmeshValue(out, "Number of facets                 :");
    // Two triangles in each of the 12 * 24 cells, less one for each cell of the two pole rows: 576
    // - 48 = 528.
    EXPECT_EQ(facets, 12 * 24 * 2 - 2 * 24);

    std::vector<CFace> fromAscii, fromBinary;
    // Starts as the wrong answer, so a kind that is never set shows. Before the second read it is
    // wrong again, since the first one left Ascii in it.
    StlKind kind = StlKind::Binary;
    StlReadResult read = ReadStl(ToWide(ascii), fromAscii, kStlTriangleLimit, kind);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(kind, StlKind::Ascii);
    read = ReadStl(ToWide(binary), fromBinary, kStlTriangleLimit, kind);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(kind, StlKind::Binary);

    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(fromAscii.size(), static_cast<std::size_t>(facets));
    ASSERT_EQ(fromBinary.size(), fromAscii.size());
    // admesh writes ASCII numbers with nine significant digits, which give
    // each float back exactly: the twins agree bit for bit, corners and
    // normals (the ASCII reader keeps the normal as written, the binary one
    // makes it unit length: it is within float rounding of unit already).
    for (std::size_t i = 0; i < fromAscii.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fromAscii[i].p1.IsEqualExact(fromBinary[i].p1));
        EXPECT_TRUE(fromAscii[i].p2.IsEqualExact(fromBinary[i].p2));
        EXPECT_TRUE(fromAscii[i].p3.IsEqualExact(fromBinary[i].p3));
        EXPECT_NEAR(Point(fromAscii[i].normal).Distance(Point(fromBinary[i].normal)), 0.0, 1e-6);
    }
    // admesh prints the box with six decimals: half a unit of the last one.
    const BoundingBox box = GetBoundingBox(fromBinary);
    // The 1e-9 on top leaves room for rounding in the numbers compared.
    const double tolerance = 5e-7 + 1e-9;
    EXPECT_NEAR(box.Min().x, AdmeshValue(out, "Min X ="), tolerance);
    EXPECT_NEAR(box.Max().x, AdmeshValue(out, "Max X ="), tolerance);
    EXPECT_NEAR(box.Min().y, AdmeshValue(out, "Min Y ="), tolerance);
    EXPECT_NEAR(box.Max().y, AdmeshValue(out, "Max Y ="), tolerance);
    EXPECT_NEAR(box.Min().z, AdmeshValue(out, "Min Z ="), tolerance);
    EXPECT_NEAR(box.Max().z, AdmeshValue(out, "Max Z ="), tolerance);
}

struct Case {
    const char* why;
    std::string bytes;
    // The first count that is refused, not the last one allowed: with a limit of 3, a count of 2
    // passes and 3 fails.
    std::uint32_t limit;
    bool ok;
    // Empty when the read succeeds, and compared in that case too.
    std::string message;
    std::vector<CFace> faces;  // expected when ok: corners and normal exactly
};

CFace Face(Pointf a, Pointf b, Pointf c, Pointf n)
{
    CFace face;
    face.p1 = a;
    face.p2 = b;
    face.p3 = c;
    face.normal = n;
    return face;
}

// Serve as corners and as normals alike. Face(X, Y, Up, Up) in the tests below is a triangle that
// no case contains, put in the list to see what the reader does with old entries.
const Pointf O(0, 0, 0), X(1, 0, 0), Y(0, 1, 0), Up(0, 0, 1), Down(0, 0, -1);

// Builds the table that both binary readers run through. In the zero-normal case the second record
// swaps two corners, so the computed normal turns over: (0, 1, 0) × (1, 0, 0) = (0, 0, -1). The
// two cases around 10,000,000 hold no records at all; the different messages show that the limit
// is tested before any record is read. The record cut at 84 + 49 lacks only its last attribute
// byte and still fails. Bad triangles are dropped singly, and the file fails only when none
// remains.
std::vector<Case> Cases()
{
    const std::string header = "binary part";
    return {
        {"a stored normal is made unit length", Binary(header, 1, {kUp}), kStlTriangleLimit, true, "",
         {Face(O, X, Y, Up)}},
        {"a zero normal becomes the right-hand normal of the corners",
         Binary(header, 2, {{{0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {{0, 0, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 0}}}),
         kStlTriangleLimit, true, "", {Face(O, X, Y, Up), Face(O, Y, X, Down)}},
        {"a normal that is not a number is replaced too",
         Binary(header, 1, {{{kNaN, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}), kStlTriangleLimit, true, "",
         {Face(O, X, Y, Up)}},
        {"the stored normal is kept even against the corner order",
         Binary(header, 1, {{{0, 0, -3}, {0, 0, 0, 1, 0, 0, 0, 1, 0}}}), kStlTriangleLimit, true, "",
         {Face(O, X, Y, Down)}},
        {"two equal corners, a corner not a number: dropped",
         Binary(header, 3,
                {{{0, 0, 1}, {0, 0, 0, 1, 0, 0, 1, 0, 0}}, kUp, {{0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, kNaN, 0}}}),
         kStlTriangleLimit, true, "", {Face(O, X, Y, Up)}},
        {"bytes after the last record are ignored", Binary(header, 1, {kUp}, "padding"), kStlTriangleLimit, true,
         "", {Face(O, X, Y, Up)}},
        {"a count one below the limit passes", Binary(header, 2, {kUp, kUp}), 3, true, "",
         {Face(O, X, Y, Up), Face(O, X, Y, Up)}},
        {"a count at the limit fails before any record", Binary(header, 3, {kUp, kUp, kUp}), 3, false,
         "Too many faces in file.", {}},
        {"10,000,000 triangles are refused from the header alone", Binary(header, 10'000'000, {}),
         kStlTriangleLimit, false, "Too many faces in file.", {}},
        {"9,999,999 pass the limit (and then the records are missing)", Binary(header, 9'999'999, {}),
         kStlTriangleLimit, false, "Error reading face data.", {}},
        {"83 bytes", std::string(83, 'x'), kStlTriangleLimit, false, "Error in STL header.", {}},
        // Mended: these used to load what they held, or nothing, as success.
        {"truncated: the count claims more records than there are", Binary(header, 3, {kUp, kUp}),
         kStlTriangleLimit, false, "Error reading face data.", {}},
        {"truncated inside a record", Binary(header, 1, {kUp}).substr(0, 84 + 49), kStlTriangleLimit, false,
         "Error reading face data.", {}},
        {"empty: 84 bytes and a count of 0", Binary(header, 0, {}), kStlTriangleLimit, false,
         "No usable triangle in file.", {}},
        {"no usable triangle", Binary(header, 1, {{{0, 0, 1}, {0, 0, 0, 0, 0, 0, 1, 1, 1}}}), kStlTriangleLimit, false,
         "No usable triangle in file.", {}},
    };
}

// Compares the two lists in order. The size check leaves only this function when it fails, which
// keeps the loop inside both lists while the caller goes on to its next checks.
void ExpectFaces(const std::vector<CFace>& got, const std::vector<CFace>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(got[i].p1.IsEqualExact(want[i].p1));
        EXPECT_TRUE(got[i].p2.IsEqualExact(want[i].p2));
        EXPECT_TRUE(got[i].p3.IsEqualExact(want[i].p3));
        EXPECT_TRUE(got[i].normal.IsEqualExact(want[i].normal))
            << got[i].normal.x << " " << got[i].normal.y << " " << got[i].normal.z;
    }
}

TEST(ReadBinaryStl, EdgeCasesFromAFileAndFromMemory)
{
    ScratchDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.why);
        // Each case overwrites the same file, so the reader must not hold it open after returning.
        const std::string path = dir.Write("case.stl", c.bytes);
        std::vector<CFace> faces = {Face(X, Y, Up, Up)};  // the file reader empties the list
        const StlReadResult file = ReadBinaryStl(ToWide(path), faces, c.limit);
        EXPECT_EQ(file.ok, c.ok);
        EXPECT_EQ(file.message, c.message);
        // After a failure the list has to be empty: neither the old entry nor the triangles read
        // before the error may remain.
        ExpectFaces(faces, c.ok ? c.faces : std::vector<CFace>{});

        // The memory reader appends and, on failure, leaves the list as it was.
        const std::vector<CFace> earlier = {Face(X, Y, Up, Up)};
        faces = earlier;
        const StlReadResult memory = ReadBinaryStlBuffer(c.bytes, faces, c.limit);
        EXPECT_EQ(memory.ok, c.ok);
        EXPECT_EQ(memory.message, c.message);
        // On success the old entry comes first and the new triangles follow in file order.
        std::vector<CFace> want = earlier;
        if (c.ok) want.insert(want.end(), c.faces.begin(), c.faces.end());
        ExpectFaces(faces, want);
    }
}

TEST(ReadBinaryStl, AMissingFileFails)
{
    ScratchDir dir;
    std::vector<CFace> faces;
    const StlReadResult read = ReadBinaryStl(ToWide(dir.File("none.stl")), faces, kStlTriangleLimit);
    EXPECT_FALSE(read.ok);
    // The binary reader has a text of its own for this, other than the "Cannot open file" of the
    // ASCII reader.
    EXPECT_EQ(read.message, "Cannot open file for read.");
}

TEST(StlKind, TheLayoutDecidesNotTheBytes)
{
    const std::string facet =
        "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 0 1 0\n"
        "    endloop\n  endfacet\n";
    struct KindCase {
        const char* why;
        std::string bytes;
        // The kind is decided apart from success, so files that cannot be loaded still have one.
        StlKind kind;
        bool ok;
        std::string message;
    };
    // The word "solid" alone settles nothing: a binary header may begin with it, and may even hold
    // a facet line. In the case without a facet line the first 17 bytes are text, so bytes 80 to
    // 83 are "xxxx", which is 0x78787878 or about two thousand million triangles, and the limit
    // refuses it. "Hello, world" is shorter than the 84 bytes of header and count and fails there.
    // The facet without area has three different corners, but they lie on one line.
    const KindCase cases[] = {
        {"plain ASCII", "solid part\n" + facet + "endsolid part\n", StlKind::Ascii, true, ""},
        {"ASCII with blanks and capitals", "\r\n  SOLID\r\n\r\n" + facet + "ENDSOLID\r\n", StlKind::Ascii, true, ""},
        // Mended: a byte of 128 or more made these binary.
        {"ASCII with a non-ASCII solid name", "solid r\xC3\xA9glage \xE6\x97\xA5\n" + facet + "endsolid\n",
         StlKind::Ascii, true, ""},
        {"binary whose header begins with solid", Binary("solid part", 1, {kUp}), StlKind::Binary, true, ""},
        {"binary whose header looks like ASCII STL", Binary("solid x\nfacet normal 0 0 1\n", 1, {kUp}),
         StlKind::Binary, true, ""},
        {"binary with extra bytes", Binary("solid part", 1, {kUp}, "xx"), StlKind::Binary, true, ""},
        {"binary truncated", Binary("solid part", 2, {kUp}), StlKind::Binary, false, "Error reading face data."},
        {"an empty ASCII solid", "solid part\nendsolid part\n", StlKind::Ascii, false, "No usable triangle in file."},
        {"ASCII whose only facet has no area",
         "solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 1\nvertex 2 2 2\nendloop\nendfacet\n",
         StlKind::Ascii, false, "No usable triangle in file."},
        {"ASCII that breaks the rules", "solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0\nendloop\n",
         StlKind::Ascii, false, "ASCII STL Error on line:4\nToo few numbers defined"},
        {"text that is no STL", "Hello, world\n", StlKind::Binary, false, "Error in STL header."},
        {"solid without a facet line", "solid part\nhello\n" + std::string(100, 'x'), StlKind::Binary, false,
         "Too many faces in file."},  // "xxxx" read as a count
        {"an empty file", "", StlKind::Binary, false, "Error in STL header."},
    };
    ScratchDir dir;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("kind.stl", c.bytes);
        // Set to the opposite of what is expected, so the check fails if the call leaves it alone.
        StlKind kind = c.kind == StlKind::Ascii ? StlKind::Binary : StlKind::Ascii;
        // An empty or damaged file still gets an answer; the result says only whether the file
        // could be examined.
        ASSERT_TRUE(GetStlKind(ToWide(path), kind));
        EXPECT_EQ(kind, c.kind);
        std::vector<CFace> faces = {Face(X, Y, Up, Up)};  // emptied by the read
        // Turned round again, as GetStlKind has just stored the right answer and ReadStl has to
        // find it by itself.
        kind = c.kind == StlKind::Ascii ? StlKind::Binary : StlKind::Ascii;
        const StlReadResult read = ReadStl(ToWide(path), faces, kStlTriangleLimit, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(read.ok, c.ok);
        EXPECT_EQ(read.message, c.message);
        // All cases that load hold the same single triangle, with normal (0, 0, 1) whichever
        // reader was used.
        if (c.ok) ExpectFaces(faces, {Face(O, X, Y, Up)});
        else EXPECT_TRUE(faces.empty());
    }
    StlKind kind;
    // A missing file gives false, where an empty one is reported as binary.
    EXPECT_FALSE(GetStlKind(ToWide(dir.File("missing.stl")), kind));
}

}  // namespace

}  // namespace binary_stl_test
