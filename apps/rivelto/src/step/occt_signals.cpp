#include "step/occt_signals.h"

#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <spdlog/spdlog.h>

#include <csignal>
#include <mutex>

#ifndef OCC_CONVERT_SIGNALS
#error "OCC_CONVERT_SIGNALS must be defined, or OCC_CATCH_SIGNALS guards nothing"
#endif

namespace {

// The faults that Open CASCADE turns into exceptions inside a guard.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// The signals that OSD::SetSignal also takes, given back to their handling
// of before: a Ctrl-C or a hang-up is no fault of the file being read.
constexpr int kGivenBack[] = {SIGHUP, SIGINT, SIGQUIT, SIGSYS};

constexpr int kSignals = 65;
// Per fault, the action before OSD::SetSignal and Open CASCADE's own.
struct sigaction g_before[kSignals];
struct sigaction g_occt[kSignals];

// A fault on a thread inside a guard goes to Open CASCADE's handler, which
// jumps to the guard. Any other fault gets its former action back: the
// faulting instruction runs again and faults into it. A signal that was
// sent (not raised by an instruction) is sent again, after this handler
// returns, to the former action.
void OnFault(int signal, siginfo_t* info, void* context)
{
    if (Standard_ErrorHandler::IsInTryBlock()) {
        const struct sigaction& occt = g_occt[signal];
        if (occt.sa_flags & SA_SIGINFO) occt.sa_sigaction(signal, info, context);
        else if (occt.sa_handler != SIG_DFL && occt.sa_handler != SIG_IGN) occt.sa_handler(signal);
        return;
    }
    ::sigaction(signal, &g_before[signal], nullptr);
    if (!info || info->si_code <= 0) ::raise(signal);
}

bool SameAction(const struct sigaction& a, const struct sigaction& b)
{
    if ((a.sa_flags & SA_SIGINFO) != (b.sa_flags & SA_SIGINFO)) return false;
    return (a.sa_flags & SA_SIGINFO) ? a.sa_sigaction == b.sa_sigaction : a.sa_handler == b.sa_handler;
}

// Open CASCADE's handlers, set once; false when a sanitizer kept a fault
// signal to itself.
bool SetOcctHandlers()
{
    for (int signal : kFaults) ::sigaction(signal, nullptr, &g_before[signal]);
    struct sigaction givenBack[kSignals];
    for (int signal : kGivenBack) ::sigaction(signal, nullptr, &givenBack[signal]);

    OSD::SetSignal(OSD_SignalMode_Set, false);

    for (int signal : kGivenBack) ::sigaction(signal, &givenBack[signal], nullptr);
    bool ok = true;
    for (int signal : kFaults) {
        ::sigaction(signal, nullptr, &g_occt[signal]);
        ok = ok && !SameAction(g_occt[signal], g_before[signal]);
    }
    return ok;
}

// OnFault in front of the fault signals, unless it is there: a handler set
// since (the crash report's, installed later) becomes the former action.
bool PutOnFaultInFront()
{
    struct sigaction mine {};
    mine.sa_sigaction = OnFault;
    mine.sa_flags = SA_SIGINFO;
    bool ok = true;
    for (int signal : kFaults) {
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        if (SameAction(current, mine)) continue;
        if (!SameAction(current, g_occt[signal])) g_before[signal] = current;
        struct sigaction action = mine;
        // The former handler's alternate stack: a stack overflow on the GUI
        // thread still reaches the crash report.
        action.sa_flags |= SA_RESTART | (g_before[signal].sa_flags & SA_ONSTACK);
        sigemptyset(&action.sa_mask);
        struct sigaction installed {};
        ok = ::sigaction(signal, &action, nullptr) == 0 && ::sigaction(signal, nullptr, &installed) == 0 &&
             SameAction(installed, mine) && ok;
    }
    return ok;
}

}  // namespace

bool SetOcctSignals()
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    static const bool occtSet = SetOcctHandlers();
    const bool ok = occtSet && PutOnFaultInFront();
    static bool warned = false;
    if (!ok && !warned) {
        warned = true;
        spdlog::warn("Open CASCADE's signal handlers could not be set: a fault while reading a STEP file "
                     "ends the program");
    }
    return ok;
}

bool RunWithOcctSignals(const std::function<void()>& work, std::string& failure)
{
    SetOcctSignals();
    try {
        OCC_CATCH_SIGNALS
        work();
        return true;
    } catch (const Standard_Failure& caught) {
        const char* message = caught.GetMessageString();
        failure = message && *message ? message : caught.DynamicType()->Name();
        return false;
    }
}
