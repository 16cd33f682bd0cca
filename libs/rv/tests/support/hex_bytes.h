#pragma once
// Bytes shown as text, so that a failed comparison of binary data reads.
#include <string>

namespace rv::test {

// Upper-case hex pairs separated by single spaces: "00 FF 41".
std::string Hex(const std::string& bytes);

}  // namespace rv::test
