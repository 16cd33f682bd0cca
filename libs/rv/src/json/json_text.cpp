// The pieces of pretty JSON text shared by json_value's writers and the
// streamed writers of large documents.
#include "rv/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "json_float.h"
#include "rv/assert.h"
#include "rv/json_value.h"
#include "rv/pointf.h"

namespace rv::json_text {

namespace {

// Room for any number's text: the longest shortest form, such as
// -2.2250738585072014e-308, has 24 characters.
constexpr std::size_t kNumberRoom = 32;

// A number's text from begin to end with ".0" after a whole number, so
// that it reads back as a double, not an integer; returns the new end.
char* AsDouble(char* begin, char* end)
{
    if (std::find_if(begin, end, [](char c) { return c == '.' || c == 'e'; }) != end) return end;
    *end++ = '.';
    *end++ = '0';
    return end;
}

// The fewest digits that read back to the same value (std::to_chars without
// a format: fixed or exponent notation, whichever is shorter), with a point
// as decimal mark whatever the process locale, written at `at` (with room
// for kNumberRoom characters); returns the end. A whole number gets ".0"
// (AsDouble). A value that is not finite has no JSON form and is written as
// null.
template <class Real>
char* WriteShortest(char* at, Real value)
{
    if (!std::isfinite(value)) {
        std::memcpy(at, "null", 4);
        return at + 4;
    }
    const auto result = std::to_chars(at, at + kNumberRoom - 2, value);
    RV_ASSERT(result.ec == std::errc());
    return AsDouble(at, result.ptr);
}

// A value stored from a float: the float's own shortest text (0.1f as 0.1,
// not 0.10000000149011612), which the reader takes as a double and rounds to
// float. For a very few floats (7.038531e-26 among the positive ones) the
// double nearest that text lies exactly halfway between two floats and the
// tie goes to the other one; those are written as the double's shortest
// text, which reads back exactly.
char* WriteFloat(char* at, float value)
{
    if (!std::isfinite(value)) return WriteShortest(at, value);
    char* const end = std::to_chars(at, at + kNumberRoom - 2, value).ptr;
    double back = 0.0;
    std::from_chars(at, end, back);
    if (rv::json_detail::NarrowToFloat(back) != value) return WriteShortest(at, static_cast<double>(value));
    return AsDouble(at, end);
}

void AppendIndent(std::string& out, int level)
{
    out.append(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
}

}  // namespace

void AppendDouble(std::string& out, double value)
{
    char text[kNumberRoom];
    out.append(text, WriteShortest(text, value));
}

void AppendFloat(std::string& out, float value)
{
    char text[kNumberRoom];
    out.append(text, WriteFloat(text, value));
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
    // Written in place, in room made once (a mesh has millions of points).
    const std::size_t indent = static_cast<std::size_t>(level > 0 ? level : 0);
    const std::size_t start = out.size();
    out.resize(start + 4 * (indent + 3) + 3 * (4 + kNumberRoom));
    char* at = out.data() + start;
    const auto line = [&at, indent](char first) {
        *at++ = first;
        *at++ = '\n';
        std::memset(at, '\t', indent);
        at += indent;
    };
    const float values[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        line(i == 0 ? '{' : ',');
        const char name[4] = {'"', static_cast<char>('x' + i), '"', ':'};
        std::memcpy(at, name, 4);
        at = WriteFloat(at + 4, values[i]);
    }
    *at++ = '\n';
    std::memset(at, '\t', indent);
    at += indent;
    *at++ = '}';
    *at++ = '\n';
    out.resize(static_cast<std::size_t>(at - out.data()));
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
