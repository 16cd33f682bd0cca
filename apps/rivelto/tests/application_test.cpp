// The application object without threads: what it makes at start, the
// executor's refusals and refreshes, the queue's order, and its services to
// the libraries and the commands (prompts, tools, machines, materials, the
// open dialog, the retract height).
#include "app/application.h"
#include "app/materials.h"

#include "camlib/material.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rv/dimension.h"
#include "rv/file_utils.h"
#include "rv/json_value.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/captured_log.h"
#include "support/test_command.h"

#include <gtest/gtest.h>

namespace application_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::TestCommand;
using rv::test::ScratchDir;

// Makes a command body that gives a fixed result and, with a log, notes its name on each run.
TestCommand::Body Returning(Result result, std::vector<std::string>* log = nullptr, const char* name = "")
{
    // The result is copied, but the log and the name are kept as pointers. The vector must
    // therefore outlive the command's runs, and the names passed are string literals.
    return [result, log, name](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value&) {
        if (log) log->push_back(name);
        return result;
    };
}

using ApplicationStart = AppFixture;

TEST_F(ApplicationStart, MakesItsFoldersAndPreferencesAndGivesTheDocumentTheFirstMaterial)
{
    CRivelto& a = Start();
    EXPECT_TRUE(rv::platform::IsDirectory(DataFile("machines")));
    // No config file exists before this start, so the application itself has put these preferences
    // in place.
    EXPECT_TRUE(a.GetPreferences().HasPref("MachineDefinitionUuid"));
    EXPECT_TRUE(a.GetPreferences().HasPref("Material"));
    EXPECT_EQ(a.GetPreferences().GetPath(), ToWide(DataFile("config.json")));
    EXPECT_EQ(a.GetDocument()->GetMaterial().desc, "Wood - Hard");
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(ApplicationStart, TheStoredMaterialIsFoundByItsDisplayName)
{
    struct Case {
        const char* stored;
        const char* material;
    };
    // The stored text is the whole display name, category and description joined by " - ". A name
    // that matches no material exactly, be it only in letter case, falls back to the first one.
    const Case cases[] = {
        {"Plastic - Delrin", "Plastic - Delrin"},
        {"Other - Aluminum Composite Panel", "Other - Aluminum Composite Panel"},
        {"plastic - delrin", "Wood - Hard"},  // compared exactly
        {"Unobtainium", "Wood - Hard"},
    };
    // The preferences are read while the application is being made, so the folder and the file
    // have to be there before it.
    ASSERT_TRUE(rv::platform::MakeDirectory(dir.File("Rivelto")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        dir.Write("Rivelto/config.json",
                  std::string("{\"GLOBAL_PREFS\":{\"Material\":\"") + c.stored + "\"}}");
        // A local application instead of the fixture's: each case needs a fresh start that reads
        // the file just written.
        CRivelto a(ui);
        EXPECT_EQ(a.GetDocument()->GetMaterial().desc, c.material);
    }
}

TEST_F(ApplicationStart, AMalformedConfigIsKeptAsideAndTheUserToldOnce)
{
    ASSERT_TRUE(rv::platform::MakeDirectory(dir.File("Rivelto")));
    // The text breaks off after a colon, so it is not valid JSON.
    dir.Write("Rivelto/config.json", "{\"GLOBAL_PREFS\":{\"Material\":");
    Start();
    EXPECT_EQ(ui.Messages().size(), 1u);
    // The copy holds the malformed text unchanged, so nothing the user had is lost when Save
    // writes a new config.json with the default preferences.
    EXPECT_EQ(ScratchDir::Read(DataFile("config.json.bad")), "{\"GLOBAL_PREFS\":{\"Material\":");
    EXPECT_TRUE(app->GetPreferences().Save());
    EXPECT_NE(ScratchDir::Read(DataFile("config.json")).find("\"MachineDefinitionUuid\":\"\""), std::string::npos);
}

using Executor = AppFixture;

TEST_F(Executor, FindsCommandsWithoutRegardToCaseAndRefusesUnknownAndDisabledOnes)
{
    std::vector<std::string> ran;
    // Made before the application here and after it in other tests. Both work, since the name is
    // looked up when the command is executed.
    TestCommand open("ExecOpen", false, Returning(Result::Ok(), &ran, "ExecOpen"));
    CRivelto& a = Start();
    EXPECT_TRUE(a.ExecuteCommand("EXECOPEN"));
    // The name begins like a known one, which shows that whole names are compared.
    EXPECT_FALSE(a.ExecuteCommand("ExecOpenNothing"));
    open.Disable();
    EXPECT_FALSE(a.ExecuteCommand("ExecOpen"));
    // Three tries but one run: the unknown name and the disabled command never reached a body, and
    // neither refusal opened a box.
    EXPECT_EQ(ran, std::vector<std::string>{"ExecOpen"});
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_FALSE(a.IsBusy());
}

TEST_F(Executor, AnUnknownQueuedNameIsDroppedWithALogLineAndNoBox)
{
    std::vector<std::string> ran;
    TestCommand after("ExecAfterUnknown", false, Returning(Result::Ok(), &ran, "ExecAfterUnknown"));
    CRivelto& a = Start();
    rv::test::CapturedLog log;
    // Queueing takes any name. The lookup comes when the queue is processed, so the unknown name
    // is dropped there and the next command still runs.
    a.QueueCommand("ExecNoSuchCommand");
    a.QueueCommand("ExecAfterUnknown");
    a.ProcessCommandQueue();
    EXPECT_EQ(ran, std::vector<std::string>{"ExecAfterUnknown"});
    EXPECT_EQ(a.QueuedCount(), 0);
    EXPECT_NE(log.Text().find("no command is named \"ExecNoSuchCommand\""), std::string::npos) << log.Text();
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(Executor, RefreshesTheWindowAfterEachCommandButNotWhileItCloses)
{
    TestCommand command("ExecRefresh", false, Returning(Result::Ok()));
    CRivelto& a = Start();
    EXPECT_TRUE(a.ExecuteCommand("ExecRefresh"));
    // One command gives one refresh of each kind.
    EXPECT_EQ(window.summaries, 1);
    EXPECT_EQ(window.lists, 1);
    EXPECT_EQ(window.undoItems, 1);

    TestCommand failing("ExecRefreshFails", false, Returning(Result::Error("never shown")));
    // A command still runs while the window closes and its failure is still returned, but no box
    // opens and the summary count stays at 1.
    window.closing = true;
    EXPECT_FALSE(a.ExecuteCommand("ExecRefreshFails"));
    EXPECT_EQ(window.summaries, 1);
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_FALSE(a.IsBusy());
}

TEST_F(Executor, CommandsGetTheApplicationTheDocumentAndTheirParameters)
{
    CRivelto* seenApp = nullptr;
    CRiveltoDoc* seenDoc = nullptr;
    std::string uuid;
    TestCommand command("ExecArgs", false, [&](TestCommand&, CRivelto* app, CRiveltoDoc* doc, const json_value& p) {
        seenApp = app;
        seenDoc = doc;
        p.Get("UUID").GetString(uuid, false);
        return Result::Ok();
    });
    CRivelto& a = Start();
    json_value params;
    params["UUID"].SetString("OP-7");
    // The name is given in small letters, so the lookup without regard to case holds for calls
    // with parameters too.
    EXPECT_TRUE(a.ExecuteCommand("execargs", params));
    // The addresses are compared: the command works on the live application and its document, not
    // on copies.
    EXPECT_EQ(seenApp, &a);
    EXPECT_EQ(seenDoc, a.GetDocument());
    EXPECT_EQ(uuid, "OP-7");
}

TEST_F(Executor, QueuedCommandsRunInOrderInOneCallWithThoseTheyQueue)
{
    std::vector<std::string> ran;
    CRivelto& a = Start();
    TestCommand first("QueueFirst", false, [&](TestCommand&, CRivelto* app, CRiveltoDoc*, const json_value&) {
        ran.push_back("QueueFirst");
        // QueueLater joins behind the three names still waiting, so it runs last, yet within the
        // same ProcessCommandQueue call.
        app->QueueCommand("QueueLater");
        return Result::Ok();
    });
    // A failure in the middle shows its box and does not stop the commands behind it.
    TestCommand second("QueueSecond", false, Returning(Result::Error("failed"), &ran, "QueueSecond"));
    TestCommand third("QueueThird", true, Returning(Result::Ok(), &ran, "QueueThird"));
    TestCommand later("QueueLater", false, Returning(Result::Ok(), &ran, "QueueLater"));
    a.QueueCommand("QueueFirst");
    a.QueueCommand("QueueNobody");  // refused and dropped
    a.QueueCommand("queuesecond");
    a.QueueCommand("QueueThird");
    // The unknown name is counted as well until its turn comes.
    EXPECT_EQ(a.QueuedCount(), 4);
    a.ProcessCommandQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"QueueFirst", "QueueSecond", "QueueThird", "QueueLater"}));
    EXPECT_EQ(a.QueuedCount(), 0);
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|failed"});
}

