// CTool: construction, accessors, shape tests and the texts of a tool.
#include "camlib/tool.h"

#include "camlib/drop_cutter.h"
#include "camlib/taper.h"
#include "camlib/unique_id.h"
#include "rv/almost_equal.h"
#include "rv/translate.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

namespace {

// A length given in millimetres, in a tool's units.
double FromMM(double mm, int units)
{
    return units != 0 ? mm : mm / 25.4;
}

// A length in a tool's units expressed in the given units; any non-zero
// units value means millimetres on either side.
double ConvertUnits(double value, int from, int to)
{
    return Dimension::Convert(value, from != 0 ? 1 : 0, to != 0 ? 1 : 0);
}

bool IsNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

}  // namespace

CTool::CTool() : uuid_(MakeUniqueId("TOOL")) {}

void CTool::SetToolNumber(int number)
{
    toolNumber_ = std::max(number, 0);
}

bool CTool::SetDiameter(double value)
{
    diameter_ = value;
    return true;
}

bool CTool::SetCornerRadius(double value)
{
    cornerRadius_ = value;
    return true;
}

bool CTool::SetFluteLength(double value)
{
    fluteLength_ = value;
    return true;
}

bool CTool::SetOverallLength(double value)
{
    overallLength_ = value;
    return true;
}

bool CTool::SetShaftDiameter(double value)
{
    shaftDiameter_ = value;
    return true;
}

bool CTool::SetTaperAngle(double degrees)
{
    taperAngle_ = degrees;
    return true;
}

double CTool::GetDiameterMM() const { return Dimension(units_, diameter_).GetMM(); }
double CTool::GetCornerRadiusMM() const { return Dimension(units_, cornerRadius_).GetMM(); }
double CTool::GetFluteLengthMM() const { return Dimension(units_, fluteLength_).GetMM(); }
double CTool::GetOverallLengthMM() const { return Dimension(units_, overallLength_).GetMM(); }
double CTool::GetShaftDiameterMM() const { return Dimension(units_, shaftDiameter_).GetMM(); }

void CTool::SetDiameterMM(double mm) { diameter_ = FromMM(mm, units_); }
void CTool::SetCornerRadiusMM(double mm) { cornerRadius_ = FromMM(mm, units_); }
void CTool::SetFluteLengthMM(double mm) { fluteLength_ = FromMM(mm, units_); }
void CTool::SetOverallLengthMM(double mm) { overallLength_ = FromMM(mm, units_); }
void CTool::SetShaftDiameterMM(double mm) { shaftDiameter_ = FromMM(mm, units_); }

double CTool::GetDiameterInUnits(int units) const
{
    return Dimension(units_, diameter_).GetValueInUnits(units);
}

void CTool::SetRPM(int rpm)
{
    rpm_ = std::max(rpm, 0);
}

Dimension CTool::GetFeedrate() const { return Dimension(units_, feedrate_); }
Dimension CTool::GetPlungerate() const { return Dimension(units_, plungerate_); }
Dimension CTool::GetStepover() const { return Dimension(units_, stepover_); }
Dimension CTool::GetDepthPerPass() const { return Dimension(units_, depthPerPass_); }

void CTool::SetFeedrate(const Dimension& rate) { feedrate_ = rate.GetValueInUnits(units_); }
void CTool::SetPlungerate(const Dimension& rate) { plungerate_ = rate.GetValueInUnits(units_); }
void CTool::SetStepover(const Dimension& length) { stepover_ = length.GetValueInUnits(units_); }
void CTool::SetDepthPerPass(const Dimension& length) { depthPerPass_ = length.GetValueInUnits(units_); }

void CTool::SetStepoverPercent(double percent)
{
    const double p = std::clamp(percent, 0.1, 100.0);
    stepover_ = diameter_ * p / 100.0;
}

double CTool::GetStepoverPercent() const
{
    // A tool without a diameter (a new one) has no meaningful percentage; a
    // division by its zero diameter would show an infinity or NaN.
    if (AlmostEqual(diameter_, 0.0)) return 0.0;
    return stepover_ / diameter_ * 100.0;
}

bool CTool::IsBall() const
{
    return AlmostEqual(cornerRadius_, diameter_ / 2.0);
}

bool CTool::IsFlat() const
{
    return AlmostEqual(cornerRadius_, 0.0);
}

bool CTool::IsBull() const
{
    return !IsBall() && !IsFlat();
}

bool CTool::IsValid() const
{
    // Written as "not within range" so that NaN fails every test.
    if (!(diameter_ >= 0.0) || AlmostEqual(diameter_, 0.0)) return false;
    if (!(taperAngle_ >= 0.0 && taperAngle_ <= 80.0)) return false;
    return cornerRadius_ >= 0.0 && overallLength_ >= 0.0 && shaftDiameter_ >= 0.0;
}

bool CTool::IsSame(const CTool& other) const
{
    constexpr double kSameSize = 5e-4;
    return toolNumber_ == other.toolNumber_ && units_ == other.units_ && numFlutes_ == other.numFlutes_ &&
           IsNear(diameter_, other.diameter_, kSameSize) && IsNear(cornerRadius_, other.cornerRadius_, kSameSize) &&
           IsNear(fluteLength_, other.fluteLength_, kSameSize) &&
           IsNear(overallLength_, other.overallLength_, kSameSize) &&
           IsNear(taperAngle_, other.taperAngle_, kSameSize);
}

