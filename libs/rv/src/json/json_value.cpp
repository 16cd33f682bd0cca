/*
 * Holds one JSON value as a type tag beside an integer, a double, a string, a key-ordered member
 * map and an element vector; the tag decides which of them count. Setters go through Clear, so the
 * unused fields are back at their defaults. Children are owned through unique_ptr, copies are deep
 * and moves are swaps. Getters report a type that does not fit by returning false with the output
 * untouched. Const lookups never create members, while operator[] does and turns the value into an
 * object first.
 */
#include "rv/json_value.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rv/assert.h"
#include "rv/exception.h"
#include "rv/str.h"

namespace {

// The value that Get hands out for an absent member; built on first use.
const json_value& SharedUndefined()
{
    static const json_value undefined;
    return undefined;
}

// Leading decimal integer of a text as the C library's atol reads it (white
// space, an optional sign, digits; 0 when there is none), clamped to the
// 32-bit range so that overflow never wraps.
long long LeadingInteger32(const std::string& text)
{
    // strtoll itself stops at the long long limits, so 99999999999999999999 also ends up as
    // 2147483647; 12abc gives 12.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value;
}

// floor(value) as a signed 32-bit integer for value <= 2147483647.0; below
// the range and NaN give -2147483648.
std::int32_t FloorToInt32(double value)
{
    double f = std::floor(value);
    // Written as a negated >= so that NaN, for which the comparison is false, takes this branch.
    if (!(f >= static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<std::int32_t>(f);
}

}  // namespace

json_value::json_value(const json_value& other)
    : type_(other.type_), int_(other.int_), double_(other.double_), string_(other.string_)
{
    if (!other.elements_.empty()) {
        elements_.reserve(other.elements_.size());
        for (const auto& e : other.elements_) elements_.push_back(std::make_unique<json_value>(*e));
    }
    // The source map is already in key order, so each insertion goes at the end without a search.
    for (const auto& [key, value] : other.members_)
        members_.emplace_hint(members_.end(), key, std::make_unique<json_value>(*value));
}

// Takes other's content by swapping with a freshly constructed value; other is left with that
// initial content.
json_value::json_value(json_value&& other) noexcept
{
    Swap(other);
}

json_value& json_value::operator=(const json_value& other)
{
    // Copy first: other may be this value or one of its descendants.
    json_value copy(other);
    Swap(copy);
    return *this;
}

json_value& json_value::operator=(json_value&& other) noexcept
{
    // Take other over before dropping the old content, which may hold other.
    json_value taken(std::move(other));
    // Moving a value onto itself keeps its content, since taken holds it and gives it back.
    Swap(taken);
    return *this;
}

json_value::~json_value() = default;

// Deletes all members and elements, so references to them are dead afterwards.
void json_value::Clear()
{
    type_ = json_type::Undefined;
    int_ = 0;
    double_ = 0.0;
    string_.clear();
    members_.clear();
    elements_.clear();
}

// Children change owner by pointer, so references to them stay valid.
void json_value::Swap(json_value& other) noexcept
{
    std::swap(type_, other.type_);
    std::swap(int_, other.int_);
    std::swap(double_, other.double_);
    string_.swap(other.string_);
    members_.swap(other.members_);
    elements_.swap(other.elements_);
}

json_value json_value::FromDouble(double value)
{
    json_value v;
    v.SetDouble(value);
    return v;
}

json_value json_value::FromFloat(float value)
{
    json_value v;
    v.SetFloat(value);
    return v;
}

json_value json_value::FromInt(int value)
{
    json_value v;
    v.SetInt(value);
    return v;
}

json_value json_value::FromUInt(unsigned value)
{
    json_value v;
    v.SetUInt(value);
    return v;
}

json_value json_value::FromBool(bool value)
{
    json_value v;
    v.SetBool(value);
    return v;
}

json_value json_value::FromString(const std::string& utf8)
{
    json_value v;
    v.SetString(utf8);
    return v;
}

json_value json_value::FromWString(const std::wstring& text)
{
    json_value v;
    v.SetString(text);
    return v;
}

json_value json_value::MakeArray()
{
    json_value v;
    v.SetArray();
    return v;
}

json_value json_value::MakeObject()
{
    json_value v;
    v.SetObject();
    return v;
}

json_value json_value::MakeNull()
{
    json_value v;
    v.SetNull();
    return v;
}

void json_value::SetNull()
{
    Clear();
    type_ = json_type::Null;
}

void json_value::SetBool(bool value)
{
    Clear();
    type_ = json_type::Bool;
    int_ = value ? 1 : 0;
}

void json_value::SetInt(int value)
{
    Clear();
    type_ = json_type::Int;
    int_ = value;
}

void json_value::SetUInt(unsigned value)
{
    Clear();
    type_ = json_type::UInt;
    // The 32 bits are kept in the signed int_: 4294967295 is stored as -1, and readers must cast
    // back to unsigned.
    int_ = static_cast<std::int32_t>(value);
}

void json_value::SetDouble(double value)
{
    Clear();
    type_ = json_type::Double;
    double_ = value;
}

void json_value::SetFloat(float value)
{
    SetDouble(static_cast<double>(value));
    // Set after SetDouble, whose Clear resets int_. The mark makes the writer use the float's own
    // short text, 0.1 for 0.1f; the getters ignore it.
    int_ = kSingleDouble;
}

void json_value::SetString(const std::string& utf8)
{
    std::string copy(utf8);  // utf8 may be this value's own string
    Clear();
    type_ = json_type::String;
    string_.swap(copy);
}

void json_value::SetString(const char* utf8)
{
    SetString(std::string(utf8 ? utf8 : ""));
}

void json_value::SetString(const std::wstring& text)
{
    // A surrogate pair becomes one 4-byte sequence, deliberately: a 3-byte sequence per half is not valid UTF-8.
    std::string utf8;
    WideToUtf8(utf8, text);
    Clear();
    type_ = json_type::String;
    string_.swap(utf8);
}

void json_value::SetString(const wchar_t* text)
{
    SetString(std::wstring(text ? text : L""));
}

void json_value::SetArray()
{
    Clear();
    type_ = json_type::Array;
}

void json_value::SetObject()
{
    Clear();
    type_ = json_type::Object;
}

// With convert, numbers other than zero are true, NaN included; strings are refused.
bool json_value::GetBool(bool& out, bool convert) const
{
    if (type_ == json_type::Bool) {
        out = int_ != 0;
        return true;
    }
    if (!convert) return false;
    switch (type_) {
    case json_type::Int:
    case json_type::UInt: out = int_ != 0; return true;
    case json_type::Double: out = double_ != 0.0; return true;
    default: return false;
    }
}

bool json_value::GetInt(int& out, bool convert) const
{
    if (type_ == json_type::Int) {
        out = int_;
        return true;
    }
    if (!convert) return false;
    switch (type_) {
    case json_type::Bool: out = int_; return true;
    case json_type::UInt:
        // Values above 2147483647 sit in int_ as negatives, so the test is made on the unsigned
        // form.
        if (static_cast<std::uint32_t>(int_) > static_cast<std::uint32_t>(INT_MAX)) return false;
        out = int_;
        return true;
    case json_type::Double:
        // Too large is refused, but too small and NaN pass on and become -2147483648; -1.5 gives
        // -2.
        if (double_ > 2147483647.0) return false;
        out = FloorToInt32(double_);
        return true;
    // Succeeds for any text: abc gives 0.
    case json_type::String: out = static_cast<int>(LeadingInteger32(string_)); return true;
    default: return false;
    }
}

// Conversions pass through the signed range: Int -1 gives 4294967295, Double 3000000000 is
// refused, and the text 4294967295 gives 2147483647.
bool json_value::GetUInt(unsigned& out, bool convert) const
{
    if (type_ == json_type::UInt) {
        out = static_cast<unsigned>(int_);
        return true;
    }
    if (!convert) return false;
    switch (type_) {
    case json_type::Bool:
    case json_type::Int: out = static_cast<unsigned>(int_); return true;
    case json_type::Double:
        if (double_ > 2147483647.0) return false;
        out = static_cast<unsigned>(FloorToInt32(double_));
        return true;
    case json_type::String:
        out = static_cast<unsigned>(static_cast<int>(LeadingInteger32(string_)));
        return true;
    default: return false;
    }
}

bool json_value::GetDouble(double& out, bool convert) const
{
    if (type_ == json_type::Double) {
        out = double_;
        return true;
    }
    if (!convert) return false;
    switch (type_) {
    case json_type::Bool:
    case json_type::Int: out = int_; return true;
    case json_type::UInt: out = static_cast<std::uint32_t>(int_); return true;
    case json_type::String: out = ParseNumber(string_.c_str()); return true;
    default: return false;
    }
}

// The convert flag has no effect here: numbers are not turned into text.
bool json_value::GetString(std::string& out, bool) const
{
    if (type_ != json_type::String) return false;
    out = string_;
    return true;
}

bool json_value::GetString(std::wstring& out, bool) const
{
    if (type_ != json_type::String) return false;
    Utf8ToWide(out, string_);
    return true;
}

// A value of another type loses its content here, so operator[] or SetMember on an array drops its
// elements.
void json_value::MakeObjectIfNot()
{
    if (type_ != json_type::Object) SetObject();
}

void json_value::MakeArrayIfNot()
{
    if (type_ != json_type::Array) SetArray();
}

// Returns the member, adding an Undefined one when absent. The writers skip Undefined members, so
// a mere lookup leaves no trace in an object's text.
json_value& json_value::Member(const char* key, std::size_t length)
{
    MakeObjectIfNot();
    std::string_view k(key, length);
    auto it = members_.lower_bound(k);
    // lower_bound also gives the insertion place, and the key string is built only when a member
    // is added.
    if (it == members_.end() || it->first != k)
        it = members_.emplace_hint(it, std::string(k), std::make_unique<json_value>());
    return *it->second;
}

const json_value* json_value::Find(const char* key, std::size_t length) const
{
    if (type_ != json_type::Object) return nullptr;
    auto it = members_.find(std::string_view(key, length));
    return it == members_.end() ? nullptr : it->second.get();
}

json_value& json_value::operator[](const char* key)
{
    RV_ASSERT(key != nullptr);
    return Member(key, std::strlen(key));
}

json_value& json_value::operator[](const std::string& key)
{
    return Member(key.data(), key.size());
}

// An absent member, a null key or a value that is no object gives the shared undefined value, so
// Get("a").Get("b") needs no test in between.
const json_value& json_value::Get(const char* key) const
{
    const json_value* found = key ? Find(key, std::strlen(key)) : nullptr;
    return found ? *found : SharedUndefined();
}

const json_value& json_value::Get(const std::string& key) const
{
    const json_value* found = Find(key.data(), key.size());
    return found ? *found : SharedUndefined();
}

// True also for a member that operator[] created and nobody set, although Get(key).IsDefined() is
// false for it.
bool json_value::HasMember(const char* key) const
{
    return key && Find(key, std::strlen(key)) != nullptr;
}

bool json_value::HasMember(const std::string& key) const
{
    return Find(key.data(), key.size()) != nullptr;
}

bool json_value::RemoveMember(const char* key)
{
    return key && RemoveKey(key);
}

bool json_value::RemoveMember(const std::string& key)
{
    return RemoveKey(key);
}

bool json_value::RemoveKey(std::string_view key)
{
    if (type_ != json_type::Object) return false;
    auto it = members_.find(key);
    if (it == members_.end()) return false;
    members_.erase(it);
    return true;
}

void json_value::SetMember(std::string key, std::unique_ptr<json_value> value)
{
    RV_ASSERT(value != nullptr);
    MakeObjectIfNot();
    // Members usually arrive in key order (the writers emit them so): append
    // at the end without a search then.
    if (members_.empty() || members_.rbegin()->first < key) {
        members_.emplace_hint(members_.end(), std::move(key), std::move(value));
        return;
    }
    // A key out of order or already present comes here; for a duplicate the later value wins.
    auto [it, inserted] = members_.try_emplace(std::move(key), nullptr);
    it->second.swap(value);  // the old value, if any, is deleted on return
}

int json_value::MemberCount() const
{
    return type_ == json_type::Object ? static_cast<int>(members_.size()) : 0;
}

// Walks the map from its start, so visiting all members by index takes quadratic time. An index
// out of range gives an empty name.
std::string json_value::GetMemberName(int i) const
{
    if (type_ != json_type::Object || i < 0 || i >= MemberCount()) return {};
    auto it = members_.begin();
    std::advance(it, i);
    return it->first;
}

void json_value::Append(const json_value& value)
{
    // Copy first: value may be this array or one of its elements.
    auto copy = std::make_unique<json_value>(value);
    MakeArrayIfNot();
    elements_.push_back(std::move(copy));
}

// Takes ownership. Null is not allowed: the writers and the copy constructor dereference elements
// without a test.
void json_value::Append(std::unique_ptr<json_value> value)
{
    RV_ASSERT(value != nullptr);
    MakeArrayIfNot();
    elements_.push_back(std::move(value));
}

void json_value::Append(int value)
{
    Append(std::make_unique<json_value>(FromInt(value)));
}

void json_value::Append(const std::string& utf8)
{
    Append(std::make_unique<json_value>(FromString(utf8)));
}

// Without this overload a char pointer would convert to bool and pick Append(bool).
void json_value::Append(const char* utf8)
{
    Append(std::string(utf8 ? utf8 : ""));
}

void json_value::Append(double value)
{
    Append(std::make_unique<json_value>(FromDouble(value)));
}

void json_value::Append(bool value)
{
    Append(std::make_unique<json_value>(FromBool(value)));
}

int json_value::Size() const
{
    return type_ == json_type::Array ? static_cast<int>(elements_.size()) : 0;
}

// Makes room only; type and Size stay the same.
void json_value::Reserve(int n)
{
    if (n > 0) elements_.reserve(static_cast<std::size_t>(n));
}

// A value that is not an array has Size 0 and so throws for every index. The reference survives
// later Appends, because elements are separate heap objects, but not the element's removal.
json_value& json_value::At(int i)
{
    if (i < 0 || i >= Size()) throw rv::Exception("JSON array index out of range");
    return *elements_[static_cast<std::size_t>(i)];
}

const json_value& json_value::At(int i) const
{
    if (i < 0 || i >= Size()) throw rv::Exception("JSON array index out of range");
    return *elements_[static_cast<std::size_t>(i)];
}

// Later elements move down by one index, so a loop that erases must not step forward after it.
void json_value::EraseElement(int i)
{
    if (i < 0 || i >= Size()) throw rv::Exception("JSON array index out of range");
    elements_.erase(elements_.begin() + i);
}
