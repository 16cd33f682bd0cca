// "open_stl_file" run by name through the executor, as the window runs it:
// admesh's ASCII and binary twins of one mesh give the same part with
// admesh's facet count and box; one table of the loader's cases (the count
// limit, a zero normal, the "units" parameter, the units question answered
// both ways and cancelled, and the files that must fail and change nothing);
// what a load does to the job and what it asks of the window and the queue.
#include "app/application.h"
#include "app/preferences.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/stl_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>

namespace open_stl_file_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::AsciiStl;
using rivelto::test::BinaryStl;
using rivelto::test::BoxFaces;
using rivelto::test::SphereFaces;
using rv::test::ScratchDir;

// The cast gives null when the document has no geometry or geometry of another type. PartTriangles
// turns that null into an empty list, while PartBox dereferences the result directly.
std::shared_ptr<CPolygonModel2> PartOf(CRiveltoDoc* doc)
{
    return std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
}

// The triangles of the document's part (its one object).
std::vector<CFace> PartTriangles(CRiveltoDoc* doc)
{
    const auto model = PartOf(doc);
    // Anything but exactly one object gives an empty list, so a caller's triangle count fails as
    // an ordinary expectation instead of dereferencing null or measuring the wrong object.
    if (!model || model->GetObjectCount() != 1) return {};
    return model->GetObject(0)->GetTriangles();
}

// Needs a polygon part in the document. The tests call it after a load that had to succeed, or
// after StartWithBox, whose box is still there when a later load fails.
BoundingBox PartBox(CRiveltoDoc* doc)
{
    Point lo, hi;
    PartOf(doc)->GetBounds(lo, hi);
    return BoundingBox(lo, hi);
}

// A number admesh printed after label.
double AdmeshValue(const std::string& out, const std::string& label)
{
    // The first occurrence of label counts, so label must be long enough to be unique up to the
    // value. std::stod skips the spaces after it and stops at the first character that cannot
    // belong to a number, such as a comma.
    const std::size_t at = out.find(label);
    EXPECT_NE(at, std::string::npos) << label << "\n" << out;
    // The expectation above does not stop the test, so a missing label still needs a value: -1e300
    // is far from every count and coordinate compared here, and those comparisons fail too instead
    // of std::stod throwing.
    return at == std::string::npos ? -1e300 : std::stod(out.substr(at + label.size()));
}

