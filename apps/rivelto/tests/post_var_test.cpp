/*
 * Checks PostVar, which turns a value into a program word such as X1.500, from the reading of its
 * format text to the text it hands out. Format texts run through a table of good and bad examples,
 * and the helpers that split and check them are compared with std::regex. Printing is held against
 * fixed texts and against snprintf, along with the values that must be refused. The modal tests
 * follow one variable through sets, forces and takes, where the result depends on the value kept
 * and on whether its text was already taken. Last, the registered start-up check runs in the
 * normal locale and again under a comma locale.
 */
#include "output/post_var.h"
#include "output/post_var_format.h"

#include "support/comma_locale.h"

#include "rv/selfcheck.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace post_var_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Format texts ------------------------------------------------------------

struct FormatCase {
    const char* format;
    // When false, the fields from name to firstText are not read, so the refused rows fill them
    // with blanks.
    bool accepted;
    const char* name;
    const char* letter;
    // The FORMAT field exactly as written, sign and padding zeros included, because
    // GetNumberFormat gives back the text and not a parsed width.
    const char* number;
    bool modal;
    double scale;
    const char* firstText;  // the text of the value 0 made by ReadFormat
    const char* why;
};

// A text must pass in steps. The split lets "10.3" through as digits and a point, but the number
// check allows one width digit after optional zeros and so refuses it. A scale may be letters,
// digits and points after an optional minus, which is why "abc" passes and reads as 0 while "1,5"
// fails. The number read must then be finite: 1e999 has good syntax but overflows to infinity.
const FormatCase kFormats[] = {
    {"[F|@|F|1.0|1.0]", true, "F", "F", "1.0", false, 1.0, "F0", "the default feed"},
    {"[X|#|X|1.3]", true, "X", "X", "1.3", true, 1.0, "X0.000", "modal, no scale field"},
    {"[XMIN|@||1.3|1.0]", true, "XMIN", "", "1.3", false, 1.0, "0.000", "no letter"},
    {"[X|#| X|+1.2|-10]", true, "X", " X", "+1.2", true, -10.0, " X-0.00",
     "blank letter, plus sign, negative scale: 0 times -10 is -0"},
    {"[X||X|1.3]", true, "X", "X", "1.3", false, 1.0, "X0.000", "an empty mark prints always"},
    {"[X|#|X|1.3|]", true, "X", "X", "1.3", true, 1.0, "X0.000", "a bare scale bar means 1"},
    {"[X|#|X|1.3|abc]", true, "X", "X", "1.3", true, 0.0, "X0.000", "a scale of letters reads as 0"},
    {"[X|#|X|1.3|-]", true, "X", "X", "1.3", true, 0.0, "X0.000", "a lone minus reads as 0"},
    {"[X|#|X|1.3|2.5e1]", true, "X", "X", "1.3", true, 25.0, "X0.000", "atof takes an exponent"},
    {"[X|#|X|1.3|0x10]", true, "X", "X", "1.3", true, 16.0, "X0.000", "atof takes hexadecimal"},
    {"[X|#|X|1.3|1.5.7]", true, "X", "X", "1.3", true, 1.5, "X0.000", "the longest leading number"},
    {"[X|#|G1\tX|1.3]", true, "X", "G1\tX", "1.3", true, 1.0, "G1\tX0.000", "a tab inside the letter"},
    {"[X_2|@|X|1]", true, "X_2", "X", "1", false, 1.0, "X0.000000", "no decimals: six"},
    {"[X|@|X|01.3]", true, "X", "X", "01.3", false, 1.0, "X0.000", "a leading zero is the padding flag"},
    {"[X|@|X|+0]", true, "X", "X", "+0", false, 1.0, "X+0.000000", "width 0, sign"},
    {"[X|@|abcdefghijabcdefghijabcdefghij12|1.3]", true, "X", "abcdefghijabcdefghijabcdefghij12", "1.3", false, 1.0,
     "abcdefghijabcdefghijabcdefghij120.000", "a letter of 32 characters"},

    {"[X|@|abcdefghijabcdefghijabcdefghij123|1.3]", false, "", "", "", false, 0, "", "a letter of 33 characters"},
    {"[X|#|X|10.3]", false, "", "", "", false, 0, "", "two-digit width"},
    {"[X|#|X|1.33]", false, "", "", "", false, 0, "", "two decimals"},
    {"[X|#|X|.3]", false, "", "", "", false, 0, "", "leading point"},
    {"[X|#|X|-1.3]", false, "", "", "", false, 0, "", "minus sign in FORMAT"},
    {"[X|#|X|]", false, "", "", "", false, 0, "", "empty FORMAT"},
    {"[X|#|X]", false, "", "", "", false, 0, "", "no FORMAT field"},
    {"[X#|X|1.3]", false, "", "", "", false, 0, "", "no separator after the name"},
    {"[|#|X|1.3]", false, "", "", "", false, 0, "", "no name"},
    {"[X|!|X|1.3]", false, "", "", "", false, 0, "", "unknown mark"},
    {"[X|@#|X|1.3]", false, "", "", "", false, 0, "", "two marks"},
    {"[X|@|X-|1.3]", false, "", "", "", false, 0, "", "minus in the letter"},
    {"[X|@|X|1.3|1,5]", false, "", "", "", false, 0, "", "comma in the scale"},
    {" [X|@|X|1.3]", false, "", "", "", false, 0, "", "blank before the bracket"},
    {"[X|@|X|1.3] ", false, "", "", "", false, 0, "", "blank after the bracket"},
    {"[X|@|X|1.3|nan]", false, "", "", "", false, 0, "", "a NaN scale cannot print"},
    {"[X|@|X|1.3|inf]", false, "", "", "", false, 0, "", "an infinite scale cannot print"},
    {"[X|@|X|1.3|1e999]", false, "", "", "", false, 0, "", "a scale beyond the double range"},
    {"", false, "", "", "", false, 0, "", "empty text"},
};

