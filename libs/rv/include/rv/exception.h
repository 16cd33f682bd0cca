#pragma once
// The program's exception: one message text, thrown by value. It is not
// derived from std::exception on purpose; the command executor catches it
// apart from the standard exceptions.
#include <string>
#include <utility>

namespace rv {

class Exception {
public:
    explicit Exception(const char* message) : message_(message ? message : "") {}
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace rv
