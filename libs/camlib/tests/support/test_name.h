#pragma once
// A case's description as the name of a parameterised test: GoogleTest takes
// letters, digits and underscores only, so every other character becomes an
// underscore ("terrain, facing" gives "terrain__facing").
#include <cctype>
#include <string>

namespace camlib::test {

inline std::string TestNameOf(std::string description)
{
    for (char& ch : description)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return description;
}

}  // namespace camlib::test
