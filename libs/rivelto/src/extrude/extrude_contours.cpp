#include "rivelto/extrude_2d.h"

#include "rivelto/contour_tessellator.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <utility>

#include "extrude/plate_cap.h"
#include "rv/translate.h"

void ExtrudeContours(const std::vector<CPolyline>& closed, std::vector<CFace>& faces, double thickness,
                     std::vector<CPolyline>* outlines, bool* closedPlate)
{
    std::vector<CPolyline> prepared;
    prepared.reserve(closed.size());
    for (const CPolyline& contour : closed) {
        CPolyline points = ContourTessellator::PrepareContour(contour);
        if (points.Size() > 0) prepared.push_back(std::move(points));
    }
    // The region's own outlines, cut at crossings and oriented: both the
    // caps and the walls are built on exactly these points.
    const std::vector<CPolyline> region = OddRuleBoundaries(prepared);

    ContourTessellator& tess = GetContourTessellator();
    tess.ClearTriangles();
    tess.SetWindingRule(kTessWindingOdd);
    tess.BeginPolygon();
    for (const CPolyline& outline : region) tess.AddContourPoints(outline);
    tess.EndPolygon();

    // The caps and walls share their corners in single precision, in which
    // the faces keep them; the cap is mended there (extrude/plate_cap.h).
    rivelto_extrude::PlateCap cap = rivelto_extrude::MakePlateCap(tess.triangles);
    rivelto_extrude::MendFlatCapTriangles(cap);
    const bool separated = rivelto_extrude::SeparateTouchingFans(cap);
    if (closedPlate) *closedPlate = separated;
    const auto at = [&cap](int corner, double z) {
        const std::pair<float, float>& c = cap.corners[static_cast<std::size_t>(corner)];
        return Point(c.first, c.second, z);
    };
    const Point down(0, 0, -1), up(0, 0, 1);
    faces.reserve(faces.size() + 2 * cap.triangles.size());
    for (const auto& [a, b, c] : cap.triangles) {
        faces.emplace_back(at(a, 0), at(c, 0), at(b, 0), down);
        faces.emplace_back(at(a, thickness), at(b, thickness), at(c, thickness), up);
    }

    // The walls stand on the cap's border, where the odd-rule region really
    // ends, cut where the tessellator cut it, so caps and walls meet side
    // for side. A border side p → q has the cap on its left, so the right of
    // its travel, n = (q − p) × Z, points out of the solid; the faces
    // (p, q, p') and (q, q', p') wind about n.
    for (const auto& [from, to] : rivelto_extrude::CapBorder(cap)) {
        const Point p = at(from, 0), q = at(to, 0);
        const Point pTop = at(from, thickness), qTop = at(to, thickness);
        Point normal = (q - p).Cross(up);
        normal.TryMakeUnit();
        faces.emplace_back(p, q, pTop, normal);
        faces.emplace_back(q, qTop, pTop, normal);
    }
    tess.ClearTriangles();

    if (outlines) {
        outlines->clear();
        for (const CPolyline& outline : region) outlines->push_back(outline);
        for (CPolyline& outline : *outlines) outline.SetZ(0);
    }
}

std::shared_ptr<CPolygonModel2> MakeExtrudedModel(const std::vector<CPolyline>& closedMm, double thickness,
                                                  bool* closedPlate)
{
    std::vector<CFace> faces;
    std::vector<CPolyline> region;
    ExtrudeContours(closedMm, faces, thickness, &region, closedPlate);
    if (faces.empty()) return nullptr;

    // Every outline of the region at the bottom and at the top, closed.
    std::vector<CPolylinef> loops;
    for (const CPolyline& outline : region) {
        if (outline.Size() <= 1) continue;
        CPolylinef loop(outline);
        if (loop.First().Distance(loop.Last()) > 1e-5) loop.Add(loop.First());
        loop.SetZ(0);
        loops.push_back(loop);
        loop.SetZ(thickness);
        loops.push_back(loop);
    }
    auto object = MakePolygonObjectPtr(rvPolygonObject::kPlain, std::move(faces), {}, std::move(loops));
    object->RecomputeBounds();
    object->RebuildEdges(false);
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(object);
    model->Set2D(true);
    return model;
}

std::wstring PlateMayNotBeClosedText()
{
    return TranslateText("Where outlines touch at a corner the part may not be closed.");
}
