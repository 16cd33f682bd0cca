// The pieces of pretty JSON text shared by json_value's writers and the
// streamed writers of large documents.
#include "rv/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "json_float.h"
#include "rv/assert.h"
#include "rv/json_value.h"
#include "rv/pointf.h"

namespace rv::json_text {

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

void AppendIndent(std::string& out, int level)
{
    out.append(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
}

}  // namespace

void AppendDouble(std::string& out, double value)
{
    AppendShortest(out, value);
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

void AppendPoint(std::string& out, const Pointf& p, int level)
{
    const char* const keys[3] = {"{\n", ",\n", ",\n"};
    const char* const names[3] = {"\"x\":", "\"y\":", "\"z\":"};
    const float values[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        out += keys[i];
        AppendIndent(out, level);
        out += names[i];
        AppendFloat(out, values[i]);
    }
    out.push_back('\n');
    AppendIndent(out, level);
    out += "}\n";
}

void Sink::WritePieces(int count, const std::function<void(int, std::string&)>& make)
{
    std::string piece;
    for (int i = 0; i < count; ++i) {
        piece.clear();
        make(i, piece);
        Write(piece);
    }
}

void WriteObject(Sink& sink, const json_value& members, int level, const std::vector<StreamedMember>& streamed)
{
    // The same layout as json_value::AppendText<true>.
    std::vector<std::string> keys;
    for (int i = 0; i < members.MemberCount(); ++i) {
        std::string key = members.GetMemberName(i);
        if (members.Get(key).IsDefined()) keys.push_back(std::move(key));
    }
    for (const StreamedMember& member : streamed) {
        RV_ASSERT(!members.HasMember(member.key));
        keys.emplace_back(member.key);
    }
    std::sort(keys.begin(), keys.end());
    std::string text = "{";
    bool first = true;
    for (const std::string& key : keys) {
        if (!first) text.push_back(',');
        first = false;
        text.push_back('\n');
        AppendIndent(text, level);
        AppendQuoted(text, key);
        text.push_back(':');
        const auto found = std::find_if(streamed.begin(), streamed.end(),
                                        [&](const StreamedMember& m) { return key == m.key; });
        if (found == streamed.end()) {
            members.Get(key).ToText(text, level + 1);
            continue;
        }
        sink.Write(text);
        text.clear();
        found->write(sink, level + 1);
    }
    text.push_back('\n');
    AppendIndent(text, level);
    text += "}\n";
    sink.Write(text);
}

}  // namespace rv::json_text
