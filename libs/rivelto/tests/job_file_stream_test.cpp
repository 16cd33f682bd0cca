// The job file's streamed writer and reader against the tree writer and
// reader they replace: the same text byte for byte, either reader reads
// what either writer wrote (so files stay readable both ways), a damaged
// mesh reads (or fails) exactly as it did in the tree, and the one limit on
// the text holds when the mesh streams through many compressed blocks.
#include "rivelto/job_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/compress.h"
#include "rv/json_text.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/mesh_soups.h"
#include "support/new_ids_alike.h"
#include "support/relief_fixtures.h"

namespace job_file_stream_test {

namespace {

// A terrain of nx x ny cells, 0.5 mm apart, with a cliff that steps 4 mm
// down across it and an overhang past the cliff: an open sheet (border
// edges) with creases (feature edges) and coordinates with many digits.
std::vector<CFace> Terrain(int nx, int ny)
{
    const auto at = [](int i, int j) {
        const double x = 0.5 * i;
        const double y = 0.5 * j;
        double z = 6.0 + 1.7 * std::sin(0.31 * x) * std::cos(0.23 * y);
        if (x > 0.45 * 0.5 * 60) z -= 4.0;
        return Point(x + (i % 7 == 3 ? 0.3 : 0.0), y, z);
    };
    return rivelto::test::GridSheet(nx, ny, at);
}

// A two-sided job on a part of two objects (a named terrain and a box) with
// a holding tab; cells x rows of terrain.
std::shared_ptr<CRiveltoDoc> MeshDocument(int cells, int rows)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    auto terrain = MakePolygonObject(0, Terrain(cells, rows));
    terrain->SetName(L"Terrain \"north\" \u00d8 \u6728");
    model->AddObject(terrain);
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(Point(2, 2, 0), Point(7.25, 5.125, 3.1))));
    SupportTab tab;
    tab.SetEnds(Point(-3, 5, 3), Point(0, 5, 3));
    tab.SetSize(2, 2);
    model->AddSupport(tab, BoundingBox(Point(-5, -5, -1), Point(40, 60, 12)));
    doc->SetGeometry(model);
    auto job = doc->GetJob();
    job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(-5, -5, -1), Point(40, 60, 12)));
    job->AddOperation(std::make_shared<rvOpFace>());
    return doc;
}

std::shared_ptr<CRiveltoDoc> ReliefDocument()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(rivelto::test::MakeRelief(30, 20, 0.5, 0.25, Point(1, 2, 0), [](int x, int y) {
        return rivelto::test::BumpyHeight(x, y, 30, 20, 3.0);
    }));
    return doc;
}

// The tree writer's text: SerializeJob into a json_value, then ToString.
std::string TreeText(CRiveltoDoc& doc)
{
    json_value json;
    std::wstring error;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, &doc, error)) << ToNarrow(error);
    std::string text;
    json.ToString(text);
    return text;
}

std::string StreamText(CRiveltoDoc& doc)
{
    std::string text;
    rv::json_text::StringSink sink(text);
    std::wstring error;
    EXPECT_TRUE(WriteJobText(&doc, sink, error)) << ToNarrow(error);
    return text;
}

struct Outcome {
    bool ok = false;
    std::wstring error;
    std::string text;  // the document afterwards, as the tree writes it
};

// The tree reader: the whole text parsed into a json_value, then read.
Outcome TreeRead(const std::string& text)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    Outcome out;
    json_value json;
    if (json.Parse(text)) out.ok = SerializeJob(json, json_archive_read, doc.get(), out.error);
    else out.error = L"The file is not a job file";
    out.text = TreeText(*doc);
    return out;
}

Outcome StreamRead(const std::string& bytes)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    Outcome out;
    std::wstring leftOut;
    out.ok = ReadJobBytes(doc.get(), bytes, out.error, leftOut);
    out.text = TreeText(*doc);
    return out;
}

