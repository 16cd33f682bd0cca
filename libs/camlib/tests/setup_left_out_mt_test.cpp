// Whether a set-up leaves a toolpath out is a question that changes nothing:
// asked on one thread of a hidden toolpath while the user interface reads
// its flags on another, the toolpath stays hidden throughout, and under
// ThreadSanitizer no write meets the reads.
#include "camlib/cam_setup.h"
#include "camlib/move.h"
#include "camlib/stock.h"
#include "support/op_2d_fixtures.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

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

}  // namespace

}  // namespace setup_left_out_mt_test
