// The job file: what is saved comes back the same (a two-sided and a
// quick-flip job with every member in use, compressed or as plain JSON),
// damaged and foreign files leave the document exactly as it was and say
// why, and a save that fails leaves the file that was there whole.
#include "rivelto/job_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/machine_op.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/compress.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/file_size_limit.h"
#include "support/job_documents.h"
#include "support/mesh_soups.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_watcher.h"
#include "support/scratch_dir.h"

namespace job_file_test {

namespace {

namespace fs = std::filesystem;
using rivelto::test::FullDocument;
using rivelto::test::kMaterialName;
using rivelto::test::RecordingWatcher;
using rivelto::test::SamePoints;
using rv::test::ScratchDir;

// Uses WriteJobBytes with its default limit on the text; the tests of the limit call WriteJobBytes
// themselves to pass one. The result is the compressed file, so comparing two results covers every
// member written and the compression too. As the helper returns a value it can only EXPECT: a
// failed write is recorded and the test goes on with whatever bytes holds.
std::string Bytes(CRiveltoDoc& doc)
{
    std::string bytes;
    std::wstring error;
    EXPECT_TRUE(WriteJobBytes(&doc, bytes, error)) << ToNarrow(error);
    return bytes;
}

// The uncompressed text of the document as the file holds it.
std::string Text(CRiveltoDoc& doc)
{
    // Goes through the tree form of SerializeJob and not through Bytes, so a comparison of two
    // texts needs no compression to work, and a difference can be read in the test's output.
    // Snapshot and the size in the limit test rest on this text.
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, &doc));
    std::string text;
    json.ToString(text);
    return text;
}

// The way from a file's bytes to text that a test can search or edit. It takes compressed bytes
// only; handing it plain JSON fails the expectation, while ReadJobBytes accepts both forms.
std::string Inflated(const std::string& bytes)
{
    std::string text;
    EXPECT_TRUE(Decompress(bytes, text));
    return text;
}

// Reads into a new, empty document, so whatever the result holds came from the bytes. A failed
// read is recorded but not fatal, and the caller then goes on with the document as the failed read
// left it. The overload without leftOut is used, so a toolpath left out would show only in what
// the caller compares.
std::shared_ptr<CRiveltoDoc> Read(const std::string& bytes)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    std::wstring error;
    EXPECT_TRUE(ReadJobBytes(doc.get(), bytes, error)) << ToNarrow(error);
    return doc;
}

// The document read back from its file without the member key (as an
// older file, or one another program wrote, may lack it).
std::shared_ptr<CRiveltoDoc> ReadWithout(CRiveltoDoc& doc, const char* key)
{
    // Only a member at the top level of the file can be taken out here. Expecting RemoveMember to
    // succeed keeps a test honest: were the key renamed in the writer, nothing would be removed
    // and the test would pass without trying its case. The edited text goes to Read as plain JSON,
    // uncompressed.
    json_value json;
    EXPECT_TRUE(json.Parse(Inflated(Bytes(doc))));
    EXPECT_TRUE(json.RemoveMember(key));
    std::string text;
    json.ToString(text);
    return Read(text);
}

// Opened as binary so that no platform rewrites the line ends: tests compare these bytes with what
// FileBytes reads back. The stream closes, and so writes out its buffer, when it goes out of
// scope.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The iterator pair copies the bytes as they are, white space included, which the formatted
// operator >> would skip. A file that cannot be opened gives an empty string and no error, so
// compare the result with something that is not empty.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The three codes in the order x, y, z as one vector, so that a single EXPECT_EQ compares them
// together and prints all three when one differs.
std::vector<int> Codes(const CJob& job)
{
    int x = 0, y = 0, z = 0;
    job.GetProgramZeroCodes(x, y, z);
    return {x, y, z};
}

TEST(JobFile, ATwoSidedJobWrittenReadAndWrittenAgainGivesTheSameBytes)
{
    // FullDocument gives a job with two operations in each set-up, a support, an exclusion outline
    // and a material, so the checks below have something to find in each part of the file.
    auto doc = FullDocument(CJob::kTwoSided);
    ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "part.rvf";
    std::wstring error;
    ASSERT_TRUE(SaveJobFile(doc.get(), path.wstring(), error)) << ToNarrow(error);
    // Kept as the reference for the second write: the file on disk must equal what WriteJobBytes
    // gives for the document read back, which ties SaveJobFile and WriteJobBytes to the same
    // output.
    const std::string first = FileBytes(path);

    auto read = std::make_shared<CRiveltoDoc>();
    ASSERT_TRUE(LoadJobFile(read.get(), path.wstring(), error)) << ToNarrow(error);
    EXPECT_TRUE(error.empty());
    // The texts are compared before the bytes because a difference in the text shows which member
    // changed, while one in the compressed bytes shows only that something did. The checks further
    // down look at the job itself, as a value lost both when reading and when writing could leave
    // the two texts equal.
    EXPECT_EQ(Text(*read), Text(*doc));
    EXPECT_EQ(Bytes(*read), first);

    const CJob& job = *read->GetJob();
    EXPECT_TRUE(job.IsTwoSided());
    ASSERT_EQ(job.GetSetupCount(), 2u);
    EXPECT_EQ(Codes(job), (std::vector<int>{0, 0, 1})) << "the zero at the top's front left corner is named so";
    EXPECT_EQ(read->GetMaterial().name, kMaterialName);
    EXPECT_EQ(job.GetSetup(0)->OperationCount(), 2);
    EXPECT_EQ(job.GetSetup(1)->OperationCount(), 2);
    // Loading sets many members of the job, yet a job just read whole must count as saved. The
    // test of left-out toolpaths further down holds the opposite case.
    EXPECT_FALSE(job.IsModified());
    auto model = std::dynamic_pointer_cast<CPolygonModel2>(read->GetGeometry());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetSupportCount(), 1);
    // The calls to at() throw when the outline or its point is not there, which gtest reports as a
    // failure of this test, where operator[] would read past the end.
    EXPECT_EQ(job.MachineExclusion().at(0).points_.at(2), Point(11.25, 12.125, 0));
}

// Gives null when the geometry is not a polygon model, and also when the model holds no object or
// more than one. Tests that use it on a document read from a file check for null first.
std::shared_ptr<rvPolygonObject> OnlyObject(CRiveltoDoc& doc)
{
    auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc.GetGeometry());
    if (!model || model->GetObjectCount() != 1) return nullptr;
    return model->GetObject(0);
}

// The edge a contour selection refers to, as the contour picker finds it
// again: the first edge record of the part with the selection's id, when it
// has at least three points; null when there is none.
const PolygonEdge* EdgeOf(const rvPolygonObject& part, const ContourSelection& selection)
{
    const auto edges = part.GetEdges();
    for (const PolygonEdge& edge : *edges) {
        // The first record with the id decides. If it has fewer than three points the answer is
        // null at once, and a later record with the same id is not looked at. The pointer refers
        // to the element in the list, not to a copy.
        if (edge.uuid == selection.uuid) return edge.polyline.Size() >= 3 ? &edge : nullptr;
    }
    return nullptr;
}

