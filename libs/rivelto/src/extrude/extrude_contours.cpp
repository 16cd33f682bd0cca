#include "rivelto/extrude_2d.h"

#include "rivelto/contour_tessellator.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <array>
#include <cstdlib>
#include <map>
#include <utility>

void ExtrudeContours(const std::vector<CPolyline>& closed, std::vector<CFace>& faces, double thickness,
                     std::vector<CPolyline>* outlines)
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

    // The tessellator gives all its triangles one winding, also those of
    // zero area that it leaves where a corner lies on another triangle's
    // edge: the order of every triangle is taken from that winding rather
    // than from its own area, which for those has no sign, so the caps stay
    // closed around such corners.
    double turn = 0;
    for (const ContourTessellator::Triangle& t : tess.triangles) turn += (t[1] - t[0]).CrossZ(t[2] - t[0]);
    const bool counterClockwise = turn > 0;
    const Point down(0, 0, -1), up(0, 0, 1);
    // The faces keep their corners in single precision: the caps and walls
    // are matched there, corner for corner. A cap triangle with two corners
    // that single precision makes one (the tessellator cuts crossing
    // outlines at points that can lie that close) is left out: its two
    // other sides are then the same side run both ways, and nothing is lost.
    using Corner = std::pair<float, float>;
    const auto corner = [](const Point& p) { return Corner(static_cast<float>(p.x), static_cast<float>(p.y)); };
    const auto at = [](const Corner& c, double z) { return Point(c.first, c.second, z); };
    std::vector<std::array<Corner, 3>> caps;  // counter-clockwise seen from above
    caps.reserve(tess.triangles.size());
    for (const ContourTessellator::Triangle& t : tess.triangles) {
        const Corner a = corner(t[0]);
        const Corner b = corner(counterClockwise ? t[1] : t[2]);
        const Corner c = corner(counterClockwise ? t[2] : t[1]);
        if (a == b || b == c || c == a) continue;
        caps.push_back({a, b, c});
    }
    faces.reserve(faces.size() + 2 * caps.size());
    for (const auto& [a, b, c] : caps) {
        faces.emplace_back(at(a, 0), at(c, 0), at(b, 0), down);
        faces.emplace_back(at(a, thickness), at(b, thickness), at(c, thickness), up);
    }

    // The walls stand on the caps' own border: the sides of the cap
    // triangles that no other triangle has the other way round. Where
    // outlines touch, cross, share sides or leave a corner on another's
    // side, the border is where the odd-rule region really ends, cut where
    // the tessellator cut it, so caps and walls meet side for side and the
    // plate is closed. Seen from above the triangles run counter-clockwise,
    // so a border side p → q has the solid on its left and the right of its
    // travel, n = (q − p) × Z, points out of the solid. The faces
    // (p, q, p') and (q, q', p') wind about n.
    std::map<std::pair<Corner, Corner>, int> sides;  // +1 per run from the smaller corner, −1 per run back
    const auto run = [&sides](const Corner& a, const Corner& b) {
        if (a < b) ++sides[{a, b}];
        else --sides[{b, a}];
    };
    for (const auto& [a, b, c] : caps) {
        run(a, b);
        run(b, c);
        run(c, a);
    }
    for (const auto& [side, balance] : sides) {
        const Point lo = at(side.first, 0), hi = at(side.second, 0);
        const Point& p = balance > 0 ? lo : hi;
        const Point& q = balance > 0 ? hi : lo;
        const Point pTop(p.x, p.y, thickness), qTop(q.x, q.y, thickness);
        Point normal = (q - p).Cross(up);
        normal.TryMakeUnit();
        for (int k = 0; k < std::abs(balance); ++k) {
            faces.emplace_back(p, q, pTop, normal);
            faces.emplace_back(q, qTop, pTop, normal);
        }
    }
    tess.ClearTriangles();

    if (outlines) {
        outlines->clear();
        for (const CPolyline& outline : region) outlines->push_back(outline);
        for (CPolyline& outline : *outlines) outline.SetZ(0);
    }
}

std::shared_ptr<CPolygonModel2> MakeExtrudedModel(const std::vector<CPolyline>& closedMm, double thickness)
{
    std::vector<CFace> faces;
    std::vector<CPolyline> region;
    ExtrudeContours(closedMm, faces, thickness, &region);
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
