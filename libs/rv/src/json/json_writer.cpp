// The two text writers of json_value: pretty (tabs and line feeds, for files
// people read) and compact (no white space at all).
#include "rv/assert.h"
#include "rv/json_text.h"
#include "rv/json_value.h"

#include <charconv>
#include <cstdint>

namespace {

using rv::json_text::AppendQuoted;

template <class Integer>
void AppendInteger(std::string& out, Integer value)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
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
        if (int_ == kSingleDouble) rv::json_text::AppendFloat(out, static_cast<float>(double_));
        else rv::json_text::AppendDouble(out, double_);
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
