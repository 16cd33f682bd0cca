// The relief export commands run by name through the executor with the
// scripted UI host, on reliefs made from small pictures drawn here: the
// height image read back by an independent PNG decoder and by the picture
// reader; the closed solid, the full surface and the reduced surface read
// by admesh (and the reduced DXF by ezdxf); the reduced export's tolerance
// dialog, progress box and file questions; every failure an error result
// that leaves the target as it was.
#include "rivelto/document.h"
#include "rivelto/relief_image.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/dimension.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"
#include "ui/ui_host.h"
#include "view_core/scene2.h"

#include "support/app_fixture.h"
#include "app/preferences.h"
#include "support/file_size_limit.h"
#include "support/grey_png_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace relief_export_commands_test {

namespace {

using rivelto::test::AppFixture;
using rv::test::RunCommand;
using rv::test::ShellQuote;
using Button = UiHost::TriangulateWindows::Button;
using Progress = UiHost::TriangulateWindows::Progress;

// 9 × 7 points span 8 × 6 cells, so the full surface at two facets per cell has 96.
constexpr int kW = 9;
constexpr int kH = 7;
constexpr double kCell = 0.5;  // mm
constexpr double kZ = 2.0;     // mm, the height of the brightest grey

// A 9 × 7 picture: a dome rising from a black border, brightest (255) in
// the middle, with a step of grey on one side.
ReliefPicture Dome()
{
    ReliefPicture picture(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // u and v run from -1 to 1 across the picture, with 0 at the pixel (4, 3). There the
            // grey is 255; on the border 1 - u² - v² is zero or negative and max() makes it black.
            const double u = (x - 4.0) / 4.0, v = (y - 3.0) / 3.0;
            double g = std::max(0.0, 1.0 - u * u - v * v) * 255.0;
            // Overwrites the dome in column 1 except in the border rows. In the middle row the
            // dome would give (1 - 0.5625) × 255, about 112, so the 60 makes a step and the
            // picture is no longer the same left and right.
            if (x == 1 && y > 0 && y < kH - 1) g = 60;
            const auto grey = static_cast<unsigned char>(std::lround(g));
            picture.SetPixel(x, y, grey, grey, grey);
        }
    return picture;
}

// admesh's figure after label (the first one: the file as read); NaN when
// missing.
double AdmeshValue(const std::string& report, const std::string& label)
{
    const std::size_t at = report.find(label);
    // NaN compares unequal to any number, so a label missing from the report fails the EXPECT_EQ
    // it is used in.
    if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t colon = report.find(':', at + label.size());
    // stod skips the blanks after the colon and stops behind the first number, so on a line with
    // several figures the first one counts.
    return std::stod(report.substr(colon + 1));
}

std::string Admesh(const std::string& path)
{
    int status = -1;
    // The error output is merged into the report so that a failed run shows its reason in the
    // message below.
    const std::string report = RunCommand("admesh " + ShellQuote(path) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    return report;
}

// The 3DFACE entities of a DXF file as ezdxf counts them; -1 on a failure.
int DxfFaces(const std::string& path)
{
    int status = -1;
    // The path is passed as an argument of the script, so only the shell's quoting matters and
    // none is needed inside the Python text.
    const std::string out = RunCommand(
        "/usr/bin/python3 -c 'import sys, ezdxf; "
        "print(len(ezdxf.readfile(sys.argv[1]).modelspace().query(\"3DFACE\")))' " +
            ShellQuote(path) + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    // After a failed run the output is an error text that stoi could not read.
    return status == 0 ? std::stoi(out) : -1;
}

// The facets of a binary STL file by its header's count.
long StlFacets(const std::string& path)
{
    const std::string bytes = rv::test::ScratchDir::Read(path);
    // A binary STL file starts with 80 header bytes and a count of four bytes; a shorter file has
    // no count to read.
    if (bytes.size() < 84) return -1;
    // The count is stored with its lowest byte first: 96 facets are the bytes 96, 0, 0, 0. The
    // casts to unsigned char keep a byte of 128 or more from turning negative, and the top byte is
    // widened to long before its shift.
    return static_cast<unsigned char>(bytes[80]) | static_cast<unsigned char>(bytes[81]) << 8 |
           static_cast<unsigned char>(bytes[82]) << 16 | static_cast<long>(static_cast<unsigned char>(bytes[83])) << 24;
}

// The PNG file as the independent decoder reads it, and what it must read:
// the picture's red channel.
std::string DecodePng(const std::string& path)
{
    return rivelto::test::DecodeGreyPng(
        std::string(RIVELTO_TEST_DATA) + "/../../../../libs/camlib/tests/data/png_grey.py", path);
}

std::string PngText(const ReliefPicture& picture)
{
    return rivelto::test::GreyPngText(picture.Width(), picture.Height(),
                                      [&](int x, int y) { return picture.Pixel(x, y)[0]; });
}

// Starts the application for each test with the dome relief as the document's geometry and an
// empty output folder. Tests queue the user's answers in ui, run a command by name, then compare
// the recorded calls and the folder's contents.
class ReliefExport : public AppFixture {
protected:
    void SetUp() override
    {
        Start();
        // Sets the units explicitly, because the expected dialog texts are in millimetres, such as
        // "0.2000 mm".
        SetDisplayMM(app->GetPreferences(), true);
        std::filesystem::create_directory(out);
        relief = std::make_shared<rvReliefModel>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // relief being there.
        ASSERT_TRUE(relief->CreateFromImage(Dome(), kCell, kZ, false, nullptr));
        app->GetDocument()->SetGeometry(relief);
    }

    // Runs the command and clears the record of calls for the next run.
    bool Run(const char* name)
    {
        // The recorded calls stay in ui for the test to examine; a test that compares the calls of
        // one run alone clears them first with ui.ClearCalls().
        const bool ok = app->ExecuteCommand(name);
        // front() is reached only when the check fails, that is when there is an error to show.
        EXPECT_TRUE(ui.ScriptErrors().empty()) << ui.ScriptErrors().front();
        return ok;
    }

    static std::wstring W(const std::string& path) { return ToWide(path); }
    // A file of the output folder.
    std::string Out(const std::string& name) const { return out + "/" + name; }
    // The output folder's names, sorted, separated by blanks.
    std::string Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
        // A directory is listed in no particular order. Sorting makes the text comparable as a
        // whole, so a file left behind under another name also fails the comparison.
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
        return text;
    }
    std::string WriteOut(const std::string& name, const std::string& bytes) const
    {
        return dir.Write("out/" + name, bytes);
    }

    // Only the path is made here, from the base fixture's folder; the directory itself is created
    // in SetUp.
    const std::string out = dir.File("out");

    // Shared with the document, so creating the relief anew through this pointer changes the
    // geometry that the commands export.
    std::shared_ptr<rvReliefModel> relief;
};

TEST_F(ReliefExport, EveryCommandRefusesAGeometryThatIsNoRelief)
{
    app->GetDocument()->SetGeometry(nullptr);
    for (const char* name : {"SaveReliefAsBitmap", "SaveSTL", "SaveRelief3d"}) {
        SCOPED_TRACE(name);
        ui.ClearCalls();
        EXPECT_FALSE(Run(name));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Geometry is not a bitmap."});
        // The geometry is checked before a file is asked for.
        EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFile).empty());
    }
}

