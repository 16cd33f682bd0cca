#include "app/start_screen.h"

#include "app/application.h"
#include "commands/command.h"

#include "rv/json_value.h"

StartScreen::StartScreen(CRivelto& app) : app_(app), recent_(app.GetPreferences()) {}

std::vector<StartScreen::Link> StartScreen::Links() const
{
    std::vector<Link> links;
    for (int i = 0; i < recent_.Count(); ++i) {
        const std::wstring path = recent_.Get(i);
        if (!path.empty()) links.push_back({i, FileNameOfPath(path), path});
    }
    return links;
}

void StartScreen::Load()
{
    app_.QueueCommand("Open");
}

bool StartScreen::OpenRecent(int slot)
{
    if (slot < 0 || slot >= recent_.Count() || recent_.Get(slot).empty()) return false;
    CCAMCommand* open = app_.FindCommand("open");
    if (!open) return false;
    json_value params = json_value::MakeObject();
    params["filename"].SetString(recent_.Get(slot));
    if (!open->Invoke(app_.Ui(), &app_, app_.GetDocument(), params).IsOk()) return false;
    recent_.MoveToFront(slot);
    return true;
}

void StartScreen::ListTools()
{
    app_.ExecuteCommand("ListTools");
}

void StartScreen::SetMachine()
{
    app_.ExecuteCommand("selectmachine");
}

std::wstring FileNameOfPath(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