TEST_F(Executor, ACommandQueuedWhileBusyWaitsForALaterCall)
{
    std::vector<std::string> ran;
    CRivelto& a = Start();
    TestCommand waiting("BusyWaiting", false, Returning(Result::Ok(), &ran, "BusyWaiting"));
    TestCommand running("BusyRunning", false, [&](TestCommand&, CRivelto* app, CRiveltoDoc*, const json_value&) {
        // As the idle handler would, while this command runs.
        app->QueueCommand("BusyWaiting");
        // The nested call finds BusyRunning at work and returns with the queue unchanged:
        // BusyWaiting is neither run nor dropped.
        app->ProcessCommandQueue();
        EXPECT_TRUE(app->IsBusy());
        EXPECT_EQ(app->QueuedCount(), 1);
        return Result::Ok();
    });
    EXPECT_TRUE(a.ExecuteCommand("BusyRunning"));
    EXPECT_TRUE(ran.empty());
    // The end of a command does not drain the queue by itself. Somebody has to call
    // ProcessCommandQueue again, as the next line does.
    EXPECT_EQ(a.QueuedCount(), 1);
    a.ProcessCommandQueue();
    EXPECT_EQ(ran, std::vector<std::string>{"BusyWaiting"});
}

TEST_F(Executor, CloseIsBlockedOnlyByARunningCommandThatAsks)
{
    // The base constructors are taken over, so this command differs from a TestCommand only in its
    // answer to BlocksClose.
    struct Blocking : TestCommand {
        using TestCommand::TestCommand;
        bool BlocksClose() override { return true; }
    };
    CRivelto& a = Start();
    bool blockedInside = false;
    Blocking blocking("CloseBlocking", false, [&](TestCommand&, CRivelto* app, CRiveltoDoc*, const json_value&) {
        blockedInside = app->IsCloseBlocked();
        return Result::Ok();
    });
    // The command exists already but does not run, so it has no say yet. The same holds again
    // after it has ended.
    EXPECT_FALSE(a.IsCloseBlocked());
    a.ExecuteCommand("CloseBlocking");
    EXPECT_TRUE(blockedInside);
    EXPECT_FALSE(a.IsCloseBlocked());
}