TEST_F(ReliefExport, BitmapDecodesToTheReliefImage)
{
    const ReliefPicture expected = MakeReliefImage(*relief->GetGrid(), &ReliefPoint::z);
    // The dome's greys come back as heights, black to white.
    EXPECT_EQ(expected.Pixel(4, 3)[0], 255);
    EXPECT_EQ(expected.Pixel(0, 0)[0], 0);
    // The second name ends in .jpg, yet both files are read by the PNG decoder below: the format
    // does not follow the extension.
    for (const char* name : {"relief.png", "relief.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = Out(name);
        ui.AnswerFile(W(path));
        EXPECT_TRUE(Run("SaveReliefAsBitmap"));
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(DecodePng(path), PngText(expected));
        ReliefPicture read;
        std::string error;
        ASSERT_TRUE(ReadReliefPicture(path, read, error)) << error;
        // The program's own reader must agree too, so an exported image can be taken in again
        // without a change of grey.
        EXPECT_EQ(read, expected);
    }
    const std::vector<UiCall> asked = ui.CallsOf(UiCallKind::SaveFile);
    // The calls of both runs are counted here, as nothing cleared them in between.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, L"Select a file");
    EXPECT_EQ(asked[0].initial, L"");
    EXPECT_EQ(asked[0].choices, (std::vector<std::wstring>{L"", L"PNG Image (*.png)|*.png"}));
}

TEST_F(ReliefExport, BitmapCancelledOrUnwritable)
{
    ui.AnswerFile(L"");
    // Cancelling the file dialog answers false but shows no message; the failed write further down
    // shows one.
    EXPECT_FALSE(Run("SaveReliefAsBitmap"));
    EXPECT_TRUE(ui.Messages().empty());

    // A folder that cannot hold the file (its parent is a file).
    WriteOut("plain", "x");
    const std::string path = Out("plain/relief.png");
    ui.AnswerFile(W(path));
    EXPECT_FALSE(Run("SaveReliefAsBitmap"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Error saving relief file."});
    EXPECT_FALSE(rv::platform::PathExists(path));
}

TEST_F(ReliefExport, SolidIsOneClosedPart)
{
    // The two spellings check that the letter case of the extension does not matter.
    for (const char* name : {"solid.stl", "solid.STL"}) {
        SCOPED_TRACE(name);
        ui.ClearCalls();
        const std::string path = Out(name);
        ui.AnswerFile(W(path));
        EXPECT_TRUE(Run("SaveSTL"));
        EXPECT_TRUE(ui.Messages().empty());
        const std::vector<UiCall> progress = ui.CallsOf(UiCallKind::ProgressDialog);
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0].caption, L"Save STL");
        const std::string report = Admesh(path);
        // One part, and no edge fixed, facet added or edge found backwards: admesh had nothing to
        // repair, which is what makes the solid closed and evenly oriented.
        EXPECT_EQ(AdmeshValue(report, "Number of parts"), 1) << report;
        EXPECT_EQ(AdmeshValue(report, "Edges fixed"), 0) << report;
        EXPECT_EQ(AdmeshValue(report, "Facets added"), 0) << report;
        EXPECT_EQ(AdmeshValue(report, "Backwards edges"), 0) << report;
    }
    const std::vector<UiCall> asked = ui.CallsOf(UiCallKind::SaveFile);
    // One call and not two, since each pass of the loop clears the calls of the pass before.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].choices[1], L"Stereo Lithography (*.stl)|*.stl|DXF File (*.dxf)|*.dxf");
}

TEST_F(ReliefExport, SolidFailuresAreErrorsAndLeaveTheTarget)
{
    WriteOut("plain", "x");
    struct Case {
        const char* why;
        std::string path;
        bool cancel;                          // Cancel pressed in the progress dialog
        std::vector<std::wstring> messages;   // the writer's box first, then the executor's
    } const cases[] = {
        {"another extension", Out("solid.obj"), false, {L"Error|Error saving relief."}},
        {"a folder that cannot hold it",
         Out("plain/solid.stl"),
         false,
         {L"STL Save Error|Couldn't open file for writing", L"Error|Error saving relief."}},
    };
    // A bystander in the same folder; with the listing below it shows that the failed exports
    // neither touched it nor left a file of their own.
    WriteOut("kept.stl", "earlier");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        ui.AnswerFile(W(c.path));
        if (c.cancel) ui.PressCancel();
        EXPECT_FALSE(Run("SaveSTL"));
        EXPECT_EQ(ui.Messages(), c.messages);
    }
    EXPECT_EQ(rv::test::ScratchDir::Read(Out("kept.stl")), "earlier");
    EXPECT_EQ(Listing(), "kept.stl plain");

    ui.ClearCalls();
    ui.AnswerFile(L"");
    EXPECT_FALSE(Run("SaveSTL"));
    EXPECT_TRUE(ui.Messages().empty());
    // No progress dialog is opened before a file has been chosen.
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ProgressDialog).empty());
}

