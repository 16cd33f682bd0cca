/*
 * Runs the file helpers against real files and checks what they leave on disk, mostly through wide
 * paths that must reach the same file as their UTF-8 form. Each test that touches files makes its
 * own ScratchDir, so no test relies on another's files. Failures arrive in different ways, as
 * null, false, zero or std::range_error, and the tests pin down which helper uses which. Tests
 * that change the working directory or PATH put them back before checking results, because both
 * belong to the whole process.
 */
#include "rv/file_utils.h"
#include "rv/str.h"

#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace file_utils_test {

namespace {

using rv::test::FileSizeLimit;
using rv::test::ScratchDir;

// Mixes two-byte and three-byte UTF-8 sequences: 10 characters in 15 bytes, so confusing the two
// counts shows up. A hex escape runs on through any hex digits, so the letter after one must not
// be a to f.
const std::string kNonAscii = "r\xC3\xA9glage \xE6\x97\xA5\xE6\x9C\xAC";  // "réglage 日本"
// A wide character that UTF-8 cannot encode, so no file name holds it.
const std::wstring kUnencodable(1, static_cast<wchar_t>(0x110000));

TEST(OpenFile, WideAndUtf8PathsNameTheSameFile)
{
    ScratchDir dir;
    const std::string utf8 = dir.File(kNonAscii + ".stl");
    // The file is created by its wide path and reopened by its UTF-8 path; if the two overloads
    // encoded the name differently, the second open would find nothing.
    std::FILE* out = OpenFile(ToWide(utf8), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("solid x", out);
    std::fclose(out);
    std::FILE* in = OpenFile(utf8, "rb");
    ASSERT_NE(in, nullptr);
    // The zero fill ends the text after the 7 bytes read, which EXPECT_STREQ needs. Asking for 16
    // bytes and getting 7 also shows that nothing extra was written.
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, in), 7u);
    std::fclose(in);
    EXPECT_STREQ(text, "solid x");

    EXPECT_EQ(OpenFile(dir.File("missing"), "rb"), nullptr);
    // OpenFile reports an unencodable path as null, while ReadFile and WriteFile throw for it.
    EXPECT_EQ(OpenFile(kUnencodable, "rb"), nullptr);
}

