#pragma once
// The typed reads of an operation's JSON object (pencil, waterline,
// roughing): each read takes one key into a field, and a key that is
// missing or of a kind that does not convert leaves the field as it was and
// marks the object incomplete.
#include "MachineOps/op_2d_json.h"
#include "rv/dimension.h"

class json_value;

namespace cam::ops {

struct KeyReader {
    const json_value& object;
    // True while every read key was read.
    bool complete = true;

    // A number of the form into a millimetre length.
    void Length(const char* key, Dimension& field, NumberForm form);
    // An unsigned count of any convertible kind; one beyond the int range
    // counts as read but leaves the field.
    void Count(const char* key, int& field);
    // A bool, or with convert a number too (non-zero is true).
    void Flag(const char* key, bool& field, bool convert);
};

}  // namespace cam::ops
