// "Extrude2D" run by name through the executor on the ezdxf and SVG
// drawings of the extrusion's own tests and on small DXF texts written here:
// the units taken from the drawing or asked (SVG is inches and never asks),
// the thickness first proposed as one drawing unit in the display units,
// answered, changed and cancelled; the plate's size and volume in
// millimetres; the job reset or, with "replace", kept and refitted; the
// window's steps and the deferred fit, and no orientation; the block
// references left out told, and strips whose fill the lines leave open;
// every failure an error that changes nothing.
#include "app/preferences.h"

#include <cmath>
#include <numbers>

#include "rivelto/polygon_object.h"
#include "rv/dimension.h"
#include "rv/polyline.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/loader_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace extrude_2d_command_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::DocumentState;
using rivelto::test::LoaderParams;
using rivelto::test::PartBox;
using rivelto::test::PartOf;
using rivelto::test::QueuedText;

// The extrusion's fixtures (see their README): ezdxf drawings and SVG.
const std::string kDrawings = std::string(RIVELTO_TEST_DATA) + "/../../../../libs/rivelto/tests/data/extrude/";
constexpr double kPi = std::numbers::pi;

// A DXF drawing of the entities given, without a header: its unit is not
// known.
std::string Entities(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A LINE from (x1, y1) to (x2, y2).
std::string LineOf(double x1, double y1, double x2, double y2)
{
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

// A closed LWPOLYLINE through the corners.
std::string ClosedPolyline(const std::vector<std::pair<double, double>>& corners)
{
    std::string text = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(corners.size()) + "\n70\n1\n";
    for (const auto& [x, y] : corners) text += "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n";
    return text;
}

// The 100 by 50 rectangle of a drawing without unit.
std::string UnitlessRectangle()
{
    return Entities(ClosedPolyline({{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
}

// The volume the part's triangles enclose, positive when they face out.
double PartVolume(CRiveltoDoc* doc)
{
    double sum = 0;
    for (const auto& object : PartOf(doc)->GetObjectList())
        for (const CFace& f : object->GetTriangles()) sum += Point(f.p1).Dot(Point(f.p2).Cross(Point(f.p3)));
    return sum / 6;
}

class Extrude2D : public AppFixture {
protected:
    // Extrudes a 10 mm square 2 mm thick and forgets what that did: the
    // document a failed or cancelled run must leave as it is.
    void StartWithSquare()
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        const std::string square =
            dir.Write("square.dxf", Entities(ClosedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}})));
        ui.AnswerChoice(0);
        ui.AnswerText(L"2");
        ASSERT_TRUE(app->ExecuteCommand("Extrude2D", LoaderParams(square)));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ASSERT_TRUE(ui.ScriptErrors().empty());
        ui.ClearCalls();
        window.steps.clear();
        ASSERT_EQ(app->QueuedCount(), 0);
    }
};

struct DrawingCase {
    const char* why;
    std::string file;                     // in kDrawings, or written by the test when text is given
    std::string text{};                   // the file's content, written under the name `file`
    bool displayMM = true;
    std::vector<std::wstring> offered{};  // the units question's choices (none: not asked)
    int choice = 0;                       // the answer to it; -1 cancels
    std::wstring prompt{};                // the thickness prompt (empty: not asked)
    std::wstring proposed{};              // the thickness first proposed
    std::optional<std::wstring> answer{};  // to the thickness prompt; none cancels
    double thickness = 0;                 // mm; 0: the run is cancelled
    Point2d size{};                       // of the plate, mm
    double area = 0;                      // the drawing's odd-rule area, mm²
    double curvedSide = 0;                // mm a side lying on a curve may fall short: its reduction
};

const std::wstring kPromptMM = L"Enter Geometry Thickness (mm)";
const std::wstring kPromptInch = L"Enter Geometry Thickness (in)";

std::vector<DrawingCase> DrawingCases()
{
    const double ring = 1200 - 64 * kPi;
    const double inchSquare = 25.4 * 25.4;
    return {
        {.why = "a millimetre DXF, millimetres shown: 1 mm proposed and taken",
         .file = "ring.dxf",
         .prompt = kPromptMM,
         .proposed = L"1.000",
         .answer = L"1.000",
         .thickness = 1,
         .size = {40, 30},
         .area = ring},
        {.why = "a millimetre DXF, inches shown: 1 mm proposed as 0.0394 in, half an inch entered",
         .file = "ring.dxf",
         .displayMM = false,
         .prompt = kPromptInch,
         .proposed = L"0.0394",
         .answer = L"0.5",
         .thickness = 12.7,
         .size = {40, 30},
         .area = ring},
        {.why = "an upper-case extension reads the same",
         .file = "RING.DXF",
         .text = "copy of ring.dxf",
         .prompt = kPromptMM,
         .proposed = L"1.000",
         .answer = L"4",
         .thickness = 4,
         .size = {40, 30},
         .area = ring},
        {.why = "an inch DXF, millimetres shown: 1 inch proposed as 25.4 mm, 3 mm entered",
         .file = "halves_inch.dxf",
         .prompt = kPromptMM,
         .proposed = L"25.400",
         .answer = L"3",
         .thickness = 3,
         .size = {127, 25.4},
         .area = 4 * inchSquare},
        {.why = "an inch DXF, inches shown: 1 inch proposed and taken",
         .file = "halves_inch.dxf",
         .displayMM = false,
         .prompt = kPromptInch,
         .proposed = L"1.0000",
         .answer = L"1.0000",
         .thickness = 25.4,
         .size = {127, 25.4},
         .area = 4 * inchSquare},
        {.why = "SVG is inches without a question: 1 inch proposed, 2 mm entered",
         .file = "shapes_in.svg",
         .prompt = kPromptMM,
         .proposed = L"25.400",
         .answer = L"2",
         .thickness = 2,
         .size = {76.2, 25.4},
         .area = (1 + kPi / 4) * inchSquare,
         // The disc's right side is a flattened curve reduced at 0.0002 in.
         .curvedSide = 0.0002 * 25.4},
        {.why = "an SVG drawn in millimetres keeps its size; inches shown",
         .file = "plate_mm.svg",
         .displayMM = false,
         .prompt = kPromptInch,
         .proposed = L"1.0000",
         .answer = L"0.25",
         .thickness = 6.35,
         .size = {80, 40},
         .area = 3200 - 100 * kPi - 200},
        {.why = "no unit, millimetres shown, answered millimetres: 1 mm proposed",
         .file = "plain.dxf",
         .text = UnitlessRectangle(),
         .offered = {L"File is MM: (100.00, 50.00 mm)", L"File is Inch: (2540.00, 1270.00 mm)"},
         .choice = 0,
         .prompt = kPromptMM,
         .proposed = L"1.000",
         .answer = L"1.000",
         .thickness = 1,
         .size = {100, 50},
         .area = 5000},
        {.why = "no unit, inches shown, answered inches: 1 inch proposed",
         .file = "plain.dxf",
         .text = UnitlessRectangle(),
         .displayMM = false,
         .offered = {L"File is MM: (3.94, 1.97 in)", L"File is Inch: (100.00, 50.00 in)"},
         .choice = 1,
         .prompt = kPromptInch,
         .proposed = L"1.0000",
         .answer = L"1.0000",
         .thickness = 25.4,
         .size = {2540, 1270},
         .area = 5000 * inchSquare},
        {.why = "the units question cancelled: no thickness asked, nothing changes",
         .file = "plain.dxf",
         .text = UnitlessRectangle(),
         .offered = {L"File is MM: (100.00, 50.00 mm)", L"File is Inch: (2540.00, 1270.00 mm)"},
         .choice = -1},
        {.why = "the thickness cancelled for a millimetre drawing: nothing changes",
         .file = "ring.dxf",
         .prompt = kPromptMM,
         .proposed = L"1.000"},
        {.why = "the thickness cancelled for an inch drawing, inches shown: nothing changes",
         .file = "shapes_in.svg",
         .displayMM = false,
         .prompt = kPromptInch,
         .proposed = L"1.0000"},
    };
}

TEST_F(Extrude2D, UnitsAndThicknessAskedAnsweredAndCancelled)
{
    StartWithSquare();
    CRiveltoDoc* doc = app->GetDocument();
    for (const DrawingCase& c : DrawingCases()) {
        SCOPED_TRACE(c.why);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        std::string path = kDrawings + c.file;
        if (c.text == "copy of ring.dxf") {
            path = dir.File(c.file);
            std::filesystem::copy_file(kDrawings + "ring.dxf", path, std::filesystem::copy_options::overwrite_existing);
        } else if (!c.text.empty()) {
            path = dir.Write(c.file, c.text);
        }
        if (!c.offered.empty()) ui.AnswerChoice(c.choice);
        if (c.answer) ui.AnswerText(*c.answer);
        else if (c.choice >= 0) ui.AnswerTextCancel();
        const DocumentState before(doc);

        EXPECT_EQ(app->ExecuteCommand("Extrude2D", LoaderParams(path)), c.thickness > 0);
        const std::vector<UiCall> questions = ui.CallsOf(UiCallKind::Choice);
        if (c.offered.empty()) {
            EXPECT_TRUE(questions.empty());
        } else {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].caption, L"Select Units");
            EXPECT_EQ(questions[0].text, L"What are the units for this file?");
            EXPECT_EQ(questions[0].choices, c.offered);
            EXPECT_EQ(questions[0].initial, L"0");
        }
        const std::vector<UiCall> prompts = ui.CallsOf(UiCallKind::Text);
        if (c.prompt.empty()) {
            EXPECT_TRUE(prompts.empty());
        } else {
            ASSERT_EQ(prompts.size(), 1u);
            EXPECT_EQ(prompts[0].text, c.prompt);
            EXPECT_EQ(prompts[0].initial, c.proposed);
        }
        // The ring's two block references are told after the part is made,
        // and so are the two halves' joins of 0.003 in (0.076 mm, six join
        // tolerances of a part 2 in across) at the second plate's corners:
        // the first at the free end to move, as a gap is named: the left
        // side, drawn down from (3, 1), stops 0.003 short of the corner
        // (3, 0) where the bottom side, drawn leftwards, ends square to the
        // gap, so (3, 0.003) is named.
        std::vector<std::wstring> told;
        if (c.thickness > 0 && (c.file == "ring.dxf" || c.file == "RING.DXF"))
            told.push_back(L"Warning|Block references (INSERT) are not placed; left out of the part: 2");
        if (c.thickness > 0 && c.file == "halves_inch.dxf")
            told.push_back(L"Warning|Ends that stop short of each other by more than the drawing's join tolerance "
                           L"are joined across the gap, closing an outline; check the part there. Such joins: 2; "
                           L"the first is at (3, 0.003) in");
        EXPECT_EQ(ui.Messages(), told);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ui.ClearCalls();

        if (c.thickness == 0) {
            before.ExpectUnchanged();
            EXPECT_TRUE(window.steps.empty());
            continue;
        }
        window.steps.clear();
        ASSERT_NE(PartOf(doc), nullptr);
        EXPECT_TRUE(PartOf(doc)->Is2D());
        EXPECT_EQ(PartOf(doc)->GetObjectCount(), 1);
        // Corners are floats: a few units of their last place on the size.
        // Curves are flattened to chords and reduced (at 0.005 mm in a metric
        // DXF): a hole's polygon lies inside its circle, the volume within
        // 0.1 %.
        const BoundingBox box = PartBox(doc);
        const double tolerance = 1e-6 * std::max(c.size.x, c.size.y);
        EXPECT_NEAR(box.Size().x, c.size.x, tolerance + c.curvedSide);
        EXPECT_NEAR(box.Size().y, c.size.y, tolerance);
        EXPECT_NEAR(box.Min().z, 0, 1e-6);
        EXPECT_NEAR(box.Max().z, c.thickness, 1e-6 * c.thickness);
        EXPECT_NEAR(PartVolume(doc), c.area * c.thickness, 1e-3 * c.area * c.thickness);
    }
}

