#pragma once
// A file's whole content, byte for byte.
#include <fstream>
#include <sstream>
#include <string>

namespace rivelto::test {

// Empty when the file cannot be read.
inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace rivelto::test
