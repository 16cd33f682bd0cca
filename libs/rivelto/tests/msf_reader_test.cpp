// The mesh-file reader on small files made by the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "rivelto/msf_reader.h"
#include "support/reader_files.h"

namespace msf_reader_test {

namespace {

using rivelto_test::ScratchFolder;

// A mesh written as text: "name: f(0 1 2) f(...) l(0 1 2) ..." per group,
// groups separated by " | ". Built by appends alone (GCC's release build
// misreads some string concatenations as overlapping copies).
std::string Describe(const MsfMesh& mesh)
{
    // Faces are written before polylines within a group, whatever their order in the file, so the
    // text cannot show how the two were interleaved. The indices are the stored ones, counted from
    // 0: a file's "f 3 2 1" appears as "f(2 1 0)".
    std::ostringstream out;
    for (std::size_t g = 0; g < mesh.groups.size(); ++g) {
        const MsfGroup& group = mesh.groups[g];
        out << (g ? " | " : "") << group.name << ":";
        for (const TriangleIndices& f : group.faces) out << " f(" << f.i0 << " " << f.i1 << " " << f.i2 << ")";
        for (const std::vector<std::int32_t>& l : group.lines) {
            out << " l(";
            for (std::size_t i = 0; i < l.size(); ++i) out << (i ? " " : "") << l[i];
            out << ")";
        }
    }
    return out.str();
}

// Writes the text to a scratch file and reads it back through ReadMsfFile. The check is an EXPECT
// because gtest's ASSERT macros return without a value and do not compile in a function that
// returns a mesh; after a failed read the caller still gets the mesh as it was left.
MsfMesh Read(const std::string& text)
{
    ScratchFolder folder;
    MsfMesh mesh;
    EXPECT_TRUE(ReadMsfFile(mesh, folder.Write("mesh.msf", text)));
    return mesh;
}

// Takes up file indices 1 to 3, so a vertex appended after it is number 4. The closing line feed
// lets each case append its next line directly.
const std::string kThree = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(MsfReader, LinesGiveGroupsFacesAndPolylines)
{
    // Every expected text starts with "DEFAULT:", since that group comes first even when nothing
    // is put in it; the others follow in the order of their first g line. Bad references act
    // differently by kind: a face with one is dropped whole, while a polyline loses only that
    // reference, so "l 1 99 2" over two vertices gives "l(0 1)".
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // Describe of the mesh
        std::size_t vertices;
    } const cases[] = {
        {"vertices and faces only", kThree + "f 1 2 3\nf 3 2 1\n", "DEFAULT: f(0 1 2) f(2 1 0)", 3},
        {"a new group, back to DEFAULT, the group again",
         kThree + "g part1\nf 1 2 3\ng DEFAULT\nf 2 3 1\ng part1\nf 3 1 2\n",
         "DEFAULT: f(1 2 0) | part1: f(0 1 2) f(2 0 1)", 3},
        {"group names are case-sensitive", kThree + "g Part\nf 1 2 3\ng part\nf 1 2 3\n",
         "DEFAULT: | Part: f(0 1 2) | part: f(0 1 2)", 3},
        {"names of letters, digits and . - + _ :", kThree + "G a.b-c+d_e:9\nf 1 2 3\n", "DEFAULT: | a.b-c+d_e:9: f(0 1 2)", 3},
        {"two names and a bare g are passed over", kThree + "g part\ng a b\ng\ng bad/name\nf 1 2 3\n",
         "DEFAULT: | part: f(0 1 2)", 3},
        {"a vertex needs three numbers", "v 1 2\nv 1 2 3 4\nv1 2 3\nvn 0 0 1\nvt 0 0\nv 1 2 3\n", "DEFAULT:", 1},
        {"a face before its vertices", "f 1 2 3\n" + kThree, "DEFAULT:", 3},
        {"index 0 and beyond the vertices", kThree + "f 0 1 2\nf 1 2 4\nf 1 2 3\n", "DEFAULT: f(0 1 2)", 3},
        {"texture and normal references", kThree + "f 1/1/1 2/2/2 3/3/3\nf 1//4 2//5 3//6\nF 3/9 2 1\n",
         "DEFAULT: f(0 1 2) f(0 1 2) f(2 1 0)", 3},
        {"a quadrilateral gives its first triangle", kThree + "v 1 1 0\nf 1 2 3 4\n", "DEFAULT: f(0 1 2)", 4},
        {"faces that do not match", kThree + "f 1 2\nf -1 -2 -3\nf1 2 3\nf 1 2 x\n", "DEFAULT:", 3},
        {"polylines keep the references to read vertices", "v 0 0 0\nv 1 0 0\nl 1 2 1\nl 1 99 2\nl 0 -1 x\nL 2\n",
         "DEFAULT: l(0 1 0) l(0 1) l(1)", 2},
        {"a polyline of four", kThree + "l 1 2 3 1\n", "DEFAULT: l(0 1 2 0)", 3},
        {"comments, blank lines and other kinds", "# v 1 2 3\n\n   \no thing\ns 1\nusemtl m\n" + kThree + "f 1 2 3\n",
         "DEFAULT: f(0 1 2)", 3},
        {"blanks before the keyword", "   v 1 2 3\n\tv 4 5 6\n  v 7 8 9  \n   f 1 2 3", "DEFAULT: f(0 1 2)", 3},
        {"a last line without its end", kThree + "f 1 2 3", "DEFAULT: f(0 1 2)", 3},
        {"polylines and faces follow the current group", kThree + "l 1 2\ng x\nl 2 3\nf 1 2 3\n",
         "DEFAULT: l(0 1) | x: f(0 1 2) l(1 2)", 3},
        // A coordinate beyond the double range is not finite: its vertex is
        // counted, but nothing may refer to it.
        {"a vertex that is not finite", kThree + "v 1e999 0 0\nf 1 2 4\nl 4 1\nf 1 2 3\n", "DEFAULT: f(0 1 2) l(0)", 4},
        {"empty file", "", "DEFAULT:", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MsfMesh mesh = Read(c.text);
        EXPECT_EQ(Describe(mesh), c.expected);
        // Describe leaves vertices out, so their count is checked on its own; this is what shows
        // that a vertex nothing may refer to is still stored.
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
    }
}

TEST(MsfReader, VerticesAreReadAsDecimalNumbers)
{
    struct Case {
        const char* line;
        double x, y, z;
    } const cases[] = {
        {"v 1.5e-3 -2 +3", 0.0015, -2, 3},
        {"V .5 5. 1E2", 0.5, 5, 100},
        {"v 1e 2e+ 3-", 1, 2, 3},  // the number as far as it goes
        {"v -- e5 .", 0, 0, 0},    // no number at all
        {"v 12345678901234567890 -0 0.000000000000000000001", 12345678901234567890.0, 0, 1e-21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MsfMesh mesh = Read(std::string(c.line) + "\n");
        // An ASSERT, because the lines below index the first vertex.
        ASSERT_EQ(mesh.vertices.size(), 1u);
        // EXPECT_DOUBLE_EQ allows 4 units in the last place and takes -0 as equal to 0, so the
        // sign of the "-0" row is not tested.
        EXPECT_DOUBLE_EQ(mesh.vertices[0].x, c.x);
        EXPECT_DOUBLE_EQ(mesh.vertices[0].y, c.y);
        EXPECT_DOUBLE_EQ(mesh.vertices[0].z, c.z);
    }
    // Overflow keeps the vertex and stores infinity instead of refusing the line.
    const MsfMesh huge = Read("v 1e999 -1e999 0\n");
    ASSERT_EQ(huge.vertices.size(), 1u);
    EXPECT_EQ(huge.vertices[0].x, std::numeric_limits<double>::infinity());
}

TEST(MsfReader, LinesEndAtLineFeedsCarriageReturnsOrBoth)
{
    const std::string lines[] = {"v 0 0 0", "v 1 0 0", "v 0 1 0", "g top", "f 1 2 3", "l 1 2"};
    struct Case {
        const char* name;
        std::string end;
    } const cases[] = {{"LF", "\n"}, {"CR", "\r"}, {"CRLF", "\r\n"}, {"LF CR: a blank line between", "\n\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        // The last line gets its ending too. With "\n\r" each line is followed by an empty one,
        // which must change nothing.
        for (const std::string& l : lines) text += l + c.end;
        const MsfMesh mesh = Read(text);
        EXPECT_EQ(Describe(mesh), "DEFAULT: | top: f(0 1 2) l(0 1)");
        EXPECT_EQ(mesh.vertices.size(), 3u);
    }
    // Mixed in one file.
    EXPECT_EQ(Describe(Read("v 0 0 0\rv 1 0 0\r\nv 0 1 0\nf 1 2 3\r")), "DEFAULT: f(0 1 2)");
}

TEST(MsfReader, AFileThatCannotBeReadGivesFalseAndAnEmptyMesh)
{
    ScratchFolder folder;
    for (const std::string& path : {folder.File("missing.msf"), folder.Path()}) {
        SCOPED_TRACE(path);
        // The mesh is filled first, so that finding it empty afterwards proves the failed read
        // cleared it.
        MsfMesh mesh = Read(kThree + "f 1 2 3\n");
        ASSERT_FALSE(mesh.groups.empty());
        EXPECT_FALSE(ReadMsfFile(mesh, path));
        EXPECT_TRUE(mesh.vertices.empty());
        // No groups at all, not even DEFAULT: this tells a failed read from an empty file, which
        // reads successfully and leaves an empty DEFAULT group.
        EXPECT_TRUE(mesh.groups.empty());
    }
}

TEST(MsfReader, ReadingAgainReplacesTheMesh)
{
    ScratchFolder folder;
    MsfMesh mesh;
    ASSERT_TRUE(ReadMsfFile(mesh, folder.Write("a.msf", kThree + "g a\nf 1 2 3\n")));
    // The second file has one vertex and no g line, so anything kept from the first would show as
    // a group "a" or as four vertices instead of one.
    ASSERT_TRUE(ReadMsfFile(mesh, folder.Write("b.msf", "v 5 5 5\n")));
    EXPECT_EQ(Describe(mesh), "DEFAULT:");
    ASSERT_EQ(mesh.vertices.size(), 1u);
    EXPECT_EQ(mesh.vertices[0].x, 5.0);
}

}  // namespace

}  // namespace msf_reader_test