TEST_F(ReliefExport, SolidCancelledInTheProgressDialogIsAnError)
{
    // A rough relief large enough that the cancel arrives while it works.
    ReliefPicture rough(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // The remainder keeps the greys within 0 to 250, so the cast loses nothing. The
            // largest sum, at (399, 299), is about 38 million and fits an int.
            const auto g = static_cast<unsigned char>((x * 7919 + y * 104729 + x * y * 31) % 251);
            rough.SetPixel(x, y, g, g, g);
        }
    // The document holds this same object, so it needs no new SetGeometry.
    ASSERT_TRUE(relief->CreateFromImage(rough, kCell, kZ, false, nullptr));
    const std::string path = WriteOut("kept.stl", "earlier");
    ui.AnswerFile(W(path));
    // Queued before the run, as the command returns only when the export is over.
    ui.PressCancel();
    EXPECT_FALSE(Run("SaveSTL"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Error saving relief."});
    // The target chosen already existed, so a cancelled export has to leave its earlier bytes
    // alone; the listing below shows that no partial file remains beside it.
    EXPECT_EQ(rv::test::ScratchDir::Read(path), "earlier");
    EXPECT_EQ(Listing(), "kept.stl");
}

TEST_F(ReliefExport, FastSurfaceHasTwoFacetsPerCell)
{
    const std::string path = Out("fast.stl");
    // 0 is the first of the two choices checked below, "Faster but Larger".
    ui.AnswerButton(0);
    ui.AnswerFile(W(path));
    EXPECT_TRUE(Run("SaveRelief3d"));
    EXPECT_TRUE(ui.Messages().empty());
    const std::vector<UiCall> question = ui.CallsOf(UiCallKind::Buttons);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].caption, L"Save as 3D");
    EXPECT_EQ(question[0].text, L"Select type of file:");
    EXPECT_EQ(question[0].choices, (std::vector<std::wstring>{L"Faster but Larger", L"Slower but Smaller"}));
    const std::vector<UiCall> asked = ui.CallsOf(UiCallKind::SaveFile);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].choices[1], L"Stereo Lithography File (*.stl)|*.stl|DXF File (*.dxf)|*.dxf");
    const std::string report = Admesh(path);
    // 2 × 8 × 6 = 96.
    EXPECT_EQ(AdmeshValue(report, "Number of facets"), 2 * (kW - 1) * (kH - 1)) << report;
}

