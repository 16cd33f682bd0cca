/*
 * Checks how a json_value stores and restores variables through calls that write or read depending
 * on a mode. The tests parse a node from short text with Node, run the call, and compare the
 * variable as well as the node's text from Compact. Many tables hold a lambda per case, because
 * the variable's type differs from case to case. A failed read returns false and leaves the
 * variable alone, except that the float read throws and ArchiveIntAsBool still brings its flag to
 * 0 or 1.
 */
#include "rv/json_archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rv/dimension.h"
#include "rv/json_value.h"
#include "support/comma_locale.h"
#include "support/json_text.h"

namespace json_archive_test {

namespace {

using rv::test::Compact;
using rv::test::Node;

// The scalar Archive calls read in mode 1 and write in other modes, while the checks write in mode
// 0 and read in other modes. A mode of 2 therefore writes through one and reads through the other,
// so code that mixes them has to keep to these two values.
constexpr json_archive_mode kRead = json_archive_read;
constexpr json_archive_mode kWrite = json_archive_write;

// Every scalar written into a fresh node gives this text and reads back equal.
TEST(JsonArchive, ScalarsWriteExactTextAndReadBack)
{
    struct Case {
        const char* name;
        std::function<bool(json_value&, json_archive_mode)> archiveOriginal;  // writes the value
        std::function<bool(json_value&)> readBackEqual;                        // reads a fresh variable
        // The node's text after the write. For the unsigned it is 4000000000 - 4294967296 =
        // -294967296, and the read wraps it back to 4000000000.
        const char* text;
    } cases[] = {
        {"double", [](json_value& n, int m) { double v = -1.25; return n.Archive(m, v); },
         [](json_value& n) { double v = 0; return n.Archive(kRead, v) && v == -1.25; }, "-1.25"},
        {"float widened", [](json_value& n, int m) { float v = 0.5f; return n.Archive(m, v); },
         [](json_value& n) { float v = 0; return n.Archive(kRead, v) && v == 0.5f; }, "0.5"},
        {"int", [](json_value& n, int m) { int v = -7; return n.Archive(m, v); },
         [](json_value& n) { int v = 0; return n.Archive(kRead, v) && v == -7; }, "-7"},
        // The 32 bits of an unsigned are stored as a signed integer.
        {"unsigned", [](json_value& n, int m) { unsigned v = 4000000000u; return n.Archive(m, v); },
         [](json_value& n) { unsigned v = 0; return n.Archive(kRead, v) && v == 4000000000u; }, "-294967296"},
        {"byte", [](json_value& n, int m) { unsigned char v = 255; return n.Archive(m, v); },
         [](json_value& n) { unsigned char v = 0; return n.Archive(kRead, v) && v == 255; }, "255"},
        {"bool", [](json_value& n, int m) { bool v = true; return n.Archive(m, v); },
         [](json_value& n) { bool v = false; return n.Archive(kRead, v) && v; }, "true"},
        {"string", [](json_value& n, int m) { std::string v = "a\"b"; return n.Archive(m, v); },
         [](json_value& n) { std::string v; return n.Archive(kRead, v) && v == "a\"b"; }, "\"a\\\"b\""},
        {"wide string as UTF-8", [](json_value& n, int m) { std::wstring v = L"\u00e9\u20ac"; return n.Archive(m, v); },
         [](json_value& n) { std::wstring v; return n.Archive(kRead, v) && v == L"\u00e9\u20ac"; },
         "\"\xc3\xa9\xe2\x82\xac\""},
        {"length in mm", [](json_value& n, int m) { Dimension v = Dimension::MM(12.5); return n.Archive(m, v); },
         [](json_value& n) {
             // Starts in the other unit with another value, so the read has to replace both.
             Dimension v = Dimension::Inch(1);
             return n.Archive(kRead, v) && v.IsMM() && v.GetValue() == 12.5;
         },
         "\"12.5000 mm\""},
        {"length in inches", [](json_value& n, int m) { Dimension v = Dimension::Inch(0.25); return n.Archive(m, v); },
         [](json_value& n) {
             Dimension v = Dimension::MM(3);
             return n.Archive(kRead, v) && v.IsInch() && v.GetValue() == 0.25;
         },
         "\"0.2500 in\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (json_archive_mode writeMode : {0, 2, -1}) {  // every mode but 1 writes
            // The node starts as an object, so a write that kept or merged the old content would
            // show in the text.
            json_value node = Node("{\"old\":1}");
            EXPECT_TRUE(c.archiveOriginal(node, writeMode));
            EXPECT_EQ(Compact(node), c.text);
            EXPECT_TRUE(c.readBackEqual(node));
        }
    }
}

// Reads convert as the getters do with convert set.
TEST(JsonArchive, ReadsConvert)
{
    // An int read floors: 3.7 gives 3 and -3.2 gives -4, where a cast would give -3. A byte keeps
    // the low 8 bits: 511 is 256 + 255 and gives 255, and 256 gives 0. Text is read as far as it
    // makes a number, so "2.5e1xyz" is 25. A double too large for a float becomes an infinity with
    // the same sign.
    struct Case {
        const char* node;
        std::function<bool(json_value&)> readsAsExpected;
    } cases[] = {
        {"\"2,5\"", [](json_value& n) { double v = 0; return n.Archive(kRead, v) && v == 2.5; }},
        {"\"2.5e1xyz\"", [](json_value& n) { double v = 0; return n.Archive(kRead, v) && v == 25.0; }},
        {"true", [](json_value& n) { double v = 0; return n.Archive(kRead, v) && v == 1.0; }},
        {"3.7", [](json_value& n) { int v = 0; return n.Archive(kRead, v) && v == 3; }},
        {"-3.2", [](json_value& n) { int v = 0; return n.Archive(kRead, v) && v == -4; }},
        {"\"42 mm\"", [](json_value& n) { int v = 0; return n.Archive(kRead, v) && v == 42; }},
        {"-1", [](json_value& n) { unsigned v = 0; return n.Archive(kRead, v) && v == 4294967295u; }},
        {"511", [](json_value& n) { unsigned char v = 0; return n.Archive(kRead, v) && v == 255; }},
        {"256", [](json_value& n) { unsigned char v = 9; return n.Archive(kRead, v) && v == 0; }},
        {"-1", [](json_value& n) { unsigned char v = 0; return n.Archive(kRead, v) && v == 255; }},
        {"0.0", [](json_value& n) { bool v = true; return n.Archive(kRead, v) && !v; }},
        {"2", [](json_value& n) { bool v = false; return n.Archive(kRead, v) && v; }},
        {"\"0.1\"", [](json_value& n) { float v = 0; return n.Archive(kRead, v) && v == 0.1f; }},
        {"1e300", [](json_value& n) { float v = 0; return n.Archive(kRead, v) && std::isinf(v) && v > 0; }},
        {"-1e300", [](json_value& n) { float v = 0; return n.Archive(kRead, v) && std::isinf(v) && v < 0; }},
        {"\"1,5 in\"", [](json_value& n) {
             Dimension v = Dimension::MM(1);
             return n.Archive(kRead, v) && v.IsInch() && v.GetValue() == 1.5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        json_value node = Node(c.node);
        // The conversion belongs to the variable: a node with the text "2,5" must still hold that
        // text afterwards, not the number 2.5.
        const std::string before = Compact(node);
        EXPECT_TRUE(c.readsAsExpected(node));
        EXPECT_EQ(Compact(node), before) << "reading changed the node";
    }
}

// A failed typed read returns false and leaves the variable as it was.
TEST(JsonArchive, FailedReadLeavesVariableUnchanged)
{
    // 5e9 is beyond 32 bits, signed or unsigned, and fails, whereas -1 read as unsigned wraps to
    // 4294967295. Text converts to a number but not to a bool, so "true" in quotes fails.
    struct Case {
        const char* node;
        std::function<bool(json_value&)> failsUnchanged;
    } cases[] = {
        {"null", [](json_value& n) { double v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"[1]", [](json_value& n) { double v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"{\"x\":1}", [](json_value& n) { double v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"undefined", [](json_value& n) { double v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"null", [](json_value& n) { int v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"5e9", [](json_value& n) { int v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"5e9", [](json_value& n) { unsigned v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"[]", [](json_value& n) { unsigned char v = 7; return !n.Archive(kRead, v) && v == 7; }},
        {"\"true\"", [](json_value& n) { bool v = false; return !n.Archive(kRead, v) && !v; }},
        {"5", [](json_value& n) { std::string v = "keep"; return !n.Archive(kRead, v) && v == "keep"; }},
        {"null", [](json_value& n) { std::wstring v = L"keep"; return !n.Archive(kRead, v) && v == L"keep"; }},
        {"\"12.5\"", [](json_value& n) {
             // A length needs text with a known unit: "12.5" has no unit, the number 12.5 is not
             // text, and furlongs are not known. Value and unit both stay as they were.
             Dimension v = Dimension::MM(3);
             return !n.Archive(kRead, v) && v.IsMM() && v.GetValue() == 3;
         }},
        {"12.5", [](json_value& n) {
             Dimension v = Dimension::Inch(2);
             return !n.Archive(kRead, v) && v.IsInch() && v.GetValue() == 2;
         }},
        {"\"12 furlongs\"", [](json_value& n) {
             Dimension v = Dimension::Inch(2);
             return !n.Archive(kRead, v) && v.IsInch() && v.GetValue() == 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        json_value node = Node(c.node);
        EXPECT_TRUE(c.failsUnchanged(node));
    }
}

// Only the float read throws, with its one message; the variable keeps its
// value.
TEST(JsonArchive, FloatThatCannotBeReadThrows)
{
    // A double read returns false on nodes like these. "[1.5]" is among them because the single
    // number in an array is not taken out of it.
    for (const char* text : {"null", "[]", "{}", "[1.5]", "undefined"}) {
        SCOPED_TRACE(text);
        json_value node = Node(text);
        float v = 7.0f;
        try {
            node.Archive(kRead, v);
            // Reached when the read returns, whether with true or false. An exception of another
            // type passes the handler below and fails the test by itself.
            ADD_FAILURE() << "no exception";
        } catch (const json_archive_error& e) {
            EXPECT_EQ(e.Message(), L"Cannot Read Double");
        }
        EXPECT_EQ(v, 7.0f);
    }
}

TEST(JsonArchive, IntAsBool)
{
    struct Case {
        const char* name;
        json_archive_mode mode;
        const char* node;  // before the call
        int flagIn;
        bool result;
        // Comes out as 0 or 1 in each case, even when it went in as something else: 2 becomes 1 on
        // a write, and 5 becomes 1 on a failed read although the node gave nothing. An unchanged
        // variable is therefore no sign of failure here; the result is.
        int flagOut;
        // Reading 3 sets the flag to 1 but leaves the node at 3. Writing stores a JSON bool, so
        // the difference between 1, 2 and -1 is lost.
        const char* nodeAfter;
    } cases[] = {
        {"write 1", kWrite, "undefined", 1, true, 1, "true"},
        // Any non-zero int is a set flag.
        {"write 2", kWrite, "undefined", 2, true, 1, "true"},
        {"write -1", kWrite, "undefined", -1, true, 1, "true"},
        {"write 0", kWrite, "undefined", 0, true, 0, "false"},
        {"read true", kRead, "true", 0, true, 1, "true"},
        {"read false", kRead, "false", 1, true, 0, "false"},
        {"read converts an int", kRead, "3", 0, true, 1, "3"},
        {"failed read keeps 1", kRead, "null", 1, false, 1, "null"},
        {"failed read turns 5 into 1", kRead, "[]", 5, false, 1, "[]"},
        {"failed read keeps 0", kRead, "[]", 0, false, 0, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = Node(c.node);
        int flag = c.flagIn;
        EXPECT_EQ(node.ArchiveIntAsBool(c.mode, flag), c.result);
        EXPECT_EQ(flag, c.flagOut);
        EXPECT_EQ(Compact(node), c.nodeAfter);
    }
}

TEST(JsonArchive, Checks)
{
    // The int check converts as an int read does, so 3.7 and "3" both equal 3. The text check
    // converts nothing: other case, a trailing blank or a number in place of text makes it fail,
    // and a null expected text counts as empty. ArchiveArray has no value to compare; it asks
    // whether the node is an array when reading and leaves an empty one when writing, so elements
    // have to be added after the call.
    struct Case {
        const char* name;
        json_archive_mode mode;
        const char* node;
        // When reading, a check compares the node with the expected value and leaves it alone.
        // When writing, it stores that value whatever the node held and returns true, so the same
        // call can stamp an archive and test the stamp.
        std::function<bool(json_value&, json_archive_mode)> check;
        bool result;
        // An undefined node prints as empty text. It fails the check even against 0, so a missing
        // number does not pass for zero.
        const char* nodeAfter;
    } cases[] = {
        {"int equal", kRead, "3", [](json_value& n, int m) { return n.ArchiveCheck(m, 3); }, true, "3"},
        {"int differs", kRead, "3", [](json_value& n, int m) { return n.ArchiveCheck(m, 4); }, false, "3"},
        {"double floors", kRead, "3.7", [](json_value& n, int m) { return n.ArchiveCheck(m, 3); }, true, "3.7"},
        {"int from text", kRead, "\"3\"", [](json_value& n, int m) { return n.ArchiveCheck(m, 3); }, true, "\"3\""},
        {"int missing", kRead, "undefined", [](json_value& n, int m) { return n.ArchiveCheck(m, 0); }, false, ""},
        // The checks read in every mode but 0.
        {"int mode 2 reads", 2, "3", [](json_value& n, int m) { return n.ArchiveCheck(m, 3); }, true, "3"},
        {"int write", kWrite, "\"x\"", [](json_value& n, int m) { return n.ArchiveCheck(m, 3); }, true, "3"},
        {"text equal", kRead, "\"RVV1\"", [](json_value& n, int m) { return n.ArchiveCheck(m, "RVV1"); }, true,
         "\"RVV1\""},
        {"text differs in case", kRead, "\"rvv1\"", [](json_value& n, int m) { return n.ArchiveCheck(m, "RVV1"); },
         false, "\"rvv1\""},
        {"text with a blank", kRead, "\"RVV1 \"", [](json_value& n, int m) { return n.ArchiveCheck(m, "RVV1"); },
         false, "\"RVV1 \""},
        {"text from a number", kRead, "1", [](json_value& n, int m) { return n.ArchiveCheck(m, "1"); }, false, "1"},
        {"null text is empty", kRead, "\"\"", [](json_value& n, int m) { return n.ArchiveCheck(m, nullptr); }, true,
         "\"\""},
        {"text write", kWrite, "3", [](json_value& n, int m) { return n.ArchiveCheck(m, "RVV1"); }, true, "\"RVV1\""},
        {"array read", kRead, "[1]", [](json_value& n, int m) { return n.ArchiveArray(m); }, true, "[1]"},
        {"array read of an object", kRead, "{}", [](json_value& n, int m) { return n.ArchiveArray(m); }, false, "{}"},
        {"array write empties", kWrite, "[1,2]", [](json_value& n, int m) { return n.ArchiveArray(m); }, true, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = Node(c.node);
        EXPECT_EQ(c.check(node, c.mode), c.result);
        EXPECT_EQ(Compact(node), c.nodeAfter);
    }
}

TEST(JsonArchive, Base64Bytes)
{
    std::string all;
    // Takes in the zero byte and the values above 127, so an encoder that stops at a zero or
    // extends the sign would be caught. 256 = 85 × 3 + 1 also leaves the last base64 group
    // incomplete.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));

    json_value node;
    std::string bytes = all;
    EXPECT_TRUE(node.ArchiveBase64(kWrite, bytes));
    ASSERT_TRUE(node.IsString());
    std::string read = "old";
    EXPECT_TRUE(node.ArchiveBase64(kRead, read));
    EXPECT_EQ(read, all);

    std::vector<char> vec(all.begin(), all.end());
    json_value vnode;
    EXPECT_TRUE(vnode.ArchiveBase64(kWrite, vec));
    // The same bytes give the same text from a string and from a vector.
    EXPECT_EQ(Compact(vnode), Compact(node));
    std::vector<char> vread = {'x', 'y'};
    EXPECT_TRUE(vnode.ArchiveBase64(kRead, vread));
    EXPECT_EQ(vread, vec);

    // Known text (python3 -c "import base64; print(base64.b64encode(b'hello'))").
    json_value hello = Node("\"aGVsbG8=\"");
    EXPECT_TRUE(hello.ArchiveBase64(kRead, read));
    EXPECT_EQ(read, "hello");
    // Decoding stops at the first character outside the alphabet.
    json_value cut = Node("\"aGVs bG8=\"");
    // The four characters before the blank, aGVs, decode to "hel", and the rest is left out. The
    // call still returns true, so success does not mean that the whole text was decoded.
    EXPECT_TRUE(cut.ArchiveBase64(kRead, vread));
    EXPECT_EQ(std::string(vread.begin(), vread.end()), "hel");

    // A node that is not text must fail and leave the old content in both kinds of container.
    json_value number = Node("5");
    read = "keep";
    EXPECT_FALSE(number.ArchiveBase64(kRead, read));
    EXPECT_EQ(read, "keep");
    vread = {'k'};
    EXPECT_FALSE(number.ArchiveBase64(kRead, vread));
    EXPECT_EQ(vread, std::vector<char>{'k'});
}

// Numbers are written with a point and read with a point or a comma whatever
// the process locale.
TEST(JsonArchive, NumbersUnderCommaLocale)
{
    // Needs a name: an unnamed temporary would be destroyed before the first write below.
    rvtest::CommaLocale comma;
    json_value node;
    // Four digits before the point would also bring out a thousands separator, if one were added.
    double d = 1234.5;
    node.Archive(kWrite, d);
    EXPECT_EQ(Compact(node), "1234.5");
    float f = 0.25f;
    node.Archive(kWrite, f);
    EXPECT_EQ(Compact(node), "0.25");
    Dimension length = Dimension::MM(2.5);
    node.Archive(kWrite, length);
    EXPECT_EQ(Compact(node), "\"2.5000 mm\"");

    // Quoted numbers are read with either separator, and a leading blank is passed over. The
    // expected values are exact in both double and float, so the two reads can be compared without
    // a tolerance.
    struct Case {
        const char* node;
        double expected;
    } cases[] = {
        {"1.25", 1.25}, {"\"1.25\"", 1.25}, {"\"1,25\"", 1.25}, {"-3.5e2", -350.0}, {"\" 7,5\"", 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        json_value n = Node(c.node);
        double v = 0;
        EXPECT_TRUE(n.Archive(kRead, v));
        EXPECT_EQ(v, c.expected);
        float fv = 0;
        EXPECT_TRUE(n.Archive(kRead, fv));
        EXPECT_EQ(fv, static_cast<float>(c.expected));
    }
    // The comma is accepted in front of a unit too. The variable starts in inches, so the unit has
    // to come from the text.
    json_value text = Node("\"2,5 mm\"");
    Dimension read = Dimension::Inch(1);
    EXPECT_TRUE(text.Archive(kRead, read));
    EXPECT_TRUE(read.IsMM());
    EXPECT_EQ(read.GetValue(), 2.5);
}

}  // namespace

}  // namespace json_archive_test