TEST(JobFile, AFreshlyLoadedPartComesBackExactlyWithEveryEdgeAndItsId)
{
    // A part as an exporter writes it (corners repeated per triangle, some
    // triangles collapsed), made into an object as the STL command makes it.
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::PlateWithHoles(20.0, 5.0, 64, {3.0, 5.0})));
    doc->SetGeometry(model);
    const std::shared_ptr<rvPolygonObject> part = OnlyObject(*doc);
    // A copy of the list, taken before anything is saved, so that the comparison after loading is
    // with the edges and ids as they were when the contours were picked.
    const PolygonEdgeList edges = *part->GetEdges();
    // Every outline the picker offers is chosen for one contour operation.
    auto contour = std::make_shared<rvOpContour>();
    contour->SetTool(camlib::test::MillimetreFlatTool(6));
    for (const PolygonEdge& edge : edges) {
        // The same bound of three points as in EdgeOf: a shorter edge picked here could not be
        // found again there, and the loop at the end of the test would fail on it.
        if (edge.polyline.Size() < 3) continue;
        ContourSelection picked(edge.polyline);
        // The selection is built from the polyline alone, so the id has to be set by hand. It is
        // what links the selection to its edge after loading; without it EdgeOf would find no
        // match.
        picked.uuid = edge.uuid;
        contour->AddContour(picked);
    }
    // Both rims of both holes and the plate's top and bottom outline.
    EXPECT_EQ(contour->GetContours()->size(), 6u);
    doc->GetJob()->AddOperation(contour);

    ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "plate.rvf";
    std::wstring error;
    ASSERT_TRUE(SaveJobFile(doc.get(), path.wstring(), error)) << ToNarrow(error);
    auto read = std::make_shared<CRiveltoDoc>();
    ASSERT_TRUE(LoadJobFile(read.get(), path.wstring(), error)) << ToNarrow(error);

    const std::shared_ptr<rvPolygonObject> reopened = OnlyObject(*read);
    ASSERT_NE(reopened, nullptr);
    // Every corner and normal to the bit, so that a calculation on the part
    // opened again gives the same moves.
    const std::vector<CFace> triangles = part->GetTriangles();
    const std::vector<CFace> readTriangles = reopened->GetTriangles();
    ASSERT_EQ(readTriangles.size(), triangles.size());
    // Compares the bits and not the values, so that even 0.0 against -0.0 would count as a change.
    // The sizes must be asserted equal first, since memcmp reads triangles.size() faces from both
    // arrays whatever the second one holds.
    EXPECT_EQ(std::memcmp(readTriangles.data(), triangles.data(), triangles.size() * sizeof(CFace)), 0);
    const PolygonEdgeList again = *reopened->GetEdges();
    EXPECT_EQ(again.size(), edges.size());
    // The sizes are only expected to be equal, not asserted, so the loop stops at the shorter
    // list: a lost edge is then reported together with the first index at which the lists part,
    // without reading past the end.
    for (std::size_t i = 0; i < std::min(edges.size(), again.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i].uuid, edges[i].uuid);
        // A tolerance of 0.0 asks for the same points exactly. Together with the ids compared in
        // order, this also holds the order of the edges in the file.
        EXPECT_TRUE(SamePoints(again[i].polyline, edges[i].polyline, 0.0));
    }

    const auto ops = read->GetJob()->GetSetup(0)->GetOperations();
    ASSERT_EQ(ops.size(), 1u);
    auto readContour = std::dynamic_pointer_cast<rvOpContour>(ops[0]);
    ASSERT_NE(readContour, nullptr);
    ASSERT_EQ(readContour->GetContours()->size(), contour->GetContours()->size());
    for (const ContourSelection& selection : *readContour->GetContours()) {
        SCOPED_TRACE(selection.uuid);
        const PolygonEdge* edge = EdgeOf(*reopened, selection);
        ASSERT_NE(edge, nullptr);
        // Two members of the file are compared with each other here: the path stored in the
        // operation's selection and the polyline of the part's edge with the same id. They were
        // equal when picked and must still be so after each has been written and read on its own.
        EXPECT_TRUE(SamePoints(edge->polyline, selection.path, 0.0));
    }
}

TEST(JobFile, AQuickFlipJobKeepsItsBottomSetUpAsTheUserPlacedIt)
{
    auto doc = FullDocument(CJob::kQuickFlip);
    const std::string bytes = Bytes(*doc);
    auto read = Read(bytes);
    // Equal bytes alone would not show that the bottom set-up was read as placed, so its values
    // are checked one by one below.
    EXPECT_EQ(Bytes(*read), bytes);
    const CJob& job = *read->GetJob();
    EXPECT_TRUE(job.IsQuickFlip());
    ASSERT_EQ(job.GetSetupCount(), 2u);
    const std::shared_ptr<cam_setup> bottom = job.GetSetup(1);
    // The bottom's own stock, frame and depth are checked as plain numbers. The origin (20, 15,
    // 10) is the middle of this block in x and y, (2 + 38) / 2 and (2 + 28) / 2, at its greatest
    // z, 10. A depth of 8 differs from the 12 of the top set-up, so taking the top's value for the
    // bottom would be noticed.
    EXPECT_EQ(bottom->GetStock()->GetBounds().min, Point(2, 2, 0));
    EXPECT_EQ(bottom->GetStock()->GetBounds().max, Point(38, 28, 10));
    EXPECT_EQ(bottom->GetFrame().GetOrigin(), Point(20, 15, 10));
    EXPECT_EQ(bottom->GetFrame().ZAxis(), Point(0, 0, -1));
    EXPECT_EQ(bottom->GetMaxDepth(), 8.0);
    const auto ops = bottom->GetOperations();
    ASSERT_EQ(ops.size(), 1u);
    // The id has to survive the file, not only the number of operations: a bottom operation read
    // back under a new id would no longer be the one the document held.
    EXPECT_EQ(ops[0]->GetId(), doc->GetJob()->GetSetup(1)->GetOperations()[0]->GetId());
    EXPECT_EQ(job.GetSetup(0)->OperationCount(), 2);
    // The bottom set-up gets the job's settings like every other.
    EXPECT_EQ(bottom->GetMachineMargin(), 3.0);
    EXPECT_NEAR(ops[0]->GetTolerance().GetMM(), 0.01, 1e-12);
}

TEST(JobFile, PlainJsonReadsLikeTheCompressedFile)
{
    auto doc = FullDocument(CJob::kTwoSided);
    const std::string bytes = Bytes(*doc);
    // The same reader gets the inflated text with nothing to tell it that this is not compressed.
    // Writing the result again gives the compressed file, so the form a job was read from leaves
    // no trace in the next save.
    auto read = Read(Inflated(bytes));
    EXPECT_EQ(Bytes(*read), bytes);
}

