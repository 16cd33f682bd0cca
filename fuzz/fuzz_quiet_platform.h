#pragma once
// For readers that tell the user about damaged input: the console platform
// with its messages counted instead of printed (its questions keep their
// default answers), installed once per process, and standard output sent
// nowhere (libFuzzer reports on standard error).
#include "camlib/gui_platform.h"

#include <cstdio>

class QuietPlatform : public NullPlatform {
public:
    void ShowMessage(std::wstring text, std::wstring) override
    {
        ++messages;
        last = std::move(text);
    }
    int messages = 0;
    std::wstring last;
};

// The installed quiet platform; the first call installs it.
inline QuietPlatform& InstallQuietPlatform()
{
    static QuietPlatform platform;
    static const bool installed = [] {
        std::freopen("/dev/null", "w", stdout);
        return SetPlatform(&platform);
    }();
    (void)installed;
    return platform;
}

// The installed quiet platform with nothing counted, for a new input.
inline QuietPlatform& QuietPlatformForInput()
{
    QuietPlatform& platform = InstallQuietPlatform();
    platform.messages = 0;
    platform.last.clear();
    return platform;
}
