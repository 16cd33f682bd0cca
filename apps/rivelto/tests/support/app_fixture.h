#pragma once
// An application object on a scratch user data folder, with a scripted UI
// host and a window that counts what the executor asks of it.
#include "app/app_window.h"
#include "app/application.h"
#include "scripted_ui/scripted_ui_host.h"

#include "support/scoped_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rivelto::test {

class CountingWindow : public AppWindow {
public:
    bool IsClosing() const override { return closing; }
    void RefreshJobSummary() override { ++summaries; }
    void RefreshToolpathList() override { ++lists; }
    void UpdateUndoMenuItem() override { ++undoItems; }
    void RebuildMenus() override { steps.push_back(L"RebuildMenus"); }

    // The loaders' and the view's calls, each recorded by name in order
    // ("AddRecentFile <path>", "SetCurrentFile <path>").
    void AddRecentFile(const std::wstring& path) override { steps.push_back(L"AddRecentFile " + path); }
    void OnGeometryLoaded() override
    {
        steps.push_back(L"OnGeometryLoaded");
        currentFile.clear();
    }
    void OnGeometryReplaced() override { steps.push_back(L"OnGeometryReplaced"); }
    std::wstring GetCurrentFile() const override { return currentFile; }
    void SetCurrentFile(const std::wstring& path) override
    {
        steps.push_back(L"SetCurrentFile " + path);
        currentFile = path;
    }
    void UpdateTitle() override { steps.push_back(L"UpdateTitle"); }
    void RequestRedraw() override { steps.push_back(L"RequestRedraw"); }
    void RequestFitToWindow() override { steps.push_back(L"RequestFitToWindow"); }
    void FitView() override { steps.push_back(L"FitView"); }

    bool closing = false;
    int summaries = 0;
    int lists = 0;
    int undoItems = 0;
    std::vector<std::wstring> steps;
    std::wstring currentFile;
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture() : data_("XDG_DATA_HOME", dir.Path().c_str()) {}

    // The user data folder's file name.
    std::string DataFile(const std::string& name) const { return dir.File("Rivelto/" + name); }
    // Makes the application (after the test has prepared the folder).
    CRivelto& Start()
    {
        app = std::make_unique<CRivelto>(ui);
        app->SetWindow(&window);
        return *app;
    }

    rv::test::ScratchDir dir;
    ScopedEnv data_;
    ScriptedUiHost ui;
    CountingWindow window;
    std::unique_ptr<CRivelto> app;  // last: it goes first
};

}  // namespace rivelto::test
