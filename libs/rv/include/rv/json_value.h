#pragma once
// The program's in-memory model of structured data: one JSON value with its
// accessors, mutators and two text writers (pretty and compact), and the
// entry points of the text reader.
//
// Strings are stored as UTF-8 bytes; wide text is converted on the way in and
// out. Object members are kept ordered by key, compared byte by byte as
// unsigned values; that order is the order of iteration and of output.
// Every member and element is a separate heap object owned by its parent, so
// a reference to a child stays valid until that child is removed, replaced or
// its parent cleared.
//
// A value has no lock: several threads may read one value at once only while
// no thread changes it (operator[] counts as a change).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rv/json_archive.h"

class Dimension;
class CPolylinef;
struct BoundingBox;
struct CFace;
struct Point;
struct Point2d;
struct Pointf;

// The kind of a json_value, stored as a 32-bit integer.
enum class json_type : std::int32_t {
    Null = 0,       // null
    Bool = 1,       // true or false, held in the int field as 0 or 1
    Int = 2,        // signed 32-bit integer, in the int field
    UInt = 3,       // unsigned 32-bit integer, the int field's bits
    Double = 4,     // 64-bit IEEE double
    String = 5,     // UTF-8 bytes
    Array = 6,      // ordered elements
    Object = 7,     // members ordered by key
    Undefined = 8,  // absent: a default-constructed value; never written
};

class json_value {
public:
    // Undefined; int 0, double 0.0, empty string, no members, no elements.
    json_value() = default;
    // Deep copy.
    json_value(const json_value& other);
    // Takes over other's content; other is left undefined.
    json_value(json_value&& other) noexcept;
    // Deep copy. Safe when other is this value or lies inside it.
    json_value& operator=(const json_value& other);
    json_value& operator=(json_value&& other) noexcept;
    ~json_value();

    // Deletes every member and element (recursively); the value becomes undefined.
    void Clear();
    // Exchanges the whole content (kind, payload, members, elements).
    void Swap(json_value& other) noexcept;

    static json_value FromDouble(double value);
    static json_value FromFloat(float value);  // see SetFloat
    static json_value FromInt(int value);
    static json_value FromUInt(unsigned value);
    static json_value FromBool(bool value);
    static json_value FromString(const std::string& utf8);
    static json_value FromWString(const std::wstring& text);
    static json_value MakeArray();
    static json_value MakeObject();
    static json_value MakeNull();

    json_type GetType() const { return type_; }
    // Each is true for exactly one kind (an integer is not unsigned and the
    // other way round); IsDefined is true for every kind but undefined.
    bool IsDefined() const { return type_ != json_type::Undefined; }
    bool IsNull() const { return type_ == json_type::Null; }
    bool IsBool() const { return type_ == json_type::Bool; }
    bool IsInt() const { return type_ == json_type::Int; }
    bool IsUInt() const { return type_ == json_type::UInt; }
    bool IsDouble() const { return type_ == json_type::Double; }
    bool IsString() const { return type_ == json_type::String; }
    bool IsArray() const { return type_ == json_type::Array; }
    bool IsObject() const { return type_ == json_type::Object; }

    // Setters: each clears the value first, then stores kind and payload.
    void SetNull();
    void SetBool(bool value);
    void SetInt(int value);
    void SetUInt(unsigned value);
    void SetDouble(double value);
    // A double holding the float's value, written as the float's own
    // shortest text (see the writers); reads like any double.
    void SetFloat(float value);
    void SetString(const std::string& utf8);
    void SetString(const char* utf8);  // nullptr stores an empty string
    void SetString(const std::wstring& text);
    void SetString(const wchar_t* text);  // nullptr stores an empty string
    void SetArray();
    void SetObject();
    // A string: the length with four decimals and its unit (" mm" or " in").
    // The length must be set.
    void SetDimension(const Dimension& length);

    // Getters: true and out written on success; false with out untouched on
    // failure. Without convert only the exact kind succeeds. With convert:
    //   GetBool    from an integer, unsigned or double: value != 0 (NaN is true)
    //   GetInt     from a boolean: 0 or 1; from an unsigned: fails above
    //              2147483647; from a double: fails above 2147483647.0, else
    //              floor(value), with anything below -2147483648 and NaN giving
    //              -2147483648; from a string: its leading decimal integer
    //              (0 when it has none), clamped to the 32-bit range
    //   GetUInt    as GetInt, but an integer or double result keeps its 32 bits
    //              (-1 gives 4294967295) and an unsigned is exact
    //   GetDouble  from a boolean: 0.0 or 1.0; an integer or unsigned: its
    //              value; a string: its leading number with a point or a comma
    //              as decimal mark, whatever the process locale (0.0 when none)
    // Null, arrays, objects and undefined values never convert.
    bool GetBool(bool& out, bool convert) const;
    bool GetInt(int& out, bool convert) const;
    bool GetUInt(unsigned& out, bool convert) const;
    bool GetDouble(double& out, bool convert) const;
    // Strings only; the flag is ignored. The wide form decodes the UTF-8.
    bool GetString(std::string& out, bool convert) const;
    bool GetString(std::wstring& out, bool convert) const;
    // A string holding a length with its unit; the flag is ignored.
    bool GetDimension(Dimension& out, bool convert) const;

