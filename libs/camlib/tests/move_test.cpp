/*
 * Checks what each CMove record sends to an output sink when Emit is called. A RecordingOutput
 * serves as the sink and keeps the calls in order, so a test compares its list with the expected
 * one. Positions pass through float between record and sink, while plunge depths and feed rates
 * stay double, and the expected values are built to match. The last test replays one list of
 * shared records several times to show that emitting does not change them.
 */
#include "camlib/move.h"

#include "rv/polyline.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace move_test {

namespace {

using namespace camlib::test;

using MoveList = std::vector<std::shared_ptr<CMove>>;

// Widening of a float coordinate, as the sink sees it.
double F(double v)
{
    // The inner cast loses the digits and the outer one cannot bring them back: 0.1 becomes
    // 0.10000000149011612, while 1.5 is exact in float and comes back unchanged.
    return static_cast<double>(static_cast<float>(v));
}

Point Fp(double x, double y, double z)
{
    return Point(F(x), F(y), F(z));
}

CPolyline Polyline(std::vector<Point> points)
{
    CPolyline polyline;
    polyline.points_ = std::move(points);
    return polyline;
}

TEST(Move, EachKindMakesItsOneSinkCall)
{
    // Holds the whole list of calls a record should make, not just the first: the drill expects
    // two, and the empty polyline none at all.
    struct Case {
        const char* name;
        std::shared_ptr<CMove> move;
        std::vector<OutputCall> expected;
    };
    // The coordinates here are all exact in float, so plain Point literals can be expected. A
    // coordinate such as 0.1 would need Fp instead.
    const Case cases[] = {
        {"rapid", std::make_shared<CRapidMove>(Pointf(1.5f, -2.0f, 3.25f)), {RapidCall(Point(1.5, -2.0, 3.25))}},
        // The sink, not the record, discards z.
        {"xy rapid keeps z", std::make_shared<CXYRapidMove>(Pointf(4.0f, 5.0f, 6.5f)),
         {RapidXYCall(Point(4.0, 5.0, 6.5))}},
        {"retract", std::make_shared<CRetractMove>(), {RetractCall()}},
        {"feed rate", std::make_shared<CSetFeedrate>(1234.5), {FeedRateCall(1234.5)}},
        // Heights and rates are doubles: no narrowing.
        {"plunge", std::make_shared<CPlungeMove>(-0.1), {PlungeCall(-0.1)}},
        // The base's default drill is a plunge to the same depth.
        {"drill", std::make_shared<CDrillMove>(-7.3), {DrillCall(-7.3), PlungeCall(-7.3)}},
        {"comment", std::make_shared<CCommentMove>(std::string("Roughing \xc3\xa9")),
         {CommentCall("Roughing \xc3\xa9")}},
        {"single feed", std::make_shared<CMultiLinearMove>(Pointf(1.0f, 2.0f, 3.0f)), {FeedCall(Point(1, 2, 3))}},
        {"feeds from polyline",
         std::make_shared<CMultiLinearMove>(Polyline({Point(0, 0, 0), Point(1, 0, -1), Point(1, 1, -1)})),
         {FeedCall(Point(0, 0, 0)), FeedCall(Point(1, 0, -1)), FeedCall(Point(1, 1, -1))}},
        {"empty polyline", std::make_shared<CMultiLinearMove>(CPolyline()), {}},
        // Made from (start, end, centre); sent as (centre, start, end).
        {"arc ccw",
         std::make_shared<CArcMoveXY>(Pointf(1.0f, 0.0f, -1.0f), Pointf(0.0f, 1.0f, -1.0f), Pointf(0.0f, 0.0f, -1.0f),
                                      true),
         {ArcCall(Point(0, 0, -1), Point(1, 0, -1), Point(0, 1, -1), true)}},
        {"arc cw",
         std::make_shared<CArcMoveXY>(Pointf(0.0f, 1.0f, 0.0f), Pointf(1.0f, 0.0f, 0.0f), Pointf(0.0f, 0.0f, 0.0f),
                                      false),
         {ArcCall(Point(0, 0, 0), Point(0, 1, 0), Point(1, 0, 0), false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOutput out;
        c.move->Emit(&out);
        EXPECT_EQ(out.calls, c.expected);
    }
}

TEST(Move, PolylineVerticesAreNarrowedToFloatOnConstruction)
{
    // 0.1 has no exact float: it comes back as 0.100000001490116...
    const CMultiLinearMove move(Polyline({Point(0.1, 0.2, 1e-3), Point(123.456789, -0.3, 2.0 / 3.0)}));
    RecordingOutput out;
    move.Emit(&out);
    // Stops the test here on a wrong count, because the lines below index both calls.
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[0], FeedCall(Fp(0.1, 0.2, 1e-3)));
    EXPECT_EQ(out.calls[1], FeedCall(Fp(123.456789, -0.3, 2.0 / 3.0)));
    EXPECT_EQ(out.calls[0].a.x, 0.10000000149011612);  // the float nearest 0.1, exactly
    EXPECT_NE(out.calls[0].a.x, 0.1);
}

TEST(Move, ReplaySendsTheListInOrderAndAgainIdentically)
{
    const MoveList moves = EveryMoveKind();
    // The second sink receives the list twice in a row, so a record that changed itself on its
    // first or second Emit would differ from the expected calls.
    RecordingOutput first, second;
    for (const auto& move : moves) move->Emit(&first);
    for (const auto& move : moves) move->Emit(&second);
    for (const auto& move : moves) move->Emit(&second);

    const std::vector<OutputCall> expected = {
        CommentCall("pass 1"),
        FeedRateCall(600.0),
        RapidXYCall(Point(10, 0, 0)),
        PlungeCall(-1.0),
        FeedCall(Point(10, 0, -1)),
        FeedCall(Point(20, 0, -1)),
        ArcCall(Point(20, 5, -1), Point(20, 0, -1), Point(20, 10, -1), true),
        RetractCall(),
        RapidCall(Point(0, 0, 5)),
        DrillCall(-3.0),
        PlungeCall(-3.0),
        RetractCall(),
    };
    EXPECT_EQ(first.calls, expected);
    // Records hold no replay state: the second sink saw the same list twice.
    ASSERT_EQ(second.calls.size(), 2 * expected.size());
    // Splits the 24 recorded calls into two halves of 12 and holds each against the same list. The
    // drill accounts for two of the 12, its own call and the plunge that follows.
    EXPECT_EQ(std::vector<OutputCall>(second.calls.begin(), second.calls.begin() + expected.size()), expected);
    EXPECT_EQ(std::vector<OutputCall>(second.calls.begin() + expected.size(), second.calls.end()), expected);
}

}  // namespace

}  // namespace move_test
