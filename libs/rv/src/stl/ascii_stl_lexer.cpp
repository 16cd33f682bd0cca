#include "rv/ascii_stl_lexer.h"

#include "rv/ascii.h"
#include "rv/file_utils.h"
#include "rv/str.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '+' || c == '=' ||
           c == '/' || c == '.' || c == '\\' || c == '-';
}

// The length of the number at the start of text, 0 when there is none.
std::size_t NumberLength(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t integerStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    const bool integerDigits = i > integerStart;
    bool fractionDigits = false;
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && IsDigit(text[j])) ++j;
        fractionDigits = j > i + 1;
        if (integerDigits || fractionDigits) i = j;
    }
    if (!integerDigits && !fractionDigits) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < n && IsDigit(text[j])) ++j;
        if (j > exponentStart) i = j;
    }
    return i;
}

// The length of "nan", "inf" or "infinity" (any letter case, an optional
// sign) at the start of text when no word character follows it, with the
// value it stands for; 0, with value untouched, otherwise. C libraries print
// the values that are no finite number so.
std::size_t NonFiniteLength(std::string_view text, double& result)
{
    double value = 0.0;
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string_view rest = text.substr(sign);
    std::size_t length = 0;
    if (StartsWithLowerAscii(rest, "infinity")) {
        length = 8;
        value = std::numeric_limits<double>::infinity();
    } else if (StartsWithLowerAscii(rest, "inf")) {
        length = 3;
        value = std::numeric_limits<double>::infinity();
    } else if (StartsWithLowerAscii(rest, "nan")) {
        length = 3;
        value = std::numeric_limits<double>::quiet_NaN();
    }
    if (length == 0 || (length < rest.size() && IsWordChar(rest[length]))) return 0;
    result = sign && text[0] == '-' ? -value : value;
    return sign + length;
}

// The value of a number that NumberLength accepted, whatever the locale.
// Beyond the double range it is ±infinity, below it ±0, as strtod gives.
double NumberValue(std::string_view text)
{
    const bool plus = text[0] == '+';
    const char* first = text.data() + (plus ? 1 : 0);
    double value = 0.0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = text[0] == '-';
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative) value = -value;
    }
    return value;
}

}  // namespace

bool AsciiStlLexer::Open(const std::wstring& path)
{
    Close();
    file_ = OpenFile(path, "r");
    if (!file_) return false;
    chunk_.resize(kChunkBytes);
    begin_ = end_ = 0;
    atEnd_ = false;
    readFailed_ = false;
    line_ = {};
    lineCount_ = 0;
    return true;
}

void AsciiStlLexer::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool AsciiStlLexer::Refill()
{
    if (!file_ || atEnd_) return false;
    // Keep the unfinished line: move it to the front, or grow the chunk when
    // the line fills it already.
    if (begin_ > 0) {
        std::memmove(chunk_.data(), chunk_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == chunk_.size()) chunk_.resize(2 * chunk_.size());
    const std::size_t got = std::fread(chunk_.data() + end_, 1, chunk_.size() - end_, file_);
    end_ += got;
    if (got == 0) {
        atEnd_ = true;
        readFailed_ = std::ferror(file_) != 0;
    }
    return got > 0;
}

bool AsciiStlLexer::ReadNextLine()
{
    std::size_t lineEnd, next;
    for (;;) {
        const void* feed = end_ > begin_ ? std::memchr(chunk_.data() + begin_, '\n', end_ - begin_) : nullptr;
        if (feed) {
            lineEnd = static_cast<std::size_t>(static_cast<const char*>(feed) - chunk_.data());
            next = lineEnd + 1;
            break;
        }
        if (!Refill()) {
            if (readFailed_ || begin_ == end_) return false;
            lineEnd = next = end_;  // the last line, without a line feed
            break;
        }
    }
    std::string_view line(chunk_.data() + begin_, lineEnd - begin_);
    begin_ = next;
    ++lineCount_;

    // Every carriage return goes; one at the end is white space anyway.
    const std::string_view body = line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1);
    if (body.find('\r') != std::string_view::npos) {
        lineCopy_.clear();
        for (char c : body)
            if (c != '\r') lineCopy_ += c;
        line = lineCopy_;
    }
    line_ = TrimAsciiBlanks(line);
    return true;
}

bool AsciiStlLexer::NextToken(StlToken& token)
{
    token.type = StlTokenType::Error;
    token.value = 0.0;
    token.text.clear();
    line_ = TrimAsciiBlanksLeft(line_);
    while (line_.empty())
        if (!ReadNextLine()) return false;

    const auto keyword = [&](StlTokenType type, std::size_t length) {
        token.type = type;
        line_.remove_prefix(length);
        return true;
    };
    const auto restOfLine = [&](StlTokenType type, std::size_t length) {
        token.type = type;
        token.text = TrimAsciiBlanksLeft(line_.substr(length));
        line_ = {};
        return true;
    };

    switch (LowerAscii(line_[0])) {
    case 's':
        if (StartsWithLowerAscii(line_, "solid")) return restOfLine(StlTokenType::Solid, 5);
        break;
    case 'f':
        if (StartsWithLowerAscii(line_, "facet")) return keyword(StlTokenType::Facet, 5);
        break;
    case 'n':
        if (StartsWithLowerAscii(line_, "normal")) return keyword(StlTokenType::Normal, 6);
        break;
    case 'o':
        if (StartsWithLowerAscii(line_, "outer") && line_.size() >= 10 && (line_[5] == ' ' || line_[5] == '\t') &&
            StartsWithLowerAscii(line_.substr(6), "loop"))
            return keyword(StlTokenType::OuterLoop, 10);
        break;
    case 'v':
        if (StartsWithLowerAscii(line_, "vertex")) return keyword(StlTokenType::Vertex, 6);
        break;
    case 'e':
        if (StartsWithLowerAscii(line_, "endloop")) return keyword(StlTokenType::EndLoop, 7);
        if (StartsWithLowerAscii(line_, "endfacet")) return keyword(StlTokenType::EndFacet, 8);
        if (StartsWithLowerAscii(line_, "endsolid")) return keyword(StlTokenType::EndSolid, 8);
        if (StartsWithLowerAscii(line_, "end")) return keyword(StlTokenType::End, 3);
        break;
    default:
        break;
    }

    if (const std::size_t length = NonFiniteLength(line_, token.value)) {
        token.type = StlTokenType::Number;
        line_.remove_prefix(length);
        return true;
    }
    if (const std::size_t length = NumberLength(line_)) {
        token.type = StlTokenType::Number;
        token.value = NumberValue(line_.substr(0, length));
        line_.remove_prefix(length);
        return true;
    }

    if (IsWordChar(line_[0])) {
        std::size_t length = 1;
        while (length < line_.size() && IsWordChar(line_[length])) ++length;
        return restOfLine(StlTokenType::Word, length);
    }

    // Nothing fits: the rest of the line is given up, so that a caller who
    // goes on is not handed the same text again.
    token.text = "Lexing error";
    line_ = {};
    return true;
}
