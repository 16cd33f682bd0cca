/*
 * Checks the STL and DXF mesh writers by writing small sets of triangles into a scratch folder and
 * reading the results back, as raw bytes, as text or through the outside programs admesh and
 * ezdxf. Box supplies closed shapes, WriteAll takes them through Open, AddTriangle and Close in
 * that order, and CountOf reads the number of triangles out of an STL file. Much of the rest pins
 * what happens off that path: calls on a closed writer, a full disk, a discarded export, and a
 * writer destroyed while still open. In those tests the folder's listing matters as much as the
 * content, since it shows whether a stray file was left behind.
 */
#include "rv/file_writer_3d.h"
#include "rv/point.h"
#include "rv/split_string.h"
#include "rv/str.h"

#include "support/comma_locale.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace mesh_writers_test {

namespace {

using rv::test::FileSizeLimit;
using rv::test::RunCommand;
using rv::test::ScratchDir;
using rv::test::ShellQuote;

// The tests fill this by position in braces, so the member order is fixed: three corners, then the
// normal, as AddTriangle takes them.
struct Triangle {
    Point p1, p2, p3, normal;
};

// The 12 triangles of the box from lo to hi, normals outwards.
std::vector<Triangle> Box(const Point& lo, const Point& hi)
{
    // The bits of i pick lo or hi for each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // (binary 101) is therefore (hi.x, lo.y, hi.z).
    const auto c = [&](int i) { return Point(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
    // Corners of each side run counter-clockwise as seen from outside, so the right-hand rule
    // gives the normal at the same index below. For the first row, 0 to 2 goes along +y and 0 to 3
    // along +x +y, whose cross product points to -z.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const Point normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    std::vector<Triangle> out;
    for (int q = 0; q < 6; ++q) {
        // The quad is cut along the diagonal from its first to its third corner; both halves start
        // at the first corner and so keep the winding of the quad.
        out.push_back({c(quads[q][0]), c(quads[q][1]), c(quads[q][2]), normals[q]});
        out.push_back({c(quads[q][0]), c(quads[q][2]), c(quads[q][3]), normals[q]});
    }
    return out;
}

// Returns true only when all three steps succeed. The result of Close counts too, because buffered
// bytes may reach the disk only then. After a refused triangle it returns without calling Close,
// so what becomes of the file is left to the writer.
bool WriteAll(rv::FileWriter3d& writer, const std::string& path, const std::vector<Triangle>& triangles)
{
    if (!writer.Open(ToWide(path).c_str())) return false;
    for (const Triangle& t : triangles)
        if (!writer.AddTriangle(t.p1, t.p2, t.p3, t.normal)) return false;
    return writer.Close();
}

// A binary STL file has 80 bytes of header and then a 32-bit little-endian count, so stl must hold
// at least 84 bytes. The bytes are copied because the string's data need not be aligned for an
// integer; the result is right on a little-endian machine.
std::uint32_t CountOf(const std::string& stl)
{
    std::uint32_t count = 0;
    std::memcpy(&count, stl.data() + 80, 4);
    return count;
}

// Empty pieces vanish wherever they arise: at the start, at the end or between neighbouring
// separators. So "a..b." gives just a and b, and a text of separators alone gives no pieces. A
// backslash is an ordinary character here.
TEST(SplitString, NonEmptyPieces)
{
    struct Case {
        std::wstring text;
        std::vector<std::wstring> pieces;
    };
    const Case cases[] = {
        {L"relief.stl", {L"relief", L"stl"}},
        {L".dxf", {L"dxf"}},
        {L"a..b.", {L"a", L"b"}},
        {L"...", {}},
        {L"", {}},
        {L"dir.old\\mesh", {L"dir", L"old\\mesh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text));
        EXPECT_EQ(SplitString(c.text, L'.'), c.pieces);
    }
}

// The last piece after a dot decides, whatever its case and with blanks around the path ignored:
// "mesh.stl.dxf" gives a DXF writer. A bare ".dxf" is enough, while in "dir.old\mesh" the last
// piece is "old\mesh" and no writer fits.
TEST(FileWriter3d, CreatePicksTheWriterByExtension)
{
    enum Kind { None, Stl, Dxf };
    struct Case {
        std::wstring path;
        Kind kind;
    };
    const Case cases[] = {
        {L" relief.STL ", Stl},   {L"a.b", None},   {L"relief", None},   {L".dxf", Dxf},
        {L"mesh.stl.dxf", Dxf},   {L"dir.old\\mesh", None}, {L"x.DxF", Dxf}, {L"", None},
        {L"  .st  ", None},       {L"part.obj", None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.path));
        const std::shared_ptr<rv::FileWriter3d> writer = rv::FileWriter3d::Create(c.path);
        EXPECT_EQ(writer == nullptr, c.kind == None);
        // dynamic_cast of a null pointer gives null, so these two checks also hold for the paths
        // that have no writer.
        EXPECT_EQ(dynamic_cast<rv::STLWriter*>(writer.get()) != nullptr, c.kind == Stl);
        EXPECT_EQ(dynamic_cast<rv::DXFWriter*>(writer.get()) != nullptr, c.kind == Dxf);
    }
}

// One writer makes both files in turn, which shows that Close leaves it ready for another Open.
TEST(STLWriter, EmptyAndThreeTriangleFiles)
{
    ScratchDir dir;
    rv::STLWriter writer;
    ASSERT_TRUE(WriteAll(writer, dir.File("empty.stl"), {}));
    const std::string empty = ScratchDir::Read(dir.File("empty.stl"));
    // 80 bytes of header plus 4 bytes of count.
    ASSERT_EQ(empty.size(), 84u);
    EXPECT_EQ(empty.substr(0, 13), "Rivelto Solid");
    // The text takes 13 of the 80 header bytes, which leaves 67 of padding; with the 4 count bytes
    // that makes 71 zeros.
    EXPECT_EQ(empty.substr(13), std::string(71, '\0'));  // padding and a zero count

    const std::vector<Triangle> three = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0.1, 0.2, 3}},
                                         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                         {{-1.5, 0, 0}, {0, 1e-3, 0}, {0, 0, 1e6}, {0, 0, 0}}};
    ASSERT_TRUE(WriteAll(writer, dir.File("three.stl"), three));  // the count starts again from 0
    const std::string bytes = ScratchDir::Read(dir.File("three.stl"));
    // Each triangle takes 50 bytes: twelve floats (48 bytes) and a two-byte attribute field.
    ASSERT_EQ(bytes.size(), 84 + 3 * 50u);
    EXPECT_EQ(CountOf(bytes), 3u);
    float record[12];
    std::memcpy(record, bytes.data() + 84, sizeof record);
    const float expected[12] = {0.1f, 0.2f, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // normal unchanged, then corners
    for (int i = 0; i < 12; ++i) EXPECT_EQ(record[i], expected[i]) << i;
    // The attribute field follows the 48 bytes of floats in the first record and is written as
    // zero.
    EXPECT_EQ(bytes.substr(84 + 48, 2), std::string(2, '\0'));
    EXPECT_FALSE(writer.IsOpen());
}

// Destroying an open writer in the normal course completes the file, including the count in the
// header, as Close would. UnwindingDiscardsTheFile below pins the opposite outcome when an
// exception is on its way.
TEST(STLWriter, DroppedOpenWriterFinishesItsFile)
{
    ScratchDir dir;
    {
        // The inner block ends the writer's life before the file is read.
        rv::STLWriter writer;
        ASSERT_TRUE(writer.Open(ToWide(dir.File("dropped.stl")).c_str()));
        for (const Triangle& t : Box({0, 0, 0}, {1, 1, 1})) writer.AddTriangle(t.p1, t.p2, t.p3, t.normal);
    }
    const std::string bytes = ScratchDir::Read(dir.File("dropped.stl"));
    EXPECT_EQ(bytes.size(), 84 + 12 * 50u);
    EXPECT_EQ(CountOf(bytes), 12u);
    EXPECT_EQ(dir.Listing(), "dropped.stl");
}

// Calls that make no sense in the writer's present state return false rather than throw, and a
// failed Open leaves the writer closed but usable: the same object goes on to write two files.
TEST(FileWriter3d, OpenAddCloseOnClosedOrUnwritableWriters)
{
    ScratchDir dir;
    for (const char* extension : {"stl", "dxf"}) {
        SCOPED_TRACE(extension);
        auto writer = rv::FileWriter3d::Create(ToWide(std::string("x.") + extension));
        ASSERT_NE(writer, nullptr);
        EXPECT_FALSE(writer->IsOpen());
        EXPECT_FALSE(writer->AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
        EXPECT_FALSE(writer->Close());
        // The folder "missing" does not exist in the scratch folder, and Open is expected to fail
        // rather than create it.
        EXPECT_FALSE(writer->Open(ToWide(dir.File("missing/part") + "." + extension).c_str()));
        EXPECT_FALSE(writer->IsOpen());
        EXPECT_FALSE(writer->Open(nullptr));

        // Open on an open writer finishes the first file.
        const std::string first = dir.File(std::string("first.") + extension);
        const std::string second = dir.File(std::string("second.") + extension);
        ASSERT_TRUE(writer->Open(ToWide(first).c_str()));
        EXPECT_TRUE(writer->AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
        ASSERT_TRUE(writer->Open(ToWide(second).c_str()));
        EXPECT_TRUE(writer->Close());
        const std::string done = ScratchDir::Read(first);
        if (std::string(extension) == "stl") {
            EXPECT_EQ(CountOf(done), 1u);
            EXPECT_EQ(CountOf(ScratchDir::Read(second)), 0u);
        } else {
            EXPECT_NE(done.find("3DFACE"), std::string::npos);
            // The closing text is 15 characters long, line feeds included. Finding it at the very
            // end shows that the second Open completed the first file instead of just dropping it.
            EXPECT_EQ(done.substr(done.size() - 15), "0\nENDSEC\n0\nEOF\n");
        }
    }
    // Neither the name given to Create nor the failed Opens left a file in the folder.
    EXPECT_EQ(dir.Listing(), "first.dxf first.stl second.dxf second.stl");
}

// A full disk, simulated by a file size limit: in the triangles (the stream
// buffer spills) or only at Close (all still buffered). The target keeps its
// old content and no temporary file is left.
TEST(FileWriter3d, ShortWritesAreReportedAndLeaveTheOldFile)
{
    struct Case {
        const char* extension;
        // For STL the size is 84 + 50 per triangle: 30 triangles make 1584 bytes, over the limit
        // of 1000 but under the buffer's 4096.
        std::size_t triangles;
        bool failsInTriangles;
    };
    // 30 STL or 8 DXF triangles pass the limit of 1000 bytes but stay within
    // the stream's buffer of 4096 bytes until Close.
    const Case cases[] = {{"stl", 20000, true}, {"stl", 30, false}, {"dxf", 20000, true}, {"dxf", 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extension << " " << c.triangles);
        ScratchDir dir;
        const std::string path = dir.Write(std::string("part.") + c.extension, "old content");
        auto writer = rv::FileWriter3d::Create(ToWide(path));
        bool added = true;
        bool closed = true;
        {
            // The limit object lives only in this block, so the checks on the folder come after
            // its end.
            FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.ok());
            ASSERT_TRUE(writer->Open(ToWide(path).c_str()));
            // Stops at the first refused triangle; in the small cases no triangle is refused and
            // the loop runs to its end.
            for (std::size_t i = 0; i < c.triangles && added; ++i)
                added = writer->AddTriangle({0, 0, double(i)}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
            // Close is called even after a refused triangle and must still report failure, so a
            // caller that looks only at its result learns of the loss.
            closed = writer->Close();
        }
        EXPECT_EQ(added, !c.failsInTriangles);
        EXPECT_FALSE(closed);
        EXPECT_FALSE(writer->IsOpen());
        EXPECT_EQ(ScratchDir::Read(path), "old content");
        EXPECT_EQ(dir.Listing(), std::string("part.") + c.extension);
    }
}

// A cancelled export: the target keeps its old content, nothing is left
// beside it, and the writer is closed and can be opened again.
TEST(FileWriter3d, DiscardLeavesTheTargetAsItWas)
{
    for (const char* extension : {"stl", "dxf"}) {
        SCOPED_TRACE(extension);
        ScratchDir dir;
        const std::string path = dir.Write(std::string("part.") + extension, "old content");
        auto writer = rv::FileWriter3d::Create(ToWide(path));
        ASSERT_NE(writer, nullptr);
        writer->Discard();  // nothing open: no effect
        ASSERT_TRUE(writer->Open(ToWide(path).c_str()));
        for (const Triangle& t : Box({0, 0, 0}, {1, 1, 1})) EXPECT_TRUE(writer->AddTriangle(t.p1, t.p2, t.p3, t.normal));
        writer->Discard();
        EXPECT_FALSE(writer->IsOpen());
        // After Discard there is nothing left to finish, so Close answers as it does on a writer
        // that was never opened.
        EXPECT_FALSE(writer->Close());
        EXPECT_EQ(ScratchDir::Read(path), "old content");
        EXPECT_EQ(dir.Listing(), std::string("part.") + extension);
        // The destructor finishes a file that is still open; here it must find none and leave the
        // target alone.
        writer.reset();
        EXPECT_EQ(ScratchDir::Read(path), "old content");
    }
}

// Both writers are destroyed on the way to the handler, with their files still open. The half-made
// files must vanish then, so that a cancelled export does not pass for a finished one.
TEST(FileWriter3d, UnwindingDiscardsTheFile)
{
    ScratchDir dir;
    try {
        rv::DXFWriter dxf;
        rv::STLWriter stl;
        ASSERT_TRUE(dxf.Open(ToWide(dir.File("a.dxf")).c_str()));
        ASSERT_TRUE(stl.Open(ToWide(dir.File("a.stl")).c_str()));
        throw std::runtime_error("cancelled");
    } catch (const std::runtime_error&) {
    }
    // An empty listing covers the two targets and any temporary file alike.
    EXPECT_EQ(dir.Listing(), "");
}

// DXF text comes in pairs of lines, a group code and then its value, such as 2 and HEADER. This is
// all that comes before the first face. It ends inside the ENTITIES section, which the tests close
// with the trailing part. Layer 2, declared here, is the one the faces are put on.
const char* const kDxfLeadingPart =
    "999\nDXF created by Rivelto\n0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1006\n"
    "9\n$INSBASE\n10\n0.0\n20\n0.0\n30\n0.0\n9\n$EXTMIN\n10\n0.0\n20\n0.0\n9\n$EXTMAX\n10\n1000.0\n20\n1000.0\n"
    "0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n"
    "0\nLTYPE\n2\nCONTINUOUS\n70\n64\n3\nSolid line\n72\n65\n73\n0\n40\n0.000000\n0\nENDTAB\n"
    "0\nTABLE\n2\nLAYER\n70\n6\n0\nLAYER\n2\n1\n70\n64\n62\n7\n6\nCONTINUOUS\n"
    "0\nLAYER\n2\n2\n70\n64\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n"
    "0\nTABLE\n2\nSTYLE\n70\n0\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n";

TEST(DXFWriter, EmptyFileIsTheLeadingAndTrailingParts)
{
    ScratchDir dir;
    rv::DXFWriter writer;
    ASSERT_TRUE(WriteAll(writer, dir.File("empty.dxf"), {}));
    const std::string text = ScratchDir::Read(dir.File("empty.dxf"));
    EXPECT_EQ(text, std::string(kDxfLeadingPart) + "0\nENDSEC\n0\nEOF\n");
    // The leading part has 53 pairs and the trailing part 2, at two lines a pair: 110 line feeds.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * (53 + 2));
}

// Numbers must have a decimal point even where the locale uses a comma, as DXF readers expect. The
// second face pins the rounding to six decimals: 1e-7 becomes 0.000000, and -1e-9 becomes
// -0.000000 with its sign kept. The normals do not appear in the output.
TEST(DXFWriter, OneFaceWhateverTheLocale)
{
    // Set up before the writer exists, so that the whole of the output is made under the comma
    // locale.
    rvtest::CommaLocale comma;
    ScratchDir dir;
    rv::DXFWriter writer;
    ASSERT_TRUE(WriteAll(writer, dir.File("face.dxf"),
                         {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 1}}, {{-0.5, 1234567.25, 1e-7}, {0, 0, 0}, {-1e-9, 2, 3}, {}}}));
    EXPECT_EQ(ScratchDir::Read(dir.File("face.dxf")),
              std::string(kDxfLeadingPart) +
                  " 0\n3DFACE\n 8\n2\n"
                  " 10\n1.000000\n 20\n2.000000\n 30\n3.000000\n 11\n4.000000\n 21\n5.000000\n 31\n6.000000\n"
                  " 12\n7.000000\n 22\n8.000000\n 32\n9.000000\n 13\n7.000000\n 23\n8.000000\n 33\n9.000000\n"
                  " 0\n3DFACE\n 8\n2\n"
                  " 10\n-0.500000\n 20\n1234567.250000\n 30\n0.000000\n 11\n0.000000\n 21\n0.000000\n 31\n0.000000\n"
                  " 12\n-0.000000\n 22\n2.000000\n 32\n3.000000\n 13\n-0.000000\n 23\n2.000000\n 33\n3.000000\n"
                  "0\nENDSEC\n0\nEOF\n");
}

// admesh reads our binary STL: the same facet count and bounding box.
TEST(STLWriter, AdmeshReadsTheFile)
{
    ScratchDir dir;
    const std::string path = dir.File("box.stl");
    std::vector<Triangle> triangles = Box({-1.5, 2, 0.25}, {10, 4.75, 3});
    // This box lies apart from the first, and each gives some of the extremes: the smallest x,
    // -1.5, comes from the first and the largest, 21, from this one. The box admesh reports is
    // right only if it read both.
    const std::vector<Triangle> second = Box({20, -8, -2}, {21, -7, -1});
    triangles.insert(triangles.end(), second.begin(), second.end());
    rv::STLWriter writer;
    ASSERT_TRUE(WriteAll(writer, path, triangles));

    // Starts as a failure, so a command whose status is not filled in cannot pass.
    int status = -1;
    const std::string out = RunCommand("admesh -c " + ShellQuote(path) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("File type          : Binary STL file"), std::string::npos) << out;
    // Reads the number that follows a label in admesh's output. The labels must match its spacing
    // exactly; a missing one is reported and gives -1e300, which equals none of the expected
    // values, instead of letting stod throw on unrelated text.
    const auto after = [&](const std::string& label) {
        const std::size_t at = out.find(label);
        EXPECT_NE(at, std::string::npos) << label << "\n" << out;
        return at == std::string::npos ? -1e300 : std::stod(out.substr(at + label.size()));
    };
    EXPECT_EQ(after("Number of facets                 :"), 24.0);
    // admesh prints the box with six decimals; every value here is exact.
    EXPECT_EQ(after("Min X ="), -1.5);
    EXPECT_EQ(after("Max X ="), 21.0);
    EXPECT_EQ(after("Min Y ="), -8.0);
    EXPECT_EQ(after("Max Y ="), 4.75);
    EXPECT_EQ(after("Min Z ="), -2.0);
    EXPECT_EQ(after("Max Z ="), 3.0);
}

// ezdxf reads our DXF: one 3DFACE per triangle on layer "2" with our corners
// (rounded to the six decimals written) and the third corner repeated.
TEST(DXFWriter, EzdxfReadsTheFile)
{
    ScratchDir dir;
    const std::string path = dir.File("box.dxf");
    std::vector<Triangle> triangles = Box({-1.5, 2, 0.25}, {10, 4.75, 3});
    // These corners have more digits than the file keeps: -7.0000004 is written as -7.000000,
    // which is off by 4e-7 and so still within the 5e-7 allowed below.
    triangles.push_back({{0.1234567, -7.0000004, 1e5}, {1, 2, 3}, {-4, -5, -6}, {}});
    rv::DXFWriter writer;
    ASSERT_TRUE(WriteAll(writer, path, triangles));

    // Prints one line per entity: type, layer and, for a 3DFACE, the twelve coordinates of its
    // four corners. repr keeps all digits, so the only rounding compared is that of the file.
    const std::string script =
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace():\n"
        "    v = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3] if e.dxftype() == '3DFACE' else []\n"
        "    print(e.dxftype(), e.dxf.layer, ' '.join(repr(c) for p in v for c in p))\n";
    const std::string scriptPath = dir.Write("read.py", script);
    int status = -1;
    const std::string out =
        RunCommand("/usr/bin/python3 " + ShellQuote(scriptPath) + " " + ShellQuote(path) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;

    std::istringstream lines(out);
    std::string type, layer;
    std::size_t faces = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        fields >> type >> layer;
        ASSERT_EQ(type, "3DFACE") << line;
        // Stops the test before an extra face would index past the end of the triangles.
        ASSERT_LT(faces, triangles.size());
        EXPECT_EQ(layer, "2");
        const Triangle& t = triangles[faces++];
        // A 3DFACE has four corners, so a triangle repeats its last one.
        const Point corners[4] = {t.p1, t.p2, t.p3, t.p3};
        for (const Point& c : corners)
            for (double expected : {c.x, c.y, c.z}) {
                double read = 0;
                fields >> read;
                // Six decimals written: the value read is within half a unit of the last.
                EXPECT_NEAR(read, expected, 5e-7) << line;
            }
    }
    // The loop checks just the faces it meets; this catches faces missing at the end.
    EXPECT_EQ(faces, triangles.size());
}

}  // namespace

}  // namespace mesh_writers_test
