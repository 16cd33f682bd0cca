#pragma once
// Naming threads for debuggers. Names are plain ASCII; the platform keeps the
// first 15 characters.
#include <string>

// Names the calling thread. Failure is ignored.
void SetCurrentThreadName(const std::string& name);

// Names the calling thread for the life of the object; the name goes back to
// empty when the object is destroyed. Use it on the thread it names.
class ScopedThreadName {
public:
    explicit ScopedThreadName(const std::string& name);
    ~ScopedThreadName();
    ScopedThreadName(const ScopedThreadName&) = delete;
    ScopedThreadName& operator=(const ScopedThreadName&) = delete;

private:
    std::string restore_;  // always empty
};
