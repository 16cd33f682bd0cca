#pragma once
// Internal-consistency assertions. They stay on in every build, the shipped
// program included: a failed one means the program itself is broken. The
// report carries the checked expression as written, the file and the line,
// goes to standard error, and the process aborts.

namespace rv {
[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);
}

#define RV_ASSERT(expr) \
    ((expr) ? static_cast<void>(0) : ::rv::AssertionFailed(#expr, __FILE__, __LINE__))
