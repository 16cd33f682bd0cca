// The machine and material choices with the scripted UI host: the machine
// editor's checks (table, first failure only, inch limits, a minimum speed
// above the maximum); "selectmachine" (rows, preselection, Select, Add,
// Edit, Delete, presets neither edited nor deleted, nothing done without a
// selected row); machine files written whole or not at all; machine files
// that cannot be used left out, told once each and never rewritten;
// "selectmaterial" leaving every operation's rates and the document's
// modified flag alone.
#include "support/app_fixture.h"
#include "support/typical_job.h"

#include "app/machine_definitions.h"
#include "app/preferences.h"
#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/op_face.h"
#include "camlib/rough_op.h"
#include "commands/command.h"
#include "commands/command_registry.h"
#include "dialog_logic/machine_values.h"
#include "rivelto/document.h"
#include "rv/file_utils.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace machine_selection_test {

namespace {

using End = UiHost::MachineListEnd;

// ---- The machine editor's checks -------------------------------------------

TEST(MachineValues, TheFirstFailingFieldIsToldWithItsLimits)
{
    // A row with a field expects a refusal, and both the field and the full message are compared.
    // A row with nullopt expects acceptance, and its message is not looked at. The edit works on
    // the stored values, which are millimetres in either display unit, so the inch rows multiply
    // by 25.4.
    struct Case {
        const char* why;
        bool displayMM;
        void (*edit)(CMachine&);
        std::optional<MachineField> field;  // none: accepted
        const wchar_t* message;
    };
    // The inch limits are round numbers of their own, not the millimetre limits converted. 12.7 mm
    // of X travel lies within 10 to 10000 mm but is only 0.5 in, below the 1 in minimum. 450 in of
    // Y is 11430 mm, above 10000 mm but below 500 in. Power is cut to whole watts before it is
    // compared, so 11250.9 counts as 11250 and passes, while 1e300, which no int can hold, must
    // still be refused.
    const Case cases[] = {
        {"the defaults", true, [](CMachine&) {}, std::nullopt, L""},
        {"the defaults in inches", false, [](CMachine&) {}, std::nullopt, L""},
        {"power 0.5", true, [](CMachine& m) { m.spindlePowerWatts = 0.5; }, MachineField::Power,
         L"Spindle Power must be between '1' and '11250'"},
        {"power 11250.9 truncates to 11250", true, [](CMachine& m) { m.spindlePowerWatts = 11250.9; }, std::nullopt,
         L""},
        {"power 1e300", true, [](CMachine& m) { m.spindlePowerWatts = 1e300; }, MachineField::Power,
         L"Spindle Power must be between '1' and '11250'"},
        {"minimum 99", true, [](CMachine& m) { m.minRPM = 99; }, MachineField::MinRPM,
         L"Minimum RPM must be between '100' and '50000'"},
        {"maximum 150001", true, [](CMachine& m) { m.maxRPM = 150001; }, MachineField::MaxRPM,
         L"Maximum RPM must be between '100' and '150000'"},
        {"minimum 20000 above the maximum 15000", true,
         [](CMachine& m) {
             // 20000 is within the fixed range of 100 to 50000, so it fails only against the
             // machine's own maximum. The message then names that maximum, 15000, as the upper
             // limit.
             m.minRPM = 20000;
             m.maxRPM = 15000;
         },
         MachineField::MinRPM, L"Minimum RPM must be between '100' and '15000'"},
        {"minimum equal to the maximum", true,
         [](CMachine& m) {
             // The upper limit is inclusive: a minimum equal to the maximum leaves one usable
             // speed and is accepted.
             m.minRPM = 15000;
             m.maxRPM = 15000;
         },
         std::nullopt, L""},
        {"rounding 0", true, [](CMachine& m) { m.roundRPM = 0; }, MachineField::RoundRPM,
         L"RPM Rounding must be between '1' and '5000'"},
        {"feed 0 (letters)", true, [](CMachine& m) { m.maxFeedrate = 0; }, MachineField::Feedrate,
         L"Feedrate must be between '10.000' and '25000.000'"},
        {"feed in inches 1001 in/min", false, [](CMachine& m) { m.maxFeedrate = 1001 * 25.4; },
         MachineField::Feedrate, L"Feedrate must be between '1.0000' and '1000.0000'"},
        {"X 9.9 mm", true, [](CMachine& m) { m.x = 9.9; }, MachineField::X,
         L"X Travel must be between '10.000' and '10000.000'"},
        {"X 0.5 in is 12.7 mm, still refused in inches", false, [](CMachine& m) { m.x = 12.7; }, MachineField::X,
         L"X Travel must be between '1.0000' and '500.0000'"},
        {"Y 450 in is 11430 mm, accepted in inches", false, [](CMachine& m) { m.y = 450 * 25.4; }, std::nullopt,
         L""},
        {"Y 11430 mm refused in millimetres", true, [](CMachine& m) { m.y = 450 * 25.4; }, MachineField::Y,
         L"Y Travel must be between '10.000' and '10000.000'"},
        {"Z 500 in exactly", false, [](CMachine& m) { m.z = 500 * 25.4; }, std::nullopt, L""},
        {"Z 10001 mm", true, [](CMachine& m) { m.z = 10001; }, MachineField::Z,
         L"Z Travel must be between '10.000' and '10000.000'"},
        {"power and X both out: power only", true,
         [](CMachine& m) {
             // Two values are out of range but one problem comes back, so this row fixes the order
             // of the checks: power comes before X.
             m.spindlePowerWatts = 0;
             m.x = 1;
         },
         MachineField::Power, L"Spindle Power must be between '1' and '11250'"},
        {"an empty name is no failure", true, [](CMachine& m) { m.machineName.clear(); }, std::nullopt, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new machine for each row, so that an edit cannot reach the next row and each row
        // differs from the defaults only by its own edit.
        CMachine machine("");
        c.edit(machine);
        const auto problem = CheckMachineValues(machine, c.displayMM);
        // Once both sides agree on whether there is a problem, the two dereferences below are
        // valid. This has to be an ASSERT, because an EXPECT would go on and read an empty
        // optional.
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

// ---- "selectmachine" --------------------------------------------------------

class SelectMachine : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        // The tests use row 0 as a preset, so a run without presets stops here instead of failing
        // later in ways that are harder to read.
        Start();
        presets = GetMachinePresets().size();
        ASSERT_GT(presets, 0u);
    }

    std::string MachinesFolder() const { return DataFile("machines/"); }
    // A file is named by the machine's id and not by its name, which is why renaming a machine
    // must not produce a second file.
    std::string FileOf(const CMachine& machine) const { return MachinesFolder() + machine.uuid + ".js"; }

    // A user's machine saved in the folder.
    CMachine SaveMine(const std::string& idText, const std::string& name, const std::string& company = {})
    {
        // Callers take the id from the returned machine's uuid and not from idText, so no test
        // depends on how the constructor turns one into the other. The save is checked with EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        CMachine machine(idText);
        machine.SetName(name);
        machine.machineCompany = company;
        EXPECT_TRUE(app->SaveMachineDefinition(machine));
        return machine;
    }

    // The command shows its dialogs inside this call, so the answers must be queued beforehand,
    // one for each time the list or the editor is expected to open. An answer too few or too many
    // makes the script and the calls disagree.
    bool Run() { return app->ExecuteCommand("selectmachine"); }
    std::vector<UiCall> Lists() const { return ui.CallsOf(UiCallKind::MachineList); }
    // The folder's entries, sorted.
    std::vector<std::string> Entries() const
    {
        // directory_iterator gives no fixed order, hence the sort. Nothing is filtered out, so a
        // temporary file left by a save would show up in the comparisons.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(MachinesFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Besides being a count, this is the row of the first user's machine, since the presets fill
    // rows 0 to presets - 1.
    std::size_t presets = 0;
};

TEST_F(SelectMachine, RowsMarkPresetsAndNameTheCompanyAndTheCurrentMachineIsPreselected)
{
    const CMachine plain = SaveMine("plain", "Router");
    const CMachine branded = SaveMine("branded", "Mill 2", "Acme");

    app->SetMachineDefinitionUuid("no such machine");
    ui.AnswerMachineList(End::Closed, 0);
    app->SetMachineDefinitionUuid(branded.uuid);
    ASSERT_TRUE(Run());
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());
    app->SetMachineDefinitionUuid("no such machine");
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());

    // The first two lists opened with the branded machine current, the third with an id that no
    // machine has.
    const std::vector<UiCall> lists = Lists();
    ASSERT_EQ(lists.size(), 3u);
    const std::vector<std::wstring>& rows = lists[0].choices;
    ASSERT_EQ(rows.size(), presets + 2);
    const CMachine& preset = GetMachinePresets().front();
    // A row is a star for a preset, then the company and " - " if there is a company, then the
    // name. The user's rows below follow the same pattern without the star: "Router" has no
    // company, "Acme - Mill 2" has one.
    std::wstring presetRow = L"*";
    if (!preset.machineCompany.empty()) presetRow += Utf8ToWideCopy(preset.machineCompany) + L" - ";
    EXPECT_EQ(rows[0], presetRow + Utf8ToWideCopy(preset.machineName));
    // The folder's files in name order: the ids decide which comes first.
    const bool plainFirst = plain.uuid < branded.uuid;
    EXPECT_EQ(rows[presets + (plainFirst ? 0 : 1)], L"Router");
    EXPECT_EQ(rows[presets + (plainFirst ? 1 : 0)], L"Acme - Mill 2");
    // The preselected row is recorded as decimal text. If the plain machine's id sorts first, it
    // takes row presets and the branded one row presets + 1.
    EXPECT_EQ(lists[0].initial, std::to_wstring(presets + (plainFirst ? 1 : 0)));
    EXPECT_EQ(lists[2].initial, L"0") << "an id no machine has starts on the first row";
    EXPECT_EQ(app->GetMachineDefinitionUuid(), "no such machine") << "closing changes nothing";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST(MachineCommands, AreOfferedAlwaysAndOnlyTheMachineListMayStartBesideAnotherCommand)
{
    struct Case {
        const char* name;
        bool concurrent;
    };
    for (const Case& c : {Case{"selectmachine", true}, Case{"selectmaterial", false}}) {
        SCOPED_TRACE(c.name);
        const CCAMCommand* command = FindCommand(c.name);
        // ASSERT, because the pointer is dereferenced right below.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), 31);
        EXPECT_EQ(command->GetConcurrent(), c.concurrent);
    }
}

TEST_F(SelectMachine, OfTwoFilesHoldingOneIdTheLastIsPreselected)
{
    CMachine twin("twin");
    // One object is written out twice with only its name changed, so both texts carry the same id.
    twin.SetName("First");
    std::string first;
    ASSERT_TRUE(twin.ToJSON().ToCompactString(first));
    twin.SetName("Second");
    std::string second;
    ASSERT_TRUE(twin.ToJSON().ToCompactString(second));
    // The file names do not match the id inside, and both files are still listed. The names set
    // the order: a.js takes row presets and b.js row presets + 1, the one expected to be
    // preselected. The path is relative to the scratch folder and leads to the same place as
    // MachinesFolder().
    dir.Write("Rivelto/machines/a.js", first);
    dir.Write("Rivelto/machines/b.js", second);
    app->SetMachineDefinitionUuid(twin.uuid);
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());
    const UiCall list = Lists().at(0);
    ASSERT_EQ(list.choices.size(), presets + 2);
    EXPECT_EQ(list.choices[presets], L"First");
    EXPECT_EQ(list.initial, std::to_wstring(presets + 1));
    // Two files sharing an id are not reported as unusable.
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SelectMachine, SelectMakesTheRowTheMachineAndActsOnlyWithARowSelected)
{
    const CMachine mine = SaveMine("mine", "Mine");
    // An end that cannot be carried out shows the list again, so the four refused answers and the
    // final Select add up to the five lists counted below.
    ui.AnswerMachineList(End::Select, -1);  // no row: the list again
    ui.AnswerMachineList(End::Edit, -1);
    ui.AnswerMachineList(End::Delete, -1);
    ui.AnswerMachineList(End::Select, 99);  // past the rows
    ui.AnswerMachineList(End::Select, 1);   // a preset can be chosen
    ASSERT_TRUE(Run());
    EXPECT_EQ(Lists().size(), 5u);
    EXPECT_TRUE(ui.CallsOf(UiCallKind::MachineEditor).empty());
    EXPECT_EQ(app->GetMachineDefinitionUuid(), GetMachinePresets()[1].uuid);
    // The Delete answered without a row must not have fallen back to some machine's file.
    EXPECT_TRUE(rv::platform::PathExists(FileOf(mine)));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SelectMachine, AddWritesTheNewMachinesFileAndSelectsIt)
{
    // Inches are set only to see that the editor is told the display unit. The x of 300 given in
    // the editor is still stored as 300 and read back unchanged.
    SetDisplayMM(app->GetPreferences(), false);
    std::string newId;
    ui.AnswerMachineList(End::Add, 0);
    // This runs while the command is executing, so newId is filled in by the time the checks after
    // Run() read it.
    ui.AnswerMachineEditor([&](CMachine& machine) {
        EXPECT_EQ(machine.machineName, "NEW MACHINE");
        EXPECT_FALSE(machine.builtIn);
        newId = machine.uuid;
        machine.SetName("Bench Mill");
        machine.x = 300;
        return true;
    });
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());

