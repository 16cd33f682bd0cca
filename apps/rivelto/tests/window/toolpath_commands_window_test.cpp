// "roughing_toolpath" and "facing_toolpath" run by name over the window
// toolkit's UI host, their dialogs driven through the controls: bad values
// are refused with their messages while the dialog stays open, and after
// Cancel the job, config.json and tools.json are as they were; the typical
// job's roughing (Select Tool, Step Down 3) and facing (the same tool, Max
// Depth 1) end in the job.
#include "dialogs/facing_toolpath_dialog.h"
#include "dialogs/rough_dialog.h"

#include "support/compact_json.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/flat_tool.h"
#include "support/job_state.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/op_face.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/choicdlg.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace toolpath_commands_window_test {

namespace {

using namespace rivelto::test;

// Message boxes and the tool picker answered OK (the picker keeps the
// dialog's tool selected); the toolpath dialogs shown for real.
int AnswerOthersOk(wxDialog& dialog)
{
    if (dynamic_cast<RoughDialog*>(&dialog) || dynamic_cast<CdlgFacingToolpath*>(&dialog)) return wxID_NONE;
    return wxID_OK;
}

class ToolpathCommandsWindow : public ::testing::Test {
protected:
    // A 60 × 60 × 5 plate as the part, stock 70 × 60 × 7, a flat Ø10 #1 in
    // the tool library (saved to tools.json) and the preferences saved.
    void SetUp() override
    {
        EnsureDialogLayouts();
        app = &fx.MakeApp();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        part->AddObject(MakePolygonObject(0, BoxFaces(Point(-30, -30, 0), Point(30, 30, 5))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(-35, -30, 0), Point(35, 30, 7)));
        tool = FlatMM(1, 10.0);
        CToolLibrary& tools = doc->GetToolLibrary();
        tools.Load(ToWide(fx.DataFile("tools.json")));
        ASSERT_TRUE(tools.Add(tool));
        ASSERT_TRUE(tools.Save());
        SetDisplayMM(app->GetPreferences(), true);
        ASSERT_TRUE(app->GetPreferences().Save());
    }

    // Every operation of every set-up with its recalculation flag.
    std::string JobState() const { return rivelto::test::JobState(*job); }

