#pragma once
// Waiting, on the test's thread, for work that runs on other threads.
#include <chrono>
#include <functional>
#include <thread>

namespace rivelto::test {

// Waits (for at most five seconds, looking every millisecond) until ready()
// holds; false when it never did.
inline bool WaitFor(const std::function<bool()>& ready)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace rivelto::test