using Services = AppFixture;

TEST_F(Services, MessagesAndQuestionsGoThroughTheUiHost)
{
    CRivelto& a = Start();
    // The calls go through the GuiPlatform interface that the application implements, as a library
    // that knows only this interface would make them.
    GuiPlatform& platform = a;
    platform.ShowError(L"bad");
    platform.ShowWarning(L"careful");
    // Answers are scripted ahead: each must be given before the call that asks for it.
    ui.AnswerYesNo(true);
    EXPECT_TRUE(platform.AskYesNo(L"Sure?", L"Question"));
    EXPECT_TRUE(platform.ShowWebDialog("https://example.org/a", L"Page", false, 0, 0));
    // Only the error and the warning count as messages. The question and the web dialog are not in
    // this list.
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|bad", L"Warning|careful"}));
    const auto web = ui.CallsOf(UiCallKind::WebDialog);
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(web[0].text, L"https://example.org/a");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Services, LengthsAreAskedInTheDisplayUnits)
{
    CRivelto& a = Start();
    // Inches shown: 25.4 mm opens as 1.0000; 2000 in is above the size
    // command's 1000 in and is brought to it, stored as 25400 mm.
    double mm = 25.4;
    ui.AnswerText(L"2000");
    // The first pair of limits holds for millimetres, the second for inches. With inches shown the
    // second applies: 2000 is cut to 1000, and 1000 * 25.4 = 25400, although that is above the
    // 10000 of the first pair.
    EXPECT_TRUE(a.GetLength(L"Size", mm, 0.01, 10000, 0.001, 1000));
    EXPECT_EQ(mm, 25400.0);
    auto texts = ui.CallsOf(UiCallKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"Size (in)");
    EXPECT_EQ(texts[0].initial, L"1.0000");

    // Millimetres shown: an inch length comes back in millimetres.
    SetDisplayMM(a.GetPreferences(), true);
    // 0.5 in is offered as 12.700. The answer leaves the dimension in millimetres, so its unit
    // changes along with its value.
    Dimension depth = Dimension::Inch(0.5);
    ui.AnswerText(L"12.7");
    GuiPlatform& platform = a;
    EXPECT_TRUE(platform.GetDimension(L"Depth", depth, 0.01, 1000, 0.001, 10));
    EXPECT_TRUE(depth.IsMM());
    EXPECT_EQ(depth.GetValue(), 12.7);
    // The list taken above is a copy, so it is fetched again to include the second question.
    texts = ui.CallsOf(UiCallKind::Text);
    EXPECT_EQ(texts[1].text, L"Depth (mm)");
    EXPECT_EQ(texts[1].initial, L"12.700");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Services, PickToolAddsAValidNewToolAndPreselectsIt)
{
    CRivelto& a = Start();
    CToolLibrary& library = a.GetDocument()->GetToolLibrary();
    auto first = std::make_shared<CTool>();
    first->SetDiameter(0.25);
    ASSERT_TRUE(library.Add(first));
    auto fresh = std::make_shared<CTool>();
    fresh->SetDiameter(0.125);
    // Without a diameter the tool is not valid, so PickTool must not add it to the library and has
    // nothing to preselect.
    auto invalid = std::make_shared<CTool>();  // no diameter

    ui.AnswerTool(-1);  // closed without a choice: the given tool
    // The tool is added before the dialog opens and stays in the library though the user chose
    // nothing: the count goes from 1 to 2.
    EXPECT_EQ(a.PickTool(fresh), fresh);
    EXPECT_EQ(library.Count(), 2);
    ui.AnswerTool(0);
    // The tool is already in the library, so it is not added a second time. The answer 0 picks the
    // tool at that index, which is the first one.
    EXPECT_EQ(a.PickTool(fresh), first);
    ui.AnswerTool(7);  // no tool there
    EXPECT_EQ(a.PickTool(invalid), invalid);
    EXPECT_EQ(library.Count(), 2);

    const auto picks = ui.CallsOf(UiCallKind::PickTool);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0].initial, L"1");  // added, then preselected
    EXPECT_EQ(picks[1].initial, L"1");  // found in the library
    EXPECT_EQ(picks[2].initial, L"-1");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(Services, MachinesArePresetsThenTheFolderAndAreSavedByPlainIdOnly)
{
    CRivelto& a = Start();
    const std::size_t presets = GetMachinePresets().size();
    ASSERT_EQ(presets, 17u);
    // No machine was chosen yet, so the first preset is the selected one.
    EXPECT_EQ(a.GetSelectedMachine().uuid, GetMachinePresets().front().uuid);

    // A file that is not JSON is skipped.
    dir.Write("Rivelto/machines/broken.js", "{\"x\":");
    CMachine mine("my mill");
    mine.SetName("My Mill");
    // The file name is formed from the id, so the checks below make sense only if it is plain.
    ASSERT_TRUE(MachineDefinitions::IsPlainId(mine.uuid));
    EXPECT_TRUE(a.SaveMachineDefinition(mine));
    std::string written;
    ASSERT_TRUE(ReadFile(DataFile("machines/" + mine.uuid + ".js"), written));
    EXPECT_EQ(written.find_first_of("\n\t"), std::string::npos);  // compact JSON: one line, no indents
    EXPECT_NE(written.find("\"machineName\":\"My Mill\""), std::string::npos);

    // Saving again replaces the cached definition.
    mine.SetName("My Mill, re-tuned");
    EXPECT_TRUE(a.SaveMachineDefinition(mine));
    // The saved machine comes after the presets and appears once in spite of two saves, since both
    // used the same id. The broken file adds nothing.
    std::vector<CMachine> machines = a.GetMachineDefinitions();
    ASSERT_EQ(machines.size(), presets + 1);
    EXPECT_EQ(machines.back().machineName, "My Mill, re-tuned");

    a.SetMachineDefinitionUuid(mine.uuid);
    EXPECT_EQ(a.GetSelectedMachine().machineName, "My Mill, re-tuned");

    // Ids that could name a file elsewhere never name one.
    for (const char* id : {"../../config", "a/b", "", ".", "..", "abc.js", "c0ffee\n"}) {
        SCOPED_TRACE(id);
        // The machine starts with an id of its own, which is then replaced by the bad one.
        CMachine bad("x");
        bad.uuid = id;
        // Cleared for each id, so that the count below means one box for each refused save.
        ui.ClearCalls();
        EXPECT_FALSE(a.SaveMachineDefinition(bad));
        EXPECT_EQ(ui.Messages().size(), 1u);
        EXPECT_FALSE(a.DeleteMachineDefinition(id));
    }
    EXPECT_EQ(a.GetMachineDefinitions().size(), presets + 1);

    // Both the file and the cached definition go, so the list shrinks back to the presets without
    // a restart.
    EXPECT_TRUE(a.DeleteMachineDefinition(mine.uuid));
    EXPECT_FALSE(rv::platform::PathExists(DataFile("machines/" + mine.uuid + ".js")));
    EXPECT_EQ(a.GetMachineDefinitions().size(), presets);
    EXPECT_EQ(a.GetSelectedMachine().uuid, GetMachinePresets().front().uuid);  // the id names nothing now
}