    // The id becomes the file's name, so it has to be of the plain form before the path built from
    // it below means anything.
    ASSERT_TRUE(MachineDefinitions::IsPlainId(newId));
    EXPECT_EQ(ui.CallsOf(UiCallKind::MachineEditor).at(0).initial, L"in") << "the display units";
    EXPECT_EQ(app->GetMachineDefinitionUuid(), newId) << "saved and selected without Select";
    EXPECT_EQ(Entries(), std::vector<std::string>{newId + ".js"});
    json_value json;
    // The file is parsed here directly and not through the app, so the checks see what is on the
    // disk and not a machine still held in memory.
    ASSERT_TRUE(json.Parse(rv::test::ScratchDir::Read(MachinesFolder() + newId + ".js")));
    CMachine read("");
    ASSERT_TRUE(read.FromJSON(json));
    EXPECT_EQ(read.machineName, "Bench Mill");
    EXPECT_DOUBLE_EQ(read.x, 300);
    const std::vector<UiCall> lists = Lists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].choices.back(), L"Bench Mill");
    // The new machine is the only one of the user's, so it stands in the first row after the
    // presets, which is also the last row.
    EXPECT_EQ(lists[1].initial, std::to_wstring(presets));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SelectMachine, EditKeepsTheIdCancelDropsTheEditsAndPresetsAreNeverEdited)
{
    const CMachine mine = SaveMine("mine", "Mine");
    const std::string before = rv::test::ScratchDir::Read(FileOf(mine));
    // Mine is the only user's machine, so it has the first row after the presets. The script runs
    // list (preset, ignored), list, editor cancelled, list, editor accepted, list closed: four
    // lists but only two editors.
    const int row = static_cast<int>(presets);
    ui.AnswerMachineList(End::Edit, 0);  // a preset: nothing
    ui.AnswerMachineList(End::Edit, row);
    ui.AnswerMachineEditor([](CMachine& machine) {
        machine.SetName("Cancelled");
        return false;
    });
    ui.AnswerMachineList(End::Edit, row);
    ui.AnswerMachineEditor([](CMachine& machine) {
        machine.SetName("Mine, faster");
        machine.maxRPM = 24000;
        return true;
    });
    ui.AnswerMachineList(End::Closed, row);
    ASSERT_TRUE(Run());

    EXPECT_EQ(ui.CallsOf(UiCallKind::MachineEditor).size(), 2u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::MachineEditor).at(0).text, L"Mine");
    EXPECT_EQ(Entries(), std::vector<std::string>{mine.uuid + ".js"}) << "the same file, no other";
    // Together with the single entry above, this shows that the accepted edit replaced the content
    // of the existing file.
    EXPECT_NE(rv::test::ScratchDir::Read(FileOf(mine)), before);
    const std::vector<CMachine> machines = app->GetMachineDefinitions();
    ASSERT_EQ(machines.size(), presets + 1);
    EXPECT_EQ(machines.back().machineName, "Mine, faster");
    EXPECT_EQ(machines.back().maxRPM, 24000);
    // The accepted edit also made the machine the current one, although Select was never answered.
    EXPECT_EQ(app->GetMachineDefinitionUuid(), mine.uuid);
    // Index 2 is the list shown after the cancelled edit and before the accepted one, so it must
    // still carry the old name.
    EXPECT_EQ(Lists().at(2).choices.back(), L"Mine") << "the cancelled edit left the list alone";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SelectMachine, DeleteRemovesTheFileAndShowsTheListAgainButNeverAPreset)
{
    const CMachine mine = SaveMine("mine", "Mine");
    ui.AnswerMachineList(End::Delete, 0);  // a preset: nothing
    ui.AnswerMachineList(End::Delete, static_cast<int>(presets));
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());
    EXPECT_FALSE(rv::platform::PathExists(FileOf(mine)));
    const std::vector<UiCall> lists = Lists();
    // The first list ends in the refused delete of a preset, so the second still has the user's
    // machine. The second ends in the real delete, and the third is one row shorter.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[1].choices.size(), presets + 1);
    EXPECT_EQ(lists[2].choices.size(), presets) << "the list is read again";
    EXPECT_EQ(app->GetMachineDefinitions().size(), presets);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// ---- Machine files ----------------------------------------------------------

