// "open_rvf_file", "SaveJob" and "SaveJobAs" run by name through the
// executor: a job saved and opened again is the same document; a job file
// that does not load is an error with the reader's reason and leaves the
// document as it was; the save dialog is asked only when there is no current
// file, and offers the current one; a save that fails says why and leaves
// the old file, the current file name and the modified state as they were;
// every value a file stores is read, or refused by its place with its range.
#include "app/application.h"

#include "rivelto/document.h"
#include "rivelto/job.h"
#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "rivelto/job_file.h"
#include "rivelto/undo.h"
#include "rv/compress.h"
#include "rv/json_value.h"
#include "rv/point.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/file_size_limit.h"
#include "support/job_text.h"
#include "support/stl_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <optional>

namespace job_file_commands_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::BinaryStl;
using rivelto::test::BoxFaces;
using rivelto::test::JobText;
using rv::test::ScratchDir;

json_value FileParams(const std::string& path)
{
    json_value params;
    params["filename"].SetString(path);
    return params;
}

class JobFiles : public AppFixture {
protected:
    // A part (a 40 × 30 × 12 box, mm) loaded as the user loads one, then the
    // window's steps and calls forgotten.
    void LoadPart(const Point& hi = Point(40, 30, 12))
    {
        if (!app) Start();
        const std::string path = dir.Write("part.stl", BinaryStl(BoxFaces(Point(0, 0, 0), hi)));
        json_value params = FileParams(path);
        params["units"].SetString("mm");
        params["no_orient"].SetBool(true);
        ASSERT_TRUE(app->ExecuteCommand("open_stl_file", params));
        Settle();
    }
    // Runs the deferred calls and the queue, then forgets what was asked.
    void Settle()
    {
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ui.ClearCalls();
        window.steps.clear();
    }
    // The document's job file as its JSON tree, as a save writes it.
    json_value SavedTree()
    {
        std::string bytes;
        std::wstring error;
        EXPECT_TRUE(WriteJobBytes(app->GetDocument(), bytes, error));
        std::string text;
        EXPECT_TRUE(Decompress(bytes, text));
        json_value json;
        EXPECT_TRUE(json.Parse(text));
        return json;
    }
    // An edit the user could undo: the document is modified.
    void Edit()
    {
        const auto doc = app->GetDocumentPtr();
        doc->PushUndo(CRiveltoDoc::ScaleGeometry(doc, 2, 2, 2));
        ASSERT_TRUE(doc->IsModified());
    }
};

