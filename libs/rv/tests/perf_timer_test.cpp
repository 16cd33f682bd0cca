#include "rv/perf_timer.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace {

TEST(PerfTimer, MeasuresWallTime)
{
    PerfTimer timer;
    ASSERT_TRUE(timer.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double seconds = timer.Elapsed();
    EXPECT_GE(seconds, 0.030);
    // Upper bound only guards against a wrong unit; a loaded machine may
    // oversleep by far more than the 30 ms asked for.
    EXPECT_LT(seconds, 5.0);
    ASSERT_TRUE(timer.Start());
    EXPECT_LT(timer.Elapsed(), seconds);
}

// Routes the default logger into a string for the life of the object.
class CapturedLog {
public:
    CapturedLog() : previous_(spdlog::default_logger())
    {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text_);
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_pattern("[%l] %v");
        spdlog::set_default_logger(logger);
    }
    ~CapturedLog() { spdlog::set_default_logger(previous_); }
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::shared_ptr<spdlog::logger> previous_;
};

TEST(PerfTimer, LogsSecondsAtInfoLevel)
{
    CapturedLog log;
    PerfTimer timer;
    timer.Start();
    timer.Log();
    timer.Log("Time to build all points:");
    const std::regex expected(
        "\\[info\\] PerfTimer [0-9.e-]+\n"
        "\\[info\\] Time to build all points:[0-9.e-]+\n");
    EXPECT_TRUE(std::regex_match(log.Text(), expected)) << log.Text();
}

}  // namespace
