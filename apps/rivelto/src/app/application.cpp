#include "app/application.h"

#include "app/app_folders.h"
#include "app/app_window.h"
#include "app/materials.h"
#include "app/missing_dialog_layout.h"
#include "app/tool_edits.h"
#include "app/value_prompts.h"
#include "commands/command_registry.h"
#include "ui/tool_library_services.h"
#include "ui/ui_host.h"

#include "camlib/material.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rv/assert.h"
#include "rv/dimension.h"
#include "rv/exception.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <stdexcept>

namespace {

CRivelto* theApplication = nullptr;
std::atomic<CRivelto*> liveApplication{nullptr};  // the last one made and not yet destroyed

}  // namespace

CRivelto::CRivelto(UiHost& ui)
    : ui_(ui), doc_(std::make_shared<CRiveltoDoc>()), prefs_(ui), machines_(GetMachinesFolder())
{
    CreateFolder(GetUserDataDir());
    CreateFolder(GetMachinesFolder());
    prefs_.Load(GetPreferencesPath());
    prefs_.SetDefaultWString("MachineDefinitionUuid", L"");
    prefs_.SetDefaultWString("Material", L"");

    const std::vector<CMaterial>& materials = GetBuiltInMaterials();
    doc_->SetMaterial(materials.front());
    std::string chosen;
    prefs_.GetString("Material", chosen);
    for (const CMaterial& material : materials) {
        if (material.desc == chosen) {
            doc_->SetMaterial(material);
            break;
        }
    }
    // The material chosen last is no change to the new document.
    doc_->ClearModified();
    liveApplication = this;
}

CRivelto::~CRivelto()
{
    CRivelto* self = this;
    liveApplication.compare_exchange_strong(self, nullptr);
}

CRivelto& CRivelto::Create(UiHost& ui)
{
    if (!theApplication) {
        theApplication = new CRivelto(ui);  // never deleted: see the header
        SetPlatform(theApplication);
    }
    return *theApplication;
}

CRivelto& CRivelto::Get()
{
    RV_ASSERT(theApplication && "CRivelto::Create runs at start-up");
    return *theApplication;
}

CRivelto* CRivelto::Live()
{
    return liveApplication;
}

CRivelto& GetRivelto()
{
    return CRivelto::Get();
}

Preferences& GetPrefs()
{
    return CRivelto::Get().GetPreferences();
}

void Refresh3DView()
{
    CRivelto* app = CRivelto::Live();
    if (AppWindow* window = app ? app->GetMainFrame() : nullptr) window->RequestRedraw();
}

CGLEngine* CRivelto::GetGLEngine() const
{
    return window_ ? window_->GetGLEngine() : nullptr;
}

void CRivelto::RefreshJobSummary()
{
    if (window_) window_->RefreshJobSummary();
}

void CRivelto::RefreshToolpathList()
{
    if (window_) window_->RefreshToolpathList();
}

bool CRivelto::ExecuteCommand(const std::string& name)
{
    return ExecuteCommand(name, json_value());
}

bool CRivelto::ExecuteCommand(const std::string& name, const json_value& params)
{
    CCAMCommand* command = ::FindCommand(name);
    if (!command) {
        // Quiet for the user: a loader queues the commands that follow it by
        // name, and a program may be built without some of them.
        spdlog::info("no command is named \"{}\"; nothing was run", name);
        return false;
    }
    if (!command->IsEnabled()) return false;
    const bool exclusive = !command->GetConcurrent();
    if (exclusive && (CountRunningCommands(true) > 0 || IsBusy())) return false;

    // Busy from here to every way out.
    struct BusyScope {
        explicit BusyScope(std::atomic<int>& count) : busy(count) { ++busy; }
        ~BusyScope() { --busy; }
        std::atomic<int>& busy;
    } scope(busy_);

    Result result;
    try {
        result = command->Invoke(ui_, this, doc_.get(), params);
        if (window_ && window_->IsClosing()) return false;
        RefreshJobSummary();
        RefreshToolpathList();
        if (window_) window_->UpdateUndoMenuItem();
        if (result.IsError()) ui_.ShowMessage(ToWide(result.message), TranslateText("Error"));
    } catch (const MissingDialogLayout& e) {
        spdlog::info("a command could not open its dialog: {}", e.what());
        ui_.ShowMessage(ToWide(e.what()), TranslateText("Error"));
        result = Result::Error(e.what());
    } catch (const std::length_error& e) {
        result = ReportException("Memory Allocation Error: ", e.what());
    } catch (const std::exception& e) {
        result = ReportException("Error: ", e.what());
    } catch (const rv::Exception& e) {
        result = ReportException("Error: ", e.Message());
    } catch (const char* text) {
        result = ReportException("Error: ", text ? text : "");
    }
    return result.IsOk();
}