TEST_F(JobFiles, AJobSavedThenOpenedIsTheSameDocument)
{
    LoadPart();
    Edit();
    app->GetDocument()->GetJob()->SetRetractHeight(4.25);
    const std::string saved = JobText(app->GetDocument());
    const std::string path = dir.File("job.rvf");
    ui.AnswerFile(ToWide(path));
    ASSERT_TRUE(app->ExecuteCommand("SaveJobAs"));
    EXPECT_FALSE(app->GetDocument()->IsModified());
    EXPECT_EQ(window.currentFile, ToWide(path));
    ASSERT_EQ(ui.CallsOf(UiCallKind::BusyBox).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox)[0].text, L"Saving Job");

    LoadPart(Point(5, 5, 5));  // another part, and no current file
    window.currentFile.clear();
    ASSERT_NE(JobText(app->GetDocument()), saved);
    ASSERT_TRUE(app->ExecuteCommand("open_rvf_file", FileParams(path)));
    EXPECT_EQ(JobText(app->GetDocument()), saved);
    EXPECT_EQ(ui.CallsOf(UiCallKind::BusyBox)[0].text, L"Loading RVF file...");
    EXPECT_TRUE(ui.CallsOf(UiCallKind::Choice).empty());  // a job has its units
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"AddRecentFile " + ToWide(path), L"OnGeometryLoaded",
                                                       L"SetCurrentFile " + ToWide(path), L"UpdateTitle"}));
    // No orientation; the fit once pending events are done.
    EXPECT_EQ(app->QueuedCount(), 0);
    ui.RunPendingCalls();
    ASSERT_EQ(app->QueuedCount(), 1);
    EXPECT_EQ(app->QueuedCommands()[0].name, "FitToWindow");
    EXPECT_TRUE(ui.Messages().empty());

    // The opened file is the current one: SaveJob writes it without asking.
    Settle();
    Edit();
    ASSERT_TRUE(app->ExecuteCommand("SaveJob"));
    EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFile).empty());
    const auto reread = std::make_shared<CRiveltoDoc>();
    ASSERT_TRUE(LoadJobFile(reread.get(), ToWide(path)));
    EXPECT_EQ(JobText(reread.get()), JobText(app->GetDocument()));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(JobFiles, ANameTypedWithoutAnExtensionGetsTheJobFilesOwn)
{
    struct Case {
        const char* typed;      // what the user typed in the save dialog
        const char* savedAs;    // the file written
    };
    const Case cases[] = {
        {"part", "part.rvf"},
        {"part.rvf", "part.rvf"},
        {"part.v2.rvf", "part.v2.rvf"},
        {"part.backup", "part.backup"},  // an extension of the user's own is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LoadPart();
        ui.AnswerFile(ToWide(dir.File(c.typed)));
        ASSERT_TRUE(app->ExecuteCommand("SaveJobAs"));
        EXPECT_EQ(window.currentFile, ToWide(dir.File(c.savedAs)));
        ASSERT_TRUE(std::filesystem::exists(dir.File(c.savedAs)));
        std::filesystem::remove(dir.File(c.savedAs));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("part")));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

struct BadJobCase {
    const char* why;
    std::optional<std::string> bytes;  // the file; none: no file at all
};

TEST_F(JobFiles, AJobFileThatDoesNotLoadIsAnErrorAndChangesNothing)
{
    LoadPart();
    Edit();
    std::string good;
    {
        std::wstring error;
        ASSERT_TRUE(WriteJobBytes(app->GetDocument(), good, error));
    }
    std::string text;
    ASSERT_TRUE(Decompress(good, text));
    std::string newer = text;
    newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
    std::string inches = text;
    inches.replace(inches.find("\"units\":true"), 12, "\"units\":false");

    const BadJobCase cases[] = {
        {"no file", std::nullopt},
        {"an empty file", ""},
        {"not JSON", "this is not a job"},
        {"a JSON array", "[1,2,3]"},
        {"a zlib stream cut short", good.substr(0, good.size() / 2)},
        {"made by a newer version", newer},
        {"lengths in inches", inches},
    };
    for (const BadJobCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("bad.rvf");
        std::remove(path.c_str());
        if (c.bytes) dir.Write("bad.rvf", *c.bytes);
        // The reader's own reason, which the user is shown.
        std::wstring reason;
        {
            const auto scratch = std::make_shared<CRiveltoDoc>();
            ASSERT_FALSE(LoadJobFile(scratch.get(), ToWide(path), reason));
            ASSERT_FALSE(reason.empty());
        }
        CRiveltoDoc* doc = app->GetDocument();
        const auto geometry = doc->GetGeometry();
        const auto job = doc->GetJob();
        const std::string before = JobText(doc);

        EXPECT_FALSE(app->ExecuteCommand("open_rvf_file", FileParams(path)));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Error loading job file:\n" + reason});
        EXPECT_EQ(doc->GetGeometry(), geometry);
        EXPECT_EQ(doc->GetJob(), job);
        EXPECT_EQ(JobText(doc), before);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(doc->CanUndo());
        EXPECT_TRUE(window.steps.empty());
        ui.RunPendingCalls();
        EXPECT_EQ(app->QueuedCount(), 0);
        ui.ClearCalls();
    }
}

