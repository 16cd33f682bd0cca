// LowestFeedHeight: the lowest height an operation's feeds reach, rapids and
// retracts left out, for the moves of every kind that feeds; whether the
// operation is shown or not, its shown flag untouched; a move that cannot be
// read passes its failure on.
#include "camlib/feed_depth.h"

#include "camlib/move.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace feed_depth_test {

namespace {

using camlib::test::TestOperation;
using Moves = CMachineOp::MoveList;

constexpr double kNone = std::numeric_limits<double>::infinity();

TEST(LowestFeedHeight, IsTheLowestFeedOfAnyKindRapidsLeftOut)
{
    struct Case {
        const char* why;
        Moves moves;
        double lowest;  // mm; exact: the heights are copied, never computed
    };
    const Case cases[] = {
        {"no moves", {}, kNone},
        {"rapids and a retract only, one far below",
         {std::make_shared<CRapidMove>(Pointf(0, 0, -30)), std::make_shared<CXYRapidMove>(Pointf(5, 5, -40)),
          std::make_shared<CRetractMove>()},
         kNone},
        {"a plunge", {std::make_shared<CXYRapidMove>(Pointf(1, 1, 0)), std::make_shared<CPlungeMove>(-2.5)}, -2.5},
        {"a drilling plunge", {std::make_shared<CDrillMove>(-7)}, -7},
        {"feeds, the lowest in the middle",
         {std::make_shared<CPlungeMove>(0), std::make_shared<CMultiLinearMove>(Pointf(3, 0, -1)),
          std::make_shared<CMultiLinearMove>(Pointf(6, 0, -4)), std::make_shared<CMultiLinearMove>(Pointf(9, 0, 0))},
         -4},
        {"an arc at its plane's height",
         {std::make_shared<CArcMoveXY>(Pointf(2, 0, -3), Pointf(-2, 0, -3), Pointf(0, 0, -3), true)},
         -3},
        {"every feed at the top",
         {std::make_shared<CPlungeMove>(0), std::make_shared<CMultiLinearMove>(Pointf(4, 4, 0))},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(shown ? "shown" : "hidden");
            TestOperation op;
            op.SetMoves(c.moves);
            op.SetVisible(shown);
            EXPECT_EQ(LowestFeedHeight(op), c.lowest);
            EXPECT_EQ(op.IsVisible(), shown) << "the flag as it was";
        }
    }
}

// A move that cannot be sent: what a damaged move list or a failing sink
// does to the replay.
class UnsendableMove : public CMove {
public:
    void Emit(COutput* /*out*/) const override { throw std::runtime_error("unsendable move"); }
};

TEST(LowestFeedHeight, AMoveThatCannotBeReadPassesItsFailureOn)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        TestOperation op;
        op.SetMoves({std::make_shared<CPlungeMove>(-1), std::make_shared<UnsendableMove>()});
        op.SetVisible(shown);
        EXPECT_THROW(LowestFeedHeight(op), std::runtime_error) << "the failure is passed on";
        EXPECT_EQ(op.IsVisible(), shown) << "a hidden operation stays hidden";
    }
}

}  // namespace

}  // namespace feed_depth_test
