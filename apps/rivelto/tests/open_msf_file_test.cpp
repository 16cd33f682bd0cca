// "open_msf_file" run by name through the executor: each group of a mesh
// file that has faces becomes one object of the part, the job is reset for
// it, the window's steps, the deferred fit and the queued orientation; a
// file that cannot be read or has no group of faces is the error "The file
// contained no geometry" and changes nothing; a cancelled file dialog is the
// error "No file name.".
#include "app/preferences.h"

#include "rivelto/polygon_object.h"
#include "rv/dimension.h"
#include "rv/polyline.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/loader_checks.h"

#include <gtest/gtest.h>

namespace open_msf_file_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::DocumentState;
using rivelto::test::LoaderParams;
using rivelto::test::PartBox;
using rivelto::test::PartOf;
using rivelto::test::QueuedText;

const std::string kOrient = R"(orientgeometry {"fileUnitsFixed":true})";

// A tetrahedron with a closed polyline round its base; a second group of two
// triangles, one of them on a line; a group of a polyline alone.
const char* const kTwoParts =
    "# two parts and a sketch\n"
    "v 0 0 0\nv 10 0 0\nv 0 10 0\nv 0 0 10\n"
    "g TETRA\n"
    "f 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n"
    "l 1 2 3 1\n"
    "g FLAT\n"
    "v 20 0 0\nv 30 0 0\nv 20 10 0\nv 40 0 0\n"
    "f 5 6 7\nf 5 6 8\n"
    "g SKETCH\n"
    "v 50 50 50\n"
    "l 5 9\n";

class OpenMsfFile : public AppFixture {
protected:
    // Loads kTwoParts and forgets what that did: the document a failed load
    // must leave as it is.
    void StartWithTwoParts()
    {
        Start();
        ASSERT_TRUE(app->ExecuteCommand("open_msf_file", LoaderParams(dir.Write("first.msf", kTwoParts))));
        ui.RunPendingCalls();
        app->ProcessCommandQueue();
        ui.ClearCalls();
        window.steps.clear();
        ASSERT_EQ(app->QueuedCount(), 0);
    }
};

TEST_F(OpenMsfFile, GroupsWithFacesBecomeObjectsAndTheJobIsReset)
{
    Start();
    CRiveltoDoc* doc = app->GetDocument();
    doc->GetJob()->MachineBoundary().push_back(CPolyline());
    app->GetPreferences().SetDimension("RetractHeight", Dimension(0, 0.25));
    const std::string path = dir.Write("parts.msf", kTwoParts);

    ASSERT_TRUE(app->ExecuteCommand("open_msf_file", LoaderParams(path)));
    const auto model = PartOf(doc);
    ASSERT_EQ(model->GetObjectCount(), 2);
    EXPECT_FALSE(model->Is2D());
    EXPECT_EQ(model->GetObject(0)->TriangleCount(), 4);
    EXPECT_EQ(model->GetObject(0)->GetClosedLoops().size(), 1u);
    // The face on a line is kept, with a zero normal.
    const std::vector<CFace> flat = model->GetObject(1)->GetTriangles();
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_TRUE(flat[1].normal.IsEqualExact(Pointf(0, 0, 0)));
    // The sketch's vertex lies beyond both parts: its group added nothing.
    const BoundingBox box = PartBox(doc);
    EXPECT_EQ(box.Max().x, 40);
    EXPECT_EQ(box.Max().z, 10);

    // The job is reset around the new part.
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Max().x, 40, 1e-9);
    EXPECT_NEAR(stock.Max().z, 10, 1e-9);
    EXPECT_TRUE(doc->GetJob()->MachineBoundary().empty());
    EXPECT_DOUBLE_EQ(doc->GetJob()->GetRetractHeightSetting(), 0.25 * 25.4);
    EXPECT_FALSE(doc->CanUndo());

    // No question, no busy box; the orientation is queued now, the fit once
    // pending events are done.
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"AddRecentFile " + ToWide(path), L"OnGeometryLoaded",
                                                        L"RequestFitToWindow"}));
    EXPECT_EQ(QueuedText(*app), std::vector<std::string>{kOrient});
    window.steps.clear();
    ui.RunPendingCalls();
    EXPECT_EQ(QueuedText(*app), (std::vector<std::string>{kOrient, "FitToWindow "}));
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"RequestFitToWindow", L"RequestRedraw"}));
}

TEST_F(OpenMsfFile, FilesWithoutAGroupOfFacesAreAnErrorAndChangeNothing)
{
    StartWithTwoParts();
    struct Case {
        const char* why;
        std::string path;
    };
    const Case cases[] = {
        {"a missing file", dir.File("missing.msf")},
        {"a folder", dir.Path()},
        {"an empty file", dir.Write("empty.msf", "")},
        {"polylines only", dir.Write("sketch.msf", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3 1\n")},
        {"faces naming vertices that are not there", dir.Write("dangling.msf", "v 0 0 0\nf 1 2 3\n")},
        {"not a mesh file", dir.Write("binary.msf", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DocumentState before(app->GetDocument());
        EXPECT_FALSE(app->ExecuteCommand("open_msf_file", LoaderParams(c.path)));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|The file contained no geometry"});
        before.ExpectUnchanged();
        EXPECT_TRUE(window.steps.empty());
        ui.RunPendingCalls();
        EXPECT_EQ(app->QueuedCount(), 0);
        ui.ClearCalls();
    }
}

TEST_F(OpenMsfFile, WithoutAFileNameTheUserChoosesOneAndCancelIsAnError)
{
    StartWithTwoParts();
    const DocumentState before(app->GetDocument());
    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("open_msf_file"));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|No file name."});
    before.ExpectUnchanged();

    const std::string path = dir.Write("chosen.msf", "v 0 0 0\nv 5 0 0\nv 0 6 0\nf 1 2 3\n");
    ui.AnswerFile(ToWide(path));
    EXPECT_TRUE(app->ExecuteCommand("open_msf_file", LoaderParams("", R"({"filename":""})")));
    const std::vector<UiCall> dialogs = ui.CallsOf(UiCallKind::OpenFile);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].choices, std::vector<std::wstring>{L"MSF files (*.msf)|*.msf"});
    EXPECT_EQ(PartBox(app->GetDocument()).Size().y, 6);
    EXPECT_EQ(window.steps.front(), L"AddRecentFile " + ToWide(path));
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace open_msf_file_test
