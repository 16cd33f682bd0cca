#include "rv/platform/process_priority.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace rv::platform {

namespace {

bool ReadNice(int& value)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (nice == -1 && errno != 0) return false;
    value = nice;
    return true;
}

}  // namespace

int GetProcessPriority()
{
    int value = 0;
    return ReadNice(value) ? value : 0;
}

bool LowerProcessPriority(int increment, int& previous)
{
    int current = 0;
    if (!ReadNice(current)) return false;
    previous = current;
    const int lowered = std::min(19, current + std::max(0, increment));
    if (lowered == current) return true;
    return setpriority(PRIO_PROCESS, 0, lowered) == 0;
}

bool RestoreProcessPriority(int previous)
{
    return setpriority(PRIO_PROCESS, 0, previous) == 0;
}

}  // namespace rv::platform
