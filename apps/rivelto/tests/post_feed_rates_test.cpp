// Feed rates through every shipped configuration: each is written within
// 1 % of the rate asked, as LinuxCNC's rs274 reads the program, or the
// program is refused, naming the rate, and then only because the
// configuration's F format cannot write it that closely (a rate it rounds to
// zero, or by more than 1 %).
#include "output/post_output.h"

#include "camlib/tool.h"

#include "rv/dimension.h"
#include "rv/point.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace rivelto::test::post_feed_rates_test {
namespace {

using Kind = Rs274Call::Kind;

const char* const kConfigurations[] = {
    "rs274_generic_mm.con", "rs274_generic_inch.con", "linuxcnc_mm.con", "linuxcnc_inch.con",
    "grbl_mm.con",          "grbl_inch.con",          "mach3_mm.con",    "mach3_inch.con",
};

// Millimetres per minute: from below what any format writes, through rates
// the inch formats' tenths or the millimetre formats' units miss by more than
// 1 % (25.4, 50), to a fast router's.
const double kRates[] = {0,   0.5, 1,   2,     5,   10,   25.4, 33,    50,
                         99.5, 100, 127, 250,  333.3, 1000, 2540, 10000, 12345.6};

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

// Whether the format writes the rate (mm/min) within 1 % and not as zero,
// worked out from its decimals: the number printed is the rate in the
// configuration's units times the scale, rounded to the decimals.
bool FormatWritesWithin1Percent(const FFormat& format, double rate)
{
    const double inUnits = format.inches ? rate / 25.4 : rate;
    const double step = std::pow(10.0, -format.decimals);
    const double printed = std::round(inUnits * format.scale / step) * step / format.scale;
    return rate > 0 && printed > 0 && std::fabs(printed / inUnits - 1.0) <= 0.01 + 1e-9;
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
    w.error = ToNarrow(writer.GetOutputError());
    w.text = writer.GetText();
    return w;
}

TEST(PostFeedRates, EveryRateIsWrittenWithin1PercentOrRefused)
{
    for (const std::string configuration : kConfigurations) {
        SCOPED_TRACE(configuration);
        const FFormat format = FormatOf("\n" + rv::test::ScratchDir::Read(PostsFolder() + "/" + configuration));
        std::vector<double> written;
        int refused = 0;
        for (const double rate : kRates) {
            SCOPED_TRACE("rate " + std::to_string(rate) + " mm/min");
            const Written w = WriteRates(configuration, {rate});
            if (w.ok) {
                written.push_back(rate);
                continue;
            }
            ++refused;
            // Refused, and named, only where the format cannot write it.
            EXPECT_FALSE(FormatWritesWithin1Percent(format, rate)) << w.error;
            EXPECT_NEAR(w.fault.rate, rate, 1e-9 * rate) << w.error;  // back from inches
            EXPECT_FALSE(w.fault.word.empty());
            EXPECT_NE(w.error.find("The feed rate "), std::string::npos) << w.error;
            EXPECT_EQ(w.text.find(w.fault.word + "\n"), std::string::npos) << "nothing at the rate refused";
        }
        // Both answers occur: the table tells the formats apart.
        EXPECT_GE(refused, 2);
        EXPECT_GE(written.size(), 8u);

        // The rates written, all in one program, read back by rs274.
        const Written w = WriteRates(configuration, written);
        ASSERT_TRUE(w.ok) << w.error;
        const Rs274Run run = RunRs274(w.text);
        ASSERT_TRUE(RunsCleanly(run)) << run.Describe();
        std::vector<double> feeds;
        for (const Rs274Call& call : run.Moves())
            if (call.kind == Kind::Feed) feeds.push_back(call.feedRate);
        ASSERT_EQ(feeds.size(), 2 * written.size()) << w.text;
        for (std::size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE("rate " + std::to_string(written[i]) + " mm/min");
            EXPECT_TRUE(FormatWritesWithin1Percent(format, written[i]));
            for (const double feed : {feeds[2 * i], feeds[2 * i + 1]}) {
                EXPECT_GT(feed, 0);
                // rs274 prints four decimals of the program's units.
                EXPECT_LE(std::fabs(feed / written[i] - 1.0), 0.01 + 0.0001 * 25.4 / written[i]);
            }
        }
    }
}

}  // namespace
}  // namespace rivelto::test::post_feed_rates_test
