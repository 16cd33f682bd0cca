#include "support/shell_open_recorder.h"

#include "support/window_test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace rivelto::test {

namespace {

std::string SearchPath(const std::string& first)
{
    const char* path = std::getenv("PATH");
    return first + ":" + (path ? path : "/usr/bin:/bin");
}

}  // namespace

ShellOpenRecorder::ShellOpenRecorder() : env_("PATH", SearchPath(dir_.Path()).c_str())
{
    const std::string script = dir_.Write("xdg-open", "#!/bin/sh\n"
                                                      "printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    ::chmod(script.c_str(), 0755);
}

std::vector<std::string> ShellOpenRecorder::Read() const
{
    std::vector<std::string> lines;
    std::ifstream in(dir_.File("opened"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ShellOpenRecorder::Opened(std::size_t count, std::chrono::milliseconds timeout) const
{
    PumpUntil([&] { return Read().size() >= count; }, timeout);
    return Read();
}

std::vector<std::string> ShellOpenRecorder::OpenedAfter(std::chrono::milliseconds quiet) const
{
    PumpUntil([] { return false; }, quiet);
    return Read();
}

}  // namespace rivelto::test
