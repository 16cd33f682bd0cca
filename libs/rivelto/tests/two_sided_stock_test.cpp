// A two-sided job keeps its second set-up laid out on the stock through
// every edit that changes the stock or the part: a flip job's bottom turned
// about the new stock, a quick-flip job's bottom on the new block less what
// the first set-up faces and cuts off it, or, where that block no longer
// holds the part, a one-sided job and a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/gui_platform.h"
#include "camlib/op_contour.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/selection_carry.h"
#include "rivelto/undo.h"
#include "rv/coordinate_frame.h"
#include "rv/dimension.h"
#include "support/mesh_soups.h"
#include "support/recording_platform.h"
#include "support/test_operation.h"

namespace two_sided_stock_test {

namespace {

// The part's corners are floats: a scaled or turned box lands within this.
constexpr double kFloat = 1e-4;

// How many warnings the job has shown so far in this test program.
std::size_t WarningCount()
{
    std::size_t count = 0;
    for (const std::wstring& message : camlib::test::InstalledRecordingPlatform().messages)
        if (message.starts_with(L"Warning|")) ++count;
    return count;
}

std::shared_ptr<CPolygonModel2> BoxPart(const Point& lo, const Point& hi)
{
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(lo, hi)));
    return model;
}

// The 90 x 70 x 20 part from the origin. A flip job on its stock; or a
// quick-flip job as the quick flip lays out a 100 x 80 x 30 block with 2 mm
// under the part, 2 mm faced off the top and 2 mm cut off each side: block
// (-5, -5, -2) to (95, 75, 28), second block (-3, -3, -2) to (93, 73, 26),
// zero at the centre of the block's top, depths 28 and 28.
std::shared_ptr<CRiveltoDoc> TwoSidedJob(int type)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(BoxPart(Point(0, 0, 0), Point(90, 70, 20)));
    CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(1.0));
    CJob& job = *doc->GetJob();
    if (type == CJob::kTwoSided) {
        job.CreateTwoSidedSetups();
        job.SetProgramZero(0, 0, 1);
        return doc;
    }
    job.CreateQuickFlipSetups();
    const auto setups = job.GetSetups();
    setups[0]->SetStock(MakeRectStock(Point(-5, -5, -2), Point(95, 75, 28)));
    setups[1]->SetStock(MakeRectStock(Point(-3, -3, -2), Point(93, 73, 26)));
    setups[0]->SetFrame(CoordinateFrame::FromOrigin(Point(45, 35, 28)));
    setups[1]->SetFrame(CoordinateFrame::FromAxes(Point(-3, 73, 26), Point(1, 0, 0), Point(0, -1, 0)));
    setups[0]->SetMaxDepth(28);
    setups[1]->SetMaxDepth(28);
    // The quick flip's zero codes: the centre of the block's top.
    job.SetProgramZero(2, 2, 1);
    return doc;
}

void ExpectNear(const Point& actual, const Point& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kFloat);
    EXPECT_NEAR(actual.y, expected.y, kFloat);
    EXPECT_NEAR(actual.z, expected.z, kFloat);
}

void ExpectBox(const BoundingBox& actual, const BoundingBox& expected)
{
    ExpectNear(actual.min, expected.min);
    ExpectNear(actual.max, expected.max);
}

using Entry = std::shared_ptr<undo::rvUndo>;
// Each edit gives what it changed beyond the edit to changes (when given).
using Edit = std::function<Entry(const std::shared_ptr<CRiveltoDoc>&, EditChanges*)>;

// Replace Geometry: the new part in place of the old, the job kept.
Entry Replace(const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes)
{
    CRiveltoDoc::ReplaceGeometry(doc, BoxPart(Point(40, 20, 1), Point(70, 35, 7)));
    KeepJobForNewPart(doc, false, changes);
    return nullptr;
}

// Replace Geometry with a part 98 long, which no 96 long cut block holds,
// not oriented afterwards: its fit is judged at once. Its undo entry.
Entry ReplaceTooLong(const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes)
{
    return CRiveltoDoc::ReplacePartKeepingJob(doc, BoxPart(Point(0, 0, 0), Point(98, 20, 5)), false, changes);
}

Entry ScaleTwice(const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes)
{
    return CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2, changes);
}

