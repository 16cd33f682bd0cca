#pragma once
// Records what the program hands to the desktop's default handler while it
// lives: a stand-in xdg-open first on PATH appends each target it is given
// as one line to a file.
#include "support/scratch_dir.h"

#include <chrono>
#include <string>
#include <vector>

namespace rivelto::test {

class ShellOpenRecorder {
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    // The targets opened so far, waiting up to `wait` for at least `atLeast`
    // of them (the handler runs in a process of its own).
    std::vector<std::string> Opened(std::size_t atLeast, std::chrono::milliseconds wait) const;

private:
    rv::test::ScratchDir dir_;
    std::string savedPath_;
};

}  // namespace rivelto::test