// Gives the tests a known starting part and a short way to build the command's parameters. The
// members app, ui, window and dir are not declared here; they come from AppFixture.
class OpenStl : public AppFixture {
protected:
    // Loads a 10 mm box, then forgets what that did: the part and job a
    // failed load must leave as they are.
    void StartWithBox()
    {
        // The table test calls this once per row, so the application is started on the first call
        // and reused, while the box is loaded afresh every time.
        if (!app) Start();
        const std::string box = dir.Write("first.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(10, 10, 10))));
        // With the units given no question is asked, and with no_orient no orientation is queued,
        // so the setup needs no scripted answers.
        ASSERT_TRUE(app->ExecuteCommand("open_stl_file", Params(box, R"({"units":"mm","no_orient":true})")));
        // The load puts its fit into the queue only when the pending calls run. They must
        // therefore run before the queue is processed, or FitToWindow would turn up later among
        // the commands of the load under test.
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        // The expectations on dialogs, messages and window steps compare whole lists, so whatever
        // the setup recorded has to go before the tested load starts.
        ui.ClearCalls();
        window.steps.clear();
        ASSERT_EQ(app->QueuedCount(), 0);
    }

    // {"filename": path} with the members of extra (a JSON object's text).
    static json_value Params(const std::string& path, const char* extra = "{}")
    {
        json_value params;
        EXPECT_TRUE(params.Parse(extra)) << extra;
        // The path is added after parsing, so it would replace a "filename" in extra. An empty
        // path adds nothing: a test can leave the member out, or pass {"filename":""} through
        // extra to give it as an empty text.
        if (!path.empty()) params["filename"].SetString(path);
        return params;
    }
};

// admesh serves as an independent reference: it rewrites one source mesh in both formats and
// prints the count and box that the loader must reproduce from either file.
TEST_F(OpenStl, AdmeshTwinsLoadTheSamePartWithAdmeshsCountAndBox)
{
    // Centre and radius far from round numbers, poles without slivers.
    const std::string source =
        dir.Write("source.stl", AsciiStl("sphere", SphereFaces(Point(1.1, -2.2, 3.3), 12.3456, 12, 24)));
    const std::string ascii = dir.File("twin_ascii.stl"), binary = dir.File("twin_binary.stl");
    int status = -1;
    // The error stream is joined to the output, so the assertion on the status shows admesh's own
    // complaint when the run fails.
    const std::string out = rv::test::RunCommand("admesh -c --write-ascii-stl=" + rv::test::ShellQuote(ascii) +
                                                     " --write-binary-stl=" + rv::test::ShellQuote(binary) + " " +
                                                     rv::test::ShellQuote(source) + " 2>&1",
                                                 &status);
    ASSERT_EQ(status, 0) << out;
    const double facets = AdmeshValue(out, "Number of facets                 :");
    // Each of the 12 bands has 24 segments of two triangles, 576 in all, but the two bands at the
    // poles have one triangle per segment: 576 - 48 = 528.
    ASSERT_EQ(facets, 2 * 12 * 24 - 2 * 24);

    Start();
    std::vector<CFace> loaded[2];
    const std::string twins[2] = {ascii, binary};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(twins[i]);
        // "mm" keeps the file's numbers, so they can be compared with admesh's directly. Nothing
        // in this test processes the queue, so the orientation that the load queues cannot turn
        // the part before it is measured.
        ASSERT_TRUE(app->ExecuteCommand("open_stl_file", Params(twins[i], R"({"units":"mm"})")));
        loaded[i] = PartTriangles(app->GetDocument());
        EXPECT_EQ(loaded[i].size(), static_cast<std::size_t>(facets));
        // admesh prints the box with six decimals: half a unit of the last.
        const BoundingBox box = PartBox(app->GetDocument());
        // The extra 1e-9 leaves room for rounding in the double arithmetic when a printed value
        // lies right at the half unit.
        const double tolerance = 5e-7 + 1e-9;
        EXPECT_NEAR(box.Min().x, AdmeshValue(out, "Min X ="), tolerance);
        EXPECT_NEAR(box.Max().x, AdmeshValue(out, "Max X ="), tolerance);
        EXPECT_NEAR(box.Min().y, AdmeshValue(out, "Min Y ="), tolerance);
        EXPECT_NEAR(box.Max().y, AdmeshValue(out, "Max Y ="), tolerance);
        EXPECT_NEAR(box.Min().z, AdmeshValue(out, "Min Z ="), tolerance);
        EXPECT_NEAR(box.Max().z, AdmeshValue(out, "Max Z ="), tolerance);
    }
    // admesh's nine significant digits give each float back: the twins'
    // corners agree bit for bit, in the same order.
    ASSERT_EQ(loaded[0].size(), loaded[1].size());
    // The size check just above is fatal, which keeps the index valid for both lists. Normals are
    // left out; only the corners are compared.
    for (std::size_t i = 0; i < loaded[0].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(loaded[0][i].p1.IsEqualExact(loaded[1][i].p1));
        EXPECT_TRUE(loaded[0][i].p2.IsEqualExact(loaded[1][i].p2));
        EXPECT_TRUE(loaded[0][i].p3.IsEqualExact(loaded[1][i].p3));
    }
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The corners run counter-clockwise seen from +z, so the right-hand normal is (1,0,0) x (0,1,0) =
// (0,0,1), equal to the one stored here. Its box measures 1 by 1 by 0, the size the rows built on
// it expect.
const CFace kTriangle(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1));

