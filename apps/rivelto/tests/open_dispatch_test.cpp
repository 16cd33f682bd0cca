// The open commands run by name through the executor, with their JSON
// parameters as the window gives them: "Open" queues the loader that the
// file's extension names (one table: every extension, letter case, names
// without an extension, missing files, the file dialog); "ReplaceGeometry",
// "Append" and "OpenSamples"; and an "Open" whose queued loader then reads
// the part.
#include "app/app_folders.h"
#include "app/application.h"
#include "commands/open_command.h"

#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/stl_fixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace open_dispatch_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::BinaryStl;
using rivelto::test::BoxFaces;

// Fixture for the open tests. Params() and Queued() are opposites: one puts the real scratch path
// in for "<dir>", the other puts "<dir>" back, so the tables below can hold fixed texts although
// the folder is known only at run time.
class OpenCommands : public AppFixture {
protected:
    // A part in the document, as after a load.
    void GivePart()
    {
        // The model goes straight into the document without a command, so giving a part adds
        // nothing to the queue that Queued() reports. It needs Start() to have run, since it works
        // on app.
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), Point(10, 10, 10))));
        app->GetDocument()->SetGeometry(model);
    }

    // "name {compact params}" of each queued command, the scratch folder's
    // path written as "<dir>".
    std::vector<std::string> Queued() const
    {
        // Reads the queue without running it and keeps its order, so comparing the result with a
        // list checks the count and the order as well as the texts.
        std::vector<std::string> queued;
        for (const QueuedCommand& entry : app->QueuedCommands()) {
            std::string params;
            entry.params.ToCompactString(params);
            // The search starts again from the front after each replacement. It ends because the
            // path does not occur within "<dir>" itself.
            for (std::size_t at = params.find(dir.Path()); at != std::string::npos; at = params.find(dir.Path()))
                params.replace(at, dir.Path().size(), "<dir>");
            queued.push_back(entry.name + " " + params);
        }
        return queued;
    }

    // Params from JSON text with "<dir>" standing for the scratch folder.
    json_value Params(std::string text) const
    {
        // 5 is the length of "<dir>". The path is put in raw, before parsing, so it must hold
        // nothing that JSON would need escaped, and it must not contain "<dir>", or the loop would
        // not end.
        for (std::size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>"))
            text.replace(at, 5, dir.Path());
        json_value params;
        // Empty text leaves the value as constructed. That is the "no parameters" case, kept apart
        // from an object whose filename is empty.
        if (!text.empty()) {
            // A fatal ASSERT needs a function returning void, so a bad text is only recorded as a
            // failure here and the test goes on.
            EXPECT_TRUE(params.Parse(text)) << text;
        }
        return params;
    }
};

// One row of the "Open" table: what is on disk, what the command is given, what the user answers,
// and what must come of it.
struct OpenCase {
    const char* why;
    std::vector<std::string> files;  // made in the scratch folder ("x/" makes a folder x)
    std::string params;              // JSON text; empty: no parameters at all
    std::optional<std::string> chosen;  // the dialog's answer ("<dir>" allowed; "" cancels); none: no dialog
    // The expected return of ExecuteCommand. A cancelled dialog gives false with an empty error,
    // so this cannot be derived from the error text.
    bool ok;
    std::wstring error;              // the "Error" box; none when empty
    std::vector<std::string> queued;
};

