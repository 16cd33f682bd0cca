#pragma once
// JSON values and their text, for the tests of the JSON reader, writer and
// archive.
#include <string>

class json_value;

namespace rv::test {

// The compact text of a value ("" for an undefined one).
std::string Compact(const json_value& v);

// A value read from JSON text; the test fails when it does not parse. The
// text "undefined" gives a default-constructed (undefined) value.
json_value Node(const std::string& text);

}  // namespace rv::test
