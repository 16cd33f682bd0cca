/*
 * Runs JSON texts through the decoder along two paths: directly through JSON_DecodeObject with a
 * callback table that builds json_value nodes, which shows the decoder's own message and byte
 * position, and through json_value::Parse, which shows what a user of the class gets. Decode
 * drives the first path and hands tree, message and offset back together. Tables of cases fix the
 * errors, number kinds, digits and string bytes, and the tests after them cover long strings,
 * nesting depth, the target of a failed Parse, wide text and the way back from written text.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "rv/json_decoder.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/json_text.h"

namespace json_reader_test {

namespace {

using rv::test::Compact;

// A decoder table that builds json_value nodes through the public interface,
// so that the decoder's own messages can be checked. Values left behind by
// a failed decode would show up as leaks under LeakSanitizer.
json_value* New(json_value v)
{
    // The caller owns the node. It travels through the decoder as a void* and ends in addMember,
    // addElement, release or as the root that Decode takes over.
    return new json_value(std::move(v));
}
json_value* Of(void* p)
{
    // The cast back is valid because the make callbacks below hand out nothing but json_value
    // pointers.
    return static_cast<json_value*>(p);
}

__JSONObjectDecoder MakeTable()
{
    // Value-initialised, so that no entry left unassigned below starts with an indeterminate
    // value.
    __JSONObjectDecoder t{};
    t.makeString = [](const char16_t* start, const char16_t* end) -> void* {
        // Copies the UTF-16 units one for one. Where wchar_t has 32 bits a surrogate pair
        // therefore arrives as two separate characters, and FromWString has to join them: the
        // "escaped pair" case in Strings expects one four-byte sequence.
        return New(json_value::FromWString(std::wstring(start, end)));
    };
    // Takes over both nodes. The key is a node from makeString that is needed only for its text,
    // so it is deleted once the name is copied; the value moves into the object. SetMember
    // replaces an earlier member of the same name, which is why a repeated key keeps its last
    // value.
    t.addMember = [](void* object, void* key, void* value) {
        std::string name;
        Of(key)->GetString(name, false);
        delete Of(key);
        Of(object)->SetMember(name, std::unique_ptr<json_value>(Of(value)));
    };
    t.addElement = [](void* array, void* value) { Of(array)->Append(std::unique_ptr<json_value>(Of(value))); };
    t.makeTrue = []() -> void* { return New(json_value::FromBool(true)); };
    t.makeFalse = []() -> void* { return New(json_value::FromBool(false)); };
    t.makeNull = []() -> void* { return New(json_value::MakeNull()); };
    t.makeObject = []() -> void* { return New(json_value::MakeObject()); };
    t.makeArray = []() -> void* { return New(json_value::MakeArray()); };
    t.makeInt32 = [](std::int32_t v) -> void* { return New(json_value::FromInt(v)); };
    // The cast keeps the number only from 0 to 4294967295. The Values cases hold the decoder to
    // that: 2147483648 and 4294967295 come out as UInt, while 4294967296 and -2147483649 come out
    // as Double and so take the other callback.
    t.makeInt64 = [](std::int64_t v) -> void* { return New(json_value::FromUInt(static_cast<unsigned>(v))); };
    t.makeDouble = [](double v) -> void* { return New(json_value::FromDouble(v)); };
    // Nodes made before an error, such as the 1 of "[1 2]", have to come back through here or they
    // leak.
    t.release = [](void* v) { delete Of(v); };
    // These three belong together: a block from malloc may only be resized or freed by the same
    // heap's realloc and free.
    t.allocate = &std::malloc;
    t.free = &std::free;
    t.reallocate = &std::realloc;
    return t;
}

// The outcome of one direct decode. After a failure value is null, and error and errorOffset tell
// what went wrong and where; the offset stays -1 as long as the decoder sets no position.
struct Decoded {
    std::unique_ptr<json_value> value;
    std::string error;
    long errorOffset = -1;
};

Decoded Decode(const std::string& text)
{
    __JSONObjectDecoder table = MakeTable();
    // A leftover message from an earlier use. The Values cases expect an empty error, so they also
    // prove that a successful decode does not leave the old text standing.
    table.errorText = "stale";
    Decoded d;
    // The returned root belongs to the caller, so it goes straight into the unique_ptr; a null
    // result leaves value empty.
    d.value.reset(Of(JSON_DecodeObject(&table, text.c_str(), text.size())));
    if (table.errorText) d.error = table.errorText;
    // errorPosition points into the text, which may be a temporary of the caller, so it is turned
    // into an offset while the text is still alive.
    if (table.errorPosition) d.errorOffset = table.errorPosition - text.c_str();
    return d;
}

// Messages are compared whole, so a change of wording in the decoder needs the same change here.
// The offsets show how far it got: in "[falsy]" the y at 5 stands where the e of false belongs,
// while in "[falsey]" the literal is complete and the y at 6 stands where a comma or bracket is
// due.
TEST(JsonReader, ErrorMessages)
{
    struct Case {
        const char* name;
        // A std::string and not a C string, because the NUL case has five bytes and a C string
        // would end after the second.
        std::string text;
        const char* message;
        long offset;  // of the offending byte, or of the opening quote of a string
    } cases[] = {
        {"empty text", "", "Expected object or value", 0},
        {"white space only", " \t\r\n", "Expected object or value", 4},
        {"byte order mark", "\xEF\xBB\xBF{}", "Expected object or value", 0},
        {"leading point", ".5", "Expected object or value", 0},
        {"tru", "tru", "Unexpected character found when decoding 'true'", 3},
        {"nul", "nul", "Unexpected character found when decoding 'null'", 3},
        {"falsy in an array", "[falsy]", "Unexpected character found when decoding 'false'", 5},
        {"falsey in an array", "[falsey]", "Unexpected character in found when decoding array value", 6},
        {"text ends in a string", "[\"abc", "Unmatched ''\"' when when decoding 'string'", 1},
        {"NUL in a string", std::string("\"a\0b\"", 5), "Unmatched ''\"' when when decoding 'string'", 0},
        {"lead byte F8", "\"\xF8\"", "Invalid UTF-8 sequence length when decoding 'string'", 0},
        {"lead byte FF", "\"a\xFF\"", "Invalid UTF-8 sequence length when decoding 'string'", 0},
        {"octet without top bit", "\"\xC3\x41\"", "Invalid octet in UTF-8 sequence when decoding 'string'", 0},
        {"text ends in a sequence", "\"\xE2\x82", "Invalid octet in UTF-8 sequence when decoding 'string'", 0},
        {"overlong 2", "\"\xC1\xBF\"", "Overlong 2 byte UTF-8 sequence detected when decoding 'string'", 0},
        {"overlong 3", "\"\xE0\x9F\xBF\"", "Overlong 3 byte UTF-8 sequence detected when encoding string", 0},
        {"overlong 4", "\"\xF0\x8F\xBF\xBF\"", "Overlong 4 byte UTF-8 sequence detected when decoding 'string'", 0},
        {"text ends after backslash", "\"ab\\", "Unterminated escape sequence when decoding 'string'", 0},
        {"unknown escape", "\"\\x\"", "Unrecognized escape sequence when decoding 'string'", 0},
        {"text ends in \\u", "\"\\u12", "Unterminated unicode escape sequence when decoding 'string'", 0},
        {"bad \\u digit", "\"\\u12G4\"", "Unexpected character in unicode escape sequence when decoding 'string'", 0},
        {"high then plain unit", "\"\\ud83d\\u0041\"", "Unpaired high surrogate when decoding 'string'", 0},
        {"high then high", "\"\\ud83d\\ud83d\"", "Unpaired high surrogate when decoding 'string'", 0},
        {"missing array comma", "[1 2]", "Unexpected character in found when decoding array value", 3},
        {"array ends early", "[1,", "Expected object or value", 3},
        {"leading array comma", "[,1]", "Expected object or value", 1},
        {"number as key", "{1:2}", "Key name of object must be 'string' when decoding 'object'", 2},
        {"bad value as key", "{tru:2}", "Unexpected character found when decoding 'true'", 4},
        {"missing colon", "{\"a\" 1}", "No ':' found when decoding object value", 5},
        {"missing object comma", "{\"a\":1 \"b\":2}", "Unexpected character in found when decoding object value", 7},
        {"missing member value", "{\"a\":}", "Expected object or value", 5},
        {"object ends early", "{\"a\":1", "Unexpected character in found when decoding object value", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = Decode(c.text);
        EXPECT_EQ(d.value, nullptr);
        EXPECT_EQ(d.error, c.message);
        EXPECT_EQ(d.errorOffset, c.offset);

        // The same text must fail through Parse as well. The target starts with a value of its
        // own, so that a partial overwrite would show.
        json_value target = json_value::FromInt(42);
        std::wstring error;
        EXPECT_FALSE(target.Parse(c.text, error));
        // Parse gives this one text for all the cases; the detailed message is only seen through a
        // caller's table.
        EXPECT_EQ(error, L"No JSON decoded");
        int kept = 0;
        EXPECT_TRUE(target.GetInt(kept, false));  // unchanged by the failure
        EXPECT_EQ(kept, 42);
    }
}

// Each case is read by both paths (a caller's table and Parse) and checked
// through its kind and compact text.
TEST(JsonReader, Values)
{
    // The number cases mark the borders between kinds: up to 2147483647 an Int, from there to
    // 4294967295 a UInt, beyond either end a Double. A point or an exponent makes a Double even if
    // the value is whole, so 1e3 gives 1000.0. 36893488147419103232 is 2 to the power 65, which a
    // double holds exactly, so its digits come back unchanged. Infinity keeps the kind Double but
    // is written as null, since JSON has no text for it.
    struct Case {
        const char* name;
        std::string text;
        json_type type;
        std::string compact;
    } cases[] = {
        {"integer", "5", json_type::Int, "5"},
        {"string", "\"word\"", json_type::String, "\"word\""},
        {"trailing words", "{} and more words", json_type::Object, "{}"},
        {"trailing comma in array", "[1,2,]", json_type::Array, "[1,2]"},
        {"trailing comma in object", "{\"a\":1,}", json_type::Object, "{\"a\":1}"},
        {"empty containers", " [ [ ] , { } ] ", json_type::Array, "[[],{}]"},
        {"literals", "[true,false,null]", json_type::Array, "[true,false,null]"},
        {"repeated key keeps the last", "{\"a\":1,\"b\":2,\"a\":3}", json_type::Object, "{\"a\":3,\"b\":2}"},
        {"members sorted", "{\"z\":1,\"M\":2,\"a\":3}", json_type::Object, "{\"M\":2,\"a\":3,\"z\":1}"},
        {"white space everywhere", "\t{ \"a\" :\r\n[ 1 , 2 ] }\n", json_type::Object, "{\"a\":[1,2]}"},
        {"int max", "2147483647", json_type::Int, "2147483647"},
        {"int min", "-2147483648", json_type::Int, "-2147483648"},
        {"leading zeros", "007", json_type::Int, "7"},
        {"lone minus", "-", json_type::Int, "0"},
        {"minus zero integer", "-0", json_type::Int, "0"},
        {"just above int max", "2147483648", json_type::UInt, "2147483648"},
        {"uint max", "4294967295", json_type::UInt, "4294967295"},
        {"above uint max", "4294967296", json_type::Double, "4294967296.0"},
        {"below int min", "-2147483649", json_type::Double, "-2147483649.0"},
        {"beyond 64 bits", "36893488147419103232", json_type::Double, "36893488147419103232.0"},
        {"negative beyond 64 bits", "-36893488147419103232", json_type::Double, "-36893488147419103232.0"},
        {"fraction", "1.5", json_type::Double, "1.5"},
        {"exponent", "1e3", json_type::Double, "1000.0"},
        {"signed exponent", "1E+3", json_type::Double, "1000.0"},
        {"negative exponent", "25e-1", json_type::Double, "2.5"},
        {"point without digits", "2.", json_type::Double, "2.0"},
        {"exponent without digits", "3e", json_type::Double, "3.0"},
        {"negative fraction", "-0.75", json_type::Double, "-0.75"},
        {"minus point", "-.5", json_type::Double, "-0.5"},
        {"huge integer part", "100000000000000000000.000000", json_type::Double, "1e+20"},
        {"overflow to infinity", "1e400", json_type::Double, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = Decode(c.text);
        // Fatal, because the value is dereferenced below; the decoder's message is printed to
        // explain the failure.
        ASSERT_NE(d.value, nullptr) << d.error;
        EXPECT_EQ(d.error, "");
        EXPECT_EQ(d.value->GetType(), c.type);
        EXPECT_EQ(Compact(*d.value), c.compact);

        json_value parsed;
        ASSERT_TRUE(parsed.Parse(c.text));
        EXPECT_EQ(parsed.GetType(), c.type);
        EXPECT_EQ(Compact(parsed), c.compact);
    }
}

// The results are compared exactly with the compiler's literals, so the decoder has to round to
// the same double, not merely a near one. 18446744073709551615.5 lies too close to 2 to the power
// 64 to be told from it, so both sides give that power.
TEST(JsonReader, DoublesFollowTheirDigits)
{
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"0.1234567891", 0.1234567891},  // every digit counts
        {"0.1234567899", 0.1234567899},
        {"0.1", 0.1},
        {"0.3333333333333333", 1.0 / 3.0},  // the shortest text of a double gives it back
        {"1e-07", 1e-7},
        {"2.2250738585072014e-308", DBL_MIN},
        {"1.7976931348623157e+308", DBL_MAX},
        {"12.345678", 12.345678},   // six decimals, as older files hold them
        {"0.000000", 0.0},
        {"-0.0", -0.0},
        {"12.000001", 12.000001},
        {"1e20", 1e20},
        {"18446744073709551615.5", 18446744073709551615.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        json_value v;
        ASSERT_TRUE(v.Parse(std::string(c.text)));
        double d = 0;
        ASSERT_TRUE(v.GetDouble(d, false));
        EXPECT_EQ(d, c.expected);
        // Minus zero equals zero in the comparison above, so only the sign bit tells "-0.0" from
        // "0.000000".
        EXPECT_EQ(std::signbit(d), std::signbit(c.expected));
    }
}

TEST(JsonReader, Strings)
{
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"short escapes", "\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", "\"/\\\b\f\n\r\t"},
        {"\\u00e9", "\"\\u00e9\"", "\xC3\xA9"},
        {"\\u upper-case digits", "\"\\u20AC\"", "\xE2\x82\xAC"},
        {"escaped pair", "\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"four-byte sequence", "\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
        {"two- and three-byte sequences", "\"\xC3\xA9\xE2\x82\xAC\"", "\xC3\xA9\xE2\x82\xAC"},
        {"high surrogate waits for the next escape", "\"\\ud83dabc\\ude00\"", "abc\xF0\x9F\x98\x80"},
        {"unpaired high surrogate at the end is dropped", "\"x\\ud83d\"", "x"},
        {"lone low surrogate", "\"\\ude00\"", "\xED\xB8\x80"},
        {"lone continuation byte", "\"\x80\"", "\xC2\x80"},
        {"raw line feed and tab kept", "\"a\nb\tc\"", "a\nb\tc"},
        {"\\u0000", "\"a\\u0000b\"", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json_value v;
        ASSERT_TRUE(v.Parse(c.text));
        std::string bytes;
        ASSERT_TRUE(v.GetString(bytes, false));
        EXPECT_EQ(bytes, c.bytes);

        Decoded d = Decode(c.text);
        ASSERT_NE(d.value, nullptr) << d.error;
        ASSERT_TRUE(d.value->GetString(bytes, false));
        EXPECT_EQ(bytes, c.bytes);
    }
}

// Strings longer than the decoder's own buffer move it to the heap.
TEST(JsonReader, LongStrings)
{
    std::string ascii(200000, 'a');
    // One different letter far inside shows a lost or shifted block, which a run of equal letters
    // would hide as long as the length was right.
    ascii[150000] = 'b';
    std::string wide;
    // Each round adds six bytes but three UTF-16 units, so 420000 bytes of text decode to 210000
    // units, and the growing buffer meets both two-byte and four-byte sequences.
    for (int i = 0; i < 70000; ++i) wide += "\xC3\xA9\xF0\x9F\x98\x80";
    for (const std::string& s : {ascii, wide}) {
        json_value v;
        // A short and a second long string follow the first, to show that strings decoded after a
        // long one are not mixed with what it left.
        ASSERT_TRUE(v.Parse("[\"" + s + "\",\"short\",\"" + s + "\"]"));
        ASSERT_EQ(v.Size(), 3);
        std::string back;
        EXPECT_TRUE(v.At(0).GetString(back, false));
        EXPECT_TRUE(back == s);
        EXPECT_TRUE(v.At(2).GetString(back, false));
        EXPECT_TRUE(back == s);

        Decoded d = Decode("\"" + s + "\"");
        ASSERT_NE(d.value, nullptr);
        EXPECT_TRUE(d.value->GetString(back, false));
        EXPECT_TRUE(back == s);
    }
    // The text ends inside a string that has outgrown the buffer, so the error must be found on
    // the heap path too.
    Decoded cut = Decode("\"" + ascii);
    EXPECT_EQ(cut.error, "Unmatched ''\"' when when decoding 'string'");
}

// A crafted document must fail with a message, not exhaust the stack.
TEST(JsonReader, NestingDepthIsLimited)
{
    // Arrays and objects must count towards the same limit; the object form needs a key before
    // each further level.
    for (const char* open : {"[", "{\"k\":"}) {
        SCOPED_TRACE(open);
        const char* close = open[0] == '[' ? "]" : "}";
        std::string deepest, tooDeep;
        // Exactly kJsonMaxDepth levels, the deepest nesting that is still accepted.
        for (int i = 0; i < kJsonMaxDepth; ++i) deepest += open;
        deepest += "1";
        for (int i = 0; i < kJsonMaxDepth; ++i) deepest += close;
        json_value v;
        EXPECT_TRUE(v.Parse(deepest));

        // The <= adds one level, which is the smallest depth that must be refused. The closing
        // brackets match, so depth is the only possible reason to fail.
        for (int i = 0; i <= kJsonMaxDepth; ++i) tooDeep += open;
        tooDeep += "1";
        for (int i = 0; i <= kJsonMaxDepth; ++i) tooDeep += close;
        Decoded d = Decode(tooDeep);
        EXPECT_EQ(d.value, nullptr);
        EXPECT_EQ(d.error, "Nesting too deep when decoding array or object");
        EXPECT_FALSE(v.Parse(tooDeep));
    }
    // The brackets are never closed, so this text could not succeed anyway; what counts is that
    // Parse returns at all.
    std::string bomb(1000000, '[');
    json_value v;
    EXPECT_FALSE(v.Parse(bomb));
}

TEST(JsonReader, ParseReplacesTheValueOnlyOnSuccess)
{
    json_value v;
    v["old"] = json_value::FromInt(1);
    ASSERT_TRUE(v.Parse(std::string("[1]")));
    EXPECT_TRUE(v.IsArray());
    // This text fails only after the array and its first element have been read, so a Parse that
    // built straight into v would leave a changed value behind.
    EXPECT_FALSE(v.Parse(std::string("[1")));
    EXPECT_EQ(Compact(v), "[1]");
}

// A wide text is encoded as UTF-8 before decoding, so characters beyond
// Latin-1 survive.
TEST(JsonReader, WideTextIsReadAsUtf8)
{
    json_value v;
    // A successful Parse must not write to the error text, which the comparison after it checks.
    std::wstring error = L"untouched";
    ASSERT_TRUE(v.Parse(std::wstring(L"{\"\u00e9\":\"\u20ac \U0001F600\"}"), error));
    EXPECT_EQ(error, L"untouched");
    std::wstring text;
    // Member names are kept as UTF-8, so a key given as a wide character is looked up by its two
    // bytes.
    ASSERT_TRUE(v.Get("\xC3\xA9").GetString(text, false));
    EXPECT_EQ(text, L"\u20ac \U0001F600");
    EXPECT_FALSE(v.Parse(std::wstring(L"{\u0100"), error));
    EXPECT_EQ(error, L"No JSON decoded");
}

// What either writer writes reads back to an equal tree (unsigned values up
// to 2147483647 as integers, undefined members gone).
TEST(JsonReader, WrittenTextReadsBack)
{
    json_value tree;
    tree["ints"].Append(0);
    // Written as a difference because 2147483648 does not fit an int: with a plain minus sign the
    // expression would have a wider type and would not match the int overload.
    tree["ints"].Append(-2147483647 - 1);
    tree["ints"].Append(2147483647);
    // Both values lie above 2147483647. A smaller unsigned value would read back as an Int, and
    // the IsUInt check below would fail.
    tree["uints"].Append(json_value::FromUInt(4294967295u));
    tree["uints"].Append(json_value::FromUInt(2147483648u));
    tree["doubles"].Append(1.5);
    tree["doubles"].Append(-0.000001);
    tree["doubles"].Append(1e20);
    tree["doubles"].Append(-123456789.123456);
    tree["doubles"].Append(1.0 / 3.0);
    tree["doubles"].Append(20.0);
    tree["text"] = json_value::FromString("tab\there \"quoted\" back\\slash \x01 \xC3\xA9 \xF0\x9F\x98\x80");
    tree["key \"with\" \\ and\nline"] = json_value::FromBool(false);
    tree["nested"]["deeper"]["deepest"] = json_value::MakeNull();
    tree["nested"]["empty"] = json_value::MakeObject();
    // Naming a member with operator[] creates it, and without an assignment it stays undefined.
    // Both writers must leave it out, as the HasMember check at the end confirms.
    tree["nested"]["gone"];
    tree["list of objects"].Append(json_value::MakeObject());
    tree["list of objects"].At(0)["x"] = json_value::FromDouble(2.0);

    // The compact text is the measure for both rounds: trees are compared through what they write,
    // so a difference of kind that does not show in the text needs the separate checks at the end.
    const std::string expected = Compact(tree);
    std::string pretty;
    tree.ToString(pretty);
    for (const std::string& text : {pretty, expected}) {
        json_value back;
        ASSERT_TRUE(back.Parse(text)) << text;
        EXPECT_EQ(Compact(back), expected);
    }
    json_value back;
    ASSERT_TRUE(back.Parse(expected));
    EXPECT_TRUE(back.Get("uints").At(1).IsUInt());
    EXPECT_TRUE(back.Get("doubles").At(5).IsDouble());  // 20.0 stays a double
    EXPECT_TRUE(back.Get("ints").At(1).IsInt());
    EXPECT_FALSE(back.Get("nested").HasMember("gone"));
}

}  // namespace

}  // namespace json_reader_test
