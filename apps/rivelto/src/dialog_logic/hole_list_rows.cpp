#include "dialog_logic/hole_list_rows.h"

#include "rv/str.h"
#include "rv/translate.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<HoleListColumn, kHoleListColumns> kColumns = {{
    {"Enabled", 50},
    {"Diameter", 80},
    {"Location (X,Y)", 130},
    {"Depth", 80},
    {"Type", 68},
}};

std::wstring Length(double mm, bool displayMM)
{
    std::wstring text;
    formatNumber(displayMM ? mm : mm / 25.4, 3, text);
    return text;
}

bool Reaches(const hole& h, int index, HoleCommand command, int row, double diameter, double tolerance)
{
    switch (command) {
    case HoleCommand::EnableAll:
    case HoleCommand::DisableAll:
        return true;
    case HoleCommand::EnableDiameter:
    case HoleCommand::DisableDiameter:
        return std::abs(h.diameter - diameter) < tolerance;
    case HoleCommand::Enable:
    case HoleCommand::Disable:
        return index == row;
    }
    return false;
}

}  // namespace

const HoleListColumn& GetHoleListColumn(int column)
{
    return kColumns.at(static_cast<std::size_t>(column));
}

std::vector<std::wstring> HoleRowCells(const hole& h, double topZ, bool displayMM)
{
    std::wstring type;
    switch (h.type) {
    case HoleType::Unknown: type = TranslateText("ERROR"); break;
    case HoleType::Blind: type = TranslateText("Blind"); break;
    case HoleType::Through: type = TranslateText("Thru"); break;
    case HoleType::Countersink: type = TranslateText("Countersink"); break;
    }
    return {h.enabled ? L"X" : L"", Length(h.diameter, displayMM),
            Length(h.p.x, displayMM) + L"  , " + Length(h.p.y, displayMM), Length(topZ - h.zmin, displayMM), type};
}

HoleRowColour GetHoleRowColour(bool enabled)
{
    return enabled ? HoleRowColour{128, 255, 128} : HoleRowColour{255, 128, 128};
}

std::wstring HoleCountText(const std::vector<hole>& holes)
{
    long enabled = 0;
    for (const hole& h : holes) enabled += h.enabled ? 1 : 0;
    std::wstring text = TranslateText("%ld of %ld Holes Selected");
    for (const long value : {enabled, static_cast<long>(holes.size())}) {
        const std::size_t at = text.find(L"%ld");
        if (at == std::wstring::npos) break;
        text.replace(at, 3, std::to_wstring(value));
    }
    return text;
}

std::vector<HoleMenuItem> HoleMenuItems(const std::vector<hole>& holes)
{
    std::size_t enabled = 0;
    for (const hole& h : holes) enabled += h.enabled ? 1 : 0;
    const bool someOff = enabled < holes.size();
    const bool someOn = enabled > 0;
    std::vector<HoleMenuItem> items;
    if (someOff) items.push_back({"Enable All", HoleCommand::EnableAll});
    if (someOn) items.push_back({"Disable All", HoleCommand::DisableAll});
    if (someOff) items.push_back({"Enable This Diameter", HoleCommand::EnableDiameter});
    if (someOn) items.push_back({"Disable This Diameter", HoleCommand::DisableDiameter});
    if (someOff) items.push_back({"Enable", HoleCommand::Enable});
    if (someOn) items.push_back({"Disable", HoleCommand::Disable});
    return items;
}

std::vector<int> ApplyHoleCommand(std::vector<hole>& holes, HoleCommand command, int row, double diameter,
                                  double tolerance)
{
    const bool on = command == HoleCommand::EnableAll || command == HoleCommand::EnableDiameter ||
                    command == HoleCommand::Enable;
    std::vector<int> reached;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (!Reaches(holes[i], static_cast<int>(i), command, row, diameter, tolerance)) continue;
        holes[i].enabled = on;
        reached.push_back(static_cast<int>(i));
    }
    return reached;
}