TEST_F(SelectMachine, AFileThatCannotBeDeletedIsTold)
{
    // A folder in place of the file: unlink refuses it, root included.
    CMachine stuck("stuck");
    ASSERT_TRUE(std::filesystem::create_directory(FileOf(stuck)));
    // The folder must not be empty, because a delete that also removes empty folders would
    // otherwise succeed.
    dir.Write("Rivelto/machines/" + stuck.uuid + ".js/inside", "x");
    EXPECT_FALSE(app->DeleteMachineDefinition(stuck.uuid));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find(Utf8ToWideCopy(stuck.uuid)), std::wstring::npos);
    EXPECT_TRUE(std::filesystem::is_directory(FileOf(stuck)));
    // Nothing there to delete: nothing said.
    EXPECT_FALSE(app->DeleteMachineDefinition(CMachine("never saved").uuid));
    // The count is still the one from the folder above, so the second call returned false without
    // adding a message.
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(SelectMachine, AFailedSaveIsToldAndLeavesNoFileNoTemporaryAndNoSelection)
{
    // A folder standing where the machine's file must go: the rename over
    // it fails whoever runs the program.
    CMachine blocked("blocked");
    ASSERT_TRUE(std::filesystem::create_directory(FileOf(blocked)));
    // A recognisable value, so that any change of the selection by the failed save would show.
    app->SetMachineDefinitionUuid("before");
    ui.AnswerMachineList(End::Add, 0);
    ui.AnswerMachineEditor([&](CMachine& machine) {
        // The new machine takes the blocked id, which makes its file path the one where the folder
        // stands.
        machine.uuid = blocked.uuid;
        return true;
    });
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());

    // The list is read again after the failure, with a folder named like a machine file in it. The
    // single message is the failed save's, so that folder is passed over without a message of its
    // own.
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(Entries(), std::vector<std::string>{blocked.uuid + ".js"}) << "no temporary file is left";
    EXPECT_TRUE(std::filesystem::is_directory(FileOf(blocked)));
    EXPECT_EQ(app->GetMachineDefinitionUuid(), "before") << "an unsaved machine is not selected";
    EXPECT_EQ(Lists().at(1).choices.size(), presets) << "nor listed";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(SelectMachine, AFailedWriteKeepsTheOldFileByteForByte)
{
    const CMachine mine = SaveMine("mine", "Mine");
    const std::string before = rv::test::ScratchDir::Read(FileOf(mine));
    ASSERT_FALSE(before.empty());

    // Files may grow to 8 bytes only, root included: the write of the new
    // text fails part way.
    CMachine edited = mine;
    edited.SetName("Mine, edited");
    // The limit applies to the whole process, so the old value is kept to be put back after the
    // save.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // code under test can handle. It must be ignored before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The save goes straight to the definitions object on the same folder, without the app and its
    // messages, so that little else runs while the limit is in force.
    MachineDefinitions definitions(Utf8ToWideCopy(MachinesFolder()));
    const bool saved_ok = definitions.Save(edited);
    // The limit is lifted first and the signal handler put back after it, both before the checks,
    // so that no later write, such as a test report, meets the 8-byte limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(rv::test::ScratchDir::Read(FileOf(mine)), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{mine.uuid + ".js"}) << "no temporary file is left";
    // Reading the folder again shows that the old file is not only unchanged but still loads as a
    // machine.
    const std::vector<CMachine> listed = definitions.GetAll();
    EXPECT_EQ(listed.back().machineName, "Mine");
}

