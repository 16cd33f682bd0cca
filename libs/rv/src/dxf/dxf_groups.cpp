// The group queue of a DXF file and the helpers that walk it.
#include "rv/dxf_reader.h"

#include <iterator>
#include <utility>

#include "dxf/dxf_numbers.h"

DxfGroupQueue CollectEntityGroups(DxfGroupQueue& groups)
{
    DxfGroupQueue entity;
    while (!groups.empty() && groups.front().code != 0) {
        entity.push_back(std::move(groups.front()));
        groups.pop_front();
    }
    return entity;
}

bool FindGroupValue(const DxfGroupQueue& groups, int code, double& value)
{
    for (const DxfGroup& g : groups)
        if (g.code == code) {
            value = rv::dxf::ParseDouble(g.text);
            return true;
        }
    return false;
}

bool FindGroupText(const DxfGroupQueue& groups, int code, std::string& text)
{
    for (const DxfGroup& g : groups)
        if (g.code == code) {
            text = g.text;
            return true;
        }
    return false;
}

bool HasGroup(const DxfGroupQueue& groups, int code)
{
    for (const DxfGroup& g : groups)
        if (g.code == code) return true;
    return false;
}

bool CollectSection(DxfGroupQueue& groups, DxfGroupQueue& section)
{
    while (!groups.empty()) {
        const bool end = groups.front().code == 0 && groups.front().text == "ENDSEC";
        section.push_back(std::move(groups.front()));
        groups.pop_front();
        if (end) return true;
    }
    return false;
}

void DxfBlock::Append(DxfBlock&& other)
{
    points.insert(points.end(), other.points.begin(), other.points.end());
    polylines.insert(polylines.end(), std::make_move_iterator(other.polylines.begin()),
                     std::make_move_iterator(other.polylines.end()));
    circles.insert(circles.end(), other.circles.begin(), other.circles.end());
    arcs.insert(arcs.end(), other.arcs.begin(), other.arcs.end());
    ellipses.insert(ellipses.end(), other.ellipses.begin(), other.ellipses.end());
}

Point InsertTransform::Apply(const Point& p) const
{
    return Point(p.x * scale.x + offset.x, p.y * scale.y + offset.y, p.z * scale.z + offset.z);
}
