#include "rv/selfcheck.h"

#include <gtest/gtest.h>

#include <memory>

namespace selfcheck_test {

namespace {

// Checks built inside a test see the checks of the library already in the
// registry; each test works on what it adds and removes.
class FixedCheck : public rv::CTest {
public:
    FixedCheck(const char* name, bool result, int* runs) : rv::CTest(name), result_(result), runs_(runs) {}
    bool Run() override
    {
        ++*runs_;
        return result_;
    }

private:
    bool result_;
    int* runs_;
};

TEST(SelfCheck, EmptyRegistryPasses)
{
    auto saved = rv::CTest::Registry();
    rv::CTest::Registry().clear();
    EXPECT_TRUE(rv::CTest::RunAll());
    rv::CTest::Registry() = saved;
}

TEST(SelfCheck, FailureStillRunsLaterChecks)
{
    int firstRuns = 0, laterRuns = 0;
    FixedCheck failing("failing", false, &firstRuns);
    FixedCheck later("later", true, &laterRuns);
    EXPECT_FALSE(rv::CTest::RunAll());
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(laterRuns, 1);
}

TEST(SelfCheck, DestroyedCheckLeavesRegistry)
{
    int runs = 0;
    const auto before = rv::CTest::Registry().size();
    auto check = std::make_unique<FixedCheck>("temporary", true, &runs);
    EXPECT_EQ(rv::CTest::Registry().size(), before + 1);
    EXPECT_STREQ(rv::CTest::Registry().back()->GetName(), "temporary");

    rv::CTest::Unregister(check.get());
    EXPECT_EQ(rv::CTest::Registry().size(), before);
    check.reset();  // no longer registered: destroying it changes nothing
    EXPECT_EQ(rv::CTest::Registry().size(), before);
}

}  // namespace

}  // namespace selfcheck_test
