// Documents whose job file holds every member.
#include "support/job_documents.h"

#include <gtest/gtest.h>

#include <memory>

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_registry.h"
#include "camlib/op_drilling.h"
#include "camlib/tool.h"
#include "camlib/material.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/support_tab.h"
#include "rv/coordinate_frame.h"
#include "rv/polyline.h"
#include "rv/str.h"
#include "support/mesh_soups.h"
#include "support/op_2d_fixtures.h"

namespace rivelto::test {

namespace {

// Starts from the operation's own parameters and replaces the tool and depth alone, so the other
// settings keep their defaults. The parameters are edited in a local copy and take effect through
// SetParameters.
std::shared_ptr<rvOpFace> FaceOperation(double maxDepth)
{
    auto face = std::make_shared<rvOpFace>();
    FacingParameters facing = face->GetParameters();
    facing.tool = camlib::test::MillimetreFlatTool(6);
    facing.maxDepth = maxDepth;
    face->SetParameters(facing);
    face->SetName(L"Face the top");
    return face;
}

}  // namespace

// The set-ups are created before anything is put into the job, and the tolerance comes after the
// last operation. A job type other than the two tested here leaves the job's set-ups as the new
// document made them.
std::shared_ptr<CRiveltoDoc> FullDocument(int jobType)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    // The box leaves 5 mm of stock on each side and 2 mm above it.
    model->AddObject(MakePolygonObject(0, Box(Point(5, 5, 0), Point(35, 25, 10))));
    SupportTab tab;
    // The tab bridges the gap from the stock's side at x = 0 to the part's side at x = 5, halfway
    // along the part in y.
    tab.SetEnds(Point(0, 15, 3), Point(5, 15, 3));
    tab.SetSize(2, 2);
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one. A refused tab fails the test, but the document is still built.
    EXPECT_TRUE(model->AddSupport(tab, BoundingBox(Point(0, 0, 0), Point(40, 30, 12))));
    doc->SetGeometry(model);

    auto job = doc->GetJob();
    if (jobType == CJob::kQuickFlip) job->CreateQuickFlipSetups();
    else if (jobType == CJob::kTwoSided) job->CreateTwoSidedSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    // Zero lies on the stock's top at z = 12, and the depth of 12 below reaches down through its
    // whole thickness.
    job->SetZeroPoint(Point(0, 0, 12));
    job->SetMaxDepth(12);
    job->SetRetractHeight(2.54);
    job->SetMachineMargin(3);
    CPolyline boundary;
    // Closed by repeating the first point, as is the exclusion; it runs 1 mm inside the stock's
    // sides.
    boundary.Push(1, 1, 0).Push(39, 1, 0).Push(39, 29, 0).Push(1, 29, 0).Push(1, 1, 0);
    CPolyline exclusion;
    // These fractions are exact in binary, so they are the same numbers in single and double
    // precision.
    exclusion.Push(10, 10, 0).Push(12.5, 10, 0).Push(11.25, 12.125, 0).Push(10, 10, 0);
    job->MachineBoundary().push_back(boundary);
    job->MachineExclusion().push_back(exclusion);
    job->AddOperation(FaceOperation(1.5));
    auto edges = std::make_shared<rvOpStockEdgePrep>();
    edges->SetTool(camlib::test::MillimetreFlatTool(6));
    job->AddOperation(edges);

    if (jobType == CJob::kQuickFlip) {
        // Set-up 1 exists because CreateQuickFlipSetups ran above.
        const std::shared_ptr<cam_setup> bottom = job->GetSetup(1);
        bottom->SetStock(MakeRectStock(Point(2, 2, 0), Point(38, 28, 10)));
        // The origin is the centre of this set-up's stock top: (2 + 38) / 2 = 20, (2 + 28) / 2 =
        // 15, z = 10. With Y reversed, the cross product of the two axes points down.
        bottom->SetFrame(CoordinateFrame::FromAxes(Point(20, 15, 10), Point(1, 0, 0), Point(0, -1, 0)));
        bottom->SetMaxDepth(8);
        // Cleared first, so that the facing of 0.5 is the one operation here and can be told from
        // the 1.5 of the other facing.
        bottom->ClearOperations();
        bottom->AddOperation(FaceOperation(0.5));
    }
    // Set last, as reading sets it: it reaches every set-up's operations.
    job->SetTolerance(0.01);
    doc->SetMaterial(CMaterial("Wood", kMaterialName, 0.04, 600, 300, 3, 0.1, 5));
    return doc;
}

namespace {

// Every kind of toolpath the program has, each with a tool, and with one
// of each list its kind keeps (a picked contour, a drill location), so that
// the numbers inside those lists are written too.
void AddEveryKindOfToolpath(CJob& job)
{
    for (const std::string& key : MachineOpKeys()) {
        const std::shared_ptr<CMachineOp> op = CreateMachineOp(key);
        // A failed ASSERT leaves this function alone; the caller carries on with the toolpaths
        // added so far.
        ASSERT_NE(op, nullptr) << key;
        op->SetTool(camlib::test::MillimetreFlatTool(6));
        op->SetName(ToWide(key));
        // The lists are chosen by the operation's class, not its key, so a new 2D kind in the
        // registry gets its contour without a change here.
        if (auto* flat = dynamic_cast<CMachineOp2D*>(op.get())) {
            CPolylinef path;
            path.Add(5, 5, 10);
            path.Add(35, 5, 10);
            path.Add(35, 25, 10);
            flat->AddContour(ContourSelection(path));
        }
        if (auto* drilling = dynamic_cast<rvOpDrilling*>(op.get()))
            drilling->SetLocations({DrillLocation{Point2d(10, 10), -3.0}});
        job.AddOperation(op);
    }
    // A tool as it was before the user edited it is kept too.
    job.GetSetup(0)->GetOperations().front()->SetToolBeforeEdit(camlib::test::MillimetreFlatTool(3));
}

}  // namespace

std::shared_ptr<CRiveltoDoc> EveryToolpathDocument()
{
    auto doc = rivelto::test::FullDocument(CJob::kQuickFlip);
    const std::shared_ptr<cam_setup> bottom = doc->GetJob()->GetSetup(1);
    // Taken before the other toolpaths are added, while it is still at the front. The shared
    // pointer keeps it alive when the list is cleared below.
    const std::shared_ptr<CMachineOp> own = bottom->GetOperations().front();
    AddEveryKindOfToolpath(*doc->GetJob());
    // The bottom set-up keeps its own toolpath alone: one reaches its list.
    bottom->ClearOperations();
    bottom->AddOperation(own);
    return doc;
}

}  // namespace rivelto::test
