// A toolpath whose calculation leaves nothing to cut says so at Calculate,
// by name and with why, and no program is made: a pocket on the rim of a
// through hole, picked where the rim meets the top of the plate, cuts down
// to the rim's lowest point, which is the top of the stock. The same rim
// picked at the hole's bottom cuts, and the inspection window opens.
#include "support/dialog_driving.h"
#include "support/flat_tool.h"
#include "support/inspect_window.h"
#include "support/view_fixtures.h"
#include "support/window_test_support.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/op_pocket.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/polylinef.h"
#include "window/left_pane.h"
#include "window/main_frame.h"

#include <wx/button.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nothing_cut_window_test {

namespace {

using namespace rivelto::test;

TEST(NothingCutInTheWindow, APocketAtTheStockTopIsNamedWithWhyAndMakesNoProgram)
{
    EnsureDialogLayouts();  // the inspection window's
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app) && start.app->GetDocument()->GetGeometry(); }));
    PumpPending();

    const SquareHolePlate plate;  // 100 x 60 x 10 mm, a 20 mm square hole through it
    struct Case {
        const char* why;
        double rimZ;          // where the hole's rim was picked, mm
        bool windowOpens;     // the calculation cut something
        const wchar_t* told;  // the error box's text; none when the window opens
    };
    const Case cases[] = {
        {"the rim at the top of the plate: the pocket has no depth", plate.thickness, false,
         L"Pocket (Top Setup) cuts nothing: every cutting move it made lies at the top of the stock or above it, so "
         L"no program was made for it.\nIt cuts down to the lowest point of the contours picked for it, and these lie "
         L"at the top of the stock: pick contours that lie lower."},
        {"the rim at the bottom of the hole: the pocket cuts through", 0.0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CRiveltoDoc* doc = start.app->GetDocument();
        doc->SetGeometry(plate.Model());
        const std::shared_ptr<CJob> job = doc->GetJob();
        job->ClearOperations();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(plate.width, plate.depth, plate.thickness)));
        job->SetMaxDepth(plate.thickness);
        auto pocket = std::make_shared<rvOpPocket>();
        pocket->SetTool(FlatMM(6, 6.0));
        pocket->SetStepoverMM(2.0);
        CPolylinef rim;
        for (const auto& [x, y] : {std::pair{plate.holeX0, plate.holeY0}, std::pair{plate.holeX1, plate.holeY0},
                                   std::pair{plate.holeX1, plate.holeY1}, std::pair{plate.holeX0, plate.holeY1},
                                   std::pair{plate.holeX0, plate.holeY0}})
            rim.Add(Pointf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(c.rimZ)));
        pocket->AddContour(ContourSelection(rim));
        job->AddOperation(pocket);
        frame.RefreshToolpathList();

        // The margin question (the tool is wider than the margin) is answered No.
        DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_NO); });
        auto* calculate = dynamic_cast<wxButton*>(frame.GetLeftPane()->FindWindow(LeftPane::kCalculateId));
        ASSERT_NE(calculate, nullptr);
        const bool opened = InspectWindowOpened([&] {
            SendControlEvent(*calculate, wxEVT_BUTTON);
            return true;
        });
        PumpPending();
        EXPECT_EQ(opened, c.windowOpens);
        if (c.told) {
            EXPECT_EQ(ErrorMessages(answers), std::vector<std::wstring>{c.told});
            EXPECT_TRUE(pocket->IsDirty()) << "no program: G-code and the simulation refuse it";
        } else {
            EXPECT_TRUE(ErrorMessages(answers).empty());
            EXPECT_FALSE(pocket->IsDirty());
        }
    }
}

}  // namespace

}  // namespace nothing_cut_window_test
