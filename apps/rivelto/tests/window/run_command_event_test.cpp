// The run-command event and the view requests: a posted command runs after
// the current handler, in posting order even while the first one pumps
// events; a worker's requests reach the window only through its event
// queue; Ctrl+S queues the save.
#include "support/stub_commands.h"
#include "support/window_test_support.h"
#include "window/run_command_event.h"

#include "rv/json_value.h"

#include <wx/app.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace run_command_event_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::PumpUntil;
using rivelto::test::TestCommand;

TEST(RunCommandEvent, CloneCopiesTheNameAndTheParameters)
{
    json_value params = json_value::MakeObject();
    params["UUID"].SetString("OP-1234");
    rvRunCommandEvent event(rvEVT_RUN_COMMAND, CMainFrame::kFrameId, "InspectToolpath", params);
    params["UUID"].SetString("changed");
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto* clone = dynamic_cast<rvRunCommandEvent*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetCommandName(), "InspectToolpath");
    EXPECT_EQ(clone->GetId(), CMainFrame::kFrameId);
    std::string id;
    EXPECT_TRUE(clone->GetParams().Get("UUID").GetString(id, false));
    EXPECT_EQ(id, "OP-1234");
    EXPECT_FALSE(rvRunCommandEvent(rvEVT_RUN_COMMAND, 1, "x").GetParams().IsDefined());
}

TEST(RunCommandEvent, PostedCommandsRunLaterInOrderEvenWhenTheFirstPumpsEvents)
{
    // The window's own first activation posts the same names: it is over
    // before the test's commands exist.
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    rivelto::test::PumpPending();
    rivelto::test::CommandNamesFreed freed({"open_stl_file", "FitToWindow", "SetDefaultUnits", "no_file_loaded"});
    std::vector<std::string> ran;
    const auto record = [&ran](const char* name) {
        return [&ran, name](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
            ran.push_back(name);
            return Result::Ok();
        };
    };
    TestCommand open("open_stl_file", false, [&](TestCommand& self, CRivelto*, CRiveltoDoc*, const json_value&) {
        ran.push_back("open_stl_file");
        // Loading: the worker sleeps while the GUI thread dispatches events,
        // the later posts among them.
        self.RunBusy([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }, "Loading STL file...");
        ran.push_back("open_stl_file done");
        return Result::Ok();
    });
    TestCommand fit("FitToWindow", false, record("FitToWindow"));
    TestCommand units("SetDefaultUnits", false, record("SetDefaultUnits"));
    TestCommand welcome("no_file_loaded", false, record("no_file_loaded"));

    for (const char* name : {"open_stl_file", "FitToWindow", "SetDefaultUnits", "no_file_loaded"})
        frame.PostRunCommand(name);
    EXPECT_TRUE(ran.empty()) << "posting runs nothing before the handler returns";
    ASSERT_TRUE(PumpUntil([&] { return ran.size() >= 5; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"open_stl_file", "open_stl_file done", "FitToWindow", "SetDefaultUnits",
                                             "no_file_loaded"}));
}

TEST(RunCommandEvent, AWorkerPostsCommandsAndRedrawsThroughTheQueue)
{
    rivelto::test::CommandNamesFreed freed({"from_worker"});
    int runs = 0;
    TestCommand fromWorker("from_worker", false, [&](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        ++runs;
        return Result::Ok();
    });
    // Counted by the canvas until the window is gone, at the end of start.
    int paints = 0;
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    rivelto::test::PumpPending();
    frame.GetCanvas()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    std::thread worker([&] {
        frame.PostRunCommand("from_worker");
        for (int i = 0; i < 3; ++i) frame.RequestRedraw();
    });
    worker.join();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(paints, 0) << "a worker's request does not touch the window";
    EXPECT_TRUE(PumpUntil([&] { return runs == 1 && paints > 0; }));
}

TEST(RunCommandEvent, CtrlSQueuesTheSave)
{
    rivelto::test::CommandNamesFreed freed({"SaveJob"});
    TestCommand save("SaveJob", false, nullptr);
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    wxCommandEvent shortcut(wxEVT_MENU, CMainFrame::kSaveShortcutId);
    frame.GetEventHandler()->ProcessEvent(shortcut);
    EXPECT_EQ(save.runs, 0);
    EXPECT_TRUE(PumpUntil([&] { return save.runs == 1; }));
}

}  // namespace

}  // namespace run_command_event_test
