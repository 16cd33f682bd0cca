#pragma once
// Records what the program hands to the desktop's default handler: a
// stand-in xdg-open first on PATH appends its argument as one line to a
// log, for as long as the recorder lives. The handler runs in the
// background, so the reads wait for the lines they expect.
#include "support/scoped_env.h"
#include "support/scratch_dir.h"

#include <chrono>
#include <string>
#include <vector>

namespace rivelto::test {

class ShellOpenRecorder {
public:
    ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    // The targets opened so far, waiting (with events dispatched) until
    // there are at least count of them or the timeout passed.
    std::vector<std::string> Opened(std::size_t count,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The targets opened after a quiet wait of the given time: for tests
    // that nothing was opened.
    std::vector<std::string> OpenedAfter(std::chrono::milliseconds quiet) const;

private:
    std::vector<std::string> Read() const;

    rv::test::ScratchDir dir_;
    ScopedEnv env_;
};

}  // namespace rivelto::test
