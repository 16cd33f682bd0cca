#include "rivelto/extrude_2d.h"

#include "rivelto/contour_tessellator.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"

#include <utility>

#include "extrude/plate_cap.h"
#include "rv/translate.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>

#include "extrude/glu_callback.h"
#include "rv/assert.h"
#include "rv/parallel_for.h"

namespace {

// A region of this many points or more is filled in horizontal bands of
// about kBandPoints points each: the tessellator sweeps along x, and its
// work per point grows with the sides that a vertical line through the
// point crosses, which a band keeps few. Smaller regions are filled whole.
constexpr std::size_t kBandedFrom = 50000;
constexpr std::size_t kBandPoints = 20000;

// The heights at which the region is cut into bands, increasing, each
// halfway between two heights of the region's points, so that no point
// lies on a cut and no side runs along one.
std::vector<double> BandCuts(const std::vector<CPolyline>& region, std::size_t points)
{
    std::vector<double> heights;
    heights.reserve(points);
    for (const CPolyline& outline : region)
        for (const Point& p : outline.points_) heights.push_back(p.y);
    std::sort(heights.begin(), heights.end());
    const std::size_t bands = points / kBandPoints;
    std::vector<double> cuts;
    for (std::size_t b = 1; b < bands; ++b) {
        std::size_t i = b * heights.size() / bands;
        const std::size_t j = static_cast<std::size_t>(
            std::upper_bound(heights.begin() + static_cast<std::ptrdiff_t>(i), heights.end(), heights[i]) -
            heights.begin());
        if (j == heights.size()) break;
        const double cut = heights[i] + (heights[j] - heights[i]) / 2;
        if (cut > heights[i] && cut < heights[j] && (cuts.empty() || cut > cuts.back())) cuts.push_back(cut);
    }
    return cuts;
}

// The outlines of the region cut into bands at the heights: for each band
// (below the first cut, between cuts, above the last) the part of every
// outline within it, closed along the cuts. Every side that crosses a cut
// gets a point on it, made once and given to the bands on both sides, so
// that their triangles meet point for point. The stretches of an outline
// outside a band are left out: the outline then runs along the cut from
// where it left the band to where it comes back, which changes for no
// point within the band how often the outlines go around it.
std::vector<std::vector<CPolyline>> RegionBands(const std::vector<CPolyline>& region, const std::vector<double>& cuts)
{
    const auto bandBelow = [&cuts](double y) {  // the band of a height on no cut
        return static_cast<std::size_t>(std::upper_bound(cuts.begin(), cuts.end(), y) - cuts.begin());
    };
    std::vector<std::vector<CPolyline>> bands(cuts.size() + 1);
    for (const CPolyline& outline : region) {
        const std::vector<Point>& points = outline.points_;
        if (points.empty()) continue;
        std::vector<CPolyline> parts;  // by band, from the lowest band the outline reaches
        std::size_t lowest = bands.size(), highest = 0;
        for (const Point& p : points) {
            lowest = std::min(lowest, bandBelow(p.y));
            highest = std::max(highest, bandBelow(p.y));
        }
        parts.resize(highest - lowest + 1);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Point& a = points[k];
            const Point& b = points[(k + 1) % points.size()];
            const std::size_t from = bandBelow(a.y), to = bandBelow(b.y);
            parts[from - lowest].Add(a);
            // The points on the cuts between a and b, in their order.
            if (from == to) continue;
            const bool up = to > from;
            for (std::size_t band = from; band != to; band = up ? band + 1 : band - 1) {
                const double cut = cuts[up ? band : band - 1];
                const double t = (cut - a.y) / (b.y - a.y);
                const Point on(a.x + (b.x - a.x) * t, cut, a.z + (b.z - a.z) * t);
                parts[band - lowest].Add(on);
                parts[(up ? band + 1 : band - 1) - lowest].Add(on);
            }
        }
        for (std::size_t k = 0; k < parts.size(); ++k)
            if (parts[k].Size() >= 3) bands[lowest + k].push_back(std::move(parts[k]));
    }
    return bands;
}

// The triangles of one band under the odd rule, from a tessellator of the
// band's own (so that bands are filled side by side), counter-clockwise.
// Its settings are those of the contour tessellator: an edge-flag callback,
// so that every primitive is a list of separate triangles.
struct BandFill {
    std::deque<Point> vertices;  // given and made at crossings; addresses stay
    std::vector<ContourTessellator::Triangle> triangles;
    std::vector<Point> current;  // the corners of the triangle being delivered
};

void BandVertex(void* vertex, void* data)
{
    BandFill& fill = *static_cast<BandFill*>(data);
    fill.current.push_back(*static_cast<const Point*>(vertex));
    if (fill.current.size() < 3) return;
    fill.triangles.push_back({fill.current[0], fill.current[1], fill.current[2]});
    fill.current.clear();
}

