#include "rv/perf_timer.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace perf_timer_test {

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

TEST(PerfTimer, LogsSecondsAtInfoLevel)
{
    rv::test::CapturedLog log("[%l] %v");
    PerfTimer timer;
    timer.Start();
    timer.Log();
    timer.Log("Time to build all points:");
    testing::internal::CaptureStdout();
    LogSeconds("CLNet::Build", timer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a library writes no diagnostics to standard output";
    const std::regex expected(
        "\\[info\\] PerfTimer [0-9.e-]+\n"
        "\\[info\\] Time to build all points:[0-9.e-]+\n"
        "\\[info\\] CLNet::Build: [0-9]+\\.[0-9]{4} seconds\n");
    EXPECT_TRUE(std::regex_match(log.Text(), expected)) << log.Text();
}

}  // namespace

}  // namespace perf_timer_test
