#include "camlib/polyline_output.h"

#include "camlib/move.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace polyline_output_test {

namespace {

using Lines = std::vector<std::vector<Pointf>>;

Lines Points(const std::vector<CPolylinef>& polylines)
{
    Lines lines;
    for (const CPolylinef& p : polylines) lines.push_back(p.points_);
    return lines;
}

// Both lists taken from the sink.
struct Taken {
    Lines rapids;
    Lines cuts;
};

Taken Take(PolylineOutput& out)
{
    std::vector<CPolylinef> rapids, cuts;
    out.TakePolylines(rapids, cuts);
    return {Points(rapids), Points(cuts)};
}

void ExpectLines(const Lines& actual, const Lines& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(actual[i].size(), expected[i].size());
        for (std::size_t j = 0; j < actual[i].size(); ++j)
            EXPECT_TRUE(actual[i][j].IsEqualExact(expected[i][j])) << "point " << j << ": " << actual[i][j];
    }
}

TEST(PolylineOutput, SortsMovesIntoRapidAndCuttingChains)
{
    using Step = std::function<void(PolylineOutput&)>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Lines rapids;
        Lines cuts;
    };
    const Case cases[] = {
        {"retract or plunge with no chain open only moves the pen",
         {[](PolylineOutput& o) { o.Retract(); }, [](PolylineOutput& o) { o.Plunge(-2); }},
         {},
         {}},
        {"xy rapid on a new sink opens an empty chain that is dropped",
         {[](PolylineOutput& o) { o.RapidXY(Point(1, 2, 3)); }},
         {},
         {}},
        {"single feed from a known pen",
         {[](PolylineOutput& o) { o.Rapid(Point(0, 0, 1)); }, [](PolylineOutput& o) { o.Feed(Point(4, 0, 1)); }},
         {{Pointf(0, 0, 1)}},
         {{Pointf(0, 0, 1), Pointf(4, 0, 1)}}},
        // The facing example: retract sets the height only, the first rapid
        // has no start, the plunge extends the rapid, the feed starts at the
        // plunge point, the retract extends the cut, the next rapid starts
        // at the top of the retract.
        {"facing pass",
         {[](PolylineOutput& o) { o.Retract(); }, [](PolylineOutput& o) { o.RapidXY(Point(0, 0, 99)); },
          [](PolylineOutput& o) { o.Plunge(-1); }, [](PolylineOutput& o) { o.Feed(Point(0, 0, -1)); },
          [](PolylineOutput& o) { o.Feed(Point(10, 0, -1)); }, [](PolylineOutput& o) { o.Retract(); },
          [](PolylineOutput& o) { o.RapidXY(Point(10, 5, 0)); }, [](PolylineOutput& o) { o.Plunge(-1); },
          [](PolylineOutput& o) { o.Feed(Point(0, 5, -1)); }},
         {{Pointf(0, 0, 5), Pointf(0, 0, -1)}, {Pointf(10, 0, 5), Pointf(10, 5, 5), Pointf(10, 5, -1)}},
         {{Pointf(0, 0, -1), Pointf(0, 0, -1), Pointf(10, 0, -1), Pointf(10, 0, 5)},
          {Pointf(10, 5, -1), Pointf(0, 5, -1)}}},
        {"rapid z adds a point only once x and y are known",
         {[](PolylineOutput& o) { o.RapidZ(3); }, [](PolylineOutput& o) { o.RapidXY(Point(1, 1, 0)); },
          [](PolylineOutput& o) { o.RapidZ(7); }},
         {{Pointf(1, 1, 3), Pointf(1, 1, 7)}},
         {}},
        {"drill is a plunge that extends the open rapid chain",
         {[](PolylineOutput& o) { o.Rapid(Point(2, 2, 5)); }, [](PolylineOutput& o) { o.Drill(-4); },
          [](PolylineOutput& o) { o.Retract(); }},
         {{Pointf(2, 2, 5), Pointf(2, 2, -4), Pointf(2, 2, 5)}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolylineOutput out;
        out.SetSafeZ(5.0);
        for (const Step& step : c.steps) step(out);
        const Taken taken = Take(out);
        ExpectLines(taken.rapids, c.rapids);
        ExpectLines(taken.cuts, c.cuts);
    }
}

TEST(PolylineOutput, TakingTwiceGivesNothingTheSecondTime)
{
    PolylineOutput out;
    out.Rapid(Point(0, 0, 1));
    out.Feed(Point(1, 0, 1));
    const Taken first = Take(out);
    EXPECT_EQ(first.rapids.size(), 1u);
    EXPECT_EQ(first.cuts.size(), 1u);
    const Taken second = Take(out);
    EXPECT_TRUE(second.rapids.empty());
    EXPECT_TRUE(second.cuts.empty());
}

TEST(PolylineOutput, AfterTakingTheNextChainStartsAtThePen)
{
    for (bool rapidFirst : {true, false}) {
        SCOPED_TRACE(rapidFirst ? "rapid" : "feed");
        PolylineOutput out;
        out.Rapid(Point(0, 0, 1));
        out.Feed(Point(3, 4, -1));
        Take(out);
        if (rapidFirst)
            out.Rapid(Point(9, 9, 9));
        else
            out.Feed(Point(9, 9, 9));
        const Taken taken = Take(out);
        const Lines expected = {{Pointf(3, 4, -1), Pointf(9, 9, 9)}};
        ExpectLines(rapidFirst ? taken.rapids : taken.cuts, expected);
        EXPECT_TRUE((rapidFirst ? taken.cuts : taken.rapids).empty());
    }
}

TEST(PolylineOutput, OutputListsAreEmptiedBeforeFilling)
{
    PolylineOutput out;
    out.Rapid(Point(0, 0, 1));
    std::vector<CPolylinef> rapids(3), cuts(2);
    out.TakePolylines(rapids, cuts);
    EXPECT_EQ(rapids.size(), 1u);
    EXPECT_TRUE(cuts.empty());
}

TEST(PolylineOutput, ArcIsDrawnAsChordsNotOneStraightLine)
{
    // A half circle of radius 10 about the origin from (10, 0) to (-10, 0),
    // counter-clockwise through (0, 10).
    std::vector<std::shared_ptr<CMove>> moves;
    moves.push_back(std::make_shared<CRapidMove>(Pointf(10, 0, 5)));
    moves.push_back(std::make_shared<CPlungeMove>(-1.0));
    moves.push_back(std::make_shared<CArcMoveXY>(Pointf(10, 0, -1), Pointf(-10, 0, -1), Pointf(0, 0, -1), true));
    moves.push_back(std::make_shared<CRetractMove>());

    PolylineOutput out;
    out.SetSafeZ(5.0);
    out.Retract();
    for (const auto& move : moves) move->Emit(&out);
    const Taken taken = Take(out);

    ExpectLines(taken.rapids, {{Pointf(10, 0, 5), Pointf(10, 0, -1)}});
    ASSERT_EQ(taken.cuts.size(), 1u);
    const std::vector<Pointf>& cut = taken.cuts[0];
    // Starts at the plunge point, ends with the retract above the arc's end.
    ASSERT_GE(cut.size(), 4u);
    EXPECT_TRUE(cut.front().IsEqualExact(Pointf(10, 0, -1)));
    EXPECT_EQ(cut.back(), Pointf(-10, 0, 5));  // y: sin(π) × 10, not exactly 0
    // Every chord midpoint of the arc lies within the display tolerance of
    // the circle (plus float rounding of coordinates near 10: 2e-6), and the
    // arc passes through the top of the circle instead of cutting across.
    bool reachedTop = false;
    for (std::size_t i = 1; i + 1 < cut.size(); ++i) {
        const Point a(cut[i - 1]), b(cut[i]);
        const Point mid = (a + b) * 0.5;
        EXPECT_NEAR(b.DistanceXY(Point(0, 0, 0)), 10.0, 2e-6) << "point " << i;
        EXPECT_LE(10.0 - mid.DistanceXY(Point(0, 0, 0)), PolylineOutput::kArcTolerance + 2e-6) << "segment " << i;
        EXPECT_EQ(b.z, -1.0);
        if (b.y > 9.99) reachedTop = true;
    }
    EXPECT_TRUE(reachedTop);
}

TEST(PolylineOutput, EveryMoveKindThroughEmitInOrder)
{
    // The inspection command's order: safe height, a retract, then the
    // operation's moves through CMove::Emit.
    PolylineOutput out;
    out.SetSafeZ(5.0);
    out.Retract();
    for (const auto& move : camlib::test::EveryMoveKind()) move->Emit(&out);
    const Taken taken = Take(out);

    // The xy rapid at safe height and the plunge; after the feeds and the
    // arc, the rapid starts at the top of the retract and the drill and the
    // retract extend it.
    ExpectLines(taken.rapids, {{Pointf(10, 0, 5), Pointf(10, 0, -1)},
                               {Pointf(20, 10, 5), Pointf(0, 0, 5), Pointf(0, 0, -3), Pointf(0, 0, 5)}});

    // The cut: plunge point, the two feeds, the arc as the base's chords
    // (the same points a recording sink gets from ArcAsLines at the display
    // tolerance), the retract above the arc's end.
    camlib::test::RecordingOutput arc;
    arc.ArcAsLines(Point(20, 5, -1), Point(20, 0, -1), Point(20, 10, -1), true, PolylineOutput::kArcTolerance);
    std::vector<Pointf> cut = {Pointf(10, 0, -1), Pointf(10, 0, -1), Pointf(20, 0, -1)};
    for (const Point& p : arc.FeedPoints()) cut.push_back(Pointf(p));
    ASSERT_GT(cut.size(), 3u + 10u) << "a half circle of radius 5 is many chords";
    cut.push_back(Pointf(cut.back().x, cut.back().y, 5));
    ExpectLines(taken.cuts, {cut});
}

TEST(PolylineOutput, SettingsAndAnswers)
{
    PolylineOutput out;
    out.SetSafeZ(12.5);
    EXPECT_EQ(out.GetSafeZ(), 12.5);
    EXPECT_FALSE(out.SupportsRotaryAxis());
    EXPECT_FALSE(out.WantsProgramHeader());
    // Rates, spindle and rotary moves draw nothing.
    out.SetFeedRate(100);
    out.SetPlungeRate(50);
    out.SetRapidRate(1000);
    out.SetSpindleSpeed(12000);
    out.RotaryMove(90);
    const Taken taken = Take(out);
    EXPECT_TRUE(taken.rapids.empty());
    EXPECT_TRUE(taken.cuts.empty());
}

}  // namespace

}  // namespace polyline_output_test
