#include "rv/progress.h"

namespace rv {

void kill_flag_t::Kill()
{
    killed_.store(true);
}

bool kill_flag_t::IsKilled()
{
    if (!checked_.load(std::memory_order_relaxed)) checked_.store(true, std::memory_order_relaxed);
    return killed_.load();
}

void kill_flag_t::Check()
{
    if (killed_.load()) throw progress_exception();
    checked_.store(true, std::memory_order_relaxed);
}

bool kill_flag_t::TakeChecked()
{
    return checked_.exchange(false);
}

}  // namespace rv
