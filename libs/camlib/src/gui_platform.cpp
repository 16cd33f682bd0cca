#include "camlib/gui_platform.h"

#include "rv/str.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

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

namespace {

// Writes the UTF-8 of the wide texts, one after the other, and a line end.
void WriteLine(std::initializer_list<std::wstring_view> parts)
{
    std::string line;
    for (std::wstring_view part : parts) line += WideToUtf8Copy(part);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void NullPlatform::ShowMessage(std::wstring text, std::wstring caption)
{
    WriteLine({caption, L":", text});
}

bool NullPlatform::AskYesNo(std::wstring text, std::wstring caption)
{
    WriteLine({L"YES/NO Dialog: ", caption, L":", text});
    return true;
}

bool NullPlatform::GetDouble(std::wstring prompt, double& /*value*/, double /*lower*/, double /*upper*/,
                             std::wstring /*units*/)
{
    WriteLine({L"Get Double Dialog: ", prompt});
    return false;
}

bool NullPlatform::GetDimension(std::wstring prompt, Dimension& /*value*/, double /*lowerMM*/, double /*upperMM*/,
                                double /*lowerInch*/, double /*upperInch*/)
{
    WriteLine({L"Get Dimension Dialog: ", prompt});
    return false;
}

bool NullPlatform::GetLong(std::wstring prompt, std::int32_t& /*value*/, std::int32_t /*lower*/,
                           std::int32_t /*upper*/)
{
    WriteLine({L"Get Long Dialog: ", prompt});
    return false;
}

bool NullPlatform::GetText(std::wstring prompt, std::wstring& /*value*/)
{
    WriteLine({L"Get Text Dialog: ", prompt});
    return false;
}

bool NullPlatform::ShowWebDialog(std::string /*address*/, std::wstring /*title*/, bool /*modal*/,
                                 std::int32_t /*width*/, std::int32_t /*height*/)
{
    return false;
}

std::shared_ptr<CTool> NullPlatform::PickTool(std::shared_ptr<CTool> tool)
{
    return tool;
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
