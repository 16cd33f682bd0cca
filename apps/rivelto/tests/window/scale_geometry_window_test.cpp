// "ScaleGeometry" over the main window with the real dialogs: a 100 mm part
// scaled by 3 on a mill of 250 mm travel is warned about; No shows the same
// scale dialog again still holding 3, Cancel then leaves the part; Yes
// scales it, and the undo step gives the part back. "RotateGeometry": 45
// typed about Z, then the front picture, turns the part by 90 about X only.
// The view fits the part after each edit and after each Edit > Undo.
#include "dialogs/rotate_geometry_dialog.h"
#include "dialogs/scale_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/stl_fixtures.h"
#include "support/view_fit.h"
#include "support/window_test_support.h"

#include "camlib/machine.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "view/gl_view.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scale_geometry_window_test {

namespace {

using namespace rivelto::test;

class ScaleGeometryInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
        CMachine mill("window test mill 250");
        mill.SetName("Window Test Mill");
        mill.SetTravel(250, 250, 100);
        ASSERT_TRUE(start.app->SaveMachineDefinition(mill));
        start.app->SetMachineDefinitionUuid(mill.uuid);
        CRiveltoDoc* doc = start.app->GetDocument();
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), Point(100, 80, 20))));
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 80, 20)));
        doc->ClearUndo();
    }
    double Width() const { return start.app->GetDocument()->GetGeometry()->GetBoundsFiltered(true).Size().x; }

    AppWithWindow start;
};

TEST_F(ScaleGeometryInTheWindow, TheMachineWarning)
{
    struct Case {
        const char* why;
        int warningAnswer;  // wxID_YES or wxID_NO
        double width;       // afterwards, mm
    };
    const Case cases[] = {
        {"No: the dialog again with 3, then Cancel", wxID_NO, 100},
        {"Yes: scaled", wxID_YES, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int scaleShown = 0;
        std::string shownAgain;
        std::vector<std::wstring> warnings;
        DialogAnswers answers([&](wxDialog& d) {
            if (auto* message = dynamic_cast<wxMessageDialog*>(&d)) {
                warnings.push_back(message->GetTitle().ToStdWstring() + L"|" +
                                   message->GetMessage().ToStdWstring());
                return c.warningAnswer;
            }
            if (!dynamic_cast<CdlgScale*>(&d)) return static_cast<int>(wxID_CANCEL);
            ++scaleShown;
            return DriveModal(d, [&] {
                if (scaleShown == 1) {
                    TypeInto(*FindField(d, CdlgScale::kFieldX), "3");
                    Click(d, wxID_OK);
                } else {
                    shownAgain = FindField(d, CdlgScale::kFieldX)->GetValue().utf8_string();
                    Click(d, wxID_CANCEL);
                }
            });
        });
        const bool done = RunUntilSettled(*start.app, "ScaleGeometry");
        EXPECT_EQ(done, c.warningAnswer == wxID_YES);
        EXPECT_EQ(warnings,
                  std::vector<std::wstring>{L"Warning|The geometry will be larger than your machine.  Continue?"});
        EXPECT_NEAR(Width(), c.width, 1e-3);
        if (c.warningAnswer == wxID_NO) {
            EXPECT_EQ(scaleShown, 2);
            EXPECT_EQ(shownAgain, "3");
            EXPECT_FALSE(start.app->GetDocument()->CanUndo());
        } else {
            ASSERT_TRUE(start.app->GetDocument()->Undo());
            EXPECT_NEAR(Width(), 100, 1e-3);
        }
    }
}

TEST_F(ScaleGeometryInTheWindow, TheFrontPictureAfterATypedAngleTurnsAboutXOnly)
{
    DialogAnswers answers([&](wxDialog& d) {
        if (!dynamic_cast<dlgRotateGeometry*>(&d)) return static_cast<int>(wxID_CANCEL);
        return DriveModal(d, [&] {
            std::vector<wxTextCtrl*> fields;
            for (wxWindow* group : d.GetChildren())
                for (wxWindow* child : group->GetChildren())
                    if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
            ASSERT_EQ(fields.size(), 3u);
            TypeInto(*fields[2], "45");
            Click(d, dlgRotateGeometry::kFrontId);
        });
    });
    EXPECT_TRUE(RunUntilSettled(*start.app, "RotateGeometry"));
    EXPECT_EQ(answers.Dialogs().size(), 1u);
    const Point size = start.app->GetDocument()->GetGeometry()->GetBoundsFiltered(true).Size();
    EXPECT_NEAR(size.x, 100, 1e-3);
    EXPECT_NEAR(size.y, 20, 1e-3);
    EXPECT_NEAR(size.z, 80, 1e-3);
    ASSERT_TRUE(start.app->GetDocument()->Undo());
    EXPECT_NEAR(start.app->GetDocument()->GetGeometry()->GetBoundsFiltered(true).Size().z, 20, 1e-3);
}

// An edit that gives the part another size fits the view to it as opening a
// part does: the part and its stock whole in the canvas, filling a good share
// of it. Each row starts from the part the row before left.
TEST_F(ScaleGeometryInTheWindow, ThePartsNewSizeIsFittedInTheView)
{
    auto* view = dynamic_cast<GLView*>(start.frame->GetCanvas());
    ASSERT_NE(view, nullptr);
    start.frame->FitView();
    struct Case {
        const char* why;
        const char* command;
        const char* factor;  // typed into the scale dialog's X (uniform)
        double width;        // the part's afterwards, mm
    };
    const Case cases[] = {
        {"scaled by 3, past the machine (Yes to the warning)", "ScaleGeometry", "3", 300},
        {"scaled by 0.1", "ScaleGeometry", "0.1", 30},
        {"turned about X by the front picture", "RotateGeometry", nullptr, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogAnswers answers([&](wxDialog& d) {
            if (dynamic_cast<wxMessageDialog*>(&d)) return static_cast<int>(wxID_YES);
            if (dynamic_cast<CdlgScale*>(&d)) {
                return DriveModal(d, [&] {
                    TypeInto(*FindField(d, CdlgScale::kFieldX), c.factor);
                    Click(d, wxID_OK);
                });
            }
            if (dynamic_cast<dlgRotateGeometry*>(&d))
                return DriveModal(d, [&] { Click(d, dlgRotateGeometry::kFrontId); });
            return static_cast<int>(wxID_CANCEL);
        });
        ASSERT_TRUE(RunUntilSettled(*start.app, c.command));
        PumpPending();
        EXPECT_NEAR(Width(), c.width, 1e-3);
        EXPECT_TRUE(FitsView(*view, PartAndStockBox(*start.app->GetDocument()), 0.5));
    }

    // Edit > Undo gives back the part before the turn, then the one before
    // the scale by 0.1, each fitted as the edit fitted it.
    for (const double width : {30.0, 300.0}) {
        SCOPED_TRACE(width);
        wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
        ASSERT_TRUE(start.frame->GetEventHandler()->ProcessEvent(undo));
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(10)));
        PumpPending();
        EXPECT_NEAR(Width(), width, 1e-3);
        EXPECT_TRUE(FitsView(*view, PartAndStockBox(*start.app->GetDocument()), 0.5));
    }
}

}  // namespace

}  // namespace scale_geometry_window_test