TEST_F(ReliefExport, FastSurfaceClosedCancelledOrFailed)
{
    // The question closed: nothing asked, nothing written, done.
    ui.AnswerButton(-1);
    // Closing the question counts as success, while cancelling the file dialog that follows it,
    // further down, answers false.
    EXPECT_TRUE(Run("SaveRelief3d"));
    EXPECT_TRUE(ui.CallsOf(UiCallKind::SaveFile).empty());
    EXPECT_TRUE(ui.Messages().empty());

    ui.AnswerButton(0);
    ui.AnswerFile(L"");
    EXPECT_FALSE(Run("SaveRelief3d"));
    EXPECT_TRUE(ui.Messages().empty());

    WriteOut("plain", "x");
    ui.AnswerButton(0);
    ui.AnswerFile(W(Out("plain/fast.stl")));
    EXPECT_FALSE(Run("SaveRelief3d"));
    // The writer reports its own failure first, then the executor adds the command's error. The
    // unknown extension below gives the executor's message alone.
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"STL Save Error|Couldn't open file for writing",
                                                        L"Error|Error saving STL file (fast)."}));
    ui.ClearCalls();
    ui.AnswerButton(0);
    ui.AnswerFile(W(Out("fast.obj")));
    EXPECT_FALSE(Run("SaveRelief3d"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Error saving STL file (fast)."});
    EXPECT_EQ(Listing(), "plain");
}

// One scripted reduced export: what the user does, and what the program
// must have shown and written.
struct ReducedCase {
    const char* why;
    // The user's steps, queued in order before the run.
    std::function<void(ScriptedUiHost&, const std::string& folder)> script;
    std::vector<std::wstring> shown;     // the tolerance each showing of the dialog held
    int reductions;                      // progress boxes shown
    std::vector<std::wstring> messages;  // message boxes, in order
    const char* written;                 // the file written, or null
    bool ok = true;                      // the command's answer
};

// The rows are tried one after the other by ReducedExportTolerances. Each script gets the folder
// as a parameter, because the fixture's folder exists only while a test runs.
std::vector<ReducedCase> ReducedCases()
{
    using U = ScriptedUiHost;
    using S = const std::string&;
    return {
        {"Save at once reduces at 0.2 mm, then asks for the file",
         [](U& ui, S d) {
             ui.AnswerTolerance(Button::Save);
             ui.AnswerFile(ToWide(d + "/reduced.stl"));
         },
         {L"0.2000 mm"}, 1, {}, "reduced.stl"},
        {"Save after a finished preview writes it without reducing again",
         [](U& ui, S d) {
             ui.AnswerTolerance(Button::Preview);
             // The tolerance is the one just previewed, so the finished reduction is used and only
             // one progress box is expected.
             ui.AnswerTolerance(Button::Save);
             ui.AnswerFile(ToWide(d + "/reduced.dxf"));
         },
         {L"0.2000 mm", L"0.2000 mm"}, 1, {}, "reduced.dxf"},
        {"a changed tolerance reduces again",
         [](U& ui, S d) {
             ui.AnswerTolerance(Button::Preview);
             // The expected list holds what the dialog opened with, not what was answered. Both
             // showings therefore say 0.2000 mm, and the change to 0.5 shows only in the second
             // reduction.
             ui.AnswerTolerance(Button::Save, Dimension::MM(0.5));
             ui.AnswerFile(ToWide(d + "/reduced.stl"));
         },
         {L"0.2000 mm", L"0.2000 mm"}, 2, {}, "reduced.stl"},
        {"Stop before any scan shows the height range, then Cancel",
         [](U& ui, S) {
             ui.AnswerTolerance(Button::Save);
             // Stopped this early, the reduction has reached no better tolerance than the relief's
             // full height, so the dialog comes back with 2.0000 mm, which is kZ.
             ui.PressTriangulateProgress(Progress::Stop);
             ui.AnswerTolerance(Button::Cancel);
         },
         {L"0.2000 mm", L"2.0000 mm"}, 1, {}, nullptr},
        {"Save Now writes what there is",
         [](U& ui, S d) {
             ui.AnswerTolerance(Button::Preview);
             // Goes straight to the file question, without showing the tolerance dialog a second
             // time.
             ui.PressTriangulateProgress(Progress::SaveNow);
             ui.AnswerFile(ToWide(d + "/reduced.stl"));
         },
         {L"0.2000 mm"}, 1, {}, "reduced.stl"},
        {"limits: both included, beyond them refused",
         [](U& ui, S) {
             // Five answers meet only three showings: the two refused values are answered within
             // the first one. 10 is accepted, reduces and opens the second showing; 0.01 does the
             // same for the third, which is cancelled. That makes two reductions.
             ui.AnswerTolerance(Button::Preview, Dimension::MM(10.0001));
             ui.AnswerTolerance(Button::Preview, Dimension::MM(0.0099));
             ui.AnswerTolerance(Button::Preview, Dimension::MM(10));
             ui.AnswerTolerance(Button::Preview, Dimension::MM(0.01));
             ui.AnswerTolerance(Button::Cancel);
         },
         {L"0.2000 mm", L"10.0000 mm", L"0.0100 mm"},
         2,
         {L"Error|Tolerance must be less than 10.0000 mm", L"Error|Tolerance must be greater than 0.0100 mm"},
         nullptr},
        {".obj is told and the tolerance asked again, the reduction kept",
         [](U& ui, S d) {
             ui.AnswerTolerance(Button::Save);
             ui.AnswerFile(ToWide(d + "/reduced.obj"));
             ui.AnswerTolerance(Button::Cancel);
         },
         {L"0.2000 mm", L"0.2000 mm"}, 1, {L"Error|Invalid file extension"}, nullptr},
        {"the file dialog cancelled ends the export",
         [](U& ui, S) {
             ui.AnswerTolerance(Button::Save);
             // The command still answers true here, unlike the fast export, where a cancelled file
             // dialog answers false.
             ui.AnswerFile(L"");
         },
         {L"0.2000 mm"}, 1, {}, nullptr},
        {"a folder that cannot hold the file: an error",
         [](U& ui, S d) {
             ui.AnswerTolerance(Button::Save);
             ui.AnswerFile(ToWide(d + "/plain/reduced.stl"));
         },
         {L"0.2000 mm"},
         1,
         {L"STL Save Error|Couldn't open file for writing", L"Error|Error saving relief."},
         nullptr,
         false},
    };
}

TEST_F(ReliefExport, ReducedExportTolerances)
{
    WriteOut("plain", "x");
    for (const ReducedCase& c : ReducedCases()) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        // The rows share one folder, so what an earlier row wrote has to go before the listing is
        // compared.
        for (const char* name : {"reduced.stl", "reduced.dxf"}) std::remove(Out(name).c_str());
        // Chooses "Slower but Smaller"; this question comes before the steps that the row's script
        // queues.
        ui.AnswerButton(1);
        c.script(ui, out);
        // Taken before the run, so that preview lines left in the scene would show as a higher
        // count afterwards.
        const int objects = scene2::scene::Get()->Count();
        EXPECT_EQ(Run("SaveRelief3d"), c.ok);
        std::vector<std::wstring> shown;
        for (const UiCall& call : ui.CallsOf(UiCallKind::ToleranceDialog)) {
            shown.push_back(call.initial);
            EXPECT_EQ(call.choices, (std::vector<std::wstring>{L"0.0100 mm", L"10.0000 mm"}));
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(static_cast<int>(ui.CallsOf(UiCallKind::TriangulateProgress).size()), c.reductions);
        // Each progress box that was opened is also closed, including after Stop and Save Now.
        EXPECT_EQ(ui.CallsOf(UiCallKind::TriangulateProgressClosed).size(),
                  ui.CallsOf(UiCallKind::TriangulateProgress).size());
        EXPECT_EQ(ui.Messages(), c.messages);
        EXPECT_EQ(Listing(), c.written ? std::string("plain ") + c.written : std::string("plain"));
        // The preview lines are gone and the view redrawn at the end.
        EXPECT_EQ(scene2::scene::Get()->Count(), objects);
        // The test on empty() keeps back() from being called on an empty list; without a recorded
        // step the comparison simply fails.
        EXPECT_EQ(window.steps.empty() ? L"" : window.steps.back(), L"RequestRedraw");
    }
}

TEST_F(ReliefExport, ReducedSurfaceAsStlAndAsDxf)
{
    // Set by the STL pass and compared in the DXF pass, so the STL name has to come first in the
    // list.
    long facets = 0;
    for (const char* name : {"reduced.stl", "reduced.dxf"}) {
        SCOPED_TRACE(name);
        const std::string path = Out(name);
        ui.AnswerButton(1);
        ui.AnswerTolerance(Button::Save);
        ui.AnswerFile(W(path));
        EXPECT_TRUE(Run("SaveRelief3d"));
        EXPECT_TRUE(ui.Messages().empty());
        if (std::string(name) == "reduced.stl") {
            facets = StlFacets(path);
            const std::string report = Admesh(path);
            // The count in the file's header must match the facets that admesh reads.
            EXPECT_EQ(AdmeshValue(report, "Number of facets"), facets) << report;
            EXPECT_EQ(AdmeshValue(report, "Number of parts"), 1) << report;
            // Fewer than the full surface's, more than the flat rectangle's.
            EXPECT_LT(facets, 2 * (kW - 1) * (kH - 1));
            EXPECT_GT(facets, 2);
        } else {
            // The same relief at the same tolerance must give the same faces in either format.
            EXPECT_EQ(DxfFaces(path), facets);
        }
    }
}

TEST_F(ReliefExport, ReducedWriteThatFailsKeepsTheEarlierFile)
{
    const std::string path = WriteOut("reduced.stl", "earlier");
    ui.AnswerButton(1);
    ui.AnswerTolerance(Button::Save);
    ui.AnswerFile(W(path));
    {
        // Room for the header and one facet.
        rv::test::FileSizeLimit limit(150);
        ASSERT_TRUE(limit.ok());
        // 84 bytes of header and count and 50 for each facet make 134 after one facet and 184
        // after two, so the write fails partway. The limit ends with this block, before the checks
        // below read the files.
        EXPECT_FALSE(app->ExecuteCommand("SaveRelief3d"));
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"STL Save Error|Couldn't write the file",
                                                        L"Error|Error saving relief."}));
    // The failed write stopped after data had been produced, yet the earlier file is whole and, by
    // the listing, stands alone in the folder.
    EXPECT_EQ(rv::test::ScratchDir::Read(path), "earlier");
    EXPECT_EQ(Listing(), "reduced.stl");
}

}  // namespace

}  // namespace relief_export_commands_test