TEST_F(JobFiles, ToolpathsThatCannotBeReadAreNamedAndTheJobStaysModified)
{
    LoadPart();
    json_value json = SavedTree();
    json_value unknown;
    unknown["type"].SetString("foo");
    unknown["description"].SetString("Pocket 3");
    json_value facing;
    facing["type"].SetString("face");
    facing["description"].SetString("Face it");
    json["machineOps"].Append(unknown);
    json["machineOps"].Append(facing);
    std::string text;
    json.ToString(text);
    const std::string path = dir.Write("partly.rvf", text);

    // The main window takes a loaded file as unmodified.
    struct MainWindowLike : rivelto::test::CountingWindow {
        CRivelto* app = nullptr;
        void OnGeometryLoaded() override
        {
            CountingWindow::OnGeometryLoaded();
            app->GetDocument()->ClearModified();
        }
    } mainWindow;
    mainWindow.app = app.get();
    app->SetWindow(&mainWindow);
    const std::shared_ptr<void> restore(nullptr, [this](void*) { app->SetWindow(&window); });
    ASSERT_TRUE(app->ExecuteCommand("open_rvf_file", FileParams(path)));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Warning|" + ToWide(path) +
                                                       L"\n1 toolpath could not be read and was left out: "
                                                       L"Pocket 3 (unknown type 'foo')"});
    const auto ops = app->GetDocument()->GetJob()->GetSetup(0)->GetOperations();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]->GetName(), L"Face it");
    // Opened, but not as saved: closing asks before the loss is written.
    EXPECT_TRUE(app->GetDocument()->IsModified());
    EXPECT_EQ(mainWindow.currentFile, ToWide(path));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The place in the job's tree a path names: "maxDepth", "programZero.x",
// "machineOps[0].maxDepth".
json_value& At(json_value& root, const std::string& path)
{
    json_value* node = &root;
    std::size_t from = 0;
    while (from < path.size()) {
        const std::size_t dot = path.find('.', from);
        std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        const std::size_t bracket = part.find('[');
        node = &(*node)[part.substr(0, bracket).c_str()];
        if (bracket != std::string::npos) node = &node->At(std::stoi(part.substr(bracket + 1)));
        from = dot == std::string::npos ? path.size() : dot + 1;
    }
    return *node;
}

