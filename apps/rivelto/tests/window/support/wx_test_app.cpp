/*
 * Starts wxWidgets on demand, shuts it down after the last test, and dispatches events for tests
 * that run no main loop. s_started links the two ends: it is set only when StartWxApp did the
 * whole start, so an application object made elsewhere is left to its owner. The waiting functions
 * all build on PumpPending.
 */
#include "support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace rivelto::test {

namespace {

bool s_started = false;  // by us: we also shut it down

class WxEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (!s_started) return;
        if (wxTheApp) wxTheApp->OnExit();
        wxEntryCleanup();
        s_started = false;
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace

bool StartWxApp()
{
    if (wxTheApp) return true;
    // The canvas is a GLX canvas: GTK must talk X11, not Wayland.
    setenv("GDK_BACKEND", "x11", 1);
    // The last argument 0 keeps a value already set in the environment, unlike the forced
    // GDK_BACKEND above.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    static int argc = 1;
    static char name[] = "rivelto_window_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return false;
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return false;
    }
    s_started = true;
    return true;
}

void PumpPending()
{
    if (!wxTheApp) return;
    // Handling one event can queue others, so several rounds run; the fixed count keeps events
    // that requeue themselves from looping forever.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // The condition is asked once more at the deadline, as it may have become true since the
        // loop tested it.
        if (std::chrono::steady_clock::now() > end) return done();
        PumpPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Overload resolution picks this version for a plain number such as 2000, and the other for a
// chrono duration or no timeout.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    PumpPending();
    return PumpUntil(done, std::chrono::milliseconds(timeoutMs));
}

void PumpEvents(int ms)
{
    PumpUntil([] { return false; }, ms);
}

}  // namespace rivelto::test
