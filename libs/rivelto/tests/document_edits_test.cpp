// The document's edits of the part: the stock and the machining outlines go
// with the part, each undo entry brings back what was there (the very stock
// object it kept), and the watchers hear of every change in order.
#include "rivelto/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/program_zero_place.h"
#include "rivelto/undo.h"
#include "rv/coordinate_frame.h"
#include "rv/dimension.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "support/mesh_soups.h"
#include "support/recording_platform.h"
#include "support/recording_watcher.h"
#include "support/relief_fixtures.h"
#include "support/test_operation.h"

namespace document_edits_test {

namespace {

using rivelto::test::RecordingWatcher;

// The part's corners are floats: a turn about a centre lands within this.
constexpr double kFloat = 1e-5;
// Outlines are doubles: scaling by powers of two is exact, turning rounds.
constexpr double kDouble = 1e-9;

// A document with the part 20 x 10 x 5 from the origin, its stock fitted,
// a boundary and an exclusion outline inside it.
std::shared_ptr<CRiveltoDoc> PartDocument()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(Point(0, 0, 0), Point(20, 10, 5))));
    doc->SetGeometry(model);
    CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(1.0));
    CPolyline boundary;
    boundary.Push(1, 1, 0).Push(19, 1, 0).Push(19, 9, 0).Push(1, 9, 0).Push(1, 1, 0);
    CPolyline exclusion;
    exclusion.Push(4, 4, 0).Push(6, 4, 0).Push(5, 6, 0).Push(4, 4, 0);
    doc->GetJob()->MachineBoundary().push_back(boundary);
    doc->GetJob()->MachineExclusion().push_back(exclusion);
    return doc;
}

BoundingBox PartBox(const CRiveltoDoc& doc)
{
    return doc.GetGeometry()->GetBoundsFiltered(true);
}

BoundingBox StockBox(const CRiveltoDoc& doc)
{
    return doc.GetJob()->GetStock()->GetBounds();
}

void ExpectNear(const Point& actual, const Point& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectBox(const BoundingBox& actual, const Point& lo, const Point& hi, double tolerance)
{
    ExpectNear(actual.min, lo, tolerance);
    ExpectNear(actual.max, hi, tolerance);
}

// Every outline point of the job, boundary first.
std::vector<Point> OutlinePoints(const CRiveltoDoc& doc)
{
    std::vector<Point> points;
    const CJob& job = *doc.GetJob();
    for (const auto* list : {&job.MachineBoundary(), &job.MachineExclusion()})
        for (const CPolyline& outline : *list)
            points.insert(points.end(), outline.points_.begin(), outline.points_.end());
    return points;
}

void ExpectOutlines(const std::vector<Point>& actual, const std::vector<Point>& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(actual[i], expected[i], tolerance);
    }
}

std::vector<int> Codes(const CRiveltoDoc& doc)
{
    int x = 0, y = 0, z = 0;
    doc.GetJob()->GetProgramZeroCodes(x, y, z);
    return {x, y, z};
}

TEST(DocumentEdits, ScalingAndItsUndoBringBackThePartTheOutlinesAndTheVeryStock)
{
    auto doc = PartDocument();
    const std::shared_ptr<CStock> before = doc->GetJob()->GetStock();
    const std::vector<Point> outlines = OutlinePoints(*doc);

    auto entry = CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2);
    EXPECT_EQ(entry->GetName(), L"Scale Geometry");
    ExpectBox(PartBox(*doc), Point(0, 0, 0), Point(40, 20, 10), kFloat);
    ExpectBox(StockBox(*doc), Point(0, 0, 0), Point(40, 20, 10), kFloat);
    ExpectNear(OutlinePoints(*doc)[1], Point(38, 2, 0), kDouble);
    EXPECT_EQ(Codes(*doc), (std::vector<int>{0, 0, 1}));

    ASSERT_TRUE(entry->Undo());
    ExpectBox(PartBox(*doc), Point(0, 0, 0), Point(20, 10, 5), kFloat);
    ExpectOutlines(OutlinePoints(*doc), outlines, kDouble);
    EXPECT_EQ(doc->GetJob()->GetStock(), before);
    EXPECT_EQ(Codes(*doc), (std::vector<int>{0, 0, 1}));
}

