#pragma once
// The file system by UTF-8 path. Every function reports failure by its
// result and leaves errno as the system set it; none throws.
#include <cstdint>
#include <cstdio>
#include <string>

namespace rv::platform {

// Opens a C stream with a C mode text ("rb", "wb", "w", "r+b", ...). The
// descriptor is not inherited by programs the process starts. Null when the
// file cannot be opened.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

// True when something (a file, a directory, ...) exists at path.
bool PathExists(const std::string& path);

// Removes a file (not a directory); true when it was removed.
bool RemoveFile(const std::string& path);

// The last modification time of path in whole seconds since 1970-01-01
// 00:00:00 UTC (negative before it); false when path cannot be examined.
bool LastWriteTime(const std::string& path, std::int64_t& unix_seconds);

// The current working directory; empty when it cannot be read (for example
// when it has been removed).
std::string CurrentDirectory();

}  // namespace rv::platform