// The face is taken by value, so the shared kTriangle keeps its own normal.
CFace WithNormal(CFace face, const Pointf& normal)
{
    face.normal = normal;
    return face;
}

// The box of side 25.4 in file numbers.
std::vector<CFace> InchCube()
{
    // The side is chosen so that both readings are easy to tell apart: taken as millimetres it is
    // exactly 1 inch, taken as inches it is 25.4 x 25.4 = 645.16 mm.
    return BoxFaces(Point(0, 0, 0), Point(25.4, 25.4, 25.4));
}

// One row of the table: the input, the scripted answers and the expected outcome. A row names just
// what differs from the defaults, which describe a file that loads without a question or message.
// Designated initializers must follow the declaration order, so moving a field here means
// reordering the rows that set it.
struct StlCase {
    const char* why;
    std::string bytes{};
    std::uint64_t fileSize = 0;  // above 0: the file is made this long (zeros after bytes)
    bool asData = false;         // given as "data", not as a file
    const char* extra = "{}";    // further parameters
    // 0 picks the first choice (millimetres), 1 the second (inches) and -1 cancels the question.
    std::vector<int> answers{};    // to the units question, in order
    bool displayMM = true;
    // The value the command must return. When it is false, the fields from triangles down are not
    // read; the test checks instead that the part, job, stock, window and queue are untouched.
    bool ok = true;
    std::wstring error{};  // the "Error" box (none when empty)
    std::vector<std::wstring> offered{};  // the units question's choices (none: not asked)
    int triangles = 0;           // in the new part
    Point size{};  // of the new part's box, mm
    // The default 0 demands equality. That suits the rows built on kTriangle, whose 0 and 1 are
    // exact as floats; 25.4 is not, so the cube rows set a tolerance.
    double tolerance = 0;        // on size
    // Left empty, the normal is not checked.
    std::optional<Pointf> normal{};  // of the first triangle
};

// The first line of the error box for binary files; each row appends the line that gives the
// reason. An empty file and one that cannot be opened are reported under this heading as well.
const std::wstring kBinaryError = L"Error loading binary STL file.\n";
const std::wstring kAsciiError = L"Error loading ASCII STL file:\n";