// What a hand or another program may store in a job file, each value
// written into the text of a saved job (a 40 × 30 × 12 box, faced 2 mm
// deep) as it stands, and the job opened as the user opens one: read, or
// refused with the value named by its place, what it holds and its range;
// a toolpath whose own value is refused is left out and named, the rest of
// the job read. The flags 0 and 1 read whether written as integers or
// doubles, as older files wrote them. Worked out by hand.
TEST_F(JobFiles, EveryStoredValueIsReadOrRefusedByItsPlaceWithItsRange)
{
    LoadPart();
    auto facing = std::make_shared<rvOpFace>();
    facing->SetMaxDepth(2.0);
    app->GetDocument()->GetJob()->AddOperation(facing);
    const json_value saved = SavedTree();

    using Check = std::function<bool(const CJob&)>;
    const auto whole = [](bool machined) {
        return Check([=](const CJob& j) { return j.GetMachineWholeStock() == machined; });
    };
    const auto facingDepth = [](double mm) {
        return Check([=](const CJob& j) {
            const auto face = std::dynamic_pointer_cast<rvOpFace>(j.GetSetup(0)->GetOperation(0));
            return face && face->GetParameters().maxDepth == mm;
        });
    };
    const auto noToolpath = Check([](const CJob& j) { return j.GetSetup(0)->GetOperations().empty(); });
    const std::wstring damaged = L"The job file is damaged; this member cannot be read: ";
    const std::wstring depthRange = L"it must be 0, or lie between 0.001 and 10000 mm";
    struct Row {
        const char* key;
        const char* stored;
        std::wstring refused;  // the reader's reason; empty: read
        std::wstring leftOut;  // the warning's toolpath line; empty: none
        Check read;
    };
    const auto read = [](const char* key, const char* stored, Check check) {
        return Row{key, stored, L"", L"", std::move(check)};
    };
    const auto refused = [](const char* key, const char* stored, std::wstring reason) {
        return Row{key, stored, std::move(reason), L"", nullptr};
    };
    const auto faceLeftOut = [&noToolpath](const char* key, const char* stored, const std::wstring& why) {
        return Row{key, stored, L"", L"1 toolpath could not be read and was left out: Face (" + why + L")", noToolpath};
    };
    const std::wstring flagRange = L"it must be 0 or 1, or true or false";
    const std::wstring toleranceRange = L"it must lie between 0.00025 and 0.15 mm";
    const std::wstring pointRange = L"it must lie between -1000000 and 1000000 mm";
    // A toolpath's depths and lengths: what its dialogs set, a stepover of
    // 1 % of a 0.01 mm tool the least.
    const std::wstring lengthRange = L"it must be 0, or lie between 0.0001 and 10000 mm";
    // A step the calculation moves by is never 0.
    const std::wstring stepRange = L"it must lie between 0.0001 and 10000 mm";
    const auto stepover = [](double mm) {
        return Check([=](const CJob& j) {
            const auto face = std::dynamic_pointer_cast<rvOpFace>(j.GetSetup(0)->GetOperation(0));
            return face && face->GetParameters().stepover == mm;
        });
    };
    const Row rows[] = {
        read("machineWholeStock", "0", whole(false)),
        read("machineWholeStock", "1", whole(true)),
        read("machineWholeStock", "1.0", whole(true)),
        read("machineWholeStock", "0.0", whole(false)),
        read("machineWholeStock", "true", whole(true)),
        read("machineWholeStock", "false", whole(false)),
        refused("machineWholeStock", "2", damaged + L"\"machineWholeStock\" (2; " + flagRange + L")"),
        refused("machineWholeStock", "NaN", L"'machineWholeStock' is not a number (NaN); " + flagRange),
        refused("machineWholeStock", "yes", damaged + L"\"machineWholeStock\" (yes; " + flagRange + L")"),
        read("maxDepth", "8", [](const CJob& j) { return j.GetMaxDepth() == 8.0; }),
        refused("maxDepth", "NaN", L"'maxDepth' is not a number (NaN); " + depthRange),
        refused("maxDepth", "inf", L"'maxDepth' is not a number (inf); " + depthRange),
        refused("maxDepth", "-Infinity", L"'maxDepth' is not a number (-Infinity); " + depthRange),
        refused("maxDepth", "0x10", L"'maxDepth' is not a number (0x10); " + depthRange),
        refused("maxDepth", "1e308", damaged + L"\"maxDepth\" (1e+308 mm; " + depthRange + L")"),
        refused("maxDepth", "1e999", damaged + L"\"maxDepth\" (inf mm; " + depthRange + L")"),
        refused("maxDepth", "-5", damaged + L"\"maxDepth\" (-5 mm; " + depthRange + L")"),
        refused("tolerance", "0x10", L"'tolerance' is not a number (0x10); " + toleranceRange),
        refused("tolerance", "1e308", damaged + L"\"tolerance\" (1e+308 mm; " + toleranceRange + L")"),
        refused("retract", "1e308", damaged + L"\"retract\" (1e+308 mm; it must lie between -10000 and 10000 mm)"),
        refused("programZero.x", "NaN", L"'programZero.x' is not a number (NaN); " + pointRange),
        refused("programZero.x", "1e308", damaged + L"\"programZero.x\" (1e+308 mm; " + pointRange + L")"),
        read("machineOps[0].maxDepth", "2.5", facingDepth(2.5)),
        faceLeftOut("machineOps[0].maxDepth", "-5", L"maxDepth is -5 mm; " + lengthRange + L"."),
        faceLeftOut("machineOps[0].maxDepth", "1e-320", L"maxDepth is 1e-320 mm; " + lengthRange + L"."),
        refused("machineOps[0].maxDepth", "NaN", L"'machineOps[0].maxDepth' is not a number (NaN); " + lengthRange),
        read("machineOps[0].stepover", "0.0001", stepover(0.0001)),
        faceLeftOut("machineOps[0].stepover", "0.00005", L"stepover is 5e-05 mm; " + stepRange + L"."),
        faceLeftOut("machineOps[0].stepover", "-1", L"stepover is -1 mm; " + stepRange + L"."),
        faceLeftOut("machineOps[0].stepover", "0", L"stepover is 0 mm; " + stepRange + L"."),
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + ": " + row.stored);
        json_value edited = saved;
        At(edited, row.key).SetString("@stored@");
        std::string stored;
        edited.ToString(stored);
        stored.replace(stored.find("\"@stored@\""), 10, row.stored);
        const std::string path = dir.Write("stored.rvf", stored);

        LoadPart(Point(5, 5, 5));  // another part, which a refused file leaves
        const std::string before = JobText(app->GetDocument());
        const bool opened = app->ExecuteCommand("open_rvf_file", FileParams(path));
        EXPECT_EQ(opened, row.refused.empty());
        EXPECT_TRUE(ui.ScriptErrors().empty());
        if (!row.refused.empty()) {
            EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Error loading job file:\n" + row.refused});
            EXPECT_EQ(JobText(app->GetDocument()), before);
        } else {
            const std::vector<std::wstring> warned =
                row.leftOut.empty() ? std::vector<std::wstring>{}
                                    : std::vector<std::wstring>{L"Warning|" + ToWide(path) + L"\n" + row.leftOut};
            EXPECT_EQ(ui.Messages(), warned);
            EXPECT_TRUE(row.read(*app->GetDocument()->GetJob()));
        }
        Settle();
    }
}