TEST(PostVarFormat, AcceptedAndRejectedFormatTexts)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(std::string(c.format) + " (" + c.why + ")");
        // Each row starts from a variable with a known name, letter, scale and modal mark, all
        // unlike the defaults, so a refused text that changed even one of them would show.
        PostVar v("[KEEP|#|K|1.1|2]");
        v.SetValue(0, false);
        // ReadFormat has to make the text of the current value 0 anew in the new format; the takes
        // below would otherwise still give K0.0 for an accepted text.
        ASSERT_EQ(v.ReadFormat(c.format), c.accepted);
        if (!c.accepted) {
            // Unchanged.
            EXPECT_EQ(v.GetName(), "KEEP");
            EXPECT_EQ(v.GetLetter(), "K");
            EXPECT_EQ(v.GetNumberFormat(), "1.1");
            EXPECT_EQ(v.GetScale(), 2.0);
            EXPECT_TRUE(v.IsModal());
            // The text waiting to be taken must survive a refused format too, not only the fields.
            EXPECT_EQ(v.TakeText(), "K0.0");
            continue;
        }
        EXPECT_EQ(v.GetName(), c.name);
        EXPECT_EQ(v.GetLetter(), c.letter);
        EXPECT_EQ(v.GetNumberFormat(), c.number);
        EXPECT_EQ(v.IsModal(), c.modal);
        EXPECT_EQ(v.GetScale(), c.scale);
        // Also holds for the modal rows: the text has not been taken yet, so the first take hands
        // it out.
        EXPECT_EQ(v.TakeText(), c.firstText);
    }
}

TEST(PostVarFormat, ConstructorThrowsTheReadErrorText)
{
    // The constructor throws a plain C string, so only a handler for const char* catches it; with
    // another type the exception would leave the test body and fail the test. The texts are
    // compared by content, since equal literals need not share an address.
    try {
        PostVar v("[X|#|X|10.3]");
        FAIL() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, "PostVar::PostVar() Error reading format");
    }
    EXPECT_NO_THROW(PostVar("[X|#|X|1.3]"));
}

// Without a format there is no letter, the scale leaves the number as it is, and the conversion is
// a bare %f with six decimals. Unlike a variable with a format, it holds no text of zero before
// the first value is set.
TEST(PostVarFormat, EmptyVariablePrintsWithBareConversion)
{
    PostVar empty;
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_FALSE(empty.IsModal());
    EXPECT_EQ(empty.TakeText(), "");
    EXPECT_EQ(empty.SetAndTake(1.25), "1.250000");
    EXPECT_EQ(empty.SetAndTake(-1.25), "-1.250000");
}

