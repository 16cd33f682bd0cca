#include "startup_checks.h"

#include "rv/dimension.h"
#include "rv/selfcheck.h"

#include <gtest/gtest.h>

#include <sstream>

namespace startup_checks_test {

namespace {

class Outcome : public rv::CTest {
public:
    Outcome(const char* name, bool passed) : rv::CTest(name), passed_(passed) {}
    bool Run() override { return passed_; }

private:
    bool passed_;
};

TEST(StartupChecks, ReportsEveryCheckAndTheSummary)
{
    // A copy, since the registry is shared by the whole process and the next test needs the
    // library's checks back. The expectations here don't return early, so the restore is reached
    // even when one fails.
    auto saved = rv::CTest::Registry();
    rv::CTest::Registry().clear();
    {
        Outcome good("good check", true);
        std::ostringstream out;
        EXPECT_TRUE(rivelto::RunStartupChecks(out));
        EXPECT_EQ(out.str(), "Running 1 start-up self-check\n  good check: passed\nAll start-up self-checks passed\n");

        // The passing check is still in scope, so this run covers a pass and a failure together.
        Outcome bad("bad check", false);
        std::ostringstream failed;
        EXPECT_FALSE(rivelto::RunStartupChecks(failed));
        EXPECT_NE(failed.str().find("  bad check: FAILED\n"), std::string::npos);
        EXPECT_NE(failed.str().find("Start-up self-checks failed\n"), std::string::npos);
    }
    rv::CTest::Registry() = saved;
}

// The library's own checks, as the program runs them at start-up.
TEST(StartupChecks, LibraryChecksPassAndLeaveMillimetres)
{
    std::ostringstream out;
    EXPECT_TRUE(rivelto::RunStartupChecks(out));
    // One search string for both lines: they must be adjacent and in this order.
    EXPECT_NE(out.str().find("  tDimensionTest: passed\n  tDimensionTest Wide: passed\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("All start-up self-checks passed\n"), std::string::npos);
    EXPECT_TRUE(Dimension().IsMM());
    EXPECT_TRUE(Dimension(25.0).IsMM());
}

}  // namespace

}  // namespace startup_checks_test
