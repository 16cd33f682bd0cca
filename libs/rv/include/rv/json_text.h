#pragma once
// JSON text written piece by piece, byte for byte as json_value's pretty
// writer lays it out (rv/json_value.h), for a document too large to be held
// as a tree: the job file's mesh goes straight from the triangles into the
// compressor. The tree writer is built on the same pieces, so the two cannot
// drift apart.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class json_value;
struct Pointf;

namespace rv::json_text {

// A double with the fewest digits that read back to it ("20.0", "1e-07");
// null when it is not finite.
void AppendDouble(std::string& out, double value);
// A float as json_value::SetFloat writes it: the float's own shortest text.
void AppendFloat(std::string& out, float value);
// A quoted string with the quote, the backslash and control bytes escaped.
void AppendQuoted(std::string& out, std::string_view text);
// A point object {"x", "y", "z"} of float coordinates (json_value::Archive
// of a Pointf) in the pretty layout at the nesting level.
void AppendPoint(std::string& out, const Pointf& p, int level);

// Where streamed text goes, in order.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(std::string_view text) = 0;
    // The text of count pieces, piece i made by make(i, out) into an empty
    // string, written in order of i. make must be safe to call from several
    // threads at once: a sink may make pieces in parallel. This one makes
    // them one after the other.
    virtual void WritePieces(int count, const std::function<void(int, std::string&)>& make);
};

// A sink that appends to a string.
class StringSink : public Sink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    void Write(std::string_view text) override { out_.append(text); }

private:
    std::string& out_;
};

// A member whose value is streamed: write(sink, level) writes the value's
// text at the nesting level it is given.
struct StreamedMember {
    const char* key;
    std::function<void(Sink&, int)> write;
};

// The pretty text of an object at the nesting level whose members are those
// of members (an object or undefined) and the streamed ones, in key order:
// the text json_value::ToText gives for the object holding them all. A
// streamed key must not also be a member of members.
void WriteObject(Sink& sink, const json_value& members, int level, const std::vector<StreamedMember>& streamed);

}  // namespace rv::json_text
