#include "support/recording_output.h"

#include "camlib/move.h"
#include "rv/polyline.h"

#include <ostream>

namespace camlib::test {

bool OutputCall::operator==(const OutputCall& other) const
{
    return kind == other.kind && a.IsEqualExact(other.a) && b.IsEqualExact(other.b) && c.IsEqualExact(other.c) &&
           value == other.value && flag == other.flag && text == other.text;
}

namespace {

OutputCall Make(OutputCall::Kind kind)
{
    OutputCall call;
    call.kind = kind;
    return call;
}

OutputCall WithValue(OutputCall::Kind kind, double value)
{
    OutputCall call = Make(kind);
    call.value = value;
    return call;
}

OutputCall WithPoint(OutputCall::Kind kind, const Point& p)
{
    OutputCall call = Make(kind);
    call.a = p;
    return call;
}

const char* KindName(OutputCall::Kind kind)
{
    switch (kind) {
        case OutputCall::Kind::Retract: return "Retract";
        case OutputCall::Kind::Plunge: return "Plunge";
        case OutputCall::Kind::Rapid: return "Rapid";
        case OutputCall::Kind::RapidXY: return "RapidXY";
        case OutputCall::Kind::RapidZ: return "RapidZ";
        case OutputCall::Kind::Feed: return "Feed";
        case OutputCall::Kind::ArcXY: return "ArcXY";
        case OutputCall::Kind::Drill: return "Drill";
        case OutputCall::Kind::Rotary: return "RotaryMove";
        case OutputCall::Kind::Spindle: return "SetSpindleSpeed";
        case OutputCall::Kind::PlungeRate: return "SetPlungeRate";
        case OutputCall::Kind::RapidRate: return "SetRapidRate";
        case OutputCall::Kind::FeedRate: return "SetFeedRate";
        case OutputCall::Kind::SafeZ: return "SetSafeZ";
        case OutputCall::Kind::Comment: return "CommentText";
    }
    return "?";
}

}  // namespace

OutputCall RetractCall() { return Make(OutputCall::Kind::Retract); }
OutputCall PlungeCall(double z) { return WithValue(OutputCall::Kind::Plunge, z); }
OutputCall RapidCall(const Point& p) { return WithPoint(OutputCall::Kind::Rapid, p); }
OutputCall RapidXYCall(const Point& p) { return WithPoint(OutputCall::Kind::RapidXY, p); }
OutputCall FeedCall(const Point& p) { return WithPoint(OutputCall::Kind::Feed, p); }
OutputCall DrillCall(double z) { return WithValue(OutputCall::Kind::Drill, z); }
OutputCall FeedRateCall(double rate) { return WithValue(OutputCall::Kind::FeedRate, rate); }

OutputCall ArcCall(const Point& centre, const Point& start, const Point& end, bool ccw)
{
    OutputCall call = Make(OutputCall::Kind::ArcXY);
    call.a = centre;
    call.b = start;
    call.c = end;
    call.flag = ccw;
    return call;
}

OutputCall CommentCall(const std::string& text)
{
    OutputCall call = Make(OutputCall::Kind::Comment);
    call.text = text;
    return call;
}

void PrintTo(const OutputCall& call, std::ostream* os)
{
    *os << KindName(call.kind) << "(a=" << call.a << " b=" << call.b << " c=" << call.c << " value=" << call.value
        << " flag=" << call.flag << " text=\"" << call.text << "\")";
}

void RecordingOutput::Add(OutputCall::Kind kind, double value)
{
    calls.push_back(WithValue(kind, value));
}

void RecordingOutput::Retract() { calls.push_back(RetractCall()); }
void RecordingOutput::Plunge(double z) { Add(OutputCall::Kind::Plunge, z); }
void RecordingOutput::Rapid(const Point& target) { calls.push_back(RapidCall(target)); }
void RecordingOutput::RapidXY(const Point& target) { calls.push_back(RapidXYCall(target)); }
void RecordingOutput::RapidZ(double z) { Add(OutputCall::Kind::RapidZ, z); }
void RecordingOutput::Feed(const Point& target) { calls.push_back(FeedCall(target)); }

void RecordingOutput::ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw)
{
    calls.push_back(ArcCall(centre, start, end, ccw));
}

void RecordingOutput::Drill(double z)
{
    Add(OutputCall::Kind::Drill, z);
    COutput::Drill(z);
}

void RecordingOutput::RotaryMove(double angle) { Add(OutputCall::Kind::Rotary, angle); }
void RecordingOutput::SetSpindleSpeed(int rpm) { Add(OutputCall::Kind::Spindle, rpm); }
void RecordingOutput::SetPlungeRate(double rate) { Add(OutputCall::Kind::PlungeRate, rate); }
void RecordingOutput::SetRapidRate(double rate) { Add(OutputCall::Kind::RapidRate, rate); }
void RecordingOutput::SetFeedRate(double rate) { Add(OutputCall::Kind::FeedRate, rate); }

void RecordingOutput::SetSafeZ(double z)
{
    safeZ = z;
    Add(OutputCall::Kind::SafeZ, z);
}

bool RecordingOutput::CommentText(const char* text)
{
    calls.push_back(CommentCall(text ? text : ""));
    return true;
}

std::vector<Point> RecordingOutput::FeedPoints() const
{
    std::vector<Point> points;
    for (const OutputCall& call : calls)
        if (call.kind == OutputCall::Kind::Feed) points.push_back(call.a);
    return points;
}

std::vector<std::shared_ptr<CMove>> EveryMoveKind()
{
    CPolyline feeds;
    feeds.Add(Point(10, 0, -1));
    feeds.Add(Point(20, 0, -1));
    std::vector<std::shared_ptr<CMove>> moves;
    moves.push_back(std::make_shared<CCommentMove>("pass 1"));
    moves.push_back(std::make_shared<CSetFeedrate>(600.0));
    moves.push_back(std::make_shared<CXYRapidMove>(Pointf(10.0f, 0.0f, 0.0f)));
    moves.push_back(std::make_shared<CPlungeMove>(-1.0));
    moves.push_back(std::make_shared<CMultiLinearMove>(feeds));
    moves.push_back(std::make_shared<CArcMoveXY>(Pointf(20, 0, -1), Pointf(20, 10, -1), Pointf(20, 5, -1), true));
    moves.push_back(std::make_shared<CRetractMove>());
    moves.push_back(std::make_shared<CRapidMove>(Pointf(0.0f, 0.0f, 5.0f)));
    moves.push_back(std::make_shared<CDrillMove>(-3.0));
    moves.push_back(std::make_shared<CRetractMove>());
    return moves;
}

}  // namespace camlib::test