TEST_F(SelectMachine, FilesThatCannotBeUsedAreLeftOutToldOnceEachAndNeverRewritten)
{
    CMachine good("good");
    good.SetName("Good");
    std::string goodText;
    ASSERT_TRUE(good.ToJSON().ToCompactString(goodText));
    // Makes a faulty text from the good one by changing a single place. If the searched text is
    // missing, the EXPECT reports it; otherwise the file would quietly be a good one and the test
    // would fail for a misleading reason. The values searched for are the defaults of a new
    // machine, so a changed default has to be changed here too.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = goodText;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from << " in " << goodText;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct BadFile {
        const char* name;
        std::string bytes;
    };
    // The names start with 0a to 0d so that name order equals table order, which lets messages[i]
    // be matched with bad[i] below. The first two are not valid JSON, the other two parse but hold
    // a value of the wrong type or out of range.
    const BadFile bad[] = {
        {"0a-truncated.js", goodText.substr(0, goodText.size() / 2)},
        {"0b-not-json.js", "machine: Mill\n"},
        {"0c-wrong-type.js", replaced("\"maxRPM\":30000", "\"maxRPM\":\"30000\"")},
        {"0d-negative-x.js", replaced("\"x\":406.4", "\"x\":-5.0")},
    };
    dir.Write("Rivelto/machines/" + good.uuid + ".js", goodText);
    for (const BadFile& file : bad) dir.Write("Rivelto/machines/" + std::string(file.name), file.bytes);

    std::string addedId;
    // Adding a machine makes the command read the folder a second time, which is the chance for
    // the bad files to be reported again.
    ui.AnswerMachineList(End::Add, 0);
    ui.AnswerMachineEditor([&](CMachine& machine) {
        machine.SetName("Added");
        addedId = machine.uuid;
        return true;
    });
    ui.AnswerMachineList(End::Closed, 0);
    ASSERT_TRUE(Run());

    // The list read again from the folder tells nothing new.
    ASSERT_TRUE(app->DeleteMachineDefinition(addedId));
    EXPECT_EQ(app->GetMachineDefinitions().size(), presets + 1);
    const std::vector<std::wstring> messages = ui.Messages();
    // ASSERT, because the loop below indexes the messages by the table's rows.
    ASSERT_EQ(messages.size(), std::size(bad)) << "one message per file, not repeated when the list is read again";
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(bad[i].name);
        const std::size_t named = messages[i].find(Utf8ToWideCopy(bad[i].name));
        ASSERT_NE(named, std::wstring::npos) << messages[i];
        // The message must run more than two characters past the file name, so a bare name with a
        // little punctuation is not enough.
        EXPECT_GT(messages[i].size(), named + std::strlen(bad[i].name) + 2) << "a reason follows the name";
        EXPECT_EQ(rv::test::ScratchDir::Read(MachinesFolder() + bad[i].name), bad[i].bytes) << "left as it was";
    }
    EXPECT_NE(messages[3].find(L"x is -5"), std::wstring::npos) << "why the value was refused: " << messages[3];
    const std::vector<UiCall> lists = Lists();
    // The first list has the presets and the good machine, the second also the added one. The four
    // bad files are in neither.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].choices.size(), presets + 1);
    EXPECT_EQ(lists[0].choices.back(), L"Good");
    EXPECT_EQ(lists[1].choices.size(), presets + 2);
    EXPECT_EQ(rv::test::ScratchDir::Read(MachinesFolder() + good.uuid + ".js"), goodText);
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// ---- "selectmaterial" -------------------------------------------------------