TEST(JobFile, AFileWithoutTheBottomSetUpDerivesItAsBefore)
{
    auto doc = FullDocument(CJob::kTwoSided);
    auto read = ReadWithout(*doc, "bottomSetup");
    const CJob& job = *read->GetJob();
    ASSERT_EQ(job.GetSetupCount(), 2u);
    // Zero on the top's corner, (0, 0, 12): seen from below, (0, 30, 0).
    EXPECT_EQ(job.GetSetup(1)->GetFrame().GetOrigin(), Point(0, 30, 0));
    EXPECT_EQ(job.GetSetup(1)->OperationCount(), 2);
    // The document's text holds a bottomSetup member, or ReadWithout would have failed to remove
    // it. Equal texts therefore mean that the bottom set-up worked out on reading is, member for
    // member, the one that had been written.
    EXPECT_EQ(Text(*read), Text(*doc));
}

TEST(JobFile, AWholeStockJobKeepsTheDistanceAroundTheGeometryTheUserSet)
{
    auto doc = FullDocument(CJob::kThreeAxis);
    // The order matters: the distance of 7 is set first, while the margin still means the distance
    // around the geometry, and the whole stock is switched on after it. From then on the margin in
    // force is 0 and the 7 has to be remembered apart.
    doc->GetJob()->SetMachineMargin(7);
    doc->GetJob()->SetMachineWholeStock(true);
    auto read = Read(Bytes(*doc));
    CJob& job = *read->GetJob();
    EXPECT_TRUE(job.GetMachineWholeStock());
    EXPECT_EQ(job.GetMachineMargin(), 0.0);
    // Switching the whole stock off must bring back the 7, which can only have come from the
    // file's geometryMargin, as the margin in force was read as 0. The save that follows then
    // writes 7.0 as machineMargin.
    job.SetMachineWholeStock(false);
    EXPECT_EQ(job.GetMachineMargin(), 7.0);
    EXPECT_NE(Inflated(Bytes(*read)).find("\n\"machineMargin\":7.0,\n"), std::string::npos);

    // An older file, without the distance kept apart, has the margin read.
    auto older = ReadWithout(*doc, "geometryMargin");
    // The document still machines its whole stock, so its file says 0 for machineMargin. With
    // geometryMargin taken out, that 0 is the only distance left to go back to, and the 7 is not
    // recovered.
    older->GetJob()->SetMachineWholeStock(false);
    EXPECT_EQ(older->GetJob()->GetMachineMargin(), 0.0);
}

TEST(JobFile, WritesTheMembersAsTheFileFormatNamesThem)
{
    auto doc = FullDocument(CJob::kThreeAxis);
    const std::string text = Inflated(Bytes(*doc));
    // Each string includes the line break before it and the comma or brace after it, so it matches
    // a whole line and not part of a longer number or key. The first one also holds that version
    // is the last member. Note that machineWholeStock is written as the number 0.0 while units and
    // isPoly are written as true or false, a difference that other readers of the file depend on.
    for (const char* line : {"\n\"version\":1\n}\n", "\n\"magic\":\"RVV1\",\n", "\n\"units\":true,\n",
                             "\n\"isPoly\":true,\n", "\n\"jobType\":0,\n", "\n\"machineWholeStock\":0.0,\n",
                             "\n\"retract\":2.54,\n", "\n\"maxDepth\":12.0,\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("bottomSetup"), std::string::npos);  // one set-up
}

// A document's state as far as a load could change it.
struct Snapshot {
    // Geometry and job are held by shared_ptr, which keeps the old objects alive during the read.
    // A new object can then not take the address of an old one, so comparing pointers tells
    // reliably whether one was replaced. The text covers the other way to change: the same objects
    // edited in place.
    std::shared_ptr<CGeometry> geometry;
    std::shared_ptr<CJob> job;
    std::string text;

    explicit Snapshot(CRiveltoDoc& doc) : geometry(doc.GetGeometry()), job(doc.GetJob()), text(Text(doc)) {}
};

// One way to spoil a file. The function make is given both forms of the same good job, the
// compressed bytes for cuts and flipped bits and the text for edits of a member, and uses the one
// it needs. The message is the whole error expected, not a part of it.
struct BadFileCase {
    const char* name;
    std::function<std::string(const std::string& bytes, const std::string& text)> make;
    std::wstring message;
};

// Changes a good job by one edit and compresses it again, so that the reader gets as far as the
// edited member and does not stop at the compression. Mind that operator[] adds a member that is
// not there, as OperationElement uses it: a misspelt key in an edit fails nothing here and shows
// only as the wrong outcome of the read.
std::string Edited(const std::string& text, const std::function<void(json_value&)>& edit)
{
    json_value json;
    EXPECT_TRUE(json.Parse(text));
    edit(json);
    std::string out;
    json.ToString(out);
    std::string bytes;
    EXPECT_TRUE(Compress(out, bytes));
    return bytes;
}

const std::wstring kCutShort = L"The compressed data is damaged or cut short";
const std::wstring kNotAJobFile = L"The file is not a job file";

// Builds the error as the reader words it. DamagedMember("stock") ends with the key in quotes;
// with a detail, as in DamagedMember("jobType", L"7; it must be 0, 1 or 2"), the detail follows in
// brackets after the quoted key.
std::wstring DamagedMember(const char* key, const wchar_t* detail = nullptr)
{
    std::wstring text = L"The job file is damaged; this member cannot be read: \"" + ToWide(key) + L"\"";
    if (detail) text += std::wstring(L" (") + detail + L")";
    return text;
}

TEST(JobFile, ADamagedOrForeignFileLeavesTheDocumentExactlyAsItWasAndSaysWhy)
{
    const BadFileCase cases[] = {
        {"cut after one byte", [](const std::string& b, const std::string&) { return b.substr(0, 1); }, kCutShort},
        {"cut after the header", [](const std::string& b, const std::string&) { return b.substr(0, 2); }, kCutShort},
        {"cut after ten bytes", [](const std::string& b, const std::string&) { return b.substr(0, 10); }, kCutShort},
        {"cut in half", [](const std::string& b, const std::string&) { return b.substr(0, b.size() / 2); },
         kCutShort},
        {"the last byte missing", [](const std::string& b, const std::string&) { return b.substr(0, b.size() - 1); },
         kCutShort},
        {"one byte flipped inside the stream",
         [](const std::string& b, const std::string&) {
             std::string damaged = b;
             // The exclusive or with 0x10 turns over a single bit, so the byte is certain to
             // differ from what it was. The length stays the same: the damage must be noticed from
             // the content, not from an early end.
             damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
             return damaged;
         },
         kCutShort},
        {"empty", [](const std::string&, const std::string&) { return std::string(); }, kNotAJobFile},
        {"plain text", [](const std::string&, const std::string&) { return std::string("G0 X1 Y2\nM2\n"); },
         kNotAJobFile},
        {"another JSON document",
         [](const std::string&, const std::string&) { return std::string("{\"GLOBAL_PREFS\":{\"DisplayMM\":true}}"); },
         kNotAJobFile},
        {"a JSON array", [](const std::string&, const std::string&) { return std::string("[1, 2, 3]"); },
         kNotAJobFile},
        {"\"units\" false",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j["units"].SetBool(false); });
         },
         L"The job file's lengths are not in millimetres"},
        {"another magic",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j["magic"].SetString("RVV2"); });
         },
         kNotAJobFile},
        {"version 2",
         [](const std::string&, const std::string& t) {
             // A version above the one known gets a message of its own, since a newer program can
             // still open the file. Version 0 and no version at all, in the next two cases, are
             // taken as a sign that the file is not a job file.
             return Edited(t, [](json_value& j) { j["version"].SetInt(2); });
         },
         L"The job file was made by a newer version of the program"},
        {"version 0",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j["version"].SetInt(0); });
         },
         kNotAJobFile},
        {"no version",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j.RemoveMember("version"); });
         },
         kNotAJobFile},
        {"a relief without its member",
         [](const std::string&, const std::string& t) {
             // With isPoly false the reader looks for a relief instead of a model. The model is
             // still in the file, but it must not be used in the relief's place; the error names
             // the member looked for.
             return Edited(t, [](json_value& j) { j["isPoly"].SetBool(false); });
         },
         DamagedMember("relief")},
        {"an outline list of the wrong type",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j["machineBoundary"].SetString("none"); });
         },
         DamagedMember("machineBoundary")},
        {"no job type",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j.RemoveMember("jobType"); });
         },
         DamagedMember("jobType")},
        {"a model coordinate that is not a number",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) {
                 // Takes x from the first corner of the first triangle of the first object. The
                 // error names only the top member, model, and gives the cause from deep inside it
                 // as the detail.
                 j["model"]["objects"].At(0)["triangles"].At(0).At(0).RemoveMember("x");
             });
         },
         DamagedMember("model", L"Cannot Read Double")},
        {"a stock of the wrong type",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j["stock"].SetInt(3); });
         },
         DamagedMember("stock")},
        {"a retract clearance beyond any number (written as null)",
         [](const std::string&, const std::string& t) {
             // The product exceeds the greatest double and becomes infinity, which JSON has no
             // number for. The file then holds null, so the reader reports that retract is not a
             // number and not that it is out of range.
             return Edited(t, [](json_value& j) { j["retract"].SetDouble(1e308 * 10); });
         },
         L"'retract' is not a number; it must lie between -10000 and 10000 mm"},
        {"a bottom set-up without a frame",
         [](const std::string&, const std::string& t) {
             return Edited(t, [](json_value& j) { j["bottomSetup"].RemoveMember("frame"); });
         },
         DamagedMember("bottomSetup")},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file comes from a two-sided job and is read into a quick-flip one. Had both been of
        // the same kind, a member taken over from the refused file could equal the one already
        // there and go unnoticed.
        auto source = FullDocument(CJob::kTwoSided);
        const std::string bytes = Bytes(*source);
        const std::string damaged = c.make(bytes, Inflated(bytes));

        auto doc = FullDocument(CJob::kQuickFlip);
        const Snapshot before(*doc);
        // Made after the document is complete, so the events it records can come only from the
        // read under test. A refused file must not raise any: a watcher told of a change would
        // look for one that did not happen.
        RecordingWatcher watcher;
        std::wstring error;
        EXPECT_FALSE(ReadJobBytes(doc.get(), damaged, error));
        EXPECT_EQ(error, c.message) << ToNarrow(error);
        // Same pointers and same text together mean that nothing was replaced and nothing was
        // changed in place. Most of these files are refused only after some members have been
        // read, so the reader must not touch the document before the whole job has proved good.
        EXPECT_EQ(doc->GetGeometry(), before.geometry);
        EXPECT_EQ(doc->GetJob(), before.job);
        EXPECT_EQ(Text(*doc), before.text);
        EXPECT_TRUE(watcher.events.empty());
    }
}

