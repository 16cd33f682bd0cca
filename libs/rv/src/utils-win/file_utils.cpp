#include "rv/file_utils.h"

#include "rv/platform/file_system.h"
#include "rv/platform/replacing_file.h"
#include "rv/platform/shell_open.h"
#include "utils-win/wide_path.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

using rv::detail::TryWidePathToUtf8;
using rv::detail::WidePathToUtf8;

// Seconds from 1969-10-04 00:00:00 UTC, the origin of the 32-bit file times,
// to the Unix epoch: 89 days.
constexpr std::int64_t kFileTimeOffset = 89 * 86400;

// Reads the whole stream; false on a read error (a directory, say).
bool ReadAll(std::FILE* file, std::string& text)
{
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return !std::ferror(file);
}

}  // namespace

std::FILE* OpenFile(const std::wstring& path, const char* mode)
{
    std::string utf8;
    if (!mode || !TryWidePathToUtf8(path, utf8)) return nullptr;
    return rv::platform::OpenFileUtf8(utf8, mode);
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    if (!mode) return nullptr;
    return rv::platform::OpenFileUtf8(path, mode);
}

std::uint64_t FileSize(std::FILE* file)
{
    struct stat info {};
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0 || info.st_size <= 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

bool ReadFile(const std::string& path, std::string& text)
{
    std::FILE* file = OpenFile(path, "r");
    if (!file) return false;
    std::string content;
    const bool ok = ReadAll(file, content);
    std::fclose(file);
    if (ok) text = std::move(content);
    return ok;
}

bool ReadFile(const std::wstring& path, std::string& text)
{
    return ReadFile(WidePathToUtf8(path), text);
}

bool WriteFile(const std::wstring& path, const std::string& text)
{
    rv::platform::ReplacingFile file;
    if (!file.Open(WidePathToUtf8(path))) return false;
    if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

bool DeleteFileUtf8(const std::wstring& path)
{
    return rv::platform::RemoveFile(WidePathToUtf8(path));
}

bool DeleteFileW32(const wchar_t* path)
{
    std::string utf8;
    return path && TryWidePathToUtf8(path, utf8) && rv::platform::RemoveFile(utf8);
}

bool FileExists(const wchar_t* path)
{
    std::string utf8;
    return path && TryWidePathToUtf8(path, utf8) && rv::platform::PathExists(utf8);
}

bool IsAsciiFile(const wchar_t* path)
{
    if (!path) return false;
    std::FILE* file = OpenFile(std::wstring(path), "rb");
    if (!file) return false;
    unsigned char buffer[65536];
    bool ascii = true;
    std::size_t n;
    while (ascii && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        ascii = std::none_of(buffer, buffer + n, [](unsigned char b) { return b >= 128; });
    ascii = ascii && !std::ferror(file);
    std::fclose(file);
    return ascii;
}

std::uint32_t GetFileTime32(const wchar_t* path)
{
    return path ? GetFileTime32(std::wstring(path)) : 0;
}

std::uint32_t GetFileTime32(const std::wstring& path)
{
    std::string utf8;
    std::int64_t seconds = 0;
    if (!TryWidePathToUtf8(path, utf8) || !rv::platform::LastWriteTime(utf8, seconds)) return 0;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds + kFileTimeOffset, 0, 0xFFFFFFFFll));
}

std::string GetCurrentDir()
{
    return rv::platform::CurrentDirectory();
}

bool ShellOpen(const std::string& target)
{
    return rv::platform::OpenWithDefaultHandler(target);
}
