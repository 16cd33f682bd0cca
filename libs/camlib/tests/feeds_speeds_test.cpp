#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/tool.h"

#include "rv/dimension.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace feeds_speeds_test {

namespace {

constexpr double kMM = 25.4;

// A calculation with one tool and cut, the defaults elsewhere.
struct Cut {
    double diameterInch;
    double fluteInch;
    double flutes;
    double widthInch;
    double depthLimitInch;
};

bool Compute(CutParameters& out, const CMachine& machine, const CMaterial& material, const Cut& cut)
{
    return ComputeFeedsAndSpeeds(out, machine, material, Dimension::Inch(cut.diameterInch),
                                 Dimension::Inch(cut.fluteInch), cut.flutes, Dimension::Inch(cut.widthInch),
                                 Dimension::Inch(cut.depthLimitInch));
}

std::shared_ptr<CTool> Tool(double diameterInch, double fluteInch)
{
    return MakeFlatTool(1, diameterInch, fluteInch, diameterInch, 2.0, 2);
}

// The worked examples on the default machine (10000-30000 rpm, 60 in/min,
// 750 W) and material (6061: 300 sfm, chip load 0.05, power 700, plunge
// constant 4). Expected values in mm and rev/min; depth and feed are those
// of the reductions that the example names (5 % depth, 2 % feed a round).
TEST(FeedsAndSpeeds, WorkedExamples)
{
    const double d8 = 0.125 * kMM;
    const double d4 = 0.25 * kMM;
    // The power-limited start of the 1/4-inch heavy cut: 750 W at full
    // width and 60 in/min.
    const double powerDepth4 = 750.0 / (60.0 * 0.25 * 700.0) * kMM;
    struct Case {
        const char* name;
        std::function<CutParameters(const CMachine&, const CMaterial&, std::shared_ptr<CTool>, bool)> wrapper;
        double diameterInch, fluteInch;
        double rpm, feedrate, stepdown, stepover;
    };
    const Case cases[] = {
        // The speed from 300 sfm (9167) is raised to 10000; the feed (1000
        // in/min) is cut to 60, which lowers the speed to 600, raised again
        // to 10000. Bending and power are fine at once.
        {"light, 1/8 in", GetCutParametersLight, 0.125, 0.5, 10000, 1524.0, 0.2 * d8, 0.2 * d8},
        // The depth starts at the diameter and bends the tool: 28 rounds take
        // 5 % off the depth, the last 15 of them (depth at most half the
        // diameter) 2 % off the feed as well; the 29th round settles.
        {"heavy, 1/8 in", GetCutParametersHeavy, 0.125, 0.5, 10000, 1524.0 * std::pow(0.98, 15),
         d8 * std::pow(0.95, 28), 0.5 * d8},
        {"cutout, 1/8 in", GetCutParametersCutout, 0.125, 0.5, 10000, 1524.0 * std::pow(0.98, 15),
         d8 * std::pow(0.95, 28), 0.5 * d8},
        // The full-width cut needs exactly the spindle's 750 W, and the test
        // asks for less: one round takes 5 % off the depth and 2 % off the feed.
        {"heavy, 1/4 in", GetCutParametersHeavy, 0.25, 0.75, 10000, 1524.0 * 0.98, powerDepth4 * 0.95, 0.5 * d4},
    };
    const CMachine machine;
    const CMaterial material;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const CutParameters p = test.wrapper(machine, material, Tool(test.diameterInch, test.fluteInch), false);
        // Products of up to 28 factors: 1e-9 relative covers their rounding.
        EXPECT_EQ(p.rpm, test.rpm);
        EXPECT_NEAR(p.feedrate, test.feedrate, 1e-9 * test.feedrate);
        EXPECT_NEAR(p.plungerate, p.feedrate / (2 * 4), 1e-12 * p.feedrate);
        EXPECT_NEAR(p.stepdown, test.stepdown, 1e-9 * test.stepdown);
        EXPECT_NEAR(p.stepover, test.stepover, 1e-12);
        EXPECT_LT(p.deflection, 2e-4 * kMM);
        EXPECT_LT(p.power, 750.0);
        // The record describes itself: chip load and removal rate at the
        // final values, in mm.
        EXPECT_NEAR(p.chipload, p.feedrate / (p.rpm * 2), 1e-12);
    }
}