TEST(JobFile, HostileNumbersRefuseTheFileNamingTheMember)
{
    // Numbers a hand or another program may write, each beyond what a job
    // can hold: the file is refused by its member and changes nothing.
    struct Case {
        // Unlike BadFileCase, message here is compared only as the start of the error, so a row
        // may leave out the details that follow the member's name.
        const char* name;
        std::function<void(json_value&)> edit;
        std::wstring message;  // the start of the error
    } cases[] = {
        {"a depth of 2e9", [](json_value& j) { j["maxDepth"].SetDouble(2e9); }, DamagedMember("maxDepth")},
        {"a depth of 1e300", [](json_value& j) { j["maxDepth"].SetDouble(1e300); }, DamagedMember("maxDepth")},
        {"a tolerance of -1", [](json_value& j) { j["tolerance"].SetDouble(-1); }, DamagedMember("tolerance")},
        {"a margin of 1e300", [](json_value& j) { j["machineMargin"].SetDouble(1e300); },
         DamagedMember("machineMargin")},
        {"program zero at x 2e9", [](json_value& j) { j["programZero"]["x"].SetDouble(2e9); },
         DamagedMember("programZero.x", L"2000000000 mm; it must lie between -1000000 and 1000000 mm")},
        {"a stock corner at 1e300", [](json_value& j) { j["stock"]["max"]["y"].SetDouble(1e300); },
         DamagedMember("stock.max.y", L"1e+300 mm; it must lie between -1000000 and 1000000 mm")},
        {"a bottom set-up's corner at -1e300",
         [](json_value& j) { j["bottomSetup"]["stock"]["min"]["z"].SetDouble(-1e300); },
         DamagedMember("bottomSetup.stock.min.z", L"-1e+300 mm; it must lie between -1000000 and 1000000 mm")},
        {"a bottom set-up's zero at 1e300",
         [](json_value& j) { j["bottomSetup"]["frame"]["origin"]["y"].SetDouble(1e300); },
         DamagedMember("bottomSetup.frame.origin.y", L"1e+300 mm; it must lie between -1000000 and 1000000 mm")},
        {"an outline's point at 1e300", [](json_value& j) { j["machineBoundary"].At(0).At(1)["x"].SetDouble(1e300); },
         DamagedMember("machineBoundary[0][1].x", L"1e+300 mm; it must lie between -1000000 and 1000000 mm")},
        {"a tool of 2e9 flutes", [](json_value& j) { j["machineOps"].At(1)["tool"]["numFlutes"].SetDouble(2e9); },
         DamagedMember("machineOps", L"The tool was not used: ")},
        {"a tool of -1 flutes", [](json_value& j) { j["machineOps"].At(1)["tool"]["numFlutes"].SetInt(-1); },
         DamagedMember("machineOps", L"The tool was not used: ")},
        {"a tool 1e300 wide", [](json_value& j) { j["machineOps"].At(1)["tool"]["diameter"].SetDouble(1e300); },
         DamagedMember("machineOps", L"The tool was not used: ")},
        {"a bottom set-up's depth of 1e300",
         [](json_value& j) { j["bottomSetup"]["maxDepth"].SetDouble(1e300); },
         DamagedMember("bottomSetup.maxDepth")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quick-flip source has a bottom set-up of its own in the file, which the cases that
        // edit bottomSetup need; the target is two-sided so that anything taken over would show.
        auto source = FullDocument(CJob::kQuickFlip);
        const std::string damaged = Edited(Inflated(Bytes(*source)), c.edit);

        auto doc = FullDocument(CJob::kTwoSided);
        const Snapshot before(*doc);
        std::wstring error;
        EXPECT_FALSE(ReadJobBytes(doc.get(), damaged, error));
        // A tool's message goes on with its name, member, value and range.
        const std::wstring expected = c.message.back() == L')' ? c.message.substr(0, c.message.size() - 1) : c.message;
        EXPECT_EQ(error.substr(0, expected.size()), expected) << ToNarrow(error);
        EXPECT_EQ(doc->GetJob(), before.job);
        EXPECT_EQ(Text(*doc), before.text);
    }
}

TEST(JobFile, SettingsNoPromptCouldHaveSetRefuseTheFileNamingTheMember)
{
    // The job type is 0, 1 or 2; the tolerance and the distances around the
    // geometry lie within what their prompts can set in either unit
    // (0.00025 to 0.15 mm, and 0.002 to 50.8 mm or 0 while the whole stock
    // is machined); a depth is 0, or from 0.001 mm (what a program prints)
    // to 10 m; a flag is 0 or 1, or true or false. Each case edits the file
    // of a quick-flip job, whose depths are 12 and 8.
    struct Case {
        // A row with an empty message expects the file to open and gives a check in opened; a row
        // with a message expects refusal and leaves opened null. The two members have to be filled
        // in accordingly, as the loop calls opened on the word of the message alone.
        const char* name;
        std::function<void(json_value&)> edit;
        std::wstring message;  // empty: the file opens
        std::function<bool(CJob&)> opened;
    };
    const auto number = [](const char* key, double value) {
        // Key and value are captured by copy, because the function made here runs long after
        // number has returned. The key is a pointer to a string literal, which lasts as long as
        // the program.
        return [key, value](json_value& j) { j[key].SetDouble(value); };
    };
    // Compared with == on purpose: a limit such as 0.00025, or 0.005 * 25.4 for 0.005 inch, has to
    // pass through the file's text and come back as the same double. This works only while the
    // writer gives numbers all the digits they need.
    const auto tolerance = [](double mm) { return [mm](CJob& job) { return job.GetTolerance() == mm; }; };
    const auto margin = [](double mm) { return [mm](CJob& job) { return job.GetMachineMargin() == mm; }; };
    const auto depths = [](double top, double bottom) {
        return [top, bottom](CJob& job) {
            // Both depths are checked each time, so that an edit of the top's depth shows that it
            // left the bottom's 8 alone, and an edit of the bottom's that it left the top's 12.
            return job.GetSetup(0)->GetMaxDepth() == top && job.GetSetup(1)->GetMaxDepth() == bottom;
        };
    };
    const auto flag = [](const char* key, bool value) {
        return [key, value](json_value& j) { j[key].SetBool(value); };
    };
    const auto whole = [](bool machined) {
        return [machined](CJob& job) { return job.GetMachineWholeStock() == machined; };
    };
    const auto bottomDepth = [](double value) {
        // A separate helper because number reaches only members at the top level, and the bottom
        // set-up's depth lies one level further down under the same key as the top's.
        return [value](json_value& j) { j["bottomSetup"]["maxDepth"].SetDouble(value); };
    };
    // The rows stand in pairs around each limit. The greatest margin, for example, is 2 inches,
    // 2.0 * 25.4 = 50.8 mm: 50 and 50.8 open and 51 is refused. Zero is a value of its own for
    // margins and depths, so what lies between it and the least is refused as well: 0.001 as a
    // margin, 0.0009 and the denormal 1e-320 as a depth. A flag is tried as a double, an integer
    // and a boolean, since each is a different type in the JSON.
    const Case cases[] = {
        {"job type 7", number("jobType", 7), DamagedMember("jobType", L"7; it must be 0, 1 or 2"), nullptr},
        {"job type 1.5", number("jobType", 1.5), DamagedMember("jobType", L"1.5; it must be 0, 1 or 2"), nullptr},
        {"job type -1", number("jobType", -1), DamagedMember("jobType", L"-1; it must be 0, 1 or 2"), nullptr},
        {"job type 2 written as 2.0", number("jobType", 2.0), L"", [](CJob& job) { return job.IsQuickFlip(); }},
        {"tolerance 0", number("tolerance", 0),
         DamagedMember("tolerance", L"0 mm; it must lie between 0.00025 and 0.15 mm"), nullptr},
        {"tolerance 10", number("tolerance", 10),
         DamagedMember("tolerance", L"10 mm; it must lie between 0.00025 and 0.15 mm"), nullptr},
        {"tolerance just above its range", number("tolerance", 0.1501),
         DamagedMember("tolerance", L"0.1501 mm; it must lie between 0.00025 and 0.15 mm"), nullptr},
        {"the least tolerance", number("tolerance", 0.00025), L"", tolerance(0.00025)},
        {"the greatest tolerance", number("tolerance", 0.15), L"", tolerance(0.15)},
        {"the greatest tolerance in inches", number("tolerance", 0.005 * 25.4), L"", tolerance(0.005 * 25.4)},
        {"a margin of -50", number("machineMargin", -50),
         DamagedMember("machineMargin", L"-50 mm; it must be 0, or lie between 0.002 and 50.8 mm"), nullptr},
        {"a margin between 0 and the least", number("machineMargin", 0.001),
         DamagedMember("machineMargin", L"0.001 mm; it must be 0, or lie between 0.002 and 50.8 mm"), nullptr},
        {"a margin of 51", number("machineMargin", 51),
         DamagedMember("machineMargin", L"51 mm; it must be 0, or lie between 0.002 and 50.8 mm"), nullptr},
        {"a distance around the geometry of 60", number("geometryMargin", 60),
         DamagedMember("geometryMargin", L"60 mm; it must be 0, or lie between 0.002 and 50.8 mm"), nullptr},
        {"no margin (the whole stock)", number("machineMargin", 0), L"", margin(0)},
        {"the least margin", number("machineMargin", 0.002), L"", margin(0.002)},
        {"the greatest margin in millimetres", number("machineMargin", 50), L"", margin(50)},
        {"the greatest margin in inches", number("machineMargin", 2.0 * 25.4), L"", margin(2.0 * 25.4)},
        {"a depth of -5", number("maxDepth", -5),
         DamagedMember("maxDepth", L"-5 mm; it must be 0, or lie between 0.001 and 10000 mm"), nullptr},
        {"a depth just below 0", number("maxDepth", -0.001),
         DamagedMember("maxDepth", L"-0.001 mm; it must be 0, or lie between 0.001 and 10000 mm"), nullptr},
        {"a denormal depth", number("maxDepth", 1e-320),
         DamagedMember("maxDepth", L"1e-320 mm; it must be 0, or lie between 0.001 and 10000 mm"), nullptr},
        {"a depth below the least", number("maxDepth", 0.0009),
         DamagedMember("maxDepth", L"0.0009 mm; it must be 0, or lie between 0.001 and 10000 mm"), nullptr},
        {"a depth beyond the greatest", number("maxDepth", 10000.5),
         DamagedMember("maxDepth", L"10000.5 mm; it must be 0, or lie between 0.001 and 10000 mm"), nullptr},
        {"a bottom set-up's depth of -5", bottomDepth(-5),
         DamagedMember("bottomSetup.maxDepth", L"-5 mm; it must be 0, or lie between 0.001 and 10000 mm"), nullptr},
        {"a bottom set-up's denormal depth", bottomDepth(1e-320),
         DamagedMember("bottomSetup.maxDepth", L"1e-320 mm; it must be 0, or lie between 0.001 and 10000 mm"),
         nullptr},
        {"a depth of 5", number("maxDepth", 5), L"", depths(5, 8)},
        {"no depth", number("maxDepth", 0), L"", depths(0, 8)},
        {"the least depth", number("maxDepth", 0.001), L"", depths(0.001, 8)},
        {"the greatest depth", number("maxDepth", 10000), L"", depths(10000, 8)},
        {"a bottom set-up's depth of 5", bottomDepth(5), L"", depths(12, 5)},
        {"a flag of 0.5", number("machineWholeStock", 0.5),
         DamagedMember("machineWholeStock", L"0.5; it must be 0 or 1, or true or false"), nullptr},
        {"a flag of 2", number("machineWholeStock", 2),
         DamagedMember("machineWholeStock", L"2; it must be 0 or 1, or true or false"), nullptr},
        {"a flag of -1", number("machineWholeStock", -1),
         DamagedMember("machineWholeStock", L"-1; it must be 0 or 1, or true or false"), nullptr},
        {"a flag written as a word", [](json_value& j) { j["machineWholeStock"].SetString("yes"); },
         L"'machineWholeStock' is not a number; it must be 0 or 1, or true or false", nullptr},
        {"the flag 1", number("machineWholeStock", 1), L"", whole(true)},
        {"the flag 0", number("machineWholeStock", 0), L"", whole(false)},
        {"the flag 1 written as an integer", [](json_value& j) { j["machineWholeStock"].SetInt(1); }, L"",
         whole(true)},
        {"the flag 0 written as an integer", [](json_value& j) { j["machineWholeStock"].SetInt(0); }, L"",
         whole(false)},
        {"the flag 2 written as an integer", [](json_value& j) { j["machineWholeStock"].SetInt(2); },
         DamagedMember("machineWholeStock", L"2; it must be 0 or 1, or true or false"), nullptr},
        {"the flag true", flag("machineWholeStock", true), L"", whole(true)},
        {"the flag false", flag("machineWholeStock", false), L"", whole(false)},
    };
    // Made once for all rows: Edited parses it into a new tree each time, so no row sees the edit
    // of another.
    const std::string text = Inflated(Bytes(*FullDocument(CJob::kQuickFlip)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string edited = Edited(text, c.edit);
        auto doc = FullDocument(CJob::kTwoSided);
        const Snapshot before(*doc);
        std::wstring error;
        EXPECT_EQ(ReadJobBytes(doc.get(), edited, error), c.message.empty());
        // With an empty message this also requires that a successful read leaves no error text
        // behind.
        EXPECT_EQ(error, c.message) << ToNarrow(error);
        if (!c.message.empty()) {
            EXPECT_EQ(doc->GetJob(), before.job);
            EXPECT_EQ(Text(*doc), before.text);
        } else {
            // The target was a two-sided job with values of its own, so passing the check takes
            // the file's value. The row for job type 2 relies on it: only the file can have turned
            // the job into a quick flip.
            EXPECT_TRUE(c.opened(*doc->GetJob()));
        }
    }
}

TEST(JobFile, TextAfterTheJobRefusesTheFile)
{
    const std::string text = Inflated(Bytes(*FullDocument(CJob::kQuickFlip)));
    const std::wstring kTextAfter = L"The job file is damaged: there is text after the end of the job";
    struct Case {
        const char* name;
        std::string after;
        bool compressed;
        std::wstring message;
    };
    const Case cases[] = {
        {"a second object", "\n{\"jobType\": 0}", false, kTextAfter},
        {"a second object, compressed", "{}", true, kTextAfter},
        {"garbage", "garbage", false, kTextAfter},
        {"a NUL byte", std::string("\n\0", 2), true, kTextAfter},
        {"a closing brace too many", "}", false, kTextAfter},
        {"white space only", " \n\t\r\n", false, L""},
        {"white space only, compressed", "\n", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = text + c.after;
        // The addition goes inside the compressed data, after the job's closing brace, and not
        // behind the compressed stream. The reader has to find it in the inflated text.
        if (c.compressed) {
            std::string deflated;
            ASSERT_TRUE(Compress(bytes, deflated));
            bytes = deflated;
        }
        auto doc = FullDocument(CJob::kTwoSided);
        const Snapshot before(*doc);
        std::wstring error;
        EXPECT_EQ(ReadJobBytes(doc.get(), bytes, error), c.message.empty());
        EXPECT_EQ(error, c.message) << ToNarrow(error);
        if (!c.message.empty()) EXPECT_EQ(Text(*doc), before.text);
        else EXPECT_TRUE(doc->GetJob()->IsQuickFlip());
    }
    // A first value that is no object holds no job to be followed.
    for (const char* bytes : {"5 garbage", "[1] {}", "\"job\" 1"}) {
        SCOPED_TRACE(bytes);
        auto doc = FullDocument(CJob::kTwoSided);
        std::wstring error;
        EXPECT_FALSE(ReadJobBytes(doc.get(), bytes, error));
        // The error is not the one about text after the job, although each of these has some: what
        // the first value is gets judged before what follows it.
        EXPECT_EQ(error, L"The file is not a job file");
    }
}

TEST(JobFile, AFileThatCannotBeOpenedOrReadChangesNothing)
{
    ScratchDir dir;
    // A folder exists but holds no bytes to read, so it gets past the opening and fails at the
    // read. That gives the second of the two errors below; an absent file gives the first.
    fs::create_directory(fs::path(dir.Path()) / "folder.rvf");
    // What the file system said, before anything about the text.
    const struct {
        const char* name;
        const wchar_t* error;
    } cases[] = {
        {"absent.rvf", L"The job file cannot be opened: No such file or directory"},
        {"folder.rvf", L"The job file cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = FullDocument(CJob::kThreeAxis);
        const Snapshot before(*doc);
        std::wstring error;
        EXPECT_FALSE(LoadJobFile(doc.get(), (fs::path(dir.Path()) / c.name).wstring(), error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(doc->GetJob(), before.job);
        EXPECT_EQ(Text(*doc), before.text);
    }
}

TEST(JobFile, ASuccessfulLoadTellsTheWatchersOfTheNewGeometryAndStock)
{
    const std::string bytes = Bytes(*FullDocument(CJob::kTwoSided));
    auto doc = std::make_shared<CRiveltoDoc>();
    RecordingWatcher watcher;
    std::wstring error;
    ASSERT_TRUE(ReadJobBytes(doc.get(), bytes, error));
    // Holds both the number and the order of the events: one for the geometry, then one for the
    // stock. A second event of either kind, for example from building the bottom set-up, would
    // fail here.
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"geometry changed", "stock changed"}));
    // The stock handed to the watcher must be the very object the document's job now holds. Had
    // the event been raised before the new job was in place, the two would differ.
    EXPECT_EQ(watcher.stocks.front(), doc->GetJob()->GetStock());
}

TEST(JobFile, ASaveThatFailsLeavesTheOldFileWholeAndNoTemporaryFile)
{
    ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "part.rvf";
    const std::string old = "the job saved before\n";
    WriteFile(path, old);
    auto doc = FullDocument(CJob::kTwoSided);
    std::wstring error;
    {
        // The limit is kept in a block of its own because it must be gone before the full save at
        // the end of the test, which needs more than these 64 bytes. The save under the limit can
        // start its file but not finish it.
        rv::test::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(SaveJobFile(doc.get(), path.wstring(), error));
    }
    // rfind with position 0 tests whether the error starts with this text. What follows is the
    // system's reason, which is left open here.
    EXPECT_EQ(error.rfind(L"The job file cannot be written: ", 0), 0u) << ToNarrow(error);
    EXPECT_EQ(FileBytes(path), old);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()))) left.push_back(entry.path().filename());
    // The whole listing is compared, so a temporary file left behind under any name fails the test
    // without the test having to know how such files are called.
    EXPECT_EQ(left, std::vector<fs::path>{"part.rvf"});

    // A folder that is a file: nothing can be created there.
    error.clear();
    // The path goes through part.rvf as if it were a folder, so creating a file there fails before
    // a byte is written. The error says created, not written, which tells the two failures apart.
    EXPECT_FALSE(SaveJobFile(doc.get(), (path / "inner.rvf").wstring(), error));
    EXPECT_EQ(error, L"The job file cannot be created: Not a directory");
    EXPECT_EQ(FileBytes(path), old);

    // Saved in full, the file is replaced.
    ASSERT_TRUE(SaveJobFile(doc.get(), path.wstring(), error)) << ToNarrow(error);
    EXPECT_EQ(FileBytes(path), Bytes(*doc));
}

