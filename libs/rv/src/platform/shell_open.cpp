#include "rv/platform/shell_open.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fcntl.h>
#include <thread>

extern char** environ;

namespace rv::platform {

bool OpenWithDefaultHandler(const std::string& target)
{
    if (target.empty()) return false;
    std::string argument = target.front() == '-' ? "./" + target : target;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The child starts with no blocked signals, SIGPIPE at its default, and
    // standard input from /dev/null so it never reads the program's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    pid_t child = 0;
    const int rc = posix_spawnp(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) return false;

    // Some handlers stay in the foreground until the viewer closes: wait for
    // the child on a thread of its own so that it leaves no zombie.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace rv::platform