// Scaling puts program zero at the front left of the top and a turn moves
// the stock; undoing either gives back the zero the user had placed, codes
// and point, and marks every operation, also when the stock came back equal
// to the one the edit left (a half turn about Z of a part centred in it).
TEST(DocumentEdits, UndoingAScaleOrATurnGivesBackProgramZeroAndMarksEveryOperation)
{
    using Edit = std::shared_ptr<undo::rvUndo> (*)(const std::shared_ptr<CRiveltoDoc>&);
    struct Case {
        const char* why;
        std::vector<int> codes;  // placed before the edit
        Point customZero;        // placed first when a code is 3
        Edit edit;
    };
    const Edit scale = [](const std::shared_ptr<CRiveltoDoc>& doc) {
        return CRiveltoDoc::ScaleGeometry(doc, 3, 1, 1);
    };
    const Edit halfTurnZ = [](const std::shared_ptr<CRiveltoDoc>& doc) {
        return CRiveltoDoc::RotateZGeometry(doc, Point(10, 5, 2.5), 180);
    };
    const Edit quarterTurnX = [](const std::shared_ptr<CRiveltoDoc>& doc) {
        return CRiveltoDoc::RotateXGeometry(doc, Point(10, 5, 2.5), 90);
    };
    const Case cases[] = {
        {"scale with zero centred on the top", {2, 2, 1}, Point(), scale},
        {"scale with a typed zero", {3, 3, 3}, Point(4, 3, 2), scale},
        {"half turn about Z with zero at the back right bottom", {1, 1, 0}, Point(), halfTurnZ},
        {"quarter turn about X with zero centred", {2, 2, 2}, Point(), quarterTurnX},
        {"quarter turn about X with a typed X", {3, 0, 1}, Point(7, 0, 0), quarterTurnX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto doc = PartDocument();
        const std::shared_ptr<CJob> job = doc->GetJob();
        auto op = std::make_shared<camlib::test::TestOperation>();
        job->AddOperation(op);
        job->SetZeroPoint(c.customZero);
        job->SetProgramZero(c.codes[0], c.codes[1], c.codes[2]);
        const Point zero = job->GetProgramZero();
        const std::shared_ptr<undo::rvUndo> entry = c.edit(doc);
        op->MarkClean();

        ASSERT_TRUE(entry->Undo());
        EXPECT_EQ(Codes(*doc), c.codes);
        ExpectNear(job->GetProgramZero(), zero, kDouble);
        EXPECT_TRUE(op->IsDirty());
    }
}

TEST(DocumentEdits, ScalingOneAxisFitsTheStockToTheScaledPart)
{
    auto doc = PartDocument();
    CRiveltoDoc::ScaleGeometry(doc, 2, 1, 1);
    const BoundingBox part = PartBox(*doc);
    const BoundingBox stock = StockBox(*doc);
    EXPECT_EQ(stock.min, part.min);
    EXPECT_EQ(stock.max, part.max);
    EXPECT_NEAR(stock.max.x, 40.0, kFloat);
}

// A zero at a point of the user's own cannot follow the scaled stock: it
// goes to the front left corner of the top, and the undo puts it back at
// the user's point.
TEST(DocumentEdits, UndoingAScaleGivesBackAZeroAtTheUsersOwnPoint)
{
    auto doc = PartDocument();
    const Point own(7, 3, 2);
    doc->GetJob()->SetZeroPoint(own);
    ASSERT_EQ(Codes(*doc), (std::vector<int>{3, 3, 3}));

    auto entry = CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2);
    ExpectNear(doc->GetJob()->GetProgramZero(), Point(0, 0, 10), kDouble);

    ASSERT_TRUE(entry->Undo());
    ExpectNear(doc->GetJob()->GetProgramZero(), own, kDouble);
    EXPECT_EQ(Codes(*doc), (std::vector<int>{3, 3, 3}));
    ExpectBox(StockBox(*doc), Point(0, 0, 0), Point(20, 10, 5), kDouble);
}

