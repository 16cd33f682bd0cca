#pragma once
// The toolpaths a user gives both sides of a quick flip of the 90 × 70 ×
// 20 box from the origin, for the tests of the edits that make the job
// one-sided: each added as its command adds it, to both set-ups. A
// "Contour" and a "Pocket" on the loops given (the same loop for both, or
// two), a "Spot Drill" and a "Drill" of the same two holes, at (20, 20)
// and (70, 50), and a facing and an edge preparation of both sides, "Face
// Both Sides" and "Edges Both Sides". Millimetres.
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/op_face.h"
#include "camlib/op_pocket.h"
#include "camlib/op_stock_edge_prep.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace rivelto::test {

// The part's loop that spans the box across (90 × 70) at height z, as the
// contour picker offers it: its path and its edge's id.
inline ContourSelection BoxLoopAt(const CPolygonModel2& part, double z)
{
    for (const PolygonEdge& edge : *part.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (box.Size().x < 89.9 || box.Size().y < 69.9 || std::fabs(box.min.z - z) > 1e-6) continue;
        ContourSelection picked(edge.polyline);
        picked.uuid = edge.uuid;
        return picked;
    }
    ADD_FAILURE() << "no loop of the box at z " << z;
    return ContourSelection();
}

inline void AddToolpathsOfBothSides(CJob& job, const ContourSelection& contourLoop,
                                    const ContourSelection& pocketLoop)
{
    auto contour = std::make_shared<rvOpContour>();
    contour->SetName(L"Contour");
    contour->AddContour(contourLoop);
    job.AddOperation(contour);
    auto pocket = std::make_shared<rvOpPocket>();
    pocket->SetName(L"Pocket");
    pocket->AddContour(pocketLoop);
    job.AddOperation(pocket);
    for (const bool spot : {true, false}) {
        auto drilling = std::make_shared<rvOpDrilling>();
        drilling->SetName(spot ? L"Spot Drill" : L"Drill");
        drilling->SetSpot(spot);
        drilling->AddLocation(20, 20, spot ? 19 : 0);
        drilling->AddLocation(70, 50, spot ? 19 : 0);
        job.AddOperation(drilling);
    }
    auto facing = std::make_shared<rvOpFace>();
    facing->SetName(L"Face Both Sides");
    job.AddOperation(facing);
    auto edges = std::make_shared<rvOpStockEdgePrep>();
    edges->SetName(L"Edges Both Sides");
    job.AddOperation(edges);
}

// The one warning of an edit that leaves the block of the quick flip with
// those toolpaths, as far as the job made one-sided: each toolpath removed
// named once, the Bottom Setup's copies of those the Top Setup keeps by
// their set-up's name too.
inline std::wstring BothSidesMadeOneSided()
{
    return L"Warning|The part does not fit the Quick Flip block any more: the job is now a 3-Axis Job with its Top "
           L"Setup only.\nToolpaths laid out for the block or the Bottom Setup, removed: \"Face\", \"Stock Edge "
           L"Prep\", \"Face Both Sides\", \"Edges Both Sides\", \"Contour (Bottom Setup)\", \"Pocket (Bottom "
           L"Setup)\", \"Spot Drill (Bottom Setup)\", \"Drill (Bottom Setup)\"";
}

}  // namespace rivelto::test
