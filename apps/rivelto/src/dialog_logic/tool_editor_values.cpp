#include "dialog_logic/tool_editor_values.h"

#include "dialog_logic/field_ranges.h"
#include "dialog_logic/toolpath_fields.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "camlib/tool_ranges.h"
#include "rv/dimension.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The taper angles the tool library accepts (CTool::IsValid).
constexpr double kMaxTaperAngle = 80.0;

ToolEditorType TypeOf(bool ball, bool tapered)
{
    if (ball) return tapered ? ToolEditorType::TaperedBall : ToolEditorType::Ball;
    return tapered ? ToolEditorType::TaperedFlat : ToolEditorType::Flat;
}

std::optional<ToolEditorProblem> Problem(ToolEditorField field, std::optional<std::wstring> message)
{
    if (!message) return std::nullopt;
    return ToolEditorProblem{field, std::move(*message)};
}

}  // namespace

bool IsTaperedType(ToolEditorType type)
{
    return type == ToolEditorType::TaperedFlat || type == ToolEditorType::TaperedBall;
}

bool IsBallType(ToolEditorType type)
{
    return type == ToolEditorType::Ball || type == ToolEditorType::TaperedBall;
}

ToolEditorValues ToolEditorValuesFromTool(const CTool& tool)
{
    ToolEditorValues values;
    values.description = tool.GetDescription();
    values.toolNumber = tool.GetToolNumber();
    values.overallLengthMM = tool.GetOverallLengthMM();
    values.shaftDiameterMM = tool.GetShaftDiameterMM();
    values.fluteDiameterMM = tool.GetDiameterMM();
    values.fluteLengthMM = tool.GetFluteLengthMM();
    values.cornerRadiusMM = tool.GetCornerRadiusMM();
    values.taperAngle = tool.GetTaperAngle();
    // Within what the choice can offer (a tool made in code may hold any
    // count; INT_MIN less one would overflow).
    values.flutesIndex = std::clamp(tool.GetNumFlutes(), 0, kMaxToolFlutes) - 1;
    values.feedrateMM = tool.GetFeedrate().GetMM();
    values.plungerateMM = tool.GetPlungerate().GetMM();
    values.depthPerPassMM = tool.GetDepthPerPass().GetMM();
    values.rpm = tool.GetRPM();
    // A percentage of no diameter would be infinite.
    const double percent = tool.GetDiameter() > 0.0 ? tool.GetStepoverPercent() : 0.0;
    values.stepoverPercent = std::isfinite(percent) ? percent : 0.0;
    values.automatic = tool.GetAutomaticParameters();
    values.mm = tool.GetUnits() == 1;
    // A corner radius of 0 with no diameter counts as a ball nose for the
    // tool, but there is no ball to keep: it opens as a flat type.
    const bool ball = tool.IsBall() && tool.GetCornerRadius() > 0.0;
    values.type = TypeOf(ball, tool.GetTaperAngle() > 0.0);
    return values;
}

void StoreToolEditorValues(const ToolEditorValues& values, CTool& tool)
{
    tool.SetUnits(values.mm ? 1 : 0);
    tool.SetToolNumber(values.toolNumber);
    tool.SetDescription(values.description);
    tool.SetOverallLengthMM(values.overallLengthMM);
    tool.SetShaftDiameterMM(values.shaftDiameterMM);
    tool.SetDiameterMM(values.fluteDiameterMM);
    tool.SetFluteLengthMM(values.fluteLengthMM);
    tool.SetCornerRadiusMM(values.cornerRadiusMM);
    tool.SetTaperAngle(values.taperAngle);
    tool.SetNumFlutes(values.flutesIndex + 1);
    tool.SetFeedrate(Dimension::MM(values.feedrateMM));
    tool.SetPlungerate(Dimension::MM(values.plungerateMM));
    tool.SetRPM(values.rpm);
    tool.SetStepoverPercent(values.stepoverPercent);
    tool.SetDepthPerPass(Dimension::MM(values.depthPerPassMM));
    tool.SetAutomaticParameters(values.automatic);
}