double CTool::GetCuttingDiameter() const
{
    if (!(taperAngle_ > 0.0)) return diameter_;
    const double r = diameter_ / 2.0;
    const double c = IsBall() ? r : cornerRadius_;
    // An angle the flank cannot rise at gives no radius: the tip's stands.
    const double top = std::max(TaperRadiusAtHeight(c, r, taperAngle_, fluteLength_), r);
    return 2.0 * std::min(top, std::max(shaftDiameter_ / 2.0, r));
}

namespace {

// The one-line description of a tool in its own units: its kind, then each
// size with three decimals followed by unit (empty for none), the taper
// angle when there is one (followed by angleUnit), and the tool's number.
std::string Describe(const CTool& tool, double diameter, const char* unit, const char* angleUnit)
{
    const auto size = [unit](double value) { return fmt::format("{:2.3f}{}", value, unit); };
    const double taper = tool.GetTaperAngle();
    const std::string taperText = taper > 0.0 ? fmt::format(", Taper={:2.1f}{}", taper, angleUnit) : std::string();
    const std::string tail =
        fmt::format("{}, Length={}, Index={}", taperText, size(tool.GetOverallLength()), tool.GetToolNumber());
    if (tool.IsBall()) return "Ball End Diameter=" + size(diameter) + tail;
    if (tool.IsFlat()) return "End Mill Diameter=" + size(diameter) + tail;
    return "Bull Mill Diameter=" + size(diameter) + ", Corner Rad=" + size(tool.GetCornerRadius()) + tail;
}

}  // namespace

std::string CTool::GetTextDescription() const
{
    return Describe(*this, GetCuttingDiameter(), "", "");
}

std::string CTool::GetTextDescriptionWithUnits() const
{
    return Describe(*this, GetCuttingDiameter(), units_ == 0 ? " in" : " mm", " deg");
}

std::wstring CTool::GetShortName() const
{
    std::wstring name = TranslateText(IsBall() ? "Ball" : (IsFlat() ? "End" : "Bull"));
    name += L' ';
    name += Dimension(units_, diameter_).ToWString(3, true);
    if (IsBull()) {
        name += L", ";
        name += Dimension(units_, cornerRadius_).ToWString(3, true);
    }
    if (toolNumber_ >= 0) name += fmt::format(L", #{}", toolNumber_);
    return name;
}

std::wstring CTool::GetTypeName() const
{
    return TranslateText(IsBall() ? "Ball Mill" : (IsFlat() ? "End Mill" : "Bull Mill"));
}

std::string CTool::GetAptLine(int units) const
{
    const double d = ConvertUnits(diameter_, units_, units);
    double length = ConvertUnits(fluteLength_, units_, units);
    const double c = ConvertUnits(cornerRadius_, units_, units);
    if (AlmostEqual(length, 0.0)) length = 1.0;
    const double corner = IsBall() ? d / 2.0 : (IsFlat() ? 0.0 : c);
    return fmt::format("TOOL/MILL,{:2.4f},{:2.4f},{:2.4f},{:2.1f}", d, corner, length, taperAngle_);
}

drop_cutter CTool::MakeDropCutter(int units, double offset) const
{
    const auto in = [this, units](double value) { return ConvertUnits(value, units_, units); };
    double fl = in(fluteLength_);
    double r = in(diameter_) / 2.0;
    const double shank = std::max(in(shaftDiameter_) / 2.0, r);
    double c = IsBall() ? r : in(cornerRadius_);

    double top = TaperRadiusAtHeight(c, r, taperAngle_, fl);
    if (top > shank) {
        // The flank reaches the shank below the top of the flutes.
        fl = TaperHeightAtRadius(c, r, taperAngle_, shank);
        top = shank;
    }
    if (offset != 0.0) AdjustCutterForOffset(top, r, c, offset);
    if (fl <= 0.0) fl = 2.0 * r;
    return drop_cutter(top, r, c, fl, shank, offset);
}

std::shared_ptr<CTool> MakeTool()
{
    return std::make_shared<CTool>();
}

std::shared_ptr<CTool> CloneTool(const CTool& tool)
{
    return std::make_shared<CTool>(tool);
}

std::shared_ptr<CTool> MakeFlatTool(int number, double diameter, double fluteLength, double shaftDiameter,
                                    double overallLength, int flutes)
{
    auto tool = MakeTool();
    tool->SetUnits(0);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameter);
    tool->SetFluteLength(fluteLength);
    tool->SetShaftDiameter(shaftDiameter);
    tool->SetOverallLength(overallLength);
    tool->SetCornerRadius(0.0);
    tool->SetNumFlutes(flutes);
    return tool;
}

std::shared_ptr<CTool> MakeBallTool(int number, double diameter, double fluteLength, double shaftDiameter,
                                    double overallLength, int flutes)
{
    auto tool = MakeFlatTool(number, diameter, fluteLength, shaftDiameter, overallLength, flutes);
    tool->SetCornerRadius(diameter / 2.0);
    return tool;
}

std::shared_ptr<CTool> MakeDefaultCutoutTool()
{
    return MakeFlatTool(101, 0.125, 0.75, 0.125, 1.0, 3);
}

std::shared_ptr<CTool> MakeDefaultOperationTool()
{
    auto tool = MakeFlatTool(102, 0.125, 0.5, 0.125, 1.25, 2);
    tool->SetAutomaticParameters(true);
    return tool;
}