TEST(FeedsAndSpeeds, SpeedsAreBoundedAndRoundedToTheMachinesStep)
{
    // A tool of 12/pi inches turns at the cutting speed's number: sfm x 12 /
    // (D x pi). Speed limits wide open, feed limit high enough to stay out.
    const double diameter = 12.0 / 3.14159;
    struct Case {
        const char* name;
        double sfm;
        int minRPM, maxRPM, roundRPM;
        double rpm;
    };
    const Case cases[] = {
        {"760 rounds up", 760.0, 0, 100000, 500, 1000},
        {"740 rounds down", 740.0, 0, 100000, 500, 500},
        {"100 becomes the step itself", 100.0, 0, 100000, 500, 500},
        {"the fraction is dropped first: 749.9 is 749", 749.9, 0, 100000, 500, 500},
        {"750.5 is 750, a half rounds up", 750.5, 0, 100000, 500, 1000},
        {"step 1 keeps the whole number", 1234.9, 0, 100000, 1, 1234},
        {"lowered to maxRPM", 50000.0, 0, 24000, 500, 24000},
        {"raised to minRPM", 300.0, 8000, 24000, 500, 8000},
        {"minRPM above maxRPM wins", 50000.0, 12000, 8000, 500, 12000},
        {"minRPM above maxRPM wins from below too", 10.0, 12000, 8000, 500, 12000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMachine machine;
        machine.minRPM = test.minRPM;
        machine.maxRPM = test.maxRPM;
        machine.roundRPM = test.roundRPM;
        machine.maxFeedrate = 1e6;
        CMaterial material;
        material.sfm = test.sfm;
        material.chipload = 1e-5;
        CutParameters p;
        ASSERT_TRUE(Compute(p, machine, material, {diameter, 2.0, 2, diameter, diameter}));
        EXPECT_EQ(p.rpm, test.rpm);
    }
}

TEST(FeedsAndSpeeds, DepthOfCutLimits)
{
    // A light cut on a 1/8-inch tool settles at once, so the depth shows
    // which bound held.
    struct Case {
        const char* name;
        double maxdoc;
        double fluteInch;
        double depthLimitInch;
        double stepdownInch;
    };
    const Case cases[] = {
        {"depth limit", 5.0, 0.5, 0.025, 0.025},
        {"material's maxdoc x D", 0.1, 0.5, 0.025, 0.0125},
        {"maxdoc 0 is no limit", 0.0, 0.5, 0.025, 0.025},
        {"maxdoc below 0 is no limit", -1.0, 0.5, 0.025, 0.025},
        {"flute length", 5.0, 0.01, 0.025, 0.01},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMaterial material;
        material.maxdoc = test.maxdoc;
        CutParameters p;
        ASSERT_TRUE(Compute(p, CMachine(), material, {0.125, test.fluteInch, 2, 0.09375, test.depthLimitInch}));
        EXPECT_NEAR(p.stepdown, test.stepdownInch * kMM, 1e-12);
    }
}

TEST(FeedsAndSpeeds, ValuesThatCannotGiveASoundResultAreRefused)
{
    const Cut good{0.125, 0.5, 2, 0.125, 0.1875};
    struct Case {
        const char* name;
        Cut cut;
        std::function<void(CMachine&, CMaterial&)> change;
    };
    const auto none = [](CMachine&, CMaterial&) {};
    const double nan = std::nan("");
    const Case cases[] = {
        {"diameter 0", {0.0, 0.5, 2, 0.1, 0.1}, none},
        {"negative diameter", {-0.125, 0.5, 2, 0.1, 0.1}, none},
        {"diameter not a number", {nan, 0.5, 2, 0.1, 0.1}, none},
        {"flute length 0", {0.125, 0.0, 2, 0.1, 0.1}, none},
        {"width 0", {0.125, 0.5, 2, 0.0, 0.1}, none},
        {"depth limit 0", {0.125, 0.5, 2, 0.1, 0.0}, none},
        {"no flute", {0.125, 0.5, 0, 0.1, 0.1}, none},
        {"negative flutes", {0.125, 0.5, -2, 0.1, 0.1}, none},
        {"spindle power 0", good, [](CMachine& m, CMaterial&) { m.spindlePowerWatts = 0.0; }},
        {"negative spindle power", good, [](CMachine& m, CMaterial&) { m.spindlePowerWatts = -750.0; }},
        {"spindle power infinite", good, [](CMachine& m, CMaterial&) { m.spindlePowerWatts = INFINITY; }},
        {"feed limit 0", good, [](CMachine& m, CMaterial&) { m.maxFeedrate = 0.0; }},
        {"rounding step 0", good, [](CMachine& m, CMaterial&) { m.roundRPM = 0; }},
        {"negative rounding step", good, [](CMachine& m, CMaterial&) { m.roundRPM = -500; }},
        {"speed 0: sfm 0 and minRPM 0", good,
         [](CMachine& m, CMaterial& s) {
             m.minRPM = 0;
             s.sfm = 0.0;
         }},
        {"negative speed limits", good,
         [](CMachine& m, CMaterial&) {
             m.minRPM = -10;
             m.maxRPM = -5;
         }},
        {"sfm not a number", good, [](CMachine&, CMaterial& s) { s.sfm = std::nan(""); }},
        {"chip load 0", good, [](CMachine&, CMaterial& s) { s.chipload = 0.0; }},
        {"material power 0", good, [](CMachine&, CMaterial& s) { s.power = 0.0; }},
        {"plunge constant 0", good, [](CMachine&, CMaterial& s) { s.plungeConstant = 0.0; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMachine machine;
        CMaterial material;
        test.change(machine, material);
        CutParameters p;
        p.rpm = 42.0;  // a refused calculation leaves the record as it was
        EXPECT_FALSE(Compute(p, machine, material, test.cut));
        EXPECT_EQ(p.rpm, 42.0);
        EXPECT_EQ(p.feedrate, 0.0);
    }
    CutParameters p;
    EXPECT_TRUE(Compute(p, CMachine(), CMaterial(), good));
}

TEST(FeedsAndSpeeds, ExtremeSizesEndWithAFiniteResultOrARefusal)
{
    // Sizes from 1e-300 to 1e300 inches overflow and underflow the bending
    // formula in every way; each call must end, and a result it accepts
    // must be finite and positive where it matters.
    int accepted = 0;
    for (int d = -300; d <= 300; d += 20) {
        for (int f = -300; f <= 300; f += 50) {
            const double diameter = std::pow(10.0, d);
            const double flute = std::pow(10.0, f);
            SCOPED_TRACE("diameter 1e" + std::to_string(d) + ", flutes 1e" + std::to_string(f));
            CutParameters p;
            if (!Compute(p, CMachine(), CMaterial(), {diameter, flute, 2, diameter, 1.5 * diameter})) continue;
            ++accepted;
            for (double v : {p.stepover, p.stepdown, p.rpm, p.feedrate, p.plungerate, p.deflection, p.mrr, p.power,
                             p.chipload}) {
                EXPECT_TRUE(std::isfinite(v));
            }
            EXPECT_GT(p.rpm, 0.0);
            EXPECT_GT(p.feedrate, 0.0);
            EXPECT_GE(p.stepdown, 0.0);
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST(FeedsAndSpeeds, WrappersGiveTheToolsOwnDataWhenAskedOrWhenTheCalculationRefuses)
{
    auto tool = MakeFlatTool(7, 0.25, 0.75, 0.25, 2.0, 3);
    tool->SetAutomaticParameters(false);
    tool->SetStepover(Dimension::Inch(0.1));
    tool->SetDepthPerPass(Dimension::Inch(0.05));
    tool->SetFeedrate(Dimension::Inch(40.0));
    tool->SetPlungerate(Dimension::Inch(10.0));
    tool->SetRPM(16000);

    const auto expectOwn = [](const CutParameters& p) {
        EXPECT_NEAR(p.stepover, 0.1 * kMM, 1e-12);
        EXPECT_NEAR(p.stepdown, 0.05 * kMM, 1e-12);
        EXPECT_NEAR(p.feedrate, 40.0 * kMM, 1e-9);
        EXPECT_NEAR(p.plungerate, 10.0 * kMM, 1e-9);
        EXPECT_EQ(p.rpm, 16000.0);
        EXPECT_EQ(p.deflection, 0.0);
        EXPECT_EQ(p.mrr, 0.0);
        EXPECT_EQ(p.power, 0.0);
        EXPECT_EQ(p.chipload, 0.0);
    };
    const CMachine machine;
    const CMaterial material;
    {
        SCOPED_TRACE("not automatic");
        expectOwn(GetCutParametersLight(machine, material, tool, false));
        expectOwn(GetCutParametersHeavy(machine, material, tool, false));
    }
    {
        SCOPED_TRACE("forced");
        const CutParameters p = GetCutParametersHeavy(machine, material, tool, true);
        EXPECT_EQ(p.rpm, 10000.0);
        EXPECT_GT(p.power, 0.0);
        EXPECT_NEAR(p.stepover, 0.5 * 0.25 * kMM, 1e-12);
    }
    {
        SCOPED_TRACE("machine without spindle power");
        CMachine broken;
        broken.spindlePowerWatts = 0.0;
        expectOwn(GetCutParametersHeavy(broken, material, tool, true));
    }

    // A 6 mm tool's light stepover is 1.2 mm, whatever the width the
    // calculation used.
    auto metric = MakeTool();
    metric->SetUnits(1);
    metric->SetDiameter(6.0);
    metric->SetFluteLength(20.0);
    const CutParameters light = GetCutParametersLight(machine, material, metric, false);
    EXPECT_NEAR(light.stepover, 1.2, 1e-12);
    EXPECT_GT(light.mrr, 0.0);
}

TEST(FeedsAndSpeeds, CutParametersJson)
{
    CutParameters p;
    p.stepover = 1.5;
    p.stepdown = 0.5;
    p.rpm = 12000;
    p.feedrate = 900;
    p.plungerate = 300;
    p.deflection = 0.001;
    p.mrr = 675;
    p.power = 120;
    p.chipload = 0.0375;
    const json_value json = p.ToJSON();
    EXPECT_EQ(json.MemberCount(), 9);
    const std::pair<const char*, double> members[] = {
        {"stepover", 1.5}, {"stepdown", 0.5},  {"feedrate", 900}, {"plungerate", 300},  {"chipload", 0.0375},
        {"mrr", 675},      {"deflection", 0.001}, {"power", 120}, {"rpm", 12000},
    };
    for (const auto& [key, value] : members) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(json.Get(key).IsDouble());
        double read = -1;
        json.Get(key).GetDouble(read, false);
        EXPECT_EQ(read, value);
    }
}

}  // namespace

}  // namespace feeds_speeds_test