TEST_F(JobFiles, WithoutAFileNameTheUserChoosesTheJobFile)
{
    LoadPart();
    const std::string path = dir.File("chosen.rvf");
    ASSERT_TRUE(SaveJobFile(app->GetDocument(), ToWide(path)));
    const std::string saved = JobText(app->GetDocument());
    LoadPart(Point(5, 5, 5));

    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("open_rvf_file"));
    EXPECT_TRUE(ui.Messages().empty());
    ui.AnswerFile(ToWide(path));
    EXPECT_TRUE(app->ExecuteCommand("open_rvf_file", FileParams("")));
    EXPECT_EQ(JobText(app->GetDocument()), saved);
    const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].choices, std::vector<std::wstring>{L"Rivelto Job (*.rvf)|*.rvf"});
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

struct SaveCase {
    const char* why;
    const char* command;
    std::wstring current;               // the window's current file before ("<dir>" allowed)
    std::optional<std::string> chosen;  // the dialog's answer ("" cancels); none: no dialog expected
    std::wstring offeredFolder;         // what the dialog offers
    std::wstring offeredName;
    bool ok;
    std::string written;  // the file that holds the document afterwards (relative); none when empty
};

TEST_F(JobFiles, SaveAsksOnlyWithoutACurrentFileAndSaveAsOffersIt)
{
    const SaveCase cases[] = {
        {"SaveJob without a current file asks", "SaveJob", L"", "first.rvf", L"", L"", true, "first.rvf"},
        {"SaveJob with one writes it", "SaveJob", L"<dir>/current.rvf", {}, L"", L"", true, "current.rvf"},
        {"SaveJob's dialog cancelled", "SaveJob", L"", "", L"", L"", false, ""},
        {"SaveJobAs offers the current file's folder and name", "SaveJobAs", L"<dir>/part.rvf", "other.rvf",
         L"<dir>", L"part.rvf", true, "other.rvf"},
        {"SaveJobAs without a current file offers nothing", "SaveJobAs", L"", "plain.rvf", L"", L"", true,
         "plain.rvf"},
        {"SaveJobAs cancelled", "SaveJobAs", L"<dir>/part.rvf", "", L"<dir>", L"part.rvf", false, ""},
    };
    LoadPart();
    const std::wstring wdir = ToWide(dir.Path());
    const auto expand = [&](std::wstring text) {
        if (text.rfind(L"<dir>", 0) == 0) text.replace(0, 5, wdir);
        return text;
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.why);
        Edit();
        window.currentFile = expand(c.current);
        if (c.chosen) ui.AnswerFile(c.chosen->empty() ? L"" : ToWide(dir.File(*c.chosen)));
        const std::string json = JobText(app->GetDocument());

        EXPECT_EQ(app->ExecuteCommand(c.command), c.ok);
        const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::SaveFile);
        ASSERT_EQ(dialogs.size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            EXPECT_EQ(dialogs[0].text, L"Select a file");
            EXPECT_EQ(dialogs[0].initial, expand(c.offeredFolder));
            EXPECT_EQ(dialogs[0].choices, (std::vector<std::wstring>{c.offeredName, L"Rivelto Job (*.rvf)|*.rvf"}));
        }
        EXPECT_TRUE(ui.Messages().empty());
        if (c.ok) {
            const std::wstring path = ToWide(dir.File(c.written));
            EXPECT_EQ(window.currentFile, path);
            EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"SetCurrentFile " + path, L"UpdateTitle"}));
            EXPECT_FALSE(app->GetDocument()->IsModified());
            const auto reread = std::make_shared<CRiveltoDoc>();
            ASSERT_TRUE(LoadJobFile(reread.get(), path));
            EXPECT_EQ(JobText(reread.get()), json);
        } else {
            EXPECT_EQ(window.currentFile, expand(c.current));
            EXPECT_TRUE(window.steps.empty());
            EXPECT_TRUE(app->GetDocument()->IsModified());
        }
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ui.ClearCalls();
        window.steps.clear();
    }
}

