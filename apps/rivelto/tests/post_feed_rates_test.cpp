// Feed rates through every shipped configuration. A rate is written at the
// nearest value the configuration's F format prints; the program fails,
// naming the rate, only where that value is zero or more than 5 % off, and a
// rate written 1 to 5 % off is written and kept to be told after saving.
// Every rate the program sets itself (the feeds and plunges of the default
// tools in the built-in materials on every built-in machine, a new
// drilling's) and every whole rate from 1 to 400 mm/min is written, and
// LinuxCNC's rs274 reads each within 5 % of the rate asked.
#include "output/post_output.h"

#include "app/materials.h"
#include "camlib/drill_group.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/op_drilling.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"

#include "rv/dimension.h"
#include "rv/point.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/build_folders.h"
#include "support/rs274_runner.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace rivelto::test::post_feed_rates_test {
namespace {

using Kind = Rs274Call::Kind;

const char* const kConfigurations[] = {
    "rs274_generic_mm.con", "rs274_generic_inch.con", "linuxcnc_mm.con", "linuxcnc_inch.con",
    "grbl_mm.con",          "grbl_inch.con",          "mach3_mm.con",    "mach3_inch.con",
};

// The F format of a configuration, read from its text: decimals and scale.
struct FFormat {
    bool inches = false;
    int decimals = 6;
    double scale = 1;
};

FFormat FormatOf(const std::string& text)
{
    FFormat format;
    std::smatch m;
    static const std::regex units(R"(\n\s*UNITS\s*=\s*"?([A-Za-z]))");
    if (std::regex_search(text, m, units)) format.inches = std::tolower(static_cast<unsigned char>(m[1].str()[0])) == 'i';
    static const std::regex f(R"(\n\s*FORMAT\s*=\s*\[F\|[@#]?\|[^|]*\|\+?0*[0-9](?:\.([0-9]))?(?:\|([0-9.]*))?\])");
    if (std::regex_search(text, m, f)) {
        if (m[1].matched) format.decimals = std::stoi(m[1]);
        if (m[2].matched && !m[2].str().empty()) format.scale = std::stod(m[2]);
    }
    return format;
}

FFormat FormatOfFile(const std::string& configuration)
{
    return FormatOf("\n" + rv::test::ScratchDir::Read(PostsFolder() + "/" + configuration));
}

// How far off the format writes the rate (mm/min), worked out from its
// decimals: the number printed is the rate in the configuration's units
// times the scale, rounded to the decimals. -1 for a rate written as zero.
double OffBy(const FFormat& format, double rate)
{
    const double inUnits = format.inches ? rate / 25.4 : rate;
    const double step = std::pow(10.0, -format.decimals);
    const double printed = std::round(inUnits * format.scale / step) * step / format.scale;
    if (!(printed > 0) || !(rate > 0)) return -1;
    return std::fabs(printed / inUnits - 1.0);
}

// Each bound of the rule with a margin for the decimal rounding of the
// oracle itself (a rate exactly 1 % off may print either side of it).
constexpr double kMargin = 1e-9;
bool Refused(const FFormat& format, double rate)
{
    const double off = OffBy(format, rate);
    return off < 0 || off > 0.05 + kMargin;
}
bool Told(const FFormat& format, double rate)
{
    const double off = OffBy(format, rate);
    return off > 0.01 + kMargin && off <= 0.05 + kMargin;
}

std::shared_ptr<CTool> Tool()
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(1);
    tool->SetDiameter(6);
    tool->SetFluteLength(20);
    tool->SetOverallLength(50);
    tool->SetRPM(12000);
    return tool;
}

// A program cutting once at each rate (plunge and feed alike), each cut from
// its own place; the writer's answer, and the program.
struct Written {
    bool ok = false;
    WrittenRate fault;
    std::vector<WrittenRate> notices;
    std::string error;
    std::string text;
};

Written WriteRates(const std::string& configuration, const std::vector<double>& rates)
{
    Written w;
    CPostOutput writer(Dimension::MM(0.01));
    EXPECT_TRUE(writer.LoadPost(ToWide(PostsFolder() + "/" + configuration))) << ToNarrow(writer.GetError());
    writer.OpenMemory();
    writer.SetUnits(1);
    writer.SetSafeZ(5.08);
    writer.SetFeedRate(254);
    writer.SetPlungeRate(254);
    writer.Start();
    writer.ToolChange(Tool());
    writer.Retract();
    double x = 0;
    for (const double rate : rates) {
        writer.SetFeedRate(rate);
        writer.SetPlungeRate(rate);
        writer.Rapid(Point(x, 0, 5.08));
        writer.Plunge(-1.27);
        writer.Feed(Point(x, 25.4, -1.27));
        writer.Retract();
        x += 2.54;
    }
    writer.SetSpindleSpeed(0);
    w.ok = writer.Close();
    w.fault = writer.GetRateFault();
    w.notices = writer.GetRateNotices();
    w.error = ToNarrow(writer.GetOutputError());
    w.text = writer.GetText();
    return w;
}

// The rates of the notices, in mm/min.
std::set<double> NoticeRates(const Written& w)
{
    std::set<double> rates;
    for (const WrittenRate& notice : w.notices) rates.insert(notice.rate);
    return rates;
}

