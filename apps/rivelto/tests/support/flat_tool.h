#pragma once
// A plain flat end mill for toolpath tests.
#include "camlib/tool.h"

#include <memory>

namespace rivelto::test {

// A flat end mill in millimetres: tool number, diameter, 25 mm of flute,
// the shaft as wide as the flutes, 60 mm long.
inline std::shared_ptr<CTool> FlatMM(int number, double diameter)
{
    std::shared_ptr<CTool> tool = MakeTool();
    tool->SetUnits(1);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameter);
    tool->SetFluteLength(25.0);
    tool->SetShaftDiameter(diameter);
    tool->SetOverallLength(60.0);
    return tool;
}

// The millimetre twin of a tool: a copy (the same id) in millimetres with
// every length and the cutting data converted, the same cutter with the
// same data.
inline std::shared_ptr<CTool> MillimetreTwin(const CTool& tool)
{
    auto twin = std::make_shared<CTool>(tool);
    twin->SetUnits(1);
    twin->SetDiameter(tool.GetDiameterMM());
    twin->SetCornerRadius(tool.GetCornerRadiusMM());
    twin->SetShaftDiameter(tool.GetShaftDiameterMM());
    twin->SetFluteLength(tool.GetFluteLengthMM());
    twin->SetOverallLength(tool.GetOverallLengthMM());
    twin->SetFeedrate(tool.GetFeedrate());
    twin->SetPlungerate(tool.GetPlungerate());
    twin->SetStepover(tool.GetStepover());
    twin->SetDepthPerPass(tool.GetDepthPerPass());
    return twin;
}

}  // namespace rivelto::test
