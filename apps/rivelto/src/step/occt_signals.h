#pragma once
// Open CASCADE under its signal guard. A damaged STEP file can make Open
// CASCADE read through a bad pointer; with its signal handlers set
// (OSD::SetSignal) and a guard (OCC_CATCH_SIGNALS) active on the thread,
// the access violation becomes a Standard_Failure that the caller catches,
// instead of the end of the process.
//
// Open CASCADE's handlers are set once per process, at the first guarded
// run, without floating-point traps (the program relies on quiet
// infinities and NaNs). A handler of ours stands in front of them and
// passes them only the faults of a thread inside a guard: a fault outside
// any guard goes to the handler that was there before (the crash report, a
// sanitizer's report, or the default action). Every guarded run puts it
// back in front when a handler was set since (the crash report's, set at
// start-up after a first read), taking that one as the handler of before.
// The interrupt, hang-up, quit and bad-system-call signals keep the
// handling they had.
//
// AddressSanitizer installs its own SEGV handler; with its default options
// (handle_segv=1, allow_user_segv_handler=1) it lets these handlers take
// over and stays the one a fault outside a guard reaches. With
// handle_segv=2 or allow_user_segv_handler=0 it refuses them: the guard is
// then not in place, which is logged, and a damaged file ends the process
// as it did before.
//
// A fault leaves by a long jump: destructors between the fault and the
// guard do not run, so what was allocated there is lost (Open CASCADE's
// half-built objects; LeakSanitizer is told of them in the tests).
#include <functional>
#include <string>

// Sets the handlers as above; true when the guard is in place for access
// violations, bus errors, illegal instructions and arithmetic faults.
bool SetOcctSignals();

// Runs work under the guard (setting the handlers first): true when it
// ended normally; false when it threw a Standard_Failure or faulted, with
// the failure's message (for a fault, the signal's) in `failure`. Other
// exceptions pass through.
bool RunWithOcctSignals(const std::function<void()>& work, std::string& failure);
