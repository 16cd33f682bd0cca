// Remembered answers of the "Don't ask again" questions: which stored value
// each kind of question takes without asking, what a ticked or unticked
// answer leaves in the preferences, and the reset that makes every question
// ask again.
#include "dialog_logic/remembered_answers.h"

#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/str.h"

#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace remembered_answers_test {

namespace {

using Kind = RememberedAnswers;

// The stored name is "dontask_" plus the name given to AskRemembered ("DPITooHigh" below). The
// test writes and reads this key directly, so prefix and name have to stay in step with that call.
constexpr const char* kKey = "dontask_DPITooHigh";

// Every row gets its own host and Preferences, so an answer stored by one row can't reach the
// next. Each row checks four results: whether the user was asked, the answer returned, the value
// left behind and the log.
TEST(RememberedAnswers, EachKindTakesTheStoredAnswersItAcceptsAndStoresItsTickedAnswers)
{
    struct Case {
        Kind kind;
        std::optional<int> stored;  // before the question; nothing: the key is missing
        bool userYes;               // the user's answer, when asked
        bool tick;                  // "Don't ask again" ticked
        // In the rows where this is false, userYes is the opposite of answerYes, so returning the
        // user's answer instead of the stored one would fail.
        bool asked;
        bool answerYes;
        // A missing key ends as -1 when nothing is remembered: the question creates the key even
        // without a tick.
        int storedAfter;
    };
    // Negative values count as unanswered, 0 as No and positive values as Yes. So -7 asks and a
    // ticked Yes replaces it with 1, while 7 answers Yes without asking and stays 7 instead of
    // being normalised to 1.
    const Case cases[] = {
        // Both answers remembered.
        {Kind::YesAndNo, std::nullopt, true, false, true, true, -1},
        {Kind::YesAndNo, std::nullopt, true, true, true, true, 1},
        {Kind::YesAndNo, std::nullopt, false, true, true, false, 0},
        {Kind::YesAndNo, -1, false, false, true, false, -1},
        {Kind::YesAndNo, -7, true, true, true, true, 1},
        {Kind::YesAndNo, 0, true, true, false, false, 0},
        {Kind::YesAndNo, 1, false, true, false, true, 1},
        {Kind::YesAndNo, 7, false, true, false, true, 7},
        // Only a Yes remembered: a stored No asks, a ticked No is not stored.
        {Kind::YesOnly, std::nullopt, false, true, true, false, -1},
        {Kind::YesOnly, std::nullopt, true, true, true, true, 1},
        {Kind::YesOnly, 0, false, true, true, false, 0},
        {Kind::YesOnly, 0, true, true, true, true, 1},
        {Kind::YesOnly, 0, true, false, true, true, 0},
        {Kind::YesOnly, 7, false, true, false, true, 7},
        // Only a No remembered: a stored Yes asks, a ticked Yes is not stored.
        {Kind::NoOnly, std::nullopt, true, true, true, true, -1},
        {Kind::NoOnly, std::nullopt, false, true, true, false, 0},
        {Kind::NoOnly, 0, true, true, false, false, 0},
        {Kind::NoOnly, 1, true, true, true, true, 1},
        {Kind::NoOnly, 7, false, true, true, false, 0},
        {Kind::NoOnly, -1, false, false, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", stored "
                                        << (c.stored ? std::to_string(*c.stored) : "missing") << ", answer "
                                        << (c.userYes ? "Yes" : "No") << (c.tick ? " ticked" : ""));
        ScriptedUiHost ui;
        Preferences prefs(ui);
        // Rows without a stored value skip this write, which leaves creating the key to
        // AskRemembered.
        if (c.stored) prefs.SetUInt(kKey, *c.stored);
        rv::test::CapturedLog log;
        int asks = 0;
        // The callback stands in for the dialog, and its counter shows whether the question was
        // really put.
        const bool yes = AskRemembered(prefs, "DPITooHigh", c.kind, [&] {
            ++asks;
            return YesNoAnswer{c.userYes, c.tick};
        });
        EXPECT_EQ(asks, c.asked ? 1 : 0);
        EXPECT_EQ(yes, c.answerYes);
        // No row expects 12345, so a read that left the variable untouched would fail the
        // comparison below.
        int after = 12345;
        EXPECT_TRUE(prefs.GetUInt(kKey, after));
        EXPECT_EQ(after, c.storedAfter);
        EXPECT_EQ(log.Text().find("can't be read"), std::string::npos) << "the key is created before it is read";
    }
}

// All the calls share one Preferences, so their order matters: the first stores 0 and the later
// ones are judged against it.
TEST(RememberedAnswers, ATickedNoAnswersLaterQuestionsThatTakeANo)
{
    ScriptedUiHost ui;
    Preferences prefs(ui);
    int asks = 0;
    auto answerNoTicked = [&] {
        ++asks;
        return YesNoAnswer{false, true};
    };
    EXPECT_FALSE(AskRemembered(prefs, "DPITooHigh", Kind::YesAndNo, answerNoTicked));
    EXPECT_FALSE(AskRemembered(prefs, "DPITooHigh", Kind::YesAndNo, answerNoTicked));
    // The kind is not part of the key, so the 0 left by a YesAndNo question answers a NoOnly one
    // too.
    EXPECT_FALSE(AskRemembered(prefs, "DPITooHigh", Kind::NoOnly, answerNoTicked));
    EXPECT_EQ(asks, 1);
    EXPECT_FALSE(AskRemembered(prefs, "DPITooHigh", Kind::YesOnly, answerNoTicked));
    EXPECT_EQ(asks, 2) << "a question that remembers only Yes still asks";
    EXPECT_FALSE(AskRemembered(prefs, "OtherQuestion", Kind::YesAndNo, answerNoTicked));
    EXPECT_EQ(asks, 3) << "each name has its own answer";
}

TEST(RememberedAnswers, ResetRemovesEveryRememberedAnswerAndOnlyThem)
{
    rv::test::ScratchDir dir;
    ScriptedUiHost ui;
    Preferences prefs(ui);
    // Loading gives the preferences the path that Save() writes to further down.
    prefs.Load(ToWide(dir.File("config.json")));
    prefs.SetUInt("dontask_DPITooHigh", 1);
    prefs.SetUInt("dontask_Other", 0);
    // The prefix sits in the middle of this name, so a reset that matched it anywhere but at the
    // start would remove the entry.
    prefs.SetUInt("mydontask_Kept", 1);
    prefs.SetBool("DisplayMM", true);
    ResetDontAskAnswers(prefs);
    EXPECT_FALSE(prefs.HasPref("dontask_DPITooHigh"));
    EXPECT_FALSE(prefs.HasPref("dontask_Other"));
    EXPECT_TRUE(prefs.HasPref("mydontask_Kept"));
    EXPECT_TRUE(prefs.HasPref("DisplayMM"));
    ASSERT_TRUE(prefs.Save());
    const std::string written = rv::test::ScratchDir::Read(dir.File("config.json"));
    // The opening quote ties the search to the start of a key; without it the surviving
    // "mydontask_Kept" would match.
    EXPECT_EQ(written.find("\"dontask_"), std::string::npos) << written;
    EXPECT_NE(written.find("mydontask_Kept"), std::string::npos);

    int asks = 0;
    // The removed answer was also a Yes, so the returned value alone proves nothing; the count of
    // asks below does.
    EXPECT_TRUE(AskRemembered(prefs, "DPITooHigh", Kind::YesAndNo, [&] {
        ++asks;
        return YesNoAnswer{true, false};
    }));
    EXPECT_EQ(asks, 1) << "the question asks again";
}

}  // namespace

}  // namespace remembered_answers_test
