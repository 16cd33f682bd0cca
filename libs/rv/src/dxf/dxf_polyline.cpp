// LWPOLYLINE and POLYLINE with their bulges.
#include "rv/dxf_reader.h"

#include "rv/translate.h"

#include "dxf/dxf_groups.h"
#include "dxf/dxf_numbers.h"
#include "dxf/dxf_ocs.h"
#include "dxf/dxf_vertices.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using rv::dxf::Is;

namespace {

// A flag value with bit 0 set (a closed polyline); negative values never
// count.
bool IsOddFlag(double value)
{
    return (rv::dxf::FlagBits(value) & 1) != 0;
}

// The extrusion direction of the groups 210, 220 and 230, in any order.
struct Extrusion {
    Point n{0, 0, 1};
    int seen = 0;  // one bit per group 210, 220, 230

    explicit Extrusion(const DxfGroupQueue& entity)
    {
        for (const DxfGroup& g : entity) {
            const double v = rv::dxf::ParseDouble(g.text);
            if (g.code == 210) {
                n.x = v;
                seen |= 1;
            } else if (g.code == 220) {
                n.y = v;
                seen |= 2;
            } else if (g.code == 230) {
                n.z = v;
                seen |= 4;
            }
        }
    }
    // The polyline's points are in its object coordinate system; mapped to
    // the world when all three groups were given.
    void ToWorld(CPolyline& polyline) const
    {
        if (seen != 7) return;
        const rv::dxf::ObjectAxes axes = rv::dxf::ArbitraryAxis(n);
        if (axes.IsWorld()) return;
        for (Point& p : polyline.points_) p = axes.ToWorld(p);
    }
};

// The bit of a vertex group of an LWPOLYLINE; 0 for the other groups.
int VertexGroupBit(int code)
{
    switch (code) {
    case 10: return 1;
    case 20: return 2;
    case 40: return 4;
    case 41: return 8;
    case 42: return 16;
    case 91: return 32;
    default: return 0;
    }
}

}  // namespace

namespace rv::dxf {

std::vector<LightweightVertex> LightweightVertices(const DxfGroupQueue& groups)
{
    std::vector<LightweightVertex> vertices;
    int held = 0;  // the bits of the groups the vertex being read holds
    LightweightVertex vertex;
    for (const DxfGroup& g : groups) {
        if (g.code == 0) break;
        const int bit = VertexGroupBit(g.code);
        if (bit == 0) continue;
        if (held & bit) {
            vertices.push_back(vertex);
            vertex = LightweightVertex();
            held = 0;
        }
        held |= bit;
        if (g.code == 10) {
            vertex.x = ParseDouble(g.text);
            vertex.hasX = true;
        } else if (g.code == 20) {
            vertex.y = ParseDouble(g.text);
            vertex.hasY = true;
        } else if (g.code == 42) {
            vertex.bulge = ParseDouble(g.text);
            vertex.bulgeGroup = &g;
        }
    }
    if (held) vertices.push_back(vertex);
    return vertices;
}

SequencePart NextSequencePart(const DxfGroupQueue& groups)
{
    if (groups.empty() || groups.front().code != 0) return SequencePart::kAfter;
    const std::string& type = groups.front().text;
    if (type == "VERTEX") return SequencePart::kVertex;
    if (type == "SEQEND") return SequencePart::kEnd;
    if (type == "POLYLINE") return SequencePart::kAfter;
    for (auto g = groups.begin() + 1; g != groups.end(); ++g)
        if (g->code == 0)
            return g->text == "VERTEX" || g->text == "SEQEND" ? SequencePart::kDamaged : SequencePart::kAfter;
    return SequencePart::kAfter;
}

}  // namespace rv::dxf

bool DxfReader::AddBulgeArc(const Point& p, const Point& q, double bulge, CPolyline& polyline)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(chord) || chord == 0.0 || !std::isfinite(bulge)) return true;
    const double theta = 4.0 * std::atan(bulge);  // included angle, counter-clockwise when positive
    const double radius = std::fabs(0.5 * chord / std::sin(theta / 2.0));

    // n equal steps of θ/n: at least as many as a CIRCLE's 200 points take
    // for that turn, so that the arc lies within 1.25e-4 of its radius of
    // its chords in any unit, and as many as the chord tolerance needs. The
    // bulge is tan(θ/4): the arc's middle lies |bulge| · chord / 2 from the
    // chord, and no point of the arc farther; within the tolerance that
    // needs no step. (A radius within the tolerance takes 20.)
    const double turns = std::fabs(theta) / (2.0 * std::numbers::pi);
    double steps = std::ceil(kCircleSteps * turns - 1e-9);
    if (std::fabs(bulge) * chord / 2.0 > drawingTolerance_) {
        const double needed = radius > drawingTolerance_
                                  ? std::floor(std::fabs(theta) / std::acos(1.0 - drawingTolerance_ / radius) + 0.5)
                                  : 20.0;
        steps = std::max(steps, needed);
    }
    const int n = steps < 1.0 ? 1 : (steps > 1e6 ? 1000000 : static_cast<int>(steps));
    if (n == 1) return true;

    // The centre lies on the chord's perpendicular bisector, at h from the
    // chord's middle on the side the bulge's sign and size choose.
    double h = std::sqrt(std::max(0.0, radius * radius - 0.25 * chord * chord));
    if ((theta < 0.0) != (std::fabs(bulge) > 1.0)) h = -h;
    const double cx = (p.x + q.x) / 2.0 - h * dy / chord;
    const double cy = (p.y + q.y) / 2.0 + h * dx / chord;

    // The points strictly between p and q.
    if (!TakePoints(static_cast<std::size_t>(n - 1))) return false;
    for (int k = 1; k < n; ++k) {
        const double phi = k * theta / n;
        const double c = std::cos(phi), s = std::sin(phi);
        polyline.Add(cx + c * (p.x - cx) - s * (p.y - cy), cy + c * (p.y - cy) + s * (p.x - cx), p.z);
    }
    return true;
}