class SelectMaterial : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        // The job brings a roughing and a facing operation, whose rates the test compares before
        // and after the choice.
        job = rivelto::test::SetUpTypicalJob(app->GetDocumentPtr());
    }

    // What a change of material might disturb in an operation. The values are compared exactly,
    // without a tolerance, because they should not be touched at all, and the defaulted comparison
    // lets whole vectors be compared.
    struct Rates {
        double feed;
        double plunge;
        int rpm;
        bool dirty;
        bool operator==(const Rates&) const = default;
    };
    std::vector<Rates> AllRates() const
    {
        std::vector<Rates> rates;
        // The two operations have different types, and a braced list needs one common type, hence
        // the casts. The order is fixed, so the vectors taken before and after match entry by
        // entry.
        for (const CMachineOp* op : {static_cast<const CMachineOp*>(job.rough.get()),
                                     static_cast<const CMachineOp*>(job.face.get())})
            rates.push_back({op->GetFeedrate().GetMM(), op->GetPlungerate().GetMM(), op->GetRPM(), op->IsDirty()});
        return rates;
    }

    CRiveltoDoc* doc = nullptr;
    rivelto::test::TypicalJob job;
};

TEST_F(SelectMaterial, AChoiceSetsTheDocumentsMaterialAndThePreferenceOnly)
{
    const std::vector<CMaterial>& materials = app->GetMaterials();
    // Fixes the size of the list, so that choice 5 below is certain to be a valid index.
    ASSERT_EQ(materials.size(), 13u);
    // Setting up the job may have marked the document as modified. Cleared here, the flag checked
    // at the end can only come from the command.
    doc->ClearModified();
    const std::vector<Rates> before = AllRates();
    // Copied before the command runs, because the document's material is another one afterwards.
    // It is the first in the list, as the preselected row 0 confirms.
    const std::string first = doc->GetMaterial().desc;

    ui.AnswerChoice(5);
    ASSERT_TRUE(app->ExecuteCommand("selectmaterial"));
    // The cancelled run has two uses: its list shows that material 5 is now preselected, and the
    // checks that follow show that cancelling left that choice in place. The command returns true
    // even when cancelled.
    ui.AnswerChoice(-1);  // cancelled
    ASSERT_TRUE(app->ExecuteCommand("selectmaterial"));

    const std::vector<UiCall> choices = ui.CallsOf(UiCallKind::Choice);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].caption, L"Select Material");
    EXPECT_EQ(choices[0].text, L"");
    ASSERT_EQ(choices[0].choices.size(), materials.size());
    EXPECT_EQ(choices[0].choices[0], Utf8ToWideCopy(first));
    EXPECT_EQ(choices[0].initial, L"0");
    EXPECT_EQ(choices[1].initial, L"5") << "the document's material preselected";

    EXPECT_EQ(doc->GetMaterial().desc, materials[5].desc);
    std::string remembered;
    // The preference keeps the material's description and not its index, so it is compared with
    // desc.
    app->GetPreferences().GetString("Material", remembered);
    EXPECT_EQ(remembered, materials[5].desc);
    EXPECT_EQ(AllRates(), before) << "no operation's rates or recalculation flag change";
    EXPECT_TRUE(doc->IsModified()) << "the job file stores the material";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace machine_selection_test
