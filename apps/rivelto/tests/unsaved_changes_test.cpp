// What the job file stores is never given up unasked: every value it
// writes, changed as the user changes it (the side panel's commands, the
// job's dialogs, holding tabs, regions), marks the document modified, so
// that opening another file asks "Save changes before opening another
// file?" first. The list of values is the job file's own: a value the file
// writes that no edit here covers fails the test.
#include "support/app_fixture.h"
#include "support/inspect_job.h"
#include "support/job_text.h"
#include "support/narrow_dome.h"
#include "support/stl_fixtures.h"
#include "support/toolpath_id_params.h"
#include "support/typical_job.h"

#include "app/materials.h"
#include "camlib/rough_op.h"
#include "commands/region_edits.h"
#include "commands/region_shapes.h"
#include "dialog_logic/max_depth_values.h"
#include "dialog_logic/program_zero_choice.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_fields.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/json_value.h"
#include "rv/plane.h"
#include "rv/str.h"
#include "view/ui_callback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace unsaved_changes_test {

namespace {

using rivelto::test::AppFixture;

// A view that maps window pixels to model millimetres one to one on the
// pick plane, for placing holding tabs by clicks.
class PickingWindow : public rivelto::test::CountingWindow {
public:
    void SetViewCallback(UICallback* installed) override { callback = installed; }
    bool PickRayHit(int x, int y, const Plane& plane, Point& out) override
    {
        out = Point(x, y, plane.P.z);
        return true;
    }

    UICallback* callback = nullptr;
};

class UnsavedChanges : public AppFixture {
protected:
    void SetUp() override
    {
        Start();
        app->SetWindow(&view);
        job = rivelto::test::SetUpTypicalJob(app->GetDocumentPtr());
        // A narrow part, whose outline for the tabs is quick to trace.
        app->GetDocument()->SetGeometry(rivelto::test::PartModel(rivelto::test::NarrowDomeFaces()));
        next = dir.Write("next.stl", rivelto::test::BinaryStl(rivelto::test::BoxFaces({0, 0, 0}, {30, 20, 10})));
    }

    // The job file's text as JSON.
    json_value Written()
    {
        json_value json;
        EXPECT_TRUE(json.Parse(rivelto::test::JobText(app->GetDocument())));
        return json;
    }

    // Opens the other part as File > Open does, answering the question, when
    // cancel is set, with "Cancel". The questions asked.
    std::vector<UiCall> OpenAnotherFile(bool cancel)
    {
        ui.ClearCalls();
        if (cancel) ui.AnswerButton(2);
        json_value params = json_value::MakeObject();
        params["filename"].SetString(next);
        app->ExecuteCommand("Open", params);
        return ui.CallsOf(UiCallKind::Buttons);
    }

