// "open_step_file" run by name through the executor: STEP files written by
// Open CASCADE become the part (one object per solid), the job is reset for
// it or, with "replace", kept and refitted; the window's steps, the deferred
// fit and the queued orientation; files without a solid, a damaged one
// among them, are the error "The file contained no geometry" and change
// nothing, a damaged file saying where; a file damaged in one of its solids
// opens with the others, says how many are missing and names them by entity
// number and line. What the meshes hold is the STEP reader's own
// test.
#include "app/preferences.h"

#include "rivelto/polygon_object.h"
#include "rv/dimension.h"
#include "rv/polyline.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/loader_checks.h"
#include "support/step_fixtures.h"
#include "support/step_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace open_step_file_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::DocumentState;
using rivelto::test::LoaderParams;
using rivelto::test::PartBox;
using rivelto::test::PartOf;
using rivelto::test::QueuedText;

const std::string kOrient = R"(orientgeometry {"fileUnitsFixed":true})";

// 1-based line of the byte at `at` of a file's text.
int LineAt(const std::string& text, std::size_t at)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// "Solid #N at line L": how a warning names the `which`-th solid of a text.
std::wstring NamedSolid(const std::string& text, int which)
{
    const rivelto::test::StepEntityAt solid = rivelto::test::FindStepEntity(text, "MANIFOLD_SOLID_BREP", which);
    EXPECT_FALSE(solid.name.empty());
    return L"Solid " + ToWide(solid.name) + L" at line " + std::to_wstring(LineAt(text, solid.open));
}

class OpenStepFile : public AppFixture {
protected:
    // Loads a 10 mm cube and forgets what that did: the document a failed
    // load must leave as it is.
    void StartWithCube()
    {
        Start();
        const std::string cube = dir.File("cube.step");
        rivelto::test::WriteStepBox(cube, 10, 10, 10);
        ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(cube)));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ui.ClearCalls();
        window.steps.clear();
        ASSERT_EQ(app->QueuedCount(), 0);
    }
};

TEST_F(OpenStepFile, ALoadResetsTheJobAndHandsTheWindowAndTheQueueTheirSteps)
{
    StartWithCube();
    CRiveltoDoc* doc = app->GetDocument();
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    app->GetPreferences().SetDimension("RetractHeight", Dimension(1, 7.5));
    const std::string path = dir.File("assembly.step");
    rivelto::test::WriteStepAssembly(path, 3, 4, 5, {{0, 0, 1}, 0, {20, 0, 0}});

    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(path)));
    ASSERT_EQ(PartOf(doc)->GetObjectCount(), 2);
    EXPECT_FALSE(PartOf(doc)->Is2D());
    // The stock spans both boxes, the outlines are gone, the retract
    // clearance is the preference's, nothing to undo.
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Min().x, 0, 1e-9);
    EXPECT_NEAR(stock.Max().x, 23, 1e-9);
    EXPECT_NEAR(stock.Max().z, 5, 1e-9);
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 7.5);
    EXPECT_FALSE(doc->CanUndo());

    // No question and no busy box; the window is fitted and redrawn, then
    // pending events run once before the fit is deferred.
    EXPECT_TRUE(ui.CallsOf(UiCallKind::BusyBox).empty());
    EXPECT_EQ(ui.CallsOf(UiCallKind::Yield).size(), 1u);
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"AddRecentFile " + ToWide(path), L"OnGeometryLoaded",
                                                        L"RequestFitToWindow", L"RequestRedraw"}));
    EXPECT_EQ(QueuedText(*app), std::vector<std::string>{kOrient});
    window.steps.clear();
    ui.RunPendingCalls();
    EXPECT_EQ(QueuedText(*app), (std::vector<std::string>{kOrient, "FitToWindow "}));
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"RequestFitToWindow", L"RequestRedraw"}));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(OpenStepFile, ReplaceKeepsTheJobAndRefitsItsStock)
{
    StartWithCube();
    CRiveltoDoc* doc = app->GetDocument();
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    doc->GetJob()->SetRetractHeight(3.0);
    const std::string path = dir.File("plate.step");
    rivelto::test::WriteStepBox(path, 40, 20, 5);

    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(path, R"({"replace":true})")));
    EXPECT_EQ(doc->GetJob()->MachineBoundary().size(), 1u);
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 3.0);
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Max().x, 40, 1e-9);
    EXPECT_NEAR(stock.Max().y, 20, 1e-9);
    EXPECT_NEAR(stock.Max().z, 5, 1e-9);
    EXPECT_EQ(QueuedText(*app), std::vector<std::string>{kOrient});

    // Only a true boolean replaces.
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(path, R"({"replace":1})")));
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
}

