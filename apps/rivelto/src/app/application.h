#pragma once
// CRivelto: the application object. It owns the document, the preferences
// and the machine definitions, runs commands by name (the executor) and
// keeps a queue of commands to run later, and it is the GuiPlatform through
// which the CAM libraries reach the user. Everything it shows goes through
// the UI host it was given.
//
// The program has one, made at start-up by Create and reached through Get
// (or GetRivelto); tests make their own. GUI thread only.
#include "app/machine_definitions.h"
#include "app/preferences.h"
#include "camlib/gui_platform.h"
#include "commands/command.h"
#include "rv/json_value.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class AppWindow;
class CCAMCommand;
class CGLEngine;
class CMaterial;
class CRiveltoDoc;
class UiHost;

// A command waiting in the queue: its name and a copy of its parameters
// (the undefined value when none were given).
struct QueuedCommand {
    std::string name;
    json_value params;
};

class CRivelto : public GuiPlatform {
public:
    // In this order: a new document; the user data folder and its machines
    // folder created when missing (one level each); config.json loaded from
    // the user data folder; "MachineDefinitionUuid" and "Material" created
    // empty when missing; the document given the first built-in material,
    // then the first whose display name equals "Material".
    explicit CRivelto(UiHost& ui);
    ~CRivelto() override;

    // The program's one object: made, and installed as the libraries'
    // GuiPlatform, by the first Create; later calls return it unchanged. It
    // lives until the process ends and is never destroyed, so that nothing
    // reaches the window system after the window toolkit has shut down.
    static CRivelto& Create(UiHost& ui);
    // The object Create made; asserted to exist.
    static CRivelto& Get();
    // The application object made last and not yet destroyed (Create's, or
    // a test's own); null when there is none. Any thread.
    static CRivelto* Live();

    UiHost& Ui() { return ui_; }
    // The document: made by the constructor and kept for the whole run.
    CRiveltoDoc* GetDocument() { return doc_.get(); }
    std::shared_ptr<CRiveltoDoc> GetDocumentPtr() { return doc_; }
    Preferences& GetPreferences() { return prefs_; }
    bool GetDisplayMM() { return ::GetDisplayMM(prefs_); }

    // The main window, once it exists; null before.
    void SetWindow(AppWindow* window) { window_ = window; }
    AppWindow* GetMainFrame() const { return window_; }
    // The main window's 3-D view engine; null without a main window.
    CGLEngine* GetGLEngine() const;
    void RefreshJobSummary();
    void RefreshToolpathList();

    // --- Commands.
    // Runs the command registered under name (letter case ignored) with the
    // parameters, or with the undefined value. True only when it ran and
    // returned done; false without a word to the user for an unknown name
    // (logged), a disabled command, and an exclusive (not concurrent) one
    // while another exclusive command runs or while any command keeps the
    // application busy. A failed Result is shown in a message box titled "Error"; an
    // exception from the command (a standard one, the program's own, or a
    // C string) is shown as "Error: " (for std::length_error "Memory
    // Allocation Error: ") with its text and the advice to restart. Either
    // way the application is usable for the next command.
    bool ExecuteCommand(const std::string& name);
    bool ExecuteCommand(const std::string& name, const json_value& params);
    // Appends a command to the queue and returns at once.
    void QueueCommand(const std::string& name);
    void QueueCommand(const std::string& name, const json_value& params);
    // Runs the queued commands first in, first out, those that they queue
    // included, until the queue is empty; returns early, leaving the rest
    // queued, while a command keeps the application busy (a later call goes
    // on). A command the executor refuses is dropped.
    void ProcessCommandQueue();
    int QueuedCount() const { return static_cast<int>(queue_.size()); }
    // The waiting commands, first to run first.
    std::vector<QueuedCommand> QueuedCommands() const { return {queue_.begin(), queue_.end()}; }
    // True while any ExecuteCommand call is in progress. A count: a
    // concurrent command that ends inside an exclusive one's runner leaves
    // the application busy.
    bool IsBusy() const { return busy_ > 0; }
    // Busy, and a running command asks that the window not close.
    bool IsCloseBlocked() const;
    CCAMCommand* FindCommand(const std::string& name) const;
    CCAMCommand* GetCommand(const std::string& name) const { return FindCommand(name); }
    void EnableAllCommands();
    // Lets every command end its dialog loops (the main window is closing).
    void ShutdownCommands();