// The hand-written matchers against std::regex with the expressions they
// stand for, on random short texts over the characters that matter.
TEST(PostVarFormat, MatchersAgreeWithTheRegularExpressions)
{
    // Groups 1 to 5 are name, mark, letter, number and scale. The letter and number groups are
    // optional, and a group that took no part gives an empty string, the same as an empty field.
    const std::regex format(R"(^\[([\w\d]+)\|([@#]?)\|([\w\d\s\t]+)?\|([\d\.\+]+)?(\|\-?[\.\w\d]*)?\]$)");
    // One digit of width must remain after the padding zeros: in "05.1" the 0 is padding and 5 the
    // width, while in a lone "0" the zero itself is the width digit.
    const std::regex number(R"(^\+?0*[0-9](\.[0-9])?$)");
    const std::regex scale(R"(^[\+\-]?[0-9]+(\.[0-9]+)?$)");
    // Texts put together from pieces, good and bad, with a random character
    // changed in some of them.
    const std::vector<std::string> names = {"X", "X_1", "", "X-", "[X"};
    const std::vector<std::string> marks = {"|@|", "|#|", "||", "|", "|@#|", "|!|"};
    const std::vector<std::string> letters = {"X", "", " X", "G1\tX", "\n", "X,", "|"};
    const std::vector<std::string> numbers = {"1.3", "+1.2", "01", "", "10.3", ".3", "1.", "+", "1.3|"};
    const std::vector<std::string> scales = {"", "|", "|-10", "|1.0", "|-", "|abc", "|+1", "|1,5", "||", "|0x1.8p1"};
    const std::vector<std::string> ends = {"]", "", "] ", "]]"};
    const std::string alphabet = "[]|@#X_09.+- \t\n,a";
    // A fixed seed makes a failing text come back on the next run of the same build.
    std::mt19937 random(20240611);
    auto any = [&](const std::vector<std::string>& pieces) {
        // The bounds are inclusive, and size() - 1 would wrap round for an empty list, so each
        // list of pieces needs at least one entry, even if that is "".
        return pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    };
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    int formats = 0;
    for (int i = 0; i < 40000; ++i) {
        std::string text = "[" + any(names) + any(marks) + any(letters) + "|" + any(numbers) + any(scales) + any(ends);
        // Every third text gets one character overwritten, which reaches errors the pieces cannot
        // form. The opening bracket is always present, so the text is never empty here and size()
        // - 1 cannot wrap.
        if (i % 3 == 0) text[std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random)] = alphabet[pick(random)];
        SCOPED_TRACE("text \"" + text + "\"");

        std::smatch groups;
        PostVarFields fields;
        const bool expected = std::regex_match(text, groups, format);
        // The fields are compared only after a match, because a refused text has no groups to
        // compare with.
        ASSERT_EQ(SplitPostVarFormat(text, fields), expected);
        if (expected) {
            ++formats;
            EXPECT_EQ(fields.name, groups[1].str());
            EXPECT_EQ(fields.mark, groups[2].str());
            EXPECT_EQ(fields.letter, groups[3].str());
            EXPECT_EQ(fields.number, groups[4].str());
            // The scale keeps its leading bar, as group 5 does: "|-10" and not "-10". This tells a
            // bare bar from no scale field at all.
            EXPECT_EQ(fields.scale, groups[5].str());
        }
        // Odd rounds glue two pieces together, which gives good texts such as "+" and "1.3" as
        // well as bad ones such as "1.31.3".
        const std::string field = any(numbers) + (i % 2 ? any(numbers) : "");
        ASSERT_EQ(IsPostNumberFormat(field), std::regex_match(field, number)) << field;
        const std::string bar = any(scales);
        // Dropping the first character turns "|-10" into "-10", the form a plain decimal takes.
        // Every fifth round keeps the bar, which must be refused. The test for empty is needed
        // because substr(1) on an empty string throws.
        const std::string decimal = bar.substr(i % 5 && !bar.empty() ? 1 : 0) + (i % 2 ? any(numbers) : "");
        ASSERT_EQ(IsPlainDecimal(decimal), std::regex_match(decimal, scale)) << decimal;
    }
    EXPECT_GT(formats, 500);  // the comparison saw matches, not only refusals
}

// ---- Printing ------------------------------------------------------------------

struct PrintCase {
    const char* format;
    // The value before scaling: 3.0 with a scale of 0.5 expects X1.500.
    double value;
    const char* text;
    const char* why;
};