Result CRivelto::ReportException(const char* lead, const std::string& text)
{
    spdlog::info("a command ended with an exception: {}{}", lead, text);
    const std::wstring message = TranslateText(lead) + ToWide(text) +
                                 TranslateText("\nProgram may be in an unstable state.\n") +
                                 TranslateText("Please exit and restart.\n");
    ui_.ShowMessage(message, TranslateText("Error"));
    return Result::Error(WideToUtf8Copy(message));
}

void CRivelto::QueueCommand(const std::string& name)
{
    queue_.push_back({name, json_value()});
}

void CRivelto::QueueCommand(const std::string& name, const json_value& params)
{
    queue_.push_back({name, params});
}

void CRivelto::ProcessCommandQueue()
{
    while (!queue_.empty()) {
        if (IsBusy()) return;
        const QueuedCommand next = std::move(queue_.front());
        queue_.pop_front();
        ExecuteCommand(next.name, next.params);
    }
}

bool CRivelto::IsCloseBlocked() const
{
    if (!IsBusy()) return false;
    for (unsigned i = 0; i < GetCommandCount(); ++i) {
        CCAMCommand* command = GetCommandAt(i);
        if (command->IsRunning() && command->BlocksClose()) return true;
    }
    return false;
}

CCAMCommand* CRivelto::FindCommand(const std::string& name) const
{
    return ::FindCommand(name);
}

void CRivelto::EnableAllCommands()
{
    ::EnableAllCommands();
}

void CRivelto::ShutdownCommands()
{
    ShutdownAllCommands();
}

void CRivelto::ShowMessage(std::wstring text, std::wstring caption)
{
    ui_.ShowMessage(text, caption);
}

bool CRivelto::AskYesNo(std::wstring text, std::wstring caption)
{
    return ui_.AskYesNo(text, caption);
}

bool CRivelto::GetDouble(std::wstring prompt, double& value, double lower, double upper, std::wstring units)
{
    return PromptDouble(ui_, prompt, value, lower, upper, units);
}

bool CRivelto::GetDimension(std::wstring prompt, Dimension& value, double lowerMM, double upperMM, double lowerInch,
                            double upperInch)
{
    return PromptDimension(ui_, GetDisplayMM(), prompt, value, lowerMM, upperMM, lowerInch, upperInch);
}

bool CRivelto::GetLong(std::wstring prompt, std::int32_t& value, std::int32_t lower, std::int32_t upper)
{
    return PromptLong(ui_, prompt, value, lower, upper);
}

bool CRivelto::GetText(std::wstring prompt, std::wstring& value)
{
    return PromptText(ui_, prompt, value);
}

bool CRivelto::GetLength(const std::wstring& prompt, double& valueMM, double lowerMM, double upperMM,
                         double lowerInch, double upperInch, const std::wstring& caption)
{
    return PromptLength(ui_, GetDisplayMM(), prompt, valueMM, lowerMM, upperMM, lowerInch, upperInch, caption);
}

bool CRivelto::GetTitledDimension(const std::wstring& caption, const std::wstring& prompt, Dimension& value,
                                  double lowerMM, double upperMM, double lowerInch, double upperInch)
{
    return PromptDimension(ui_, GetDisplayMM(), prompt, value, lowerMM, upperMM, lowerInch, upperInch, caption);
}

bool CRivelto::ShowWebDialog(std::string address, std::wstring title, bool modal, std::int32_t width,
                             std::int32_t height)
{
    ui_.ShowWebDialog(address, title, modal, width, height);
    return true;
}

