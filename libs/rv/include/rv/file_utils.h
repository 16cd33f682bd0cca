#pragma once
// Files and the desktop shell by name. Paths are UTF-8 narrow text or wide
// text; a wide path is converted to UTF-8 (WideToUtf8Codecvt), and a UTF-8
// path and its wide form name the same file. Text mode is the platform's: on
// Linux it translates nothing.
//
// Every function reports failure by its result (null, false, 0 or an empty
// text) and never throws, except that the functions taking a std::wstring
// path other than OpenFile let the range error of WideToUtf8Codecvt through
// for a wide character that UTF-8 cannot encode.
#include <cstdint>
#include <cstdio>
#include <string>

// Closes a C stream: the deleter of std::unique_ptr<std::FILE, FileCloser>.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Opens a C stream with a C mode text such as "rb", "wb" or "w"; the caller
// closes it. Null when the file cannot be opened, or when the wide path holds
// a character that no file name can hold.
std::FILE* OpenFile(const std::wstring& path, const char* mode);
std::FILE* OpenFile(const std::string& path, const char* mode);

// The size in bytes of the open file; 0 when it cannot be told (or is not
// a regular file's).
std::uint64_t FileSize(std::FILE* file);

// Replaces text with the whole file. False, with text unchanged, when the
// file cannot be read.
bool ReadFile(const std::string& path, std::string& text);
bool ReadFile(const std::wstring& path, std::string& text);

// Writes text as the whole new content of the file. The text goes to a
// temporary file beside it that replaces the file only once complete, so a
// failure (the folder cannot be written, a short write, a failed close)
// returns false and leaves the file as it was.
bool WriteFile(const std::wstring& path, const std::string& text);

// Deletes a file (not a directory); true when it was deleted.
bool DeleteFileUtf8(const std::wstring& path);
bool DeleteFileW32(const wchar_t* path);

// True when a file or a directory exists at path.
bool FileExists(const wchar_t* path);

// True when the file can be read and holds no byte of 128 or more (an empty
// file counts as ASCII); false when it cannot be opened.
bool IsAsciiFile(const wchar_t* path);

// The last-write time in whole seconds since 1969-10-04 00:00:00 UTC (Unix
// time + 7,689,600); 0 when the path does not exist. Times before that day
// give 0 and times after 2105-11-10 06:28:15 UTC give 0xFFFFFFFF.
std::uint32_t GetFileTime32(const wchar_t* path);
std::uint32_t GetFileTime32(const std::wstring& path);

// The current working directory as UTF-8; empty when it cannot be read.
std::string GetCurrentDir();

// Hands a file or a web address (UTF-8) to the desktop's default handler
// (xdg-open). True when the handler started; false for an empty text or
// when it could not be started (missing, not executable). What the handler
// then does is not reported.
bool ShellOpen(const std::string& target);