// The strings behind why and extra are literals, so the pointers in the returned rows stay valid
// after this function ends.
std::vector<StlCase> Cases()
{
    // The first count refused. A binary STL has 84 bytes of header and count, then 50 per
    // triangle, so the row just below the limit needs 84 + 50 x 9,999,999 = 500,000,034 bytes. The
    // zeros that fill the file read as triangles with three equal corners, which are dropped,
    // leaving the one real triangle.
    const std::uint32_t limit = 10'000'000;
    const std::vector<CFace> cube = InchCube();
    // The sizes offered while inches are displayed: 25.4 mm is shown as 1.00 in, and 25.4 in stays
    // 25.40.
    const std::wstring inMM = L"File is MM: (1.00, 1.00, 1.00 in)", inInch = L"File is Inch: (25.40, 25.40, 25.40 in)";
    // 25.4 as a float is 25.39999962: scaled by 25.4 it is 645.16 within
    // float rounding of the corners.
    const double floatScaled = 1e-4;
    // As a float 25.4 is off by about 3.8e-7, which fits the 1e-6 of the unscaled rows. Scaling
    // makes that 9.7e-6, and floats near 645 lie 6.1e-5 apart, so rounding adds up to 3.1e-5; both
    // fit in 1e-4. Failing rows that give no units also pin the order of work: the file is
    // rejected before the units are asked. In the accented name the literal is split because the
    // letters "ce" are hex digits and would otherwise be read as part of the \xa8 escape.
    return {
        {.why = "a count of 9,999,999 passes the limit (the file holds one triangle and zeros)",
         .bytes = BinaryStl("big", limit - 1, {kTriangle}),
         .fileSize = 84 + 50ull * (limit - 1),
         .extra = R"({"units":"mm"})",
         .triangles = 1,
         .size = Point(1, 1, 0)},
        {.why = "a count of 10,000,000 is refused before any record is read",
         .bytes = BinaryStl("big", limit, {kTriangle}),
         .fileSize = 84 + 50ull * limit,
         .extra = R"({"units":"mm"})",
         .ok = false,
         .error = kBinaryError + L"Too many faces in file."},
        {.why = "a zero normal becomes the right-hand normal; a triangle with two equal corners is dropped",
         .bytes = BinaryStl("zero", 2,
                            {WithNormal(kTriangle, Pointf(0, 0, 0)),
                             CFace(Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 0), Point(0, 0, 1))}),
         .extra = R"({"units":"mm"})",
         .triangles = 1,
         .size = Point(1, 1, 0),
         .normal = Pointf(0, 0, 1)},
        {.why = "\"units\": \"mm\" asks nothing and keeps the numbers",
         .bytes = BinaryStl(cube),
         .extra = R"({"units":"mm"})",
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        {.why = "\"units\": \"inch\" asks nothing and scales by 25.4",
         .bytes = BinaryStl(cube),
         .extra = R"({"units":"inch"})",
         .triangles = 12,
         .size = Point(645.16, 645.16, 645.16),
         .tolerance = floatScaled},
        {.why = "\"units\": \"MM\" is not recognised: the question is asked",
         .bytes = BinaryStl(cube),
         .extra = R"({"units":"MM"})",
         .answers = {0},
         .displayMM = false,
         .offered = {inMM, inInch},
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        {.why = "a \"units\" that is not a text asks",
         .bytes = BinaryStl(cube),
         .extra = R"({"units":1})",
         .answers = {0},
         .displayMM = false,
         .offered = {inMM, inInch},
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        {.why = "inches shown, the question answered inches: 645.16 mm",
         .bytes = BinaryStl(cube),
         .answers = {1},
         .displayMM = false,
         .offered = {inMM, inInch},
         .triangles = 12,
         .size = Point(645.16, 645.16, 645.16),
         .tolerance = floatScaled},
        {.why = "millimetres shown, the question answered millimetres",
         .bytes = BinaryStl(cube),
         .answers = {0},
         .offered = {L"File is MM: (25.40, 25.40, 25.40 mm)", L"File is Inch: (645.16, 645.16, 645.16 mm)"},
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        {.why = "the question cancelled: nothing changes",
         .bytes = BinaryStl(cube),
         .answers = {-1},
         .displayMM = false,
         .ok = false,
         .offered = {inMM, inInch}},
        {.why = "data with units and no_orient loads without a question",
         .bytes = BinaryStl(cube),
         .asData = true,
         .extra = R"({"units":"mm","no_orient":true})",
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        // Files that must fail whole.
        {.why = "a binary file cut inside its records",
         .bytes = BinaryStl("cut", 13, cube),
         .extra = R"({"units":"mm"})",
         .ok = false,
         .error = kBinaryError + L"Error reading face data."},
        {.why = "the same bytes as data",
         .bytes = BinaryStl("cut", 13, cube),
         .asData = true,
         .extra = R"({"units":"mm"})",
         .ok = false,
         .error = kBinaryError + L"Error reading face data."},
        {.why = "83 bytes",
         .bytes = std::string(83, '\0'),
         .ok = false,
         .error = kBinaryError + L"Error in STL header."},
        {.why = "an empty file", .bytes = "", .ok = false, .error = kBinaryError + L"Error in STL header."},
        {.why = "84 bytes with a count of 0: no triangle",
         .bytes = BinaryStl("empty", 0, {}),
         .ok = false,
         .error = kBinaryError + L"No usable triangle in file."},
        {.why = "only triangles without area",
         .bytes = BinaryStl({CFace(Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2), Point(0, 0, 1))}),
         .ok = false,
         .error = kBinaryError + L"No usable triangle in file."},
        {.why = "only slivers that welding collapses (edges of 0.001 mm)",
         .bytes = BinaryStl({CFace(Point(0, 0, 0), Point(0.001, 0, 0), Point(0, 0.001, 0), Point(0, 0, 1))}),
         .extra = R"({"units":"mm"})",
         .ok = false,
         .error = kBinaryError + L"No usable triangle in file."},
        {.why = "a binary header that begins with \"solid\" is still binary",
         .bytes = BinaryStl("solid part\n  facet normal 0 0 1", 12, cube),
         .extra = R"({"units":"mm"})",
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        {.why = "an ASCII solid with a name beyond ASCII is ASCII",
         .bytes = AsciiStl("pi\xc3\xa8" "ce", cube),
         .extra = R"({"units":"mm"})",
         .triangles = 12,
         .size = Point(25.4, 25.4, 25.4),
         .tolerance = 1e-6},
        {.why = "an ASCII error names its line",
         .bytes = "solid bad\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0 0\n",
         .ok = false,
         .error = kAsciiError + L"ASCII STL Error on line:4\nToo many numbers defined"},
        {.why = "an ASCII number beyond the float range refuses the file with its line",
         .bytes = "solid far\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                  "endloop\nendfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1e39 0 0\n"
                  "vertex 0 1 0\nendloop\nendfacet\nendsolid far\n",
         .extra = R"({"units":"mm"})",
         .ok = false,
         .error = kAsciiError + L"ASCII STL Error on line:12\nNot a finite number"},
    };
}

// All rows run in one application, so each must set up what it depends on. What a successful row
// leaves pending or queued is worked off by the next row's StartWithBox, which ends by requiring
// an empty queue.
TEST_F(OpenStl, CasesOfTheLoaderAndOfTheFilesThatFail)
{
    for (const StlCase& c : Cases()) {
        SCOPED_TRACE(c.why);
        StartWithBox();
        CRiveltoDoc* doc = app->GetDocument();
        // Identity is compared later, not content: a failed load must leave the very same objects.
        // Holding the shared pointer also keeps the old part alive, so a new one cannot appear at
        // its address and pass as unchanged.
        const auto geometryBefore = doc->GetGeometry();
        const auto jobBefore = doc->GetJob();
        const auto stockBefore = jobBefore->GetStock();
        // Set for every row, since the preference would otherwise carry over from the row before.
        // It decides the unit of the sizes in the question, so it has to precede the command.
        SetDisplayMM(app->GetPreferences(), c.displayMM);

        // The empty path keeps "filename" out, so a data row passes its bytes with no file named
        // beside them.
        json_value params = Params("", c.extra);
        const std::string path = dir.Write("part.stl", c.asData ? "" : c.bytes);
        if (c.asData) params["data"].SetString(c.bytes);
        else params["filename"].SetString(path);
        // truncate lengthens the file with zero bytes, so the two rows at the count limit reach
        // about 500 MB without a string of that size in memory.
        if (c.fileSize > 0) {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.fileSize)), 0);
        }
        // The question is answered while the command runs, so the answers must be waiting
        // beforehand.
        for (int answer : c.answers) ui.AnswerChoice(answer);

        EXPECT_EQ(app->ExecuteCommand("open_stl_file", params), c.ok);
        std::vector<std::wstring> messages;
        // The scripted UI reports a message box as its caption, a bar and its text. A row without
        // an error expects an empty list, which also covers cancelling: the command returns false
        // but shows no box.
        if (!c.error.empty()) messages.push_back(L"Error|" + c.error);
        EXPECT_EQ(ui.Messages(), messages);
        const std::vector<UiCall> questions = ui.CallsOf(UiCallKind::Choice);
        // A row that offers no choices requires that the question was not asked at all, not merely
        // that its text goes unchecked.
        if (c.offered.empty()) {
            EXPECT_TRUE(questions.empty());
        } else {
            // Fatal, because the lines below index the first question.
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].caption, L"Select Units");
            EXPECT_EQ(questions[0].text, L"What are the units for this file?");
            EXPECT_EQ(questions[0].choices, c.offered);
            // The first choice, millimetres, is preselected whichever unit is displayed.
            EXPECT_EQ(questions[0].initial, L"0");
        }
        EXPECT_TRUE(ui.ScriptErrors().empty());
        // The step list and the queue were emptied by StartWithBox, so any entry here could come
        // only from the failed load.
        if (!c.ok) {
            EXPECT_EQ(doc->GetGeometry(), geometryBefore);
            EXPECT_EQ(doc->GetJob(), jobBefore);
            EXPECT_EQ(jobBefore->GetStock(), stockBefore);
            EXPECT_TRUE(window.steps.empty());
            EXPECT_EQ(app->QueuedCount(), 0);
            continue;
        }
        const std::vector<CFace> triangles = PartTriangles(doc);
        // Counted after the loader has dropped triangles without area: the zero-normal row stores
        // two and keeps one.
        EXPECT_EQ(static_cast<int>(triangles.size()), c.triangles);
        const Point size = PartBox(doc).Size();
        EXPECT_NEAR(size.x, c.size.x, c.tolerance);
        EXPECT_NEAR(size.y, c.size.y, c.tolerance);
        EXPECT_NEAR(size.z, c.size.z, c.tolerance);
        if (c.normal && !triangles.empty()) {
            // Exact, since the replaced normal of kTriangle is (0,0,1) with no rounding to allow
            // for.
            EXPECT_TRUE(triangles[0].normal.IsEqualExact(*c.normal));
        }
    }
}

