/*
 * Feeds small DXF texts to DxfReader and checks what comes out: layers with polylines, points or
 * records, blocks, units and error texts. Nearly every test builds its text with EntitiesSection
 * or WithHeader, reads it through ReadDxfText and looks up the result with FindLayer. Table-driven
 * tests run one read per row under a trace that names the row. Expected line numbers are counted
 * by hand from the text, so adding or removing a group in a row moves them. Three outcomes are
 * kept apart: the whole file refused, single entities left out, and the point limit reached.
 */
#include "rv/dxf_reader.h"
#include "rv/str.h"
#include "rv/translate.h"

#include "support/comma_locale.h"
#include "support/dxf_text.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace dxf_reader_test {

namespace {

using rv::test::EntitiesSection;
using rv::test::FindLayer;
using rv::test::ReadDxfText;
using rv::test::ScratchDir;
using rv::test::WithHeader;

const char* const kLine = "0\nLINE\n8\nL\n10\n1\n20\n2\n11\n3\n21\n4\n";

// Joins the texts into one string with a bar after each, so that a whole list is compared at once.
// An empty list gives "", while a list holding one empty text gives "|". The expected strings in
// the tests therefore end in a bar.
std::string Narrow(const std::vector<std::wstring>& texts)
{
    std::string out;
    for (const std::wstring& t : texts) out += ToNarrow(t) + "|";
    return out;
}

TEST(DxfReader, DrawingUnitFromTheHeader)
{
    // A LINE from (1, 2) to (3, 4) in drawing units; x of its end shows the
    // scale into delivered units (mm when metric, inches otherwise). The
    // unit is named as users write it.
    struct Case {
        // Text for the trace: it appears in the message of a failing check and is the one thing
        // that tells which row failed.
        const char* why;
        std::string header;
        bool known, metric;
        // unitScale is the number of millimetres in one drawing unit. endX follows from the LINE's
        // end at x = 3: times unitScale when metric, and divided by 25.4 after that for the inch
        // units. With no known unit the 3 comes through unchanged although metric is false.
        double unitScale, endX;
        const char* unit;
    };
    // Worked rows: metres give 3 * 1000 = 3000 mm; feet give 3 * 304.8 / 25.4 = 36 in; mils give 3
    // * 0.0254 / 25.4 = 0.003 in. When both variables are present $INSUNITS wins in either order,
    // and its value 0 means unitless even though $MEASUREMENT says metric. $MEASUREMENT counts
    // just when $INSUNITS is absent, and its value must come in group 70.
    const Case cases[] = {
        {"millimetres win over $MEASUREMENT", "9\n$INSUNITS\n70\n4\n9\n$MEASUREMENT\n70\n1\n", true, true, 1.0, 3, "mm"},
        {"millimetres with an imperial $MEASUREMENT", "9\n$MEASUREMENT\n70\n0\n9\n$INSUNITS\n70\n4\n", true, true,
         1.0, 3, "mm"},
        {"centimetres", "9\n$INSUNITS\n70\n5\n", true, true, 10.0, 30, "cm"},
        {"metres", "9\n$INSUNITS\n70\n6\n", true, true, 1000.0, 3000, "m"},
        {"microns", "9\n$INSUNITS\n70\n13\n", true, true, 0.001, 0.003, "\u00b5m"},
        {"inches", "9\n$INSUNITS\n70\n1\n", true, false, 25.4, 3, "in"},
        {"feet, delivered in inches", "9\n$INSUNITS\n70\n2\n", true, false, 12 * 25.4, 36, "ft"},
        {"mils, delivered in inches", "9\n$INSUNITS\n70\n9\n", true, false, 0.0254, 0.003, "mil"},
        {"unitless $INSUNITS decides alone", "9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n1\n", false, false, 1.0,
         3, ""},
        {"$MEASUREMENT imperial", "9\n$MEASUREMENT\n70\n0\n", true, false, 25.4, 3, "in"},
        {"$MEASUREMENT metric", "9\n$MEASUREMENT\n70\n1\n", true, true, 1.0, 3, "mm"},
        {"$MEASUREMENT without its group 70", "9\n$MEASUREMENT\n280\n1\n", false, false, 1.0, 3, ""},
        {"no header variables", "9\n$ACADVER\n1\nAC1015\n", false, false, 1.0, 3, ""},
    };
    for (const Case& c : cases) {
        // Lives until the end of the loop body, so it covers the checks of this row and no other.
        // The ASSERT checks below leave the whole test function, not just the row: after one
        // fails, the later rows are not run.
        SCOPED_TRACE(c.why);
        const auto reader = ReadDxfText(WithHeader(c.header, kLine));
        EXPECT_EQ(reader->UnitsKnown(), c.known);
        EXPECT_EQ(reader->IsMetric(), c.metric);
        EXPECT_DOUBLE_EQ(reader->UnitScale(), c.unitScale);
        EXPECT_EQ(reader->UnitName(), c.unit);
        const DxfBlock* layer = FindLayer(*reader, "L");
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->polylines.size(), 1u);
        EXPECT_DOUBLE_EQ(layer->polylines[0].Last().x, c.endX);
    }
}

TEST(DxfReader, AVariableNameAtTheVeryStartCountsAsMissing)
{
    // The variable stands before the first SECTION, not inside a HEADER section as WithHeader
    // would place it. The same text is a row of the refusal test further down, where the whole
    // file is turned away as no drawing, so the 4 for millimetres must not take effect.
    const auto reader = ReadDxfText("9\n$INSUNITS\n70\n4\n" + EntitiesSection(kLine));
    EXPECT_FALSE(reader->UnitsKnown());
}

TEST(DxfReader, ArcToleranceIsInDeliveredUnits)
{
    // The same 10 mm arc drawn in millimetres and in metres gives the same
    // number of points (the chord tolerance is 0.001 mm in both).
    const auto arc = [](double r) {
        std::ostringstream s;
        s << "0\nARC\n8\nA\n10\n0\n20\n0\n30\n0\n40\n" << r << "\n50\n0\n51\n360\n";
        return s.str();
    };
    const auto mm = ReadDxfText(WithHeader("9\n$INSUNITS\n70\n4\n", arc(10)));
    const auto m = ReadDxfText(WithHeader("9\n$INSUNITS\n70\n6\n", arc(0.01)));
    const CPolyline& a = FindLayer(*mm, "A")->polylines.at(0);
    const CPolyline& b = FindLayer(*m, "A")->polylines.at(0);
    // If the tolerance were applied before scaling, the metre drawing would have 0.001 against a
    // radius of 0.01 and come out far coarser than the other one.
    EXPECT_EQ(a.Size(), b.Size());
    // A chord that strays 0.001 from a circle of radius 10 spans about 0.0283 radians, so a full
    // turn takes about 222 chords. A circle of radius 3 gets exactly 200 points in the elevation
    // test, so a count above 200 shows that the tolerance decides here and not a fixed number.
    EXPECT_GT(a.Size(), 200);
    // 0.01 has no exact binary form, so the scaled radius is compared within a small margin and
    // not exactly.
    EXPECT_NEAR(b.First().x, 10.0, 1e-12);
}

