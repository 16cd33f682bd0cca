// The scalar Archive members of json_value and the checks and byte strings
// built on them.
#include "json_float.h"
#include "json_reading.h"
#include "rv/base64.h"
#include "rv/dimension.h"
#include "rv/json_value.h"

using rv::json_detail::Reading;

// One call serves both directions, so the same routine can load and save. Writing returns true,
// while reading passes on whether the node gave a value.
bool json_value::Archive(json_archive_mode mode, double& value)
{
    if (Reading(mode)) return GetDouble(value, true);
    SetDouble(value);
    return true;
}

// Unlike the double overload, a failed read throws instead of returning false; value is then
// untouched, as the number is first read into d.
bool json_value::Archive(json_archive_mode mode, float& value)
{
    if (Reading(mode)) {
        double d = 0.0;
        if (!GetDouble(d, true)) throw json_archive_error(L"Cannot Read Double");
        value = rv::json_detail::NarrowToFloat(d);
        return true;
    }
    SetFloat(value);
    return true;
}

bool json_value::Archive(json_archive_mode mode, int& value)
{
    if (Reading(mode)) return GetInt(value, true);
    SetInt(value);
    return true;
}

// Written through int, which keeps the 32 bits but not the sign: 4294967295 is handed to SetInt as
// -1.
bool json_value::Archive(json_archive_mode mode, unsigned& value)
{
    if (Reading(mode)) return GetUInt(value, true);
    SetInt(static_cast<int>(value));
    return true;
}

bool json_value::Archive(json_archive_mode mode, unsigned char& value)
{
    if (Reading(mode)) {
        int i = 0;
        if (!GetInt(i, true)) return false;
        // Only the low eight bits are kept, so a stored 300 reads as 44 and -1 as 255.
        value = static_cast<unsigned char>(static_cast<unsigned>(i) & 0xFFu);
        return true;
    }
    SetInt(value);
    return true;
}

bool json_value::Archive(json_archive_mode mode, bool& value)
{
    if (Reading(mode)) return GetBool(value, true);
    SetBool(value);
    return true;
}

bool json_value::Archive(json_archive_mode mode, std::string& value)
{
    if (Reading(mode)) return GetString(value, true);
    SetString(value);
    return true;
}

bool json_value::Archive(json_archive_mode mode, std::wstring& value)
{
    if (Reading(mode)) return GetString(value, true);
    SetString(value);
    return true;
}

bool json_value::Archive(json_archive_mode mode, Dimension& value)
{
    if (Reading(mode)) return GetDimension(value, true);
    SetDimension(value);
    return true;
}

// flag is normalised in both directions: writing a 2 also leaves the caller's own flag at 1.
bool json_value::ArchiveIntAsBool(json_archive_mode mode, int& flag)
{
    // Any non-zero int is true, as C reads a flag: a 2 saved as false would
    // turn a set flag off.
    bool b = flag != 0;
    const bool ok = Archive(mode, b);
    flag = b ? 1 : 0;
    return ok;
}

// Writes a fixed number, such as a marker, and on reading demands the same one. A node that gives
// no int fails just like a different value.
bool json_value::ArchiveCheck(json_archive_mode mode, int expected)
{
    if (mode == json_archive_write) {
        SetInt(expected);
        return true;
    }
    int stored = 0;
    return GetInt(stored, true) && stored == expected;
}

bool json_value::ArchiveCheck(json_archive_mode mode, const char* text)
{
    if (mode == json_archive_write) {
        SetString(text);
        return true;
    }
    // The node must really be a string. A null text matches an empty string, but not a node of
    // another type.
    return type_ == json_type::String && string_ == (text ? text : "");
}

// Handles only the array itself: reading checks the type and writing makes the node an array. The
// elements are left to the caller.
bool json_value::ArchiveArray(json_archive_mode mode)
{
    if (Reading(mode)) return type_ == json_type::Array;
    SetArray();
    return true;
}

// When reading, a node that is not a string returns false and leaves bytes alone. Damaged Base64
// still returns true, because Base64Decode reports no error and just stops early.
bool json_value::ArchiveBase64(json_archive_mode mode, std::string& bytes)
{
    if (Reading(mode)) {
        if (type_ != json_type::String) return false;
        bytes = Base64Decode(string_);
        return true;
    }
    SetString(Base64Encode(bytes.data(), static_cast<int>(bytes.size())));
    return true;
}

bool json_value::ArchiveBase64(json_archive_mode mode, std::vector<char>& bytes)
{
    if (Reading(mode)) {
        if (type_ != json_type::String) return false;
        // Decoding yields a string, so its bytes are copied over, replacing the old contents of
        // the vector.
        const std::string decoded = Base64Decode(string_);
        bytes.assign(decoded.begin(), decoded.end());
        return true;
    }
    SetString(Base64Encode(bytes.data(), static_cast<int>(bytes.size())));
    return true;
}
