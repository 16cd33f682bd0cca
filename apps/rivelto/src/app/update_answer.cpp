#include "app/update_answer.h"

#include "rv/ascii.h"
#include "rv/json_value.h"

#include <fmt/format.h>

#include <string_view>

namespace {

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

std::string_view TrimLineBreaks(std::string_view text)
{
    while (!text.empty() && IsLineBreak(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsLineBreak(text.back())) text.remove_suffix(1);
    return text;
}

// An address the browser may be handed: http or https with something after
// the scheme, and no character that would end an attribute or a line.
bool IsWebAddress(std::string_view link)
{
    std::size_t rest = 0;
    if (StartsWithLowerAscii(link, "https://")) rest = 8;
    else if (StartsWithLowerAscii(link, "http://")) rest = 7;
    else return false;
    if (link.size() == rest) return false;
    for (unsigned char c : link)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// One newer build's block: its heading, its date when given, its link.
std::string Block(int major, long build, const char* kind, const std::string& date, const std::string& link,
                  const char* end)
{
    std::string block = fmt::format("<center><h3>Rivelto V{} Build {} {}</h3>", major, build, kind);
    if (!date.empty()) block += "<br>Released on: " + EscapeHtml(date);
    block += "<br>Download it <a href=\"" + EscapeHtml(link) + "\"> here </a>" + end;
    return block;
}

}  // namespace

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

UpdateAnswer ReadUpdateAnswer(const std::string& text, const char* platform, int major, int build)
{
    UpdateAnswer answer;
    if (text.size() > kMaxUpdateAnswerBytes) return answer;
    json_value json;
    if (!json.Parse(std::string(TrimLineBreaks(text)))) return answer;

    const std::string key = fmt::format("{}_V{}", platform, major);
    unsigned stable = 0;
    unsigned beta = 0;
    std::string stableLink;
    std::string betaLink;
    std::string stableDate;
    std::string betaDate;
    if (!json.Get(key).GetUInt(stable, true) || !json.Get(key + "_LINK").GetString(stableLink, true) ||
        !json.Get(key + "_BETA").GetUInt(beta, true) || !json.Get(key + "_BETA_LINK").GetString(betaLink, true))
        return answer;
    if (!IsWebAddress(stableLink) || !IsWebAddress(betaLink)) return answer;
    json.Get(key + "_DATE").GetString(stableDate, true);
    json.Get(key + "_BETA_DATE").GetString(betaDate, true);

    // Compared as signed numbers, as the server writes them.
    const long s = static_cast<int>(stable);
    const long t = static_cast<int>(beta);
    const long b = build;
    if (b < s) answer.page += Block(major, s, "Stable", stableDate, stableLink, "<br><br></center>");
    if (b < t && t != s) answer.page += Block(major, t, "Beta", betaDate, betaLink, "</center>");
    answer.kind = answer.page.empty() ? UpdateAnswer::Kind::Latest : UpdateAnswer::Kind::Newer;
    return answer;
}