// The rows share one scratch folder and its files pile up, so a name that has to be missing, such
// as gone.obj or gone.stl, must not be made by another row.
TEST_F(OpenCommands, OpenQueuesTheLoaderOfTheExtension)
{
    // The text must match the compact JSON that Queued() writes, without spaces. stl("a.Stl")
    // gives open_stl_file {"filename":"<dir>/a.Stl"}.
    const auto stl = [](const char* name) {
        return std::string("open_stl_file {\"filename\":\"<dir>/") + name + "\"}";
    };
    const auto loader = [](const char* command, const char* name) {
        return std::string(command) + " {\"filename\":\"<dir>/" + name + "\"}";
    };
    // For PART.STL, Params() makes the real path, the command queues one open_stl_file with it,
    // and Queued() turns the path back into <dir>/PART.STL, the capitals intact. A failing row
    // expects an empty queue.
    const OpenCase cases[] = {
        {"the path keeps its case; only the extension is compared without it", {"PART.STL"},
         R"({"filename":"<dir>/PART.STL"})", {}, true, L"", {stl("PART.STL")}},
        {"Stl", {"a.Stl"}, R"({"filename":"<dir>/a.Stl"})", {}, true, L"", {stl("a.Stl")}},
        {"png", {"i.png"}, R"({"filename":"<dir>/i.png"})", {}, true, L"", {loader("open_image_file", "i.png")}},
        {"jpg", {"i.jpg"}, R"({"filename":"<dir>/i.jpg"})", {}, true, L"", {loader("open_image_file", "i.jpg")}},
        {"jpeg", {"photo.jpeg"}, R"({"filename":"<dir>/photo.jpeg"})", {}, true, L"",
         {loader("open_image_file", "photo.jpeg")}},
        {"BMP", {"i.BMP"}, R"({"filename":"<dir>/i.BMP"})", {}, true, L"", {loader("open_image_file", "i.BMP")}},
        {"rvf", {"part.rvf"}, R"({"filename":"<dir>/part.rvf"})", {}, true, L"",
         {loader("open_rvf_file", "part.rvf")}},
        {"msf", {"m.msf"}, R"({"filename":"<dir>/m.msf"})", {}, true, L"", {loader("open_msf_file", "m.msf")}},
        {"DXF", {"drawing.DXF"}, R"({"filename":"<dir>/drawing.DXF"})", {}, true, L"",
         {loader("Extrude2D", "drawing.DXF")}},
        {"svg", {"d.svg"}, R"({"filename":"<dir>/d.svg"})", {}, true, L"", {loader("Extrude2D", "d.svg")}},
        {"step", {"s.step"}, R"({"filename":"<dir>/s.step"})", {}, true, L"", {loader("open_step_file", "s.step")}},
        {"stp", {"s.stp"}, R"({"filename":"<dir>/s.stp"})", {}, true, L"", {loader("open_step_file", "s.stp")}},
        {"the last dot decides", {"part.stl.rvf"}, R"({"filename":"<dir>/part.stl.rvf"})", {}, true, L"",
         {loader("open_rvf_file", "part.stl.rvf")}},
        {"an extension no loader takes", {"model.obj"}, R"({"filename":"<dir>/model.obj"})", {}, false,
         L"Invalid file extension.", {}},
        {"no dot", {"partfile"}, R"({"filename":"<dir>/partfile"})", {}, false,
         L"Cannot determine the file type. (No extension)", {}},
        {"a name ending with its dot", {"part."}, R"({"filename":"<dir>/part."})", {}, false,
         L"Cannot determine the file type. (No extension)", {}},
        {"a hidden file's leading dot is no extension", {".stl"}, R"({"filename":"<dir>/.stl"})", {}, false,
         L"Cannot determine the file type. (No extension)", {}},
        {"a dot in a folder's name is no extension", {"v1.2/", "v1.2/partfile"},
         R"({"filename":"<dir>/v1.2/partfile"})", {}, false, L"Cannot determine the file type. (No extension)", {}},
        {"a missing file fails before its extension is looked at", {}, R"({"filename":"<dir>/gone.obj"})", {},
         false, L"File Doesn't Exist", {}},
        {"a folder is no file", {"parts.stl/"}, R"({"filename":"<dir>/parts.stl"})", {}, false,
         L"File Doesn't Exist", {}},
        {"no parameters: the user chooses", {"chosen.stl"}, "", "<dir>/chosen.stl", true, L"", {stl("chosen.stl")}},
        {"an empty file name: the user chooses", {"chosen.stl"}, R"({"filename":""})", "<dir>/chosen.stl", true,
         L"", {stl("chosen.stl")}},
        {"the dialog cancelled", {}, R"({"filename":""})", "", false, L"", {}},
        {"a chosen file that does not exist", {}, "", "<dir>/gone.stl", false, L"File Doesn't Exist", {}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.why);
        for (const std::string& name : c.files) {
            // A folder has to be listed before the files in it, as "v1.2/" is before
            // "v1.2/partfile", because the names are made in order.
            if (name.back() == '/') ASSERT_TRUE(rv::platform::MakeDirectory(dir.File(name)));
            else dir.Write(name, "not read by the dispatch");
        }
        // Queued() is compared with this row's commands alone, and nothing else in the loop
        // empties the queue, so each row depends on a new start.
        Start();
        // A known value that serves twice: the dialog must start there, and the preference must
        // still hold it afterwards when no file was chosen.
        app->GetPreferences().SetWString("LastOpenPath", L"/start/here");
        std::string chosen;
        if (c.chosen) {
            chosen = *c.chosen;
            // Only a leading "<dir>" is replaced. An empty answer stays empty and so still means
            // that the dialog was cancelled.
            if (chosen.rfind("<dir>", 0) == 0) chosen.replace(0, 5, dir.Path());
            ui.AnswerFile(ToWide(chosen));
        }
        // The name is in capitals on purpose of the lookup: "OPEN" here, "Open" and "open" in
        // other tests all have to find the same command.
        EXPECT_EQ(app->ExecuteCommand("OPEN", Params(c.params)), c.ok);
        // The loader is still waiting at this point. That is why the files can hold text that no
        // loader could read.
        EXPECT_EQ(Queued(), c.queued);
        std::vector<std::wstring> messages;
        if (!c.error.empty()) messages.push_back(L"Error|" + c.error);
        // The whole list is compared, so a success or a cancelled dialog must show no box at all.
        EXPECT_EQ(ui.Messages(), messages);

        const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
        // Fatal, because dialogs[0] is read below. It also proves that a usable file name in the
        // parameters keeps the dialog away.
        ASSERT_EQ(dialogs.size(), c.chosen ? 1u : 0u);
        std::wstring lastOpenPath;
        app->GetPreferences().GetWString("LastOpenPath", lastOpenPath);
        if (c.chosen) {
            EXPECT_EQ(dialogs[0].text, L"Select a file");
            EXPECT_EQ(dialogs[0].initial, L"/start/here");
            // The filter is one string of labels and patterns in turn, parted by bars, and is
            // compared literally: the order, the spaces and the last semicolon count.
            EXPECT_EQ(dialogs[0].choices,
                      std::vector<std::wstring>{
                          L"All Rivelto Files|*.bmp;*.jpg;*.jpeg;*.png;*.stl;*.step;*.stp;*.dxf;*.svg;*.rvf"
                          L"|STEP Files |*.step;*.stp|Rivelto Files |*.rvf;*.msf|3D Files |*.stl"
                          L"|2D Files |*.svg;*.dxf|Image Files |*.bmp;*.jpg;*.png;"});
        }
        // A chosen file's folder is where the next dialog starts.
        EXPECT_EQ(lastOpenPath, c.chosen && !c.chosen->empty() ? ToWide(dir.Path()) : L"/start/here");
        EXPECT_TRUE(ui.ScriptErrors().empty());
        // The recorded boxes and dialogs are dropped here so that the next row counts only its
        // own.
        ui.ClearCalls();
    }
}