TEST_F(Services, SavingBeforeTheListWasReadKeepsThePresets)
{
    CRivelto& a = Start();
    CMachine mine("first save");
    // Nothing has asked for the machines yet. The save must build the list with the presets first
    // and not start one that holds the saved machine alone: 17 presets and 1 machine make 18.
    EXPECT_TRUE(a.SaveMachineDefinition(mine));
    const std::vector<CMachine> machines = a.GetMachineDefinitions();
    ASSERT_EQ(machines.size(), GetMachinePresets().size() + 1);
    EXPECT_EQ(machines.front().uuid, GetMachinePresets().front().uuid);
    EXPECT_EQ(machines.back().uuid, mine.uuid);
}

TEST_F(Services, TheBuiltInMaterials)
{
    CRivelto& a = Start();
    const std::vector<CMaterial>& materials = a.GetMaterials();
    // The order matters as much as the number, since materials are taken by index here and the
    // first one is the default.
    ASSERT_EQ(materials.size(), 13u);
    EXPECT_EQ(materials[0].desc, "Wood - Hard");
    EXPECT_EQ(materials[9].desc, "Other - Aluminum Composite Panel");
    EXPECT_EQ(materials[12].desc, "Metal - Brass");
    EXPECT_EQ(materials[11].maxdoc, 0.25);
    EXPECT_EQ(materials[8].chipload, 0.008);
    // The same display name gives the same id in every run.
    EXPECT_EQ(materials[3].uuid, CMaterial("Plastic", "ABS", 1, 1, 1, 0, 0, 1).uuid);
    // What is stored is the display name, the same text by which the next start finds the material
    // again.
    a.SetMaterial(materials[5]);
    std::string stored;
    EXPECT_TRUE(a.GetPreferences().GetString("Material", stored));
    EXPECT_EQ(stored, "Plastic - Delrin");
}

