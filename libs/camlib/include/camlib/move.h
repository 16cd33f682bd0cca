#pragma once
// Toolpath moves: a calculated toolpath is an ordered list of move records,
// std::vector<std::shared_ptr<CMove>> in emission order. Each record sends
// itself to a move sink (COutput, camlib/output.h) with exactly one sink
// call (Emit), so the records know nothing of the sink's kind.
//
// Points are stored as Pointf and widened to Point for the sink call;
// heights and rates are doubles. Lengths are millimetres in the frame in
// which the set-up calculates its operations; rates are millimetres per
// minute. A record never changes after construction, so lists may share
// records and replaying a list twice sends identical calls.
#include <string>
#include <utility>
#include <vector>

#include "rv/pointf.h"

class COutput;
class CPolyline;

class CMove {
public:
    virtual ~CMove() = default;
    // Sends the record to out (not null).
    virtual void Emit(COutput* out) const = 0;
};

// Rapid move to target: COutput::Rapid.
class CRapidMove : public CMove {
public:
    explicit CRapidMove(const Pointf& target) : target_(target) {}
    void Emit(COutput* out) const override;

private:
    Pointf target_;
};

// Rapid move in XY: COutput::RapidXY with the whole target; the sink, not
// the record, keeps its current height.
class CXYRapidMove : public CMove {
public:
    explicit CXYRapidMove(const Pointf& target) : target_(target) {}
    void Emit(COutput* out) const override;

private:
    Pointf target_;
};

// Up to the sink's safe height: COutput::Retract.
class CRetractMove : public CMove {
public:
    CRetractMove() = default;
    void Emit(COutput* out) const override;
};

// A new feed rate, millimetres per minute: COutput::SetFeedRate.
class CSetFeedrate : public CMove {
public:
    explicit CSetFeedrate(double rate) : rate_(rate) {}
    void Emit(COutput* out) const override;

private:
    double rate_;
};

// Feed down to the absolute height z: COutput::Plunge.
class CPlungeMove : public CMove {
public:
    explicit CPlungeMove(double z) : z_(z) {}
    void Emit(COutput* out) const override;

private:
    double z_;
};

// Drill to the absolute height z of the hole bottom: COutput::Drill.
class CDrillMove : public CMove {
public:
    explicit CDrillMove(double z) : z_(z) {}
    void Emit(COutput* out) const override;

private:
    double z_;
};

// A comment (UTF-8): COutput::CommentText.
class CCommentMove : public CMove {
public:
    explicit CCommentMove(std::string text) : text_(std::move(text)) {}
    void Emit(COutput* out) const override;

private:
    std::string text_;
};

// A run of straight cutting moves: one COutput::Feed per point, in order,
// and nothing else (an empty run sends nothing).
class CMultiLinearMove : public CMove {
public:
    explicit CMultiLinearMove(const Pointf& point) : points_{point} {}
    // Every vertex narrowed to float, in order.
    explicit CMultiLinearMove(const CPolyline& polyline);
    void Emit(COutput* out) const override;

private:
    std::vector<Pointf> points_;
};

// A circular cutting move in the plane z = centre.z from start to end about
// centre; ccw: counter-clockwise seen from +Z. COutput::ArcXY.
class CArcMoveXY : public CMove {
public:
    CArcMoveXY(const Pointf& start, const Pointf& end, const Pointf& centre, bool ccw)
        : centre_(centre), start_(start), end_(end), ccw_(ccw)
    {
    }
    void Emit(COutput* out) const override;

private:
    Pointf centre_;
    Pointf start_;
    Pointf end_;
    bool ccw_;
};
