// Open CASCADE's signal guard in a child process that has the program's
// crash handlers: an access violation inside the guard is a failure that
// the caller gets back, as often as it happens; one outside any guard
// still reaches the crash report and ends the process by its signal; the
// interrupt signal keeps its handling.
#include "app/crash_handlers.h"
#include "step/occt_signals.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace occt_signals_test {

namespace {

using rv::test::ScratchDir;

void OnInterrupt(int) {}

// The child's exit codes for what went wrong before its crash.
enum ChildFault { kNotSet = 2, kNotCaught = 3, kNoSignalNamed = 4, kInterruptTaken = 5 };

[[noreturn]] void GuardThenCrash(const std::string& report)
{
    InstallCrashHandlers(report);
    ::signal(SIGINT, OnInterrupt);
    if (!SetOcctSignals()) ::_exit(kNotSet);
    for (int run = 0; run < 2; ++run) {
        std::string failure;
        if (RunWithOcctSignals([] { ForceCrash(); }, failure)) ::_exit(kNotCaught);
        if (failure.find("SIGSEGV") == std::string::npos) ::_exit(kNoSignalNamed);
    }
    struct sigaction interrupt {};
    ::sigaction(SIGINT, nullptr, &interrupt);
    if (interrupt.sa_handler != OnInterrupt) ::_exit(kInterruptTaken);
    ForceCrash();
}

TEST(OcctSignals, AFaultInsideTheGuardIsAFailureAndOutsideItReachesTheCrashReport)
{
    ScratchDir dir;
    const std::string report = dir.File("crash.txt");
    const pid_t child = ::fork();
    if (child == 0) GuardThenCrash(report);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(WIFEXITED(status)) << "the child ended with " << WEXITSTATUS(status);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string text = ScratchDir::Read(report);
    EXPECT_NE(text.find("Signal: 11 SIGSEGV"), std::string::npos) << text;
}

}  // namespace

}  // namespace occt_signals_test
