// The group queue of a DXF file and the helpers that walk it.
#include "rv/dxf_reader.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>
#include <utility>

#include "dxf/dxf_groups.h"
#include "dxf/dxf_numbers.h"

// Moves groups off the front until the next code 0, which stays queued as the head of the
// following entity. The caller pops the entity's own code 0 first; with it still in front, the
// result is empty and nothing is consumed.
DxfGroupQueue CollectEntityGroups(DxfGroupQueue& groups)
{
    DxfGroupQueue entity;
    while (!groups.empty() && groups.front().code != 0) {
        entity.push_back(std::move(groups.front()));
        groups.pop_front();
    }
    return entity;
}

// The first match wins. Without one, value keeps what the caller put there, so callers preset
// their default; a matching group with unreadable text still returns true, with 0.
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

// On false, the section broke off at the queue's end or before another section's start, which
// stays queued; the groups moved so far remain in section.
bool CollectSection(DxfGroupQueue& groups, DxfGroupQueue& section)
{
    while (!groups.empty() && !rv::dxf::SectionBegins(groups)) {
        // Tested before the move, which leaves the group's text unspecified.
        const bool end = groups.front().code == 0 && groups.front().text == "ENDSEC";
        section.push_back(std::move(groups.front()));
        groups.pop_front();
        if (end) return true;
    }
    return false;
}

bool rv::dxf::IsSectionName(const DxfGroup& g)
{
    static constexpr std::string_view kSections[] = {"HEADER",   "CLASSES", "TABLES",         "BLOCKS",
                                                     "ENTITIES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"};
    return g.code == 2 && std::find(std::begin(kSections), std::end(kSections), g.text) != std::end(kSections);
}

namespace {

// Whether text is "SECTION" with at most two letters changed, added or left
// out (the edit distance of short texts, row by row).
bool NearSection(std::string_view text)
{
    constexpr std::string_view kSection = "SECTION";
    // Each missing or surplus letter costs one edit, so a length difference above 2 already
    // decides. Adding on both sides avoids wrapping an unsigned subtraction.
    if (text.size() > kSection.size() + 2 || text.size() + 2 < kSection.size()) return false;
    std::vector<std::size_t> previous(kSection.size() + 1), current(previous.size());
    for (std::size_t j = 0; j < previous.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= kSection.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (text[i - 1] == kSection[j - 1] ? 0 : 1)});
        // The finished row is now in previous, so the result is read there: "SECTON" ends at 1,
        // "SETCION" at 2.
        std::swap(previous, current);
    }
    return previous.back() <= 2;
}

}  // namespace

bool rv::dxf::SectionBegins(const DxfGroupQueue& groups)
{
    if (groups.empty() || groups.front().code != 0) return false;
    return groups.front().text == "SECTION" ||
           (groups.size() > 1 && IsSectionName(groups[1]) && NearSection(groups.front().text));
}

// Leaves layer as it was; other's polylines are moved out, the remaining lists copied.
void DxfBlock::Append(DxfBlock&& other)
{
    points.insert(points.end(), other.points.begin(), other.points.end());
    polylines.insert(polylines.end(), std::make_move_iterator(other.polylines.begin()),
                     std::make_move_iterator(other.polylines.end()));
    circles.insert(circles.end(), other.circles.begin(), other.circles.end());
    arcs.insert(arcs.end(), other.arcs.begin(), other.arcs.end());
    ellipses.insert(ellipses.end(), other.ellipses.begin(), other.ellipses.end());
}

// Scales before shifting: x 3 with scale 2 and offset 10 gives 16, not 26.
Point InsertTransform::Apply(const Point& p) const
{
    return Point(p.x * scale.x + offset.x, p.y * scale.y + offset.y, p.z * scale.z + offset.z);
}