// Follows one plain load from the reset of the job to the commands it leaves in the queue, in the
// order they appear.
TEST_F(OpenStl, ALoadResetsTheJobAndHandsTheWindowAndTheQueueTheirSteps)
{
    StartWithBox();
    CRiveltoDoc* doc = app->GetDocument();
    // Gives the job an outline that a reset must remove; with an empty list the check further down
    // would prove nothing.
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    app->GetPreferences().SetDimension("RetractHeight", Dimension(1, 7.5));
    // The box reaches from -5 to 15, 0 to 30 and 0 to 8, so none of the stock limits checked below
    // could be left over from the first box of 0 to 10.
    const std::string path = dir.Write("cube.stl", BinaryStl(BoxFaces(Point(-5, 0, 0), Point(15, 30, 8))));

    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", Params(path, R"({"units":"mm"})")));
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox)[0].text, L"Loading STL file...");
    // The whole list is compared, so this fixes the order and also shows that the fit has not been
    // requested yet.
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"AddRecentFile " + ToWide(path), L"OnGeometryLoaded"}));
    // The stock spans the new part, the outlines are gone, the retract
    // clearance is the preference's.
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Min().x, -5, 1e-9);
    EXPECT_NEAR(stock.Max().y, 30, 1e-9);
    EXPECT_NEAR(stock.Max().z, 8, 1e-9);
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 7.5);
    // The load leaves no undo step, although a part was loaded before it.
    EXPECT_FALSE(doc->CanUndo());

    // The orientation is queued now; the fit once pending events are done,
    // with the view asked to fit at once as well.
    const auto names = [&] {
        std::vector<std::string> queued;
        for (const QueuedCommand& entry : app->QueuedCommands()) queued.push_back(entry.name);
        return queued;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"orientgeometry"});
    // Cleared so that the next comparison sees just the steps made by the deferred calls.
    window.steps.clear();
    ui.RunPendingCalls();
    // The orientation is still first, because running the pending calls adds to the queue but does
    // not process it.
    EXPECT_EQ(names(), (std::vector<std::string>{"orientgeometry", "FitToWindow"}));
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"RequestFitToWindow", L"RequestRedraw"}));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(OpenStl, WithoutAWindowTheStepsAreQueuedWithTheirParameters)
{
    StartWithBox();
    // Removed only after the setup, which loads its box with the window in place.
    app->SetWindow(nullptr);
    const std::string path = dir.Write("cube.stl", BinaryStl(InchCube()));
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", Params(path, R"({"units":"mm"})")));
    EXPECT_EQ(PartTriangles(app->GetDocument()).size(), 12u);
    ui.RunPendingCalls();
    std::vector<std::string> queued;
    for (const QueuedCommand& entry : app->QueuedCommands()) {
        std::string text;
        // FitToWindow has no parameters and yields an empty text, which is why its expected entry
        // ends in a space.
        entry.params.ToCompactString(text);
        queued.push_back(entry.name + " " + text);
    }
    // Because the units were given, the orientation is told through fileUnitsFixed that they are
    // settled.
    EXPECT_EQ(queued, (std::vector<std::string>{R"(orientgeometry {"fileUnitsFixed":true})", "FitToWindow "}));
}

