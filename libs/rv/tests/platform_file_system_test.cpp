/*
 * Exercises the platform file helpers and ReplacingFile against real files in a scratch directory
 * that each test makes for itself. The first tests call the free functions and check their results
 * with plain system calls or a directory listing. The later ones follow a ReplacingFile from Open
 * through writing to its Stream, then to Commit, Discard or destruction. After each ending the
 * target's content shows which version won, and the listing shows that no working file stayed
 * behind.
 */
#include "rv/platform/file_system.h"
#include "rv/platform/replacing_file.h"

#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform_file_system_test {

namespace {

using rv::test::FileSizeLimit;
using rv::test::ScratchDir;
namespace platform = rv::platform;

// A hex escape takes in every hex digit after it, so \xA9 ends here only because g is not one. A
// letter from a to f in that place would become part of the escape.
const std::string kNonAscii = "r\xC3\xA9glage-\xE6\x97\xA5\xE6\x9C\xAC";  // "réglage-日本"

TEST(PlatformFiles, OpensUtf8PathsWithoutLeakingToChildren)
{
    ScratchDir dir;
    const std::string path = dir.File(kNonAscii + ".txt");
    std::FILE* out = platform::OpenFileUtf8(path, "wb");
    ASSERT_NE(out, nullptr);
    // FD_CLOEXEC makes the system close the descriptor on exec, so a program started by this
    // process does not inherit the open file.
    EXPECT_NE(::fcntl(::fileno(out), F_GETFD) & FD_CLOEXEC, 0);
    std::fputs("G0 X0\n", out);
    std::fclose(out);
    EXPECT_EQ(ScratchDir::Read(path), "G0 X0\n");
    EXPECT_EQ(dir.Listing(), kNonAscii + ".txt");

    EXPECT_EQ(platform::OpenFileUtf8(dir.File("missing"), "rb"), nullptr);
    // The file exists by now, so only the empty mode can make this fail.
    EXPECT_EQ(platform::OpenFileUtf8(path, ""), nullptr);
}

TEST(PlatformFiles, ExistsAndRemove)
{
    ScratchDir dir;
    const std::string file = dir.Write("f", "x");
    ASSERT_EQ(::mkdir(dir.File("d").c_str(), 0755), 0);
    EXPECT_TRUE(platform::PathExists(file));
    EXPECT_TRUE(platform::PathExists(dir.File("d")));
    EXPECT_FALSE(platform::PathExists(dir.File("none")));

    // The directory is empty, so the refusal comes from its being a directory, not from its
    // contents.
    EXPECT_FALSE(platform::RemoveFile(dir.File("d")));
    EXPECT_TRUE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_FALSE(platform::RemoveFile(file));
}

TEST(PlatformFiles, MakeDirectoryMakesOneLevelAndAcceptsOneThatExists)
{
    ScratchDir dir;
    const std::string folder = dir.File(kNonAscii);
    EXPECT_TRUE(platform::MakeDirectory(folder));
    EXPECT_TRUE(platform::IsDirectory(folder));
    EXPECT_TRUE(platform::MakeDirectory(folder));  // there already
    // The parent "a" does not exist, and it is not created on the way.
    EXPECT_FALSE(platform::MakeDirectory(dir.File("a/b")));  // one level only
    const std::string file = dir.Write("file", "x");
    EXPECT_FALSE(platform::MakeDirectory(file));  // a file is in the way
    EXPECT_FALSE(platform::IsDirectory(file));
    EXPECT_FALSE(platform::MakeDirectory(file + "/sub"));
}

TEST(PlatformFiles, RenameReplacesTheTarget)
{
    ScratchDir dir;
    const std::string from = dir.Write("config.json", "new");
    const std::string to = dir.Write("config.json.bad", "old");
    EXPECT_TRUE(platform::RenameFile(from, to));
    EXPECT_FALSE(platform::PathExists(from));
    EXPECT_EQ(ScratchDir::Read(to), "new");
    EXPECT_FALSE(platform::RenameFile(from, to));  // gone
}

TEST(PlatformFiles, LastWriteTimeInUnixSeconds)
{
    ScratchDir dir;
    const std::string file = dir.Write("f", "x");
    // The epoch itself, a time long after it, and one exactly a day before it, where seconds are
    // negative.
    const std::int64_t stamps[] = {0, 1700000000, -86400};
    for (std::int64_t stamp : stamps) {
        SCOPED_TRACE(stamp);
        // The second entry is the modification time, set one nanosecond short of the next second.
        // Nanoseconds count forwards even before 1970, so -86400 with 999999999 means about
        // -86399.000000001. The expected answer is still -86400: seconds round down, whereas
        // rounding towards zero would give -86399.
        const timespec times[2] = {{static_cast<time_t>(stamp), 0}, {static_cast<time_t>(stamp), 999999999}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        // A value that is none of the stamps, so a call that returned true without setting it
        // would be noticed.
        std::int64_t seconds = 12345;
        ASSERT_TRUE(platform::LastWriteTime(file, seconds));
        EXPECT_EQ(seconds, stamp);
    }
    std::int64_t untouched = 42;
    EXPECT_FALSE(platform::LastWriteTime(dir.File("none"), untouched));
    EXPECT_EQ(untouched, 42);
}

// Restores the working directory of the test process.
class WorkingDirectory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(::getcwd(saved_, sizeof saved_), nullptr); }
    // Runs even when an ASSERT leaves the test body early, so later tests don't start in a
    // directory that has been removed.
    void TearDown() override { ASSERT_EQ(::chdir(saved_), 0); }
    char saved_[4096] = {};
};

