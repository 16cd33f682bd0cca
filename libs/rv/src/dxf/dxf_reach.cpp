// How far from the origin an entity reaches: its coordinates are bounded
// by the number check, its curves are bounded here.
#include "rv/dxf_reader.h"

#include "rv/str.h"
#include "rv/translate.h"

#include "dxf/dxf_groups.h"
#include "dxf/dxf_numbers.h"
#include "dxf/dxf_vertices.h"

#include <algorithm>
#include <cmath>
#include <vector>

using rv::dxf::Is;

namespace {

// The farthest an entity reaches (drawing units) and the group that takes
// it there.
struct Reach {
    double distance = 0.0;
    const DxfGroup* group = nullptr;

    void Take(double d, const DxfGroup* g)
    {
        // A NaN distance is no reach: the number check refuses NaN before.
        if (d > distance) {
            distance = d;
            group = g;
        }
    }
};

double Value(const DxfGroup& g)
{
    return rv::dxf::ParseDouble(g.text);
}

// The first group with the code among the entity's groups at the front (up
// to the next group 0); null when there is none.
const DxfGroup* FirstOf(const DxfGroupQueue& groups, int code)
{
    for (const DxfGroup& g : groups) {
        if (g.code == 0) return nullptr;
        if (g.code == code) return &g;
    }
    return nullptr;
}

double Number(const DxfGroup* g)
{
    return g ? Value(*g) : 0.0;
}

// The distance of the centre (groups 10, 20, 30) from the origin.
double CentreDistance(const DxfGroupQueue& groups)
{
    return std::hypot(Number(FirstOf(groups, 10)), Number(FirstOf(groups, 20)), Number(FirstOf(groups, 30)));
}

// A polyline's vertex with the bulge of the segment that starts at it.
struct Vertex {
    double x = 0, y = 0;
    double bulge = 0;
    const DxfGroup* bulgeGroup = nullptr;
};

// The vertices of an LWPOLYLINE (rv::dxf::LightweightVertices) or of a
// classic POLYLINE (each a VERTEX entity), and whether the polyline is
// closed.
std::vector<Vertex> PolylineVertices(const std::string& type, const DxfGroupQueue& groups, bool& closed)
{
    // The polyline's own flags come before its vertices (FirstOf stops at
    // the first VERTEX).
    const DxfGroup* flags = FirstOf(groups, 70);
    closed = flags && (rv::dxf::FlagBits(Value(*flags)) & 1);
    std::vector<Vertex> vertices;
    if (type == "LWPOLYLINE") {
        for (const rv::dxf::LightweightVertex& v : rv::dxf::LightweightVertices(groups))
            vertices.push_back({v.x, v.y, v.bulge, v.bulgeGroup});
        return vertices;
    }
    bool inVertex = false;  // the polyline's own 10 and 20 are no vertex
    for (const DxfGroup& g : groups) {
        if (g.code == 0) {
            if (g.text != "VERTEX") break;
            inVertex = true;
            vertices.emplace_back();
            continue;
        }
        if (!inVertex) continue;
        Vertex& v = vertices.back();
        if (g.code == 10) v.x = Value(g);
        else if (g.code == 20) v.y = Value(g);
        else if (g.code == 42) {
            v.bulge = Value(g);
            v.bulgeGroup = &g;
        }
    }
    return vertices;
}

// The farthest point of the bulge arc from p to q: a minor arc lies within
// the circle on its chord; a major one within the sagitta |bulge| · chord / 2
// of the chord's middle (the sagitta is the centre's distance from the chord
// plus the radius).
double BulgeReach(const Vertex& p, const Vertex& q)
{
    const double chord = std::hypot(q.x - p.x, q.y - p.y);
    const double middle = std::hypot((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
    return middle + chord / 2.0 * std::max(1.0, std::fabs(p.bulge));
}

}  // namespace

bool DxfReader::ReachIsWithinBound(const std::string& type, const DxfGroupQueue& groups)
{
    Reach reach;
    if (type == "CIRCLE" || type == "ARC") {
        const DxfGroup* radius = FirstOf(groups, 40);
        reach.Take(CentreDistance(groups) + std::fabs(Number(radius)), radius);
    } else if (type == "ELLIPSE") {
        // The major axis's end relative to the centre; the minor axis is the
        // ratio times as long. The ratio is named when the major axis alone
        // stays within the bound: it is what carries the ellipse out.
        const DxfGroup* major = FirstOf(groups, 11);
        const DxfGroup* ratio = FirstOf(groups, 40);
        const double axis = std::hypot(Number(major), Number(FirstOf(groups, 21)), Number(FirstOf(groups, 31)));
        const double alongMajor = CentreDistance(groups) + axis;
        reach.Take(alongMajor, major);
        if (alongMajor <= kMaxCoordinate) reach.Take(CentreDistance(groups) + axis * std::fabs(Number(ratio)), ratio);
    } else if (type == "LWPOLYLINE" || type == "POLYLINE") {
        bool closed = false;
        const std::vector<Vertex> vertices = PolylineVertices(type, groups, closed);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const bool last = i + 1 == vertices.size();
            if (last && !closed) break;
            const Vertex& p = vertices[i];
            if (p.bulgeGroup) reach.Take(BulgeReach(p, vertices[last ? 0 : i + 1]), p.bulgeGroup);
        }
    }
    if (!(reach.distance > kMaxCoordinate) || !reach.group) return true;
    AddError(TranslateText("An entity that reaches farther out than any drawing is left out:") + L" " +
                 ToWide(type) + L", " + std::to_wstring(reach.group->code) + L" = " + ToWide(reach.group->text),
             reach.group->line + 1);  // the value's line
    return false;
}
