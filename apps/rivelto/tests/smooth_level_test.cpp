// The smoothing dialog's value label: the slider's value without leading
// zeros, and nothing to rewrite when the label shows it already.
#include "dialog_logic/smooth_level.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace smooth_level_test {

namespace {

TEST(SmoothLevelLabel, FollowsTheSliderOnlyWhenItDiffers)
{
    struct Case {
        const char* shown;
        int value;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"000", 50, "50"}, {"50", 50, std::nullopt}, {"50", 100, "100"}, {"100", 1, "1"}, {"1", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " → " + std::to_string(c.value));
        EXPECT_EQ(SmoothLevelLabel(c.shown, c.value), c.text);
    }
}

}  // namespace

}  // namespace smooth_level_test
