#include "dialog_logic/tool_picking.h"

#include "dialog_logic/field_text.h"
#include "dialog_logic/tool_editor_values.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rv/dimension.h"
#include "rv/translate.h"

#include <algorithm>
#include <vector>

namespace {

// A length in the tool's units with 3 decimals and the unit.
std::wstring ToolLength(const CTool& tool, double value)
{
    return Dimension(tool.GetUnits() != 0 ? 1 : 0, value).ToWString(3, true);
}

}  // namespace

std::array<std::wstring, 6> ToolListHeadings()
{
    return {TranslateText("Tool Number"),   TranslateText("Tool Type"),    TranslateText("Diameter"),
            TranslateText("Corner Radius"), TranslateText("Flute Length"), TranslateText("Taper Angle")};
}

std::array<std::wstring, 6> ToolListCells(const CTool& tool)
{
    std::array<std::wstring, 6> cells;
    cells[0] = std::to_wstring(tool.GetToolNumber());
    cells[1] = tool.GetTypeName();
    cells[2] = ToolLength(tool, tool.GetDiameter());
    if (tool.GetCornerRadius() != 0.0 && tool.IsBull()) cells[3] = ToolLength(tool, tool.GetCornerRadius());
    if (tool.GetFluteLength() > 0.0) cells[4] = ToolLength(tool, tool.GetFluteLength());
    if (tool.GetTaperAngle() > 0.0) cells[5] = FormatFixedW(tool.GetTaperAngle(), 1);
    return cells;
}

std::shared_ptr<CTool> CopyToolAsNew(const CTool& tool)
{
    auto copy = std::make_shared<CTool>();  // a new id
    copy->SetUnits(tool.GetUnits());
    copy->SetToolNumber(tool.GetToolNumber());
    copy->SetDescription(tool.GetDescription());
    copy->SetDiameter(tool.GetDiameter());
    copy->SetCornerRadius(tool.GetCornerRadius());
    copy->SetFluteLength(tool.GetFluteLength());
    copy->SetOverallLength(tool.GetOverallLength());
    copy->SetShaftDiameter(tool.GetShaftDiameter());
    copy->SetTaperAngle(tool.GetTaperAngle());
    copy->SetNumFlutes(tool.GetNumFlutes());
    copy->SetRPM(tool.GetRPM());
    // In the tool's units, which the copy has already.
    copy->SetFeedrate(tool.GetFeedrate());
    copy->SetPlungerate(tool.GetPlungerate());
    copy->SetStepover(tool.GetStepover());
    copy->SetDepthPerPass(tool.GetDepthPerPass());
    copy->SetAutomaticParameters(tool.GetAutomaticParameters());
    return copy;
}

int UnusedToolNumber(const CToolLibrary& library, int from)
{
    constexpr int kHighest = 10000;
    std::vector<bool> held(kHighest + 1, false);
    for (int i = 0; i < library.Count(); ++i) {
        const int number = library.GetTool(i)->GetToolNumber();
        if (number >= 1 && number <= kHighest) held[static_cast<std::size_t>(number)] = true;
    }
    for (int number = std::max(from + 1, 1); number <= kHighest; ++number)
        if (!held[static_cast<std::size_t>(number)]) return number;
    for (int number = 1; number <= kHighest; ++number)
        if (!held[static_cast<std::size_t>(number)]) return number;
    return from;
}

std::shared_ptr<CTool> CopyToolForLibrary(const CTool& tool, const CToolLibrary& library, const CMachine& machine,
                                          const CMaterial& material)
{
    std::shared_ptr<CTool> copy = CopyToolAsNew(tool);
    copy->SetToolNumber(UnusedToolNumber(library, tool.GetToolNumber()));
    if (tool.GetAutomaticParameters()) {
        const ToolEditorValues chosen = WithAutomaticFeeds(ToolEditorValuesFromTool(*copy), machine, material);
        copy->SetFeedrate(Dimension::MM(chosen.feedrateMM));
        copy->SetPlungerate(Dimension::MM(chosen.plungerateMM));
        copy->SetRPM(chosen.rpm);
        copy->SetStepoverPercent(chosen.stepoverPercent);
        copy->SetDepthPerPass(Dimension::MM(chosen.depthPerPassMM));
    }
    return copy;
}

int RememberedIndexAfterRemoval(int remembered, int removed)
{
    if (remembered < 0 || remembered == removed) return -1;
    return remembered > removed ? remembered - 1 : remembered;
}