ToolEditorValues WithAutomaticFeeds(ToolEditorValues values, const CMachine& machine, const CMaterial& material)
{
    auto tool = std::make_shared<CTool>();
    StoreToolEditorValues(values, *tool);
    const CutParameters cut = GetCutParametersHeavy(machine, material, tool, true);
    // A refused calculation hands back the tool's own values, which need no
    // spindle power; a computed cut always does.
    if (!(cut.power > 0.0)) return values;
    values.feedrateMM = cut.feedrate;
    values.plungerateMM = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
    values.stepoverPercent = cut.stepover / values.fluteDiameterMM * 100.0;
    values.depthPerPassMM = cut.stepdown;
    return values;
}

std::optional<ToolEditorProblem> CheckToolEditorValues(ToolEditorValues& v)
{
    const bool mm = v.mm;
    auto length = [&](ToolEditorField field, double valueMM, double minMM, double maxMM, double minIn, double maxIn,
                      const char* name) {
        return Problem(field, CheckLengthRange(valueMM, mm, minMM, maxMM, minIn, maxIn, TranslateText(name)));
    };

    if (auto p = Problem(ToolEditorField::ToolNumber,
                         CheckIntRange(v.toolNumber, 1, 10000, TranslateText("Tool Number"))))
        return p;
    if (auto p = length(ToolEditorField::FluteDiameter, v.fluteDiameterMM, 0.01, 100.0, 0.001, 4.0,
                        "Flute Diameter"))
        return p;
    if (auto p = length(ToolEditorField::FluteLength, v.fluteLengthMM, 0.1, 200.0, 0.005, 8.0, "Flute Length"))
        return p;
    if (auto p = length(ToolEditorField::ShaftDiameter, v.shaftDiameterMM, 1.0, 40.0, 0.05, 2.0, "Shaft Diameter"))
        return p;
    if (v.fluteLengthMM > v.overallLengthMM) v.overallLengthMM = v.fluteLengthMM;
    if (auto p = length(ToolEditorField::OverallLength, v.overallLengthMM, 0.1, 200.0, 0.005, 8.0,
                        "Overall Length"))
        return p;
    if (IsTaperedType(v.type)) {
        if (auto p = Problem(ToolEditorField::TaperAngle,
                             CheckDoubleRange(v.taperAngle, 1, 0.0, kMaxTaperAngle, TranslateText("Taper Angle"))))
            return p;
    } else {
        v.taperAngle = 0.0;
    }
    if (IsBallType(v.type)) {
        v.cornerRadiusMM = v.fluteDiameterMM / 2.0;
    } else {
        // A corner wider than half the diameter is no tool shape.
        const double halfMM = v.fluteDiameterMM / 2.0;
        if (auto p = length(ToolEditorField::CornerRadius, v.cornerRadiusMM, 0.0, halfMM, 0.0, halfMM / 25.4,
                            "Corner Radius"))
            return p;
    }
    if (v.automatic) return std::nullopt;
    // The rates and the step down follow the toolpath dialogs' limits: a
    // tool whose plunge rate or step down is 0 would give every toolpath
    // made with it a rate or step those dialogs refuse.
    const auto limited = [&](ToolEditorField field, double valueMM, const LengthLimits& limits, const char* name) {
        return length(field, valueMM, limits.minMM, limits.maxMM, limits.minInch, limits.maxInch, name);
    };
    if (auto p = limited(ToolEditorField::Feedrate, v.feedrateMM, kFeedrateLimits, "Feedrate")) return p;
    if (auto p = limited(ToolEditorField::Plungerate, v.plungerateMM, kPlungeRateLimits, "Plunge Rate")) return p;
    if (auto p = Problem(ToolEditorField::RPM, CheckIntRange(v.rpm, 100, 100000, TranslateText("RPM")))) return p;
    if (auto p = Problem(ToolEditorField::Stepover,
                         CheckDoubleRange(v.stepoverPercent, 1, 1.0, 100.0, TranslateText("Stepover"))))
        return p;
    return limited(ToolEditorField::Stepdown, v.depthPerPassMM, kStepDownLimits, "Step down");
}