TEST_F(Services, TheOpenDialogStartsInTheLastFolderAndRemembersTheNewOne)
{
    CRivelto& a = Start();
    a.GetPreferences().SetWString("LastOpenPath", L"/parts");
    ui.AnswerFile(L"/parts/new/bracket.stl");
    EXPECT_EQ(a.AskOpenFileName(L"STL files (*.stl)|*.stl"), L"/parts/new/bracket.stl");
    ui.AnswerFile(L"");
    EXPECT_EQ(a.AskOpenFileName(L"STL files (*.stl)|*.stl"), L"");
    const auto dialogs = ui.CallsOf(UiCallKind::OpenFile);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].initial, L"/parts");
    EXPECT_EQ(dialogs[0].text, L"Select a file");
    EXPECT_EQ(dialogs[0].choices, std::vector<std::wstring>{L"STL files (*.stl)|*.stl"});
    // Only the folder of the chosen file is remembered: "/parts/new/bracket.stl" leaves
    // "/parts/new", without a final separator.
    EXPECT_EQ(dialogs[1].initial, L"/parts/new");
    std::wstring folder;
    EXPECT_TRUE(a.GetPreferences().GetWString("LastOpenPath", folder));
    EXPECT_EQ(folder, L"/parts/new");  // a cancel keeps it
}

