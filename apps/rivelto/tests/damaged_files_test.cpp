// Damaged files opened as a user opens them ("Extrude2D", "open_step_file"):
// whatever a file holds that cannot be read is named with its place (the
// DXF line, the SVG element and its line, the STEP entity and its line) in
// the message the command shows, and what can be read is kept. Nothing is
// dropped in silence.
#include "app/preferences.h"

#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/loader_checks.h"
#include "support/step_fixtures.h"
#include "support/step_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace damaged_files_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::LoaderParams;
using rivelto::test::PartOf;

// 1-based line of the byte at `at`.
int LineAt(const std::string& text, std::size_t at)
{
    // Only newlines before `at` are counted, so an offset that sits on a newline still belongs to
    // the line it ends. `at` may be at most text.size().
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// 1-based line of the first occurrence of `marker` in text.
int LineOf(const std::string& text, const std::string& marker)
{
    // The first match decides the line, so a marker must be long enough to pass over earlier
    // look-alikes. A marker such as "0\nCIRCLE" starts at the group code, which gives the line of
    // the 0, one above the type name. A marker that is only a value or a type name gives that
    // value's or name's own line.
    const std::size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return LineAt(text, at);
}

// The lines where the statements of a STEP text that refer to the entity
// number `name` ("#N", not followed by a digit) begin (each begins a line
// with "#"), as the load report names them: " (line L)", " (lines L1, L2)".
std::string StatementLines(const std::string& text, const std::string& name)
{
    // Searches for each occurrence of the number and maps it to the start of the statement around
    // it, so a reference on a continuation line is reported at the line where its statement
    // begins.
    std::vector<int> lines;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t after = at + name.size();
        // Without this test "#12" would also be found inside "#123".
        if (after < text.size() && text[after] >= '0' && text[after] <= '9') continue;
        // Only a number at the start of a line and followed by " =" counts as the definition. A
        // head whose "=" was damaged would be taken for a reference, which is why headDamage
        // searches the undamaged text.
        if ((at == 0 || text[at - 1] == '\n') && text.compare(after, 2, " =") == 0) continue;  // its definition
        // Searching backwards for a newline followed by "#" finds the statement's head even when
        // `at` is that head itself, since the newline lies one byte before it. Adding 1 steps from
        // the newline to the "#".
        const int line = LineAt(text, text.rfind("\n#", at) + 1);
        // Matches come in ascending order, so comparing with the last line kept is enough to list
        // a statement once when it refers to the entity several times.
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    }
    std::string shown;
    for (const int line : lines) shown += (shown.empty() ? "" : ", ") + std::to_string(line);
    return (lines.size() == 1 ? " (line " : " (lines ") + shown + ")";
}

// A millimetre drawing: the 100 × 60 plate with a bore of radius 10 at
// (30, 30), then the entities given. The plate alone is 6000 mm², with its
// bore 6000 − 100 π.
const std::string kHeader = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
// Group 70 of 1 closes the outline, so four vertices are enough. Every drawing here holds this
// LWPOLYLINE, and a marker meant for another LWPOLYLINE has to run on to a value that differs from
// the plate's.
const std::string kPlate =
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n";
// The bore takes away about 314.16, leaving about 5685.84 mm². This is the area of a true circle,
// so a faceted bore can match it only within a tolerance.
const double kBored = 6000 - 100 * std::numbers::pi;

// Puts the header first, then a BLOCKS section only if there is something for it, then the plate
// ahead of the given entities. Line numbers in the result depend on all of these parts, so the
// tests look them up in the finished text instead of writing them down.
std::string Drawing(const std::string& blocks, const std::string& entities)
{
    return kHeader + (blocks.empty() ? "" : "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n") +
           "0\nSECTION\n2\nENTITIES\n" + kPlate + entities + "0\nENDSEC\n0\nEOF\n";
}

// The group 40 line holds the radius. The bore is placed before a damaged entity to show that what
// was already read is kept, or after it to show that reading goes on past the damage.
const std::string kBore = "0\nCIRCLE\n8\n0\n10\n30\n20\n30\n40\n10\n";