TEST(DocumentEdits, TurningAboutZTurnsTheOutlinesWithThePart)
{
    auto doc = PartDocument();
    const std::shared_ptr<CStock> before = doc->GetJob()->GetStock();
    const std::vector<Point> outlines = OutlinePoints(*doc);
    const Point centre(10, 5, 0);

    auto entry = CRiveltoDoc::RotateZGeometry(doc, centre, 90);
    // Clockwise seen from above: (dx, dy) about the centre becomes (dy, -dx).
    ExpectBox(PartBox(*doc), Point(5, -5, 0), Point(15, 15, 5), kFloat);
    ExpectBox(StockBox(*doc), Point(5, -5, 0), Point(15, 15, 5), kFloat);
    std::vector<Point> turned;
    for (const Point& p : outlines) turned.emplace_back(centre.x + (p.y - centre.y), centre.y - (p.x - centre.x), p.z);
    ExpectOutlines(OutlinePoints(*doc), turned, kDouble);

    ASSERT_TRUE(entry->Undo());
    ExpectBox(PartBox(*doc), Point(0, 0, 0), Point(20, 10, 5), kFloat);
    ExpectOutlines(OutlinePoints(*doc), outlines, kDouble);
    EXPECT_EQ(doc->GetJob()->GetStock(), before);
}

TEST(DocumentEdits, TurningAboutXFitsTheStockAndUndoGivesBackTheStockKept)
{
    auto doc = PartDocument();
    const std::shared_ptr<CStock> before = doc->GetJob()->GetStock();
    auto entry = CRiveltoDoc::RotateXGeometry(doc, Point(0, 0, 0), 90);
    EXPECT_EQ(entry->GetName(), L"Rotate X Geometry");
    const BoundingBox part = PartBox(*doc);
    EXPECT_EQ(StockBox(*doc).min, part.min);
    EXPECT_EQ(StockBox(*doc).max, part.max);
    EXPECT_NEAR(part.max.y - part.min.y, 5.0, kFloat);
    EXPECT_NEAR(part.max.z - part.min.z, 10.0, kFloat);

    ASSERT_TRUE(entry->Undo());
    ExpectBox(PartBox(*doc), Point(0, 0, 0), Point(20, 10, 5), kFloat);
    EXPECT_EQ(doc->GetJob()->GetStock(), before);
}

TEST(DocumentEdits, AGatheredRotateUndoesToTheStockBeforeTheFirstTurn)
{
    auto doc = PartDocument();
    const std::shared_ptr<CStock> before = doc->GetJob()->GetStock();
    const Point centre = PartBox(*doc).Center();
    auto rotate = MakeUndoVec(L"Rotate", {CRiveltoDoc::RotateZGeometry(doc, centre, 90),
                                          CRiveltoDoc::RotateXGeometry(doc, centre, 90),
                                          CRiveltoDoc::RotateYGeometry(doc, centre, 90),
                                          CRiveltoDoc::RefitStock(doc)});
    ASSERT_TRUE(doc->PushUndo(rotate));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetJob()->GetStock(), before);
    ExpectBox(PartBox(*doc), Point(0, 0, 0), Point(20, 10, 5), kFloat);
}

TEST(DocumentEdits, AStockChangeIsUndoneToThePreviousStock)
{
    auto doc = PartDocument();
    const std::shared_ptr<CStock> before = doc->GetJob()->GetStock();
    const auto bigger = MakeRectStock(Point(-5, -5, 0), Point(25, 15, 8));
    auto entry = CRiveltoDoc::MakeStockUndo(doc, bigger);
    EXPECT_EQ(entry->GetName(), L"SetStock");
    EXPECT_EQ(doc->GetJob()->GetStock(), bigger);
    ASSERT_TRUE(entry->Undo());
    EXPECT_EQ(doc->GetJob()->GetStock(), before);
}

