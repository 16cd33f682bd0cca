#pragma once
// The message of the program's exception that a call throws.
#include <functional>
#include <string>

namespace rv::test {

// Calls f: the Message() of the rv::Exception it throws, or
// "(nothing thrown)" when it returns. Other exceptions pass through.
std::string ThrownMessage(const std::function<void()>& f);

}  // namespace rv::test
