/*
 * Checks json_value on its own, mostly without the parser: which kind a value has, how setters,
 * Append and operator[] change it, and what the getters give with and without conversion. The
 * getter tests share one row type and start from a marked output, so that a failed call is seen to
 * leave it alone. The rest covers member order, reading through absent levels, deep copies,
 * assignment from inside the same tree, stable element addresses, index errors and swapping, often
 * by comparing the compact text of the tree.
 */
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "rv/exception.h"

namespace json_value_test {

namespace {

// NaN is unequal even to itself, so it serves only as input and no row expects it back.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Which of the nine kind tests hold, as a string of letters in a fixed order.
std::string Kinds(const json_value& v)
{
    std::string k;
    if (v.IsDefined()) k += 'D';
    if (v.IsNull()) k += 'n';
    if (v.IsBool()) k += 'b';
    if (v.IsInt()) k += 'i';
    if (v.IsUInt()) k += 'u';
    if (v.IsDouble()) k += 'd';
    if (v.IsString()) k += 's';
    if (v.IsArray()) k += 'a';
    if (v.IsObject()) k += 'o';
    return k;
}

// A defined value must answer to D and exactly one further letter, and an undefined one to none.
// Both string factories give the same kind, as wide text is not a kind of its own.
TEST(JsonValue, EachFactoryGivesExactlyOneKind)
{
    struct Case {
        const char* name;
        json_value value;
        json_type type;
        const char* kinds;
    } cases[] = {
        {"default", json_value(), json_type::Undefined, ""},
        {"null", json_value::MakeNull(), json_type::Null, "Dn"},
        {"bool", json_value::FromBool(false), json_type::Bool, "Db"},
        {"int", json_value::FromInt(-3), json_type::Int, "Di"},
        {"uint", json_value::FromUInt(3), json_type::UInt, "Du"},
        {"double", json_value::FromDouble(0.5), json_type::Double, "Dd"},
        {"string", json_value::FromString("x"), json_type::String, "Ds"},
        {"wstring", json_value::FromWString(L"x"), json_type::String, "Ds"},
        {"array", json_value::MakeArray(), json_type::Array, "Da"},
        {"object", json_value::MakeObject(), json_type::Object, "Do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(Kinds(c.value), c.kinds);
    }
}

TEST(JsonValue, SettersDiscardMembersAndElements)
{
    json_value v;
    v["a"] = json_value::FromInt(1);
    v.SetInt(7);
    // Counting on a value of another kind gives 0 and does not throw, so these calls can follow a
    // change of kind.
    EXPECT_EQ(v.MemberCount(), 0);
    EXPECT_FALSE(v.HasMember("a"));
    // Append on a plain number discards it and starts an empty array, so the array holds 1 and 2
    // but not 7.
    v.Append(1);
    v.Append(2);
    v.SetString("s");
    EXPECT_EQ(v.Size(), 0);
    v.Append(1);
    v["k"] = json_value::FromBool(true);  // operator[] on an array
    EXPECT_EQ(v.Size(), 0);
    EXPECT_EQ(v.MemberCount(), 1);
    v.Append(2);  // Append on an object
    EXPECT_EQ(v.MemberCount(), 0);
    EXPECT_EQ(v.Size(), 1);
    v.Clear();
    EXPECT_FALSE(v.IsDefined());
}

TEST(JsonValue, OperatorIndexOnAnArrayMakesAnObjectWithOneUndefinedMember)
{
    json_value v = json_value::MakeArray();
    v.Append(5);
    // operator[] changes the value it is used on: the array with its 5 is gone and an object takes
    // its place. The new member stays undefined until something is assigned to it, so code that
    // only wants to look should call Get.
    json_value& m = v["x"];
    EXPECT_TRUE(v.IsObject());
    EXPECT_EQ(v.MemberCount(), 1);
    EXPECT_FALSE(m.IsDefined());
}

TEST(JsonValue, WideStringsAreStoredAsUtf8)
{
    // Two characters become five bytes: U+00E9 gives C3 A9 and U+20AC gives E2 82 AC.
    json_value v = json_value::FromWString(L"\u00e9\u20ac");
    std::string bytes;
    ASSERT_TRUE(v.GetString(bytes, false));
    EXPECT_EQ(bytes, "\xC3\xA9\xE2\x82\xAC");
    std::wstring wide;
    ASSERT_TRUE(v.GetString(wide, false));
    EXPECT_EQ(wide, L"\u00e9\u20ac");
    v.SetString(L"\u00b5m");
    ASSERT_TRUE(v.GetString(bytes, true));
    EXPECT_EQ(bytes, "\xC2\xB5m");
    // The cast picks the narrow overload, as a bare nullptr would fit the wide one equally well. A
    // null pointer is stored as an empty string, so the value is still a string.
    v.SetString(static_cast<const char*>(nullptr));
    ASSERT_TRUE(v.GetString(bytes, false));
    EXPECT_EQ(bytes, "");
}

// One getter call on a stored value: whether it succeeds and what it gives.
struct GetterCase {
    const char* name;
    json_value stored;
    // Passed on to the getter. When false, the getter succeeds only if the stored kind is its own.
    bool convert;
    bool ok;
    // A double holds each 32-bit int and unsigned exactly, so one field serves all the getters. It
    // is not used when ok is false.
    double expected;  // compared exactly after conversion to the getter's type
};

TEST(JsonValue, GetIntConversions)
{
    // Doubles are rounded down, not towards zero, so -2.1 gives -3. Those above INT_MAX are
    // refused, while those below INT_MIN and NaN give INT_MIN. Strings are read from the front:
    // blanks and a sign are accepted, reading stops at the first character that is no digit, and
    // too large a number is clamped.
    const GetterCase cases[] = {
        {"int exact", json_value::FromInt(-5), false, true, -5},
        {"double without convert", json_value::FromDouble(2.0), false, false, 0},
        {"bool true", json_value::FromBool(true), true, true, 1},
        {"uint at int max", json_value::FromUInt(2147483647u), true, true, 2147483647},
        {"uint above int max", json_value::FromUInt(4000000000u), true, false, 0},
        {"double 2.9 floors", json_value::FromDouble(2.9), true, true, 2},
        {"double -2.1 floors", json_value::FromDouble(-2.1), true, true, -3},
        {"double at int max", json_value::FromDouble(2147483647.0), true, true, 2147483647},
        {"double above int max", json_value::FromDouble(3000000000.0), true, false, 0},
        {"double below int min", json_value::FromDouble(-3e9), true, true, INT_MIN},
        {"double NaN", json_value::FromDouble(kNaN), true, true, INT_MIN},
        {"string 12abc", json_value::FromString("12abc"), true, true, 12},
        {"string of letters", json_value::FromString("abc"), true, true, 0},
        {"string with blanks and sign", json_value::FromString("  -42"), true, true, -42},
        {"string beyond 32 bits clamps", json_value::FromString("99999999999"), true, true, INT_MAX},
        {"string without convert", json_value::FromString("12"), false, false, 0},
        {"null", json_value::MakeNull(), true, false, 0},
        {"array", json_value::MakeArray(), true, false, 0},
        {"object", json_value::MakeObject(), true, false, 0},
        {"undefined", json_value(), true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An arbitrary start value that no row expects, so a getter that fails and still writes is
        // caught.
        int out = 1234567;
        EXPECT_EQ(c.stored.GetInt(out, c.convert), c.ok);
        EXPECT_EQ(out, c.ok ? static_cast<int>(c.expected) : 1234567);
    }
}

TEST(JsonValue, GetUIntConversions)
{
    // Negative numbers wrap modulo 2 to the power 32, so -1 gives 4294967295, be it an int, a
    // double or a string. Doubles keep to the range of GetInt: 3e9 is refused although an unsigned
    // could hold it.
    const GetterCase cases[] = {
        {"uint exact", json_value::FromUInt(4000000000u), false, true, 4000000000.0},
        {"int without convert", json_value::FromInt(1), false, false, 0},
        {"int -1 wraps", json_value::FromInt(-1), true, true, 4294967295.0},
        {"bool", json_value::FromBool(true), true, true, 1},
        {"double keeps bits", json_value::FromDouble(-1.0), true, true, 4294967295.0},
        {"double 7.8", json_value::FromDouble(7.8), true, true, 7},
        {"double above int max", json_value::FromDouble(3e9), true, false, 0},
        {"string", json_value::FromString("17"), true, true, 17},
        {"string -1", json_value::FromString("-1"), true, true, 4294967295.0},
        {"null", json_value::MakeNull(), true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned out = 1234567;
        EXPECT_EQ(c.stored.GetUInt(out, c.convert), c.ok);
        EXPECT_EQ(out, c.ok ? static_cast<unsigned>(c.expected) : 1234567u);
    }
}

TEST(JsonValue, GetBoolConversions)
{
    // Whatever differs from zero is true, and NaN does. Strings do not convert, not even "true".
    const GetterCase cases[] = {
        {"bool exact", json_value::FromBool(true), false, true, 1},
        {"int without convert", json_value::FromInt(1), false, false, 0},
        {"int 5", json_value::FromInt(5), true, true, 1},
        {"uint 0", json_value::FromUInt(0), true, true, 0},
        {"double 0.0", json_value::FromDouble(0.0), true, true, 0},
        {"double NaN", json_value::FromDouble(kNaN), true, true, 1},
        {"string true", json_value::FromString("true"), true, false, 0},
        {"null", json_value::MakeNull(), true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bool has no spare value to mark it with, so each row runs from both starts; with one
        // start, a failed call that wrote the same value would go unnoticed.
        for (bool initial : {false, true}) {
            bool out = initial;
            EXPECT_EQ(c.stored.GetBool(out, c.convert), c.ok);
            EXPECT_EQ(out, c.ok ? c.expected != 0 : initial);
        }
    }
}

TEST(JsonValue, GetDoubleConversions)
{
    // A decimal comma is read like a point, so "-12,5e1" is -12.5 times 10, or -125. The unsigned
    // row lies above INT_MAX and would come out negative if it were converted through an int.
    const GetterCase cases[] = {
        {"double exact", json_value::FromDouble(-0.25), false, true, -0.25},
        {"int without convert", json_value::FromInt(1), false, false, 0},
        {"bool", json_value::FromBool(true), true, true, 1.0},
        {"int", json_value::FromInt(-3), true, true, -3.0},
        {"uint above int max", json_value::FromUInt(4000000000u), true, true, 4000000000.0},
        {"string with point", json_value::FromString("1.5"), true, true, 1.5},
        {"string with comma", json_value::FromString("-12,5e1"), true, true, -125.0},
        {"string of letters", json_value::FromString("abc"), true, true, 0.0},
        {"array", json_value::MakeArray(), true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out = 99.0;
        EXPECT_EQ(c.stored.GetDouble(out, c.convert), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : 99.0);
    }
}

TEST(JsonValue, NothingButAStringConvertsToAString)
{
    // Even with conversion allowed, numbers, bools and null are not turned into text, and both
    // outputs keep what they had.
    for (const json_value& v : {json_value::FromInt(1), json_value::FromDouble(1.0), json_value::MakeNull(),
                                json_value::FromBool(true), json_value()}) {
        std::string narrow = "kept";
        std::wstring wide = L"kept";
        EXPECT_FALSE(v.GetString(narrow, true));
        EXPECT_FALSE(v.GetString(wide, true));
        EXPECT_EQ(narrow, "kept");
        EXPECT_EQ(wide, L"kept");
    }
}

TEST(JsonValue, MembersAreOrderedByUnsignedBytes)
{
    json_value v;
    for (const char* key : {"z", "a", "M", "Recent1", "Recent0", "LastOpenPath", "GLOBAL_PREFS", "\xC3\xA9", "Rec"})
        v[key] = json_value::FromInt(1);
    // The upper-case names come before the lower-case ones, a name comes before the longer ones it
    // begins, and byte C3 comes last. Compared as signed chars, C3 would be negative and come
    // first.
    const char* expected[] = {"GLOBAL_PREFS", "LastOpenPath", "M", "Rec", "Recent0", "Recent1", "a", "z", "\xC3\xA9"};
    ASSERT_EQ(v.MemberCount(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v.GetMemberName(i), expected[i]) << i;
    // An index out of range gives an empty name, in contrast to At, which throws.
    EXPECT_EQ(v.GetMemberName(9), "");
    EXPECT_EQ(v.GetMemberName(-1), "");
    EXPECT_EQ(json_value::MakeArray().GetMemberName(0), "");
}

TEST(JsonValue, GetNeverModifiesAndReadsThroughAbsentLevels)
{
    json_value v;
    v["a"]["b"] = json_value::FromInt(3);
    const json_value& c = v;
    int out = 0;
    EXPECT_TRUE(c.Get("a").Get("b").GetInt(out, false));
    EXPECT_EQ(out, 3);

    // Each absent level gives an undefined value that can be asked again, so a long path needs no
    // check in between.
    const json_value& missing = c.Get("x").Get(std::string("y"));
    EXPECT_FALSE(missing.IsDefined());
    EXPECT_EQ(&missing, &c.Get("x"));                     // the one shared value
    // The temporary is still alive during the comparison, and the address belongs to the shared
    // value and not to it.
    EXPECT_EQ(&missing, &json_value::FromInt(1).Get("a"));  // also for a non-object
    EXPECT_FALSE(c.HasMember("x"));
    EXPECT_EQ(c.MemberCount(), 1);
    double d = 5.0;
    // Undefined converts to nothing, so a default set beforehand survives a read of an absent
    // member.
    EXPECT_FALSE(missing.GetDouble(d, true));
    EXPECT_EQ(d, 5.0);
}

TEST(JsonValue, SetMemberReplacesAndRemoveMemberReports)
{
    json_value v;
    v.SetMember("b", std::make_unique<json_value>(json_value::FromInt(1)));
    v.SetMember("a", std::make_unique<json_value>(json_value::FromInt(2)));
    // A name that exists is replaced in place of being added again, so the count stays at two.
    v.SetMember("b", std::make_unique<json_value>(json_value::FromInt(3)));
    ASSERT_EQ(v.MemberCount(), 2);
    int out = 0;
    EXPECT_TRUE(v.Get("b").GetInt(out, false));
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(v.RemoveMember("a"));
    // The second removal finds nothing and says so instead of throwing.
    EXPECT_FALSE(v.RemoveMember(std::string("a")));
    EXPECT_FALSE(json_value::FromInt(1).HasMember("a"));
    // Positions follow the sorted names, so removing "a" moves "b" from 1 to 0; an index kept
    // across a removal is no longer right.
    EXPECT_EQ(v.GetMemberName(0), "b");
}

TEST(JsonValue, CopiesAreDeep)
{
    json_value original;
    original["list"].Append(1);
    original["list"].Append(std::string("two"));
    // The changes to the copy below touch an existing element and add a new member, the two ways
    // in which shared nodes would show up in the original.
    json_value copy = original;
    copy["list"].At(0).SetInt(10);
    copy["extra"].SetNull();
    int out = 0;
    EXPECT_TRUE(original.Get("list").At(0).GetInt(out, false));
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(original.HasMember("extra"));
    std::string a, b;
    original.ToCompactString(a);
    json_value assigned;
    assigned = original;
    assigned.ToCompactString(b);
    EXPECT_EQ(a, b);
}

// Assigning a value from itself or from one of its own descendants, or
// appending an array to itself, reads the source after the target's old
// content is gone unless the copy is made first (AddressSanitizer reports it).
TEST(JsonValue, AssignmentFromItselfOrADescendantIsSafe)
{
    json_value v;
    v["a"]["b"] = json_value::FromInt(4);
    const json_value& self = v;
    v = self;
    std::string text;
    v.ToCompactString(text);
    EXPECT_EQ(text, "{\"a\":{\"b\":4}}");

    // The source is a part of the target. Its {"b":4} has to be taken out before the old members
    // of v are destroyed.
    v = v["a"];
    text.clear();
    v.ToCompactString(text);
    EXPECT_EQ(text, "{\"b\":4}");

    // The same with a move: the node moved from belongs to the tree that is being replaced, so its
    // content must be out before that tree goes.
    v = std::move(v["b"]);
    text.clear();
    v.ToCompactString(text);
    EXPECT_EQ(text, "4");

    json_value array;
    array.Append(1);
    // The copy is made before the array grows, so the new element is [1] and does not contain
    // itself.
    array.Append(array);
    // The argument refers to an element of the array that is growing; it too must be copied before
    // the storage changes.
    array.Append(array.At(1));
    text.clear();
    array.ToCompactString(text);
    EXPECT_EQ(text, "[1,[1],[1]]");
}

TEST(JsonValue, ElementsStayInPlaceWhileTheArrayGrows)
{
    json_value array;
    array.Append(0);
    // This reference is kept over 999 further appends. Code that holds on to the result of At
    // depends on elements not moving when the array needs more room.
    json_value& first = array.At(0);
    for (int i = 1; i < 1000; ++i) array.Append(i);
    first.SetString("still here");  // AddressSanitizer reports a moved element
    std::string out;
    EXPECT_TRUE(array.At(0).GetString(out, false));
    EXPECT_EQ(out, "still here");
}

TEST(JsonValue, EraseElementClosesTheGapAndIndexErrorsThrow)
{
    json_value array;
    for (int i = 0; i < 4; ++i) array.Append(i);
    array.EraseElement(1);
    ASSERT_EQ(array.Size(), 3);
    int out = 0;
    EXPECT_TRUE(array.At(1).GetInt(out, false));
    // From 0, 1, 2, 3 the element at index 1 is taken out, so 2 moves down into its place.
    EXPECT_EQ(out, 2);
    EXPECT_THROW(array.At(3), rv::Exception);
    EXPECT_THROW(array.At(-1), rv::Exception);
    EXPECT_THROW(array.EraseElement(3), rv::Exception);
    const json_value object = json_value::MakeObject();
    // At throws on a value that is no array, while Size simply gives 0 for it.
    EXPECT_THROW(object.At(0), rv::Exception);
    EXPECT_EQ(object.Size(), 0);
}

TEST(JsonValue, AppendOverloadsMakeTheirKinds)
{
    json_value array;
    // Only makes room: the text at the end shows the six appended values and no empty ones before
    // them.
    array.Reserve(6);
    array.Append(1);
    array.Append(std::string("s"));
    // Needs an overload of its own: without it the pointer would sooner convert to bool than to
    // std::string, and the element would be true.
    array.Append("c");
    array.Append(1.5);
    array.Append(true);
    // Hands an existing node over to the array, which owns it from then on.
    array.Append(std::make_unique<json_value>(json_value::MakeNull()));
    std::string text;
    array.ToCompactString(text);
    EXPECT_EQ(text, "[1,\"s\",\"c\",1.5,true,null]");
}

TEST(JsonValue, SwapExchangesEverything)
{
    // The two sides have different kinds, so a swap that exchanged only the kind or only the
    // content would fail one of the checks.
    json_value a = json_value::FromString("a");
    json_value b;
    b["k"].Append(2);
    a.Swap(b);
    EXPECT_TRUE(a.IsObject());
    EXPECT_EQ(a.Get("k").Size(), 1);
    std::string s;
    EXPECT_TRUE(b.GetString(s, false));
    EXPECT_EQ(s, "a");
}

}  // namespace

}  // namespace json_value_test