TEST_F(WorkingDirectory, CurrentDirectoryIsUtf8AndEmptyWhenGone)
{
    ScratchDir dir;
    const std::string inner = dir.File(kNonAscii);
    ASSERT_EQ(::mkdir(inner.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(inner.c_str()), 0);
    // The system reports the working directory with symbolic links resolved, so the expected path
    // must be resolved too. realpath allocates the result with malloc, hence the free below.
    char* real = ::realpath(inner.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(platform::CurrentDirectory(), real);
    std::free(real);

    // Linux lets a process remove the directory it stands in; after that the current directory has
    // no path to report.
    ASSERT_EQ(::rmdir(inner.c_str()), 0);
    EXPECT_EQ(platform::CurrentDirectory(), "");
}

struct ReplacingFileTest : ::testing::Test {
    ScratchDir dir;
    // The initializer uses dir, so dir must stay declared before target.
    std::string target = dir.Write("job.rvf", "old content");

    static bool WriteAll(platform::ReplacingFile& file, const std::string& text)
    {
        // A full count only says that the stream took the bytes. Some may still be buffered, so a
        // write error can first appear in Commit.
        return std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size();
    }
};

TEST_F(ReplacingFileTest, CommitReplacesTheTargetAndKeepsItsPermissions)
{
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(WriteAll(file, "new content"));
    EXPECT_EQ(ScratchDir::Read(target), "old content");
    EXPECT_TRUE(file.Commit());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ScratchDir::Read(target), "new content");
    EXPECT_EQ(dir.Listing(), "job.rvf");
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(file.Commit());
}

TEST_F(ReplacingFileTest, CreatesAMissingTarget)
{
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(dir.File("new.nc")));
    ASSERT_TRUE(WriteAll(file, "%\n"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(dir.Listing(), "job.rvf new.nc");
    EXPECT_EQ(ScratchDir::Read(dir.File("new.nc")), "%\n");
}

TEST_F(ReplacingFileTest, DiscardAndDestructionLeaveTheTarget)
{
    {
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(WriteAll(file, "half"));
        file.Discard();
        EXPECT_EQ(dir.Listing(), "job.rvf");
    }
    {
        // No Discard this time: the destructor at the closing brace has to drop the half-written
        // content.
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(WriteAll(file, "half"));
    }
    EXPECT_EQ(dir.Listing(), "job.rvf");
    EXPECT_EQ(ScratchDir::Read(target), "old content");
}

// An owner that finishes its file when destroyed, unless it is destroyed
// by an exception unwinding past it.
class FinishingOwner {
public:
    explicit FinishingOwner(const std::string& path)
    {
        EXPECT_TRUE(file_.Open(path));
        // glibc's fputs returns 1 on success; the C standard promises only a non-negative value.
        EXPECT_EQ(std::fputs("complete", file_.Stream()), 1);
    }
    ~FinishingOwner()
    {
        // This must come before Commit. If it discards, the file is closed and the IsOpen test
        // skips the commit.
        discarded_ = file_.DiscardIfUnwinding();
        if (file_.IsOpen()) committed_ = file_.Commit();
    }
    // Static because the owner is already destroyed when the test reads the results; each case
    // resets both first.
    inline static bool discarded_ = false;
    inline static bool committed_ = false;

private:
    platform::ReplacingFile file_;
};

// Opens and destroys an owner from its own destructor, which runs while an
// exception unwinds past it: that exception was already in flight at Open.
struct OwnerInADestructor {
    std::string path;
    ~OwnerInADestructor() { FinishingOwner inner(path); }
};

TEST_F(ReplacingFileTest, DiscardIfUnwindingDiscardsOnlyForANewException)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        bool discarded;
        const char* content;
    };
    // The cases differ in how many exceptions are in flight at Open and at destruction: 0 and 0, 0
    // and 1, 1 and 1. Only the rise in the second means that the owner itself is being unwound.
    // Asking merely whether any exception is in flight would wrongly discard the third.
    const Case cases[] = {
        {"destroyed normally", [&] { FinishingOwner owner(target); }, false, "complete"},
        {"destroyed by an exception",
         [&] {
             try {
                 FinishingOwner owner(target);
                 throw std::runtime_error("cancelled");
             } catch (const std::runtime_error&) {
             }
         },
         true, "old content"},
        {"opened while an exception unwinds",
         [&] {
             try {
                 OwnerInADestructor outer{target};
                 throw std::runtime_error("cancelled");
             } catch (const std::runtime_error&) {
             }
         },
         false, "complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that commits leaves "complete" in the target, which would hide a wrong result in
        // the next one.
        dir.Write("job.rvf", "old content");
        FinishingOwner::discarded_ = false;
        FinishingOwner::committed_ = false;
        c.run();
        EXPECT_EQ(FinishingOwner::discarded_, c.discarded);
        EXPECT_EQ(FinishingOwner::committed_, !c.discarded);
        EXPECT_EQ(ScratchDir::Read(target), c.content);
        EXPECT_EQ(dir.Listing(), "job.rvf");
    }
    platform::ReplacingFile closed;
    EXPECT_FALSE(closed.DiscardIfUnwinding());
}

TEST_F(ReplacingFileTest, OpenFailsInAMissingFolder)
{
    platform::ReplacingFile file;
    EXPECT_FALSE(file.Open(dir.File("no/such/folder/file")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(""));
}

TEST_F(ReplacingFileTest, AShortWriteIsReportedAndLeavesNoHalfFile)
{
    const std::string big(1 << 20, 'x');
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    {
        // The limit of 64 KiB is far below the 1 MiB written. Commit stays inside this block so
        // that its flush meets the limit as well.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        WriteAll(file, big);  // fails part-way, at the latest when flushed
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ScratchDir::Read(target), "old content");
    EXPECT_EQ(dir.Listing(), "job.rvf");
}

}  // namespace

}  // namespace platform_file_system_test