// Calls OpenFile directly, where the last argument asks for appending. The object must be the
// registered one, so that both ways share one dispatch.
TEST_F(OpenCommands, TheWindowsOwnCallersOpenThroughTheSameObject)
{
    Start();
    const std::string path = dir.Write("part.stl", "x");
    CCMDOpen* open = GetOpenCommand();
    ASSERT_EQ(app->FindCommand("open"), open);
    // Appending needs a part.
    EXPECT_EQ(open->OpenFile(*app, ToWide(path), true).message, "No file open to append");
    // The refusal comes before anything is queued.
    EXPECT_EQ(app->QueuedCount(), 0);
    GivePart();
    EXPECT_TRUE(open->OpenFile(*app, ToWide(path), true).IsOk());
    EXPECT_TRUE(open->OpenFile(*app, ToWide(path), false).IsOk());
    // Both calls queue the same entry: the wish to append does not show in the loader's
    // parameters.
    EXPECT_EQ(Queued(), (std::vector<std::string>{R"(open_stl_file {"filename":"<dir>/part.stl"})",
                                                  R"(open_stl_file {"filename":"<dir>/part.stl"})"}));
    // The refusal above came back in the result only. Run through ExecuteCommand, a failure with a
    // text shows an "Error" box instead.
    EXPECT_TRUE(ui.Calls().empty());
}

// One row for "ReplaceGeometry". The message is a complete "title|text" box shown while the
// command still succeeds; the error is the bare text of a failure, and an empty one means that
// success is expected.
struct ReplaceCase {
    const char* why;
    bool part;                          // the document has a part
    std::optional<std::string> chosen;  // the dialog's answer ("" cancels); none: no dialog
    std::wstring message;               // a box shown
    std::vector<std::string> queued;
    std::wstring error;                 // the command's failure
};

