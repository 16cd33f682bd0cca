/*
 * Reads a JSON text piece by piece from a source through a sliding window, so that a large
 * document need not be in memory at once. More refills the window; Peek and ValueLength call it as
 * they scan, and ReadValue and ReadScalar copy one whole value to scratch_ for json_value's
 * parser. The Fast methods scan only what is already buffered and move the reading place only on
 * success, so a caller can call Ensure first and fall back to ReadValue after a failure. A NUL
 * kept behind the buffered text stops the pointer scans without bounds checks.
 */
#include "rv/json_text_reader.h"

#include <charconv>
#include <cstring>

#include "json_float.h"
#include "rv/json_value.h"
#include "rv/pointf.h"

namespace rv::json_text {

namespace {

constexpr std::size_t kWindowBytes = std::size_t{1} << 20;

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

void SkipSpace(const char*& p)
{
    while (IsJsonSpace(*p)) ++p;
}

// A number as the decoder reads it, as a double (json_value::GetDouble of
// the value it builds). False, p unchanged, for the forms that the decoder
// builds otherwise (no digit, an integer beyond 32 bits, a number beyond
// the double range): ReadValue decides those.
bool ReadNumber(const char*& p, double& value)
{
    const char* start = p;
    const char* q = p;
    const bool negative = *q == '-';
    if (negative) ++q;
    const char* digits = q;
    std::uint64_t whole = 0;
    // Twelve digits at most, so whole cannot overflow; a thirteenth makes the next line refuse the
    // number.
    for (; IsDigit(*q) && q - digits < 12; ++q) whole = whole * 10 + static_cast<unsigned>(*q - '0');
    if (q == digits || IsDigit(*q)) return false;
    if (*q != '.' && *q != 'e' && *q != 'E') {
        if (negative ? whole > 2147483648u : whole > 4294967295u) return false;
        // Negated as an integer, so -0 gives 0.0 without a sign.
        value = static_cast<double>(negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole));
        p = q;
        return true;
    }
    const char* end = q;
    if (*end == '.')
        for (++end; IsDigit(*end); ++end) {
        }
    if (*end == 'e' || *end == 'E') {
        ++end;
        if (*end == '-' || *end == '+') ++end;
        for (; IsDigit(*end); ++end) {
        }
    }
    double read = 0.0;
    if (std::from_chars(start, end, read).ec != std::errc()) return false;
    value = read;
    // p moves to the end found by the scan above, not to where from_chars stopped: 1e gives 1 with
    // the e consumed.
    p = end;
    return true;
}

bool Expect(const char*& p, char c)
{
    SkipSpace(p);
    if (*p != c) return false;
    ++p;
    return true;
}

// "k" then a colon, after white space.
bool ExpectKey(const char*& p, char k)
{
    SkipSpace(p);
    if (p[0] != '"' || p[1] != k || p[2] != '"') return false;
    p += 3;
    return Expect(p, ':');
}

// Takes only x, y and z in that order, with nothing else in the object. On failure p and point may
// be half advanced, so callers pass copies.
bool ReadTextPoint(const char*& p, Pointf& point)
{
    float* coordinates[3] = {&point.x, &point.y, &point.z};
    const char names[3] = {'x', 'y', 'z'};
    if (!Expect(p, '{')) return false;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !Expect(p, ',')) return false;
        if (!ExpectKey(p, names[i])) return false;
        SkipSpace(p);
        double d = 0.0;
        if (!ReadNumber(p, d)) return false;
        *coordinates[i] = rv::json_detail::NarrowToFloat(d);
    }
    return Expect(p, '}');
}

}  // namespace

Reader::Reader(Source source) : source_(std::move(source)), window_(kWindowBytes, '\0') {}

// May move or reallocate the window: pointers from Here are stale afterwards, offsets from pos_
// are not.
bool Reader::More()
{
    if (ended_) return false;
    // Keep the unread text at the front; grow when it fills half the window.
    const std::size_t kept = end_ - pos_;
    if (pos_ > 0) std::memmove(window_.data(), window_.data() + pos_, kept);
    pos_ = 0;
    end_ = kept;
    // 600 KiB unread in a 1 MiB window doubles it to 2 MiB. Some room is therefore left at every
    // read, and a source result of 0 can be taken as the end.
    if (kept * 2 > window_.size()) window_.resize(window_.size() * 2);
    const std::size_t room = window_.size() - 1 - end_;
    const std::size_t got = source_(window_.data() + end_, room);
    if (got == 0) {
        ended_ = true;
        window_[end_] = '\0';
        return false;
    }
    // The text ends at its first NUL byte.
    if (const void* nul = std::memchr(window_.data() + end_, '\0', got)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(nul) - window_.data());
        ended_ = true;
        endedAtNul_ = true;
    } else {
        end_ += got;
    }
    window_[end_] = '\0';
    return true;
}

void Reader::Ensure(std::size_t room)
{
    // Loops because a source may deliver less than asked; at the end of the text fewer than room
    // bytes can remain.
    while (end_ - pos_ < room && More()) {
    }
}

