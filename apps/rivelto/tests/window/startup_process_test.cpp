// The program itself, started as a child process on a scratch user data
// folder: a first start logs its first line in the log's pattern and opens
// its window at (20, 20), 1024 x 800; "-v" writes the build number and ends
// without a window (it needs no display); "--crash" leaves a crash report
// and dies of SIGSEGV.
#include "support/build_folders.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace startup_process_test {

namespace {

using rv::test::ScratchDir;

// A child running the program in folder `work` with XDG_DATA_HOME=data,
// its output in work/stdout.txt and work/stderr.txt.
class ProgramRun {
public:
    ProgramRun(const std::string& work, const std::string& data, const std::vector<std::string>& arguments = {},
               bool withDisplay = true)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_DATA_HOME=", 0) == 0) continue;
            if (!withDisplay && entry.rfind("DISPLAY=", 0) == 0) continue;
            env.push_back(entry);
        }
        env.push_back("XDG_DATA_HOME=" + data);
        std::vector<std::string> args{rivelto::test::ProgramExecutable()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = work + "/stdout.txt", err = work + "/stderr.txt";

        pid_ = ::fork();
        if (pid_ == 0) {  // only async-signal-safe calls from here
            if (::chdir(work.c_str()) != 0) ::_exit(126);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o >= 0) ::dup2(o, 1);
            if (e >= 0) ::dup2(e, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~ProgramRun()
    {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    // The wait status once the child ended; -1 when it is still running
    // after timeout (it is then killed).
    int Wait(std::chrono::seconds timeout = std::chrono::seconds(120))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                waited_ = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        waited_ = true;
        return status;
    }
    void Stop()
    {
        ::kill(pid_, SIGTERM);
        Wait();
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Waits until the file holds text; false after timeout.
bool WaitForText(const std::string& path, const std::string& text, std::chrono::seconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (ScratchDir::Read(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

TEST(StartupProcess, AFirstStartLogsInThePatternAndOpensAt20And20With1024By800)
{
    ScratchDir dir;
    ProgramRun run(dir.Path(), dir.Path());
    // The data folder is named after the application ("Rivelto"), not after
    // the program file ("rivelto"), from the very first file written in it.
    const std::string log = dir.File("Rivelto/rivelto_log.txt");
    // The log is flushed every 3 seconds; a sanitizer build starts slowly.
    ASSERT_TRUE(WaitForText(log, "CMainFrame::OnFirstActivate()", std::chrono::seconds(120)))
        << ScratchDir::Read(log) << ScratchDir::Read(dir.File("stderr.txt"));
    run.Stop();

    std::istringstream lines(ScratchDir::Read(log));
    std::string first;
    std::getline(lines, first);
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\[\d\d:\d\d:\d\d\] \[ I \] \[thread \d+\] App::OnInit\(\) SPDLOG)")))
        << first;
    EXPECT_NE(ScratchDir::Read(log).find("] Main window at (20, 20), size 1024 x 800\n"), std::string::npos)
        << ScratchDir::Read(log);
    EXPECT_NE(ScratchDir::Read(dir.File("Rivelto/config.json")).find("\"WindowSizeX\""), std::string::npos);
    // The base folder is the executable's: the image folder beside it holds
    // the window's icon.
    EXPECT_EQ(ScratchDir::Read(log).find("IMAGE NOT FOUND"), std::string::npos) << ScratchDir::Read(log);
}

TEST(StartupProcess, VersionSwitchWritesTheBuildNumberAndEndsWithoutAWindow)
{
    ScratchDir dir;
    ProgramRun run(dir.Path(), dir.File("data"), {"-V"}, /*withDisplay=*/false);
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status << ScratchDir::Read(dir.File("stderr.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ScratchDir::Read(dir.File("stderr.txt"));
    EXPECT_EQ(ScratchDir::Read(dir.File("buildnum.txt")), "BUILDNUM 58");
    EXPECT_TRUE(Entries(dir.File("data")).empty()) << "nothing was started: no data folder, no log";
}

TEST(StartupProcess, CrashSwitchLeavesAReportAndDiesOfSegv)
{
    ScratchDir dir;
    ProgramRun run(dir.Path(), dir.Path(), {"--crash"});
    const int status = run.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status << ScratchDir::Read(dir.File("stderr.txt"));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::vector<std::string> reports;
    for (const std::string& name : Entries(dir.File("Rivelto")))
        if (name.rfind("crash-", 0) == 0) reports.push_back(name);
    ASSERT_EQ(reports.size(), 1u) << ScratchDir::Read(dir.File("stderr.txt"));
    const std::string report = ScratchDir::Read(dir.File("Rivelto/" + reports[0]));
    EXPECT_EQ(report.rfind("Rivelto V9.58 (build 58)\nSystem Memory = ", 0), 0u) << report;
    EXPECT_NE(report.find("Signal: 11 SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Address: 0x0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ForceCrash"), std::string::npos) << "the backtrace names the crash\n" << report;
}

}  // namespace

}  // namespace startup_process_test
