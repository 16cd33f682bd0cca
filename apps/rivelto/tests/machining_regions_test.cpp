// The machining regions a user draws on the stock's top: the outlines each
// kind of click gives, the region list's rows, the edits with their undo
// step (the job's text back byte for byte, every toolpath marked for
// calculating again) and the regions' effect on a calculated roughing.
#include "commands/region_edits.h"
#include "commands/region_shapes.h"

#include "support/build_folders.h"
#include "support/inspect_job.h"
#include "support/narrow_dome.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/typical_job.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/rough_op.h"
#include "output/post_output.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/setup_3axis.h"
#include "rivelto/undo.h"
#include "camlib/op_face.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace machining_regions_test {

namespace {

using rivelto::test::Rs274Call;
using rivelto::test::Rs274Run;
using rivelto::test::RunRs274;
using rivelto::test::SetUpTypicalJob;

constexpr double kExact = 1e-12;  // mm: corners are sums of the clicked coordinates

// Adds the points in the order given and doesn't repeat the first at the end, so four corners make
// an outline of Size 4, the count a two-click rectangle is expected to have.
CPolyline Outline(const std::vector<Point>& points)
{
    CPolyline line;
    for (const Point& p : points) line.Add(p);
    return line;
}

// The corners follow the clicks and aren't sorted. A corner rectangle starts at the first click,
// then takes the second click's x with the first's y. A centre rectangle starts at the corner
// opposite the click, twice the centre minus the corner: (2 * 20 - 25, 2 * 20 - 30) = (15, 10).
// The winding therefore depends on the clicks: the last case runs clockwise, the others
// counter-clockwise.
TEST(RegionShapes, TwoClickRegionsGiveTheirCorners)
{
    struct Case {
        const char* why;
        RegionMode mode;
        Point first, second;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"two corners on a stock whose top is at z 5", RegionMode::CornerRectangle, Point(10, 10, 5),
         Point(30, 20, 5), {Point(10, 10, 5), Point(30, 10, 5), Point(30, 20, 5), Point(10, 20, 5)}},
        {"two corners given right to left", RegionMode::ExcludeCornerRectangle, Point(30, 20, 5), Point(10, 10, 5),
         {Point(30, 20, 5), Point(10, 20, 5), Point(10, 10, 5), Point(30, 10, 5)}},
        {"centre (20, 20) and corner (25, 30)", RegionMode::CenterRectangle, Point(20, 20, 0), Point(25, 30, 0),
         {Point(15, 10, 0), Point(25, 10, 0), Point(25, 30, 0), Point(15, 30, 0)}},
        {"keep-out rectangle by centre and corner", RegionMode::ExcludeCenterRectangle, Point(0, 0, 2),
         Point(-4, 3, 2), {Point(4, -3, 2), Point(-4, -3, 2), Point(-4, 3, 2), Point(4, 3, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CPolyline outline = TwoClickRegion(c.mode, c.first, c.second);
        // Fatal on purpose: the loop runs to the outline's size and indexes the expected corners
        // with it, so a longer outline would read past their end.
        ASSERT_EQ(outline.Size(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < outline.Size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(outline.GetPoint(i).x, c.expected[i].x, kExact);
            EXPECT_NEAR(outline.GetPoint(i).y, c.expected[i].y, kExact);
            EXPECT_NEAR(outline.GetPoint(i).z, c.expected[i].z, kExact);
        }
    }
}

// The edge click sets only the radius, its distance from the centre; the points start at angle 0
// wherever it lies. In the second case the click (5, 9) is 4 from (5, 5), so the first point is (5
// + 4, 5) = (9, 5).
TEST(RegionShapes, CircleIsAHundredPointsOnItsRadiusStartingAtTheEdgeClick)
{
    struct Case {
        const char* why;
        Point centre, edge;
        double radius;
        Point first;
    };
    const Case cases[] = {
        {"keep-out circle of radius 10 about the origin", Point(0, 0, 0), Point(10, 0, 0), 10.0, Point(10, 0, 0)},
        {"edge click above the centre: the first point still lies at angle 0", Point(5, 5, 3), Point(5, 9, 3), 4.0,
         Point(9, 5, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CPolyline circle = TwoClickRegion(RegionMode::ExcludeCircle, c.centre, c.edge);
        ASSERT_EQ(circle.Size(), 100);
        EXPECT_NEAR(circle.GetPoint(0).x, c.first.x, 1e-9);
        EXPECT_NEAR(circle.GetPoint(0).y, c.first.y, 1e-9);
        for (int i = 0; i < circle.Size(); ++i) {
            const Point p = circle.GetPoint(i);
            EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), c.radius, 1e-9) << i;
            EXPECT_EQ(p.z, c.centre.z) << i;
        }
        // Not closed: the last point stops one step short of the first.
        const Point last = circle.GetPoint(99);
        // Point 99 lies at 99/100 of a turn, which atan2 reports in its range of -pi to pi as one
        // step below zero, about -0.0628 rad.
        EXPECT_NEAR(std::atan2(last.y - c.centre.y, last.x - c.centre.x), -2.0 * M_PI / 100, 1e-9);
    }
}

TEST(RegionShapes, PreviewsFollowTheClicksAndTheMouse)
{
    const Point a(0, 0, 1), b(10, 0, 1), c(10, 10, 1), mouse(4, 6, 1);
    // The two families take their clicks from different places: polygon modes read `points`, while
    // rectangles and circles read the start point and `startSet`. Every case passes `a` as the
    // start, so the cases with `startSet` false also show that it is ignored until the first
    // click.
    struct Case {
        const char* why;
        RegionMode mode;
        std::vector<Point> points;
        bool startSet;
        std::size_t shapePoints;
        // With one or two points the guide runs from the latest point to the mouse; with three it
        // runs from the first point through the mouse to the last, showing how the polygon would
        // close.
        std::vector<Point> guide;
        bool closed;  // the shape's last point is its first
    };
    const Case cases[] = {
        {"polygon without points draws nothing", RegionMode::Polygon, {}, false, 0, {}, false},
        {"one polygon point: a small cross and a line to the mouse", RegionMode::Polygon, {a}, false, 4, {a, mouse},
         false},
        {"two points: the segment, the guide from the second", RegionMode::ExcludePolygon, {a, b}, false, 2,
         {b, mouse}, false},
        {"three points: the guide closes through the mouse", RegionMode::Polygon, {a, b, c}, false, 3,
         {a, mouse, c}, false},
        {"rectangle before its first click draws nothing", RegionMode::CornerRectangle, {}, false, 0, {}, false},
        {"corner rectangle to the mouse, closed", RegionMode::CornerRectangle, {}, true, 5, {}, true},
        {"centre rectangle to the mouse, closed", RegionMode::ExcludeCenterRectangle, {}, true, 5, {}, true},
        {"circle through the mouse, closed", RegionMode::Circle, {}, true, 100, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const RegionPreview preview = MakeRegionPreview(k.mode, k.points, k.startSet, a, mouse);
        // Both sizes must match before going on: the guide is indexed by the expected count, and
        // front() and back() below need a shape that isn't empty.
        ASSERT_EQ(preview.shape.size(), k.shapePoints);
        ASSERT_EQ(preview.guide.size(), k.guide.size());
        for (std::size_t i = 0; i < k.guide.size(); ++i) EXPECT_EQ(preview.guide[i], k.guide[i]) << i;
        // A closed preview repeats its first point: a rectangle has 4 + 1 = 5 points. The circle's
        // preview has 100 points with that repeat included, whereas the region itself has 100
        // points and stops short of closing.
        if (k.closed) {
            EXPECT_NEAR(preview.shape.back().x, preview.shape.front().x, 1e-9);
            EXPECT_NEAR(preview.shape.back().y, preview.shape.front().y, 1e-9);
        }
    }
}

// A document holding the typical job: a hemisphere of radius 20 on a plate,
// its roughing and facing; or the job with `part` in place of the
// hemisphere.
struct RegionJob {
    explicit RegionJob(const std::vector<CFace>& part = {})
        : doc(std::make_shared<CRiveltoDoc>()), typical(SetUpTypicalJob(doc))
    {
        // Only the part is exchanged, after the typical job has been set up; an empty list leaves
        // the hemisphere in place.
        if (!part.empty()) doc->SetGeometry(rivelto::test::PartModel(part));
    }

    // Asks the document for its job at every call instead of keeping a reference, so a test reads
    // whichever job the document holds after an edit or an undo.
    CJob& Job() const { return *doc->GetJob(); }

    // The whole job as compact JSON, written by the serializer that job files share through the
    // same call. Comparing two of these strings covers every field it writes, not just the region
    // lists.
    std::string Text() const
    {
        json_value json;
        EXPECT_TRUE(SerializeJob(json, json_archive_write, doc.get()));
        std::string text;
        json.ToCompactString(text);
        return text;
    }

    std::vector<std::shared_ptr<CMachineOp>> Operations() const
    {
        std::vector<std::shared_ptr<CMachineOp>> ops;
        for (const auto& setup : Job().GetSetups())
            for (const auto& op : setup->GetOperations()) ops.push_back(op);
        return ops;
    }
    // Called just before an edit or an undo, so that a dirty operation found afterwards was marked
    // by that step and not by the setting up.
    void MarkAllClean() const
    {
        for (const auto& op : Operations()) op->MarkClean();
    }
    bool AllDirty() const
    {
        const auto ops = Operations();
        // Without this a job that has lost its operations would pass as all dirty, the loop having
        // nothing to check.
        if (ops.empty()) return false;
        for (const auto& op : ops)
            if (!op->IsDirty()) return false;
        return true;
    }

    // Must stay declared before `typical`: members are initialized in declaration order, and
    // setting up the typical job needs the document to exist.
    std::shared_ptr<CRiveltoDoc> doc;
    rivelto::test::TypicalJob typical;
};

// The plate alone, for edits that never look at the part: the job's text,
// compared whole after every edit, holds twelve faces instead of thousands.
std::vector<CFace> Plate()
{
    return rivelto::test::BoxFaces(Point(-30, -30, 0), Point(30, 30, 5));
}

const CPolyline kSquare = Outline(CornerRectangle(Point(-10, -10, 27), Point(10, 10, 27)));
// Radius 3 about (15, 15), so it reaches down to x 12 and y 12 and stays clear of the square,
// which ends at 10.
const CPolyline kDisc = TwoClickRegion(RegionMode::Circle, Point(15, 15, 27), Point(18, 15, 27));

TEST(RegionEdits, EachEditIsOneUndoStepThatGivesTheJobBackAndMarksEveryToolpath)
{
    // `before` pushes onto the job's lists directly instead of calling AddRegion, so it records no
    // undo step. That is what lets the test demand that nothing is left to undo after a single
    // Undo.
    struct Case {
        const char* why;
        std::function<void(CRiveltoDoc&)> before;  // the regions there before the edit
        std::function<void(CRiveltoDoc&)> edit;
    };
    const Case cases[] = {
        {"a machine region added", [](CRiveltoDoc&) {},
         [](CRiveltoDoc& doc) { AddRegion(doc, kSquare, false); }},
        {"a keep-out region added beside a machine region",
         [](CRiveltoDoc& doc) { doc.GetJob()->MachineBoundary().push_back(kSquare); },
         [](CRiveltoDoc& doc) { AddRegion(doc, kDisc, true); }},
        {"the keep-out row deleted",
         [](CRiveltoDoc& doc) {
             // One region in each list: row 0 is the square and row 1 the disc, since keep-out
             // rows are counted on from the machine rows.
             doc.GetJob()->MachineBoundary().push_back(kSquare);
             doc.GetJob()->MachineExclusion().push_back(kDisc);
         },
         [](CRiveltoDoc& doc) { EXPECT_TRUE(RemoveRegionRow(doc, 1)); }},
        {"the machine row deleted",
         [](CRiveltoDoc& doc) {
             doc.GetJob()->MachineBoundary().push_back(kSquare);
             doc.GetJob()->MachineExclusion().push_back(kDisc);
         },
         [](CRiveltoDoc& doc) { EXPECT_TRUE(RemoveRegionRow(doc, 0)); }},
        {"both lists cleared",
         [](CRiveltoDoc& doc) {
             doc.GetJob()->MachineBoundary().push_back(kSquare);
             doc.GetJob()->MachineBoundary().push_back(kDisc);
             doc.GetJob()->MachineExclusion().push_back(kDisc);
         },
         [](CRiveltoDoc& doc) { ClearRegions(doc); }},
        {"clearing lists that are already empty still records a step", [](CRiveltoDoc&) {},
         [](CRiveltoDoc& doc) { ClearRegions(doc); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RegionJob job(Plate());
        c.before(*job.doc);
        // Taken after the starting regions are in place, so the undo has to bring those back too
        // and not merely empty the lists.
        const std::string before = job.Text();
        job.MarkAllClean();
        c.edit(*job.doc);
        const std::string edited = job.Text();
        EXPECT_TRUE(job.AllDirty()) << "after the edit";
        EXPECT_TRUE(job.doc->IsModified());
        ASSERT_TRUE(job.doc->CanUndo());

        // Cleans the marks the edit left; otherwise the check after the undo would pass even if
        // the undo marked nothing.
        job.MarkAllClean();
        ASSERT_TRUE(job.doc->Undo());
        EXPECT_EQ(job.Text(), before);
        EXPECT_TRUE(job.AllDirty()) << "after the undo";
        EXPECT_FALSE(job.doc->CanUndo());

        // Repeating the edit on the undone job must give the same text, which shows that the undo
        // left the lists fit for further edits.
        c.edit(*job.doc);
        EXPECT_EQ(job.Text(), edited) << "the edit made again";
    }
}

TEST(RegionEdits, TheUndoStepIsTitledTheSameForEveryEdit)
{
    RegionJob job;
    // The entry is made from the job alone and isn't told which edit it serves, so the title
    // speaks of removing even when a region was added.
    const auto entry = MakeRegionUndo(job.doc->GetJob());
    EXPECT_EQ(entry->GetName(), L"Undo Remove Region");
    EXPECT_EQ(entry->QueryNumber(), 0.0);
    EXPECT_TRUE(entry->QueryFlag());
    EXPECT_FALSE(entry->QueryOtherFlag());
}

TEST(RegionEdits, ARowPastBothListsRemovesNothingAndRecordsNoStep)
{
    // With one region in each list the valid rows are 0 and 1: 2 is the first past the end, 3 lies
    // beyond it, and a negative row must be refused as well.
    for (const int row : {2, 3, -1}) {
        SCOPED_TRACE(row);
        RegionJob job(Plate());
        job.Job().MachineBoundary().push_back(kSquare);
        job.Job().MachineExclusion().push_back(kDisc);
        const std::string before = job.Text();
        job.MarkAllClean();
        EXPECT_FALSE(RemoveRegionRow(*job.doc, row));
        EXPECT_EQ(job.Text(), before);
        EXPECT_FALSE(job.doc->CanUndo());
        EXPECT_FALSE(job.AllDirty());
    }
}

// Numbering starts again at 1 in each list, while the row index runs on through both.
TEST(RegionEdits, RowsNameMachineRegionsThenKeepOutRegions)
{
    struct Case {
        int machine, exclusion;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {0, 0, {}},
        {2, 1, {L"Region 1", L"Region 2", L"Exclude 1"}},
        {0, 2, {L"Exclude 1", L"Exclude 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.machine) + " machine, " + std::to_string(c.exclusion) + " keep-out");
        RegionJob job;
        // The same outline is pushed each time: rows are named by position, so identical regions
        // still get a row each.
        for (int i = 0; i < c.machine; ++i) job.Job().MachineBoundary().push_back(kSquare);
        for (int i = 0; i < c.exclusion; ++i) job.Job().MachineExclusion().push_back(kDisc);
        EXPECT_EQ(RegionRows(job.Job()), c.rows);
    }
    // Deleting row 2 of two machine regions and one keep-out region removes
    // the keep-out region.
    RegionJob job;
    job.Job().MachineBoundary().push_back(kSquare);
    job.Job().MachineBoundary().push_back(kDisc);
    job.Job().MachineExclusion().push_back(kDisc);
    // Row 2 less the two machine regions is index 0 of the keep-out list.
    ASSERT_TRUE(RemoveRegionRow(*job.doc, 2));
    EXPECT_EQ(RegionRows(job.Job()), (std::vector<std::wstring>{L"Region 1", L"Region 2"}));
}

// The typical job's roughing alone, calculated and written through the
// generic millimetre configuration; program zero is the stock's top centre,
// so X and Y of the program are the model's.
std::string RoughingProgram(RegionJob& job)
{
    std::wstring error;
    EXPECT_TRUE(job.Job().Calculate(job.doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
    CPostOutput writer(Dimension::MM(0.01));
    EXPECT_TRUE(writer.LoadPost(ToWide(rivelto::test::PostsFolder() + "/rs274_generic_mm.con")));
    EXPECT_TRUE(writer.OpenMemory());
    auto setup = std::dynamic_pointer_cast<C3AxisSetup>(job.Job().GetSetup(0));
    EXPECT_NE(setup, nullptr);
    if (!setup) return {};
    EXPECT_TRUE(setup->Output(writer, job.Job().GetRetractHeight(), true, false, MakeProgress()));
    EXPECT_TRUE(writer.Close());
    return writer.GetText();
}

TEST(RegionsInTheCalculation, RoughingStaysInsideTheRectangleAndOutOfTheCircleUntilBothRowsGo)
{
    RegionJob job(rivelto::test::NarrowDomeFaces());
    // Without the facing, every cut in the program belongs to the roughing, so the limits below
    // can be asked of all of them.
    job.Job().RemoveOperation(std::static_pointer_cast<CMachineOp>(job.typical.face));
    const std::string first = RoughingProgram(job);
    ASSERT_FALSE(first.empty());

    // A rectangle over the left half of the dome and a keep-out circle on
    // the bare stock inside it, both drawn on the stock's top (z 27).
    const Point lo(-32, -20, 27), hi(2, 20, 27);
    // The circle spans x -30 to -18 and y 6 to 18, wholly inside the rectangle, so the rectangle
    // alone wouldn't keep cuts out of it.
    const Point centre(-24, 12, 27);
    const double radius = 6.0;
    AddRegion(*job.doc, TwoClickRegion(RegionMode::CornerRectangle, lo, hi), false);
    AddRegion(*job.doc, TwoClickRegion(RegionMode::ExcludeCircle, centre, centre + Point(radius, 0, 0)), true);
    const std::string limited = RoughingProgram(job);
    const Rs274Run run = RunRs274(limited);
    ASSERT_TRUE(rivelto::test::RunsCleanly(run)) << run.Describe();

    // Every cut's ends: inside the rectangle, outside the circle (the tool's
    // centre; a tolerance of the printed precision and the job's tolerance).
    const double slack = 0.06;
    int cuts = 0;
    for (const Rs274Call& move : run.Moves()) {
        // Rapid moves aren't held to the regions here; only cutting moves are counted and checked.
        if (move.kind == Rs274Call::Kind::Traverse) continue;
        ++cuts;
        for (const Point& p : {move.start, move.end}) {
            EXPECT_GE(p.x, lo.x - slack) << p.x << ", " << p.y;
            EXPECT_LE(p.x, hi.x + slack) << p.x << ", " << p.y;
            EXPECT_GE(p.y, lo.y - slack) << p.x << ", " << p.y;
            EXPECT_LE(p.y, hi.y + slack) << p.x << ", " << p.y;
            EXPECT_GE(std::hypot(p.x - centre.x, p.y - centre.y), radius - slack) << p.x << ", " << p.y;
        }
    }
    // Guards the loop above, which would pass without checking anything if the program held no
    // cuts.
    EXPECT_GT(cuts, 10);
    EXPECT_NE(limited, first);

    // Deleting both rows gives the first program again.
    ASSERT_TRUE(RemoveRegionRow(*job.doc, 1));
    ASSERT_TRUE(RemoveRegionRow(*job.doc, 0));
    EXPECT_EQ(RoughingProgram(job), first);
}

}  // namespace

}  // namespace machining_regions_test