    // Objects.
    // Makes this value an empty object first when it is not one (discarding
    // its content), inserts an undefined member when the key is absent, and
    // returns the member.
    json_value& operator[](const char* key);
    json_value& operator[](const std::string& key);
    json_value& operator[](int) = delete;  // a literal 0 would be a null key
    // Never modifies: the member, or, when absent (always for a value that is
    // not an object), a shared undefined value that lives for the whole
    // process and must not be modified.
    const json_value& Get(const char* key) const;
    const json_value& Get(const std::string& key) const;
    bool HasMember(const char* key) const;
    bool HasMember(const std::string& key) const;
    // False when the member is absent.
    bool RemoveMember(const char* key);
    bool RemoveMember(const std::string& key);
    // Takes ownership of value (which must not be null); replaces an existing
    // member's value. A value that is not an object becomes an empty one first.
    void SetMember(std::string key, std::unique_ptr<json_value> value);
    // 0 for a value that is not an object.
    int MemberCount() const;
    // The key of the i-th member in key order; empty when this is not an
    // object or i is out of range.
    std::string GetMemberName(int i) const;

    // Arrays. Each Append makes this value an empty array first when it is
    // not one (discarding its content).
    void Append(const json_value& value);                // a deep copy
    void Append(std::unique_ptr<json_value> value);      // must not be null
    void Append(int value);
    void Append(const std::string& utf8);
    void Append(const char* utf8);
    void Append(double value);
    void Append(bool value);
    // 0 for a value that is not an array.
    int Size() const;
    // Reserves room for n elements.
    void Reserve(int n);
    // The i-th element; throws rv::Exception when i is outside 0 to Size() - 1.
    json_value& At(int i);
    const json_value& At(int i) const;
    // Removes the i-th element and closes the gap; throws rv::Exception when
    // i is outside 0 to Size() - 1.
    void EraseElement(int i);

    // Writers. Each appends to out and returns true, or returns false and
    // appends nothing for an undefined value; undefined members and elements
    // are skipped. Both always write valid JSON: control characters in
    // strings and keys are escaped, and a double that is not finite is
    // written as null. A double is written with the fewest digits that read
    // back to the same double (a float set with SetFloat: to the same float
    // once rounded), a point as decimal mark, and ".0" after a whole number
    // so that it reads back as a double: 20.0, 0.1, 2.54, 1e-07, 1e+20.
    // The pretty text at the given nesting level (indent: one tab per level).
    bool ToText(std::string& out, int level) const;
    // The pretty text at level 0.
    bool ToString(std::string& out) const;
    // No white space at all.
    bool ToCompactString(std::string& out) const;

    // Reader. True when a value was decoded: this value then holds it and its
    // previous content is gone; false leaves it unchanged (and sets error to
    // "No JSON decoded"). Text after the first value is ignored. A wide text
    // is encoded as UTF-8 first.
    bool Parse(const std::string& text);
    bool Parse(const std::string& text, std::wstring& error);
    bool Parse(const std::wstring& text, std::wstring& error);