TEST(ReadFile, MissingEmptyAndWhole)
{
    ScratchDir dir;
    // The preset value shows that a failed read leaves the caller's string alone, while reading an
    // empty file succeeds and clears it.
    std::string text = "unchanged";
    EXPECT_FALSE(ReadFile(dir.File("missing.json"), text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(ReadFile(dir.Path(), text));  // a directory cannot be read
    EXPECT_EQ(text, "unchanged");

    EXPECT_TRUE(ReadFile(dir.Write("empty.json", ""), text));
    EXPECT_EQ(text, "");

    // The CR LF pair must come back untranslated, and the 100000 spaces catch a read that stops
    // after a smaller buffer.
    const std::string content = "{\r\n\t\"name\": \"" + kNonAscii + "\"\n}" + std::string(100000, ' ');
    const std::string path = dir.Write(kNonAscii + ".json", content);
    EXPECT_TRUE(ReadFile(ToWide(path), text));
    EXPECT_EQ(text, content);
}

TEST(WriteFile, ReplacesTheWholeFile)
{
    ScratchDir dir;
    // The old content is much longer than the new, so any tail left from it would show in the
    // comparison.
    const std::string path = dir.Write("machine.json", std::string(5000, 'o'));
    EXPECT_TRUE(WriteFile(ToWide(path), "{}\n"));
    EXPECT_EQ(ScratchDir::Read(path), "{}\n");
    EXPECT_TRUE(WriteFile(ToWide(dir.File(kNonAscii)), ""));
    EXPECT_EQ(ScratchDir::Read(dir.File(kNonAscii)), "");
    EXPECT_FALSE(WriteFile(ToWide(dir.File("no/folder/x.json")), "{}"));
    // The listing also proves that the failed write created no folder and that no helper file
    // stayed behind.
    EXPECT_EQ(dir.Listing(), "machine.json " + kNonAscii);
}

TEST(WriteFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    ScratchDir dir;
    const std::string path = dir.Write("machine.json", "old");
    {
        // Writing 1 MiB against a 64 KiB limit makes the write itself fail, not the opening. The
        // inner braces end the limit object's life before the results are read.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(WriteFile(ToWide(path), std::string(1 << 20, 'x')));
    }
    // The old text survives, so the target cannot have been truncated before the new data was
    // known to be complete.
    EXPECT_EQ(ScratchDir::Read(path), "old");
    EXPECT_EQ(dir.Listing(), "machine.json");
}

TEST(WriteFile, UnencodablePathThrowsTheRangeError)
{
    EXPECT_THROW(WriteFile(kUnencodable, "x"), std::range_error);
    std::string text;
    EXPECT_THROW(ReadFile(kUnencodable, text), std::range_error);
    EXPECT_THROW(DeleteFileUtf8(kUnencodable), std::range_error);
}

TEST(DeleteFile, ByUtf8AndWidePath)
{
    ScratchDir dir;
    const std::string a = dir.Write(kNonAscii + "a", "x");
    const std::string b = dir.Write(kNonAscii + "b", "x");
    EXPECT_TRUE(FileExists(ToWide(a).c_str()));
    EXPECT_TRUE(DeleteFileUtf8(ToWide(a)));
    EXPECT_FALSE(FileExists(ToWide(a).c_str()));
    // Deleting a file that is already gone gives false, not an exception.
    EXPECT_FALSE(DeleteFileUtf8(ToWide(a)));
    EXPECT_TRUE(DeleteFileW32(ToWide(b).c_str()));
    EXPECT_FALSE(DeleteFileW32(ToWide(b).c_str()));
    EXPECT_FALSE(DeleteFileW32(ToWide(dir.Path()).c_str()));  // not a directory
    // This variant returns false for the path that makes DeleteFileUtf8 throw.
    EXPECT_FALSE(DeleteFileW32(kUnencodable.c_str()));
    EXPECT_EQ(dir.Listing(), "");
}

TEST(FileExists, FilesAndDirectories)
{
    ScratchDir dir;
    // A directory counts as existing, so true does not mean that the path can be read as a file.
    EXPECT_TRUE(FileExists(ToWide(dir.Path()).c_str()));
    EXPECT_TRUE(FileExists(ToWide(dir.Write("f", "")).c_str()));
    EXPECT_FALSE(FileExists(ToWide(dir.File("g")).c_str()));
    EXPECT_FALSE(FileExists(kUnencodable.c_str()));
    EXPECT_FALSE(FileExists(nullptr));
}

struct AsciiCase {
    const char* name;
    std::string bytes;
    bool ascii;
};

TEST(IsAsciiFile, TrueOnlyWhenEveryByteIsBelow128)
{
    // The NUL row passes its length, 4, because the string would otherwise end at the first byte.
    // 0x7F is the highest byte accepted and 0x80 the lowest refused.
    const AsciiCase cases[] = {
        {"empty", "", true},
        {"ASCII STL", "solid part\n  facet normal 0 0 1\nendsolid\n", true},
        {"control bytes and NUL", std::string("\x00\x01\x7F\n", 4), true},
        {"0x80 at the start", "\x80solid", false},
        {"0xFF at the end", "solid\xFF", false},
        {"high byte past the first read piece", std::string(70000, 'a') + "\xC3\xA9", false},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAsciiFile(ToWide(dir.Write("part.stl", c.bytes)).c_str()), c.ascii);
    }
    // False also covers files that cannot be read, so it does not prove that a high byte was
    // found.
    EXPECT_FALSE(IsAsciiFile(ToWide(dir.File("missing.stl")).c_str()));
    EXPECT_FALSE(IsAsciiFile(ToWide(dir.Path()).c_str()));
}

struct TimeCase {
    const char* name;
    time_t unix_seconds;
    std::uint32_t expected;
};

TEST(GetFileTime32, SecondsSinceTheFourthOfOctober1969)
{
    // The result is the Unix time plus 89 * 86400 = 7689600, held within 32 bits. So 1700000000
    // becomes 1707689600, and the rows one second outside either end stick at 0 or 0xFFFFFFFF
    // instead of wrapping.
    const TimeCase cases[] = {
        {"Unix epoch: 89 days", 0, 7689600u},
        {"1969-10-04 itself", -7689600, 0u},
        {"before 1969-10-04 clamps", -7689601, 0u},
        {"2023-11-14 22:13:20", 1700000000, 1707689600u},
        {"last representable second", 4294967295 - 7689600, 0xFFFFFFFFu},
        {"after 2105-11-10 clamps", 4294967296 - 7689600, 0xFFFFFFFFu},
    };
    ScratchDir dir;
    const std::string path = dir.Write("f", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first entry is the access time and the second the modification time; both get the
        // same whole second.
        const timespec times[2] = {{c.unix_seconds, 0}, {c.unix_seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        EXPECT_EQ(GetFileTime32(ToWide(path)), c.expected);
        EXPECT_EQ(GetFileTime32(ToWide(path).c_str()), c.expected);
    }
    // A missing file gives the same 0 as a file dated 1969-10-04 or earlier, so 0 alone does not
    // tell them apart.
    EXPECT_EQ(GetFileTime32(ToWide(dir.File("missing"))), 0u);
    EXPECT_EQ(GetFileTime32(static_cast<const wchar_t*>(nullptr)), 0u);
}

TEST(GetCurrentDir, IsUtf8)
{
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ScratchDir dir;
    const std::string inner = dir.File(kNonAscii);
    ASSERT_EQ(::mkdir(inner.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(inner.c_str()), 0);
    const std::string current = GetCurrentDir();
    // Going back before the checks keeps a failed expectation from leaving later tests in the
    // scratch directory.
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_EQ(current.substr(current.size() - kNonAscii.size()), kNonAscii);
    // Characters beyond ASCII arrive as multi-byte sequences of one character each.
    EXPECT_NE(ToWide(current).find(L"r\u00E9glage \u65E5\u672C"), std::wstring::npos);
    // The process has already left that directory, so the path is found only because it is
    // absolute.
    EXPECT_TRUE(FileExists(ToWide(current).c_str()));
}

TEST(ShellOpen, ReportsWhetherTheHandlerStarted)
{
    const char* path = std::getenv("PATH");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = path ? path : "";
    struct Case {
        const char* name;
        const char* script;  // the xdg-open on PATH; none when null
        bool result;
    };
    // The last script exists and is executable, but its interpreter is missing, so the failure
    // comes from starting it and not from finding it.
    const Case cases[] = {
        {"a handler that starts", "#!/bin/sh\nexit 0\n", true},
        {"no handler", nullptr, false},
        {"a handler that cannot be executed", "#!/nonexistent/rivelto-shell\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory as the whole PATH hides any installed xdg-open and carries no script
        // over from the previous row.
        ScratchDir only;
        if (c.script) {
            ASSERT_EQ(::chmod(only.Write("xdg-open", c.script).c_str(), 0755), 0);
        }
        ::setenv("PATH", only.Path().c_str(), 1);
        const bool result = ShellOpen("https://example.com/gettingstarted");
        ::setenv("PATH", saved.c_str(), 1);
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace

}  // namespace file_utils_test
