#include "rv/thread_name.h"

#include "rv/platform/thread_name.h"

void SetCurrentThreadName(const std::string& name)
{
    rv::platform::SetCallingThreadName(name);
}

ScopedThreadName::ScopedThreadName(const std::string& name)
{
    SetCurrentThreadName(name);
}

ScopedThreadName::~ScopedThreadName()
{
    SetCurrentThreadName(restore_);
}