// Set Size to a tenth of the part.
Entry SizeTenth(const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes)
{
    return CRiveltoDoc::ScaleGeometry(doc, 0.1, 0.1, 0.1, changes);
}

Entry TurnOverX(const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes)
{
    return CRiveltoDoc::RotateXGeometry(doc, Point(45, 35, 10), 180, changes);
}

Entry QuarterTurnZ(const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes)
{
    return CRiveltoDoc::RotateZGeometry(doc, Point(45, 35, 10), 90, changes);
}

}  // namespace

TEST(TwoSidedStock, EveryStockChangeLaysTheSecondSetupOutOnTheNewStock)
{
    camlib::test::InstalledRecordingPlatform().messages.clear();
    // Worked out by hand. A flip job's stock is the part's box after the
    // edit, its bottom zero the front left corner of the turned stock's
    // top: (min x, max y, min z). A quick flip keeps its block's size and
    // cuts: the block centred on the part across, 2 mm under it; its
    // second block 2 mm in from each side
    // and 2 mm under the top, the bottom zero at (min x, max y, max z) of
    // that block. A block whose cut block cannot hold the part leaves a
    // one-sided job on the part's box.
    struct Case {
        const char* name;
        int type;
        Edit edit;
        bool undo;
        BoundingBox first;   // the top set-up's stock
        BoundingBox second;  // the bottom set-up's, empty box when one-sided
        bool oneSidedOnTheWay = false;  // the edit undone had made the job one-sided
    };
    const BoundingBox none;
    const Case cases[] = {
        {"flip, replace geometry", CJob::kTwoSided, Replace, false,
         {Point(40, 20, 1), Point(70, 35, 7)}, {Point(40, 20, 1), Point(70, 35, 7)}},
        {"flip, scale x2", CJob::kTwoSided, ScaleTwice, false,
         {Point(0, 0, 0), Point(180, 140, 40)}, {Point(0, 0, 0), Point(180, 140, 40)}},
        {"flip, turn over X", CJob::kTwoSided, TurnOverX, false,
         {Point(0, 0, 0), Point(90, 70, 20)}, {Point(0, 0, 0), Point(90, 70, 20)}},
        {"flip, quarter turn about Z", CJob::kTwoSided, QuarterTurnZ, false,
         {Point(10, -10, 0), Point(80, 80, 20)}, {Point(10, -10, 0), Point(80, 80, 20)}},
        {"flip, undo of scale", CJob::kTwoSided, ScaleTwice, true,
         {Point(0, 0, 0), Point(90, 70, 20)}, {Point(0, 0, 0), Point(90, 70, 20)}},
        {"quick flip, replace geometry", CJob::kQuickFlip, Replace, false,
         {Point(5, -12.5, -1), Point(105, 67.5, 29)}, {Point(7, -10.5, -1), Point(103, 65.5, 27)}},
        // The block scales about its centre with the part, then is laid
        // around the scaled part: 200 x 160 x 60, 2 mm under it.
        {"quick flip, scale x2", CJob::kQuickFlip, ScaleTwice, false,
         {Point(-10, -10, -2), Point(190, 150, 58)}, {Point(-8, -8, -2), Point(188, 148, 56)}},
        {"quick flip, turn over X", CJob::kQuickFlip, TurnOverX, false,
         {Point(-5, -5, -2), Point(95, 75, 28)}, {Point(-3, -3, -2), Point(93, 73, 26)}},
        {"quick flip, undo of scale", CJob::kQuickFlip, ScaleTwice, true,
         {Point(-5, -5, -2), Point(95, 75, 28)}, {Point(-3, -3, -2), Point(93, 73, 26)}},
        // 9 x 7 x 2 in a 10 x 8 x 3 block cut to 6 x 4 x 1: no longer held.
        {"quick flip, set size to a tenth", CJob::kQuickFlip, SizeTenth, false, {Point(0, 0, 0), Point(9, 7, 2)}, none},
        // The turned part 90 across Y, the cut block 76.
        {"quick flip, quarter turn about Z", CJob::kQuickFlip, QuarterTurnZ, false,
         {Point(10, -10, 0), Point(80, 80, 20)}, none},
        // Undoing an edit that made the job one-sided makes it two-sided
        // again, laid out as before.
        {"quick flip, undo of set size to a tenth", CJob::kQuickFlip, SizeTenth, true,
         {Point(-5, -5, -2), Point(95, 75, 28)}, {Point(-3, -3, -2), Point(93, 73, 26)}, true},
        {"quick flip, undo of quarter turn about Z", CJob::kQuickFlip, QuarterTurnZ, true,
         {Point(-5, -5, -2), Point(95, 75, 28)}, {Point(-3, -3, -2), Point(93, 73, 26)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t warned = WarningCount();
        auto doc = TwoSidedJob(c.type);
        EditChanges changes;
        const Entry entry = c.edit(doc, &changes);
        if (c.undo) {
            ASSERT_TRUE(entry && entry->Undo());
        }

        const CJob& job = *doc->GetJob();
        const auto setups = job.GetSetups();
        const bool oneSided = !c.second.IsValid();
        ASSERT_EQ(setups.size(), oneSided ? 1u : 2u);
        EXPECT_EQ(job.GetJobType(), oneSided ? CJob::kThreeAxis : c.type);
        EXPECT_EQ(changes.madeOneSided, oneSided || c.oneSidedOnTheWay);
        EXPECT_EQ(WarningCount(), warned) << "the edit reports, the command that ran it tells";
        ExpectBox(setups[0]->GetStock()->GetBounds(), c.first);
        // The quick flip's 100 x 80 x 30 block, which a job made one-sided
        // leaves for the part's own box, is named with that box and its
        // zero, where the quick flip's codes (2, 2, 1) place it; a block
        // kept, or a flip job's stock that was the part's box, is not.
        EXPECT_EQ(changes.BlockReplaced(), oneSided || c.oneSidedOnTheWay);
        if (oneSided) {
            ASSERT_TRUE(changes.usersBlock && changes.blockNow);
            ExpectNear(*changes.usersBlock, Point(100, 80, 30));
            ExpectNear(*changes.blockNow, c.first.Size());
            EXPECT_TRUE(changes.blockIsPart);
            EXPECT_EQ(changes.zeroNow, L"the centre of the stock, Z 0 at its top");
            continue;
        }

        const BoundingBox& s = c.second;
        const Point size = s.Size();
        const cam_setup& top = *setups[0];
        const cam_setup& bottom = *setups[1];
        ExpectBox(bottom.GetStock()->GetBounds(), s);
        // Seen from its own zero the turned stock lies in front of it and to
        // its right: under it for a flip job (zero on the turned top), over
        // it for a quick flip (zero on the turned block's bottom corner).
        const bool quick = c.type == CJob::kQuickFlip;
        ExpectBox(bottom.GetStock()->GetBoundsIn(bottom.GetFrame().GetTransform()),
                  {Point(0, 0, quick ? 0.0 : -size.z), Point(size.x, size.y, quick ? size.z : 0.0)});
        ExpectNear(bottom.GetFrame().GetOrigin(), Point(s.min.x, s.max.y, quick ? s.max.z : s.min.z));
        if (quick) {
            const Point centre = c.first.Center();
            ExpectNear(top.GetFrame().GetOrigin(), Point(centre.x, centre.y, c.first.max.z));
            EXPECT_NEAR(top.GetMaxDepth(), c.first.Size().z - 2.0, kFloat);
            EXPECT_NEAR(bottom.GetMaxDepth(), size.z, kFloat);
        } else {
            ExpectNear(top.GetFrame().GetOrigin(), Point(c.first.min.x, c.first.min.y, c.first.max.z));
        }
    }
}

// The undo of an edit that made a quick-flip job one-sided gives the second
// set-up back holding what the first holds of the job's operations now: a
// toolpath added since is cloned there, one deleted since is gone, and the
// first set-up's own block preparation stays its own.
TEST(TwoSidedStock, ASecondSetupGivenBackByUndoFollowsTheToolpathsOfTheFirst)
{
    camlib::test::InstalledRecordingPlatform().messages.clear();
    auto doc = TwoSidedJob(CJob::kQuickFlip);
    CJob& job = *doc->GetJob();
    const auto deleted = std::make_shared<camlib::test::TestOperation>();
    job.AddOperation(deleted);
    const auto preparation = std::make_shared<camlib::test::TestOperation>();
    job.GetSetup(0)->AddOperation(preparation);

    const Entry entry = SizeTenth(doc, nullptr);
    ASSERT_EQ(job.GetSetupCount(), 1u);
    const auto added = std::make_shared<camlib::test::TestOperation>();
    job.AddOperation(added);
    job.RemoveOperation(deleted);
    ASSERT_TRUE(entry->Undo());

    ASSERT_EQ(job.GetSetupCount(), 2u);
    EXPECT_TRUE(job.IsQuickFlip());
    const auto Ids = [&job](unsigned setup) {
        std::vector<std::string> ids;
        for (const auto& op : job.GetSetup(setup)->GetOperations()) ids.push_back(op->GetId());
        return ids;
    };
    EXPECT_EQ(Ids(0), (std::vector<std::string>{preparation->GetId(), added->GetId()}));
    EXPECT_EQ(Ids(1), (std::vector<std::string>{added->GetId()}));
    EXPECT_NE(job.GetSetup(1)->GetOperations()[0], added) << "a clone, not the first set-up's own";
}

// A quick-flip job made one-sided keeps no toolpath laid out for the block
// or for the side it lost: the block's facing and reference edges, which the
// quick flip gives the first set-up alone, go, and so does what only the
// second set-up held; the warning names them all, each once, the second
// set-up's copy of a toolpath of both sides too. That toolpath stays in the
// first. The one undo entry of the edit gives every one of them back, each
// set-up's list in its order.
TEST(TwoSidedStock, AJobMadeOneSidedLosesTheToolpathsOfTheBlockAndTheSecondSideAndUndoGivesThemBack)
{
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"quarter turn about Z", QuarterTurnZ},
        {"set size to a tenth", SizeTenth},
        {"replace geometry with a part too long", ReplaceTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = TwoSidedJob(CJob::kQuickFlip);
        CJob& job = *doc->GetJob();
        // As the quick flip leaves them: the block's preparation in the first
        // set-up only; then a toolpath of both sides and one the user gave
        // the second side alone.
        const auto face = std::make_shared<rvOpFace>();
        const auto edges = std::make_shared<rvOpStockEdgePrep>();
        job.GetSetup(0)->AddOperation(face);
        job.GetSetup(0)->AddOperation(edges);
        const auto rough = std::make_shared<camlib::test::TestOperation>();
        rough->SetName(L"Rough both sides");
        job.AddOperation(rough);
        const auto squaring = std::make_shared<camlib::test::TestOperation>();
        squaring->SetName(L"Square the turned block");
        job.GetSetup(1)->AddOperation(squaring);
        const auto Names = [&job](unsigned index) {
            std::vector<std::wstring> names;
            for (const auto& op : job.GetSetup(index)->GetOperations()) names.push_back(op->GetName());
            return names;
        };
        const std::vector<std::wstring> first = Names(0);
        const std::vector<std::wstring> second = Names(1);
        ASSERT_EQ(first, (std::vector<std::wstring>{L"Face", L"Stock Edge Prep", L"Rough both sides"}));
        ASSERT_EQ(second, (std::vector<std::wstring>{L"Rough both sides", L"Square the turned block"}));

        camlib::test::InstalledRecordingPlatform().messages.clear();
        EditChanges changes;
        const Entry entry = c.edit(doc, &changes);
        ASSERT_EQ(job.GetSetupCount(), 1u);
        EXPECT_TRUE(job.IsThreeAxis());
        EXPECT_EQ(Names(0), std::vector<std::wstring>{L"Rough both sides"});
        EXPECT_EQ(job.GetSetup(0)->GetOperation(0), rough) << "the first set-up's own object";
        EXPECT_TRUE(changes.madeOneSided);
        // Each once: the first set-up's by name, the second's (the copy of
        // the toolpath the first keeps, and its own) with that set-up's.
        EXPECT_EQ(changes.toolpathsRemoved,
                  (std::vector<std::wstring>{L"Face", L"Stock Edge Prep", L"Rough both sides (Bottom Setup)",
                                             L"Square the turned block (Bottom Setup)"}));
        EXPECT_TRUE(camlib::test::InstalledRecordingPlatform().messages.empty())
            << "the edit reports, the command that ran it tells";

        ASSERT_TRUE(entry && entry->Undo());
        ASSERT_EQ(job.GetSetupCount(), 2u);
        EXPECT_TRUE(job.IsQuickFlip());
        EXPECT_EQ(Names(0), first);
        EXPECT_EQ(Names(1), second);
        EXPECT_EQ(job.GetSetup(0)->GetOperation(0), face);
        EXPECT_EQ(job.GetSetup(0)->GetOperation(1), edges);
        EXPECT_EQ(job.GetSetup(1)->GetOperation(1), squaring);
        ExpectBox(job.GetSetup(0)->GetStock()->GetBounds(), {Point(-5, -5, -2), Point(95, 75, 28)});
        ExpectBox(job.GetSetup(1)->GetStock()->GetBounds(), {Point(-3, -3, -2), Point(93, 73, 26)});
    }
}

// The 90 x 70 x 20 part from the origin in a quick-flip job that faces
// 40 mm off the top of its 100 x 80 x 70 block, 2 mm under the part, and
// cuts 2 mm off each side: block (-5, -5, -2) to (95, 75, 68), second block
// (-3, -3, -2) to (93, 73, 28), depths 68 and 30. No stock 40 mm high or
// less holds that layout, however much room it leaves round the part.
std::shared_ptr<CRiveltoDoc> TallBlockQuickFlip()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(BoxPart(Point(0, 0, 0), Point(90, 70, 20)));
    CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(1.0));
    CJob& job = *doc->GetJob();
    job.CreateQuickFlipSetups();
    const auto setups = job.GetSetups();
    setups[0]->SetStock(MakeRectStock(Point(-5, -5, -2), Point(95, 75, 68)));
    setups[1]->SetStock(MakeRectStock(Point(-3, -3, -2), Point(93, 73, 28)));
    setups[0]->SetFrame(CoordinateFrame::FromOrigin(Point(45, 35, 68)));
    setups[1]->SetFrame(CoordinateFrame::FromAxes(Point(-3, 73, 28), Point(1, 0, 0), Point(0, -1, 0)));
    setups[0]->SetMaxDepth(68);
    setups[1]->SetMaxDepth(30);
    return doc;
}