TEST_F(OpenStepFile, APartlyReadFileOpensWithWhatItGaveAndSaysHowManySolidsAreMissing)
{
    StartWithCube();
    const std::string row = dir.File("row.step");
    rivelto::test::WriteStepBoxRow(row, 3);
    const std::string text = rv::test::ScratchDir::Read(row);
    // The second box's shell replaced by a placement.
    const std::string damaged = dir.Write(
        "damaged.step", rivelto::test::WithStepParameter(text, "MANIFOLD_SOLID_BREP", 1, 1,
                                                         rivelto::test::StepEntityName(text, "AXIS2_PLACEMENT_3D", 0)));

    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(damaged)));
    CRiveltoDoc* doc = app->GetDocument();
    ASSERT_EQ(PartOf(doc)->GetObjectCount(), 2);
    EXPECT_NEAR(PartBox(doc).Size().x, 52, 1e-9);  // the first box's side to the third's
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Warning|1 of 3 solids could not be read\n" + NamedSolid(text, 1)});
    EXPECT_EQ(window.steps.front(), L"AddRecentFile " + ToWide(damaged));
    EXPECT_EQ(QueuedText(*app), std::vector<std::string>{kOrient});

    // A whole file says nothing.
    ui.ClearCalls();
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(row)));
    EXPECT_EQ(PartOf(doc)->GetObjectCount(), 3);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(OpenStepFile, FilesWithoutASolidAreAnErrorAndChangeNothing)
{
    StartWithCube();
    const std::string shell = dir.File("shell.step");
    rivelto::test::WriteStepShell(shell);
    const std::string screw = rv::test::ScratchDir::Read(std::string(rivelto::test::kStepSamples) + "screw.step");
    const std::wstring noGeometry = L"Error|The file contained no geometry";
    // A damaged file says where, and names the solid it did not bring in.
    const std::wstring damaged = L"Error|The STEP file is damaged or cut short.\n";
    const std::wstring screwMissing = L"\n1 of 1 solids could not be read\n" + NamedSolid(screw, 0);
    const std::string half = rivelto::test::DamagedCopy(screw, 0, 0, 0.5);
    const std::string unended = screw.substr(0, screw.rfind("END-ISO"));
    const auto stopsAt = [](const std::string& text) {
        std::string content = text;
        while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back()))) content.pop_back();
        return L"The text stops at line " + std::to_wstring(LineAt(content, content.size())) + L", before its end.";
    };
    struct Case {
        std::string path;
        std::wstring message;  // the whole message; or its start when `alsoHeld` is given
        std::wstring alsoHeld{};
    };
    const Case cases[] = {
        {shell, noGeometry},
        {dir.Write("drawing.step", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"), noGeometry},
        {dir.Write("empty.step", ""), noGeometry},
        {dir.File("missing.step"), noGeometry},
        // Open CASCADE reads through a bad pointer in the transfer of this
        // one: its signal guard makes that a failure like the others.
        {dir.Write("damaged.step", rivelto::test::DamagedCopy(screw, 3, 8, 1)),
         damaged + L"The first entity that could not be read is #", screwMissing},
        {dir.Write("cut.step", half), damaged + stopsAt(half) + screwMissing},
        {dir.Write("unended.step", unended), damaged + stopsAt(unended) + screwMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const DocumentState before(app->GetDocument());
        EXPECT_FALSE(app->ExecuteCommand("open_step_file", LoaderParams(c.path, R"({"replace":true})")));
        const std::vector<std::wstring> messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        if (c.alsoHeld.empty()) {
            EXPECT_EQ(messages[0], c.message);
        } else {
            EXPECT_TRUE(messages[0].starts_with(c.message) && messages[0].find(c.alsoHeld) != std::wstring::npos)
                << ToNarrow(messages[0]);
        }
        before.ExpectUnchanged();
        EXPECT_TRUE(window.steps.empty());
        EXPECT_EQ(app->QueuedCount(), 0);
        ui.RunPendingCalls();
        EXPECT_EQ(app->QueuedCount(), 0);
        ui.ClearCalls();
    }
}

TEST_F(OpenStepFile, ASolidWhoseTypeNameIsDamagedIsCountedAmongTheMissing)
{
    StartWithCube();
    const std::string row = dir.File("row.step");
    rivelto::test::WriteStepBoxRow(row, 5);
    std::string text = rv::test::ScratchDir::Read(row);
    // One bit flipped in the second solid's type name: 'E' (0x45) to 'A'.
    const rivelto::test::StepEntityAt second = rivelto::test::FindStepEntity(text, "MANIFOLD_SOLID_BREP", 1);
    ASSERT_FALSE(second.name.empty());
    const std::wstring named = NamedSolid(text, 1);
    text[text.find('E', text.rfind("MANIFOLD_SOLID_BREP", second.open))] = 'A';
    ASSERT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams(dir.Write("damaged.step", text))));
    EXPECT_EQ(PartOf(app->GetDocument())->GetObjectCount(), 4);
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Warning|1 of 5 solids could not be read\n" + named +
                                                       L" (its type name is damaged)"});
}

TEST_F(OpenStepFile, WithoutAFileNameTheUserChoosesOne)
{
    StartWithCube();
    const DocumentState before(app->GetDocument());
    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("open_step_file"));
    EXPECT_TRUE(ui.Messages().empty());
    before.ExpectUnchanged();

    const std::string path = dir.File("chosen.step");
    rivelto::test::WriteStepBox(path, 7, 8, 9);
    ui.AnswerFile(ToWide(path));
    EXPECT_TRUE(app->ExecuteCommand("open_step_file", LoaderParams("", R"({"filename":""})")));
    const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].choices, std::vector<std::wstring>{L"Step files (*.step)|*.step"});
    EXPECT_NEAR(PartBox(app->GetDocument()).Size().z, 9, 1e-9);
    EXPECT_EQ(window.steps.front(), L"AddRecentFile " + ToWide(path));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace open_step_file_test