void BandCombine(GLdouble coords[3], void* neighbours[4], GLfloat weights[4], void** out, void* data)
{
    (void)neighbours;
    (void)weights;
    *out = &static_cast<BandFill*>(data)->vertices.emplace_back(coords[0], coords[1], coords[2]);
}

void BandEdgeFlag(GLboolean flag, void* data)
{
    (void)flag;
    (void)data;
}

std::vector<ContourTessellator::Triangle> FillBand(const std::vector<CPolyline>& band)
{
    const rivelto_glu::Tessellator tess(gluNewTess());
    RV_ASSERT(tess != nullptr);
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, rivelto_glu::Callback(&BandVertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, rivelto_glu::Callback(&BandCombine));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, rivelto_glu::Callback(&BandEdgeFlag));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    BandFill fill;
    gluTessBeginPolygon(tess.get(), &fill);
    for (const CPolyline& outline : band) rivelto_glu::AddContour(tess.get(), outline, fill.vertices);
    gluTessEndPolygon(tess.get());
    double turn = 0;
    for (const ContourTessellator::Triangle& t : fill.triangles) turn += (t[1] - t[0]).CrossZ(t[2] - t[0]);
    if (turn < 0)
        for (ContourTessellator::Triangle& t : fill.triangles) std::swap(t[1], t[2]);
    return std::move(fill.triangles);
}

}  // namespace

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
    std::size_t points = 0;
    for (const CPolyline& outline : region) points += outline.points_.size();
    // The caps and walls share their corners in single precision, in which
    // the faces keep them; the cap is mended there (extrude/plate_cap.h).
    rivelto_extrude::PlateCap cap;
    if (points < kBandedFrom) {
        tess.BeginPolygon();
        for (const CPolyline& outline : region) tess.AddContourPoints(outline);
        tess.EndPolygon();
        cap = rivelto_extrude::MakePlateCap(tess.triangles);
    } else {
        // The bands side by side, their triangles in the order of the bands.
        std::vector<std::vector<ContourTessellator::Triangle>> filled;
        {
            const std::vector<std::vector<CPolyline>> bands = RegionBands(region, BandCuts(region, points));
            filled.resize(bands.size());
            ParallelFor(
                static_cast<int>(bands.size()),
                [&](int begin, int end) {
                    for (int b = begin; b < end; ++b)
                        filled[static_cast<std::size_t>(b)] = FillBand(bands[static_cast<std::size_t>(b)]);
                },
                1);
        }
        cap = rivelto_extrude::MakePlateCap(filled);
    }
    tess.ClearTriangles();
    rivelto_extrude::MendFlatCapTriangles(cap);
    const bool separated = rivelto_extrude::SeparateTouchingFans(cap);
    if (closedPlate) *closedPlate = separated;
    const auto at = [&cap](int corner, double z) {
        const std::pair<float, float>& c = cap.corners[static_cast<std::size_t>(corner)];
        return Point(c.first, c.second, z);
    };
    const Point down(0, 0, -1), up(0, 0, 1);
    const std::vector<std::array<int, 2>> border = rivelto_extrude::CapBorder(cap);
    const std::size_t capStart = faces.size();
    faces.resize(capStart + 2 * cap.triangles.size());
    ParallelForPieces(cap.triangles.size(), std::size_t{1} << 14,
                      [&](std::size_t, std::size_t first, std::size_t last) {
                          for (std::size_t t = first; t < last; ++t) {
                              const auto& [a, b, c] = cap.triangles[t];
                              faces[capStart + 2 * t] = CFace(at(a, 0), at(c, 0), at(b, 0), down);
                              faces[capStart + 2 * t + 1] = CFace(at(a, thickness), at(b, thickness), at(c, thickness), up);
                          }
                      });

    // The walls stand on the cap's border, where the odd-rule region really
    // ends, cut where the tessellator cut it, so caps and walls meet side
    // for side. A border side p → q has the cap on its left, so the right of
    // its travel, n = (q − p) × Z, points out of the solid; the faces
    // (p, q, p') and (q, q', p') wind about n.
    const std::size_t wallStart = faces.size();
    faces.resize(wallStart + 2 * border.size());
    ParallelForPieces(border.size(), std::size_t{1} << 14, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t s = first; s < last; ++s) {
            const auto& [from, to] = border[s];
            const Point p = at(from, 0), q = at(to, 0);
            const Point pTop = at(from, thickness), qTop = at(to, thickness);
            Point normal = (q - p).Cross(up);
            normal.TryMakeUnit();
            faces[wallStart + 2 * s] = CFace(p, q, pTop, normal);
            faces[wallStart + 2 * s + 1] = CFace(q, qTop, pTop, normal);
        }
    });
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