    // --- GuiPlatform, through the UI host.
    void ShowMessage(std::wstring text, std::wstring caption) override;
    bool AskYesNo(std::wstring text, std::wstring caption) override;
    bool GetDouble(std::wstring prompt, double& value, double lower, double upper, std::wstring units) override;
    // The value is left in the display units; one OK'd as it opened is
    // given back as it was, in its own units.
    bool GetDimension(std::wstring prompt, Dimension& value, double lowerMM, double upperMM, double lowerInch,
                      double upperInch) override;
    bool GetLong(std::wstring prompt, std::int32_t& value, std::int32_t lower, std::int32_t upper) override;
    bool GetText(std::wstring prompt, std::wstring& value) override;
    // Always true: the dialog was shown.
    bool ShowWebDialog(std::string address, std::wstring title, bool modal, std::int32_t width,
                       std::int32_t height) override;
    // The tool dialog over the document's tool library, with the given tool
    // selected (added to the library first when it is valid and neither it
    // nor an equal tool is there); the selected tool, or the given one when
    // the dialog ends without a selection. The tool editors check against
    // the selected machine and choose automatic feeds and speeds for it and
    // the document's material; deleting a tool that toolpaths use asks
    // first (ConfirmToolDeletion); operations whose tool the user edited in
    // the dialog are marked for recalculation.
    std::shared_ptr<CTool> PickTool(std::shared_ptr<CTool> tool) override;

    // A length in millimetres, asked in the display units (see
    // PromptLength in app/value_prompts.h), in a window titled caption.
    bool GetLength(const std::wstring& prompt, double& valueMM, double lowerMM, double upperMM, double lowerInch,
                   double upperInch, const std::wstring& caption = {});
    // A length asked in the display units, in a window titled caption (see
    // PromptDimension in app/value_prompts.h); as GetDimension.
    bool GetTitledDimension(const std::wstring& caption, const std::wstring& prompt, Dimension& value,
                            double lowerMM, double upperMM, double lowerInch, double upperInch);

    // --- Machine definitions (app/machine_definitions.h).
    // The list; each machine file left out of it is told to the user here,
    // once per run (not by GetSelectedMachine, which the view asks while it
    // draws).
    std::vector<CMachine> GetMachineDefinitions();
    // The definition named by "MachineDefinitionUuid", else the first preset.
    CMachine GetSelectedMachine();
    std::string GetMachineDefinitionUuid();
    void SetMachineDefinitionUuid(const std::string& id);
    // Saves a user definition; a failure is told to the user and returns false.
    bool SaveMachineDefinition(const CMachine& machine);
    // Deletes the file of a user definition; a file that stays (it could
    // not be deleted) is told to the user. False when nothing was deleted.
    bool DeleteMachineDefinition(const std::string& id);

    // --- Materials (app/materials.h); SetMaterial remembers the choice's
    // display name in "Material".
    const std::vector<CMaterial>& GetMaterials() const;
    void SetMaterial(const CMaterial& material);

    // A file-open dialog starting in "LastOpenPath" with the wildcard; the
    // chosen file's full path, its folder stored in "LastOpenPath"; empty
    // when the user cancelled.
    std::wstring AskOpenFileName(const std::wstring& wildcard);
    // "RetractHeight", else 0.1 inch: the retract height of a newly loaded part.
    Dimension GetDefaultRetractHeight();

private:
    // Shows an exception's text as the executor does; the failed Result.
    Result ReportException(const char* lead, const std::string& text);

    UiHost& ui_;
    AppWindow* window_ = nullptr;
    std::shared_ptr<CRiveltoDoc> doc_;
    Preferences prefs_;
    MachineDefinitions machines_;
    std::deque<QueuedCommand> queue_;
    std::atomic<int> busy_{0};  // ExecuteCommand calls in progress
};

// The program's object (CRivelto::Get) and its preferences.
CRivelto& GetRivelto();
Preferences& GetPrefs();
// Asks the main window of the live application object (CRivelto::Live) to
// redraw its 3-D view; any thread; nothing without either.
void Refresh3DView();