TEST_F(Extrude2D, ALoadResetsTheJobFitsTheViewAndQueuesNoOrientation)
{
    StartWithSquare();
    CRiveltoDoc* doc = app->GetDocument();
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    app->GetPreferences().SetDimension("RetractHeight", Dimension(1, 7.5));
    const std::string path = kDrawings + "islands.dxf";
    ui.AnswerText(L"6");

    ASSERT_TRUE(app->ExecuteCommand("Extrude2D", LoaderParams(path)));
    const std::vector<UiCall> busy = ui.CallsOf(UiCallKind::BusyBox);
    ASSERT_EQ(busy.size(), 1u);
    EXPECT_EQ(busy[0].text, L"Loading File...");
    // The stock spans the plate and its triangle beside it, the outlines are
    // gone, the retract clearance is the preference's, nothing to undo.
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Min().x, 0, 1e-4);
    EXPECT_NEAR(stock.Max().x, 140, 1e-4);
    EXPECT_NEAR(stock.Max().y, 100, 1e-4);
    EXPECT_NEAR(stock.Max().z, 6, 1e-5);
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 7.5);
    EXPECT_FALSE(doc->CanUndo());

    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"AddRecentFile " + ToWide(path), L"OnGeometryLoaded"}));
    EXPECT_EQ(app->QueuedCount(), 0);
    window.steps.clear();
    ui.RunPendingCalls();
    EXPECT_EQ(QueuedText(*app), std::vector<std::string>{"FitToWindow "});
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"RequestFitToWindow", L"RequestRedraw"}));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Extrude2D, ReplaceKeepsTheJobAndRefitsItsStock)
{
    StartWithSquare();
    CRiveltoDoc* doc = app->GetDocument();
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    doc->GetJob()->SetRetractHeight(3.0);
    const std::string path = kDrawings + "plate_mm.svg";
    ui.AnswerText(L"5");
    ASSERT_TRUE(app->ExecuteCommand("Extrude2D", LoaderParams(path, R"({"replace":true})")));
    EXPECT_EQ(doc->GetJob()->MachineBoundary().size(), 1u);
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 3.0);
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Size().x, 80, 1e-4);
    EXPECT_NEAR(stock.Size().y, 40, 1e-4);
    EXPECT_NEAR(stock.Size().z, 5, 1e-5);
    // An SVG drawing is read without a busy box.
    EXPECT_TRUE(ui.CallsOf(UiCallKind::BusyBox).empty());

    // Only a true boolean replaces.
    ui.AnswerText(L"5");
    ASSERT_TRUE(app->ExecuteCommand("Extrude2D", LoaderParams(path, R"({"replace":"true"})")));
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Extrude2D, FailuresAreErrorsThatChangeNothing)
{
    StartWithSquare();
    struct Case {
        const char* why;
        std::string path;
        std::wstring message;
    };
    const std::wstring noClosed = L"The DXF file contained no closed vectors.";
    const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";
    const Case cases[] = {
        {"a name without an extension", dir.Write("drawing", UnitlessRectangle()), L"File name has no extension."},
        {"a missing DXF file", dir.File("missing.dxf"), L"Error reading DXF file."},
        {"a file that is not a DXF drawing says why", dir.Write("letter.dxf", "Dear machinist,\n"),
         L"Error reading DXF file.\nThe file is not a DXF drawing."},
        {"a DXF drawing cut short says why", dir.Write("cut.dxf", "0\nSECTION\n2\nENTITIES\n" + line),
         L"Error reading DXF file.\nLINE 16: The drawing ends before its EOF: the file is cut short."},
        {"a file that is not SVG says where", dir.Write("picture.svg", "<svg"),
         L"Error reading SVG file.\nSVG image refused: the text is not well-formed XML (expected > at line 1)."},
        {"open lines only: the line drawn twice is one piece, which ends at its start",
         dir.Write("lines.dxf", Entities(line + line)),
         noClosed +
             L"\nPieces that close no outline are left out of the part: 1; the first open end is at (0, 0) drawing "
             L"units, the other end of its run at (10, 0) drawing units"},
        {"block references only are told", dir.Write("bolts.dxf", Entities("0\nINSERT\n8\n0\n2\nBOLT\n10\n5\n20\n5\n30\n0\n")),
         noClosed + L"\nBlock references (INSERT) are not placed; left out of the part: 1"},
        {"a kind of file no reader takes", dir.Write("notes.txt", "a square\n"), L"Not a DXF or SVG file."},
        {"a damaged number says where", dir.Write("damaged.dxf", Entities("0\nLINE\n8\n0\n10\n0.0q5\n20\n0\n11\n1\n21\n1\n")),
         L"Error reading DXF file.\nLINE 10: Not a number: 0.0q5"},
        {"a closed outline without area",
         dir.Write("flat.dxf", Entities(ClosedPolyline({{0, 0}, {10, 0}, {20, 0}}))), L"No closed faces were generated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DocumentState before(app->GetDocument());
        // The outline without area is asked its units and thickness.
        if (c.message == L"No closed faces were generated.") {
            ui.AnswerChoice(0);
            ui.AnswerText(L"1");
        }
        EXPECT_FALSE(app->ExecuteCommand("Extrude2D", LoaderParams(c.path)));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|" + c.message});
        before.ExpectUnchanged();
        EXPECT_TRUE(window.steps.empty());
        ui.RunPendingCalls();
        EXPECT_EQ(app->QueuedCount(), 0);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ui.ClearCalls();
    }
}

// A drawing in millimetres of the entities given.
std::string MillimetreDrawing(const std::string& entities)
{
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n" + Entities(entities);
}

// A 100 x 60 plate of four LINEs with an opening of four LINEs from
// (x0, y0) to (x1, y1).
std::string PlateWithOpening(double x0, double y0, double x1, double y1)
{
    return LineOf(0, 0, 100, 0) + LineOf(100, 0, 100, 60) + LineOf(100, 60, 0, 60) + LineOf(0, 60, 0, 0) +
           LineOf(x0, y0, x1, y0) + LineOf(x1, y0, x1, y1) + LineOf(x1, y1, x0, y1) + LineOf(x0, y1, x0, y0);
}

// A CIRCLE of radius r about (x, y).
std::string CircleOf(double x, double y, double r)
{
    return "0\nCIRCLE\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n30\n0\n40\n" +
           std::to_string(r) + "\n";
}

// A closed LWPOLYLINE through the corners, 30 m from the origin, where single
// precision has steps of 0.002 mm.
std::string FarPolyline(std::vector<std::pair<double, double>> corners)
{
    for (auto& [x, y] : corners) {
        x += 30000;
        y += 21000;
    }
    return ClosedPolyline(corners);
}

struct WarningCase {
    const char* name;  // of the test
    const char* why;
    std::string file;
    std::string entities;          // of a drawing in millimetres
    std::wstring message;          // the one warning, whole
    std::optional<double> volume{};  // of the part 2 mm thick, mm³, worked out by hand
    double tolerance = 1e-3;       // on the volume
    // A place the program chooses inside a face: the message ends with it,
    // "(x, y) mm", which must lie inside this polygon (mm); `message` is the
    // rest, before it. Empty: the message is whole.
    std::vector<std::pair<double, double>> namedInside{};
};

std::vector<WarningCase> WarningCases()
{
    return {
        {.name = "NearGapsAndABlockReference",
         .why = "A triangle whose apex is the end of two bars, a stem ending on its base, a square whose last "
                "side stops 0.3 mm short of its first corner (beyond the widest bridge of 8 join tolerances, "
                "0.071 mm for a drawing 35 mm across), and a block reference: the part is the triangle. One "
                "message tells of the two pieces that stop short (the first gap, at the last side's end, in drawing "
                "coordinates) and of the block reference; the bars, the stem and the square are pieces left out, "
                "told at the first open end.",
         .file = "diode.dxf",
         .entities = LineOf(0, 25, -5, 15) + LineOf(-5, 15, 5, 15) + LineOf(5, 15, 0, 25) + LineOf(0, 25, -5, 25) +
                     LineOf(0, 25, 5, 25) + LineOf(0, 15, 0, 0) + LineOf(20, 0, 30, 0) + LineOf(30, 0, 30, 10) +
                     LineOf(30, 10, 20, 10) + LineOf(20, 10, 20, 0.3) +
                     "0\nINSERT\n8\n0\n2\nBOLT\n10\n5\n20\n5\n30\n0\n",
         .message = L"Warning|Pieces that come near closing an outline do not close it; area may be missing from the "
                    L"part. Such pieces: 2; the first gap is at (20, 0.3) mm\nPieces that close no outline are left out of "
                    L"the part: 7; the first open end is at (-5, 25) mm\nBlock references (INSERT) are not placed; "
                    L"left out of the part: 1",
         .volume = 50 * 2},
        {.name = "LinesEquallySpacedAcrossAnOpening",
         .why = "A 100 x 60 plate with a 50 x 30 opening (x 25 to 75, y 15 to 45) crossed by four LINEs equally "
                "spaced at x = 35, 45, 55 and 65: ribs 10 wide or gaps 10 wide are the drawing's guess. The lines "
                "only divide the opening, and the warning names a place between them.",
         .file = "ruled.dxf",
         .entities = PlateWithOpening(25, 15, 75, 45) + LineOf(35, 15, 35, 45) + LineOf(45, 15, 45, 45) +
                     LineOf(55, 15, 55, 45) + LineOf(65, 15, 65, 45),
         .message = L"Warning|Lines drawn across a hole leave open which strips between them are material; the part "
                    L"keeps them as holes. Such strips: 2; the first is at (40, 30.039) mm",
         .volume = (6000 - 50 * 30) * 2,
         .tolerance = 1e-3},
        {.name = "RibLinesRunPastTheOpening",
         .why = "A 100 x 60 plate with a 60 x 30 opening (x 20 to 80, y 15 to 45) crossed by a rib 5 wide whose "
                "two LINEs run 0.2 mm past the opening's sides: the part keeps the rib as though its LINEs ended "
                "on the sides, and the warning names a place inside it.",
         .file = "rib.dxf",
         .entities = PlateWithOpening(20, 15, 80, 45) + LineOf(45, 14.8, 45, 45.2) + LineOf(50, 14.8, 50, 45.2),
         .message = L"Warning|Lines that run a little past an outline, or stop a little short of one, are read as "
                    L"ending on it, closing the faces beside them. Such lines: 2; the first face is at (47.5, 30.039) mm",
         .volume = (6000 - 60 * 30 + 5 * 30) * 2,
         .tolerance = 1e-3},
        {.name = "ThreeWiresFromTerminalToTerminal",
         .why = "Three LINEs, each from one terminal circle of radius 2 to the next, round a 40 x 30 right "
                "triangle: wiring or a plate is the drawing's guess. The part is the terminals, and the warning "
                "names a place inside the triangle.",
         .file = "wires.dxf",
         .entities = CircleOf(0, 0, 2) + CircleOf(40, 0, 2) + CircleOf(0, 30, 2) + LineOf(2, 0, 38, 0) +
                     LineOf(0, 2, 0, 28) + LineOf(38.4, 1.2, 1.6, 28.8),
         .message = L"Warning|Lines that meet other pieces only where they end leave open whether the faces they "
                    L"bound are material; the part takes them as the outlines around them make them. Such faces: 1; "
                    L"the first is at ",
         .volume = 3 * kPi * 4 * 2,
         .tolerance = 0.2,
         .namedInside = {{0, 0}, {40, 0}, {0, 30}}},
        {.name = "AWireLoopThroughTwoTerminals",
         .why = "A wire loop through two terminals: circles of radius 2 about (0, 0) and (50, 0), and two chains "
                "of three LINEs from one to the other, above through (0, 20) and (50, 20), below through (0, -20) "
                "and (50, -20). Material or wiring is the drawing's guess: the part takes the loop and the "
                "warning names it.",
         .file = "loop.dxf",
         .entities = CircleOf(0, 0, 2) + CircleOf(50, 0, 2) + LineOf(0, 2, 0, 20) + LineOf(0, 20, 50, 20) +
                     LineOf(50, 20, 50, 2) + LineOf(0, -2, 0, -20) + LineOf(0, -20, 50, -20) +
                     LineOf(50, -20, 50, -2),
         .message = L"Warning|Lines that meet other pieces only where they end leave open whether the faces they "
                    L"bound are material; the part takes them as the outlines around them make them. Such faces: 1; "
                    L"the first is at (25, -9.972) mm",
         .volume = (50 * 40 + kPi * 4) * 2,
         .tolerance = 1},
        {.name = "OutlinesTouchingAtACorner",
         .why = "Two scribbles of crossing sides 30 m from the origin: about one corner where the region's border "
                "passes twice, no place of the grid fits a corner of its own for one of the fans.",
         .file = "scribbles.dxf",
         .entities = FarPolyline({{0.189, 2.851}, {0.183, 0.303}, {2.181, 4.657}, {1.403, 1.643}, {0.623, 0.879},
                                  {0.852, 2.631}, {0.137, 2.275}, {3.784, 4.681}, {3.125, 2.893}, {2.425, 4.886},
                                  {4.573, 3.651}}) +
                     FarPolyline({{2.256, 0.469}, {3.881, 4.717}, {2.415, 2.669}, {1.773, 2.436}, {1.817, 3.520},
                                  {2.771, 3.830}, {3.701, 0.288}, {4.710, 1.119}, {1.725, 2.658}, {0.210, 2.054},
                                  {0.353, 1.446}}),
         .message = L"Warning|Where outlines touch at a corner the part may not be closed."}};
}

class DrawingWarning : public Extrude2D, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(DrawingWarning, IsToldOnceWithWhereAndThePartIsTheOneMeant)
{
    const WarningCase& c = GetParam();
    SCOPED_TRACE(c.why);
    StartWithSquare();
    ui.AnswerText(L"2");
    ASSERT_TRUE(app->ExecuteCommand("Extrude2D", LoaderParams(dir.Write(c.file, MillimetreDrawing(c.entities)))));
    std::vector<std::wstring> messages = ui.Messages();
    if (!c.namedInside.empty() && messages.size() == 1) {
        // The place named, cut off the message and judged by where it lies.
        const std::size_t open = messages[0].rfind(L'(');
        ASSERT_NE(open, std::wstring::npos) << ToNarrow(messages[0]);
        double x = 0, y = 0;
        ASSERT_EQ(std::swscanf(messages[0].c_str() + open, L"(%lf, %lf) mm", &x, &y), 2) << ToNarrow(messages[0]);
        bool inside = false;
        const auto& polygon = c.namedInside;
        for (std::size_t k = 0, j = polygon.size() - 1; k < polygon.size(); j = k++) {
            const auto [xk, yk] = polygon[k];
            const auto [xj, yj] = polygon[j];
            if ((yk > y) != (yj > y) && x < xk + (y - yk) / (yj - yk) * (xj - xk)) inside = !inside;
        }
        EXPECT_TRUE(inside) << "(" << x << ", " << y << ") named outside the face";
        messages[0].erase(open);
    }
    EXPECT_EQ(messages, std::vector<std::wstring>{c.message});
    if (c.volume) {
        EXPECT_NEAR(PartVolume(app->GetDocument()), *c.volume, c.tolerance);
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingWarning, ::testing::ValuesIn(WarningCases()),
                         [](const ::testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

TEST_F(Extrude2D, WithoutAFileNameTheUserChoosesOneAndCancelIsAnError)
{
    StartWithSquare();
    const DocumentState before(app->GetDocument());
    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("Extrude2D"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file name."});
    before.ExpectUnchanged();

    const std::string path = kDrawings + "halves_mm.dxf";
    ui.AnswerFile(ToWide(path));
    ui.AnswerText(L"1");
    EXPECT_TRUE(app->ExecuteCommand("Extrude2D", LoaderParams("", R"({"filename":""})")));
    const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].choices, std::vector<std::wstring>{L"2D files (*.dxf *.svg)|*.dxf;*svg"});
    EXPECT_NEAR(PartBox(app->GetDocument()).Size().x, 50, 1e-4);
    EXPECT_EQ(window.steps.front(), L"AddRecentFile " + ToWide(path));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace extrude_2d_command_test