bool DxfReader::DrawPolyline(const std::vector<BulgedVertex>& vertices, bool closed, CPolyline& polyline)
{
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (i > 0 && !AddBulgeArc(vertices[i - 1].p, vertices[i].p, vertices[i - 1].bulge, polyline)) return false;
        if (!TakePoints(1)) return false;
        polyline.Add(vertices[i].p);
    }
    if (closed && polyline.Size() > 1) {
        const Point first = polyline.First();
        if (!AddBulgeArc(vertices.back().p, first, vertices.back().bulge, polyline)) return false;
        if (first != polyline.Last()) {
            if (!TakePoints(1)) return false;
            polyline.Add(first);
        }
    }
    return true;
}

bool DxfReader::ReadLightweightPolyline(DxfGroupQueue& groups, DxfBlock& block)
{
    spdlog::info("DXF ReadPolyline on line {}", entityLine_);
    const DxfGroupQueue entity = CollectEntityGroups(groups);
    if (groups.empty() && cutShort_) return false;  // the file ends inside it
    FindGroupText(entity, 8, block.layer);
    double flags = 0;
    FindGroupValue(entity, 70, flags);

    // Its vertices, each with both coordinates, as many as its group 90
    // gives: else the polyline is not drawn (a square without one of its
    // corners would be a triangle), and named.
    const std::vector<rv::dxf::LightweightVertex> read = rv::dxf::LightweightVertices(entity);
    std::vector<BulgedVertex> vertices;
    vertices.reserve(read.size());
    for (const rv::dxf::LightweightVertex& v : read) {
        if (!v.hasX || !v.hasY) {
            AddMissingGroupError("Polyline error", v.hasX ? 20 : 10, v.hasX ? "vertex y" : "vertex x");
            return false;
        }
        vertices.push_back({Point(v.x, v.y, 0.0), v.bulge});
    }
    std::string count;
    if (FindGroupText(entity, 90, count) && rv::dxf::ParseDouble(count) != static_cast<double>(vertices.size())) {
        AddEntityError("Polyline error", std::to_wstring(vertices.size()) + L" " +
                                             TranslateText("vertices where its group 90 gives") + L" " +
                                             rv::dxf::ShownName(count));
        return false;
    }
    CPolyline polyline;
    if (!DrawPolyline(vertices, IsOddFlag(flags), polyline)) return false;
    Extrusion(entity).ToWorld(polyline);
    block.polylines.push_back(std::move(polyline));
    return true;
}

bool DxfReader::ReadClassicPolyline(DxfGroupQueue& groups, DxfBlock& block)
{
    spdlog::info("DXF ReadPolyline on line {}", entityLine_);
    const DxfGroupQueue own = CollectEntityGroups(groups);
    FindGroupText(own, 8, block.layer);
    double flags = 0;
    FindGroupValue(own, 70, flags);

    // Its VERTEX entities up to its SEQEND. A vertex that lacks a
    // coordinate, or one whose type name is damaged, leaves the polyline
    // out, named. A polyline whose SEQEND is damaged ends there: the entity
    // in its place is named as the drawing reads on.
    std::vector<BulgedVertex> vertices;
    int missingCode = 0;
    const char* missingWhat = nullptr;
    const DxfGroup* damaged = nullptr;
    DxfGroup damagedHead;
    for (;;) {
        const rv::dxf::SequencePart part = rv::dxf::NextSequencePart(groups);
        if (part == rv::dxf::SequencePart::kAfter) break;
        const DxfGroup head = std::move(groups.front());
        groups.pop_front();
        const DxfGroupQueue vertex = CollectEntityGroups(groups);
        if (part == rv::dxf::SequencePart::kEnd) break;
        if (part == rv::dxf::SequencePart::kDamaged) {
            if (!damaged) {
                damagedHead = head;
                damaged = &damagedHead;
            }
            continue;
        }
        // A vertex's own layer does not move the polyline. A spline
        // frame's control point is not on the curve.
        double vertexFlags = 0;
        FindGroupValue(vertex, 70, vertexFlags);
        if (rv::dxf::FlagBits(vertexFlags) & 16) continue;
        BulgedVertex v;
        const bool hasX = FindGroupValue(vertex, 10, v.p.x);
        const bool hasY = FindGroupValue(vertex, 20, v.p.y);
        if ((!hasX || !hasY) && missingCode == 0) {
            missingCode = hasX ? 20 : 10;
            missingWhat = hasX ? "vertex y" : "vertex x";
        }
        FindGroupValue(vertex, 30, v.p.z);
        FindGroupValue(vertex, 42, v.bulge);
        vertices.push_back(v);
    }
    if (groups.empty() && cutShort_) return false;  // the file ends inside it
    if (damaged) {
        AddEntityError("Polyline error", TranslateText("not a vertex, at line") + L" " +
                                             std::to_wstring(damaged->line) + L": " +
                                             rv::dxf::ShownName(damaged->text));
        return false;
    }
    if (missingCode != 0) {
        AddMissingGroupError("Polyline error", missingCode, missingWhat);
        return false;
    }
    CPolyline polyline;
    if (!DrawPolyline(vertices, IsOddFlag(flags), polyline)) return false;
    Extrusion(own).ToWorld(polyline);
    block.polylines.push_back(std::move(polyline));
    return true;
}