// The refitted stock keeps a named zero at its place and a depth the user
// chose while the stock is that deep; a depth laid out for the old stock,
// or one deeper than the new stock, becomes its height.
TEST(DocumentEdits, RefittingTheStockKeepsANamedZeroAndAChosenDepthThatFits)
{
    struct Case {
        const char* why;
        double depth;
        bool chosen;
        double expected;
    };
    const Case cases[] = {
        {"a depth laid out for the stock", 1.0, false, 5.0},
        {"a chosen depth the new stock holds", 3.5, true, 3.5},
        {"a chosen depth deeper than the new stock", 7.0, true, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto doc = PartDocument();
        CJob& job = *doc->GetJob();
        job.SetStock(MakeRectStock(Point(-5, -5, 0), Point(25, 15, 8)));
        job.SetProgramZero(2, 2, 0);
        if (c.chosen) job.ChooseMaxDepth(c.depth);
        else job.SetMaxDepth(c.depth);
        CRiveltoDoc::RefitStock(doc);
        ExpectBox(StockBox(*doc), Point(0, 0, 0), Point(20, 10, 5), kFloat);
        EXPECT_EQ(Codes(*doc), (std::vector<int>{2, 2, 0}));
        ExpectNear(job.GetProgramZero(), Point(10, 5, 0), kFloat);
        EXPECT_NEAR(job.GetMaxDepth(), c.expected, kFloat);
    }
}

// Every edit that gives the stock a new size or place with the part keeps
// a zero at a named place (a side or the middle of the stock on each axis)
// at that place of the new stock, name and all, in silence. A zero at a
// point of the user's own goes to the front left corner of the top, and
// the user is told where it is now.
TEST(DocumentEdits, AZeroAtANamedPlaceKeepsItThroughEveryStockChangeWithThePart)
{
    using Edit = std::function<void(const std::shared_ptr<CRiveltoDoc>&, EditChanges*)>;
    const struct {
        const char* why;
        Edit edit;
    } edits[] = {
        {"scale by 2", [](const auto& doc, EditChanges* changes) { CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2, changes); }},
        {"scale X by 3",
         [](const auto& doc, EditChanges* changes) { CRiveltoDoc::ScaleGeometry(doc, 3, 1, 1, changes); }},
        {"refit a larger stock",
         [](const auto& doc, EditChanges* changes) {
             doc->GetJob()->SetStock(MakeRectStock(Point(-5, -5, -1), Point(25, 15, 8)));
             CRiveltoDoc::RefitStock(doc, changes);
         }},
        {"a new stock", [](const auto& doc, EditChanges* changes) {
             CRiveltoDoc::MakeStockUndo(doc, MakeRectStock(Point(-5, -5, -1), Point(25, 15, 8)), changes);
         }},
    };
    struct Zero {
        const char* names;  // as the side panel shows them, before and after
        std::vector<int> codes;
    };
    const Zero named[] = {
        {"Center XY, Bottom Z", {2, 2, 0}},
        {"SE Corner, Middle Z", {1, 0, 2}},
        {"NW Corner, Top Z", {0, 1, 1}},
    };
    camlib::test::RecordingPlatform& platform = camlib::test::InstalledRecordingPlatform();
    for (const auto& e : edits) {
        for (const Zero& zero : named) {
            SCOPED_TRACE(std::string(e.why) + ", " + zero.names);
            auto doc = PartDocument();
            CJob& job = *doc->GetJob();
            job.SetProgramZero(zero.codes[0], zero.codes[1], zero.codes[2]);
            ASSERT_EQ(ZeroPlaceNames(FindZeroPlace(*job.GetSetup(0)), &TranslateText), ToWide(zero.names));
            platform.messages.clear();
            EditChanges changes;
            e.edit(doc, &changes);
            EXPECT_EQ(Codes(*doc), zero.codes);
            EXPECT_EQ(ZeroPlaceNames(FindZeroPlace(*job.GetSetup(0)), &TranslateText), ToWide(zero.names));
            EXPECT_FALSE(changes.zeroMovedTo);
            EXPECT_TRUE(platform.messages.empty());
        }
        // A point of the user's own, away from every side and middle.
        SCOPED_TRACE(std::string(e.why) + ", a point of the user's own");
        auto doc = PartDocument();
        CJob& job = *doc->GetJob();
        job.SetZeroPoint(Point(3, 4, 2));
        platform.messages.clear();
        EditChanges changes;
        e.edit(doc, &changes);
        EXPECT_TRUE(platform.messages.empty()) << "the edit reports, the command that ran it tells";
        const bool moved = Codes(*doc) != std::vector<int>{3, 3, 3};
        if (!moved) {
            // a new stock alone leaves the user's point where it is
            EXPECT_FALSE(changes.zeroMovedTo);
            continue;
        }
        EXPECT_EQ(Codes(*doc), (std::vector<int>{0, 0, 1}));
        EXPECT_EQ(changes.zeroMovedTo, std::optional<std::wstring>(L"the front left corner of the stock, Z 0 at its "
                                                                   L"top (SW Corner, Top Z)"));
    }
}

