#include "camlib/feeds_speeds.h"

#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/tool.h"

#include "rv/assert.h"
#include "rv/dimension.h"
#include "rv/json_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shop_pi.h"

using cam::kShopPi;

namespace {

// Bending allowed at the end of the tool, inches.
constexpr double kMaxDeflection = 2e-4;
// Rounds of the reduction loop after which the calculation gives up. Each
// round takes 5 % off the depth, so with finite positive inputs it settles
// long before: this only stops values that have overflowed.
constexpr int kMaxFeedRounds = 100000;

bool Positive(double value)
{
    return value > 0.0 && std::isfinite(value);
}

// Bending of a round bar of diameter dia (in) sticking out len (in) under
// the cutting force (lbf): force x len³ / (E x I) with the shop's
// E x 3 = 2.25e8 psi and I = dia⁴ x pi / 4.
double Bend(double force, double len, double dia)
{
    return force * len * len * len / (2.25e8 * (dia * dia * dia * dia * kShopPi / 4.0));
}

enum class CutKind {
    Light,  // 3-D finishing: narrow and shallow
    Heavy,  // roughing and cut-outs: full width, deep
};

CutParameters ToolCutParameters(const CTool& tool)
{
    CutParameters p;
    p.stepover = tool.GetStepover().GetMM();
    p.stepdown = tool.GetDepthPerPass().GetMM();
    p.feedrate = tool.GetFeedrate().GetMM();
    p.plungerate = tool.GetPlungerate().GetMM();
    p.rpm = tool.GetRPM();
    return p;
}

CutParameters GetCutParameters(CutKind kind, const CMachine& machine, const CMaterial& material,
                               const std::shared_ptr<CTool>& tool, bool force)
{
    RV_ASSERT(tool);
    if (!tool->GetAutomaticParameters() && !force) return ToolCutParameters(*tool);

    const double d = tool->GetDiameterMM();
    const bool light = kind == CutKind::Light;
    const double width = light ? 0.75 * d : d;
    const double depthLimit = light ? 0.2 * d : 1.5 * d;
    const double stepover = light ? 0.2 * d : 0.5 * d;
    CutParameters p;
    if (!ComputeFeedsAndSpeeds(p, machine, material, Dimension::MM(d), Dimension::MM(tool->GetFluteLengthMM()),
                               tool->GetNumFlutes(), Dimension::MM(width), Dimension::MM(depthLimit))) {
        return ToolCutParameters(*tool);
    }
    p.stepover = stepover;
    return p;
}

}  // namespace

json_value CutParameters::ToJSON() const
{
    json_value json = json_value::MakeObject();
    json["stepover"].SetDouble(stepover);
    json["stepdown"].SetDouble(stepdown);
    json["feedrate"].SetDouble(feedrate);
    json["plungerate"].SetDouble(plungerate);
    json["chipload"].SetDouble(chipload);
    json["mrr"].SetDouble(mrr);
    json["deflection"].SetDouble(deflection);
    json["power"].SetDouble(power);
    json["rpm"].SetDouble(rpm);
    return json;
}

bool ComputeFeedsAndSpeeds(CutParameters& out, const CMachine& machine, const CMaterial& material,
                           const Dimension& toolDiameter, const Dimension& fluteLength, double flutes,
                           const Dimension& widthOfCut, const Dimension& depthLimit)
{
    // Inches, inches per minute and watts from here on.
    const double D = toolDiameter.GetInch();
    const double L = fluteLength.GetInch();
    const double W = widthOfCut.GetInch();
    const double Dmax = depthLimit.GetInch();
    const double z = flutes;
    const double spindleWatts = machine.spindlePowerWatts;
    if (!Positive(D) || !Positive(L) || !Positive(W) || !Positive(Dmax) || !(z >= 1.0) || !std::isfinite(z) ||
        !Positive(spindleWatts) || !Positive(machine.maxFeedrate) || machine.roundRPM <= 0 ||
        !Positive(material.chipload) || !Positive(material.power) || !Positive(material.plungeConstant) ||
        std::isnan(material.sfm) || std::isnan(material.maxdoc)) {
        return false;
    }

    CutParameters p;
    const double limit = std::min(Dmax, L);
    const double maxFeed = machine.maxFeedrate / 25.4;
    p.stepover = W;

    p.rpm = material.sfm * 12.0 / (D * kShopPi);
    if (p.rpm > machine.maxRPM) p.rpm = machine.maxRPM;
    if (p.rpm < machine.minRPM) p.rpm = machine.minRPM;

    const double chip = material.chipload * (D / 0.125);
    p.feedrate = p.rpm * z * chip;
    if (p.feedrate > maxFeed) {
        p.rpm = p.rpm * maxFeed / p.feedrate;
        p.feedrate = maxFeed;
    }
    if (p.rpm < machine.minRPM) p.rpm = machine.minRPM;
    // A speed of 0 would make the cutting force infinite.
    if (!Positive(p.rpm) || !Positive(p.feedrate)) return false;

    p.stepdown = spindleWatts / (p.feedrate * D * material.power);
    p.stepdown = std::min(p.stepdown, limit);
    if (material.maxdoc > 0.0) p.stepdown = std::min(p.stepdown, material.maxdoc * D);
    p.stepdown = std::min(p.stepdown, D);

    bool settled = false;
    for (int round = 0; round < kMaxFeedRounds; ++round) {
        p.mrr = p.feedrate * p.stepover * p.stepdown;
        p.power = p.mrr * material.power;
        const double hp = p.power / 745.0;
        const double cuttingSpeed = (kShopPi / 12.0) * p.rpm * D;  // feet per minute
        const double force = hp * 33000.0 / cuttingSpeed;     // pounds
        // The fluted length at three quarters of the diameter plus half an
        // inch of shank.
        p.deflection = Bend(force, L, 0.75 * D) + Bend(force, 0.5, std::max(0.125, D));
        p.chipload = p.feedrate / (p.rpm * z);
        if (!std::isfinite(p.deflection) || !std::isfinite(p.power)) break;
        if (p.deflection < kMaxDeflection && spindleWatts > p.power) {
            settled = true;
            break;
        }
        if (p.power > spindleWatts) {
            p.stepdown *= 0.95;
        } else {
            // The tool bends too much: shallower first, then slower too.
            p.stepdown *= 0.95;
            if (!(p.stepdown > D / 2.0)) p.feedrate *= 0.98;
        }
    }
    if (!settled) return false;

    p.plungerate = p.feedrate / (z * material.plungeConstant);

    p.stepover *= 25.4;
    p.stepdown *= 25.4;
    p.feedrate *= 25.4;
    p.plungerate *= 25.4;
    p.deflection *= 25.4;
    p.chipload *= 25.4;
    p.mrr *= 25.4 * 25.4 * 25.4;

    // The fraction is dropped, then the speed is rounded to the nearest
    // step (halves up), never below one step.
    const std::int64_t n = p.rpm >= 1e15 ? std::int64_t{1000000000000000} : static_cast<std::int64_t>(p.rpm);
    const std::int64_t s = machine.roundRPM;
    p.rpm = static_cast<double>(std::max((n + s / 2) / s * s, s));

    out = p;
    return true;
}

CutParameters GetCutParametersLight(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool,
                                    bool force)
{
    return GetCutParameters(CutKind::Light, machine, material, tool, force);
}

CutParameters GetCutParametersHeavy(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool,
                                    bool force)
{
    return GetCutParameters(CutKind::Heavy, machine, material, tool, force);
}

CutParameters GetCutParametersCutout(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool,
                                     bool force)
{
    return GetCutParameters(CutKind::Heavy, machine, material, tool, force);
}