TEST_F(JobFiles, AFailedSaveSaysWhyAndKeepsTheOldFileTheNameAndTheModifiedState)
{
    LoadPart();
    const std::string path = dir.File("kept.rvf");
    ASSERT_TRUE(SaveJobFile(app->GetDocument(), ToWide(path)));
    const std::string old = ScratchDir::Read(path);
    ASSERT_FALSE(old.empty());

    struct Case {
        const char* why;
        std::wstring current;
        std::optional<std::string> chosen;
        bool fullDisk;
    };
    const Case cases[] = {
        {"the disk fills while SaveJob writes the current file", ToWide(path), {}, true},
        {"SaveJob into a folder that does not exist", L"", dir.File("no/such/folder/job.rvf"), false},
        {"SaveJobAs over the old file while the disk is full", L"", path, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Edit();
        window.currentFile = c.current;
        if (c.chosen) ui.AnswerFile(ToWide(*c.chosen));
        const std::string listing = dir.Listing();
        bool ran = false;
        {
            // Smaller than any job file: the write fails part-way.
            std::optional<rv::test::FileSizeLimit> limit;
            if (c.fullDisk) {
                limit.emplace(64);
                ASSERT_TRUE(limit->ok());
            }
            ran = app->ExecuteCommand(c.chosen ? "SaveJobAs" : "SaveJob");
        }
        EXPECT_FALSE(ran);
        const std::vector<std::wstring> messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        const std::wstring lead = L"Error|Error saving job.\n";
        EXPECT_EQ(messages[0].substr(0, lead.size()), lead);
        EXPECT_GT(messages[0].size(), lead.size()) << "the reason follows";
        EXPECT_EQ(ScratchDir::Read(path), old);
        EXPECT_EQ(window.currentFile, c.current);
        EXPECT_TRUE(window.steps.empty());
        EXPECT_TRUE(app->GetDocument()->IsModified());
        EXPECT_EQ(dir.Listing(), listing) << "no temporary file is left";
        ui.ClearCalls();
    }
}

}  // namespace

}  // namespace job_file_commands_test