TEST(DocumentEdits, ResettingTheJobForANewPartLeavesNothingOfTheOldWork)
{
    auto doc = PartDocument();
    auto job = doc->GetJob();
    job->CreateTwoSidedSetups();
    job->AddOperation(std::make_shared<camlib::test::TestOperation>());
    job->SetStock(MakeRectStock(Point(-5, -5, 0), Point(25, 15, 8)));
    doc->PushUndo(CRiveltoDoc::MakeStockUndo(doc, MakeRectStock(Point(0, 0, 0), Point(1, 1, 1))));

    ASSERT_TRUE(CRiveltoDoc::ResetJobForGeometry(doc, Dimension::Inch(0.1)));
    for (const auto& setup : job->GetSetups()) EXPECT_EQ(setup->OperationCount(), 0);
    EXPECT_TRUE(job->MachineBoundary().empty());
    EXPECT_TRUE(job->MachineExclusion().empty());
    const BoundingBox part = PartBox(*doc);
    EXPECT_EQ(StockBox(*doc).min, part.min);
    EXPECT_EQ(StockBox(*doc).max, part.max);
    EXPECT_NEAR(job->GetMaxDepth(), 5.0, kFloat);
    EXPECT_NEAR(job->GetRetractHeightSetting(), 2.54, 1e-12);
    EXPECT_EQ(Codes(*doc), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(doc->CanUndo());

    EXPECT_FALSE(CRiveltoDoc::ResetJobForGeometry(nullptr, Dimension::MM(1)));
}

// The job on the 20 x 10 x 5 part turned into the given type, its stock a
// block around that part; a quick flip's set-ups placed as the quick-flip
// command places them (top zero at the centre of the block's top, the
// bottom set-up on the faced block, turned over about X).
std::shared_ptr<CRiveltoDoc> JobOfType(int type)
{
    auto doc = PartDocument();
    CJob& job = *doc->GetJob();
    if (type == CJob::kTwoSided) job.CreateTwoSidedSetups();
    if (type == CJob::kQuickFlip) job.CreateQuickFlipSetups();
    job.SetStock(MakeRectStock(Point(-5, -5, -2), Point(25, 15, 5)));
    job.AddOperation(std::make_shared<camlib::test::TestOperation>());
    if (type == CJob::kQuickFlip) {
        job.GetSetup(0)->SetFrame(CoordinateFrame::FromOrigin(Point(10, 5, 5)));
        job.GetSetup(1)->SetStock(MakeRectStock(Point(-3, -3, -2), Point(23, 13, 3)));
        job.GetSetup(1)->SetFrame(CoordinateFrame::FromAxes(Point(-3, 13, 3), Point(1, 0, 0), Point(0, -1, 0)));
    }
    return doc;
}

enum class NewPart { Solid, FlatDrawing, Relief };

// The new part, away from the old one: its box is (40, 20, 1) to (70, 35, 7)
// (the relief's cells reach 6 above its base).
std::shared_ptr<CGeometry> MakeNewPart(NewPart kind)
{
    if (kind == NewPart::Relief)
        return rivelto::test::MakeRelief(31, 16, 1.0, 1.0, Point(40, 20, 1), [](int ix, int iy) {
            return ix == 15 && iy == 8 ? 6.0 : 0.0;
        });
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(Point(40, 20, 1), Point(70, 35, 7))));
    model->Set2D(kind == NewPart::FlatDrawing);
    return model;
}