void ExpectSame(const Outcome& a, const Outcome& b, const std::string& source)
{
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(ToNarrow(a.error), ToNarrow(b.error));
    EXPECT_TRUE(rivelto::test::WithNewIdsAlike(a.text, source) == rivelto::test::WithNewIdsAlike(b.text, source))
        << "the documents read differ";
}

TEST(JobFileStream, TheStreamedTextIsTheTreeWritersTextByteForByte)
{
    const struct {
        const char* what;
        std::function<std::shared_ptr<CRiveltoDoc>()> make;
    } cases[] = {
        {"a terrain over several pieces, a box, a tab", [] { return MeshDocument(60, 40); }},
        {"the empty part of a new document", [] { return std::make_shared<CRiveltoDoc>(); }},
        {"a relief (no mesh to stream)", ReliefDocument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = c.make();
        const std::string tree = TreeText(*doc);
        EXPECT_TRUE(StreamText(*doc) == tree) << "the texts differ";
    }
}

// Files written by the tree writer (as the program saved them before) and
// by the streamed one read through the tree reader and the streamed one
// alike, to the same document, which is the one saved.
TEST(JobFileStream, EitherReaderReadsWhatEitherWriterWrote)
{
    auto doc = MeshDocument(60, 40);
    const std::string text = TreeText(*doc);
    ASSERT_GT(text.size(), 1u << 20) << "the text should span several blocks and reading windows";
    std::string streamed;
    std::wstring error;
    ASSERT_TRUE(WriteJobBytes(doc.get(), streamed, error)) << ToNarrow(error);
    std::string treeBytes;
    ASSERT_TRUE(Compress(text, treeBytes));

    std::string inflated;
    ASSERT_TRUE(Decompress(streamed, inflated));
    EXPECT_TRUE(inflated == text) << "the streamed file does not hold the tree writer's text";

    const Outcome expected = TreeRead(text);
    ASSERT_TRUE(expected.ok) << ToNarrow(expected.error);
    EXPECT_TRUE(expected.text == text) << "a job read back should save the same text";
    for (const std::string* bytes : {&streamed, &treeBytes}) {
        ExpectSame(StreamRead(*bytes), expected, text);
    }
}

// A mesh that is not the writer's own layout (edited by hand, written by
// another program, or damaged) reads exactly as the tree reader reads it:
// each change below is made to the first face or edge of a small part.
TEST(JobFileStream, AMeshNotInTheWritersLayoutReadsAsTheTreeReaderReadsIt)
{
    const std::string text = TreeText(*MeshDocument(3, 2));
    const struct {
        const char* what;
        const char* pattern;  // in the text from the first "triangles" on
        const char* replacement;
    } cases[] = {
        {"a coordinate as text", R"~("x":([-0-9.e]+))~", R"~("x":"$1")~"},
        {"a coordinate with a decimal comma", R"~("x":([-0-9]+)\.([0-9]+))~", R"~("x":"$1,$2")~"},
        {"a coordinate as a boolean", R"~("x":[-0-9.e]+)~", R"~("x":true)~"},
        {"an integer beyond 32 bits", R"~("x":[-0-9.e]+)~", R"~("x":12345678901)~"},
        {"a number beyond the float range", R"~("x":[-0-9.e]+)~", R"~("x":1e39)~"},
        {"a number beyond the double range", R"~("x":[-0-9.e]+)~", R"~("x":1e999)~"},
        {"a missing coordinate", R"~("x":[-0-9.e]+,)~", ""},
        {"a null coordinate", R"~("x":[-0-9.e]+)~", R"~("x":null)~"},
        {"keys in another order", R"~("x":([-0-9.e]+),(\s*)"y":([-0-9.e]+))~", R"~("y":$3,$2"x":$1)~"},
        {"a key given twice", R"~("x":([-0-9.e]+))~", R"~("x":99,"x":$1)~"},
        {"other white space", R"~(\[\[\{\s*"x")~", "[ [\r\n {  \"x\""},
        {"a face of three points", R"~(\[\[(\{[^}]*\}\s*),(\{[^}]*\}\s*),(\{[^}]*\}\s*),\{[^}]*\}\s*\])~",
         "[[$1,$2,$3]"},
        {"a face of five points", R"~(\[\[(\{[^}]*\}\s*))~", "[[$1,$1"},
        {"a trailing comma in a face", R"~(\[\[((\{[^}]*\}\s*,){3}\{[^}]*\}\s*)\])~", "[[$1,]"},
        {"a face that is not a list", R"~(\[\[(\{[^}]*\}\s*),(\{[^}]*\}\s*),(\{[^}]*\}\s*),(\{[^}]*\}\s*)\])~",
         "[{}"},
        {"triangles that are not a list", R"~("triangles":\[)~", R"~("triangles":{},"unused":[)~"},
        {"the triangles given twice", R"~("triangles":)~", R"~("triangles":[],"triangles":)~"},
        {"a face cut short", R"~(\[\[(\{[^}]*\}\s*),)~", "[[$1]"},
        {"a NUL byte inside the mesh", R"~("y":)~", R"~("y":)~"},
        {"edges that are not a list", R"~("edges":\[)~", R"~("edges":5,"unused":[)~"},
        {"an edge point without z", R"~("edges":\[\{\s*"polyline":\[\{([^}]*),\s*"z":[-0-9.e]+)~",
         R"~("edges":[{"polyline":[{$1)~"},
        {"an edge whose id is not text", R"~("uuid":"[^"]*")~", R"~("uuid":7)~"},
        {"an escaped member name", R"~("polyline")~", R"~("poly\u006cine")~"},
    };
    const std::size_t from = text.find("\"edges\"");
    ASSERT_NE(from, std::string::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = text.substr(0, from);
        const std::string tail = text.substr(from);
        std::string changed = std::regex_replace(tail, std::regex(c.pattern), c.replacement,
                                                 std::regex_constants::format_first_only);
        if (std::string(c.what).find("NUL") != std::string::npos) {
            const std::size_t at = tail.find("\"y\":");
            changed = tail;
            changed.insert(at + 3, 1, '\0');
        }
        ASSERT_NE(changed, tail) << "the case changes nothing";
        edited += changed;
        const Outcome expected = TreeRead(edited);
        std::string bytes;
        ASSERT_TRUE(Compress(edited, bytes));
        ExpectSame(StreamRead(bytes), expected, edited);
    }
}

// (The part's text passes 1 MiB so that the mesh crosses the writer's
// blocks and the reader's window: a few seconds under the sanitizers.)

// The limit on the text, with the mesh streamed in many pieces: a limit of
// exactly the text's size saves and opens; one byte less is refused by
// either, the save naming the full size.
TEST(JobFileStream, TheLimitHoldsAtTheByteWhenTheMeshStreamsInPieces)
{
    auto doc = MeshDocument(60, 40);
    const std::uint64_t size = TreeText(*doc).size();
    std::string bytes;
    std::wstring error;
    std::wstring leftOut;
    ASSERT_TRUE(WriteJobBytes(doc.get(), bytes, error, size)) << ToNarrow(error);
    auto read = std::make_shared<CRiveltoDoc>();
    EXPECT_TRUE(ReadJobBytes(read.get(), bytes, error, leftOut, size)) << ToNarrow(error);

    std::string refused;
    EXPECT_FALSE(WriteJobBytes(doc.get(), refused, error, size - 1));
    const auto mib = [](std::uint64_t n) {
        const std::uint64_t tenths = (n * 10 + (1u << 19)) >> 20;
        return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + L" MiB";
    };
    EXPECT_EQ(error, L"The job is too large to be saved: its file would hold " + mib(size) +
                         L" of text, more than the " + mib(size - 1) + L" a job file may hold");
    EXPECT_TRUE(refused.empty());
    auto other = std::make_shared<CRiveltoDoc>();
    EXPECT_FALSE(ReadJobBytes(other.get(), bytes, error, leftOut, size - 1));
    EXPECT_EQ(error, L"The compressed data inflates to more bytes than can be read: " + std::to_wstring(size - 1));
}

}  // namespace

}  // namespace job_file_stream_test