const PrintCase kPrints[] = {
    {"[X|@|X|1.3]", 1.5, "X1.500", "plain"},
    {"[X|@|X|1.3]", -0.0004, "X-0.000", "rounds to zero from below: the sign stays"},
    {"[X|@|X|1.3]", -0.0, "X-0.000", "negative zero keeps its sign, as printf's"},
    {"[X|@|X|1.3]", 0.0005, "X0.001", "stored just above the tie: up"},
    {"[X|@|X|1.3]", 1.0005, "X1.000", "stored just below the tie (1.000499...): down"},
    {"[X|@|X|1.0]", 2.5, "X2", "an exact tie goes to even"},
    {"[X|@|X|1.0]", 3.5, "X4", "an exact tie goes to even"},
    {"[X|@|X|1.1]", 0.25, "X0.2", "an exact tie goes to even"},
    {"[X|@|X|1.3]", 123456789.0, "X123456789.000", "the width is a minimum"},
    {"[X|@|X|1]", 1.5, "X1.500000", "no decimals: six"},
    {"[X|@|X|+1.2]", 0.0, "X+0.00", "a plus format signs zero"},
    {"[X|@|X|+1.2]", -1.0, "X-1.00", "and keeps the minus"},
    {"[X|@|X|5.1]", 1.5, "X  1.5", "blank padding to the width"},
    {"[X|@|X|05.1]", 1.5, "X001.5", "zero padding"},
    {"[X|@|X|05.1]", -1.5, "X-01.5", "zero padding after the sign"},
    {"[X|@|X|+5.1]", 1.5, "X +1.5", "blanks before the sign"},
    {"[X|@|X|+05.1]", 1.5, "X+01.5", "zeros after the sign"},
    {"[X|@|X|9.0]", -7.0, "X       -7", "widest width"},
    {"[X|@|X|1.3|-10]", 1.0, "X-10.000", "negative scale"},
    {"[X|@|X|1.3|0.5]", 3.0, "X1.500", "fractional scale"},
    {"[X|@| X|1.3]", 2.0, " X2.000", "blank letter"},
    {"[X|@|X|1.3]", 1e50, "X100000000000000007629769841091887003294964970946560.000", "a large value that still fits"},
};

TEST(PostVarPrint, FormatsAndRounding)
{
    for (const PrintCase& c : kPrints) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value) + " (" + c.why + ")");
        PostVar v(c.format);
        EXPECT_TRUE(v.SetValue(c.value, true));
        EXPECT_FALSE(v.Failed());
        EXPECT_EQ(v.TakeText(), c.text);
        // For the negative zero row this comparison cannot see the sign, since -0.0 equals 0.0;
        // only the text above proves that it was kept.
        EXPECT_EQ(v.GetValue(), c.value);  // stored unscaled
    }
}

// printf in the C locale is the oracle for numbers, widths, flags and rounding.
TEST(PostVarPrint, AgreesWithPrintfOnRandomValues)
{
    // snprintf writes the decimal point of the current locale. If an earlier test had left a comma
    // locale behind, the expected texts would be wrong, so the test stops here instead of
    // reporting thousands of differences.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const char* numberFormats[] = {"1.3", "+1.2", "1", "+1", "0", "05.1", "+09.4", "7.0", "1.9", "003.2"};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    for (const char* numberFormat : numberFormats) {
        // The letter field is empty, so the text is the bare number and can be compared with
        // snprintf's output directly.
        PostVar v(("[V|@||" + std::string(numberFormat) + "]").c_str());
        const std::string conversion = "%" + std::string(numberFormat) + "f";
        for (int i = 0; i < 5000; ++i) {
            // The size stays below about 1e21, so even with nine decimals the text is far shorter
            // than both the buffer and PostVar's limit, and no value may be refused.
            double value = mantissa(random) * std::pow(10.0, exponent(random));
            // 1.2344 becomes 1.234 and then 1.2345, a tie at three decimals. The stored double
            // lies slightly to one side, and rounding must follow that side as printf does.
            if (i % 7 == 0) value = std::round(value * 1000.0) / 1000.0 + 0.0005;  // near ties
            char expected[400];
            std::snprintf(expected, sizeof expected, conversion.c_str(), value);
            SCOPED_TRACE(conversion + " of " + expected);
            ASSERT_TRUE(v.SetValue(value, false));
            ASSERT_EQ(v.TakeText(), expected);
        }
    }
}

