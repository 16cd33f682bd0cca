#include "window/rivelto_app.h"

#include "app/app_folders.h"
#include "app/app_log.h"
#include "app/application.h"
#include "app/crash_handlers.h"
#include "gui/translation.h"
#include "startup_checks.h"
#include "window/startup.h"
#include "window/wx_ui_host.h"

#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rv/assert.h"
#include "rv/str.h"

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <spdlog/spdlog.h>

#include <iostream>

RiveltoApp::RiveltoApp(CommandLine commandLine) : commandLine_(std::move(commandLine)) {}

RiveltoApp::~RiveltoApp() = default;

bool RiveltoApp::OnInit()
{
    // The name comes first: the user data folder is named after it.
    SetAppName(kAppName);
    const std::wstring data = GetUserDataDir();
    CreateFolder(data);

    const std::string dataFolder = ToNarrow(data);
    InstallCrashHandlers(MakeCrashReportPath(dataFolder));
    StartLogging(dataFolder + kLogFileName);
    spdlog::info("System Memory = {} MB", GetInstalledMemoryMB());
    spdlog::info("a crash would be reported in {}", GetCrashReportPath());

    if (!ProcessorHasSse2()) {
        wxMessageBox(Translated("Rivelto Requires SSE2 support.  You must have a Pentium 4 or newer CPU."),
                     Translated("Error"), wxOK | wxCENTRE);
        return false;
    }
    wxInitAllImageHandlers();
    if (commandLine_.crash) ForceCrash();

    SetBaseFolder(FindBaseFolder(wxStandardPaths::Get().GetExecutablePath().ToStdWstring()));

    const bool testresults = rivelto::RunStartupChecks(std::cout);
    RV_ASSERT(testresults);

    InstallWxTranslation();
    static WxUiHost ui;  // lives as long as the application object it serves
    CRivelto& app = CRivelto::Create(ui);
    CreateFolder(data);

    const std::wstring localeFolder = data + L"locale" + PathSeparator();
    CreateFolder(localeFolder);
    locales_ = LoadTranslations(localeFolder);

    LoadDialogLayouts(GetImageFolder());
    OpenMainWindow(app, AbsolutePath(commandLine_.file));
    return true;
}

int RiveltoApp::OnExit()
{
    CRivelto& app = CRivelto::Get();
    app.GetPreferences().Save();
    app.GetDocument()->GetToolLibrary().Save();
    return 0;
}