TEST(JobFile, OnlyAPartMadeOfTrianglesOrAReliefIsSaved)
{
    ScratchDir dir;
    auto doc = FullDocument(CJob::kThreeAxis);
    // Without geometry the document has neither triangles nor a relief to save. The refusal has to
    // come before the file is created, which is why the test looks for it on disk afterwards.
    doc->SetGeometry(nullptr);
    std::wstring error;
    EXPECT_FALSE(SaveJobFile(doc.get(), (fs::path(dir.Path()) / "part.rvf").wstring(), error));
    EXPECT_EQ(error, L"Only a part made of triangles or a relief can be saved in a job file");
    EXPECT_FALSE(fs::exists(fs::path(dir.Path()) / "part.rvf"));
}

// A file from before numbers were written in full: every number with a
// fraction or an exponent as printf's "%f" wrote it, six decimals.
std::string WithSixDecimals(const std::string& text)
{
    // Group 1 is the fraction and group 2 the exponent. A match with neither is an integer and is
    // copied as it stands, so counts, ids and versions keep their form: 12 stays 12, while 2.54
    // becomes 2.540000 and 1e-05 becomes 0.000010.
    static const std::regex number(R"(-?\d+(\.\d+)?(e[-+]\d+)?)");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
        const std::smatch& m = *it;
        // Copies what stands between the last number and this one. The tail after the last number
        // is added once the loop is over; without it the text would lose its closing braces.
        out.append(last, m[0].first);
        last = m[0].second;
        if (!m[1].matched && !m[2].matched) {
            out += m.str();
            continue;
        }
        // Room for any double: the greatest has 309 digits before the point, and with a sign, the
        // point, six decimals and the closing NUL that makes 318 characters.
        char fixed[400];
        std::snprintf(fixed, sizeof fixed, "%f", std::strtod(m.str().c_str(), nullptr));
        out += fixed;
    }
    out.append(last, text.cend());
    return out;
}

