#pragma once
// Cuts the text of a post-processor configuration into lines, for its reader
// and its header scanners alike. A UTF-8 byte-order mark at the very start
// is read past; a line ends at a line feed, a carriage return and line feed,
// or a carriage return alone (the line ends of old Macintosh editors); a
// last line without a line end counts as a line.
// Every other byte, a NUL among them, stays in its line: whether it may stand
// in a configuration is the reader's question (FirstNonTextByte).
//
// A line longer than the maximum is not kept whole: the visitor gets its
// first maximum + 1 characters with overLong set, so that no later step
// (trimming, key matching, the format texts) ever sees more.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class ConfigLines {
public:
    // Called for each line in order, without its line feed; returns false to
    // stop reading.
    using Visitor = std::function<bool(std::string_view line, bool overLong)>;

    ConfigLines(std::size_t maxLength, Visitor visit);

    // Reads the next bytes of the text. False once the visitor has asked to
    // stop.
    bool Feed(std::string_view bytes);
    // The end of the text: hands out a last line without line feed (and the
    // start of a byte-order mark the text ended in), unless reading had
    // stopped.
    void Finish();

private:
    void Take(char c);
    bool EndLine();

    std::size_t maxLength_;
    Visitor visit_;
    std::string line_;
    bool overLong_ = false;
    bool pending_ = false;     // characters since the last line end
    bool afterCr_ = false;     // the last byte ended a line with a carriage return
    bool stopped_ = false;
    std::size_t markAt_ = 0;   // bytes of the byte-order mark matched at the start
    bool pastStart_ = false;   // the byte-order mark is behind (or was none)
};

// The place of the first byte of line that cannot stand in a text file: a
// control character other than the tab (NUL, a form feed, an escape), DEL, or
// a byte that is no part of a well-formed UTF-8 character (an overlong form,
// a surrogate, a code point above U+10FFFF), or a byte-order mark (U+FEFF,
// which belongs at the start of a file only and cannot be seen). npos when
// there is none.
std::size_t FirstNonTextByte(std::string_view line);
