#include "support/shell_open_recorder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <thread>

namespace rivelto::test {

ShellOpenRecorder::ShellOpenRecorder()
{
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    const std::string script = dir_.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (dir_.Path() + ":" + savedPath_).c_str(), 1);
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    ::setenv("PATH", savedPath_.c_str(), 1);
}

std::vector<std::string> ShellOpenRecorder::Opened(std::size_t atLeast, std::chrono::milliseconds wait) const
{
    const auto end = std::chrono::steady_clock::now() + wait;
    std::vector<std::string> lines;
    for (;;) {
        lines.clear();
        struct stat info {};
        if (::stat(dir_.File("opened").c_str(), &info) == 0) {
            std::istringstream text(rv::test::ScratchDir::Read(dir_.File("opened")));
            for (std::string line; std::getline(text, line);) lines.push_back(line);
        }
        if (lines.size() >= atLeast || std::chrono::steady_clock::now() >= end) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace rivelto::test
