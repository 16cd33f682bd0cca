#include "app/command_line.h"

#include "app/app_version.h"

#include "rv/ascii.h"
#include "rv/platform/file_system.h"
#include "rv/platform/replacing_file.h"

#include <cstdio>

namespace {

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (const std::string& argument : arguments) {
        const std::string lower = LowerAsciiCopy(argument);
        if (lower == "--crash") line.crash = true;
        else if (lower == "-v") line.version = true;
        else if (line.file.empty() && !argument.empty()) line.file = argument;
    }
    return line;
}

bool WriteBuildNumberFile(const std::string& path)
{
    rv::platform::ReplacingFile out;
    if (!out.Open(path)) return false;
    if (std::fprintf(out.Stream(), "BUILDNUM %ld", static_cast<long>(GetBuildNumber())) < 0) {
        out.Discard();
        return false;
    }
    return out.Commit();
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/') return path;
    const std::string folder = rv::platform::CurrentDirectory();
    if (folder.empty()) return path;
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

bool ProcessorHasSse2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return true;
#endif
}
