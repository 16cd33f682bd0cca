// The two text writers of json_value: pretty (tabs and line feeds, for files
// people read) and compact (no white space at all).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "json_float.h"
#include "rv/assert.h"
#include "rv/json_value.h"

namespace {

// The fewest digits that read back to the same value (std::to_chars without
// a format: fixed or exponent notation, whichever is shorter), with a point
// as decimal mark whatever the process locale. A whole number gets ".0" so
// that it reads back as a double, not an integer. A value that is not
// finite has no JSON form and is written as null.
template <class Real>
void AppendShortest(std::string& out, Real value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The longest shortest form, such as -2.2250738585072014e-308, has 24
    // characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    RV_ASSERT(result.ec == std::errc());
    out.append(buffer, result.ptr);
    if (std::find_if(buffer, result.ptr, [](char c) { return c == '.' || c == 'e'; }) == result.ptr) out += ".0";
}

// A value stored from a float: the float's own shortest text (0.1f as 0.1,
// not 0.10000000149011612), which the reader takes as a double and rounds to
// float. For a very few floats (7.038531e-26 among the positive ones) the
// double nearest that text lies exactly halfway between two floats and the
// tie goes to the other one; those are written as the double's shortest
// text, which reads back exactly.
void AppendFloat(std::string& out, float value)
{
    if (std::isfinite(value)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        double back = 0.0;
        std::from_chars(buffer, result.ptr, back);
        if (rv::json_detail::NarrowToFloat(back) != value) {
            AppendShortest(out, static_cast<double>(value));
            return;
        }
    }
    AppendShortest(out, value);
}

template <class Integer>
void AppendInteger(std::string& out, Integer value)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A double-quoted JSON string. The quote, the backslash and every control
// character below 0x20 are escaped so that the text reads back to the same
// bytes; all other bytes, UTF-8 sequences included, are written as stored.
void AppendQuoted(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    const char* run = text.data();
    const char* end = run + text.size();
    for (const char* p = run; p != end; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(run, p);
        run = p + 1;
        out.push_back('\\');
        switch (c) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '\b': out.push_back('b'); break;
        case '\f': out.push_back('f'); break;
        case '\n': out.push_back('n'); break;
        case '\r': out.push_back('r'); break;
        case '\t': out.push_back('t'); break;
        default:
            out += "u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
            break;
        }
    }
    out.append(run, end);
    out.push_back('"');
}

}  // namespace

void json_value::AppendScalar(std::string& out) const
{
    switch (type_) {
    case json_type::Null: out += "null"; break;
    case json_type::Bool: out += int_ ? "true" : "false"; break;
    case json_type::Int: AppendInteger(out, int_); break;
    case json_type::UInt: AppendInteger(out, static_cast<std::uint32_t>(int_)); break;
    case json_type::Double:
        if (int_ == kSingleDouble) AppendFloat(out, static_cast<float>(double_));
        else AppendShortest(out, double_);
        break;
    case json_type::String: AppendQuoted(out, string_); break;
    default: RV_ASSERT(!"not a scalar"); break;
    }
}

// Pretty layout, at level L with an indent of L tabs: an array adds no white
// space of its own; an object puts each member on a new line behind the
// indent, with the comma at the end of the previous member's text, and
// closes with a line feed, the indent, "}" and a line feed. A separator after
// a nested object therefore begins the following line. The compact text is
// the same without any of that white space.
template <bool Pretty>
bool json_value::AppendText(std::string& out, int level) const
{
    switch (type_) {
    case json_type::Undefined: return false;
    case json_type::Array: {
        out.push_back('[');
        bool first = true;
        for (const auto& element : elements_) {
            if (!element->IsDefined()) continue;
            if (!first) out.push_back(',');
            first = false;
            element->AppendText<Pretty>(out, level + 1);
        }
        out.push_back(']');
        return true;
    }
    case json_type::Object: {
        const auto indent = static_cast<std::size_t>(level > 0 ? level : 0);
        out.push_back('{');
        bool first = true;
        for (const auto& [key, value] : members_) {
            if (!value->IsDefined()) continue;
            if (!first) out.push_back(',');
            first = false;
            if constexpr (Pretty) {
                out.push_back('\n');
                out.append(indent, '\t');
            }
            AppendQuoted(out, key);
            out.push_back(':');
            value->template AppendText<Pretty>(out, level + 1);
        }
        if constexpr (Pretty) {
            out.push_back('\n');
            out.append(indent, '\t');
            out += "}\n";
        } else {
            out.push_back('}');
        }
        return true;
    }
    default: AppendScalar(out); return true;
    }
}

bool json_value::ToText(std::string& out, int level) const
{
    return AppendText<true>(out, level);
}

bool json_value::ToString(std::string& out) const
{
    return ToText(out, 0);
}

bool json_value::ToCompactString(std::string& out) const
{
    return AppendText<false>(out, 0);
}