    // Two-way typed access (see rv/json_archive.h). Called on the node that
    // holds, or is to hold, the variable. Writing stores the variable in the
    // node (a scalar replaces the node's content, a point or a box sets its
    // members) and returns true. Reading converts as the getters do with
    // convert set, never changes the node, and on failure returns false with
    // the variable unchanged, except where said otherwise.
    bool Archive(json_archive_mode mode, double& value);
    // Reading rounds to float (beyond the float range: an infinity); a node
    // that does not read as a number throws json_archive_error.
    bool Archive(json_archive_mode mode, float& value);
    bool Archive(json_archive_mode mode, int& value);
    // Written as the integer of the same 32 bits: 4000000000 is stored as
    // -294967296 and reads back as 4000000000.
    bool Archive(json_archive_mode mode, unsigned& value);
    // Written as 0 to 255; reading keeps the low byte of the integer read.
    bool Archive(json_archive_mode mode, unsigned char& value);
    bool Archive(json_archive_mode mode, bool& value);
    // Strings only; the wide form is stored as UTF-8.
    bool Archive(json_archive_mode mode, std::string& value);
    bool Archive(json_archive_mode mode, std::wstring& value);
    // A string with four decimals and " mm" or " in"; the length written must
    // be set. Reading needs the unit.
    bool Archive(json_archive_mode mode, Dimension& value);
    // Points are objects {"x", "y", "z"} ({"x", "y"} for Point2d). Every
    // coordinate is attempted; one that reads is stored even when another
    // fails, and the result is true only when all read. A Pointf coordinate
    // that cannot be read throws json_archive_error, after the earlier ones
    // (in the order x, y, z) were stored.
    bool Archive(json_archive_mode mode, Point& value);
    bool Archive(json_archive_mode mode, Pointf& value);
    bool Archive(json_archive_mode mode, Point2d& value);
    // {"max": point, "min": point}, the stored corners. Reading both corners
    // makes the box the box spanning them (corners given the wrong way round
    // are ordered); otherwise the box is unchanged.
    bool Archive(json_archive_mode mode, BoundingBox& value);
    // An array of four Pointf objects: the three corners in order, then the
    // normal. Reading fewer than four leaves the face unchanged and returns
    // false; a bad coordinate throws json_archive_error.
    bool Archive(json_archive_mode mode, CFace& value);

    // An int flag stored as a boolean, true when the int is not 0. The int
    // is left as 1 or 0 in both directions: a read that fails turns it into
    // 1 or 0 by the same rule.
    bool ArchiveIntAsBool(json_archive_mode mode, int& flag);
    // Mode 0 writes expected; any other mode reads an int (with conversion)
    // and succeeds only when it equals expected.
    bool ArchiveCheck(json_archive_mode mode, int expected);
    // Mode 0 writes the text as a string; any other mode succeeds only when
    // the node is a string equal byte for byte to the text (null: "").
    bool ArchiveCheck(json_archive_mode mode, const char* text);
    // Reading: true when the node is an array. Writing: the node becomes an
    // empty array.
    bool ArchiveArray(json_archive_mode mode);
    // Bytes stored as a base64 string. Reading fails unless the node is a
    // string; decoding stops at the first character outside the alphabet.
    // The vector form replaces the vector's content.
    bool ArchiveBase64(json_archive_mode mode, std::string& bytes);
    bool ArchiveBase64(json_archive_mode mode, std::vector<char>& bytes);

    // One-way readers of geometry, more lenient than Archive; they never
    // modify the node.
    // An array [x, y, z] (GetPointFromArray) or an object with "x", "y" and
    // "z" (each converted). When any coordinate fails the point becomes
    // (0, 0, 0) and the result is false; any other kind of node returns
    // false with the point unchanged.
    bool GetPoint(Point& out) const;
    bool GetPoint(Pointf& out) const;  // read as doubles, rounded to float
    // False with the point unchanged unless the node is an array; else
    // elements 0, 1 and 2 (each converted; a missing one fails, later ones
    // are ignored); any failure gives (0, 0, 0) and false.
    bool GetPointFromArray(Point& out) const;
    bool GetPointFromArray(Pointf& out) const;
    // False with the polyline unchanged unless the node is an array; else
    // the polyline is cleared and every element that GetPoint reads is
    // appended, the others skipped; true.
    bool GetPolyline(CPolylinef& out) const;
    // False with the box unchanged unless the node is an object; else "min"
    // and "max" are read with GetPoint (a corner that cannot be read counts
    // as (0, 0, 0)) and the box becomes the box spanning them; true only when
    // both corners read.
    bool GetBoundingBox(BoundingBox& out) const;

private:
    friend class json_value_builder;  // the reader fills new nodes directly

    using Members = std::map<std::string, std::unique_ptr<json_value>, std::less<>>;
    using Elements = std::vector<std::unique_ptr<json_value>>;

    void MakeObjectIfNot();
    void MakeArrayIfNot();
    json_value& Member(const char* key, std::size_t length);
    const json_value* Find(const char* key, std::size_t length) const;
    bool RemoveKey(std::string_view key);
    // The text of a value that is neither an array, an object nor undefined.
    void AppendScalar(std::string& out) const;
    // The pretty text at a nesting level (ToText) or the compact text.
    template <bool Pretty>
    bool AppendText(std::string& out, int level) const;

    // The int field of a double stored by SetFloat.
    static constexpr std::int32_t kSingleDouble = 1;

    json_type type_ = json_type::Undefined;
    std::int32_t int_ = 0;
    double double_ = 0.0;
    std::string string_;
    Members members_;
    Elements elements_;
};