    PickingWindow view;
    rivelto::test::TypicalJob job;
    std::string next;  // another part to open
};

// One value of the job file and how the user changes it; no edit for what
// the user does not set (the file's own marks).
struct Setting {
    const char* key;
    const char* how;
    std::function<void()> edit;
};

TEST_F(UnsavedChanges, EveryValueTheJobFileStoresAsksBeforeAnotherFileIsOpened)
{
    CRiveltoDoc* doc = app->GetDocument();
    CPolyline square;
    for (const Point& p : CornerRectangle(Point(-10, -10, 27), Point(10, 10, 27))) square.Add(p);
    const std::vector<Setting> settings = {
        {"magic", "the file's mark", nullptr},
        {"version", "the file's format", nullptr},
        {"units", "the file's units", nullptr},
        {"isPoly", "the kind of part", nullptr},
        {"model", "a holding tab placed",
         [this] {
             ui.AnswerSupportDimensions([this](Dimension& width, Dimension& height, Dimension& z) {
                 width = Dimension::MM(3);
                 height = Dimension::MM(4);
                 z = Dimension::MM(2.5);
                 ui.CallAfter([this] {
                     ViewMouseState click;
                     click.x = 40;  // right of the stock (its side at x 35)
                     click.y = 0.5;
                     click.leftDown = true;
                     if (view.callback) view.callback->OnMouse(click);
                 });
                 return true;
             });
             ui.AnswerAddSupports(5);
             app->ExecuteCommand("MoveSupports");
         }},
        {"machineBoundary", "a region to machine", [&] { AddRegion(*doc, square, false); }},
        {"machineExclusion", "a region to keep out of", [&] { AddRegion(*doc, square, true); }},
        {"stock", "the stock dialog",
         [this] {
             ui.AnswerStock([](StockValues& values) {
                 ApplyStockMargin(values, StockSide::Top, 4);
                 return true;
             });
             app->ExecuteCommand("definestock2");
         }},
        {"programZero", "the program zero dialog",
         [this] {
             ui.AnswerProgramZero(ProgramZeroChoice{Point(0, 0, 0), 0, 0, 1});
             app->ExecuteCommand("SetProgramZero3a");
         }},
        {"machineOps", "the roughing dialog",
         [this] {
             ui.AnswerRoughDialog([](RoughDialogValues& values, const ToolChoiceServices&) {
                 values.stepdown += 1.0;
                 return true;
             });
             app->ExecuteCommand("EditToolpath", rivelto::test::WithId(job.rough->GetId()));
             app->ProcessCommandQueue();
         }},
        {"maxDepthChosen", "a Max Depth typed over the stock's own",
         [this] {
             ui.AnswerMaxDepth([](MaxDepthValues& values) {
                 values.depth = 0.3;
                 return true;
             });
             app->ExecuteCommand("setmaxdepth");
         }},
        {"maxDepth", "Max Depth",
         [this] {
             ui.AnswerMaxDepth([](MaxDepthValues& values) {
                 values.depth = 0.2;  // the user's: it stays through the job type's stock below
                 return true;
             });
             app->ExecuteCommand("setmaxdepth");
         }},
        {"retract", "Retract Height",
         [this] {
             ui.AnswerRetractHeight(L"7 mm");
             app->ExecuteCommand("RetractHeight");
         }},
        {"machineMargin", "Distance Around Geometry",
         [this] {
             ui.AnswerText(L"9");
             app->ExecuteCommand("setmachiningmargin");
         }},
        {"machineWholeStock", "Area to Machine",
         [this] {
             ui.AnswerChoice(1);  // the whole stock
             app->ExecuteCommand("SetAreaToMachine");
         }},
        {"geometryMargin", "Distance Around Geometry while the whole stock is machined",
         [this] {
             ui.AnswerText(L"1");
             app->ExecuteCommand("setmachiningmargin");
         }},
        {"tolerance", "Tolerance",
         [this] {
             ui.AnswerText(L"0.07");
             app->ExecuteCommand("settolerance");
         }},
        {"material", "Material",
         [this] {
             const std::vector<CMaterial> materials = app->GetMaterials();
             const std::string current = app->GetDocument()->GetMaterial().desc;
             const auto other = std::find_if(materials.begin(), materials.end(),
                                             [&](const CMaterial& m) { return m.desc != current; });
             ASSERT_NE(other, materials.end());
             ui.AnswerChoice(static_cast<int>(other - materials.begin()));
             app->ExecuteCommand("selectmaterial");
         }},
        {"jobType", "Job Type",
         [this] {
             ui.AnswerJobType(UiHost::JobTypeChoice::Flip);
             ui.AnswerYesNo(true);  // the toolpaths go
             app->ExecuteCommand("SetJobType");
             // The job's block, which is not the part's box, gives way to
             // the part's box, and is named: told, nothing asked.
             ASSERT_EQ(ui.Messages().size(), 1u);
             EXPECT_TRUE(ui.Messages()[0].starts_with(L"Warning|The programs are now laid out on the part's own box"));
             ui.ClearCalls();
         }},
        // Written once the job has two sides (the row above).
        {"bottomSetup", "the Quick Flip Setup",
         [this] {
             // The set-ups are laid out again; the flip job has no
             // toolpath left to lose, so nothing is asked.
             ui.AnswerFlipStock([](FlipStockValues& values) {
                 values.stockSize = values.geometrySize + Point(10, 10, 4);
                 return true;
             });
             ui.AnswerFlipOperations([this](FlipOpValues& values, const ToolChoiceServices&) {
                 values.facingDepth = 1.0;
                 values.edgeDistance = 2.0;
                 values.edgeDepth = 4.0;
                 values.facingTool = job.tool;
                 values.edgeTool = job.tool;
                 return true;
             });
             app->ExecuteCommand("QuickFlip");
         }},
    };

    // Every value the file writes has its row: those of this one-sided job
    // now, those of the two-sided job the rows end with at the end.
    const auto expectEveryKeyCovered = [&] {
        const json_value written = Written();
        ASSERT_GT(written.MemberCount(), 0);
        for (int i = 0; i < written.MemberCount(); ++i) {
            const std::string key = written.GetMemberName(i);
            EXPECT_TRUE(std::any_of(settings.begin(), settings.end(), [&](const Setting& s) { return s.key == key; }))
                << "the job file stores \"" << key << "\", which no edit here changes";
        }
    };
    expectEveryKeyCovered();

    for (const Setting& setting : settings) {
        if (!setting.edit) continue;
        SCOPED_TRACE(setting.how);
        doc->ClearModified();
        const json_value before = Written();
        ASSERT_TRUE(before.HasMember(setting.key));
        ui.ClearCalls();
        setting.edit();
        for (const std::string& error : ui.ScriptErrors()) ADD_FAILURE() << error;
        for (const std::wstring& message : ui.Messages()) ADD_FAILURE() << ToNarrow(message);
        std::string was, is;
        before.Get(setting.key).ToString(was);
        Written().Get(setting.key).ToString(is);
        ASSERT_NE(was, is) << "the edit changes \"" << setting.key << "\"";
        // Unmarked, the file would open: the later rows would edit it.
        ASSERT_TRUE(doc->IsModified());
        // An edit may queue a refit of the view once it has been drawn;
        // opening queues nothing more.
        ui.RunPendingCalls();
        const auto queued = app->QueuedCount();
        const std::vector<UiCall> asked = OpenAnotherFile(true);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, L"Save Project");
        EXPECT_EQ(asked[0].text, L"Save changes before opening another file?");
        EXPECT_EQ(asked[0].choices, (std::vector<std::wstring>{L"Save", L"Don't Save", L"Cancel"}));
        EXPECT_EQ(app->QueuedCount(), queued) << "Cancel opens nothing";
    }
    ASSERT_TRUE(doc->GetJob()->IsQuickFlip());
    expectEveryKeyCovered();
}

TEST_F(UnsavedChanges, AnEditThatLeavesTheValueAsItWasAsksNothing)
{
    CRiveltoDoc* doc = app->GetDocument();
    doc->ClearModified();
    const std::shared_ptr<CJob> current = doc->GetJob();
    current->SetMaxDepth(current->GetMaxDepth());
    current->SetTolerance(current->GetTolerance());
    current->SetRetractHeight(current->GetRetractHeightSetting());
    current->SetMachineMargin(current->GetMachineMargin());
    current->SetStock(current->GetStock());
    doc->SetMaterial(doc->GetMaterial());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(OpenAnotherFile(false).empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_EQ(app->QueuedCount(), 1) << "the part's loader, queued without a question";
}

}  // namespace

}  // namespace unsaved_changes_test