// The area of the plate's top, mm²: the part's volume over its thickness.
double PartArea(CRiveltoDoc* doc, double thickness)
{
    // Each triangle adds p1 · (p2 × p3), six times the signed volume of the tetrahedron it forms
    // with the origin. Over a closed mesh with its faces turned outwards, the parts outside the
    // solid cancel and holes subtract themselves. The plain plate at thickness 1 sums to 36000,
    // and 36000 / 6 / 1 gives 6000 mm².
    double sum = 0;
    for (const auto& object : PartOf(doc)->GetObjectList())
        for (const CFace& f : object->GetTriangles()) sum += Point(f.p1).Dot(Point(f.p2).Cross(Point(f.p3)));
    return sum / 6 / thickness;
}

class DamagedFiles : public AppFixture {};

// Works in three steps: it builds every damaged text, lists each one in a table with the exact
// message and the result expected, then opens them one after another in the same application.
// Expected line numbers are computed from the texts, so a changed sample does not need its numbers
// corrected by hand.
TEST_F(DamagedFiles, WhatCannotBeReadIsNamedWithItsPlaceAndTheRestIsKept)
{
    Start();
    SetDisplayMM(app->GetPreferences(), true);
    // Damaged copies of drawings and of a STEP file of three screws (the
    // occt-misc sample copied in a row).
    const std::string damagedRadius = Drawing("", "0\nCIRCLE\n8\n0\n10\n30\n20\n30\n8\n10\n");
    // The end angle's code 51 lost its 1 and became 5, which is the group for an entity's handle.
    // The value 180 is therefore still in the file but no longer an angle, and the ARC has a start
    // angle without an end.
    const std::string damagedAngle = Drawing("", kBore + "0\nARC\n8\n0\n10\n70\n20\n30\n40\n5\n50\n0\n5\n180\n");
    const std::string circlf = Drawing("", "0\nCIRCLF\n8\n0\n10\n30\n20\n30\n40\n10\n");
    // The centre and the major axis of 10 are ordinary. Only the axis ratio in group 40 makes the
    // other axis 1e13 long, so the message has to point at the line of that value and not at the
    // start of the entity.
    const std::string farEllipse = Drawing(
        "", kBore + "0\nELLIPSE\n8\n0\n10\n70\n20\n30\n11\n10\n21\n0\n40\n1e12\n41\n0\n42\n6.283185307\n");
    const std::string farCircle = Drawing("", kBore + "0\nCIRCLE\n8\n0\n10\n70\n20\n30\n40\n1e12\n");
    const std::string farArc = Drawing("", kBore + "0\nARC\n8\n0\n10\n70\n20\n30\n40\n1e15\n50\n0\n51\n180\n");
    // Both vertices lie close to the plate, 80 apart, and only the bulge sends the arc far out. A
    // bulge b on a chord c has the radius c (1 + b²) / (4 b), here about 2e13. A check of the
    // coordinates alone would miss it.
    const std::string bulge = Drawing(
        "", kBore + "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n1\n10\n10\n20\n70\n42\n1e12\n10\n90\n20\n70\n");
    // No INSERT refers to the block FAR, so its far coordinate is not part of the drawing. There
    // is no bore here either, hence the plain 6000 and an empty message.
    const std::string unusedBlock =
        Drawing("0\nBLOCK\n8\n0\n2\nFAR\n70\n0\n10\n0\n20\n0\n30\n0\n0\nLINE\n8\n0\n10\n1e12\n20\n0\n11\n1\n21\n1\n"
                "0\nENDBLK\n8\n0\n",
                "");
    const std::string whole = Drawing("", kBore + "0\nLINE\n8\n0\n10\n0\n20\n70\n11\n100\n21\n70\n");
    // The text stops after the LINE's start point, with neither its end point nor an EOF. Its last
    // byte is the newline after the value 70, so LineAt(cut, cut.size() - 1) gives the line of
    // that value, the last one in the file.
    const std::string cut = whole.substr(0, whole.find("11\n100\n21\n70"));
    // A hole 20 × 10 from (60, 10) as a POLYLINE (R12), with its VERTEX and
    // SEQEND type names as given; the bore follows it.
    // (`vertex` names the third vertex.)
    const auto hole = [](const char* vertex, const char* end) {
        // Group 66 announces that vertices follow and group 70 of 1 closes the outline. In the old
        // form each vertex is an entity of its own and SEQEND ends the list, so a damaged type
        // name can strike either a corner or the end.
        std::string text = "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n";
        const char* const corners[] = {"10\n60\n20\n10\n", "10\n80\n20\n10\n", "10\n80\n20\n20\n", "10\n60\n20\n20\n"};
        for (int k = 0; k < 4; ++k)
            text += std::string("0\n") + (k == 2 ? vertex : "VERTEX") + "\n8\n0\n" + corners[k];
        return text + "0\n" + end + "\n8\n0\n";
    };
    // A damaged SEQEND comes after all four corners, so the hole is complete and its 20 × 10 = 200
    // mm² are still subtracted. A damaged third VERTEX leaves the outline without a corner, so the
    // whole hole is given up. In both texts the bore comes last, to show that the reader finds its
    // way back.
    const std::string seqend = Drawing("", hole("VERTEX", "SEQENF") + kBore);
    const std::string vertex = Drawing("", hole("VERTEY", "SEQEND") + kBore);
    // A square hole 20 × 20 from (40, 20) as an LWPOLYLINE whose second
    // vertex, (60, 20), lacks its group 10; the bore follows it.
    const std::string lacksX = Drawing("", "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n40\n20\n20\n20\n20\n10\n60\n20\n40\n"
                                           "10\n40\n20\n40\n" + kBore);
    std::string yFirst = Drawing("", kBore);
    // The first match is the plate's first vertex, (0, 0). The replacement has the same ten bytes
    // in another order, so nothing after it moves.
    yFirst.replace(yFirst.find("10\n0\n20\n0\n"), 10, "20\n0\n10\n0\n");
    const std::string ellipse = Drawing(
        "", kBore + "0\nELLIPSE\n8\n0\n10\n70\n20\n30\n11\n10\n21\n0\n40\n1.5\n41\n0\n42\n6.283185307\n");
    std::string endsec = Drawing("", kBore);
    // The last ENDSEC is the one that closes ENTITIES. Damaging it makes the OBJECTS section look
    // like a continuation of the entities. The expected message still counts a single entry, so
    // neither SECTION nor DICTIONARY may be reported as an unknown entity.
    endsec.replace(endsec.rfind("ENDSEC"), 6, "ENDSEF\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC");

    const std::string row = dir.File("screws.step");
    rivelto::test::WriteStepSampleRow(std::string(rivelto::test::kStepSamples) + "screw.step", row, 3, 100);
    std::string screws = rv::test::ScratchDir::Read(row);
    // The solids are found and their lines noted before the text is damaged, because the search
    // goes by the type name that is about to be broken. The index counts from 0, so 1 and 2 are
    // the second and third solids.
    const rivelto::test::StepEntityAt second = rivelto::test::FindStepEntity(screws, "MANIFOLD_SOLID_BREP", 1);
    const rivelto::test::StepEntityAt third = rivelto::test::FindStepEntity(screws, "MANIFOLD_SOLID_BREP", 2);
    ASSERT_FALSE(third.name.empty());
    const int secondLine = LineAt(screws, second.open), thirdLine = LineAt(screws, third.open);
    // Searching backwards from `open` reaches the type name of this solid and not that of a later
    // one. Both edits replace one byte by one, so third.open is still right after the first edit.
    // The control byte breaks the statement's syntax, while SOLIT is still a well-formed name.
    // That is why only the second solid's line is listed as incorrect syntax and only its number
    // as missing.
    screws[screws.rfind("BREP", second.open)] = '\x02';  // MANIFOLD_SOLID_\x02REP
    screws[screws.rfind("SOLID", third.open) + 4] = 'T';  // MANIFOLD_SOLIT_BREP

    // The head "#N =" of the second solid of five damaged as a bad disk
    // leaves it, one byte each: five screws (occt-misc's sample) and five
    // boxes (Open CASCADE's), written in a row by Open CASCADE.
    struct HeadDamage {
        // Pairs a damaged text with the whole message it must produce, so that both come from the
        // same solid and the same byte.
        std::string text;
        std::string message;
    };
    // Damages one byte in the head of the second solid and builds the expected message from the
    // undamaged row. The lines still agree, because no newline is touched. The solid is expected
    // under its old number even when the head no longer shows it, since other statements still
    // refer to it by that number.
    const auto headDamage = [&](const std::string& row, int which, const std::string& by) {
        const rivelto::test::StepEntityAt solid = rivelto::test::FindStepEntity(row, "MANIFOLD_SOLID_BREP", 1);
        EXPECT_FALSE(solid.name.empty());
        // The last occurrence of the number at or before `open` is the statement's own head, not
        // one of the references to it elsewhere in the file.
        const std::size_t head = row.rfind(solid.name, solid.open);
        const std::string line = std::to_string(LineAt(row, head));
        // The byte replaced: 0 the "#", 1 the number's second digit, 2 the "=".
        const std::size_t at = which == 0 ? head : which == 1 ? head + 2 : row.find('=', head);
        // An empty `by` removes the byte instead of replacing it, which is how the "#" gets lost.
        return HeadDamage{row.substr(0, at) + by + row.substr(at + 1),
                          "Warning|1 of 5 solids could not be read\nSolid " + solid.name + " at line " + line +
                              " (its \"#N =\" is damaged)\nStatements of incorrect syntax, not read: 1; line " + line +
                              "\nEntities referred to that the file does not hold: 1; " + solid.name +
                              StatementLines(row, solid.name)};
    };
    const std::string fiveScrewsFile = dir.File("five_screws.step");
    rivelto::test::WriteStepSampleRow(std::string(rivelto::test::kStepSamples) + "screw.step", fiveScrewsFile, 5, 100);
    const std::string fiveScrews = rv::test::ScratchDir::Read(fiveScrewsFile);
    const std::string fiveBoxesFile = dir.File("five_boxes.step");
    rivelto::test::WriteStepBoxRow(fiveBoxesFile, 5);
    const std::string fiveBoxes = rv::test::ScratchDir::Read(fiveBoxesFile);
    // Each of the four heads is broken in another way: a letter or a control byte within the
    // number, the "#" gone, or another character for the "=". The message has the same form for
    // all of them, and four of the five solids must still open.
    const HeadDamage letterInNumber = headDamage(fiveScrews, 1, "O");
    const HeadDamage controlInNumber = headDamage(fiveScrews, 1, "\x01");
    const HeadDamage noHash = headDamage(fiveBoxes, 0, "");
    const HeadDamage minusForEquals = headDamage(fiveBoxes, 2, "-");
    // The second solid's number turned into its shell's (one digit up).
    const rivelto::test::StepEntityAt secondBox = rivelto::test::FindStepEntity(fiveBoxes, "MANIFOLD_SOLID_BREP", 1);
    // Giving the solid the number of its shell does two kinds of harm at once: references to the
    // old number lead nowhere, and the shell's number has two definitions. The syntax stays
    // correct, so no damaged statement is expected in the message.
    const std::string secondShell = rivelto::test::StepEntityName(fiveBoxes, "CLOSED_SHELL", 1);
    const std::size_t secondBoxHead = fiveBoxes.rfind(secondBox.name, secondBox.open);
    const std::string numberTwice = fiveBoxes.substr(0, secondBoxHead) + secondShell +
                                    fiveBoxes.substr(secondBoxHead + secondBox.name.size());
    // The second solid's number turned into that of a statement written
    // before it (the first of the data section).
    const std::size_t firstHead = fiveBoxes.find("\n#", fiveBoxes.find("DATA;")) + 1;
    // The name runs from the "#" up to the first space or "=", so it is found whether or not a
    // space precedes the "=".
    const std::string firstName = fiveBoxes.substr(firstHead, fiveBoxes.find_first_of(" =", firstHead) - firstHead);
    // Here the other statement with the same number comes first in the file, while in the shell's
    // case it comes after the solid. Both orders are needed to show that the duplicate is reported
    // at the solid's line and not simply at the first or the second definition.
    const std::string numberOfEarlier = fiveBoxes.substr(0, secondBoxHead) + firstName +
                                        fiveBoxes.substr(secondBoxHead + secondBox.name.size());
    // The head of a statement no solid needs: every solid comes in, and the
    // damage is told all the same.
    const rivelto::test::StepEntityAt category =
        rivelto::test::FindStepEntity(fiveBoxes, "PRODUCT_RELATED_PRODUCT_CATEGORY", 0);
    ASSERT_FALSE(category.name.empty());
    // Only the "#" is removed, at the head of the statement. Unlike the solids' cases, the
    // expected message has no line about missing entities, just the one statement that could not
    // be read.
    const std::size_t categoryHead = fiveBoxes.rfind(category.name, category.open);
    const std::string categoryDamaged = fiveBoxes.substr(0, categoryHead) + fiveBoxes.substr(categoryHead + 1);
    const std::string screw = rv::test::ScratchDir::Read(std::string(rivelto::test::kStepSamples) + "screw.step");
    const rivelto::test::StepEntityAt screwSolid = rivelto::test::FindStepEntity(screw, "MANIFOLD_SOLID_BREP", 0);
    // With a single solid in the file its loss leaves nothing to open, so the same damage that
    // gives a warning among five screws is an error here, and no object is expected.
    const std::size_t screwHeadAt = screw.rfind(screwSolid.name, screwSolid.open);
    const std::string screwHeadLine = std::to_string(LineAt(screw, screwHeadAt));
    const std::string screwHeadless = screw.substr(0, screwHeadAt + 2) + "O" + screw.substr(screwHeadAt + 3);

    // The path's two ends, (72, 72) and (144, 144), are about 102 px apart. That is an open
    // outline and not a near miss, so the message has no line about a gap.
    const std::string openSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\n"
                                "<path d=\"M 72 72 L 144 72 L 144 144\"/>\n</g>\n</svg>\n";
    // A plate of 100 × 60 units and a square of 10 whose last side stops
    // 0.3 mm short of its start at (79.85, 32) in the file's units.
    const auto gapShapes = [](const char* end) {
        return "<path d=\"M 0 0 L 100 0 L 100 60 L 0 60 Z\"/>\n"
               "<path d=\"M 79.85 32 L 89.85 32 L 89.85 42 L 79.85 42 L 79.85 " +
               std::string(end) + "\"/>\n";
    };
    // The page is 100 mm wide for 100 units, so one unit is one millimetre and the gap is reported
    // at the very coordinates written in the path.
    const std::string gapSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"60mm\" "
                               "viewBox=\"0 0 100 60\">\n" +
                               gapShapes("32.3") + "</svg>\n";
    // The translation puts the shapes at the view box's own corner, so the two offsets cancel and
    // only the scale of 200 / 100 = 2 remains. The gap at (79.85, 32.3) is thus expected at
    // (159.7, 64.6) mm, and the plate's area grows by 2 × 2 to 24000 mm².
    const std::string gapScaledSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"120mm\" "
                                     "viewBox=\"-10 -70 100 60\">\n<g transform=\"translate(-10 -70)\">\n" +
                                     gapShapes("32.3") + "</g>\n</svg>\n";
    // std::to_string writes six decimals, so 79.85 stands in the file as 79.850000, while the
    // message is expected to show 79.85.
    const auto line = [](double x0, double y0, double x1, double y1) {
        return "0\nLINE\n8\n0\n10\n" + std::to_string(x0) + "\n20\n" + std::to_string(y0) + "\n11\n" +
               std::to_string(x1) + "\n21\n" + std::to_string(y1) + "\n";
    };
    // Built without kHeader, so no $INSUNITS tells the unit and the user is asked. Four separate
    // LINEs count as four pieces with the gap between two of them, whereas the SVG square is one
    // path and counts once. The area expected is 6000 × 25.4², or 3870960 mm².
    const std::string unitlessGap = "0\nSECTION\n2\nENTITIES\n" + kPlate + line(79.85, 32, 89.85, 32) +
                                    line(89.85, 32, 89.85, 42) + line(89.85, 42, 79.85, 42) +
                                    line(79.85, 42, 79.85, 32.3) + "0\nENDSEC\n0\nEOF\n";
    const std::string brokenSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\n<rect x=\"0\" y=\"0\"\n</svg>\n";
    // Neither shape is drawn: the rect is only defined inside defs, and the path moves to a point
    // without drawing from it.
    const std::string emptySvg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<defs><rect width=\"5\" "
                                 "height=\"5\"/></defs>\n<path d=\"M 1 1\"/>\n</svg>\n";

    // The count is fixed at 1, so a case that uses this text must lose exactly one entity.
    const std::string leftOut = "Entities that could not be read are left out of the part: 1\n";
    const std::string tooFar = "An entity that reaches farther out than any drawing is left out: ";
    // The ending of `file` selects the command, and with it which fields count. Drawings are
    // judged by `area`. STEP cases leave `area` at 0 and go by `objects`, where 0 means that the
    // file must be refused.
    struct Case {
        const char* why;
        std::string file;
        std::string text;
        std::string message;  // the whole message shown, with its kind
        double area;          // of the plate kept, mm²; 0: nothing opened
        int objects = 1;
        int unitsChoice = -1;  // the answer to the units question (0 mm, 1 inch); -1: none asked
    };
    // DXF messages point at one of two places. A missing group or an unknown type is named at the
    // entity's group 0 line; where the marker is the bare type name, 1 is subtracted to get there.
    // A value that reaches too far is named at the line of the value itself. For the LWPOLYLINE
    // hole the marker runs on to its first x of 40, because the plate is an LWPOLYLINE with the
    // same opening groups and would be found first.
    const Case cases[] = {
        {"a CIRCLE whose radius group 40 became 8: the bore is named at its own line, the plate kept", "radius.dxf",
         damagedRadius,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(damagedRadius, "0\nCIRCLE")) +
             ": Circle error: missing group 40 (radius)",
         6000},
        {"an ARC whose end angle group 51 became 5", "angle.dxf", damagedAngle,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(damagedAngle, "0\nARC")) +
             ": Arc error: missing group 51 (end angle)",
         kBored},
        {"the bore's CIRCLE damaged to CIRCLF: named at its own line, the plate kept", "circlf.dxf", circlf,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(circlf, "0\nCIRCLF")) +
             ": Unknown entity type, not read: CIRCLF",
         6000},
        {"an ELLIPSE whose ratio 1e12 carries it out: the ratio is named, not the major axis", "far_ellipse.dxf",
         farEllipse,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(farEllipse, "1e12")) + ": " + tooFar +
             "ELLIPSE, 40 = 1e12",
         kBored},
        {"a CIRCLE of radius 1e12", "far_circle.dxf", farCircle,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(farCircle, "1e12")) + ": " + tooFar +
             "CIRCLE, 40 = 1e12",
         kBored},
        {"an ARC of radius 1e15", "far_arc.dxf", farArc,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(farArc, "1e15")) + ": " + tooFar + "ARC, 40 = 1e15",
         kBored},
        {"a two-vertex LWPOLYLINE of bulge 1e12 beside the plate", "bulge.dxf", bulge,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(bulge, "1e12")) + ": " + tooFar +
             "LWPOLYLINE, 42 = 1e12",
         kBored},
        {"a coordinate of 1e12 in a block nothing places: not drawn, not judged", "block.dxf", unusedBlock, "", 6000},
        {"a POLYLINE hole whose SEQEND is damaged: the hole ends there and is kept, the damage named, the bore after "
         "it read",
         "seqend.dxf", seqend,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(seqend, "SEQENF") - 1) +
             ": Unknown entity type, not read: SEQENF",
         kBored - 200},
        {"a POLYLINE hole whose third VERTEX is damaged: the hole named and left out, the bore after it read",
         "vertex.dxf", vertex,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(vertex, "0\nPOLYLINE")) + ": Polyline error: not a " +
             "vertex, at line " + std::to_string(LineOf(vertex, "VERTEY") - 1) + ": VERTEY",
         kBored},
        {"an LWPOLYLINE square hole whose second vertex lacks its group 10: named and left out, never a triangle",
         "lacks_x.dxf", lacksX,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(lacksX, "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n40")) +
             ": Polyline error: missing group 10 (vertex x)",
         kBored},
        {"the plate's first vertex gives its group 20 before its 10: read as any other", "y_first.dxf", yFirst, "",
         kBored},
        {"an ELLIPSE of ratio 1.5: named and left out", "ellipse.dxf", ellipse,
         "Warning|" + leftOut + "LINE " + std::to_string(LineOf(ellipse, "0\nELLIPSE")) +
             ": Ellipse error: ratio of the axes not within (0, 1]: 1.5",
         kBored},
        {"the ENTITIES section's ENDSEC damaged, an OBJECTS section after it: named, and nothing else", "endsec.dxf",
         endsec, "Warning|" + leftOut + "LINE " + std::to_string(LineOf(endsec, "ENDSEF") - 1) +
                     ": Unknown entity type, not read: ENDSEF",
         kBored},
        {"a drawing cut inside a LINE: refused, the cut and the LINE named", "cut.dxf", cut,
         "Error|Error reading DXF file.\nLINE " + std::to_string(LineAt(cut, cut.size() - 1)) +
             ": The drawing ends before its EOF: the file is cut short.\n" + leftOut + "LINE " +
             std::to_string(LineOf(cut, "0\nLINE")) + ": Line error: missing group 11 (end x)",
         0},
        {"three screws, one solid's type name with a control byte, another's with a changed letter", "screws.step",
         screws,
         "Warning|2 of 3 solids could not be read\nSolid " + second.name + " at line " +
             std::to_string(secondLine) + " (its type name is damaged)\nSolid " + third.name + " at line " +
             std::to_string(thirdLine) +
             " (its type name is damaged)\nStatements of incorrect syntax, not read: 1; line " +
             std::to_string(secondLine) + "\nEntities referred to that the file does not hold: 1; " + second.name +
             StatementLines(screws, second.name),
         0, 1},
        {"five screws, the second solid's number with a letter O", "o.step", letterInNumber.text,
         letterInNumber.message, 0, 4},
        {"five screws, a control byte in the second solid's number", "control.step", controlInNumber.text,
         controlInNumber.message, 0, 4},
        {"five boxes, the second solid's number without its #", "hash.step", noHash.text, noHash.message, 0, 4},
        {"five boxes, the second solid's = written -", "minus.step", minusForEquals.text, minusForEquals.message, 0,
         4},
        {"five boxes, the second solid's number made its shell's: the solid named at its own line, its old number "
         "missing, the new one defined twice, at the solid's line (the shell after it keeps the number: it follows "
         "the numbers around it)",
         "twice.step", numberTwice,
         "Warning|1 of 5 solids could not be read\nSolid " + secondShell + " at line " +
             std::to_string(LineAt(fiveBoxes, secondBoxHead)) +
             "\nEntities referred to that the file does not hold: 1; " + secondBox.name +
             StatementLines(numberTwice, secondBox.name) + "\nEntity numbers defined more than once: 1; " +
             secondShell + " (line " + std::to_string(LineAt(fiveBoxes, secondBoxHead)) + ")",
         0, 4},
        {"five boxes, the second solid's number made that of a statement before it: the solid, and the number "
         "defined twice, named at the solid's own line, not at the other statement's",
         "earlier.step", numberOfEarlier,
         "Warning|1 of 5 solids could not be read\nSolid " + firstName + " at line " +
             std::to_string(LineAt(fiveBoxes, secondBoxHead)) +
             "\nEntities referred to that the file does not hold: 1; " + secondBox.name +
             StatementLines(numberOfEarlier, secondBox.name) + "\nEntity numbers defined more than once: 1; " +
             firstName + " (line " + std::to_string(LineAt(fiveBoxes, secondBoxHead)) + ")",
         0, 4},
        {"five boxes, the # of a product category lost: all five solids, and the statement named", "category.step",
         categoryDamaged,
         "Warning|Statements of incorrect syntax, not read: 1; line " + std::to_string(LineAt(fiveBoxes, categoryHead)),
         0, 5},
        {"the screw's one solid with a letter O in its number: named at its own line, not at the representation "
         "that refers to it",
         "screw.step", screwHeadless,
         "Error|The STEP file is damaged or cut short.\nThe first entity that could not be read is " +
             screwSolid.name + ", at line " + screwHeadLine + ".\n1 of 1 solids could not be read\nSolid " +
             screwSolid.name + " at line " + screwHeadLine +
             " (its \"#N =\" is damaged)\nStatements of incorrect syntax, not read: 1; line " + screwHeadLine +
             "\nEntities referred to that the file does not hold: 1; " + screwSolid.name +
             StatementLines(screwHeadless, screwSolid.name),
         0, 0},
        {"an SVG drawing of an open path only: its element and line", "open.svg", openSvg,
         "Error|The SVG file contained no closed vectors.\nPieces that close no outline are left out of the part: 1; "
         "the first open end is at (72, 72) px, the other end of its run at (144, 144) px\nThe first open path is "
         "the path element at line 3.",
         0},
        {"an SVG drawing in a millimetre view box whose square stops 0.3 mm short: the gap named where it is drawn, "
         "in millimetres",
         "gap.svg", gapSvg,
         "Warning|Pieces that come near closing an outline do not close it; area may be missing from the part. Such "
         "pieces: 1; the first gap is at (79.85, 32.3) mm\nPieces that close no outline are left out of the part: 1; the "
         "first open end is at (79.85, 32) mm, the other end of its run at (79.85, 32.3) mm",
         6000},
        {"the same drawing on a page of 200 mm, its view box from (-10, -70) at 2 mm a unit, the gap as wide in the "
         "view box: the page's millimetres",
         "gap_scaled.svg", gapScaledSvg,
         "Warning|Pieces that come near closing an outline do not close it; area may be missing from the part. Such "
         "pieces: 1; the first gap is at (159.7, 64.6) mm\nPieces that close no outline are left out of the part: 1; the "
         "first open end is at (159.7, 64) mm, the other end of its run at (159.7, 64.6) mm",
         24000},
        {"a DXF drawing without a unit, taken as inches, whose square of four LINEs stops 0.3 short (as the same "
         "drawing in millimetres is told): the gap in inches as drawn, at the last LINE's end, which stops short",
         "unitless.dxf", unitlessGap,
         "Warning|Pieces that come near closing an outline do not close it; area may be missing from the part. Such "
         "pieces: 2; the first gap is at (79.85, 32.3) in\nPieces that close no outline are left out of the part: 4; the "
         "first open end is at (79.85, 32) in, the other end of its run at (79.85, 32.3) in",
         6000 * 25.4 * 25.4, 1, 1},
        {"an SVG text that is no XML: the line", "broken.svg", brokenSvg,
         "Error|Error reading SVG file.\nSVG image refused: the text is not well-formed XML (expected > at line 4).",
         0},
        {"an SVG drawing whose shapes are not drawn", "empty.svg", emptySvg,
         "Error|The SVG file contained no closed vectors.\nIt holds no shape element (path, rect, circle, ellipse, "
         "line, polyline or polygon) that is drawn.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one user interface object, so the messages of the case before must be
        // gone before this one's are compared.
        ui.ClearCalls();
        const std::string path = dir.Write(c.file, c.text);
        const bool step = c.file.ends_with(".step");
        // Answers are set up ahead of the command, which asks its questions while it runs. The
        // thickness is supplied only for drawings expected to open.
        if (c.unitsChoice >= 0) ui.AnswerChoice(c.unitsChoice);
        if (!step && c.area > 0) ui.AnswerText(L"1");  // the plate's thickness, mm
        const bool opened =
            app->ExecuteCommand(step ? "open_step_file" : "Extrude2D", LoaderParams(path));
        EXPECT_EQ(opened, c.area > 0 || (step && c.objects > 0));
        // The full list is compared, so a second message fails the case just as a wrong text does,
        // and an empty expected message means that nothing at all may be shown.
        EXPECT_EQ(ui.Messages(), c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{ToWide(c.message)});
        // After a refusal there is no new part to measure, and the document may still hold the one
        // from an earlier case.
        if (!opened) continue;
        if (step) {
            // The count must match exactly, so objects carried over from the case before would
            // fail here too.
            EXPECT_EQ(PartOf(app->GetDocument())->GetObjectCount(), c.objects);
        } else {
            // The thickness of 1.0 must match the answer given above. The 0.5 mm² leave room for
            // the facets of the bore but not for a wrong outline: if the hole with the missing x
            // were read as a triangle of its other three corners, the area would be 200 mm² less.
            EXPECT_NEAR(PartArea(app->GetDocument(), 1.0), c.area, 0.5);
        }
    }
    EXPECT_EQ(ui.ScriptErrors(), std::vector<std::string>{});
}

}  // namespace

}  // namespace damaged_files_test