TEST_F(Services, TheDefaultRetractHeight)
{
    CRivelto& a = Start();
    Dimension retract = a.GetDefaultRetractHeight();
    EXPECT_TRUE(retract.IsInch());
    EXPECT_EQ(retract.GetValue(), 0.1);
    // The unit is stored with the value, so 5 mm comes back as 5 mm and is not turned into inches.
    a.GetPreferences().SetDimension("RetractHeight", Dimension::MM(5.0));
    retract = a.GetDefaultRetractHeight();
    EXPECT_TRUE(retract.IsMM());
    EXPECT_EQ(retract.GetValue(), 5.0);
}

TEST_F(Services, TheViewIsRedrawnThroughTheLiveApplicationsWindow)
{
    CRivelto& a = Start();
    EXPECT_EQ(a.GetGLEngine(), nullptr) << "a window without a view has no engine";
    Refresh3DView();
    EXPECT_EQ(window.steps, std::vector<std::wstring>{L"RequestRedraw"});
    // The window is taken away while the application lives, so the redraw request has nowhere to
    // go and must end quietly.
    a.SetWindow(nullptr);
    Refresh3DView();
    EXPECT_EQ(a.GetGLEngine(), nullptr);
    EXPECT_EQ(window.steps.size(), 1u) << "nothing is asked without a window";
    // This destroys the application and leaves the reference above dangling, so from here on only
    // the fixture's window is looked at. Refresh3DView takes no argument and has to notice by
    // itself that no application is left.
    app.reset();
    Refresh3DView();
    EXPECT_EQ(window.steps.size(), 1u) << "nothing is asked without an application";
}

}  // namespace

}  // namespace application_test
