// The side panel's job summary: each link's text and which optional rows
// show, per document state and display units.
#include "panel_logic/job_summary.h"

#include "support/comma_locale.h"
#include "support/relief_stand_in.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/support_tab.h"
#include "rv/polyline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace side_panel_summary_test {

namespace {

// A document as the program starts: an empty polygon model, the default
// material and job (tolerance 0.025 mm, margin 8 mm, program zero at codes
// 0, 0, 1), on a 40 x 30 x 12 stock, whose height the maximum depth
// follows.
std::shared_ptr<CRiveltoDoc> FreshDocument()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->GetJob()->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    return doc;
}

// What the fresh document shows in millimetres.
JobSummary FreshSummaryMM()
{
    JobSummary s;
    s.rotateScale = L"Edit";
    s.material = L"Aluminum - 6061";
    s.stock = L"Edit";
    s.programZeroCaption = L"Program Zero";
    // The leading space belongs to the text: a named zero comes with a space and brackets, whereas
    // "Edit" and the two-line quick flip text have neither.
    s.programZero = L" (SW Corner, Top Z)";
    s.maxDepth = L"12.0000 mm";
    s.regions = L"Edit";
    s.supports = L"Edit";
    s.jobType = L"3-Axis";
    s.tolerance = L"0.0250 mm";
    s.area = L"Geometry Only";
    s.margin = L"8.0000 mm";
    s.showSupports = true;
    s.showJobType = true;
    s.showMargin = true;
    return s;
}

// Compares field by field with EXPECT, so one run reports all the fields that differ. A field
// added to JobSummary goes unchecked until it gets a line here and a value in FreshSummaryMM.
void ExpectSummary(const JobSummary& actual, const JobSummary& expected)
{
    EXPECT_EQ(actual.rotateScale, expected.rotateScale);
    EXPECT_EQ(actual.material, expected.material);
    EXPECT_EQ(actual.stock, expected.stock);
    EXPECT_EQ(actual.programZeroCaption, expected.programZeroCaption);
    EXPECT_EQ(actual.programZero, expected.programZero);
    EXPECT_EQ(actual.maxDepth, expected.maxDepth);
    EXPECT_EQ(actual.regions, expected.regions);
    // supports may be unset, which is not the same as an empty text: unset means the summary
    // leaves the link's text alone.
    EXPECT_EQ(actual.supports, expected.supports);
    EXPECT_EQ(actual.jobType, expected.jobType);
    EXPECT_EQ(actual.tolerance, expected.tolerance);
    EXPECT_EQ(actual.area, expected.area);
    EXPECT_EQ(actual.margin, expected.margin);
    EXPECT_EQ(actual.showSupports, expected.showSupports);
    EXPECT_EQ(actual.showJobType, expected.showJobType);
    EXPECT_EQ(actual.showMargin, expected.showMargin);
}

// A closed loop with 5 mm sides: the last point repeats the first.
CPolyline Square()
{
    CPolyline square;
    square.points_ = {Point(0, 0, 0), Point(5, 0, 0), Point(5, 5, 0), Point(0, 5, 0), Point(0, 0, 0)};
    return square;
}

