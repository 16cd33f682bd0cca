/*
 * Runs openbox as a child process for the lifetime of one object and polls the root window until a
 * manager announces itself there. The poll's answer is the only thing that sets running_, so a
 * failed spawn, an early exit of the child or the 10 second limit all leave it false. pid_ is
 * positive only while there is a child to end, and after a timeout it stays set, so the destructor
 * still terminates that child.
 */
#include "support/window_manager.h"

#include "support/wx_test_app.h"

#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace rivelto::test {

namespace {

// Whether the root window names a window manager's check window
// (_NET_SUPPORTING_WM_CHECK, which a manager sets once it manages).
bool ManagerAnnounced(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &data);
    // Reading an absent property also returns Success, with type None and no items, so the type
    // and count must be checked too.
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

WindowManager::WindowManager()
{
    GdkDisplay* gdk = gdk_display_get_default();
    if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    char name[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {name, noSession, nullptr};
    const int spawned = posix_spawnp(&pid_, "openbox", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        pid_ = -1;
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(running_ = ManagerAnnounced(display)) && std::chrono::steady_clock::now() < end) {
        // WNOHANG polls without blocking. A child that has exited is reaped here, and pid_ goes
        // back to -1 so that the destructor does not signal a process id the system may have
        // reused.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowManager::~WindowManager()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    PumpPending();
}

}  // namespace rivelto::test
