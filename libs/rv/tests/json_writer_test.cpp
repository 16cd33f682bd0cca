/*
 * Checks the text that json_value produces in two layouts, the indented one from ToString and the
 * one-line one from Compact, by building values in memory and comparing whole strings. Number and
 * escaping tests also feed the text back through Parse and compare what is read with what was
 * stored. For numbers that comparison is made on the bits, with the C library as a second reader.
 * One test repeats writing and reading while a comma locale is in force.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "rv/json_value.h"
#include "support/comma_locale.h"
#include "support/json_text.h"

namespace json_writer_test {

namespace {

using rv::test::Compact;

// Drops the flag ToString returns, so an undefined value gives an empty string here; the tests
// that check the flag call ToString directly.
std::string Pretty(const json_value& v)
{
    std::string out;
    v.ToString(out);
    return out;
}

TEST(JsonWriter, PrettyWorkedExample)
{
    json_value v;
    v["a"] = json_value::FromInt(1);
    v["b"]["c"] = json_value::FromBool(true);
    v["d"].Append(1.5);
    v["d"].Append(std::string("x"));
    // Members of a nested object get one more tab than their parent's, and its closing brace keeps
    // that deeper indent and ends with a line feed. The comma after "b" therefore stands on a line
    // of its own. Arrays stay on one line.
    EXPECT_EQ(Pretty(v),
              "{\n"
              "\"a\":1,\n"
              "\"b\":{\n"
              "\t\"c\":true\n"
              "\t}\n"
              ",\n"
              "\"d\":[1.5,\"x\"]\n"
              "}\n");
    EXPECT_EQ(Compact(v), "{\"a\":1,\"b\":{\"c\":true},\"d\":[1.5,\"x\"]}");
}

TEST(JsonWriter, PrettyNestedLastMemberLeavesAnEmptyLine)
{
    json_value v;
    v["GLOBAL_PREFS"]["UpdateCounter"] = json_value::FromInt(20);
    v["GLOBAL_PREFS"]["DisplayMM"] = json_value::FromBool(false);
    // The inner brace brings its own line feed and the end of the outer member list adds another,
    // which makes the empty line. UpdateCounter was added first but is written second, because
    // keys are sorted.
    EXPECT_EQ(Pretty(v),
              "{\n"
              "\"GLOBAL_PREFS\":{\n"
              "\t\"DisplayMM\":false,\n"
              "\t\"UpdateCounter\":20\n"
              "\t}\n"
              "\n"
              "}\n");
}

TEST(JsonWriter, PrettyObjectsInsideArraysAndDeeperLevels)
{
    json_value v;
    v.Append(json_value::MakeObject());
    v.At(0)["a"] = json_value::FromInt(1);
    v.Append(json_value::MakeObject());
    v.At(1)["b"]["c"] = json_value::MakeNull();
    // An object in an array is indented one level, although the array itself adds no line breaks.
    // The comma follows the line feed that ended the first object, and the text ends at the
    // bracket with no line feed.
    EXPECT_EQ(Pretty(v), "[{\n\t\"a\":1\n\t}\n,{\n\t\"b\":{\n\t\t\"c\":null\n\t\t}\n\n\t}\n]");

    std::string out = "prefix:";
    json_value object;
    object["k"] = json_value::FromInt(2);
    // The second argument is the starting depth: with 2, both the member and the closing brace get
    // two tabs, where ToString gives none at the top level.
    EXPECT_TRUE(object.ToText(out, 2));
    EXPECT_EQ(out, "prefix:{\n\t\t\"k\":2\n\t\t}\n");
}

TEST(JsonWriter, UndefinedValuesAreSkipped)
{
    struct Case {
        const char* name;
        std::function<json_value()> make;
        // Result expected from both writers. An object with nothing but undefined members still
        // counts as written, while a value that is itself undefined gives false and no text.
        bool written;
        const char* pretty;
        const char* compact;
    } cases[] = {
        {"default value", [] { return json_value(); }, false, "", ""},
        {"all members undefined",
         [] {
             json_value v;
             // Indexing without assigning is enough to make v an object, but the member stays
             // undefined.
             v["a"];
             v["b"];
             return v;
         },
         true, "{\n}\n", "{}"},
        {"empty array", [] { return json_value::MakeArray(); }, true, "[]", "[]"},
        {"undefined first, middle and last",
         [] {
             // Commas have to depend on what was written, not on position: with a, c and e
             // skipped, a single comma remains between b and d. A comma per member would give
             // invalid JSON.
             json_value v;
             v["a"];
             v["b"] = json_value::FromInt(1);
             v["c"];
             v["d"] = json_value::MakeNull();
             v["e"];
             return v;
         },
         true, "{\n\"b\":1,\n\"d\":null\n}\n", "{\"b\":1,\"d\":null}"},
        {"undefined elements",
         [] {
             json_value v;
             // Undefined elements leave no null behind, so positions shift: the 2 has index 1 in
             // memory but comes first in the text.
             v.Append(json_value());
             v.Append(2);
             v.Append(json_value());
             v.Append(3);
             v.Append(json_value());
             return v;
         },
         true, "[2,3]", "[2,3]"},
        {"keys in byte order",
         [] {
             json_value v;
             // By byte value M (0x4D) sorts before a (0x61) and z (0x7A), whatever the order of
             // insertion.
             v["z"] = json_value::FromInt(1);
             v["a"] = json_value::FromInt(2);
             v["M"] = json_value::FromInt(3);
             return v;
         },
         true, "{\n\"M\":3,\n\"a\":2,\n\"z\":1\n}\n", "{\"M\":3,\"a\":2,\"z\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json_value v = c.make();
        std::string pretty, compact;
        EXPECT_EQ(v.ToString(pretty), c.written);
        EXPECT_EQ(v.ToCompactString(compact), c.written);
        EXPECT_EQ(pretty, c.pretty);
        EXPECT_EQ(compact, c.compact);
    }
}

TEST(JsonWriter, Scalars)
{
    // Whole doubles keep ".0" unless an exponent already marks them as floating point, as in
    // 1e+20. Floats are shortened at float precision. The unsigned cases exceed INT32_MAX:
    // 4000000000 taken as a signed 32-bit number would come out as -294967296.
    struct Case {
        json_value value;
        const char* text;
    } cases[] = {
        {json_value::MakeNull(), "null"},
        {json_value::FromBool(true), "true"},
        {json_value::FromBool(false), "false"},
        {json_value::FromInt(-7), "-7"},
        {json_value::FromInt(INT32_MIN), "-2147483648"},
        {json_value::FromUInt(4000000000u), "4000000000"},
        {json_value::FromUInt(4294967295u), "4294967295"},
        {json_value::FromDouble(2.5), "2.5"},
        {json_value::FromDouble(-0.0), "-0.0"},
        {json_value::FromDouble(20), "20.0"},  // a double, not the integer 20
        {json_value::FromDouble(0.1), "0.1"},
        {json_value::FromDouble(-1.5), "-1.5"},
        {json_value::FromDouble(2.54), "2.54"},
        {json_value::FromDouble(1e-7), "1e-07"},
        {json_value::FromDouble(1e20), "1e+20"},
        {json_value::FromDouble(123456.0), "123456.0"},
        {json_value::FromDouble(2.0000005), "2.0000005"},
        {json_value::FromDouble(1.0 / 3.0), "0.3333333333333333"},
        {json_value::FromFloat(0.1f), "0.1"},  // not 0.10000000149011612
        {json_value::FromFloat(12.345678f), "12.345678"},
        {json_value::FromFloat(-7.0f), "-7.0"},
        {json_value::FromFloat(1e-9f), "1e-09"},
        {json_value::FromString(""), "\"\""},
        {json_value::FromString("\xC3\xA9\xF0\x9F\x98\x80"), "\"\xC3\xA9\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A scalar gets no trailing line feed in the indented layout, unlike an object, so one
        // expected text serves both writers.
        EXPECT_EQ(Pretty(c.value), c.text);
        EXPECT_EQ(Compact(c.value), c.text);
    }
}

// Every double, and every float stored as one, reads back to the very same
// value (a float once rounded to float); the C library's strtod is the
// independent reader.
TEST(JsonWriter, DoublesAndFloatsReadBackToTheSameValue)
{
    // 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so the literal is already
    // rounded here; what must come back is the stored value. 0.1 + 0.2 differs from 0.3 in its
    // last bits and needs 17 digits.
    std::vector<double> values = {0.0,     1.0,     -1.0,    0.5,     1e-6,    5e-7,     -5e-7,
                                  1.25e-6, 123456.7890125, 1e15, 1e300, -DBL_MAX, DBL_MAX, DBL_MIN,
                                  DBL_TRUE_MIN, 9007199254740993.0, 0.1 + 0.2, 2.0 / 3.0};
    std::vector<float> floats = {0.0f, 0.1f, -1.5f, 12.345678f, 3.4028235e38f, -FLT_MIN, 1.17549435e-38f,
                                 16777217.0f, 7.0e-45f,
                                 // Its shortest text, read as a double, lies halfway between two floats.
                                 7.038531e-26f, -7.038531e-26f};
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    // The products stay below 1e21 in size, well inside the float range, so the cast rounds but
    // does not overflow.
    for (int i = 0; i < 2000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        floats.push_back(static_cast<float>(values.back()));
    }
    // Random bit patterns reach the whole exponent range, subnormals included. Infinities and NaNs
    // are dropped because JSON numbers cannot express them.
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        const auto f = std::bit_cast<float>(bits(random));
        if (std::isfinite(f)) floats.push_back(f);
    }
    for (double value : values) {
        const std::string text = Compact(json_value::FromDouble(value));
        // Comparing bits also tells 0.0 from -0.0, which compare equal as numbers.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)), std::bit_cast<std::uint64_t>(value))
            << text;
        json_value back;
        ASSERT_TRUE(back.Parse(text));
        double read = 0.0;
        EXPECT_TRUE(back.GetDouble(read, false)) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value)) << text;
    }
    for (float value : floats) {
        const std::string text = Compact(json_value::FromFloat(value));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<std::uint32_t>(value))
            << text;
        json_value back;
        ASSERT_TRUE(back.Parse(text));
        float read = 0.0f;
        // Reading into a float must give what strtof gives. Going through a double rounds twice,
        // and for a text that lands halfway between two floats the second rounding can pick the
        // wrong neighbour.
        EXPECT_TRUE(back.Archive(json_archive_read, read));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << text;
    }
}

TEST(JsonWriter, NonFiniteDoublesAreWrittenAsNull)
{
    json_value v;
    v["inf"] = json_value::FromDouble(std::numeric_limits<double>::infinity());
    v["minf"] = json_value::FromDouble(-std::numeric_limits<double>::infinity());
    v["nan"] = json_value::FromDouble(std::numeric_limits<double>::quiet_NaN());
    v["list"].Append(std::nan(""));
    EXPECT_EQ(Compact(v), "{\"inf\":null,\"list\":[null],\"minf\":null,\"nan\":null}");
    EXPECT_EQ(Pretty(v), "{\n\"inf\":null,\n\"list\":[null],\n\"minf\":null,\n\"nan\":null\n}\n");
    // Null keeps the text parseable, at the price that infinity and NaN can no longer be told
    // apart after reading.
    json_value back;
    EXPECT_TRUE(back.Parse(Pretty(v)));
    EXPECT_TRUE(back.Get("nan").IsNull());
}

// Quote and backslash are escaped as the grammar needs; control characters
// too, so that the text is valid JSON; other bytes are written as stored.
TEST(JsonWriter, StringsAndKeysAreEscaped)
{
    struct Case {
        const char* name;
        // A std::string with an explicit length, since a plain C string would end at the NUL byte.
        // The expected text can be a C string because the escape replaces that byte.
        std::string stored;
        const char* written;
    } cases[] = {
        {"quote, backslash, line feed", "a\"b\\c\nd", "\"a\\\"b\\\\c\\nd\""},
        {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other control characters", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {"NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"slash and UTF-8 unchanged", "/\xC3\xA9", "\"/\xC3\xA9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compact(json_value::FromString(c.stored)), c.written);

        json_value object;
        // The same bytes serve as key and value, so a writer that escaped just one of them would
        // fail.
        object[c.stored] = json_value::FromString(c.stored);
        for (const std::string& text : {Pretty(object), Compact(object)}) {
            json_value back;
            ASSERT_TRUE(back.Parse(text)) << text;
            ASSERT_EQ(back.MemberCount(), 1);
            EXPECT_EQ(back.GetMemberName(0), c.stored);
            std::string value;
            EXPECT_TRUE(back.Get(c.stored).GetString(value, false));
            EXPECT_EQ(value, c.stored);
        }
    }
}

TEST(JsonWriter, WritersAppendToTheCallersText)
{
    std::string out = "x";
    EXPECT_TRUE(json_value::FromInt(1).ToCompactString(out));
    EXPECT_TRUE(json_value::FromInt(2).ToString(out));
    EXPECT_FALSE(json_value().ToString(out));
    // The undefined value in the last call returns false and must leave the text as it was.
    EXPECT_EQ(out, "x12");
}

// The program runs under the user's locale; a comma as decimal mark must
// change neither what is written nor what is read.
TEST(JsonWriter, NumbersIgnoreACommaLocale)
{
    // Has to stay in scope for the writes and reads below.
    rvtest::CommaLocale locale;
    if (locale.HasCLocale()) {
        char probe[32];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        // Without this probe the test could pass although the decimal mark had never changed.
        ASSERT_STREQ(probe, "1,5");  // the C library really uses a comma now
    }
    json_value v;
    v["d"].Append(1.5);
    // Long enough for a thousands separator to show up as well, and exact in binary, so it can be
    // compared with EXPECT_EQ.
    v["d"].Append(-1234567.25);
    v["s"] = json_value::FromString("2.5");
    EXPECT_EQ(Compact(v), "{\"d\":[1.5,-1234567.25],\"s\":\"2.5\"}");
    EXPECT_EQ(Pretty(v), "{\n\"d\":[1.5,-1234567.25],\n\"s\":\"2.5\"\n}\n");

    json_value back;
    ASSERT_TRUE(back.Parse(Compact(v)));
    double d = 0;
    EXPECT_TRUE(back.Get("d").At(0).GetDouble(d, false));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(back.Get("d").At(1).GetDouble(d, false));
    EXPECT_EQ(d, -1234567.25);
    EXPECT_TRUE(back.Get("s").GetDouble(d, true));
    EXPECT_EQ(d, 2.5);
    // Inside a string a comma is accepted as decimal mark too, so "3,25" reads as 3.25.
    EXPECT_TRUE(json_value::FromString("3,25").GetDouble(d, true));
    EXPECT_EQ(d, 3.25);
}

}  // namespace

}  // namespace json_writer_test