// A quick-flip job made one-sided removes every facing and stock edge
// preparation of both sides, laid out for a block it no longer has, however
// shallow, and names them. The edit's undo gives the two-sided job back
// with both toolpaths in both set-ups.
TEST(TwoSidedStock, AJobMadeOneSidedRemovesTheFacingAndEdgePrepOfTheBlockItLost)
{
    // The user's stock (-20, -20, -5) to (110, 90, 30), 35 mm high, too low
    // for the block's 40 mm facing: 10 mm over the part's top, 20 mm round
    // it across.
    const Edit roomyStock = [](const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes) {
        return CRiveltoDoc::MakeStockUndo(doc, MakeRectStock(Point(-20, -20, -5), Point(110, 90, 30)), changes);
    };
    struct Case {
        const char* name;
        Edit edit;
        double faceDepth;
        double edgeDepth;
        double xMargin;
        double yMargin;
    };
    const Case cases[] = {
        {"a roomy stock, facing 2 deep, edges 5 in", roomyStock, 2, 30, 5, 5},
        {"a roomy stock, facing down to 18, below the part's top", roomyStock, 12, 30, 5, 5},
        {"a roomy stock, edges 40 in, laps down to the part's top", roomyStock, 2, 10, 40, 40},
        // The stock left is the part's own box.
        {"quarter turn about Z", QuarterTurnZ, 2, 30, 5, 5},
        {"set size to a tenth", SizeTenth, 0.1, 3, 0.5, 0.5},
    };
    const std::vector<std::wstring> both{L"Face", L"Stock Edge Prep"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = TallBlockQuickFlip();
        CJob& job = *doc->GetJob();
        const auto face = std::make_shared<rvOpFace>();
        face->SetMaxDepth(c.faceDepth);
        const auto edges = std::make_shared<rvOpStockEdgePrep>();
        edges->SetMaxDepth(c.edgeDepth);
        edges->SetMargins(c.xMargin, c.yMargin);
        job.AddOperation(face);
        job.AddOperation(edges);
        const auto Names = [&job](unsigned index) {
            std::vector<std::wstring> names;
            for (const auto& op : job.GetSetup(index)->GetOperations()) names.push_back(op->GetName());
            return names;
        };
        ASSERT_EQ(Names(0), both);
        ASSERT_EQ(Names(1), both);

        EditChanges changes;
        const Entry entry = c.edit(doc, &changes);
        ASSERT_EQ(job.GetSetupCount(), 1u);
        EXPECT_TRUE(job.IsThreeAxis());
        EXPECT_TRUE(changes.madeOneSided);
        EXPECT_EQ(changes.toolpathsRemoved, both);
        EXPECT_TRUE(job.GetSetup(0)->GetOperations().empty());

        ASSERT_TRUE(entry && entry->Undo());
        ASSERT_EQ(job.GetSetupCount(), 2u);
        EXPECT_TRUE(job.IsQuickFlip());
        EXPECT_EQ(job.GetSetup(0)->GetOperations(), (std::vector<std::shared_ptr<CMachineOp>>{face, edges}));
        EXPECT_EQ(Names(1), both);
        EXPECT_EQ(job.GetSetup(1)->GetOperation(0)->GetId(), face->GetId());
        EXPECT_EQ(job.GetSetup(1)->GetOperation(1)->GetId(), edges->GetId());
        ExpectBox(job.GetSetup(0)->GetStock()->GetBounds(), {Point(-5, -5, -2), Point(95, 75, 68)});
        ExpectBox(job.GetSetup(1)->GetStock()->GetBounds(), {Point(-3, -3, -2), Point(93, 73, 28)});
    }
}