TEST(PostVarPrint, CommaLocaleStillPrintsAndReadsAPoint)
{
    rvtest::CommaLocale comma;
    // Where the locale could be set, this proves that printf really writes a comma now; without it
    // the checks below could pass with no comma in play.
    if (comma.HasCLocale()) {
        char check[16];
        std::snprintf(check, sizeof check, "%.1f", 1.5);
        ASSERT_STREQ(check, "1,5") << "the comma locale is active";
    }
    PostVar v("[X|@|X|1.3|0.5]");  // the scale is read with a point as well
    EXPECT_EQ(v.GetScale(), 0.5);
    EXPECT_EQ(v.SetAndTake(3.0), "X1.500");
    EXPECT_EQ(v.SetAndTake(-1234.5), "X-617.250");
    PostVar bare;
    EXPECT_EQ(bare.SetAndTake(0.25), "0.250000");
}

struct RefusedCase {
    const char* format;
    double value;
    const char* why;
};

// The limit counts the whole text. In the last row the number takes about 70 characters and would
// fit alone, but not behind a letter of 32. In the row before it the value is finite, yet 1e300
// times 1e10 is beyond the largest double, about 1.8e308, so the scaled number has to be tested as
// well.
const RefusedCase kRefused[] = {
    {"[X|@|X|1.3]", kNaN, "NaN"},
    {"[X|#|X|1.3]", kNaN, "NaN on a modal variable (never equal)"},
    {"[X|@|X|1.3]", kInf, "infinity"},
    {"[X|@|X|1.3]", -kInf, "minus infinity"},
    {"[X|@|X|1.3]", 1e300, "a number too long for the text"},
    {"[X|@|X|1.3]", -1e300, "a negative number too long for the text"},
    {"[X|@|X|1.3|1e10]", 1e300, "the scale overflows to infinity"},
    {"[X|@|abcdefghijabcdefghijabcdefghij12|9.9]", 1e60, "long letter and long number"},
};

TEST(PostVarPrint, ValuesThatCannotBePrintedAreRefused)
{
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.why);
        PostVar v(c.format);
        // Leaves a good value whose text is not yet taken. The empty take after the refusal thus
        // shows that the old text is dropped and cannot be written in place of the refused one.
        ASSERT_TRUE(v.SetValue(2.0, false));
        EXPECT_FALSE(v.SetValue(c.value, false));
        EXPECT_TRUE(v.Failed());
        EXPECT_EQ(v.GetValue(), 2.0) << "the value is not accepted";
        EXPECT_EQ(v.TakeText(), "");
        // Forcing skips the comparison with the kept value, not the check that the number can be
        // printed.
        EXPECT_FALSE(v.ForceValue(c.value));
        EXPECT_EQ(v.ForceAndTake(c.value), "");

        // The next printable value prints, even one equal to the kept value:
        // what the refused line would have said is unknown.
        EXPECT_TRUE(v.SetValue(2.0, false));
        // The failure mark belongs to the last value set, so a good one clears it.
        EXPECT_FALSE(v.Failed());
        EXPECT_FALSE(v.TakeText().empty());
    }
}

// Fixes the limit from both sides: 1 + 95 + 1 + 3 makes 100 characters and is accepted, and the 96
// digits of 2e95 make 101 and are refused.
TEST(PostVarPrint, LongestNumberThatFits)
{
    // 9e94 prints as 95 digits, a point and three decimals: with the letter
    // exactly MaxTextLength characters; 2e95 needs one more.
    PostVar v("[X|@|X|1.3]");
    ASSERT_TRUE(v.SetValue(9e94, false));
    EXPECT_EQ(v.TakeText().size(), PostVar::MaxTextLength);
    EXPECT_FALSE(v.SetValue(2e95, false));
}

// ---- Modal rules ------------------------------------------------------------------

TEST(PostVarModal, FirstValuePrintsEvenWhenItIsTheInitialZero)
{
    PostVar x("[X|#|X|1.3]");
    EXPECT_EQ(x.SetAndTake(0.0), "X0.000");  // a first move to X0 is written
    EXPECT_EQ(x.SetAndTake(0.0), "");
    EXPECT_EQ(x.SetAndTake(1.0), "X1.000");
}

// Reading the format already makes the text of 0, and a modal variable gives that text up at the
// first take, with no value ever set.
TEST(PostVarModal, NeverSetVariableHoldsTheTextOfZeroOnce)
{
    PostVar x("[X|#|X|1.3]");
    EXPECT_EQ(x.TakeText(), "X0.000");
    EXPECT_EQ(x.TakeText(), "");
}

