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

}  // namespace rivelto::test