// Writes the rates in one program through the configuration and checks it
// as rs274 reads it: every rate written, each feed within 5 % of the rate
// asked, the rates told after saving exactly those the format writes more
// than 1 % off.
void ExpectWrittenAndRead(const std::string& configuration, const std::vector<double>& rates)
{
    SCOPED_TRACE(configuration);
    const FFormat format = FormatOfFile(configuration);
    const Written w = WriteRates(configuration, rates);
    ASSERT_TRUE(w.ok) << w.error;
    std::set<double> told;
    for (const double rate : rates)
        if (Told(format, rate)) told.insert(rate);
    std::set<double> noticed = NoticeRates(w);
    // Back from inches: the rates differ from those given in the last bits.
    std::set<double> matched;
    for (const double rate : noticed) {
        const auto near = std::find_if(told.begin(), told.end(),
                                       [&](double t) { return std::fabs(t - rate) <= 1e-9 * t; });
        EXPECT_NE(near, told.end()) << rate << " mm/min told, though written within 1 %";
        if (near != told.end()) matched.insert(*near);
    }
    EXPECT_EQ(matched, told) << "every rate written more than 1 % off is told";

    const Rs274Run run = RunRs274(w.text);
    ASSERT_TRUE(RunsCleanly(run)) << run.Describe();
    std::vector<double> feeds;
    for (const Rs274Call& call : run.Moves())
        if (call.kind == Kind::Feed) feeds.push_back(call.feedRate);
    ASSERT_EQ(feeds.size(), 2 * rates.size());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        for (const double feed : {feeds[2 * i], feeds[2 * i + 1]}) {
            // rs274 prints four decimals of the program's units.
            EXPECT_LE(std::fabs(feed / rates[i] - 1.0), 0.05 + 0.0001 * 25.4 / rates[i])
                << rates[i] << " mm/min read as " << feed;
        }
    }
}

// Millimetres per minute: from below what any format writes (0.01, 0.04),
// through a rate the millimetre formats' tenths miss by more than 5 % (0.35)
// and rates they or the inch formats' thousandths miss by 1 to 5 % (1.24,
// 2.26, 0.35 in inches), to a fast router's.
const double kRates[] = {0,   0.01, 0.04, 0.35, 0.7,  1,    1.24, 1.4,  2,     2.26,  5,      10,
                         25.4, 33.3, 50,  99.5, 100, 127, 250, 333.3, 1000, 2540, 10000, 12345.6};

TEST(PostFeedRates, EachRateIsWrittenAtTheNearestValueAndRefusedOnlyWhenZeroOrMoreThan5PercentOff)
{
    for (const std::string configuration : kConfigurations) {
        SCOPED_TRACE(configuration);
        const FFormat format = FormatOfFile(configuration);
        std::vector<double> written;
        int refused = 0;
        for (const double rate : kRates) {
            SCOPED_TRACE("rate " + std::to_string(rate) + " mm/min");
            const Written w = WriteRates(configuration, {rate});
            EXPECT_EQ(w.ok, !Refused(format, rate)) << w.error;
            if (w.ok) {
                written.push_back(rate);
                continue;
            }
            ++refused;
            EXPECT_NEAR(w.fault.rate, rate, 1e-9 * rate) << w.error;  // back from inches
            EXPECT_FALSE(w.fault.word.empty());
            EXPECT_NE(w.error.find("The feed rate "), std::string::npos) << w.error;
            EXPECT_EQ(w.text.find(w.fault.word + "\n"), std::string::npos) << "nothing at the rate refused";
        }
        // Both answers occur: the table tells the formats apart.
        EXPECT_GE(refused, 2);
        EXPECT_GE(written.size(), 15u);
        ExpectWrittenAndRead(configuration, written);
    }
}

// The rates the program sets itself: the feed and plunge rates of the eight
// default tools in the thirteen built-in materials on every built-in machine,
// for each kind of cut, and a new drilling's rate (the operation's own and
// the drill list's); and the whole rates a user types, 1 to 400 mm/min.
class PostFeedPresets : public AppFixture {};

TEST_F(PostFeedPresets, EveryPresetTheDrillingAndEveryRateFrom1To400PostOnEveryShippedConfiguration)
{
    Start();
    ASSERT_TRUE(app->ExecuteCommand("add_default_tools"));
    const CToolLibrary& library = app->GetDocument()->GetToolLibrary();
    ASSERT_EQ(library.Count(), 8);
    std::set<double> rates;
    for (const CMachine& machine : GetMachinePresets()) {
        for (const CMaterial& material : GetBuiltInMaterials()) {
            for (int i = 0; i < library.Count(); ++i) {
                const std::shared_ptr<CTool> tool = library.GetTool(i);
                for (const auto& cut : {GetCutParametersLight(machine, material, tool, true),
                                        GetCutParametersHeavy(machine, material, tool, true),
                                        GetCutParametersCutout(machine, material, tool, true)}) {
                    rates.insert(cut.feedrate);
                    rates.insert(cut.plungerate);
                }
            }
        }
    }
    rates.insert(rvOpDrilling().GetPlungerate().GetMM());
    rates.insert(drill_group().plungeRate);
    const std::size_t presets = rates.size();
    ASSERT_GT(presets, 100u);
    for (int rate = 1; rate <= 400; ++rate) rates.insert(rate);
    const std::vector<double> all(rates.begin(), rates.end());
    ASSERT_GT(all.front(), 0.0);
    for (const char* configuration : kConfigurations) ExpectWrittenAndRead(configuration, all);
}

}  // namespace
}  // namespace rivelto::test::post_feed_rates_test
