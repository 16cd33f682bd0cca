#pragma once
// For the targets that read JSON documents: the input parsed as one, the
// compact text that tells whether a document changed, and the range test
// for the values a reader keeps.
#include "rv/json_value.h"

#include "fuzz_script.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the whole input as JSON text into json; false when it is not JSON.
inline bool ParseFuzzJson(const std::uint8_t* bytes, std::size_t size, json_value& json)
{
    return json.Parse(std::string(reinterpret_cast<const char*>(bytes), size));
}

// The compact text of a value, which must be defined (only an undefined
// value writes nothing).
inline std::string FuzzCompact(const json_value& v)
{
    std::string out;
    FuzzCheck(v.ToCompactString(out));
    return out;
}

// v lies in (low, high], or in [low, high] when lowIncluded.
inline bool InRange(double v, double low, double high, bool lowIncluded)
{
    return (lowIncluded ? v >= low : v > low) && v <= high;
}