std::shared_ptr<CTool> CRivelto::PickTool(std::shared_ptr<CTool> tool)
{
    CToolLibrary& library = doc_->GetToolLibrary();
    int preselected = library.IndexOf(tool);
    if (preselected < 0 && tool && tool->IsValid()) {
        preselected = library.FindSame(tool);
        if (preselected < 0 && library.Add(tool)) preselected = library.Count() - 1;
    }
    // The dialog edits the library's tools in place, and operations may
    // share them: an operation whose tool changed must be calculated again.
    const ToolLibrarySnapshot before(library);
    ToolLibraryServices services{GetSelectedMachine(), doc_->GetMaterial(), {}};
    services.confirmDelete = [this, &library](const std::shared_ptr<CTool>& deleted) {
        return ConfirmToolDeletion(ui_, *doc_->GetJob(), library, deleted);
    };
    const int selected = ui_.PickTool(library, preselected, services);
    if (MarkOperationsUsing(*doc_->GetJob(), before.ChangedTools()) > 0) {
        RefreshJobSummary();
        RefreshToolpathList();
    }
    if (selected >= 0 && library.IsValidIndex(selected)) return library.GetTool(selected);
    return tool;
}

std::vector<CMachine> CRivelto::GetMachineDefinitions()
{
    std::vector<CMachine> machines = machines_.GetAll();
    for (const MachineDefinitions::LeftOut& file : machines_.TakeLeftOut()) {
        spdlog::warn("the machine file {} was left out of the machine list", file.path);
        ShowError(TranslateText("This machine file was left out of the list and kept as it is:") + L"\n" +
                  Utf8ToWideCopy(file.path) + L"\n" + file.reason);
    }
    return machines;
}

CMachine CRivelto::GetSelectedMachine()
{
    const std::vector<CMachine> machines = machines_.GetAll();
    const std::string id = GetMachineDefinitionUuid();
    for (const CMachine& machine : machines)
        if (machine.uuid == id) return machine;
    return machines.front();
}

std::string CRivelto::GetMachineDefinitionUuid()
{
    std::string id;
    prefs_.GetString("MachineDefinitionUuid", id);
    return id;
}

void CRivelto::SetMachineDefinitionUuid(const std::string& id)
{
    prefs_.SetString("MachineDefinitionUuid", id);
}

bool CRivelto::SaveMachineDefinition(const CMachine& machine)
{
    if (machines_.Save(machine)) return true;
    spdlog::info("the machine definition {} ({}) was not saved", machine.machineName, machine.uuid);
    ShowError(MachineDefinitions::IsPlainId(machine.uuid)
                  ? TranslateText("The machine definition could not be written to its file in ") + GetMachinesFolder()
                  : TranslateText("The machine definition was not saved: its id cannot name a file."));
    return false;
}

bool CRivelto::DeleteMachineDefinition(const std::string& id)
{
    if (machines_.Delete(id)) return true;
    // Nothing to delete is no failure the user must hear of; a file that
    // stays is.
    const std::wstring file = GetMachinesFolder() + Utf8ToWideCopy(id) + L".js";
    if (MachineDefinitions::IsPlainId(id) && rv::platform::PathExists(ToNarrow(file))) {
        spdlog::warn("the machine file {} could not be deleted", ToNarrow(file));
        ShowError(TranslateText("The machine definition could not be deleted:") + L"\n" + file);
    }
    return false;
}

const std::vector<CMaterial>& CRivelto::GetMaterials() const
{
    return GetBuiltInMaterials();
}

void CRivelto::SetMaterial(const CMaterial& material)
{
    prefs_.SetString("Material", material.desc);
}

std::wstring CRivelto::AskOpenFileName(const std::wstring& wildcard)
{
    std::wstring folder;
    prefs_.GetWString("LastOpenPath", folder);
    const std::wstring path = ui_.AskOpenFile(TranslateText("Select a file"), folder, wildcard);
    if (path.empty()) return path;
    const std::size_t slash = path.find_last_of(L'/');
    prefs_.SetWString("LastOpenPath", slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
    return path;
}

Dimension CRivelto::GetDefaultRetractHeight()
{
    Dimension retract = Dimension::Inch(0.1);
    prefs_.GetDimension("RetractHeight", retract);
    return retract;
}