// The edits that make a quick-flip job one-sided carry the picked contours
// of both set-ups, then drop the second set-up. Their undo gives the
// second set-up back before the contours, so that each set-up's Contour
// holds its contour on the part again, as it was.
TEST(TwoSidedStock, UndoGivesEverySetupItsPickedContourBack)
{
    struct Case {
        const char* name;
        Edit edit;
    };
    // Replace Geometry with the part too long, oriented next: the contour,
    // on no edge of the new part, is taken out of both set-ups while the
    // block is laid around the part unjudged; the orientation then judges
    // the part as it lies and makes the job one-sided.
    const Edit replaceThenOrient = [](const std::shared_ptr<CRiveltoDoc>& doc, EditChanges* changes) {
        Entry entry =
            CRiveltoDoc::ReplacePartKeepingJob(doc, BoxPart(Point(0, 0, 0), Point(98, 20, 5)), true, changes);
        EXPECT_EQ(doc->GetJob()->GetSetupCount(), 2u);
        CRiveltoDoc::RefitStock(doc, changes);
        return entry;
    };
    const Case cases[] = {
        {"quarter turn about Z", QuarterTurnZ},
        {"set size to a tenth", SizeTenth},
        {"replace geometry with a part too long", ReplaceTooLong},
        {"replace geometry with a part too long once oriented", replaceThenOrient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = TwoSidedJob(CJob::kQuickFlip);
        CJob& job = *doc->GetJob();
        const auto part = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
        const PolygonEdge* top = nullptr;
        for (const PolygonEdge& edge : *part->GetObject(0)->GetEdges()) {
            const BoundingBox box = edge.polyline.GetBoundingBox();
            if (box.Size().x > 89.9 && box.Size().y > 69.9 && box.min.z > 19.9) top = &edge;
        }
        ASSERT_NE(top, nullptr);
        const CPolylinef loop = top->polyline;
        auto contour = std::make_shared<rvOpContour>();
        ContourSelection picked(loop);
        picked.uuid = top->uuid;
        contour->AddContour(picked);
        job.AddOperation(contour);

        const Entry entry = c.edit(doc, nullptr);
        ASSERT_EQ(job.GetSetupCount(), 1u);
        ASSERT_TRUE(entry && entry->Undo());
        ASSERT_EQ(job.GetSetupCount(), 2u);
        for (unsigned s = 0; s < 2; ++s) {
            SCOPED_TRACE(s == 0 ? "top set-up" : "bottom set-up");
            const auto op = std::dynamic_pointer_cast<rvOpContour>(job.GetSetup(s)->GetOperation(0));
            ASSERT_NE(op, nullptr);
            ASSERT_EQ(op->GetContours()->size(), 1u);
            const CPolylinef& back = op->GetContours()->front().path;
            ASSERT_EQ(back.Size(), loop.Size());
            for (int i = 0; i < loop.Size(); ++i) ExpectNear(Point(back[i]), Point(loop[i]));
        }
    }
}

// Replace Geometry on a quick-flip job whose part is oriented next: the
// block is laid around the part as loaded whether or not it holds it, and
// the job stays two-sided; the orientation judges the part as it ends up
// (RefitStock). One undo entry gives back the part and the job as they were,
// and the replacement marks the job changed even where the block stays
// where it was.
TEST(TwoSidedStock, APartOrientedAfterItReplacesAnotherIsJudgedAsOrientedAndTheReplacementUndoes)
{
    struct Case {
        const char* name;
        Point loaded;     // the new part as loaded, from the origin
        bool turned;      // then laid down (about Y) by the orientation
        bool twoSided;    // once judged
    };
    const Case cases[] = {
        // 40 high as loaded, more than the cut block's 28 over the 2 left
        // under it; laid down 40 long it fits the 96 x 76 cut block.
        {"too tall as loaded, fits laid down", Point(20, 30, 40), true, true},
        {"the old part again, in its place", Point(90, 70, 20), false, true},
        {"too tall either way", Point(20, 30, 100), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = TwoSidedJob(CJob::kQuickFlip);
        CJob& job = *doc->GetJob();
        const auto face = std::make_shared<rvOpFace>();
        job.GetSetup(0)->AddOperation(face);
        const std::shared_ptr<CGeometry> old = doc->GetGeometry();
        doc->ClearModified();
        camlib::test::InstalledRecordingPlatform().messages.clear();

        EditChanges changes;
        const Entry entry =
            CRiveltoDoc::ReplacePartKeepingJob(doc, BoxPart(Point(0, 0, 0), c.loaded), true, &changes);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), L"Replace Geometry");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(job.IsQuickFlip()) << "not judged before the part is oriented";
        EXPECT_EQ(job.GetSetupCount(), 2u);
        EXPECT_TRUE(camlib::test::InstalledRecordingPlatform().messages.empty());
        // The block, 100 x 80 x 30, centred on the part, 2 under it.
        ExpectBox(job.GetStock()->GetBounds(), {Point(c.loaded.x / 2 - 50, c.loaded.y / 2 - 40, -2),
                                                Point(c.loaded.x / 2 + 50, c.loaded.y / 2 + 40, 28)});

        if (c.turned) {
            doc->SetGeometry(BoxPart(Point(0, 0, 0), Point(c.loaded.z, c.loaded.y, c.loaded.x)));
            CRiveltoDoc::RefitStockWhileOrienting(doc);
        }
        EXPECT_FALSE(changes.madeOneSided);
        CRiveltoDoc::RefitStock(doc, &changes);
        EXPECT_EQ(job.GetSetupCount(), c.twoSided ? 2u : 1u);
        EXPECT_EQ(job.IsQuickFlip(), c.twoSided);
        EXPECT_EQ(changes.madeOneSided, !c.twoSided);
        EXPECT_TRUE(camlib::test::InstalledRecordingPlatform().messages.empty())
            << "the edit reports, the command that ran it tells";

        ASSERT_TRUE(entry->Undo());
        EXPECT_EQ(doc->GetGeometry(), old);
        ASSERT_EQ(job.GetSetupCount(), 2u);
        EXPECT_TRUE(job.IsQuickFlip());
        EXPECT_EQ(job.GetSetup(0)->GetOperations(), std::vector<std::shared_ptr<CMachineOp>>{face});
        ExpectBox(job.GetSetup(0)->GetStock()->GetBounds(), {Point(-5, -5, -2), Point(95, 75, 28)});
        ExpectBox(job.GetSetup(1)->GetStock()->GetBounds(), {Point(-3, -3, -2), Point(93, 73, 26)});
        ExpectNear(job.GetProgramZero(), Point(45, 35, 28));
        EXPECT_NEAR(job.GetSetup(0)->GetMaxDepth(), 28, kFloat);
        EXPECT_NEAR(job.GetSetup(1)->GetMaxDepth(), 28, kFloat);
    }
}

}  // namespace two_sided_stock_test