TEST_F(OpenStl, ReplaceKeepsTheJobAndRefitsItsStock)
{
    StartWithBox();
    CRiveltoDoc* doc = app->GetDocument();
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    // Differs from what a reset would show as changed: both this height and the outline above must
    // survive the replacement.
    doc->GetJob()->SetRetractHeight(3.0);
    const std::string path = dir.Write("cube.stl", BinaryStl(BoxFaces(Point(0, 0, 0), Point(40, 20, 5))));
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", Params(path, R"({"units":"mm","replace":true})")));
    EXPECT_EQ(doc->GetJob()->MachineBoundary().size(), 1u);
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 3.0);
    // The first box gave a stock reaching 10 in x and z, so 40 and 5 show that the kept job's
    // stock was fitted again, growing in one direction and shrinking in the other.
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Max().x, 40, 1e-9);
    EXPECT_NEAR(stock.Max().z, 5, 1e-9);

    // Only a true boolean replaces.
    ASSERT_TRUE(app->ExecuteCommand("open_stl_file", Params(path, R"({"units":"mm","replace":1})")));
    // The outline had survived the first load. Its absence now shows that the number 1 was treated
    // as an ordinary load, which resets the job.
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
}

TEST_F(OpenStl, WithoutAFileNameTheUserChoosesOne)
{
    StartWithBox();
    const std::string path = dir.Write("chosen.stl", BinaryStl(InchCube()));
    // An empty answer stands for a cancelled dialog. The command then returns false without an
    // error box, and an empty "filename" leads to the dialog just as a missing one does.
    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("open_stl_file", Params("", R"({"filename":"","units":"mm"})")));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(PartTriangles(app->GetDocument()).size(), 12u);  // still the first box

    ui.AnswerFile(ToWide(path));
    EXPECT_TRUE(app->ExecuteCommand("open_stl_file", Params("", R"({"units":"mm"})")));
    const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
    // The cancelled dialog counts as well: one from each command.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].choices, std::vector<std::wstring>{L"STL files (*.stl)|*.stl"});
    // The first box is 10 wide, so 25.4 shows that the chosen file is the one loaded.
    EXPECT_NEAR(PartBox(app->GetDocument()).Size().x, 25.4, 1e-6);
    // The chosen path enters the recent files just as one given by parameter does.
    EXPECT_EQ(window.steps.front(), L"AddRecentFile " + ToWide(path));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(OpenStl, AMissingFileIsAnError)
{
    StartWithBox();
    // dir.File only names a path and nothing writes to it, so the load fails on opening, before
    // any format could be recognised.
    EXPECT_FALSE(app->ExecuteCommand("open_stl_file", Params(dir.File("gone.stl"), R"({"units":"mm"})")));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|" + kBinaryError + L"Cannot open file for read."});
}

}  // namespace

}  // namespace open_stl_file_test