TEST(JobFile, AnOlderFileWithSixDecimalsStillReads)
{
    auto doc = FullDocument(CJob::kQuickFlip);
    const std::string older = WithSixDecimals(Inflated(Bytes(*doc)));
    // Makes sure that the text was really rewritten. Without this the test would read an ordinary
    // new file and pass.
    ASSERT_NE(older.find("\"retract\":2.540000"), std::string::npos);
    std::string compressed;
    ASSERT_TRUE(Compress(older, compressed));
    auto read = Read(compressed);
    // Exact equality is right here, since 2.540000 and 2.54 read as the same double. Only values
    // with more than six decimals lose anything.
    EXPECT_EQ(read->GetJob()->GetRetractHeightSetting(), 2.54);
    EXPECT_EQ(read->GetJob()->GetSetup(1)->GetOperations().size(), 1u);
    EXPECT_EQ(read->GetMaterial().name, kMaterialName);
    // Within the six decimals: every corner of the part.
    const auto part = OnlyObject(*read);
    const auto original = OnlyObject(*doc);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->TriangleCount(), original->TriangleCount());
    for (int i = 0; i < part->TriangleCount(); ++i) {
        // Rounding to six decimals moves a coordinate by at most 0.0000005, so a point moves by at
        // most that times the square root of 3, about 0.00000087 mm, which is within the 1e-6
        // allowed. The corner p1 of each triangle stands for the triangle.
        EXPECT_LE(Point(part->GetTriangle(i).p1).Distance(Point(original->GetTriangle(i).p1)), 1e-6) << i;
    }
}