TEST(DxfReader, EntityErrorsNameTheEntitysOwnLineAndWhatIsWrong)
{
    // The bad entity's group 0 is at line 5 (the section header takes lines
    // 1-4); each row leaves out one group the entity needs, or is of a type
    // that is not read. Types that draw nothing a part is made of pass
    // without a word; a damaged type name, and a type that draws geometry
    // not read here, are named.
    struct Case {
        const char* why;
        std::string bad;
        // The full text without the closing bar, which is added in the loop. It is expected in
        // Errors, and in LeftOut as well when leftOut is set.
        std::string error;  // "" for none
        bool leftOut;       // named among the entities left out
    };
    // In the row whose second vertex lacks its 10 and third its 20, three 10s and three 20s
    // remain, so their counts agree and group 90 = 4 alone shows the loss. The allowed ratio range
    // (0, 1] leaves out 0 and takes in 1, hence a row on either side. The literal with the control
    // byte is split after \x01 because C is a hex digit and would otherwise become part of the
    // escape.
    const Case cases[] = {
        {"LINE without 21", "0\nLINE\n10\n0\n20\n0\n11\n1\n999\nx\n", "LINE 5: Line error: missing group 21 (end y)",
         true},
        {"LINE without 10", "0\nLINE\n20\n0\n11\n1\n21\n1\n", "LINE 5: Line error: missing group 10 (start x)", true},
        {"POINT without 20", "0\nPOINT\n10\n0\n30\n0\n999\nx\n999\nx\n", "LINE 5: Point error: missing group 20 (y)",
         true},
        {"CIRCLE without 40", "0\nCIRCLE\n10\n0\n20\n0\n30\n0\n999\nx\n",
         "LINE 5: Circle error: missing group 40 (radius)", true},
        {"CIRCLE without 20", "0\nCIRCLE\n10\n0\n30\n0\n40\n1\n", "LINE 5: Circle error: missing group 20 (centre y)",
         true},
        {"ARC without 51", "0\nARC\n10\n0\n20\n0\n40\n1\n50\n0\n", "LINE 5: Arc error: missing group 51 (end angle)",
         true},
        {"ARC without 10", "0\nARC\n20\n0\n40\n1\n50\n0\n51\n90\n", "LINE 5: Arc error: missing group 10 (centre x)",
         true},
        {"ELLIPSE without 40", "0\nELLIPSE\n10\n0\n20\n0\n11\n1\n21\n0\n41\n0\n42\n6.28\n",
         "LINE 5: Ellipse error: missing group 40 (ratio of the axes)", true},
        {"an LWPOLYLINE whose second vertex's 20 became 10", "0\nLWPOLYLINE\n90\n3\n10\n0\n20\n0\n10\n5\n10\n5\n20\n5\n",
         "LINE 5: Polyline error: missing group 20 (vertex y)", true},
        {"an LWPOLYLINE whose first vertex's 10 became 8", "0\nLWPOLYLINE\n90\n2\n8\n0\n20\n0\n10\n5\n20\n5\n",
         "LINE 5: Polyline error: missing group 10 (vertex x)", true},
        {"an LWPOLYLINE whose second vertex lacks its 10 and third its 20: the count of group 90 tells",
         "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n20\n0\n10\n5\n20\n5\n10\n0\n",
         "LINE 5: Polyline error: 3 vertices where its group 90 gives 4", true},
        {"an LWPOLYLINE that lost a whole vertex", "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5\n",
         "LINE 5: Polyline error: 3 vertices where its group 90 gives 4", true},
        {"an LWPOLYLINE without group 90 whose second vertex lacks its 10",
         "0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n20\n0\n10\n5\n20\n5\n10\n0\n20\n5\n",
         "LINE 5: Polyline error: missing group 10 (vertex x)", true},
        {"an ELLIPSE whose minor axis is longer than its major one",
         "0\nELLIPSE\n10\n0\n20\n0\n11\n1\n21\n0\n40\n1.5\n41\n0\n42\n6.28\n",
         "LINE 5: Ellipse error: ratio of the axes not within (0, 1]: 1.5", true},
        {"an ELLIPSE of ratio 0", "0\nELLIPSE\n10\n0\n20\n0\n11\n1\n21\n0\n40\n0\n41\n0\n42\n6.28\n",
         "LINE 5: Ellipse error: ratio of the axes not within (0, 1]: 0", true},
        {"an ELLIPSE of ratio -0.5", "0\nELLIPSE\n10\n0\n20\n0\n11\n1\n21\n0\n40\n-0.5\n41\n0\n42\n6.28\n",
         "LINE 5: Ellipse error: ratio of the axes not within (0, 1]: -0.5", true},
        {"an ELLIPSE that is a circle is read", "0\nELLIPSE\n10\n0\n20\n0\n11\n1\n21\n0\n40\n1\n41\n0\n42\n6.28\n",
         "", false},
        {"a POLYLINE whose second VERTEX lacks its 20: the polyline is not drawn without it",
         "0\nPOLYLINE\n8\nP\n66\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n5\n0\nVERTEX\n10\n2\n20\n3\n30\n4\n"
         "0\nSEQEND\n",
         "LINE 5: Polyline error: missing group 20 (vertex y)", true},
        {"a POLYLINE whose second VERTEX lacks its 10",
         "0\nPOLYLINE\n66\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n20\n5\n0\nVERTEX\n10\n5\n20\n5\n0\nSEQEND\n",
         "LINE 5: Polyline error: missing group 10 (vertex x)", true},
        {"INSERT without a name", "0\nINSERT\n10\n0\n20\n0\n30\n0\n999\nx\n", "LINE 5: Insert Block Error", false},
        {"INSERT without 30", "0\nINSERT\n2\nBOLT\n10\n0\n20\n0\n999\nx\n", "LINE 5: INSERT BLOCK NOT IMPLEMENTED",
         false},
        {"SPLINE with 72 unlike its knots", "0\nSPLINE\n100\nAcDbSpline\n72\n2\n40\n0\n999\nx\n",
         "LINE 5: Incorrect number of knot points", true},
        {"SPLINE with more x than y", "0\nSPLINE\n73\n1\n10\n0\n10\n1\n20\n0\n",
         "LINE 5: Number of X and Y values differ", true},
        {"SPLINE with 74 unlike its fit points", "0\nSPLINE\n74\n2\n11\n0\n21\n0\n999\nx\n",
         "LINE 5: Incorrect number of fit points", true},
        {"CIRCLE damaged to CIRCLF", "0\nCIRCLF\n10\n0\n20\n0\n40\n1\n", "LINE 5: Unknown entity type, not read: CIRCLF",
         true},
        {"ARC with a control byte in its name", "0\nA\x01"
                                                 "C\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n",
         "LINE 5: Unknown entity type, not read: A\\x01C", true},
        {"LINE in lower case", "0\nline\n10\n0\n20\n0\n11\n1\n21\n1\n", "LINE 5: Unknown entity type, not read: line",
         true},
        {"an empty type name", "0\n\n10\n0\n20\n0\n", "LINE 5: Unknown entity type, not read: ", true},
        {"a 3DFACE", "0\n3DFACE\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n",
         "LINE 5: Entities of this type are not read: 3DFACE", true},
        {"a SOLID", "0\nSOLID\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n",
         "LINE 5: Entities of this type are not read: SOLID", true},
        {"a TEXT", "0\nTEXT\n10\n0\n20\n0\n40\n2\n1\nM6\n", "", false},
        {"an MTEXT", "0\nMTEXT\n10\n0\n20\n0\n40\n2\n1\nM6\n", "", false},
        {"a DIMENSION", "0\nDIMENSION\n2\n*D1\n10\n0\n20\n0\n", "", false},
        {"a HATCH", "0\nHATCH\n10\n0\n20\n0\n2\nSOLID\n", "", false},
        {"an IMAGE", "0\nIMAGE\n10\n0\n20\n0\n", "", false},
        {"an XLINE", "0\nXLINE\n10\n0\n20\n0\n11\n1\n21\n0\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A sound LINE on its own layer follows the bad entity in each row. It shows that the
        // reader finds the next group 0 again, also after a POLYLINE whose VERTEX records and
        // SEQEND have to be passed over.
        const auto reader = ReadDxfText(EntitiesSection(c.bad + "0\nLINE\n8\nNEXT\n10\n0\n20\n0\n11\n5\n21\n0\n"));
        EXPECT_EQ(Narrow(reader->Errors()), c.error.empty() ? "" : c.error + "|");
        // The two INSERT rows are where the lists differ: their text is in Errors, but LeftOut
        // stays empty. Block references are counted separately through InsertsLeftOut.
        EXPECT_EQ(Narrow(reader->LeftOut()), c.leftOut ? c.error + "|" : "");
        const DxfBlock* next = FindLayer(*reader, "NEXT");
        ASSERT_NE(next, nullptr);  // the following entity is still read
        EXPECT_EQ(next->polylines.size(), 1u);
    }
}

TEST(DxfReader, ElevationLeftOutIsZero)
{
    // The format lets a writer leave out z (groups 30 and 31) for 0, as
    // LibreCAD's part library does for most of its arcs and circles. Each
    // entity is drawn at z = 0 without them, with the points it has with
    // them, and no error.
    struct Case {
        const char* why;
        std::string entity;  // on layer E, without any group 30 or 31
        // A negative number stands for at least 200 points, used for the arcs, whose exact count
        // is not fixed here.
        int points;          // of its one polyline (0: a POINT)
        Point first;
    };
    // The first points follow from centre (1, 2): the circle starts at angle 0, giving (1 + 3, 2);
    // the arc at 90 degrees, giving (1, 2 + 3); the ellipse at the end of its major axis, giving
    // (1 + 4, 2). An extrusion direction of (0, 0, -1) mirrors x, so the same arc starts at (-1,
    // 5).
    const Case cases[] = {
        {"LINE", "0\nLINE\n8\nE\n10\n1\n20\n2\n11\n3\n21\n4\n", 2, {1, 2, 0}},
        {"CIRCLE", "0\nCIRCLE\n8\nE\n10\n1\n20\n2\n40\n3\n", 200, {4, 2, 0}},
        {"ARC", "0\nARC\n8\nE\n10\n1\n20\n2\n40\n3\n50\n90\n51\n180\n", -1, {1, 5, 0}},
        {"ARC with an extrusion direction",
         "0\nARC\n8\nE\n10\n1\n20\n2\n40\n3\n50\n90\n51\n180\n210\n0\n220\n0\n230\n-1\n", -1, {-1, 5, 0}},
        {"ELLIPSE", "0\nELLIPSE\n8\nE\n10\n1\n20\n2\n11\n4\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n", 200,
         {5, 2, 0}},
        {"POINT", "0\nPOINT\n8\nE\n10\n1\n20\n2\n", 0, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto reader = ReadDxfText(EntitiesSection(c.entity));
        EXPECT_EQ(Narrow(reader->Errors()), "");
        const DxfBlock* layer = FindLayer(*reader, "E");
        ASSERT_NE(layer, nullptr);
        // A POINT goes into the layer's points and makes no polyline, so this row ends before the
        // polyline checks.
        if (c.points == 0) {
            ASSERT_EQ(layer->points.size(), 1u);
            EXPECT_TRUE(layer->points[0].IsEqualExact(c.first));
            continue;
        }
        ASSERT_EQ(layer->polylines.size(), 1u);
        const CPolyline& p = layer->polylines[0];
        if (c.points > 0) {
            EXPECT_EQ(p.Size(), c.points);
        } else {
            EXPECT_GE(p.Size(), 200);
        }
        // x and y of curve points come from sines and cosines and carry rounding, hence the
        // margin. z has to be exactly 0, as the next check demands.
        EXPECT_LT(p.First().Distance(c.first), 1e-9) << p.First();
        for (const Point& q : p.points_) EXPECT_EQ(q.z, 0);
    }
    // The records of an untessellated read lie at z = 0 as well.
    const auto records = ReadDxfText(EntitiesSection("0\nCIRCLE\n8\nE\n10\n1\n20\n2\n40\n3\n"
                                                     "0\nARC\n8\nE\n10\n1\n20\n2\n40\n3\n50\n0\n51\n90\n"),
                                     false);
    // The false passed to the read above turns tessellation off, so the curves arrive as circle
    // and arc records and not as polylines. The centres are compared exactly because without a
    // unit nothing is scaled.
    const DxfBlock* layer = FindLayer(*records, "E");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->circles.size(), 1u);
    ASSERT_EQ(layer->arcs.size(), 1u);
    EXPECT_TRUE(layer->circles[0].center.IsEqualExact({1, 2, 0}));
    EXPECT_TRUE(layer->arcs[0].center.IsEqualExact({1, 2, 0}));
}

TEST(DxfReader, SplineControlPointCountIsChecked)
{
    // Knots match (8 for a cubic of 4 points) but 73 says 5.
    const auto reader = ReadDxfText(EntitiesSection(
        "0\nSPLINE\n71\n3\n72\n8\n73\n5\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
        "10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n1\n10\n3\n20\n0\n"));
    // A spline has as many knots as control points plus degree plus one: 4 + 3 + 1 = 8. Group 72
    // also says 8, so the knot check passes and the error can come just from 73 = 5 against the
    // four pairs of 10 and 20.
    EXPECT_EQ(Narrow(reader->Errors()), "LINE 5: Incorrect number of control points|");
}

TEST(DxfReader, PointLimitStopsTheDrawingAtTheEntityThatPassesIt)
{
    // Lines 1-4 open the section; the entities start at lines 5, 17, 29 and
    // 47, ENDSEC is at line 57. Points: the LINE 2, the CIRCLE 200 (1 as a
    // record), the LWPOLYLINE 3, the POINT 1.
    const std::string drawing = EntitiesSection(std::string(kLine) +
                                                "0\nCIRCLE\n8\nC\n10\n0\n20\n0\n30\n0\n40\n5\n"
                                                "0\nLWPOLYLINE\n8\nP\n90\n3\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n"
                                                "0\nPOINT\n8\nQ\n10\n0\n20\n0\n30\n0\n");
    struct Case {
        const char* why;
        bool tessellate;
        std::size_t limit;
        const char* layers;  // the layers read, in order
        int errorLine;       // 0: no error
    };
    // The total is 2 + 200 + 3 + 1 = 206, and a limit equal to the total is still enough. With
    // 204, the LINE and the CIRCLE take 202, two vertices fill the limit and the third passes it;
    // layer P is then missing altogether, so no partial polyline is delivered. As records the
    // total is 2 + 1 + 3 + 1 = 7. The error line is that of the entity's group 0.
    const Case cases[] = {
        {"exactly enough", true, 206, "LCPQ", 0},
        {"the POINT passes it", true, 205, "LCP", 47},
        {"the polyline's third vertex passes it", true, 204, "LC", 29},
        {"the circle's 200 points pass it", true, 201, "L", 17},
        {"no points at all", true, 0, "", 5},
        {"records count one per circle", false, 7, "LCPQ", 0},
        {"records: the POINT passes it", false, 6, "LCP", 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The null pointer stands where other tests pass the address of ok: success is not looked
        // at here. The tolerance of 0.001 is spelled out because the limit comes after it in the
        // argument list.
        const auto reader = ReadDxfText(drawing, c.tessellate, nullptr, 0.001, c.limit);
        std::string layers;
        // Each layer name in this drawing is one letter, so the joined names show both which
        // layers were read and their order, which is that of the entities.
        for (const DxfBlock& layer : reader->Layers()) layers += layer.layer;
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(reader->PointLimitReached(), c.errorLine != 0);
        const std::string error = c.errorLine == 0 ? ""
                                                   : "LINE " + std::to_string(c.errorLine) +
                                                         ": Too many points in the drawing, the rest of it is not "
                                                         "read. Most points: " +
                                                         std::to_string(c.limit) + "|";
        EXPECT_EQ(Narrow(reader->Errors()), error);
    }
}

TEST(DxfReader, AFewKilobytesOfBulgesCannotAskForGigabytes)
{
    // 100 half-circle bulges at a tolerance of 1e-12 ask for a million points
    // each (2.4 GB in all); the limit stops the polyline within its second
    // bulge, and the LINE after it is not read either.
    std::string vertices;
    // x alternates between 0 and 1, so neighbouring vertices lie one unit apart. A bulge is the
    // tangent of a quarter of the arc's angle, so 1 means 180 degrees and each segment is a half
    // circle of radius 0.5.
    for (int i = 0; i < 100; ++i) vertices += "10\n" + std::to_string(i % 2) + "\n20\n0\n42\n1\n";
    const auto reader = ReadDxfText(
        EntitiesSection("0\nLWPOLYLINE\n8\nP\n100\nAcDbPolyline\n90\n100\n" + vertices + std::string(kLine)), true,
        nullptr, 1e-12, 1'500'000);
    EXPECT_TRUE(reader->PointLimitReached());
    // The vertices and arc points gathered before the limit are dropped with the polyline, and its
    // layer P is not created either.
    EXPECT_TRUE(reader->Layers().empty());
    ASSERT_EQ(reader->Errors().size(), 1u);
    EXPECT_NE(Narrow(reader->Errors()).find("Most points: 1500000"), std::string::npos);
}

TEST(DxfReader, UnrecognisedEntitiesAddNothingButAnEmptyLayer)
{
    const auto reader =
        ReadDxfText(EntitiesSection("0\nTEXT\n8\nNOTES\n10\n1\n20\n1\n1\nhello\n" + std::string(kLine)));
    EXPECT_TRUE(reader->Errors().empty());
    EXPECT_EQ(FindLayer(*reader, "NOTES"), nullptr);
    // Entities that give no geometry are gathered under the layer with the empty name, whatever
    // their group 8 says. Code that walks over the layers has to expect this entry without
    // polylines.
    const DxfBlock* empty = FindLayer(*reader, "");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->polylines.empty());
    EXPECT_NE(FindLayer(*reader, "L"), nullptr);
}

TEST(DxfReader, LineEndsAndTheLastLine)
{
    struct Case {
        const char* why;
        std::string text;
    };
    // Ends without a line feed, so that the first row tests a last line that is cut off by the end
    // of the text. The end point has y = 7 and not the 4 of kLine.
    const std::string body = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nL\n10\n1\n20\n2\n11\n3\n21\n7\n0\nENDSEC\n0\nEOF";
    // Puts the given line end in place of each line feed. It works character by character, so a
    // line end that itself contains a line feed, such as "\r\n", is not replaced again.
    const auto replace = [](std::string s, const std::string& end) {
        std::string out;
        for (char c : s) out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    // Each row holds the same LINE in another wrapping. The literal with the byte order mark is
    // split before 999 because the digits would otherwise count as part of the \xBF escape. The
    // last row adds a second LINE on layer L after EOF, which would show up as a second polyline.
    const Case cases[] = {
        {"line feeds, last line without one", body},
        {"carriage return and line feed", replace(body, "\r\n") + "\r\n"},
        {"carriage returns alone", replace(body, "\r")},
        {"blanks around codes and values", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nL  \n 10\n 1.0\n 20\n2\n"
                                           " 11\n  3\n 21\n7\n 0\nENDSEC\n  0\nEOF\n"},
        {"a byte order mark and comments before the first section", "\xEF\xBB\xBF" "999\nmade by hand\n" + body},
        {"whatever follows EOF is not read", body + "\n0\nLINE\n8\nL\n10\n5\n\x1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts as the opposite of what is expected, so the check fails if the read does not set
        // it. The tests that expect a refusal start with true for the same reason.
        bool ok = false;
        const auto reader = ReadDxfText(c.text, true, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(reader->Errors().empty()) << Narrow(reader->Errors());
        const DxfBlock* layer = FindLayer(*reader, "L");
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->polylines.size(), 1u);
        EXPECT_TRUE(layer->polylines[0].Last().IsEqualExact({3, 7, 0}));
        EXPECT_TRUE(layer->polylines[0].First().IsEqualExact({1, 2, 0}));
    }
}

TEST(DxfReader, FilesThatAreNoDrawingOrCutShortAreRefusedWithAReason)
{
    // The text ends in "0\nENDSEC\n" with 9 characters and "0\nEOF\n" with 6. Taking off 6
    // therefore leaves 18 lines with the section closed; taking off 15 leaves the 16 lines up to
    // the end of the LINE.
    const std::string line = EntitiesSection(kLine);  // 20 lines, the last "EOF"
    struct Case {
        const char* why;
        std::string text;
        std::string error;
        bool lineKept;  // what came before the end is still delivered
    };
    const Case cases[] = {
        {"an empty file", "", "The file is not a DXF drawing.|", false},
        {"an SVG drawing", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
         "The file is not a DXF drawing.|", false},
        {"a header variable before any section", "9\n$INSUNITS\n70\n4\n" + line, "The file is not a DXF drawing.|",
         false},
        {"only comments", "999\nnothing here\n", "The file is not a DXF drawing.|", false},
        {"a binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\0\0SECTION",
         "Binary DXF drawings are not read; save the drawing as ASCII DXF.|", false},
        {"cut after the entities' ENDSEC", line.substr(0, line.size() - 6),
         "LINE 18: The drawing ends before its EOF: the file is cut short.|", true},
        {"cut inside the next entity", line.substr(0, line.size() - 15) + "0\nLWPOLYLINE\n8\nP\n90\n2\n10\n0\n20\n",
         "LINE 25: The drawing ends before its EOF: the file is cut short.|", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool ok = true;
        const auto reader = ReadDxfText(c.text, true, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Narrow(reader->Errors()), c.error);
        EXPECT_EQ(FindLayer(*reader, "L") != nullptr, c.lineKept);
        // An entity that the end of the file cuts in two is not delivered in part. Its layer may
        // be missing or be there without polylines; the check accepts both.
        const DxfBlock* cut = FindLayer(*reader, "P");
        EXPECT_TRUE(cut == nullptr || cut->polylines.empty());
    }
}

TEST(DxfReader, NumbersThatAreDamagedOrNotFiniteRefuseTheFileAtTheirLine)
{
    // The LINE of kLine takes lines 5-16; the bad entity starts at line 17.
    // The error names the line of the value. A field that is not wholly a
    // number is read as nothing; a damaged group code leaves the meaning of
    // every later line unknown, so that nothing is read then.
    struct Case {
        const char* why;
        std::string entity;
        std::string error;
        // Rows that say nothing keep the LINE before the bad entity. The damaged group code is the
        // one row that sets false.
        bool lineBeforeKept = true;
    };
    const Case cases[] = {
        {"nan", "0\nLINE\n8\nB\n10\nnan\n20\n0\n11\n1\n21\n1\n", "LINE 22: Not a finite number: nan|"},
        {"inf", "0\nLINE\n8\nB\n10\n0\n20\n-inf\n11\n1\n21\n1\n", "LINE 24: Not a finite number: -inf|"},
        {"beyond the double range", "0\nCIRCLE\n8\nB\n10\n0\n20\n0\n30\n0\n40\n1e400\n",
         "LINE 28: Not a finite number: 1e400|"},
        {"a bulge", "0\nLWPOLYLINE\n8\nB\n90\n2\n10\n0\n20\n0\n42\nNaN\n10\n1\n20\n0\n",
         "LINE 28: Not a finite number: NaN|"},
        {"a classic polyline's vertex",
         "0\nPOLYLINE\n8\nB\n66\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n1\n20\ninfinity\n0\nSEQEND\n",
         "LINE 34: Not a finite number: infinity|"},
        {"an extrusion direction", "0\nARC\n8\nB\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n230\n-1e999\n",
         "LINE 34: Not a finite number: -1e999|"},
        {"a digit turned into a letter", "0\nLINE\n8\nB\n10\n0.0q5\n20\n0\n11\n1\n21\n1\n",
         "LINE 22: Not a number: 0.0q5|"},
        {"garbage after the number", "0\nLINE\n8\nB\n10\n0\n20\n2.5 7\n11\n1\n21\n1\n", "LINE 24: Not a number: 2.5 7|"},
        {"an empty value", "0\nCIRCLE\n8\nB\n10\n0\n20\n0\n30\n\n40\n1\n", "LINE 26: Not a number: |"},
        {"a doubled sign", "0\nCIRCLE\n8\nB\n10\n0\n20\n0\n30\n0\n40\n--1\n", "LINE 28: Not a number: --1|"},
        {"a polyline's flags", "0\nLWPOLYLINE\n8\nB\n90\n2\n70\n1q\n10\n0\n20\n0\n10\n1\n20\n0\n",
         "LINE 24: Not a number: 1q|"},
        {"a damaged group code", "0\nLINE\n8\nB\n1O\n0\n20\n0\n11\n1\n21\n1\n", "LINE 21: Not a group code: 1O|",
         false},
        // Beyond 1e9 drawing units: a stray LINE a light year long, an
        // exponent whose sign a bad disk flipped, a vertex.
        {"a LINE a light year long", "0\nLINE\n8\nB\n10\n0\n20\n0\n11\n9.46e18\n21\n0\n",
         "LINE 26: A coordinate farther out than any drawing reaches: 9.46e18|"},
        {"an exponent's sign flipped", "0\nLINE\n8\nB\n10\n0\n20\n-2.5e+12\n11\n1\n21\n1\n",
         "LINE 24: A coordinate farther out than any drawing reaches: -2.5e+12|"},
        {"a polyline's vertex", "0\nLWPOLYLINE\n8\nB\n90\n2\n10\n0\n20\n0\n10\n1000000001\n20\n0\n",
         "LINE 28: A coordinate farther out than any drawing reaches: 1000000001|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool ok = true;
        // A copy of kLine stands on each side of the bad entity, both on layer L. One polyline
        // there means that reading stopped at the bad number; two would mean that it went on.
        const auto reader = ReadDxfText(EntitiesSection(kLine + c.entity + kLine), true, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Narrow(reader->Errors()), c.error);
        EXPECT_EQ(FindLayer(*reader, "B"), nullptr);
        // The LINE before it, not the one after.
        const DxfBlock* before = FindLayer(*reader, "L");
        EXPECT_EQ(before != nullptr && before->polylines.size() == 1u, c.lineBeforeKept);
    }
    {
        // A damaged unit: the drawing's size would be a guess.
        bool ok = true;
        const auto reader = ReadDxfText(WithHeader("9\n$INSUNITS\n70\n4q\n", kLine), true, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Narrow(reader->Errors()), "LINE 8: Not a number: 4q|");
    }
    {
        // A coordinate of 1e9 units, and a spline's knots beyond it, are no
        // coordinates beyond a drawing.
        bool ok = false;
        // The bound itself is allowed: both ends of the LINE lie exactly at 1e9. The spline is
        // well formed, with 2 control points + degree 1 + 1 = 4 knots. Its knots of 5e9 are values
        // of the curve's parameter and not positions, so the bound does not apply to them.
        const auto reader = ReadDxfText(
            EntitiesSection("0\nLINE\n8\nB\n10\n-1e9\n20\n0\n11\n1e9\n21\n1\n0\nSPLINE\n8\nS\n71\n1\n72\n4\n"
                            "73\n2\n40\n0\n40\n0\n40\n5e9\n40\n5e9\n10\n0\n20\n0\n10\n1\n20\n1\n"),
            true, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(reader->Errors().empty());
        EXPECT_NE(FindLayer(*reader, "B"), nullptr);
    }
    // Numbers of entities that give no geometry, and of the header, refuse
    // nothing (some writers fill unused extents with 1.8e308).
    bool ok = false;
    // The TEXT holds nan as a coordinate and a height past the double range, and still refuses
    // nothing. The same values in a LINE or a CIRCLE stop the read, as the rows above show, so the
    // check on numbers depends on the type of the entity.
    const auto reader = ReadDxfText(
        WithHeader("9\n$EXTMIN\n10\n1.797693134862316E+308\n",
                   "0\nTEXT\n8\nT\n10\nnan\n20\n0\n40\n1e999\n1\nhi\n" + std::string(kLine)),
        true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reader->Errors().empty());
}

TEST(DxfReader, EntitiesNotReadAreNamedAndTheRestIsKept)
{
    // The drawing reads on past an entity it cannot read or that reaches
    // beyond any drawing (its coordinates within the bound, its curve not):
    // each is named with its kind and line in LeftOut, the LINE after it is
    // still read. The LINE before it takes lines 5-16, the entity 17-….
    struct Case {
        const char* why;
        std::string entity;  // on layer B
        // Compared with both LeftOut and Errors, so it ends in the bar that Narrow adds. A missing
        // group is reported at the entity's first line, 17; an entity that reaches too far is
        // reported at the line of the value that carries it past the bound.
        std::string leftOut;  // "" when nothing is left out
        std::size_t kept;     // polylines of layer B
    };
    // Reach is worked out from several values: centre 6e8 plus radius 6e8 gives 1.2e9, past the
    // bound of 1e9. A major axis of 6e8 with ratio 2 gives a minor axis of 1.2e9 and is reported
    // for its reach, not for a ratio above 1. A bulge b over a chord c has a radius of c(1 +
    // b²)/(4b), so 1e12 over 100 gives about 2.5e13. The bulge of the last vertex counts just when
    // the polyline is closed.
    const Case cases[] = {
        {"a CIRCLE whose radius group 40 became 8", "0\nCIRCLE\n8\nB\n10\n0\n20\n0\n8\n10\n",
         "LINE 17: Circle error: missing group 40 (radius)|", 0},
        {"an ARC whose end angle group 51 became 5", "0\nARC\n8\nB\n10\n0\n20\n0\n40\n1\n50\n0\n5\n90\n",
         "LINE 17: Arc error: missing group 51 (end angle)|", 0},
        {"a CIRCLE whose type name became CIRCLF", "0\nCIRCLF\n8\nB\n10\n0\n20\n0\n40\n10\n",
         "LINE 17: Unknown entity type, not read: CIRCLF|", 0},
        {"a CIRCLE of radius 1e12", "0\nCIRCLE\n8\nB\n10\n0\n20\n0\n40\n1e12\n",
         "LINE 26: An entity that reaches farther out than any drawing is left out: CIRCLE, 40 = 1e12|", 0},
        {"a CIRCLE whose centre and radius each lie within the bound", "0\nCIRCLE\n8\nB\n10\n6e8\n20\n0\n40\n6e8\n",
         "LINE 26: An entity that reaches farther out than any drawing is left out: CIRCLE, 40 = 6e8|", 0},
        {"an ARC of radius 1e15", "0\nARC\n8\nB\n10\n0\n20\n0\n40\n1e15\n50\n0\n51\n90\n",
         "LINE 26: An entity that reaches farther out than any drawing is left out: ARC, 40 = 1e15|", 0},
        {"an ELLIPSE whose major axis runs past the bound",
         "0\nELLIPSE\n8\nB\n10\n9e8\n20\n0\n11\n9e8\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307\n",
         "LINE 26: An entity that reaches farther out than any drawing is left out: ELLIPSE, 11 = 9e8|", 0},
        {"an ELLIPSE whose ratio carries its minor axis past the bound",
         "0\nELLIPSE\n8\nB\n10\n0\n20\n0\n11\n10\n21\n0\n40\n1e12\n41\n0\n42\n6.283185307\n",
         "LINE 30: An entity that reaches farther out than any drawing is left out: ELLIPSE, 40 = 1e12|", 0},
        {"an ELLIPSE whose ratio of 2 carries a major axis within the bound past it",
         "0\nELLIPSE\n8\nB\n10\n0\n20\n0\n11\n6e8\n21\n0\n40\n2\n41\n0\n42\n6.283185307\n",
         "LINE 30: An entity that reaches farther out than any drawing is left out: ELLIPSE, 40 = 2|", 0},
        {"a two-vertex LWPOLYLINE of bulge 1e12",
         "0\nLWPOLYLINE\n8\nB\n90\n2\n70\n1\n10\n0\n20\n0\n42\n1e12\n10\n100\n20\n0\n",
         "LINE 30: An entity that reaches farther out than any drawing is left out: LWPOLYLINE, 42 = 1e12|", 0},
        {"a POLYLINE closing through a vertex of bulge −1e12",
         "0\nPOLYLINE\n8\nB\n66\n1\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n100\n20\n0\n42\n-1e12\n"
         "0\nSEQEND\n",
         "LINE 38: An entity that reaches farther out than any drawing is left out: POLYLINE, 42 = -1e12|", 0},
        {"a half circle of bulge 1 is drawn", "0\nLWPOLYLINE\n8\nB\n90\n2\n10\n0\n20\n0\n42\n1\n10\n100\n20\n0\n",
         "", 1},
        {"an open LWPOLYLINE's last bulge closes nothing",
         "0\nLWPOLYLINE\n8\nB\n90\n2\n10\n0\n20\n0\n10\n100\n20\n0\n42\n1e12\n", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool ok = false;
        const auto reader =
            ReadDxfText(EntitiesSection(kLine + c.entity + "0\nLINE\n8\nNEXT\n10\n0\n20\n0\n11\n5\n21\n0\n"), true, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Narrow(reader->LeftOut()), c.leftOut);
        EXPECT_EQ(Narrow(reader->Errors()), c.leftOut);
        // An entity left out is no refusal: ok stays true and Refusal stays empty, although Errors
        // has a text. A caller can therefore not take a non-empty Errors as a failed read.
        EXPECT_TRUE(reader->Refusal().empty());
        const DxfBlock* b = FindLayer(*reader, "B");
        EXPECT_EQ(b ? b->polylines.size() : 0u, c.kept);
        const DxfBlock* next = FindLayer(*reader, "NEXT");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->polylines.size(), 1u);
        if (b) {
            // The drawn rows span 100 units between their vertices, so a box diagonal above 1000
            // would mean that an unused bulge had been drawn after all.
            for (const CPolyline& polyline : b->polylines)
                EXPECT_LE(polyline.GetBoundingBox().Size().Length(), 1e3);
        }
    }
}

TEST(DxfReader, WhatNoInsertPlacesIsNotJudged)
{
    // A block's entities are not drawn: a damaged or far-out number in one
    // leaves it out of the block, and the drawing is read.
    const std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nFAR\n70\n0\n10\n0\n20\n0\n30\n0\n"
                             "0\nLINE\n8\n0\n10\n1e12\n20\n0\n11\n1\n21\n1\n0\nCIRCLE\n8\n0\n10\nnan\n20\n0\n40\n1\n"
                             "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n" +
                             EntitiesSection(kLine);
    bool ok = false;
    const auto reader = ReadDxfText(text, true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reader->Errors().empty()) << Narrow(reader->Errors());
    ASSERT_EQ(reader->Blocks().size(), 1u);
    // Of the block's three entities the LINE reaching 1e12 and the CIRCLE at nan are gone. Neither
    // appears in Errors, unlike the same faults in the ENTITIES section.
    EXPECT_EQ(reader->Blocks()[0].polylines.size(), 1u);  // the sound LINE
    ASSERT_NE(FindLayer(*reader, "L"), nullptr);
}

TEST(DxfReader, AFileCutInsideAnEntityNamesTheLineWhereItStops)
{
    // Cut after the LINE's group 20: the cut is named at the file's last
    // line, 12, the LINE it leaves unread at its own, 5.
    bool ok = true;
    const auto reader = ReadDxfText("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nL\n10\n1\n20\n2\n", true, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ToNarrow(reader->Refusal()), "LINE 12: The drawing ends before its EOF: the file is cut short.");
    // Groups 11 and 21 are both missing here, but the error names the first one. The cut itself is
    // in Refusal and the unread entity in LeftOut, each with its own line.
    EXPECT_EQ(Narrow(reader->LeftOut()), "LINE 5: Line error: missing group 11 (end x)|");
}

TEST(DxfReader, ThePointLimitIsToldApartFromTheEntities)
{
    // Three LINEs of two points each against a limit of five: the third,
    // at lines 29-40, is the one that passes it.
    bool ok = false;
    // The first two LINEs use 4 of the 5 points and the third would make it 6. Reaching the limit
    // leaves ok true and LeftOut empty, so PointLimitReached has to be asked separately to learn
    // that the drawing is incomplete.
    const auto reader = ReadDxfText(EntitiesSection(std::string(kLine) + kLine + kLine), true, &ok, 0.001, 5);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reader->PointLimitReached());
    EXPECT_EQ(ToNarrow(reader->PointLimitError()),
              "LINE 29: Too many points in the drawing, the rest of it is not read. Most points: 5");
    EXPECT_TRUE(reader->LeftOut().empty());
}

TEST(DxfReader, PaperSpaceIsNoPartGeometry)
{
    // 67 = 1 marks an entity of the drawing sheet (title block, frame,
    // viewport outline): it is passed over whole, a classic polyline with
    // its vertices. 67 = 0 is model space, as no 67 at all.
    const std::string text = EntitiesSection(
        "0\nLINE\n67\n1\n8\nSHEET\n10\n0\n20\n0\n11\n1\n21\n1\n"
        "0\nLWPOLYLINE\n100\nAcDbEntity\n67\n1\n8\nSHEET\n100\nAcDbPolyline\n90\n2\n10\n0\n20\n0\n10\n5\n20\n5\n"
        "0\nPOLYLINE\n67\n1\n8\nSHEET\n66\n1\n0\nVERTEX\n67\n1\n8\nSHEET\n10\n0\n20\n0\n0\nVERTEX\n67\n1\n"
        "8\nSHEET\n10\n1\n20\n0\n0\nSEQEND\n67\n1\n8\nSHEET\n"
        "0\nINSERT\n67\n1\n8\nSHEET\n2\nTITLE\n10\n0\n20\n0\n30\n0\n"
        "0\nCIRCLE\n67\n0\n8\nPART\n10\n0\n20\n0\n30\n0\n40\n2\n" +
        std::string(kLine));
    bool ok = false;
    const auto reader = ReadDxfText(text, true, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reader->Errors().empty()) << Narrow(reader->Errors());
    EXPECT_EQ(FindLayer(*reader, "SHEET"), nullptr);
    // The paper space INSERT is passed over before it is counted, so it neither raises this number
    // nor leaves an error behind.
    EXPECT_EQ(reader->InsertsLeftOut(), 0);
    ASSERT_NE(FindLayer(*reader, "PART"), nullptr);
    EXPECT_EQ(FindLayer(*reader, "PART")->polylines.size(), 1u);
    ASSERT_NE(FindLayer(*reader, "L"), nullptr);
    EXPECT_EQ(FindLayer(*reader, "L")->polylines.size(), 1u);
}

TEST(DxfReader, APolylineKeepsItsOwnLayer)
{
    const auto reader = ReadDxfText(
        EntitiesSection("0\nPOLYLINE\n8\nOUTLINE\n66\n1\n70\n1\n0\nVERTEX\n8\nV1\n10\n0\n20\n0\n0\nVERTEX\n8\nV2\n"
                        "10\n1\n20\n0\n0\nVERTEX\n10\n1\n20\n1\n0\nSEQEND\n8\nV3\n"));
    // The vertices name layers V1 and V2 and the SEQEND names V3. Such names may not take geometry
    // away from the polyline's own layer; a layer without polylines is tolerated.
    for (const DxfBlock& layer : reader->Layers())
        EXPECT_TRUE(layer.layer == "OUTLINE" || layer.polylines.empty()) << layer.layer;
    const DxfBlock* outline = FindLayer(*reader, "OUTLINE");
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->polylines.size(), 1u);
    // Three vertices and 70 = 1 for closed: the first point is repeated at the end, which makes
    // four.
    EXPECT_EQ(outline->polylines[0].Size(), 4);
}

TEST(DxfReader, BlockReferencesOfTheModelSpaceAreCounted)
{
    // Used four times: once inside the block BOLT and three times among the entities, before and
    // after the LINE.
    const std::string insert = "0\nINSERT\n8\nL\n2\nBOLT\n10\n5\n20\n5\n30\n0\n";
    const std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nBOLT\n10\n0\n20\n0\n30\n0\n" + insert +
                             "0\nENDBLK\n0\nENDSEC\n" + EntitiesSection(insert + kLine + insert + insert);
    const auto reader = ReadDxfText(text);
    EXPECT_EQ(reader->InsertsLeftOut(), 3);  // the one inside the block is no part of the drawing
}

TEST(DxfReader, ThousandsOfLayersAreEachReadOnce)
{
    // Each entity on a layer of its own, plus unread entities between them:
    // every read layer is listed once, with its line. (How
    // the time grows with the layer count is measured by bench/dxf_layers.)
    constexpr int kLayers = 16000;
    std::string text;
    text.reserve(static_cast<std::size_t>(kLayers) * 120);
    for (int k = 0; k < kLayers; ++k)
        text += "0\nLINE\n8\nL" + std::to_string(k) + "\n10\n0\n20\n0\n11\n1\n21\n1\n0\nTEXT\n8\nT" +
                std::to_string(k) + "\n1\nx\n";
    const auto reader = ReadDxfText(EntitiesSection(text));
    std::size_t withLines = 0;
    for (const DxfBlock& layer : reader->Layers()) {
        // The 16000 TEXT entities lead to one shared layer with an empty name. It holds no lines
        // and is skipped here, but it is the one extra entry in the total checked after the loop.
        if (layer.layer.empty()) continue;
        ASSERT_EQ(layer.layer.front(), 'L') << "unread entities make no layer of lines";
        EXPECT_EQ(layer.polylines.size(), 1u) << layer.layer;
        ++withLines;
    }
    EXPECT_EQ(withLines, static_cast<std::size_t>(kLayers));
    EXPECT_EQ(reader->Layers().size(), static_cast<std::size_t>(kLayers) + 1);  // and the layer ""
    // The layers keep the order in which the file first uses them, also with thousands of them.
    EXPECT_EQ(reader->Layers().front().layer, "L0");
}

TEST(DxfReader, NumbersWhateverTheLocale)
{
    // Has to stay alive during the read below, so it is a named local and not a temporary.
    rvtest::CommaLocale comma;
    const auto reader = ReadDxfText(EntitiesSection("0\nLINE\n8\nL\n10\n1.5\n20\n-2.25e1\n11\n+3.125\n21\n4\n"));
    const CPolyline& line = FindLayer(*reader, "L")->polylines.at(0);
    // -2.25e1 is -22.5, and 1.5, 22.5 and 3.125 all have exact binary forms, so an exact
    // comparison is right here. The signs and the exponent cover forms of numbers that kLine does
    // not have.
    EXPECT_TRUE(line.First().IsEqualExact({1.5, -22.5, 0}));
    EXPECT_TRUE(line.Last().IsEqualExact({3.125, 4, 0}));
}

TEST(DxfReader, SectionsTablesAndBlocks)
{
    const std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n5\n0\nENDSEC\n"
        // A table without its ENDTAB must not swallow the sections after it.
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nL\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n"
        "0\nBLOCK\n2\nNOBASE\n5\n1A\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n"
        "0\nBLOCK\n2\nBOLT\n5\n2B\n10\n1\n20\n2\n30\n0\n0\nCIRCLE\n10\n1\n20\n2\n30\n0\n40\n0.5\n0\nENDBLK\n"
        "0\nENDSEC\n"
        "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC\n"
        "0\nSECTION\n2\nSOMETHING\n0\nLINE\n0\nENDSEC\n" +
        EntitiesSection("0\nINSERT\n8\nL\n2\nBOLT\n10\n5\n20\n5\n30\n0\n" + std::string(kLine));
    bool ok = false;
    const auto reader = ReadDxfText(text, true, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(reader->Blocks().size(), 1u);  // the block without a base point is ignored
    const DxfBlock& bolt = reader->Blocks()[0];
    EXPECT_EQ(bolt.name, "BOLT");
    EXPECT_EQ(bolt.handle, "2B");
    EXPECT_TRUE(bolt.base.IsEqualExact({10, 20, 0}));  // centimetres, delivered in millimetres
    ASSERT_EQ(bolt.polylines.size(), 1u);
    // The circle of radius 0.5 around x = 1 starts at 1.5 cm, which is 15 mm. The contents of a
    // block are scaled and tessellated like those of the drawing, and they keep their own
    // coordinates: the base point is not subtracted.
    EXPECT_NEAR(bolt.polylines[0].First().x, 15.0, 1e-12);
    // The INSERT places nothing; the line after it is read.
    // The error names the INSERT's own line.
    const std::string before = text.substr(0, text.rfind("0\nINSERT\n"));
    // Counts the line feeds in front of the INSERT's group 0 and adds one, since lines count from
    // 1. Working it out from the text keeps the expected error right when sections are added
    // before it.
    const auto lineOfInsert = std::count(before.begin(), before.end(), '\n') + 1;
    EXPECT_EQ(Narrow(reader->Errors()), "LINE " + std::to_string(lineOfInsert) + ": INSERT BLOCK NOT IMPLEMENTED|");
    const DxfBlock* layer = FindLayer(*reader, "L");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->polylines.size(), 1u);
    EXPECT_TRUE(layer->polylines[0].Last().IsEqualExact({30, 40, 0}));
    EXPECT_TRUE(layer->circles.empty());
}

TEST(DxfReader, RecordsWithoutTessellation)
{
    // Lengths are scaled from centimetres to millimetres: centre (1, 2) becomes (10, 20), radius 3
    // becomes 30 and the major axis 4 becomes 40. Angles, the ratio of the axes and the ellipse's
    // end parameter are no lengths and stay as written. The arc keeps its extrusion direction as
    // its normal.
    const auto reader = ReadDxfText(
        WithHeader("9\n$INSUNITS\n70\n5\n",
                   "0\nCIRCLE\n8\nC\n10\n1\n20\n2\n30\n0\n40\n3\n"
                   "0\nARC\n8\nC\n10\n1\n20\n2\n30\n0\n40\n3\n50\n10\n51\n20\n210\n0\n220\n0\n230\n-1\n"
                   "0\nELLIPSE\n8\nC\n10\n1\n20\n2\n30\n0\n11\n4\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n1\n"),
        false);
    const DxfBlock* layer = FindLayer(*reader, "C");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->polylines.empty());
    ASSERT_EQ(layer->circles.size(), 1u);
    EXPECT_TRUE(layer->circles[0].center.IsEqualExact({10, 20, 0}));
    EXPECT_EQ(layer->circles[0].radius, 30);
    ASSERT_EQ(layer->arcs.size(), 1u);
    EXPECT_TRUE(layer->arcs[0].normal.IsEqualExact({0, 0, -1}));
    EXPECT_EQ(layer->arcs[0].startAngle, 10);
    EXPECT_EQ(layer->arcs[0].endAngle, 20);
    ASSERT_EQ(layer->ellipses.size(), 1u);
    EXPECT_EQ(layer->ellipses[0].majorX, 40);
    EXPECT_EQ(layer->ellipses[0].ratio, 0.5);
    EXPECT_EQ(layer->ellipses[0].end, 1);
}

TEST(DxfReader, FilesThatCannotBeRead)
{
    ScratchDir dir;
    // Used directly and not through ReadDxfText, because these cases need a path that cannot be
    // read and not a text.
    DxfReader reader(true);
    EXPECT_FALSE(reader.ReadFile(ToWide(dir.File("missing.dxf"))));
    EXPECT_FALSE(reader.ReadFile(ToWide(dir.Path())));  // a directory opens but cannot be read
    // A file that cannot be read gives false and no text, unlike a file that is read and refused.
    // A caller has to supply its own message for this case.
    EXPECT_TRUE(reader.Errors().empty());
    EXPECT_TRUE(reader.Layers().empty());
}

}  // namespace

namespace {

// Stands in for a translation table with one entry. The key has to match exactly, without the
// colon that follows it in the finished error; other texts come back unchanged in wide form.
std::wstring German(const char* text)
{
    const std::string t = text;
    if (t == "Line error") return L"Linienfehler";
    return ToWide(t);
}

TEST(DxfReader, ErrorTextsAreTranslated)
{
    // The function is set for the whole process, not for one reader, so it is taken back right
    // after the read and before any check; otherwise later tests in the same run would get the
    // German text.
    rv::SetTranslateFunction(&German);
    const auto reader = ReadDxfText(EntitiesSection("0\nLINE\n10\n0\n20\n0\n11\n1\n" + std::string(kLine)));
    rv::SetTranslateFunction(nullptr);
    // Translation is switched off again by now, yet the text is German: the error is put together
    // during the read, not when Errors is called. The line prefix and the detail about the group
    // stay English because German has no entry for them.
    EXPECT_EQ(Narrow(reader->Errors()), "LINE 5: Linienfehler: missing group 21 (end y)|");
}

}  // namespace

}  // namespace dxf_reader_test