// Unlike "Open", a cancelled dialog, a missing file or an unknown extension counts as success
// here, with nothing queued and no box.
TEST_F(OpenCommands, ReplaceGeometryQueuesTheLoaderWithReplaceOrEndsQuietly)
{
    dir.Write("new.STL", "x");
    dir.Write("partfile", "x");
    dir.Write("model.obj", "x");
    const ReplaceCase cases[] = {
        {"no part: refused without a dialog", false, {}, L"", {},
         L"There is no polygon geometry loaded.  Please load a file first."},
        {"a file with a loader", true, "new.STL", L"",
         {R"(open_stl_file {"filename":"<dir>/new.STL","replace":true})"}, L""},
        {"the dialog cancelled", true, "", L"", {}, L""},
        {"a missing file", true, "gone.stl", L"", {}, L""},
        {"no extension: told, and still done", true, "partfile", L"Error|No Extension - Cannot determine type", {},
         L""},
        {"an extension no loader takes", true, "model.obj", L"", {}, L""},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.why);
        Start();
        if (c.part) GivePart();
        // The row holds a bare name that becomes a path here. An empty one must not, since it
        // stands for cancelling.
        if (c.chosen) ui.AnswerFile(c.chosen->empty() ? L"" : ToWide(dir.File(*c.chosen)));
        EXPECT_EQ(app->ExecuteCommand("ReplaceGeometry"), c.error.empty());
        EXPECT_EQ(Queued(), c.queued);
        std::vector<std::wstring> messages;
        if (!c.message.empty()) messages.push_back(c.message);
        if (!c.error.empty()) messages.push_back(L"Error|" + c.error);
        EXPECT_EQ(ui.Messages(), messages);
        const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
        ASSERT_EQ(dialogs.size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            // Narrower than the filter of "Open": no images and no rvf or msf files are offered.
            EXPECT_EQ(dialogs[0].choices,
                      std::vector<std::wstring>{L"All Rivelto Files|*.stl;*.step;*.dxf;*.svg|STEP Files |*.step;*.stp"
                                                L"|3D Files |*.stl|2D Files |*.svg;*.dxf"});
        }
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ui.ClearCalls();
    }
}

// The part only decides which text is shown. Both runs return false, and the messages are expected
// in the order of the runs.
TEST_F(OpenCommands, AppendAlwaysFailsWithOneOfItsTwoTexts)
{
    Start();
    EXPECT_FALSE(app->ExecuteCommand("Append"));
    GivePart();
    EXPECT_FALSE(app->ExecuteCommand("Append"));
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::wstring>{L"Error|There is no polygon geometry loaded.  Please load a file first.",
                                         L"Error|CCMDAppend::Run() Not Implemented"}));
    EXPECT_EQ(app->QueuedCount(), 0);
}

TEST_F(OpenCommands, OpenSamplesStartsInTheSampleFilesAndStaysThere)
{
    // The base folder is set through free functions and not through app, so the old value is kept
    // and put back at the end for the tests that follow.
    const std::wstring base = GetBaseFolder();
    SetBaseFolder(ToWide(dir.Path() + "/"));
    Start();
    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("OpenSamples"));
    // The base already ends with a slash and the samples part begins with one, so the expected
    // path has two in a row, as in <dir>//Sample Files/.
    const std::wstring samples = ToWide(dir.Path() + "/") + L"/Sample Files/";
    ASSERT_EQ(ui.CallsOf(UiCallKind::OpenFile).size(), 1u);
    EXPECT_EQ(ui.CallsOf(UiCallKind::OpenFile)[0].initial, samples);
    std::wstring lastOpenPath;
    app->GetPreferences().GetWString("LastOpenPath", lastOpenPath);
    // The dialog was cancelled, yet the preference has moved to the samples folder, so it is
    // stored whatever the user answers.
    EXPECT_EQ(lastOpenPath, samples);

    // Given a file, it opens it as "Open" does.
    const std::string path = dir.Write("sample.stl", "x");
    EXPECT_TRUE(app->ExecuteCommand("OpenSamples", Params(R"({"filename":"<dir>/sample.stl"})")));
    EXPECT_EQ(Queued(), std::vector<std::string>{R"(open_stl_file {"filename":"<dir>/sample.stl"})"});
    EXPECT_TRUE(ui.ScriptErrors().empty());
    SetBaseFolder(base);
}

// Goes one step beyond the dispatch tests: the file is a real binary STL, and the queued entry is
// run with exactly the parameters that "Open" gave it.
TEST_F(OpenCommands, TheQueuedLoaderReadsThePart)
{
    Start();
    const std::string path = dir.Write("PLATE.STL", BinaryStl(BoxFaces(Point(0, 0, 0), Point(80, 40, 6))));
    ui.AnswerChoice(0);
    EXPECT_TRUE(app->ExecuteCommand("Open", Params(R"({"filename":"<dir>/PLATE.STL"})")));
    // "Open" has already returned true, but the document stays empty until the loader runs.
    EXPECT_EQ(app->GetDocument()->GetGeometry()->IsEmpty(), true);
    // The queued loader, run as the queue runs it (the orientation it queues
    // in turn is left waiting).
    const std::vector<QueuedCommand> queued = app->QueuedCommands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(app->ExecuteCommand(queued[0].name, queued[0].params));
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(app->GetDocument()->GetGeometry());
    ASSERT_TRUE(model);
    // A box has 6 faces of 2 triangles each, so 12.
    EXPECT_EQ(model->TriangleCount(), 12u);
    EXPECT_EQ(window.steps.front(), L"AddRecentFile " + ToWide(path));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace open_dispatch_test