TEST(PostVarModal, SequencesOfSetForceAndTake)
{
    struct Step {
        char op;  // s SetAndTake, v SetValue then TakeText, f ForceAndTake, c ForceCurrent, t TakeText
        // Not used by t and c, which work on the value already kept.
        double value;
        const char* text;
    };
    struct Case {
        const char* format;
        std::vector<Step> steps;
        const char* why;
    };
    // In the row with scale -1, setting 2.0 prints X-2.000 and keeps 2.0. Setting -2.0 then
    // differs from the kept 2.0 and prints X2.000, although -2 was the number last written. In the
    // row with forced values, the final set of 3.0 is silent because a forced value is kept and
    // counts as taken like any other.
    const Case cases[] = {
        {"[X|#|X|1.3]", {{'s', 1.5, "X1.500"}, {'s', 1.5, ""}, {'t', 0, ""}, {'c', 0, "X1.500"}, {'t', 0, ""}},
         "a modal text is handed out once"},
        {"[X|#|X|1.3]", {{'s', 1.0, "X1.000"}, {'s', 1.0001, "X1.000"}}, "a change below the precision prints again"},
        {"[X|#|X|1.3|-1]", {{'s', 2.0, "X-2.000"}, {'s', -2.0, "X2.000"}, {'s', -2.0, ""}},
         "the comparison is on the unscaled value"},
        {"[X|@|X|1.3]", {{'s', 1.0, "X1.000"}, {'t', 0, "X1.000"}, {'s', 1.0, "X1.000"}},
         "an always variable gives its text on every use"},
        {"[X|#|X|1.3]", {{'s', 3.0, "X3.000"}, {'f', 3.0, "X3.000"}, {'f', 3.0, "X3.000"}, {'v', 3.0, ""}},
         "a forced value prints once each time"},
        {"[X|#|X|1.3]", {{'v', 4.0, "X4.000"}, {'v', 4.0, ""}}, "SetValue then TakeText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One variable serves all steps of a case, so each step depends on those before it and
        // their order matters.
        PostVar v(c.format);
        for (const Step& step : c.steps) {
            std::string text;
            switch (step.op) {
            case 's': text = v.SetAndTake(step.value); break;
            case 'v': v.SetValue(step.value, false); text = v.TakeText(); break;
            case 'f': text = v.ForceAndTake(step.value); break;
            case 'c': text = v.ForceCurrent(); break;
            // Any letter other than s, v, f and c lands here as a plain take, so a new operation
            // needs its own case above.
            default: text = v.TakeText(); break;
            }
            EXPECT_EQ(text, step.text) << "step " << step.op << " " << step.value;
        }
    }
}

TEST(PostVarModal, CopiesCarryValueTextAndTakenState)
{
    PostVar a("[X|#|X|1.3]");
    a.SetValue(5.0, false);
    // Copied while the text of 5.0 is still waiting, so both variables must hand it out once.
    // Taking it from b must not use up a's.
    PostVar b = a;
    EXPECT_EQ(b.TakeText(), "X5.000");
    EXPECT_EQ(b.TakeText(), "");
    EXPECT_EQ(a.TakeText(), "X5.000");  // the original is its own
    // Silent because b also received the value 5.0 to compare with, not only its text.
    EXPECT_EQ(b.SetAndTake(5.0), "");
    EXPECT_EQ(b.GetValue(), 5.0);
}

}  // namespace

namespace {

// The start-up check runs the fixed cases above as assertions; registered
// once under its name and passing, also under a comma locale.
TEST(PostVarSelfCheck, RegisteredAndPasses)
{
    int found = 0;
    for (rv::CTest* check : rv::CTest::Registry()) {
        // Compared as std::string, since comparing two character pointers would compare addresses.
        // The loop goes on after a match so that a second registration under the same name is
        // counted too.
        if (std::string(check->GetName()) != "PostSelfTest") continue;
        ++found;
        EXPECT_TRUE(check->Run());
        // Made only after the first run, so the check is seen to pass in both locales.
        rvtest::CommaLocale comma;
        EXPECT_TRUE(check->Run());
    }
    EXPECT_EQ(found, 1);
}

}  // namespace

}  // namespace post_var_test
