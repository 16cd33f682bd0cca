#include "window/startup.h"

#include "app/app_folders.h"
#include "app/application.h"
#include "app/preferences.h"
#include "app/window_placement.h"
#include "dialogs/inspect_dialog.h"
#include "gui/image_resource.h"
#include "window/main_frame.h"
#include "window/relief_hooks.h"
#include "window/view_area.h"

#include "camlib/tool_library.h"
#include "rivelto/document.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <thread>

int LoadDialogLayouts(const std::wstring& imageFolder)
{
    wxXmlResource::Get()->InitAllHandlers();
    wxArrayString files;
    if (wxDir::Exists(imageFolder)) wxDir::GetAllFiles(imageFolder, &files, "*.xrc", wxDIR_FILES);
    files.Sort();
    int loaded = 0;
    for (const wxString& file : files) {
        if (wxXmlResource::Get()->LoadFile(wxFileName(file))) ++loaded;
        else spdlog::info("the dialog layout {} could not be loaded", file.utf8_string());
    }
    spdlog::info("{} dialog layout files loaded from {}", loaded, wxString(imageFolder).utf8_string());
    return loaded;
}

namespace {

// Under a window manager that tells a window's borders, GTK shows a new
// frame only once it has told them (wxWidgets waits up to a second for it,
// and sends the frame's show event then); until then the frame keeps the
// allocation of a few pixels it was realized with, and a menu bar built
// meanwhile was laid out in it when the frame appeared (GTK says so on the
// console). The main window is built on once it is there.
void ShowAndWaitUntilShown(wxFrame& frame)
{
    const auto shown = std::make_shared<bool>(false);
    const auto seen = [shown](wxShowEvent& event) {
        if (event.IsShown()) *shown = true;
        event.Skip();
    };
    frame.Bind(wxEVT_SHOW, seen);
    frame.Show();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!*shown && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    frame.Unbind(wxEVT_SHOW, seen);
}

}  // namespace

CMainFrame* OpenMainWindow(CRivelto& app, const std::string& fileToOpen)
{
    CMainFrame* frame = GetOrCreateMainFrame(app);
    InstallInspectDialog();
    InstallReliefHooks();
    const wxImage iconImage = LoadImageResource("rivelto.png");
    if (iconImage.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(iconImage));
        frame->SetIcon(icon);
    }

    const std::wstring data = GetUserDataDir();
    CToolLibrary& tools = app.GetDocument()->GetToolLibrary();
    // Without either file the library stays empty, and the first activation
    // gives it the default tools.
    const std::wstring legacy = data + L"tools_v6.txt";
    if (!tools.Load(data + L"tools.json") && wxFileName::FileExists(legacy)) tools.ImportLegacy(legacy);

    Preferences& prefs = app.GetPreferences();
    CreateStartUpDefaults(prefs);
    WindowRect stored;
    prefs.GetUInt("WindowPosX", stored.x);
    prefs.GetUInt("WindowPosY", stored.y);
    prefs.GetUInt("WindowSizeX", stored.width);
    prefs.GetUInt("WindowSizeY", stored.height);
    bool fullZero = true;
    prefs.GetBool("ShowFullProgramZero", fullZero);
    SetViewShowFullProgramZero(fullZero);
    prefs.Save();

    // The window manager maps the new window once at its least size: a
    // least size narrower than the menu bar would lay the bar out in less
    // than it needs. The bar is made now and measured, and put in place once
    // the window is shown (a frame first mapped with its bar has GTK lay its
    // content out in less than it needs).
    frame->PrepareMenus();
    const wxRect work = frame->WorkArea();
    const WindowRect placed = PlaceMainWindow(stored, work.width, work.height);
    frame->Move(placed.x, placed.y);
    frame->SetSize(placed.width, placed.height);
    spdlog::info("Main window at ({}, {}), size {} x {}", placed.x, placed.y, placed.width, placed.height);

    frame->UpdateTitle();
    ShowAndWaitUntilShown(*frame);
    frame->RequestRedraw();
    frame->CreateMenus();
    frame->CallAfter([frame, fileToOpen] {
        frame->OnFirstActivate(fileToOpen);
        frame->CreateMenus();
    });
    return frame;
}