char Reader::Peek()
{
    for (;;) {
        const char* p = Here();
        const char* start = p;
        SkipSpace(p);
        pos_ += static_cast<std::size_t>(p - start);
        if (*p != '\0' || pos_ < end_ || !More()) return *p;
    }
}

// Finds the end by counting brackets outside strings, without checking that they match in kind.
// {"a":"}"} gives 9, since the brace in the string does not count. 0 means that the text ended
// inside the value or that a separator stands here. Peek must have run, so that the first byte is
// buffered.
std::size_t Reader::ValueLength()
{
    // Scanned by offsets from the reading place: the window may move.
    std::size_t i = 0;
    int depth = 0;
    bool inString = false;
    const char first = window_[pos_];
    const bool scalar = first != '{' && first != '[' && first != '"';
    for (;;) {
        if (pos_ + i >= end_) {
            if (!More()) return scalar ? i : 0;
            continue;
        }
        const char c = window_[pos_ + i];
        if (scalar) {
            if (IsJsonSpace(c) || c == ',' || c == ':' || c == ']' || c == '}' || c == '"' || c == '{' || c == '[')
                return i;
            ++i;
            continue;
        }
        if (inString) {
            if (c == '\\') {
                // An escape is taken as a pair, so that an escaped quote does not end the string.
                // When its second byte is not buffered yet, i stays on the backslash and the pair
                // is read after More.
                if (pos_ + i + 1 >= end_) {
                    if (!More()) return 0;
                    continue;
                }
                i += 2;
                continue;
            }
            ++i;
            if (c == '"') {
                inString = false;
                if (depth == 0) return i;
            }
            continue;
        }
        ++i;
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') ++depth;
        else if ((c == '}' || c == ']') && --depth == 0) return i;
    }
}

namespace {

// The bytes of a number or literal at the front of text (of length n) that
// the decoder takes: a sign, digits, a fraction and an exponent, each part
// optional as the decoder allows; a literal's letters.
std::size_t ScalarLength(const char* text, std::size_t n)
{
    const char c = text[0];
    if (c == 't' || c == 'n') return std::min<std::size_t>(n, 4);
    if (c == 'f') return std::min<std::size_t>(n, 5);
    std::size_t i = 0;
    if (i < n && text[i] == '-') ++i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        while (i < n && IsDigit(text[i])) ++i;
    }
    return i;
}

}  // namespace

bool Reader::ReadValue(json_value& out)
{
    if (Peek() == '\0') return false;
    std::size_t length = ValueLength();
    if (length == 0) return false;
    const char first = *Here();
    if (first != '{' && first != '[' && first != '"') {
        // What follows the decoder's number or literal is the caller's to
        // refuse, as in the whole document.
        length = ScalarLength(Here(), length);
        if (length == 0) return false;
    }
    scratch_.assign(Here(), length);
    if (!out.Parse(scratch_)) return false;
    // Only a parsed value is consumed; after a failure the reading place is still at its start.
    pos_ += length;
    return true;
}

// True also for a malformed word: it is consumed and handed back in word, as 12abc is because only
// its first 2 of 5 bytes form a number. An empty word means that out holds the value.
bool Reader::ReadScalar(json_value& out, std::string& word)
{
    word.clear();
    const char first = Peek();
    if (first == '\0' || first == '{' || first == '[' || first == '"') return false;
    const std::size_t length = ValueLength();
    if (length == 0) return false;
    scratch_.assign(Here(), length);
    pos_ += length;
    if (ScalarLength(scratch_.data(), length) != length || !out.Parse(scratch_)) word = scratch_;
    return true;
}

bool Reader::ReadKey(std::string& key)
{
    if (Peek() != '"') return false;
    // A key that is still cut by the window, or has escapes or non-ASCII bytes, goes through
    // ReadValue.
    Ensure(256);
    if (ReadPlainStringFast(key)) return true;
    json_value value;
    return ReadValue(value) && value.GetString(key, false);
}

bool Reader::ReadPlainStringFast(std::string& text)
{
    const char* p = Here();
    SkipSpace(p);
    if (*p != '"') return false;
    const char* start = ++p;
    while (static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80 && *p != '"' &&
           *p != '\\')
        ++p;
    if (*p != '"') return false;
    text.assign(start, p);
    pos_ = static_cast<std::size_t>(p + 1 - window_.data());
    return true;
}

bool Reader::ReadPointFast(Pointf& point)
{
    const char* p = Here();
    Pointf read;
    if (!ReadTextPoint(p, read)) return false;
    point = read;
    pos_ = static_cast<std::size_t>(p - window_.data());
    return true;
}

// The array must hold exactly count points, at most 4; points is written only after the closing
// bracket.
bool Reader::ReadPointsFast(Pointf* points, int count)
{
    const char* p = Here();
    Pointf read[4];
    if (count > 4 || !Expect(p, '[')) return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !Expect(p, ',')) return false;
        if (!ReadTextPoint(p, read[i])) return false;
    }
    if (!Expect(p, ']')) return false;
    for (int i = 0; i < count; ++i) points[i] = read[i];
    pos_ = static_cast<std::size_t>(p - window_.data());
    return true;
}

}  // namespace rv::json_text
