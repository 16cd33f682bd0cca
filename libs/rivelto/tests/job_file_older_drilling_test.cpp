// A job file written before a drilling kept its break-through and its
// holes' kinds (the writer then wrote a drilling as now, without
// "breakThrough" and without each location's "hole") opens as the same job
// as a new one: the bound a new drilling gets, and the holes' kinds worked
// out from the part, so that a quick flip's bottom copy drills none of them
// again from below.
#include "rivelto/job_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/machine_region.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/coordinate_frame.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "support/mesh_soups.h"
#include "support/op_2d_fixtures.h"

namespace job_file_older_drilling_test {

namespace {

using rivelto::test::PlateHole;

constexpr double kCell = 20.0;
constexpr double kThickness = 10.0;
const std::vector<double> kRadii = {3.0, 2.5};

// A plate 40 × 20 × 10 with two through holes, as the drill command drills
// it: a spot drill marks each hole 1 mm deep and a drill goes to throughZ
// (the plate's bottom with a new drilling's break-through, 0); a third
// drill point lies over material, a blind hole's bottom 4 mm down. A quick
// flip: the bottom set-up holds a copy of each.
std::shared_ptr<CRiveltoDoc> PlateJob(double throughZ = 0.0)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::PlateWithHoles(kCell, kThickness, 16, kRadii)));
    doc->SetGeometry(model);
    const std::shared_ptr<CJob> job = doc->GetJob();
    job->CreateQuickFlipSetups();
    job->SetStock(MakeRectStock(Point(-2, -2, 0), Point(2 * kCell + 2, kCell + 2, kThickness)));
    const std::vector<PlateHole> holes = rivelto::test::PlateHoles(kCell, kRadii);
    for (const bool spot : {true, false}) {
        auto drilling = std::make_shared<rvOpDrilling>();
        drilling->SetTool(camlib::test::MillimetreFlatTool(spot ? 6.0 : 5.0));
        drilling->SetSpot(spot);
        std::vector<DrillLocation> at;
        for (const PlateHole& h : holes)
            at.push_back({Point2d(h.x, h.y), spot ? kThickness - 1.0 : throughZ, DrilledHole::Through});
        at.push_back({Point2d(kCell, 3.0), spot ? kThickness - 1.0 : kThickness - 4.0, DrilledHole::Blind});
        drilling->SetLocations(at);
        job->AddOperation(drilling);
    }
    return doc;
}

// The file as the earlier writer wrote it: each drilling without
// "breakThrough", each location without "hole".
std::string AsWrittenBefore(const std::shared_ptr<CRiveltoDoc>& doc)
{
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, doc.get()));
    for (const char* list : {"machineOps", "bottomSetup"}) {
        json_value& ops = std::string(list) == "machineOps" ? json["machineOps"] : json["bottomSetup"]["machineOps"];
        for (int i = 0; i < ops.Size(); ++i) {
            json_value& op = ops.At(i);
            if (!op.HasMember(kBreakThroughKey)) continue;
            op.RemoveMember(kBreakThroughKey);
            json_value& locations = op["locations"];
            for (int j = 0; j < locations.Size(); ++j) locations.At(j).RemoveMember("hole");
        }
    }
    std::string text;
    json.ToString(text);
    EXPECT_EQ(text.find("breakThrough"), std::string::npos);
    EXPECT_EQ(text.find("\"hole\""), std::string::npos);
    return text;
}

std::vector<std::shared_ptr<rvOpDrilling>> Drillings(const cam_setup& setup)
{
    std::vector<std::shared_ptr<rvOpDrilling>> out;
    for (const auto& op : setup.GetOperations())
        if (auto drilling = std::dynamic_pointer_cast<rvOpDrilling>(op)) out.push_back(drilling);
    return out;
}

MachineRegion::Polylines Everywhere()
{
    CPolylinef square;
    square.Add(-1000, -1000, 0);
    square.Add(1000, -1000, 0);
    square.Add(1000, 1000, 0);
    square.Add(-1000, 1000, 0);
    return MachineRegion::Polylines(std::vector<CPolylinef>{square});
}

