#include "output/config_lines.h"

#include <utility>

namespace {

// The UTF-8 encoding of U+FEFF.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kMarkLength = 3;

}  // namespace

ConfigLines::ConfigLines(std::size_t maxLength, Visitor visit) : maxLength_(maxLength), visit_(std::move(visit)) {}

bool ConfigLines::Feed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (stopped_) return false;
        if (!pastStart_) {
            if (c == kByteOrderMark[markAt_]) {
                if (++markAt_ == kMarkLength) pastStart_ = true;
                continue;
            }
            // Not a mark after all: what matched of it is text.
            pastStart_ = true;
            for (std::size_t i = 0; i < markAt_; ++i) Take(kByteOrderMark[i]);
        }
        Take(c);
    }
    return !stopped_;
}

void ConfigLines::Take(char c)
{
    if (stopped_) return;
    const bool afterCr = afterCr_;
    afterCr_ = c == '\r';
    if (c == '\n' && afterCr) return;  // the line feed of a CR LF
    if (c == '\n' || c == '\r') {
        if (!EndLine()) stopped_ = true;
    } else {
        pending_ = true;
        if (line_.size() <= maxLength_) {
            line_ += c;
            overLong_ = line_.size() > maxLength_;
        }
    }
}

void ConfigLines::Finish()
{
    if (!pastStart_) {
        pastStart_ = true;
        for (std::size_t i = 0; i < markAt_; ++i) Take(kByteOrderMark[i]);
    }
    if (stopped_ || !pending_) return;
    if (!EndLine()) stopped_ = true;
}

bool ConfigLines::EndLine()
{
    const bool more = visit_(line_, overLong_);
    line_.clear();
    overLong_ = false;
    pending_ = false;
    return more;
}

std::size_t FirstNonTextByte(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size()) {
        const auto lead = static_cast<unsigned char>(line[at]);
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\t') || lead == 0x7F) return at;
            ++at;
            continue;
        }
        // The length of the sequence and the range of its second byte, which
        // rules out overlong forms, surrogates and code points past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return at;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if (at + i >= line.size()) return at;
            const auto next = static_cast<unsigned char>(line[at + i]);
            const unsigned char from = i == 1 ? low : 0x80;
            const unsigned char to = i == 1 ? high : 0xBF;
            if (next < from || next > to) return at;
        }
        // A byte-order mark past the start: invisible, and no text.
        if (line.substr(at, length) == kByteOrderMark) return at;
        at += length;
    }
    return std::string_view::npos;
}
