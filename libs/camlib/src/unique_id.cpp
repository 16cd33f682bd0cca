#include "camlib/unique_id.h"

#include "rv/sha256.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <random>

namespace {

// Raised by one for every MakeUniqueId call; 0 at start-up.
std::atomic<std::int32_t> g_idCounter{0};

// 64 random bits drawn once per process. Two runs started in the same second
// share the counter values and the clock; the process id and these bits
// tell their ids apart (the bits also cover a process id used again).
std::uint64_t ProcessRandomBits()
{
    static const std::uint64_t bits = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    return bits;
}

std::string StartIdText(std::string_view prefix)
{
    std::string text(prefix);
    if (!prefix.empty()) text += '-';
    return text;
}

}  // namespace

std::string MakeUniqueId(std::string_view prefix)
{
    std::string text = StartIdText(prefix);
    // The increment is atomic: two threads never take the same value. It
    // wraps on overflow like the counter itself.
    const auto previous = static_cast<std::uint32_t>(g_idCounter.fetch_add(1, std::memory_order_relaxed));
    text += std::to_string(static_cast<std::int32_t>(previous + 1u));
    text += std::to_string(static_cast<std::int32_t>(std::time(nullptr)));
    // Read per call, not cached, so that a forked process differs too.
    text += '#';
    text += std::to_string(static_cast<long long>(getpid()));
    text += '#';
    text += std::to_string(ProcessRandomBits());
    std::string id;
    Sha256HexString(text, id);
    return id;
}

std::string MakeIdFromText(std::string_view prefix, std::string_view text)
{
    std::string idText = StartIdText(prefix);
    idText += text;
    std::string id;
    Sha256HexString(idText, id);
    return id;
}
