#pragma once
// JSON text read piece by piece from a source (an inflater), through a
// window that holds only the part being read: the reading side of
// rv/json_text.h, for documents whose bulk (a mesh) is read straight into
// its own records instead of a json_value tree.
//
// The grammar is json_value::Parse's (rv/json_decoder.h): the same white
// space, trailing commas before "]" or "}", and the text ends at its first
// NUL byte. A value read with ReadValue is decoded by json_value::Parse
// itself, so it comes out exactly as in a tree parsed whole.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class json_value;
struct Pointf;

namespace rv::json_text {

class Reader {
public:
    // Gives up to room bytes of text into buffer; 0 at the end.
    using Source = std::function<std::size_t(char* buffer, std::size_t room)>;

    explicit Reader(Source source);

    // The byte at the reading place after any white space (skipped); 0 at
    // the end of the text.
    char Peek();
    // Steps over the byte that Peek gave.
    void Skip() { ++pos_; }
    // True when nothing but white space is left before the source's end.
    // The text read ends at a NUL byte, but a NUL byte is not the source's
    // end: false once one was met.
    bool AtEnd() { return Peek() == '\0' && !endedAtNul_; }

    // The value at the reading place, decoded by json_value::Parse into out;
    // false when it is not valid JSON (or the text ends inside it).
    bool ReadValue(json_value& out);
    // A member name, a string that Peek found; false when it is not valid.
    bool ReadKey(std::string& key);
    // The scalar at the reading place, the whole run of bytes up to white
    // space or one of , : ] } " { [, read past: into out as ReadValue reads
    // it when the run is one valid number or literal; otherwise the run
    // goes to word ("NaN", "inf", "0x10", "1.2.3", "True") and out is left.
    // False, having read nothing, at a string, an array, an object or the
    // end of the text.
    bool ReadScalar(json_value& out, std::string& word);

    // Fast forms of the shapes the pretty writer gives (no other white
    // space needed, any allowed): a point object {"x": n, "y": n, "z": n} with
    // the keys in that order, each number rounded to float as
    // json_value::Archive does; a string of printable ASCII without escapes.
    // Each returns false, having read nothing, for any other text: the
    // caller then reads the value with ReadValue, which decides.
    // Call Ensure first so that the whole shape is in the window.
    bool ReadPointFast(Pointf& point);
    bool ReadPlainStringFast(std::string& text);
    // As ReadPointFast, for a face [point, point, point, point].
    bool ReadPointsFast(Pointf* points, int count);
    // Makes room bytes ahead of the reading place available (fewer only at
    // the end of the text).
    void Ensure(std::size_t room);

private:
    // Reads more text behind what the window holds, keeping the bytes from
    // the reading place on; false at the end of the text.
    bool More();
    const char* Here() const { return window_.data() + pos_; }
    // The length of the value at the reading place, the window grown to
    // hold it whole; 0 when the text ends inside it.
    std::size_t ValueLength();

    Source source_;
    std::vector<char> window_;  // the text from index 0 to end_, then a NUL
    std::size_t pos_ = 0;       // the reading place
    std::size_t end_ = 0;
    bool ended_ = false;
    bool endedAtNul_ = false;  // the text ended at a NUL byte of the source
    std::string scratch_;
};

}  // namespace rv::json_text
