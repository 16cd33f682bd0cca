#pragma once
// How many processors the calling thread may run on.

namespace rv::platform {

// The CPUs in the calling thread's affinity set (what taskset, a container's
// cpuset or sched_setaffinity left it); threads it starts inherit the set.
// The platform's hardware thread count when the set cannot be read; at
// least 1.
int UsableProcessorCount();

}  // namespace rv::platform
