/*
 * Runs the current test executable again as a child process through the shell and gathers its
 * output and exit status. The object owns the pipe: whichever of Finish and the destructor comes
 * first closes it, and null means there is nothing to close.
 */
#include "support/probe_process.h"

#include <array>
#include <utility>

#include <unistd.h>

namespace rivelto::test {

ProbeProcess::ProbeProcess(const std::string& environment, const std::string& filter, const std::string& launcher)
{
    std::array<char, 4096> path{};
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return;
    // Inherited shard variables could make the child skip the filtered test. 2>&1 sends its error
    // output down the pipe too.
    const std::string command = "env -u GDK_SCALE -u GDK_DPI_SCALE -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " +
                                environment + " ASAN_OPTIONS=detect_leaks=0 " +
                                (launcher.empty() ? std::string() : "'" + launcher + "' ") + "'" +
                                std::string(path.data(), static_cast<std::size_t>(n)) + "' --gtest_filter=" + filter +
                                " 2>&1";
    pipe_ = ::popen(command.c_str(), "r");
}

ProbeProcess::ProbeProcess(ProbeProcess&& other) noexcept : pipe_(std::exchange(other.pipe_, nullptr)) {}

ProbeProcess::~ProbeProcess()
{
    if (pipe_) ::pclose(pipe_);
}

bool ProbeProcess::Finish(std::string& output)
{
    if (!pipe_) return false;
    std::array<char, 1024> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe_)) output += line.data();
    // Cleared before closing, so the destructor cannot close it twice.
    const int status = ::pclose(std::exchange(pipe_, nullptr));
    return status == 0;
}

}  // namespace rivelto::test
