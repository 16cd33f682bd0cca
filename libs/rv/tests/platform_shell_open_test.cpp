#include "rv/platform/shell_open.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace platform_shell_open_test {

namespace {

using rv::test::ScratchDir;

// Puts a stand-in xdg-open first on PATH; it records how many arguments it
// got and the first one, exactly as received.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "";
        const std::string script = dir_.Write("xdg-open",
                                              "#!/bin/sh\n"
                                              "printf '%s\\n%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.part\"\n"
                                              "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args\"\n");
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        ::setenv("PATH", (dir_.Path() + ":" + saved_path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

    // What the stand-in recorded, waiting up to 10 s for it.
    std::string Recorded()
    {
        const std::string args = dir_.File("args");
        for (int i = 0; i < 1000 && ::access(args.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = ScratchDir::Read(args);
        ::unlink(args.c_str());
        return text;
    }

    ScratchDir dir_;
    std::string saved_path_;
};

struct OpenCase {
    const char* name;
    std::string target;
    std::string received;
};

TEST_F(ShellOpenTest, PassesTheTextAsOneUninterpretedArgument)
{
    // Run by a shell, this would leave files beside the stand-in.
    const std::string pwned = dir_.File("pwned");
    const std::string injection = "x; touch " + pwned + "1 $(touch " + pwned + "2) `touch " + pwned + "3` '\"";
    const OpenCase cases[] = {
        {"web address", "https://example.com/start?a=1&b=2", "https://example.com/start?a=1&b=2"},
        {"path with blanks and UTF-8", "/home/u/Mes documents/r\xC3\xA9glage.pdf",
         "/home/u/Mes documents/r\xC3\xA9glage.pdf"},
        {"shell metacharacters", injection, injection},
        {"looks like an option", "--help", "./--help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rv::platform::OpenWithDefaultHandler(c.target));
        EXPECT_EQ(Recorded(), "1\n" + c.received);
    }
    EXPECT_EQ(dir_.Listing(), "xdg-open");
}

TEST_F(ShellOpenTest, FailsForAnEmptyTextOrAMissingHandler)
{
    EXPECT_FALSE(rv::platform::OpenWithDefaultHandler(""));
    ScratchDir empty;
    ::setenv("PATH", empty.Path().c_str(), 1);
    EXPECT_FALSE(rv::platform::OpenWithDefaultHandler("https://example.com"));
}

// Whether the handler started is what counts: one that cannot be executed
// fails; one that starts and then fails is not the caller's to know.
TEST_F(ShellOpenTest, ReportsWhetherTheHandlerStarted)
{
    struct Case {
        const char* name;
        const char* script;
        mode_t mode;
        bool started;
    };
    const Case cases[] = {
        {"starts and succeeds", "#!/bin/sh\nexit 0\n", 0755, true},
        {"starts and fails", "#!/bin/sh\nexit 3\n", 0755, true},
        {"its interpreter is missing", "#!/nonexistent/rivelto-shell\nexit 0\n", 0755, false},
        {"not executable", "#!/bin/sh\nexit 0\n", 0644, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir only;
        const std::string handler = only.Write("xdg-open", c.script);
        ASSERT_EQ(::chmod(handler.c_str(), c.mode), 0);
        ::setenv("PATH", only.Path().c_str(), 1);
        EXPECT_EQ(rv::platform::OpenWithDefaultHandler("https://example.com"), c.started);
    }
}

}  // namespace

}  // namespace platform_shell_open_test
