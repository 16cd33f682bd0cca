// A dialog whose layout start-up did not load (its .xrc file missing from
// the image folder) follows one rule: opening it throws MissingDialogLayout
// with a message that names the file; the command that opened it fails with
// that message in the error box, and the program goes on.
#include "support/dialog_driving.h"
#include "support/window_test_support.h"

#include "app/missing_dialog_layout.h"
#include "dialog_logic/contour_values.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_fields.h"
#include "dialog_logic/toolpath_fields.h"
#include "dialog_logic/waterline_values.h"
#include "rv/str.h"
#include "ui/orient_window.h"

#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace missing_layout_window_test {

namespace {

using namespace rivelto::test;

// No dialog layout is loaded while the value lives; the shipped ones come
// back when it goes.
struct ShippedLayoutsBack {
    void operator()(wxXmlResource* shipped) const { delete wxXmlResource::Set(shipped); }
};
using NoLayoutsLoaded = std::unique_ptr<wxXmlResource, ShippedLayoutsBack>;
NoLayoutsLoaded UnloadAllLayouts()
{
    return NoLayoutsLoaded(wxXmlResource::Set(new wxXmlResource));
}

class IgnoredOrientEvents : public OrientDialogEvents {
    void OnFaceChosen(int) override {}
    void OnFlip() override {}
};

std::string MissingLayoutText(const std::string& layout, const std::string& file)
{
    return "The dialog cannot open: its layout " + layout + " is missing from the image folder's " + file;
}

TEST(MissingLayoutWindow, EveryHostDialogThrowsAMessageNamingItsFile)
{
    WxUiHost host;
    const ToolChoiceServices tools;
    IgnoredOrientEvents orientEvents;
    struct Case {
        const char* layout;
        const char* file;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"ROUGH_DIALOG", "rough_dialog.xrc", [&] { RoughDialogValues v; host.EditRoughToolpath(v, tools); }},
        {"PENCIL_FINISH_DIALOG", "pencil_finish_dialog.xrc",
         [&] { PencilDialogValues v; host.EditPencilToolpath(v, tools); }},
        {"FINISH_3D_DIALOG", "finish_3d_dialog.xrc", [&] { FinishDialogValues v; host.EditFinishToolpath(v, tools); }},
        {"PARALLEL_FINISH_DIALOG", "parallel_finish_dialog.xrc",
         [&] { ParallelDialogValues v; host.EditParallelFinishToolpath(v, tools); }},
        {"WATERLINE_FINISH_DIALOG", "waterline_finish_dialog.xrc",
         [&] { WaterlineDialogValues v; host.EditWaterlineFinishToolpath(v, tools); }},
        {"CUTOUT_DIALOG", "cutout_dialog.xrc", [&] { CutoutDialogValues v; host.EditCutoutToolpath(v, tools); }},
        {"CONTOUR_TOOLPATH_DIALOG", "contour_toolpath_dialog.xrc",
         [&] { ContourDialogValues v; host.EditContourToolpath(v, tools); }},
        {"SELECT_JOB", "quick_flip.xrc", [&] { host.AskJobType(); }},
        {"FLIP_STOCK", "quick_flip.xrc", [&] { FlipStockValues v; host.EditFlipStock(v); }},
        {"FLIP_OP2", "quick_flip.xrc", [&] { FlipOpValues v; host.EditFlipOperations(v, tools); }},
        {"ID_DLGDEFINESTOCK2", "define_stock.xrc", [&] { host.MakeStockDialog(); }},
        {"ORIENT_DIALOG", "orient_dialog.xrc", [&] { host.MakeOrientDialog(orientEvents); }},
    };
    const NoLayoutsLoaded none = UnloadAllLayouts();
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        try {
            c.open();
            ADD_FAILURE() << "the dialog opened without its layout";
        } catch (const MissingDialogLayout& e) {
            EXPECT_EQ(std::string(e.what()), MissingLayoutText(c.layout, c.file));
        }
    }
    PumpPending();
    // Nothing was shown: no box of wxWidgets' own about the missing layout.
    EXPECT_TRUE(answers.Dialogs().empty());
}

TEST(MissingLayoutWindow, TheCommandFailsWithTheMessageInTheErrorBoxAndTheProgramGoesOn)
{
    // The shipped layouts are loaded before they are taken away, so that
    // they come back afterwards whichever test of the run came first.
    EnsureDialogLayouts();
    AppWithWindow start;
    start.UseStartScreenCommand();
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
    {
        const NoLayoutsLoaded none = UnloadAllLayouts();
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }));
        PumpPending();
        // The first activation's start screen, then the menu's.
        EXPECT_FALSE(start.app->ExecuteCommand("no_file_loaded"));
        PumpPending();
        ASSERT_EQ(answers.Dialogs().size(), 2u);
        for (const auto& shown : answers.Dialogs()) {
            EXPECT_EQ(shown.title, L"Error");
            EXPECT_EQ(shown.message, Utf8ToWideCopy(MissingLayoutText("WELCOME_DIALOG", "welcome_dialog.xrc")));
        }
        EXPECT_FALSE(start.app->IsBusy());
    }
    // With its layout back the same command opens its dialog.
    EXPECT_TRUE(start.app->ExecuteCommand("no_file_loaded"));
    PumpPending();
    ASSERT_EQ(answers.Dialogs().size(), 3u);
    EXPECT_NE(answers.Dialogs().back().title, L"Error");
}

}  // namespace

}  // namespace missing_layout_window_test
