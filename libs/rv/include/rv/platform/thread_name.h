#pragma once
// The calling thread's name, as debuggers, `top -H` and crash reports show it.
#include <string>

namespace rv::platform {

// The kernel keeps at most this many bytes of a thread's name.
inline constexpr std::size_t kMaxThreadNameBytes = 15;

// Names the calling thread; a name longer than kMaxThreadNameBytes is cut
// there. Failure is ignored: a name is a debugging aid only.
void SetCallingThreadName(const std::string& name);

// The calling thread's name; empty when it cannot be read.
std::string CallingThreadName();

}  // namespace rv::platform