// The points a drilling feeds down to in the frame of its set-up.
int HolesDrilled(rvOpDrilling& drilling, const cam_setup& setup)
{
    EXPECT_TRUE(drilling.Calculate(nullptr, nullptr, BoundingBox(), Everywhere(), setup.GetFrame().GetTransform(),
                                   MakeProgress()));
    // Each hole: across to it, down, and out again.
    return drilling.GetMoveCount() / 3;
}

TEST(JobFileOlderDrilling, OpensWithANewDrillingsBoundAndItsHolesKindsSoTheBottomCopyDrillsNone)
{
    const auto fresh = PlateJob();
    json_value written;
    ASSERT_TRUE(SerializeJob(written, json_archive_write, fresh.get()));
    std::string freshText;
    written.ToCompactString(freshText);
    const std::string olderText = AsWrittenBefore(fresh);

    auto doc = std::make_shared<CRiveltoDoc>();
    std::wstring error;
    std::wstring leftOut;
    ASSERT_TRUE(ReadJobBytes(doc.get(), olderText, error, leftOut)) << ToNarrow(error);
    EXPECT_EQ(leftOut, L"");
    // As a new job: saved again, the file a new job writes.
    json_value again;
    ASSERT_TRUE(SerializeJob(again, json_archive_write, doc.get()));
    std::string againText;
    again.ToCompactString(againText);
    EXPECT_EQ(againText, freshText);

    const std::shared_ptr<CJob> job = doc->GetJob();
    ASSERT_TRUE(job->IsQuickFlip());
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "top" : "bottom");
        const std::shared_ptr<cam_setup> setup = job->GetSetup(s);
        const std::vector<std::shared_ptr<rvOpDrilling>> drillings = Drillings(*setup);
        ASSERT_EQ(drillings.size(), 2u);
        for (const auto& drilling : drillings) {
            EXPECT_EQ(drilling->GetBreakThrough(), rvOpDrilling().GetBreakThrough());
            ASSERT_EQ(drilling->GetLocations().size(), 3u);
            EXPECT_EQ(drilling->GetLocations()[0].hole, DrilledHole::Through);
            EXPECT_EQ(drilling->GetLocations()[1].hole, DrilledHole::Through);
            EXPECT_EQ(drilling->GetLocations()[2].hole, DrilledHole::Blind);
            // The top drills every hole; from below none is drilled again.
            EXPECT_EQ(HolesDrilled(*drilling, *setup), s == 0 ? 3 : 0);
        }
    }
}

// A drill of such a file that passes the block's bottom by more than a new
// drilling's break-through (the drill list had been given 1.5 mm) is left
// out by the calculation, named with its break-through, as a new job's
// drilling of that depth is: no file gets a looser bound than a new job.
TEST(JobFileOlderDrilling, APlungePastANewDrillingsBreakThroughIsLeftOutAndNamedAsANewJobs)
{
    const auto fresh = PlateJob(-1.5);
    auto doc = std::make_shared<CRiveltoDoc>();
    std::wstring error;
    std::wstring leftOut;
    ASSERT_TRUE(ReadJobBytes(doc.get(), AsWrittenBefore(fresh), error, leftOut)) << ToNarrow(error);
    EXPECT_EQ(leftOut, L"");
    const std::shared_ptr<cam_setup> top = doc->GetJob()->GetSetup(0);
    const std::shared_ptr<cam_setup> freshTop = fresh->GetJob()->GetSetup(0);
    const std::shared_ptr<rvOpDrilling> drill = Drillings(*top).back();
    const std::shared_ptr<rvOpDrilling> freshDrill = Drillings(*freshTop).back();
    ASSERT_FALSE(drill->IsSpot());
    EXPECT_EQ(HolesDrilled(*drill, *top), 3);
    EXPECT_EQ(HolesDrilled(*freshDrill, *freshTop), 3);
    const std::wstring why = top->WhyLeftOut(*drill);
    EXPECT_NE(why.find(L"break-through of 0.000 mm"), std::wstring::npos) << ToNarrow(why);
    EXPECT_EQ(why, freshTop->WhyLeftOut(*freshDrill));
    // The spot drill stays within the block: kept.
    const std::shared_ptr<rvOpDrilling> spot = Drillings(*top).front();
    EXPECT_EQ(HolesDrilled(*spot, *top), 3);
    EXPECT_EQ(top->WhyLeftOut(*spot), L"");
}

}  // namespace

}  // namespace job_file_older_drilling_test
