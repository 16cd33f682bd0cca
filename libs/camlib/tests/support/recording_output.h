#pragma once
// A move sink for tests that records every call it receives, in order, with
// its arguments exactly as they arrived. It keeps the base's Drill and
// Comment (a drill shows as Drill followed by the Plunge the base makes; a
// Comment shows as the CommentText it forwards to).
#include "camlib/output.h"
#include "rv/point.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CMove;

namespace camlib::test {

struct OutputCall {
    enum class Kind {
        Retract,
        Plunge,      // value: z
        Rapid,       // a: target
        RapidXY,     // a: target as given
        RapidZ,      // value: z
        Feed,        // a: target
        ArcXY,       // a: centre, b: start, c: end, flag: ccw
        Drill,       // value: z
        Rotary,      // value: degrees
        Spindle,     // value: rpm
        PlungeRate,  // value
        RapidRate,   // value
        FeedRate,    // value
        SafeZ,       // value
        Comment,     // text
    };
    Kind kind = Kind::Retract;
    Point a, b, c;
    double value = 0.0;
    bool flag = false;
    std::string text;

    // Every field exactly equal.
    bool operator==(const OutputCall& other) const;
};

OutputCall RetractCall();
OutputCall PlungeCall(double z);
OutputCall RapidCall(const Point& p);
OutputCall RapidXYCall(const Point& p);
OutputCall FeedCall(const Point& p);
OutputCall ArcCall(const Point& centre, const Point& start, const Point& end, bool ccw);
OutputCall DrillCall(double z);
OutputCall FeedRateCall(double rate);
OutputCall CommentCall(const std::string& text);

void PrintTo(const OutputCall& call, std::ostream* os);

// A toolpath as an operation builds it: every move kind once, in an order no
// sink would reorder by itself: comment "pass 1", feed rate 600, xy rapid to
// (10, 0, 0), plunge to -1, feeds (10, 0, -1) and (20, 0, -1), a
// counter-clockwise arc from (20, 0, -1) to (20, 10, -1) about (20, 5, -1),
// retract, rapid to (0, 0, 5), drill to -3, retract.
std::vector<std::shared_ptr<CMove>> EveryMoveKind();

class RecordingOutput : public COutput {
public:
    std::vector<OutputCall> calls;
    double safeZ = 0.0;

    void Retract() override;
    void Plunge(double z) override;
    void Rapid(const Point& target) override;
    void RapidXY(const Point& target) override;
    void RapidZ(double z) override;
    void Feed(const Point& target) override;
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override;
    void Drill(double z) override;
    void RotaryMove(double angle) override;
    void SetSpindleSpeed(int rpm) override;
    bool SupportsRotaryAxis() override { return false; }
    void SetPlungeRate(double rate) override;
    void SetRapidRate(double rate) override;
    void SetFeedRate(double rate) override;
    void SetSafeZ(double z) override;
    double GetSafeZ() override { return safeZ; }
    bool CommentText(const char* text) override;
    bool WantsProgramHeader() override { return false; }

    // The targets of the Feed calls, in order.
    std::vector<Point> FeedPoints() const;

private:
    void Add(OutputCall::Kind kind, double value);
};

}  // namespace camlib::test
