// The number prompts: what the user sees (prompt, initial text), and what an
// answer does to the value: limits that refuse (double, long) or clamp
// (lengths), equal limits meaning none, Cancel and numbers that are not
// finite leaving the value alone.
#include "app/value_prompts.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/dimension.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace value_prompts_test {

namespace {

// The changed value is not part of this: ask works on a variable of the test by reference, and the
// test checks that variable itself.
struct Asked {
    bool ok;
    std::wstring prompt;
    std::wstring initial;
};

// Answers the one prompt with answer (nothing: Cancel) and runs ask.
Asked Ask(const std::optional<std::wstring>& answer, const std::function<bool(UiHost&)>& ask)
{
    // A new host for each call, so the text calls counted below can only come from this one ask.
    ScriptedUiHost ui;
    if (answer) ui.AnswerText(*answer);
    else ui.AnswerTextCancel();
    const bool ok = ask(ui);
    const auto calls = ui.CallsOf(UiCallKind::Text);
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value. The run therefore goes on after a failure, and the check for an empty list
    // below keeps calls[0] from being read when no prompt came up.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(ui.ScriptErrors().empty());
    if (calls.empty()) return {ok, L"", L""};
    // This ties Ask to number prompts opened without a caption. PromptText offers no choices and a
    // prompt with a title has a caption, so the tests for those drive the host themselves.
    EXPECT_EQ(calls[0].choices, std::vector<std::wstring>{L"numeric"});
    EXPECT_EQ(calls[0].caption, L"");
    return {ok, calls[0].text, calls[0].initial};
}

TEST(PromptDouble, LimitsRefuseAndEqualLimitsAcceptAnything)
{
    struct Case {
        const char* why;
        std::optional<std::wstring> answer;
        double lower, upper;
        bool ok;
        double value;  // afterwards; starts at 2.5
    };
    // With limits 1 and 10 an answer of 12 is not brought down to 10: the prompt returns false and
    // 2.5 stays. With both limits 0, -1e6 passes. 1e999 is too large for a double, so it is
    // refused even where there are no limits.
    const Case cases[] = {
        {"within", L"7.25", 1, 10, true, 7.25},
        {"above the limits: refused", L"12", 1, 10, false, 2.5},
        {"on a limit", L"10", 1, 10, true, 10},
        {"equal limits: no limit", L"-1e6", 0, 0, true, -1e6},
        {"a comma as decimal mark", L"3,5", 1, 10, true, 3.5},
        {"not a number reads as 0", L"abc", 0, 0, true, 0},
        {"not finite: refused", L"1e999", 0, 0, false, 2.5},
        {"cancelled", std::nullopt, 1, 10, false, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set again for each row, so that a refused or cancelled row is compared with 2.5 and not
        // with what the row before left behind.
        double value = 2.5;
        const Asked asked =
            Ask(c.answer, [&](UiHost& ui) { return PromptDouble(ui, L"Stepover", value, c.lower, c.upper, L"%"); });
        EXPECT_EQ(asked.ok, c.ok);
        // Exact comparison works here because a double holds each number in the table without
        // rounding.
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(asked.prompt, L"Stepover (%)");
        EXPECT_EQ(asked.initial, L"2.500");
    }
    // An empty unit leaves out the brackets as well, so the prompt is the bare name and not "Ratio
    // ()".
    double value = 1.0;
    EXPECT_EQ(Ask(L"2", [&](UiHost& ui) { return PromptDouble(ui, L"Ratio", value, 0, 0, L""); }).prompt, L"Ratio");
}

TEST(PromptLong, LimitsRefuseAndNumbersBeyondThirtyTwoBitsAreRefused)
{
    struct Case {
        const char* why;
        std::optional<std::wstring> answer;
        int lower, upper;
        bool ok;
        int value;  // afterwards; starts at 5
    };
    // 4294967297 is 2^32 + 1, which would become 1 if it were simply cut to 32 bits. The row has
    // equal limits, so only the check on the number's size can refuse it. 7.9 gives 7, where
    // rounding would give 8.
    const Case cases[] = {
        {"within", L"8", 1, 10, true, 8},
        {"below", L"0", 1, 10, false, 5},
        {"equal limits", L"-40", 0, 0, true, -40},
        {"a fraction is cut", L"7.9", 1, 10, true, 7},
        {"beyond 32 bits", L"4294967297", 0, 0, false, 5},
        {"cancelled", std::nullopt, 0, 0, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int value = 5;
        const Asked asked = Ask(c.answer, [&](UiHost& ui) { return PromptLong(ui, L"Flutes", value, c.lower, c.upper); });
        EXPECT_EQ(asked.ok, c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(asked.prompt, L"Flutes");
        EXPECT_EQ(asked.initial, L"5");
    }
}

TEST(PromptLength, ShownAndTakenInTheDisplayUnitsBroughtIntoTheLimits)
{
    // Each unit has its own pair of limits, and the display unit picks the pair. The inch pair is
    // not the millimetre pair converted: 10000 mm is about 394 in, yet the upper limit in inches
    // is 1000.
    struct Case {
        const char* why;
        bool displayMM;
        double valueMM;
        std::optional<std::wstring> answer;
        double lowerMM, upperMM, lowerInch, upperInch;
        std::wstring prompt, initial;
        bool ok;
        // In millimetres whatever unit is displayed, so an answer in inches is multiplied by 25.4.
        double resultMM;
    };
    // In the first row 2000 in becomes 1000 in, stored as 25400 mm. That is above the 10000 of the
    // millimetre pair, which shows that pair is not applied as well. A clamped answer still counts
    // as OK: 0 becomes 0.01 and the prompt returns true. Without limits 2000 in is stored as 50800
    // mm.
    const Case cases[] = {
        {"inches: 25.4 mm shows 1.0000; 2000 in is brought to 1000 in", false, 25.4, L"2000", 0.01, 10000, 0.001,
         1000, L"Size (in)", L"1.0000", true, 25400},
        {"millimetres", true, 25.4, L"12.5", 0.01, 10000, 0.001, 1000, L"Size (mm)", L"25.400", true, 12.5},
        {"the initial text is brought into the limits too", true, 50000, L"1", 0.01, 10000, 0.001, 1000,
         L"Size (mm)", L"10000.000", true, 1},
        {"below the limits", true, 5, L"0", 0.01, 10000, 0.001, 1000, L"Size (mm)", L"5.000", true, 0.01},
        {"equal limits: not clamped", false, 25.4, L"2000", 0, 0, 0, 0, L"Size (in)", L"1.0000", true, 50800},
        {"cancelled", false, 25.4, std::nullopt, 0.01, 10000, 0.001, 1000, L"Size (in)", L"1.0000", false, 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        double mm = c.valueMM;
        const Asked asked = Ask(c.answer, [&](UiHost& ui) {
            return PromptLength(ui, c.displayMM, L"Size", mm, c.lowerMM, c.upperMM, c.lowerInch, c.upperInch);
        });
        EXPECT_EQ(asked.ok, c.ok);
        // Allows for the last digits lost in converting between inches and millimetres.
        EXPECT_DOUBLE_EQ(mm, c.resultMM);
        EXPECT_EQ(asked.prompt, c.prompt);
        EXPECT_EQ(asked.initial, c.initial);
    }
}

TEST(PromptDimension, TheLengthIsConvertedIntoTheDisplayUnitsAndStaysThere)
{
    struct Case {
        const char* why;
        bool displayMM;
        Dimension value;
        std::optional<std::wstring> answer;
        std::wstring prompt, initial;
        bool ok;
        bool mm;
        double result;  // in the unit the length has afterwards
    };
    // Unlike PromptLength, the unit changes along with the number. On Cancel 25.4 mm turns into
    // 1.0 in: the same length, but a caller that gets false back cannot count on the unit it
    // passed in.
    const Case cases[] = {
        {"millimetres shown in inches", false, Dimension::MM(25.4), L"0.5", L"Thickness (in)", L"1.0000", true,
         false, 0.5},
        {"inches shown in millimetres", true, Dimension::Inch(1.0), L"3", L"Thickness (mm)", L"25.400", true, true,
         3},
        {"above the limits: brought down", true, Dimension::MM(1), L"5000", L"Thickness (mm)", L"1.000", true, true,
         1000},
        {"cancelled: converted all the same", false, Dimension::MM(25.4), std::nullopt, L"Thickness (in)",
         L"1.0000", false, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A copy, since the prompt changes its argument and the table is const.
        Dimension value = c.value;
        const Asked asked = Ask(c.answer, [&](UiHost& ui) {
            return PromptDimension(ui, c.displayMM, L"Thickness", value, 0.01, 1000, 0.001, 10);
        });
        EXPECT_EQ(asked.ok, c.ok);
        EXPECT_EQ(value.IsMM(), c.mm);
        EXPECT_NEAR(value.GetValue(), c.result, 1e-12);
        EXPECT_EQ(asked.prompt, c.prompt);
        EXPECT_EQ(asked.initial, c.initial);
    }
}

TEST(NumberPrompts, OkWithTheTextAsItOpenedChangesNothing)
{
    // The text shows the value rounded; answered with that very text, the
    // value comes back exactly as it was, not as the text reads.
    struct Case {
        const char* why;
        std::function<bool(UiHost&, const std::wstring&)> ask;  // with the answer
        std::wstring initial;
        // Looks at the variable the row's ask has captured by reference. Each row has a variable
        // of its own, declared before the table, so no row needs a reset.
        std::function<bool()> unchanged;
    };
    // Shown as 0.6791, which read back would give 17.24914 mm.
    double depthMM = 17.25;                             // 0.679133... in
    double ratio = 2.718281828;
    // Shown as 0.3150, which read back would give 8.001 mm.
    Dimension margin = Dimension::MM(8.0);              // 0.31496... in
    // Slightly less than 0.025 mm, so taking the text 0.025 at its word would change it. The row
    // compares with the same conversion done afresh, because even a tiny difference has to fail.
    Dimension tolerance = Dimension::Inch(0.00098425);  // 0.025 mm
    // The exception among the rows: the prompt opens with 10000.000, and OK stores that limit in
    // place of 50000.
    double tooLarge = 50000;                            // beyond the upper limit
    const Case cases[] = {
        {"a length in mm shown in inches",
         [&](UiHost& ui, const std::wstring&) { return PromptLength(ui, false, L"Depth", depthMM, 0, 0, 0, 0); },
         L"0.6791", [&] { return depthMM == 17.25; }},
        {"a plain number",
         [&](UiHost& ui, const std::wstring&) { return PromptDouble(ui, L"Ratio", ratio, 0, 0, L""); }, L"2.718",
         [&] { return ratio == 2.718281828; }},
        {"a millimetre length shown in inches",
         [&](UiHost& ui, const std::wstring&) {
             return PromptDimension(ui, false, L"Margin", margin, 0.002, 50, 0.0001, 2);
         },
         L"0.3150", [&] { return margin.GetMM() == 8.0; }},
        {"an inch length shown in millimetres",
         [&](UiHost& ui, const std::wstring&) {
             return PromptDimension(ui, true, L"Tolerance", tolerance, 0.00025, 0.15, 0.0001, 0.005);
         },
         L"0.025", [&] { return tolerance.GetMM() == Dimension::Inch(0.00098425).GetMM(); }},
        {"a length beyond the limits becomes the limit",
         [&](UiHost& ui, const std::wstring&) { return PromptLength(ui, true, L"Size", tooLarge, 0.01, 10000, 0, 0); },
         L"10000.000", [&] { return tooLarge == 10000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The row's text is both the scripted answer and, below, the expected initial text. If the
        // prompt opened with anything else, the answer would no longer stand for an untouched OK,
        // and the row fails.
        const Asked asked = Ask(c.initial, [&](UiHost& ui) { return c.ask(ui, c.initial); });
        EXPECT_TRUE(asked.ok);
        EXPECT_EQ(asked.initial, c.initial);
        EXPECT_TRUE(c.unchanged());
    }
}

TEST(NumberPrompts, TheCaptionGivenIsTheWindowTitle)
{
    // One host serves both prompts and keeps their calls in order, so the captions are read by
    // index once both have run.
    ScriptedUiHost ui;
    ui.AnswerText(L"3");
    double mm = 1;
    EXPECT_TRUE(PromptLength(ui, true, L"Set new size (X)", mm, 0.01, 10000, 0.001, 1000, L"Set Geometry Size"));
    Dimension margin = Dimension::MM(8.0);
    ui.AnswerText(L"5");
    EXPECT_TRUE(PromptDimension(ui, true, L"Enter Distance Around Geometry", margin, 0.002, 50, 0.0001, 2,
                                L"Distance Around Geometry"));
    const auto calls = ui.CallsOf(UiCallKind::Text);
    // Fatal, so that the indexing below is not reached with fewer than two calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, L"Set Geometry Size");
    EXPECT_EQ(calls[1].caption, L"Distance Around Geometry");
}

TEST(PromptText, OkReplacesTheTextAndCancelKeepsIt)
{
    // Shared by both prompts on purpose: the second has to open with the text the first one
    // stored, and name is carried over between them in the same way.
    ScriptedUiHost ui;
    std::wstring name = L"Roughing";
    ui.AnswerText(L"Roughing 2");
    EXPECT_TRUE(PromptText(ui, L"Name", name));
    EXPECT_EQ(name, L"Roughing 2");
    ui.AnswerTextCancel();
    EXPECT_FALSE(PromptText(ui, L"Name", name));
    EXPECT_EQ(name, L"Roughing 2");
    const auto calls = ui.CallsOf(UiCallKind::Text);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].initial, L"Roughing 2");
    EXPECT_TRUE(calls[1].choices.empty());  // any character may be typed
}

}  // namespace

}  // namespace value_prompts_test