    AppWithWindow fx;
    CRivelto* app = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    std::shared_ptr<CTool> tool;
};

TEST_F(ToolpathCommandsWindow, BadValuesAreRefusedAndCancelLeavesJobConfigAndToolsAsTheyWere)
{
    // An existing roughing and a facing that has no tool, both calculated
    // as far as the job knows.
    auto rough = std::make_shared<rvOpRough>();
    rough->SetTool(tool);
    job->AddOperation(rough);
    auto face = std::make_shared<rvOpFace>();
    FacingParameters block = face->GetParameters();
    block.tool.reset();
    face->SetParameters(block);
    job->AddOperation(face);
    rough->MarkClean();
    face->MarkClean();
    job->ClearModified();

    const std::string jobBefore = JobState();
    const std::string configBefore = FileText(fx.DataFile("config.json"));
    const std::string toolsBefore = FileText(fx.DataFile("tools.json"));
    const std::string libraryBefore = Json(doc->GetToolLibrary().ToJSON());
    ASSERT_FALSE(configBefore.empty());
    ASSERT_FALSE(toolsBefore.empty());

    enum Kind { Roughing, Facing };
    struct Case {
        const char* why;
        Kind kind;
        std::string id;     // empty: a new operation
        bool displayMM;
        const char* field;  // null: nothing typed
        const char* text;
        std::wstring message;
    };
    const Case cases[] = {
        {"roughing RPM 99", Roughing, "", true, "idRPM", "99", L"RPM must be between '100' and '100000'"},
        {"roughing Stock To Leave 26 mm", Roughing, "", true, "idStockToLeave", "26",
         L"Stock To Leave must be between '0.000' and '25.000'"},
        {"roughing Stock To Leave 1.5 in", Roughing, "", false, "idStockToLeave", "1.5",
         L"Stock To Leave must be between '0.0000' and '1.0000'"},
        {"an edited roughing's Step Down 0", Roughing, rough->GetId(), true, "idDepthPerPass", "0",
         L"Step Down must be between '0.001' and '50.000'"},
        {"facing without a tool", Facing, face->GetId(), true, nullptr, nullptr, L"No tool selected"},
        {"facing Max Depth 75.001 mm", Facing, "", true, "Max Depth", "75.001",
         L"Max Depth must be between '0.000' and '75.000'"},
        {"facing Max Depth 3.0001 in", Facing, "", false, "Max Depth", "3.0001",
         L"Max Depth must be between '0.0000' and '3.0000'"},
        {"facing Step Down 0", Facing, "", true, "Step Down", "0", L"Step Down must be between '0.001' and '50.000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        bool openAfterOk = false;
        auto user = [&](wxDialog& dialog) {
            if (c.field) TypeInto(dialog, c.field, c.text);
            Press(dialog, wxID_OK);
            openAfterOk = dialog.IsShown() && dialog.IsModal();
            Press(dialog, wxID_CANCEL);
        };
        if (c.kind == Roughing) WhenShown<RoughDialog>([&](RoughDialog& d) { user(d); });
        else WhenShown<CdlgFacingToolpath>([&](CdlgFacingToolpath& d) { user(d); });
        json_value params = json_value::MakeObject();
        if (!c.id.empty()) params["UUID"].SetString(c.id);
        EXPECT_FALSE(app->ExecuteCommand(c.kind == Roughing ? "roughing_toolpath" : "facing_toolpath", params));
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{c.message});
        EXPECT_EQ(JobState(), jobBefore);
    }
    SetDisplayMM(app->GetPreferences(), true);
    ASSERT_TRUE(app->GetPreferences().Save());
    EXPECT_EQ(FileText(fx.DataFile("config.json")), configBefore);
    EXPECT_EQ(FileText(fx.DataFile("tools.json")), toolsBefore);
    EXPECT_EQ(Json(doc->GetToolLibrary().ToJSON()), libraryBefore);
}

TEST_F(ToolpathCommandsWindow, TheTypicalRoughingAndFacingAreDrivenThroughTheirDialogs)
{
    // The saved defaults of both kinds carry the library's Ø10, so the
    // picker opens on it and is left with OK.
    rvOpRough roughDefaults;
    roughDefaults.SetTool(tool);
    SaveOperationDefaults(app->GetPreferences(), roughDefaults);
    rvOpFace faceDefaults;
    faceDefaults.SetTool(tool);
    SaveOperationDefaults(app->GetPreferences(), faceDefaults);

    DialogAnswers boxes(AnswerOthersOk);
    WhenShown<RoughDialog>([](RoughDialog& dialog) {
        Press(dialog, "idToolButton");
        TypeInto(dialog, "idDepthPerPass", "3");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(app->ExecuteCommand("roughing_toolpath"));
    WhenShown<CdlgFacingToolpath>([](CdlgFacingToolpath& dialog) {
        Press(dialog, "Select Tool");
        TypeInto(dialog, "Max Depth", "1");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(app->ExecuteCommand("facing_toolpath"));
    EXPECT_TRUE(ErrorMessages(boxes).empty());

    const auto ops = job->GetSetup(0)->GetOperations();
    ASSERT_EQ(ops.size(), 2u);
    const auto rough = std::dynamic_pointer_cast<rvOpRough>(ops[0]);
    const auto face = std::dynamic_pointer_cast<rvOpFace>(ops[1]);
    ASSERT_TRUE(rough && face);
    ASSERT_TRUE(rough->CopyTool() && face->CopyTool());
    EXPECT_TRUE(rough->CopyTool()->IsSame(*tool));
    EXPECT_TRUE(face->CopyTool()->IsSame(*tool));
    EXPECT_NEAR(rough->GetStepdown().GetMM(), 3.0, 1e-12);
    EXPECT_NEAR(rough->GetStepover().GetMM(), 5.0, 1e-12) << "half the tool, suggested";
    const CutParameters cut = GetCutParametersHeavy(app->GetSelectedMachine(), doc->GetMaterial(), tool, false);
    EXPECT_NEAR(rough->GetFeedrate().GetMM(), cut.feedrate, 0.05) << "shown and read with 1 decimal";
    const FacingParameters block = face->GetParameters();
    EXPECT_EQ(block.maxDepth, 1.0);
    EXPECT_NEAR(block.stepover, 5.0, 1e-12);
    EXPECT_NEAR(block.stepdown, cut.stepdown, 0.0005) << "shown and read with 3 decimals";
    EXPECT_TRUE(rough->IsDirty() && face->IsDirty()) << "for the inspection to calculate";
}

}  // namespace

}  // namespace toolpath_commands_window_test
