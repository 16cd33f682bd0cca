// The crash path, each case in a child process: a fatal signal, an abort
// and an exception that nothing catches all leave one report (version,
// memory, the signal, a backtrace) in the file named at installation, and
// the process dies of the signal; a failed allocation throws instead.
#include "app/crash_handlers.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

namespace crash_handlers_test {

namespace {

using rv::test::ScratchDir;

// Runs body in a forked child after installing the handlers with report;
// the child's wait status.
int RunChild(const std::string& report, const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        InstallCrashHandlers(report);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// An exception escaping a thread's function: nothing can catch it.
void ThrowNothingCatches()
{
    std::thread([] { throw std::runtime_error("no operation was selected"); }).join();
}

TEST(CrashHandlers, EveryFatalConditionLeavesAReportAndDiesOfItsSignal)
{
    struct Case {
        const char* why;
        std::function<void()> body;
        int signal;           // the signal the child dies of
        const char* inReport;  // a text the report holds
    };
    const Case cases[] = {
        {"forced crash", [] { ForceCrash(); }, SIGSEGV, "Signal: 11 SIGSEGV"},
        {"abort", [] { std::abort(); }, SIGABRT, "Signal: 6 SIGABRT"},
        {"arithmetic signal", [] { std::raise(SIGFPE); }, SIGFPE, "Signal: 8 SIGFPE"},
        {"bus error", [] { std::raise(SIGBUS); }, SIGBUS, "Signal: 7 SIGBUS"},
        {"illegal instruction", [] { std::raise(SIGILL); }, SIGILL, "Signal: 4 SIGILL"},
        {"exception nothing catches", [] { ThrowNothingCatches(); }, SIGSEGV,
         "Terminated by std::terminate: no operation was selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchDir dir;
        const std::string report = dir.File("crash.txt");
        const int status = RunChild(report, c.body);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string text = ScratchDir::Read(report);
        EXPECT_EQ(text.rfind("Rivelto V9.58 (build 58)\n", 0), 0u) << text;
        EXPECT_NE(text.find("System Memory = "), std::string::npos) << text;
        EXPECT_NE(text.find(c.inReport), std::string::npos) << text;
        const std::size_t backtrace = text.find("Backtrace:\n");
        ASSERT_NE(backtrace, std::string::npos) << text;
        EXPECT_GT(text.size(), backtrace + 20) << "no frames in the backtrace";
    }
}

TEST(CrashHandlers, AFailedAllocationThrowsForItsCallerToReport)
{
    ScratchDir dir;
    const int status = RunChild(dir.File("crash.txt"), [] {
        std::new_handler handler = std::get_new_handler();
        if (!handler) ::_exit(2);
        try {
            handler();
        } catch (const std::bad_alloc&) {
            ::_exit(0);
        }
        ::_exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ScratchDir::Read(dir.File("crash.txt")), "");
}

TEST(CrashHandlers, ReportIsNamedAfterTheStartAndTheProcess)
{
    const std::string path = MakeCrashReportPath("/data/Rivelto/");
    const std::string pid = std::to_string(::getpid());
    // /data/Rivelto/crash-YYYYMMDD-HHMMSS-<pid>.txt
    ASSERT_EQ(path.size(), std::string("/data/Rivelto/crash-").size() + 15 + 1 + pid.size() + 4) << path;
    EXPECT_EQ(path.rfind("/data/Rivelto/crash-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - pid.size() - 5), "-" + pid + ".txt");
}

}  // namespace

}  // namespace crash_handlers_test