// An operation element as the file would hold it after damage or from a
// newer program.
json_value OperationElement(const char* type, const char* description)
{
    // A null argument leaves its member out altogether, which is not the same as an empty string:
    // the test needs an element with no type and one with no description.
    json_value element;
    if (type) element["type"].SetString(type);
    if (description) element["description"].SetString(description);
    return element;
}

json_value DrillingWithBadLocations(const char* description)
{
    // Starts from what a real drilling writes, so the type is known and the rest is in order. Only
    // the locations are of the wrong type, which leads to the error about bad parameters and not
    // to the one about the type.
    rvOpDrilling drilling;
    drilling.SetName(ToWide(description));
    json_value element = drilling.ToJSON();
    element["locations"].SetString("none");
    return element;
}

TEST(JobFile, EveryToolpathThatReadsIsKeptAndEachOneThatDoesNotIsNamed)
{
    auto doc = FullDocument(CJob::kQuickFlip);
    json_value json;
    ASSERT_TRUE(json.Parse(Inflated(Bytes(*doc))));
    // Top: face, stock edges, then four that cannot be read between and
    // after readable ones. Bottom: its facing and one more that cannot.
    json_value& ops = json["machineOps"];
    // These have to be copies: the list they come from is emptied below before they are put back
    // in a new order.
    const json_value face = ops.At(0);
    const json_value edges = ops.At(1);
    json_value faceAgain = face;
    // A new id, as a toolpath with one already used is left out. The plain copy of face appended
    // last keeps its id and is there for exactly that.
    faceAgain["uuid"].SetString("MOP-face-again");
    faceAgain["description"].SetString("Face again");
    ops.SetArray();
    ops.Append(face);
    ops.Append(OperationElement("foo", "Pocket 3"));
    ops.Append(DrillingWithBadLocations("Contour 1"));
    ops.Append(edges);
    ops.Append(OperationElement(nullptr, "Spoilboard"));
    ops.Append(OperationElement("bar", nullptr));
    ops.Append(faceAgain);
    ops.Append(face);  // the first one's id again
    json["bottomSetup"]["machineOps"].Append(OperationElement("baz", "Bottom pocket"));
    std::string text;
    json.ToString(text);

    auto read = std::make_shared<CRiveltoDoc>();
    std::wstring error;
    std::wstring leftOut;
    ASSERT_TRUE(ReadJobBytes(read.get(), text, error, leftOut)) << ToNarrow(error);
    // Six in all: five from the top and one from the bottom, which is marked as such. The element
    // of type bar has no description, so it is named by its place in the file counted from 1: it
    // is at index 5 and becomes Toolpath 6. The last one is readable and would have been kept but
    // for its id.
    EXPECT_EQ(leftOut,
              L"6 toolpaths could not be read and were left out: Pocket 3 (unknown type 'foo'), Contour 1 (bad "
              L"parameters), Spoilboard (no type), Toolpath 6 (unknown type 'bar'), Face the top (the same id as "
              L"another toolpath), Bottom pocket (bottom set-up, unknown type 'baz')");
    const CJob& job = *read->GetJob();
    std::vector<std::wstring> names;
    for (const auto& op : job.GetSetup(0)->GetOperations()) names.push_back(op->GetName());
    const std::wstring edgesName = doc->GetJob()->GetSetup(0)->GetOperations().at(1)->GetName();
    // The three that remain keep the order of the file, although unreadable ones stood between
    // them. Order matters in a list of operations, so closing the gaps must not move any.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Face the top", edgesName, L"Face again"}));
    EXPECT_EQ(job.GetSetup(1)->OperationCount(), 1);
    // Saved over the file, the left-out toolpaths would be gone for good:
    // the job is not taken as saved.
    EXPECT_TRUE(job.IsModified());

    // One alone is told in the singular; a job read whole is not modified.
    json["machineOps"].EraseElement(7);
    json["machineOps"].EraseElement(5);
    json["machineOps"].EraseElement(4);
    json["machineOps"].EraseElement(2);
    json["bottomSetup"]["machineOps"].EraseElement(1);
    text.clear();
    json.ToString(text);
    ASSERT_TRUE(ReadJobBytes(read.get(), text, error, leftOut)) << ToNarrow(error);
    EXPECT_EQ(leftOut, L"1 toolpath could not be read and was left out: Pocket 3 (unknown type 'foo')");
    EXPECT_EQ(read->GetJob()->GetSetup(0)->OperationCount(), 3);
    ASSERT_TRUE(ReadJobBytes(read.get(), Bytes(*doc), error, leftOut)) << ToNarrow(error);
    // leftOut still held the sentence from the read before, so this also shows that a read with
    // nothing left out clears it. In the same way the job's modified mark must not carry over from
    // the earlier reads.
    EXPECT_EQ(leftOut, L"");
    EXPECT_FALSE(read->GetJob()->IsModified());
}

