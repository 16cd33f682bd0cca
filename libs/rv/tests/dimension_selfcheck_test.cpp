/*
 * Runs the self-checks registered for lengths and looks at the default units they leave behind.
 * The tests set the default to inch beforehand, so finding millimetres afterwards proves that the
 * checks changed it.
 */
#include "rv/dimension.h"
#include "rv/selfcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace dimension_selfcheck_test {

namespace {

// Searches the registry in order and returns the first check of that name, or null.
rv::CTest* FindCheck(const std::string& name)
{
    for (rv::CTest* check : rv::CTest::Registry()) {
        if (name == check->GetName()) return check;
    }
    return nullptr;
}

TEST(DimensionSelfCheck, BothChecksAreRegisteredInOrderAndPass)
{
    auto& registry = rv::CTest::Registry();
    rv::CTest* narrow = FindCheck("tDimensionTest");
    rv::CTest* wide = FindCheck("tDimensionTest Wide");
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    // Both iterators point into the same registry, so comparing them compares the order of
    // registration.
    EXPECT_LT(std::find(registry.begin(), registry.end(), narrow), std::find(registry.begin(), registry.end(), wide));

    Dimension::SetDefaultUnitsInch(true);
    EXPECT_TRUE(Dimension().IsInch());
    EXPECT_TRUE(narrow->Run());
    EXPECT_TRUE(Dimension().IsMM());
    Dimension::SetDefaultUnitsInch(true);
    EXPECT_TRUE(wide->Run());
    EXPECT_TRUE(Dimension().IsMM());
}

TEST(DimensionSelfCheck, AfterAllChecksLengthsDefaultToMillimetres)
{
    Dimension::SetDefaultUnitsInch(true);
    ASSERT_TRUE(rv::CTest::RunAll());
    EXPECT_TRUE(Dimension().IsMM());
    EXPECT_TRUE(Dimension(1.0).IsMM());
    EXPECT_TRUE(Dimension::Zero().IsMM());
}

}  // namespace

}  // namespace dimension_selfcheck_test
