#pragma once
// A JSON value as compact text, for comparing values byte for byte.
#include "rv/json_value.h"

#include <string>

namespace rivelto::test {

inline std::string Json(const json_value& value)
{
    std::string text;
    value.ToCompactString(text);
    return text;
}

}  // namespace rivelto::test