// Each row applies change to a fresh document and expect to a copy of the fresh summary, then
// compares the whole summary. A change that leaks into a field the row does not mention therefore
// fails too.
TEST(JobSummary, LinkTextsAndRowsFollowTheDocument)
{
    struct Case {
        const char* state;
        bool displayMM;
        std::function<void(CRiveltoDoc&)> change;
        std::function<void(JobSummary&)> expect;  // the changes to the fresh millimetre summary
    };
    const Case cases[] = {
        {"fresh document", true, [](CRiveltoDoc&) {}, [](JobSummary&) {}},
        {"inch display: lengths divided by 25.4", false, [](CRiveltoDoc&) {},
         [](JobSummary& s) {
             // 12 / 25.4 = 0.47244, 0.025 / 25.4 = 0.00098 and 8 / 25.4 = 0.31496, each rounded to
             // four decimals.
             s.maxDepth = L"0.4724 in";
             s.tolerance = L"0.0010 in";
             s.margin = L"0.3150 in";
         }},
        {"no geometry: supports and job type hidden, the supports text left as it was", true,
         [](CRiveltoDoc& d) { d.SetGeometry(nullptr); },
         [](JobSummary& s) {
             s.supports.reset();
             s.showSupports = false;
             s.showJobType = false;
         }},
        {"relief: supports and job type hidden", true,
         [](CRiveltoDoc& d) { d.SetGeometry(std::make_shared<rivelto::test::ReliefStandIn>()); },
         [](JobSummary& s) {
             // A relief is geometry, yet the outcome equals that of no geometry: the two rows
             // depend on the kind of model, not just on there being one.
             s.supports.reset();
             s.showSupports = false;
             s.showJobType = false;
         }},
        {"one boundary and one exclusion, one support", true,
         [](CRiveltoDoc& d) {
             // One loop goes into each list, and the regions text gives their sum: 1 + 1 = 2.
             d.GetJob()->MachineBoundary().push_back(Square());
             d.GetJob()->MachineExclusion().push_back(Square());
             auto model = std::make_shared<CPolygonModel2>();
             SupportTab tab;
             tab.SetEnds(Point(0, 15, 3), Point(5, 15, 3));
             tab.SetSize(2, 2);
             // A failed ASSERT leaves only this lambda, not the test: the geometry is then not
             // set, and the comparison that follows still runs and reports the supports text as
             // well.
             ASSERT_TRUE(model->AddSupport(tab, BoundingBox(Point(0, 0, 0), Point(40, 30, 12))));
             d.SetGeometry(model);
         },
         [](JobSummary& s) {
             s.regions = L"2 Defined";
             s.supports = L"1 Defined";
         }},
        {"whole stock: the margin row hidden, its text still written", true,
         [](CRiveltoDoc& d) { d.GetJob()->SetMachineWholeStock(true); },
         [](JobSummary& s) {
             s.area = L"Whole Stock";
             // The text is zero and not the fresh 8 mm, and it is compared although the row is
             // hidden.
             s.margin = L"0.0000 mm";
             s.showMargin = false;
         }},
        {"flip job", true, [](CRiveltoDoc& d) { d.GetJob()->CreateTwoSidedSetups(); },
         [](JobSummary& s) { s.jobType = L"Flip Job"; }},
        {"quick flip job: each set-up's zero named as its frame puts it on its stock", true,
         [](CRiveltoDoc& d) { d.GetJob()->CreateQuickFlipSetups(); },
         [](JobSummary& s) {
             s.jobType = L"Quick Flip Job";
             // Caption and text are two lines each and are read in pairs: the first line of
             // programZero belongs to Top Zero, the second to Bottom Zero.
             s.programZeroCaption = L"Top Zero\nBottom Zero";
             s.programZero = L"SW Corner, Bottom Z\nNW Corner, Top Z";
         }},
        {"program zero at the back right top", true, [](CRiveltoDoc& d) { d.GetJob()->SetProgramZero(1, 1, 1); },
         [](JobSummary& s) { s.programZero = L" (NE Corner, Top Z)"; }},
        {"custom program zero", true, [](CRiveltoDoc& d) { d.GetJob()->SetZeroPoint(Point(3, 4, 5)); },
         [](JobSummary& s) { s.programZero = L"Edit"; }},
        {"material of another group; depth, tolerance and margin changed", true,
         [](CRiveltoDoc& d) {
             d.SetMaterial(CMaterial("Plastic", "Acrylic", 0.003, 600, 100, 1, 0.01, 4));
             // The depth is set as a negative number and shown without its sign: -6.35 becomes
             // 6.3500 mm.
             d.GetJob()->SetMaxDepth(-6.35);
             d.GetJob()->SetTolerance(0.1);
             d.GetJob()->SetMachineMargin(2.5);
         },
         [](JobSummary& s) {
             s.material = L"Plastic - Acrylic";
             s.maxDepth = L"6.3500 mm";
             s.tolerance = L"0.1000 mm";
             s.margin = L"2.5000 mm";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto doc = FreshDocument();
        c.change(*doc);
        JobSummary expected = FreshSummaryMM();
        c.expect(expected);
        ExpectSummary(MakeJobSummary(*doc, c.displayMM), expected);
    }
}

// On each axis code 0 is the low side, 1 the high side and 2 the middle. In x and y, two outer
// codes give a compass corner, one middle code gives Center with the side, and two give Center XY:
// 2, 0, 1 reads Center Front, Top Z. The table has all nine x and y pairs.
TEST(JobSummary, ProgramZeroNamesEveryCornerAndHeight)
{
    struct Case {
        int x, y, z;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 0, 1, L" (SW Corner, Top Z)"},    {2, 0, 1, L" (Center Front, Top Z)"},
        {1, 0, 1, L" (SE Corner, Top Z)"},    {0, 2, 0, L" (Center Left, Bottom Z)"},
        {2, 2, 2, L" (Center XY, Middle Z)"}, {1, 2, 0, L" (Center Right, Bottom Z)"},
        {0, 1, 2, L" (NW Corner, Middle Z)"}, {2, 1, 1, L" (Center Back, Top Z)"},
        {1, 1, 1, L" (NE Corner, Top Z)"},
        // Code 3 keeps the current origin's coordinate, here inside the
        // stock on every axis: no name.
        {3, 0, 1, L"Edit"},                   {0, 3, 1, L"Edit"},
        {0, 0, 3, L"Edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.z);
        auto doc = FreshDocument();
        // This point is neither on a face nor at the middle (20, 15, 6) of the stock on any axis.
        // A named code must thus really move the zero, and code 3 keeps a coordinate that has no
        // name.
        doc->GetJob()->SetZeroPoint(Point(7, 5, 3));
        ASSERT_TRUE(doc->GetJob()->SetProgramZero(c.x, c.y, c.z));
        EXPECT_EQ(ProgramZeroText(*doc->GetJob()), c.text);
    }
}

TEST(JobSummary, LengthsUseAPointInACommaLocale)
{
    rvtest::CommaLocale comma;
    auto doc = FreshDocument();
    // A margin above 999 would also show a thousands separator: the text has to have neither a
    // decimal comma nor grouping.
    doc->GetJob()->SetMachineMargin(1234.5);
    const JobSummary mm = MakeJobSummary(*doc, true);
    EXPECT_EQ(mm.tolerance, L"0.0250 mm");
    EXPECT_EQ(mm.margin, L"1234.5000 mm");
    EXPECT_EQ(MakeJobSummary(*doc, false).tolerance, L"0.0010 in");
}

}  // namespace

}  // namespace side_panel_summary_test
