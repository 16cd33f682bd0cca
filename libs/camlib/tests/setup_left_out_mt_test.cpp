// Whether a set-up leaves a toolpath out is a question that changes nothing:
// asked on one thread of a hidden toolpath while the user interface reads
// its flags on another, the toolpath stays hidden throughout, and under
// ThreadSanitizer no write meets the reads. The part check itself drops its
// cutter on the calculation's workers: the same places are named every
// time, and no worker writes what another reads.
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/move.h"
#include "camlib/op_contour.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "support/cutout_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace setup_left_out_mt_test {

namespace {

TEST(SetupLeftOutThreads, AskingLeavesAHiddenToolpathHiddenWhileItsFlagIsRead)
{
    cam_setup setup(L"Top Setup");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 10)));
    auto op = std::make_shared<camlib::test::TestOperation>();
    op->SetTool(camlib::test::MillimetreFlatTool(6.0));
    // A plunge below the block's bottom: left out, for a reason read from
    // the moves each time it is asked.
    op->SetMoves({std::make_shared<CRetractMove>(), std::make_shared<CXYRapidMove>(Pointf(Point(10, 10, 0))),
                  std::make_shared<CPlungeMove>(-1.0)});
    op->SetVisible(false);
    setup.AddOperation(op);

    constexpr int kQuestions = 2000;
    std::atomic<bool> asking{true};
    std::atomic<int> shown{0};
    std::thread reader([&] {
        while (asking.load()) {
            if (op->IsVisible()) shown.fetch_add(1);
        }
    });
    int leftOut = 0;
    for (int i = 0; i < kQuestions; ++i) leftOut += setup.WhyLeftOut(*op).empty() ? 0 : 1;
    asking.store(false);
    reader.join();
    EXPECT_EQ(leftOut, kQuestions);
    EXPECT_EQ(shown.load(), 0) << "the toolpath was never shown while it was asked about";
    EXPECT_FALSE(op->IsVisible());
}

// The cut-out tests' plate (4..34 x 4..24 x 0..6, its opening 14..24 x
// 9..17) held by its tab at x 34..38: a Ø3 contour outside the outline's
// bottom rim runs through the tab, one outside the opening's rim through
// the plate, and one inside the opening stays clear. Calculated three times,
// each on the calculation's pool, the reasons are the same.
TEST(SetupLeftOutThreads, ThePartCheckOnTheCalculationsWorkersNamesTheSamePlacesEveryTime)
{
    const camlib::test::PlateLayout layout;
    camlib::test::PlateLayout tabbed = layout;
    tabbed.tab = true;
    const std::vector<camlib::test::Triangle> plate = camlib::test::PlateTriangles(layout);
    std::vector<camlib::test::Triangle> tab;
    for (const camlib::test::Triangle& t : camlib::test::PlateTriangles(tabbed))
        if (t[0].x >= layout.x1 && t[1].x >= layout.x1 && t[2].x >= layout.x1) tab.push_back(t);
    const auto loop = [](double x0, double y0, double x1, double y1) {
        CPolylinef l;
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}) l.Add(x, y, 0.0);
        return l;
    };
    const auto contour = [](const CPolylinef& l, bool outside) {
        auto op = std::make_shared<rvOpContour>();
        op->SetTool(camlib::test::MillimetreFlatTool(3.0));
        op->SetStepdown(Dimension::MM(2.0));
        op->SetTolerance(Dimension::MM(0.01));
        ContourSelection picked(l);
        picked.flip = outside;
        op->AddContour(picked);
        return op;
    };
    std::vector<std::wstring> first;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(layout.stockX, layout.stockY, layout.thickness)));
        setup.SetMaxDepth(layout.thickness);
        setup.SetMachineMargin(2.0);
        const std::shared_ptr<CMachineOp> ops[] = {contour(loop(4, 4, 34, 24), true),
                                                   contour(loop(14, 9, 24, 17), true),
                                                   contour(loop(14, 9, 24, 17), false)};
        for (const auto& op : ops) setup.AddOperation(op);
        int code = -1;
        ASSERT_TRUE(setup.Calculate(camlib::test::PartWithTabs(plate, tab), MakeProgress(), &code));
        std::vector<std::wstring> reasons;
        for (const auto& op : ops) reasons.push_back(setup.WhyLeftOut(*op));
        EXPECT_EQ(reasons[0].rfind(L"it would cut into a support tab at ", 0), 0u);
        EXPECT_EQ(reasons[1].rfind(L"it would cut into the part at ", 0), 0u);
        EXPECT_EQ(reasons[2], L"");
        if (run == 0) first = reasons;
        else EXPECT_EQ(reasons, first);
    }
}

}  // namespace

}  // namespace setup_left_out_mt_test