TEST(DocumentEdits, ANewPartGetsEverySetupLaidOutForItsStock)
{
    // Worked out by hand for the new stock (40, 20, 1) to (70, 35, 7):
    // seen from each set-up's zero the stock spans (0, 0, -6) to (30, 15, 0),
    // the top's zero at (40, 20, 7) and a turned-over bottom's at (40, 35, 1),
    // the front left corner of the turned block's top.
    struct Case {
        const char* name;
        int type;
        NewPart part;
        int typeAfter;
    };
    const Case cases[] = {
        {"a flip job on a solid part stays one", CJob::kTwoSided, NewPart::Solid, CJob::kTwoSided},
        {"a quick flip's block and cuts are gone: one-sided", CJob::kQuickFlip, NewPart::Solid, CJob::kThreeAxis},
        {"a quick flip on a picture", CJob::kQuickFlip, NewPart::Relief, CJob::kThreeAxis},
        {"a flip job on a picture", CJob::kTwoSided, NewPart::Relief, CJob::kThreeAxis},
        {"a flip job on a flat drawing", CJob::kTwoSided, NewPart::FlatDrawing, CJob::kThreeAxis},
        {"a 3-axis job stays one", CJob::kThreeAxis, NewPart::Solid, CJob::kThreeAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = JobOfType(c.type);
        doc->SetGeometry(MakeNewPart(c.part));
        ASSERT_TRUE(CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(1.0)));
        const CJob& job = *doc->GetJob();
        EXPECT_EQ(job.GetJobType(), c.typeAfter);
        const auto setups = job.GetSetups();
        ASSERT_EQ(setups.size(), c.typeAfter == CJob::kTwoSided ? 2u : 1u);
        ExpectNear(setups[0]->GetFrame().GetOrigin(), Point(40, 20, 7), kFloat);
        if (setups.size() == 2) ExpectNear(setups[1]->GetFrame().GetOrigin(), Point(40, 35, 1), kFloat);
        for (std::size_t i = 0; i < setups.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "top set-up" : "bottom set-up");
            const auto& setup = setups[i];
            ExpectBox(setup->GetStock()->GetBoundsIn(setup->GetFrame().GetTransform()), Point(0, 0, -6),
                      Point(30, 15, 0), kFloat);
            EXPECT_NEAR(setup->GetMaxDepth(), 6.0, kFloat);
            EXPECT_EQ(setup->OperationCount(), 0);
        }
    }
}

TEST(DocumentEdits, AnEntryWhoseDocumentIsGoneDoesNothing)
{
    std::shared_ptr<undo::rvUndo> entry;
    std::weak_ptr<CRiveltoDoc> gone;
    {
        auto doc = PartDocument();
        entry = CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2);
        gone = doc;
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(entry->Undo());
}

TEST(DocumentEdits, WatchersHearEveryChangeInOrder)
{
    auto doc = PartDocument();
    RecordingWatcher watcher;
    auto entry = CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2);
    doc->PushUndo(entry);
    doc->Undo();
    CRiveltoDoc::ReplaceGeometry(doc, nullptr);
    const std::vector<std::string> scale = {"geometry changed", "stock changed", "stock changed"};
    std::vector<std::string> expected = scale;
    expected.push_back("document modified");
    // The undo gives the part back, then the stock as it was.
    expected.insert(expected.end(), {"geometry changed", "stock changed"});
    expected.push_back("document modified");
    EXPECT_EQ(watcher.events, expected);
    EXPECT_EQ(doc->GetGeometry(), nullptr);
}

}  // namespace

}  // namespace document_edits_test
