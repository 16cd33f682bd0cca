#pragma once
// Scheduling priority of the running process, for long background work that
// should yield the processor to the user interface and to other programs.
//
// On Linux the nice value belongs to the calling thread and is inherited by
// the threads it starts afterwards, so lowering it on the thread that runs a
// calculation also lowers the worker threads that calculation starts.
// Raising it back needs CAP_SYS_NICE or an RLIMIT_NICE that allows it; an
// unprivileged process may be left at the lower priority (RestoreProcessPriority
// then returns false).

namespace rv::platform {

// The calling thread's nice value (-20 highest to 19 lowest); 0 when it
// cannot be read.
int GetProcessPriority();

// Raises the nice value by increment (capped at 19). previous receives the
// value before the change. False when the priority could not be read or
// changed; nothing changed then.
bool LowerProcessPriority(int increment, int& previous);

// Sets the nice value back to previous. False when the system refuses.
bool RestoreProcessPriority(int previous);

}  // namespace rv::platform