// One limit on the text for both directions, shown here with a limit the
// size of this small job's text: what saves also opens, and a job one byte
// too large is refused when saving, with both sizes in the message, rather
// than written as a file that would then not open.
TEST(JobFile, OneLimitOnTheTextHoldsForSavingAndOpening)
{
    auto doc = FullDocument(CJob::kThreeAxis);
    // The size of the uncompressed text, which is what the limit counts. The compressed file may
    // be much smaller, so its length on disk says nothing about whether it will open.
    const std::uint64_t size = Text(*doc).size();
    std::string bytes;
    std::wstring error;
    std::wstring leftOut;
    // The limit itself is allowed: a text of exactly size bytes saves and, just below, opens. One
    // byte less, size - 1, is the first limit that refuses it.
    ASSERT_TRUE(WriteJobBytes(doc.get(), bytes, error, size)) << ToNarrow(error);
    auto read = std::make_shared<CRiveltoDoc>();
    EXPECT_TRUE(ReadJobBytes(read.get(), bytes, error, leftOut, size)) << ToNarrow(error);
    EXPECT_EQ(Text(*read), Text(*doc));

    std::string refused;
    EXPECT_FALSE(WriteJobBytes(doc.get(), refused, error, size - 1));
    EXPECT_EQ(error, L"The job is too large to be saved: its file would hold " + std::to_wstring(size) +
                         L" bytes of text, more than the " + std::to_wstring(size - 1) +
                         L" bytes a job file may hold");
    // A refused save hands out no bytes at all, not even the part compressed before the limit was
    // passed, so a caller cannot write a cut-off file by mistake.
    EXPECT_TRUE(refused.empty());

    // The reader holds the same line, compressed or not.
    auto other = FullDocument(CJob::kTwoSided);
    const std::string before = Text(*other);
    EXPECT_FALSE(ReadJobBytes(other.get(), bytes, error, leftOut, size - 1));
    EXPECT_EQ(error.rfind(L"The compressed data inflates to more bytes than can be read:", 0), 0u) << ToNarrow(error);
    // The same text uncompressed is already over the limit as it arrives, so it is refused as a
    // file that is too large; the compressed one above passes the limit only while it is being
    // inflated. Hence the two different messages for one limit.
    EXPECT_FALSE(ReadJobBytes(other.get(), Inflated(bytes), error, leftOut, size - 1));
    EXPECT_EQ(error, L"The file is too large to be a job file");
    EXPECT_EQ(Text(*other), before);
}

}  // namespace

}  // namespace job_file_test
