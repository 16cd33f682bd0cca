#include "rv/platform/thread_name.h"

#include <pthread.h>

namespace rv::platform {

void SetCallingThreadName(const std::string& name)
{
    const std::string cut = name.substr(0, kMaxThreadNameBytes);
    pthread_setname_np(pthread_self(), cut.c_str());
}

std::string CallingThreadName()
{
    char buffer[kMaxThreadNameBytes + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) return {};
    return buffer;
}

}  // namespace rv::platform
