#include "camlib/gui_platform.h"

#include "rv/str.h"

#include <cstdio>

namespace {

// Set once on the main thread before any worker starts; read without a lock.
GuiPlatform* g_installed = nullptr;

}  // namespace

void GuiPlatform::ShowError(std::wstring text)
{
    ShowMessage(std::move(text), L"Error");
}

void GuiPlatform::ShowWarning(std::wstring text)
{
    ShowMessage(std::move(text), L"Warning");
}

void NullPlatform::ShowMessage(std::wstring text, std::wstring caption)
{
    std::string line = WideToUtf8Copy(caption);
    line += ':';
    line += WideToUtf8Copy(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

GuiPlatform& GetPlatform()
{
    static NullPlatform console;
    return g_installed ? *g_installed : console;
}

bool SetPlatform(GuiPlatform* platform)
{
    if (g_installed || !platform) return false;
    g_installed = platform;
    return true;
}
